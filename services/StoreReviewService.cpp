/*
 * Queues an operation for each request or launch, with the current frame count and an outcome
 * fixed at the call, so later changes to the fail fields do not reach it. The world's end-of-frame
 * hook then fills queued operations in and marks them done. That hook captures `this`, so the
 * destructor has to remove it.
 */
#include "services/StoreReviewService.h"

#include "engine/World.h"

namespace svc {

LocalStoreReview::LocalStoreReview(eng::World& world) : world_(world) {
    hook_ = world_.AddEndOfFrameHook([this] { EndOfFrame(); });
}

LocalStoreReview::~LocalStoreReview() { world_.RemoveEndOfFrameHook(hook_); }

std::shared_ptr<const ReviewOperation> LocalStoreReview::RequestReviewFlow() {
    ++requests;
    auto op = std::make_shared<ReviewOperation>();
    Pending p{op, world_.time.frameCount, failRequestWith, std::nullopt};
    if (!p.error) p.info = ReviewInfo{"local-review-" + std::to_string(requests)};
    pending_.push_back(std::move(p));
    return op;
}

std::shared_ptr<const ReviewOperation> LocalStoreReview::LaunchReviewFlow(const ReviewInfo& info) {
    ++launches;
    auto op = std::make_shared<ReviewOperation>();
    std::optional<std::string> error = failLaunchWith;
    if (!error && info.token.empty()) error = "no review information";
    pending_.push_back({op, world_.time.frameCount, error, std::nullopt});
    return op;
}

void LocalStoreReview::EndOfFrame() {
    for (size_t i = 0; i < pending_.size();) {
        Pending& p = pending_[i];
        // Asked at frame count 7, an operation waits while the count is 7 and is answered once it
        // reads 8.
        if (p.frame >= world_.time.frameCount) {
            ++i;
            continue;
        }
        p.operation->error = p.error;
        p.operation->info = p.info;
        p.operation->isDone = true;
        // The next entry slides into slot i, so i stays put; `p` is invalid from here on.
        pending_.erase(pending_.begin() + static_cast<long>(i));
    }
}

}  // namespace svc
