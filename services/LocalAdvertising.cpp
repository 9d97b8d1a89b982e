/*
 * Runs one advertisement card at a time, driven by the world's end-of-frame hook. Show fills the
 * card and turns on the object built in the constructor; later frame ends add game time and switch
 * the controls; Skip or Close then clears the card and queues its result. Notifications go out
 * from the same hook, so callers are not called back from inside Initialize, Show, Skip or Close.
 * A list of living services lets In find the one for a world.
 */
#include "services/LocalAdvertising.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace svc {

namespace {

// Kept in order of construction, newest last; In relies on that order.
std::vector<LocalAdvertising*>& LocalServices() {
    static std::vector<LocalAdvertising*> services;
    return services;
}

eng::GameObject* Widget(eng::World& world, const char* name, eng::GameObject* parent, eng::Vec2 anchor,
                        eng::Vec2 position, eng::Vec2 size) {
    eng::GameObject* obj = world.CreateObject(name, parent);
    auto& rt = obj->AddComponent<eng::RectTransform>();
    rt.anchorMin = anchor;
    rt.anchorMax = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return obj;
}

// The card's one control sits low and wide, under the player's thumb.
constexpr eng::Vec2 kControlAnchor{0.5f, 0.0f};
constexpr eng::Vec2 kControlPosition{0, 230};
constexpr eng::Vec2 kControlSize{600, 170};

}  // namespace

LocalAdvertising::LocalAdvertising(eng::World& world, LocalAdSettings settings)
    : world_(world), worldSerial_(world.serial()), settings_(std::move(settings)) {
    hook_ = world_.AddEndOfFrameHook([this] { EndOfFrame(); });
    BuildCardObject();
    LocalServices().push_back(this);
}

LocalAdvertising::~LocalAdvertising() {
    auto& all = LocalServices();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // Once the world has gone, its hook and objects must not be touched, so only the list entry is
    // removed.
    if (!eng::World::IsLive(&world_, worldSerial_)) return;
    world_.RemoveEndOfFrameHook(hook_);
    // The buttons may outlive this frame; they must not reach a service that has gone.
    for (eng::Button* b : {skip_.get(), close_.get()})
        if (b) b->onClick.RemoveAllListeners();
    if (eng::GameObject* card = cardObject_.get()) world_.Destroy(card);
}

const LocalAdvertising* LocalAdvertising::In(const eng::World& world) {
    const auto& all = LocalServices();
    // Searches from the newest. The serial is compared too, because a later world may be built at
    // the address of an old one.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (&(*it)->world_ == &world && (*it)->worldSerial_ == world.serial()) return *it;
    return nullptr;
}

void LocalAdvertising::BuildCardObject() {
    eng::GameObject* root = world_.CreateObject(kCardObject);
    world_.DontDestroyOnLoad(root);
    auto& canvas = root->AddComponent<eng::Canvas>();
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = kSortingOrder;
    // The card covers the whole screen: a touch anywhere on it belongs to the advertisement, not the game.
    eng::GameObject* cover = world_.CreateObject("AdCover", root);
    cover->AddComponent<eng::RectTransform>().StretchToParent();
    cover->AddComponent<eng::Button>();
    eng::GameObject* skip = Widget(world_, kSkipButton, root, kControlAnchor, kControlPosition, kControlSize);
    skip_ = &skip->AddComponent<eng::Button>();
    skip_->onClick.AddListener([this] { Skip(); });
    eng::GameObject* close = Widget(world_, kCloseButton, root, kControlAnchor, kControlPosition, kControlSize);
    close_ = &close->AddComponent<eng::Button>();
    close_->onClick.AddListener([this] { Close(); });
    skip->SetActive(false);
    close->SetActive(false);
    root->SetActive(false);
    cardObject_ = root;
}

bool LocalAdvertising::IsReady(const std::string& placementId) const {
    // A card on screen makes both placements not ready, so a second Show fails and leaves the
    // current card as it is.
    if (!initialized_ || !settings_.placementsReady || card_) return false;
    return placementId == settings_.interstitialPlacement || placementId == settings_.rewardedPlacement;
}

void LocalAdvertising::Initialize(const std::string& gameId, bool testMode) {
    gameId_ = gameId;
    testMode_ = testMode;
    // A repeated call still replaces the id and mode but queues nothing. The queued step reads
    // `gameId_` when it runs, so the last id given before the frame ends counts. After a failure
    // both flags are false, and Initialize may be tried again.
    if (initialized_ || initializing_) return;
    initializing_ = true;
    pending_.push_back([this] {
        initializing_ = false;
        if (settings_.initializationFails) {
            NotifyError("advertising: the service could not be initialised");
            return;
        }
        if (gameId_.empty()) {
            NotifyError("advertising: no game identifier to initialise with");
            return;
        }
        initialized_ = true;
        if (!settings_.placementsReady) return;
        NotifyReady(settings_.interstitialPlacement);
        NotifyReady(settings_.rewardedPlacement);
    });
}

void LocalAdvertising::Show(const std::string& placementId) {
    if (!IsReady(placementId)) {
        eng::LogInfo("advertising: placement \"" + placementId + "\" cannot be shown now");
        // The refusal waits in the queue like any other result, so Show returns before its caller
        // hears of it.
        pending_.push_back([this, placementId] { NotifyFinish(placementId, ShowResult::Failed); });
        return;
    }
    AdCard card;
    card.placementId = placementId;
    card.rewarded = placementId == settings_.rewardedPlacement;
    // Negative settings become 0. A length of 0 counts as ended from the start, so the close
    // control shows at once.
    card.length = std::max(0.0f, card.rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds);
    card.skipAfter = std::max(0.0f, settings_.skipAfterSeconds);
    // `shows_` is read before it is raised: with three advertisements, four shows pick 0, 1, 2 and
    // 0 again. With none, the card keeps its empty texts.
    if (!settings_.houseAds.empty())
        card.ad = settings_.houseAds[static_cast<size_t>(shows_) % settings_.houseAds.size()];
    ++shows_;
    card_ = card;
    shownFrame_ = world_.time.frameCount;
    if (eng::GameObject* root = cardObject_.get()) root->SetActive(true);
    ShowControls();
    pending_.push_back([this, placementId] { NotifyStart(placementId); });
}

void LocalAdvertising::ShowControls() {
    // Both controls occupy the same place, and skippable() requires that the countdown has not
    // ended, so at most one is active. With the default times an interstitial shows skip from 5
    // seconds and close from 10.
    if (eng::Button* b = skip_.get()) b->gameObject().SetActive(card_ && card_->skippable());
    if (eng::Button* b = close_.get()) b->gameObject().SetActive(card_ && card_->ended());
}

const eng::Button* LocalAdvertising::skipButton() const { return skip_.get(); }
const eng::Button* LocalAdvertising::closeButton() const { return close_.get(); }

bool LocalAdvertising::Skip() {
    if (!card_ || !card_->skippable()) return false;
    Hide(ShowResult::Skipped);
    return true;
}

bool LocalAdvertising::Close() {
    if (!card_ || !card_->ended()) return false;
    Hide(ShowResult::Finished);
    return true;
}

void LocalAdvertising::Hide(ShowResult result) {
    // Needs a card, which Skip and Close check first. The id is copied because the reset destroys
    // it.
    const std::string placementId = card_->placementId;
    card_.reset();
    ShowControls();
    if (eng::GameObject* root = cardObject_.get()) root->SetActive(false);
    pending_.push_back([this, placementId, result] { NotifyFinish(placementId, result); });
}

void LocalAdvertising::EndOfFrame() {
    // The countdown starts with the frame after the one that showed the card.
    if (card_ && world_.time.frameCount > shownFrame_) {
        card_->elapsed += world_.time.deltaTime;
        ShowControls();
    }
    std::vector<std::function<void()>> due;
    // The queue is emptied before anything is sent: a handler that calls Show adds to the new
    // `pending_`, not to the list being walked, and that notification waits for the next frame
    // end.
    due.swap(pending_);
    for (const auto& notify : due) notify();
}

}  // namespace svc
