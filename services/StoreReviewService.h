// The store's in-app review flow: ask for a review flow (yielding review information or an error), then launch
// it with that information. Both answer asynchronously: an operation is read once `isDone` is true.
// The local stand-in answers at the end of the frame after the call and shows nothing; it can be told to fail.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace svc {

struct ReviewInfo {
    std::string token;
};

struct ReviewOperation {
    bool isDone = false;
    std::optional<std::string> error;  // set when the operation failed
    std::optional<ReviewInfo> info;    // a successful request's result
};

class StoreReviewService {
public:
    virtual ~StoreReviewService() = default;
    virtual std::shared_ptr<const ReviewOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

// Lifetime: made after its World and gone before it.
class LocalStoreReview : public StoreReviewService {
public:
    explicit LocalStoreReview(eng::World& world);
    ~LocalStoreReview() override;
    LocalStoreReview(const LocalStoreReview&) = delete;
    LocalStoreReview& operator=(const LocalStoreReview&) = delete;

    std::shared_ptr<const ReviewOperation> RequestReviewFlow() override;
    std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override;

    std::optional<std::string> failRequestWith;  // the next requests fail with this error
    std::optional<std::string> failLaunchWith;
    int requests = 0;
    int launches = 0;

private:
    struct Pending {
        std::shared_ptr<ReviewOperation> operation;
        long long frame;  // the frame it was asked in
        std::optional<std::string> error;
        std::optional<ReviewInfo> info;
    };
    void EndOfFrame();

    eng::World& world_;
    int hook_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace svc
