#include "services/CloudSaveService.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>

#include "engine/Fail.h"
#include "engine/Log.h"
#include "engine/Saturating.h"
#include "engine/Utf8.h"
#include "services/CloudMergeRules.h"
#include "services/CloudSaveFocusWatcher.h"
#include "services/DataFolder.h"
#include "services/FileCloudRemote.h"
#include "services/LocalFiles.h"
#include "services/StoreSalvage.h"

namespace svc {

namespace {

// Every live service, oldest first; the newest is Current(). Services may end in any order.
std::vector<CloudSaveService*>& LiveServices() {
    static std::vector<CloudSaveService*> live;
    return live;
}
// Starts at 1, so no service has serial 0.
uint64_t g_nextSerial = 1;

// A save that failed is tried again a second of play later, and at once when the game loses focus or ends.
constexpr long long kRetryFrames = 60;

// Sixteen random hex digits. The id names this device's counters and breaks ties between equal
// stamps, so two devices must not share one.
std::string MakeDeviceId() {
    std::random_device rd;
    std::string id;
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) id += digits[rd() % 16];
    return id;
}

bool Accepts(CloudType declared, const CloudValue& v) { return CloudMergeRules::Accepts(declared, v); }
StoredValue Encode(const CloudValue& v) { return CloudMergeRules::Encode(v); }
std::optional<CloudValue> Decode(const CloudVariableDecl& decl, const StoredVariable& row, std::string* why) {
    return CloudMergeRules::Decode(decl, row, why);
}

std::string Counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

template <class H>
void RemoveHandler(std::vector<H>& list, const H& handler) {
    list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}

// Handlers may subscribe or unsubscribe while being called; removed components are dropped.
template <class H, class... A>
void Raise(std::vector<H>& list, const A&... args) {
    // The loop runs over a copy because a handler may change the list. A handler added during the
    // round waits for the next one; a handler removed during it is still called this time if it is
    // alive.
    std::vector<H> copy = list;
    for (const H& h : copy)
        if (h.IsAlive()) h(args...);
    list.erase(std::remove_if(list.begin(), list.end(), [](const H& h) { return !h.IsAlive(); }), list.end());
}

}  // namespace

int64_t SystemClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

CloudSaveService::CloudSaveService(eng::World& world, CloudSaveConfig config)
    : world_(world),
      config_(std::move(config)),
      self_(std::make_shared<CloudSaveService*>(this)),
      serial_(g_nextSerial++) {
    LiveServices().push_back(this);
    // Set before OpenStore, which asks the clock when it has to replace a damaged store.
    if (!config_.clockMs) config_.clockMs = SystemClockMs;
    remote_ = config_.remote;
    // A remote given in the config wins over a path. With neither, remote_ stays null and signing
    // in fails with its own message.
    if (!remote_ && !config_.cloudPath.empty()) remote_ = std::make_shared<FileCloudRemote>(config_.cloudPath);
    OpenStore();

    // The hooks hold only a weak pointer. The quit hook is not removed in the destructor, so it
    // can run after the service is gone; the lock then fails and it does nothing.
    std::weak_ptr<CloudSaveService*> weak = self_;
    frameHook_ = world_.AddEndOfFrameHook([weak] {
        if (auto self = weak.lock()) (*self)->EndOfFrame();
    });
    world_.AddQuitHook([weak] {
        if (auto self = weak.lock()) (*self)->FlushNow();
    });
    eng::GameObject* watcher = world_.CreateObject("CloudSave");
    world_.DontDestroyOnLoad(watcher);
    watcher->AddComponent<CloudSaveFocusWatcher>().onFocus = [weak](bool focused) {
        if (auto self = weak.lock()) (*self)->OnFocus(focused);
    };
    watcherObject_ = watcher;
}

CloudSaveService::~CloudSaveService() {
    closing_ = true;
    FlushNow();
    self_.reset();
    world_.RemoveEndOfFrameHook(frameHook_);
    if (eng::GameObject* watcher = watcherObject_.get()) world_.DestroyImmediate(watcher);
    auto& live = LiveServices();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

CloudSaveService* CloudSaveService::Current() { return LiveServices().empty() ? nullptr : LiveServices().back(); }

// ---------------------------------------------------------------- device store

void CloudSaveService::OpenStore() {
    if (config_.dataDir.empty()) {
        deviceId_ = config_.deviceId.empty() ? MakeDeviceId() : config_.deviceId;
        mergeState_.StartInMemory();
        return;
    }
    storePath_ = DataFilePath(config_.dataDir, kStoreFileName);
    // Judged before anything opens it for writing: a store that does not read in full is never written.
    StoreReading reading = SqliteStore::Read(storePath_);
    for (const std::string& note : reading.notes) eng::LogWarning("cloud save: " + storePath_ + ": " + note);
    if (reading.state != StoreReading::State::Sound && reading.state != StoreReading::State::Missing)
        storeProblem_ = reading.reason;
    if (config_.readOnly) {
        if (reading.state == StoreReading::State::Sound) TakeRows(reading);
        TakeDeviceId(reading);
        return;
    }
    switch (reading.state) {
        case StoreReading::State::Foreign:
            Tell("The save in " + storePath_ + " is not one this game can write (" + reading.reason +
                 "); it is left as it is and nothing is saved this session");
            return TakeDeviceId(reading);
        case StoreReading::State::InUse:
            // Waiting longer would hold up the start; moving it aside would take the player's save from them.
            Tell("The save in " + storePath_ + " is in use by another program; it is left as it is and nothing is " +
                 "saved this session");
            return TakeDeviceId(reading);
        case StoreReading::State::Unreadable:
            Tell("The save in " + storePath_ + " cannot be read now (" + reading.reason +
                 "); it is left as it is and nothing is saved this session");
            return TakeDeviceId(reading);
        case StoreReading::State::Damaged:
        case StoreReading::State::Altered:
            return SalvageStore(reading);
        default:
            break;
    }
    if (!SetAsideStrays(reading)) {
        TakeDeviceId(reading);
        return TakeRows(reading);
    }
    std::string error;
    StoreFailure failure = StoreFailure::None;
    store_ = SqliteStore::Open(storePath_, true, &error, &failure);
    // What was read is played either way; without a store it is only never written.
    TakeDeviceId(reading);
    TakeRows(reading);
    if (store_) return;
    if (failure == StoreFailure::NoSpace) {
        reopenWhenRoom_ = true;
        Tell(NoSpaceLine());
        toldNoSpace_ = true;
    } else if (failure == StoreFailure::InUse) {
        Tell("The save in " + storePath_ + " is in use by another program; it is left as it is and nothing is " +
             "saved this session");
    } else {
        Tell("The save in " + storePath_ + " cannot be used (" + error + "); nothing is saved this session");
    }
}

// A journal or log that is not the store's own would be laid over it by the first writer: it goes aside first.
// False when one cannot be moved: then nothing may open the store for writing.
bool CloudSaveService::SetAsideStrays(const StoreReading& reading) {
    for (const std::string& suffix : reading.strayCompanions) {
        std::string error;
        const std::string aside = StoreSalvage::SetAside(storePath_, suffix, config_.clockMs(), &error);
        const std::string what =
            "the file " + FileName(storePath_ + suffix) + " beside the save is not this save's own";
        if (aside.empty()) {
            TellMore(what + ", and it cannot be moved aside (" + error + "); nothing is saved this session");
            return false;
        }
        TellMore(what + "; it is moved aside as " + FileName(aside) + " and the save goes on as it was");
    }
    return true;
}

std::string CloudSaveService::NoSpaceLine() const {
    return "The save in " + storePath_ + " is intact, but the disk is full, so new progress cannot be written; " +
           "the game keeps trying and saves everything once there is room";
}

void CloudSaveService::Reopen() {
    std::string error;
    StoreFailure failure = StoreFailure::None;
    store_ = SqliteStore::Open(storePath_, true, &error, &failure);
    if (!store_) {
        if (failure != StoreFailure::NoSpace) {
            reopenWhenRoom_ = false;
            eng::LogError("cloud save: " + storePath_ + " still cannot be opened (" + error +
                          "); nothing is saved this session");
        }
        return;
    }
    reopenWhenRoom_ = false;
    if (!store_->SetMeta("device", deviceId_, &error))
        eng::LogWarning("cloud save: cannot keep the device id in " + storePath_ + ": " + error);
}

void CloudSaveService::SalvageStore(const StoreReading& reading) {
    const CloudSnapshot& rows = reading.rows;
    const bool altered = reading.state == StoreReading::State::Altered;
    std::string line = (altered ? "The save was changed outside the game (" : "The save could not be read in full (") +
                       reading.reason + "): ";
    if (rows.empty()) {
        line += "nothing in it could be kept";
    } else {
        line += "kept " + Counted(rows.variables.size(), "saved value", "saved values");
        if (!rows.counters.empty())
            line += " and " + Counted(rows.counters.size(), "currency counter", "currency counters");
    }
    if (!reading.lost.empty()) {
        line += ", lost ";
        for (size_t i = 0; i < reading.lost.size(); ++i) line += (i ? ", " : "") + reading.lost[i];
    }
    const bool isFile = FileExists(storePath_);
    StoreSalvage::Result salvage = StoreSalvage::Replace(storePath_, reading, config_.clockMs());
    damagedCopy_ = salvage.damagedCopy;
    std::string error;
    if (salvage.replaced) store_ = SqliteStore::Open(storePath_, false, &error);
    const std::string kept = !isFile   ? "; it is moved aside as "
                             : altered ? "; the file as found is kept as "
                                       : "; the damaged file is kept as ";
    if (store_)
        line += kept + FileName(salvage.damagedCopy);
    else if (salvage.replaced)
        line += "; the new save file cannot be opened (" + error + "), so nothing is saved this session";
    else
        line += "; the file is left as it is and nothing is saved this session (" + salvage.error + ")";
    Tell(line);
    TakeDeviceId(reading);
    TakeRows(reading);
}

bool CloudSaveService::KeepDamagedCopy(const std::string& what) {
    if (config_.readOnly) {
        eng::LogWarning("cloud save: " + what);
        return false;
    }
    if (!store_ || !damagedCopy_.empty()) {
        // Without a store nothing is written over anything; a copy made earlier this session holds it as found.
        if (!store_ && reopenWhenRoom_) {
            reopenWhenRoom_ = false;
            TellMore(what + "; no copy of the save can be made on a full disk, so nothing is saved this session");
            return false;
        }
        TellMore(what);
        return true;
    }
    std::string error;
    damagedCopy_ = StoreSalvage::KeepCopy(storePath_, config_.clockMs(), &error);
    if (damagedCopy_.empty()) {
        store_.reset();
        TellMore(what + "; no copy of the save could be made (" + error + "), so nothing is saved this session");
        return false;
    }
    TellMore(what + "; the save as it was is kept as " + FileName(damagedCopy_));
    return true;
}

void CloudSaveService::TakeDeviceId(const StoreReading& reading) {
    auto stored = reading.meta.find("device");
    // The config's id comes first and is not written to the store; then the id the store holds;
    // only then is a new one made. Keeping the stored id matters because this device's currency
    // totals are filed under it.
    if (!config_.deviceId.empty()) {
        deviceId_ = config_.deviceId;
    } else if (stored != reading.meta.end() && !stored->second.empty()) {
        deviceId_ = stored->second;
    } else {
        deviceId_ = MakeDeviceId();
        std::string error;
        if (store_ && !store_->SetMeta("device", deviceId_, &error))
            eng::LogWarning("cloud save: cannot keep the device id in " + storePath_ + ": " + error);
    }
}

void CloudSaveService::TakeRows(const StoreReading& reading) {
    mergeState_.Take(reading.meta, reading.rows.empty());
    for (const StoredVariable& row : reading.rows.variables) {
        SeeStamp(row.stamp.timeMs);
        entries_[row.key].row = row;
    }
    for (const StoredCounter& c : reading.rows.counters) entries_[c.key].counters[c.device] = c;
}

void CloudSaveService::Tell(const std::string& line, bool problem) {
    // One line wherever it is shown, whatever a reason from SQLite holds.
    std::string told = line;
    std::replace(told.begin(), told.end(), '\n', ' ');
    notice_ += (notice_.empty() ? "" : "; ") + told;
    toldNoSpace_ = false;
    if (problem)
        eng::LogError("cloud save: " + told);
    else
        eng::LogInfo("cloud save: " + told);
}

// Adds to the line the player is shown, which stays one line; the log gets the new part alone.
void CloudSaveService::TellMore(const std::string& part) {
    std::string one = part;
    std::replace(one.begin(), one.end(), '\n', ' ');
    if (!one.empty()) one[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(one[0])));
    notice_ = notice_.empty() ? one : notice_ + "; " + part;
    std::replace(notice_.begin(), notice_.end(), '\n', ' ');
    eng::LogError("cloud save: " + one);
}

bool CloudSaveService::HasStoredValue(const std::string& key) const {
    auto it = entries_.find(key);
    // A value counts as soon as it is set, before any save, and an undeclared key counts too if
    // the store or cloud brought a row for it.
    return it != entries_.end() && (it->second.row.has_value() || !it->second.counters.empty());
}

// ---------------------------------------------------------------- variables

void CloudSaveService::Declare(const CloudVariableDecl& decl) {
    assert(Accepts(decl.type, decl.defaultValue) && "CloudSaveService::Declare: the default must have the type");
    Entry& e = entries_[decl.key];
    if (e.decl) {
        assert(e.decl->type == decl.type && e.decl->rule == decl.rule && e.decl->defaultValue == decl.defaultValue &&
               "CloudSaveService::Declare: a key is declared once, always the same way");
        return;
    }
    e.decl = decl;
    declared_.push_back(decl.key);
    assert((decl.rule != ConflictRule::Merged || decl.merge) &&
           "CloudSaveService::Declare: a merged variable needs its merge");
    if (decl.rule != ConflictRule::Counter && e.row) {
        StoredVariable row = *e.row;
        e.row.reset();
        // A saved value that does not read is damage: kept as found before the game can write over it.
        std::string why;
        if (!Adopt(e, row, &why))
            KeepDamagedCopy("the saved value of \"" + row.key + "\" does not read (" + why + ") and reads as " +
                            "its default");
    }
    if (decl.rule == ConflictRule::Counter) e.row.reset();
    if (decl.rule != ConflictRule::Counter) e.counters.clear();
    if (!e.row) e.value = decl.defaultValue;
}

// Takes `row` as the variable's value when it reads in the declared type; false and `why` for a bad row, which
// is dropped.
bool CloudSaveService::Adopt(Entry& entry, const StoredVariable& row, std::string* why) {
    if (entry.decl) {
        auto value = Decode(*entry.decl, row, why);
        if (!value) return false;
        entry.value = *value;
    }
    entry.row = row;
    return true;
}

bool CloudSaveService::IsDeclared(const std::string& key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.decl.has_value();
}

const CloudVariableDecl* CloudSaveService::Declaration(const std::string& key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.decl ? &*it->second.decl : nullptr;
}

const CloudSaveService::Entry* CloudSaveService::Find(const std::string& key, CloudType type) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.decl || it->second.decl->type != type) {
        // The negated literal is false, so the assert fires whenever it is compiled in. Without
        // asserts the error is logged and the getters fall back to an empty or zero value.
        assert(!"CloudSaveService: read of a variable that is not declared with this type; declare it first");
        eng::LogError("cloud save: \"" + key + "\" is not declared as " + CloudTypeName(type));
        return nullptr;
    }
    return &it->second;
}

CloudSaveService::Entry* CloudSaveService::FindForWrite(const std::string& key, CloudType type) {
    // Shares the const lookup. The cast only takes off the const that Find added, since this
    // method runs on a service that is not const.
    return const_cast<Entry*>(Find(key, type));
}

int64_t CloudSaveService::RawTotal(const Entry& entry) const {
    int64_t total = std::get<int32_t>(entry.decl->defaultValue);
    for (const auto& [device, c] : entry.counters)
        total = eng::SaturatingAdd(total, eng::SaturatingSub(c.added, c.removed));
    return total;
}

CloudValue CloudSaveService::CurrentValue(const Entry& entry) const {
    if (entry.decl->rule != ConflictRule::Counter) return entry.value;
    // Devices apart can spend the same money: 100 earned on one and 80 spent on each gives -60.
    // The game sees 0, while the raw total stays at -60 for SetCurrency to work from.
    int64_t total = RawTotal(entry);
    return static_cast<int32_t>(std::clamp<int64_t>(total, 0, std::numeric_limits<int32_t>::max()));
}

CloudValue CloudSaveService::Get(const std::string& key) const {
    const CloudVariableDecl* decl = Declaration(key);
    if (!decl) {
        assert(!"CloudSaveService::Get: the variable is not declared; declare it first");
        return std::string();
    }
    return CurrentValue(entries_.at(key));
}

std::string CloudSaveService::GetText(const std::string& key) const {
    const Entry* e = Find(key, CloudType::Text);
    return e ? std::get<std::string>(e->value) : std::string();
}

int32_t CloudSaveService::GetInt(const std::string& key) const {
    const Entry* e = Find(key, CloudType::Int);
    return e ? std::get<int32_t>(e->value) : 0;
}

bool CloudSaveService::GetBool(const std::string& key) const {
    const Entry* e = Find(key, CloudType::Bool);
    return e ? std::get<bool>(e->value) : false;
}

float CloudSaveService::GetFloat(const std::string& key) const {
    const Entry* e = Find(key, CloudType::Float);
    return e ? std::get<float>(e->value) : 0.0f;
}

int32_t CloudSaveService::GetCurrency(const std::string& key) const {
    const Entry* e = Find(key, CloudType::Currency);
    // Worked out from the counters on each read; the entry's own value is not updated for a
    // counter.
    return e ? std::get<int32_t>(CurrentValue(*e)) : 0;
}

void CloudSaveService::Set(const std::string& key, const CloudValue& value) {
    const CloudVariableDecl* decl = Declaration(key);
    if (!decl || !Accepts(decl->type, value)) {
        assert(!"CloudSaveService::Set: the variable is not declared with this value's type");
        eng::LogError("cloud save: write of \"" + key + "\" with a value of the wrong type; ignored");
        return;
    }
    if (decl->type == CloudType::Currency) return SetCurrency(key, std::get<int32_t>(value));
    Entry& e = entries_.at(key);
    // Writing what is already held changes nothing, so it must not stamp the record as new either: a manager
    // storing its unchanged list would otherwise win over a real change made on another device.
    if (e.row && e.value == value) return;
    e.value = value;
    // A record this device already holds from play is replaced as any write replaces it: a starting stamp would
    // let the store keep the older row.
    const bool starting = startingRecords_ && (!e.row || e.row->stamp.timeMs == 0);
    const int64_t stamp = starting ? 0 : NextStampMs();
    e.row = StoredVariable{key, CloudTypeName(decl->type), Encode(value), {stamp, deviceId_}};
    e.dirty = true;
    e.unpushed = true;
    // A new game's own starting record is what its later changes are joined against when it meets the cloud.
    if (starting && decl->rule == ConflictRule::Merged) mergeState_.SetBase(*e.row);
}

void CloudSaveService::SetText(const std::string& key, const std::string& value) {
    if (FindForWrite(key, CloudType::Text)) Set(key, value);
}

void CloudSaveService::SetInt(const std::string& key, int32_t value) {
    // The lookup checks the exact type. Set alone would let an int32_t through for a Currency
    // variable, which this refuses.
    if (FindForWrite(key, CloudType::Int)) Set(key, value);
}

void CloudSaveService::SetBool(const std::string& key, bool value) {
    if (FindForWrite(key, CloudType::Bool)) Set(key, value);
}

void CloudSaveService::SetFloat(const std::string& key, float value) {
    if (FindForWrite(key, CloudType::Float)) Set(key, value);
}

void CloudSaveService::SetCurrency(const std::string& key, int32_t value) {
    Entry* e = FindForWrite(key, CloudType::Currency);
    if (!e) return;
    // Against the unclamped total, so that a write always reads back as written (once at or above 0).
    int64_t diff = eng::SaturatingSub<int64_t>(value, RawTotal(*e));
    if (diff == 0) return;
    StoredCounter& mine = e->counters[deviceId_];
    mine.key = key;
    mine.device = deviceId_;
    if (diff > 0)
        mine.added = eng::SaturatingAdd(mine.added, diff);
    else
        mine.removed = eng::SaturatingSub(mine.removed, diff);
    e->dirty = true;
    e->unpushed = true;
}

// ---------------------------------------------------------------- stamps

int64_t CloudSaveService::NextStampMs() {
    // Never at or behind a stamp already seen: a device whose clock lags still wins with its newer writes.
    // A clock past any real date would write a stamp that the stores read as the oldest.
    int64_t t = std::min(config_.clockMs(), SqliteStore::kLatestRealStampMs);
    if (t <= lastStampMs_) t = std::min(lastStampMs_ + 1, SqliteStore::kLatestRealStampMs);
    // A clock far ahead of the cloud's would win every conflict for ever; the cloud takes such a stamp as its
    // own time, and so does the device once it has heard the cloud's clock.
    if (std::optional<int64_t> cloud = remote_ ? remote_->CloudClockMs() : std::nullopt;
        cloud && t > *cloud + CloudMergeRules::kAheadAllowanceMs)
        t = *cloud;
    lastStampMs_ = t;
    return t;
}

// Stamps past any real clock are not seen: they would push every later write past the end of the range.
void CloudSaveService::SeeStamp(int64_t timeMs) {
    if (timeMs <= SqliteStore::kLatestRealStampMs) lastStampMs_ = std::max(lastStampMs_, timeMs);
}

// ---------------------------------------------------------------- events

void CloudSaveService::RemoveInitializeCompleteHandler(Handler handler) { RemoveHandler(initializeComplete_, handler); }
void CloudSaveService::RemoveNewValuesHandler(NewValuesHandler handler) { RemoveHandler(newValues_, handler); }

// ---------------------------------------------------------------- start-up and cloud

void CloudSaveService::Initialize(bool cloudSaveEnabled, bool autoSignIn, bool autoCloudLoad) {
    if (initRequested_) {
        eng::LogWarning("cloud save: Initialize called again; ignored");
        return;
    }
    initRequested_ = true;
    cloudSaveEnabled_ = cloudSaveEnabled;
    autoSignIn_ = autoSignIn;
    autoCloudLoad_ = autoCloudLoad;
    // Only the request is recorded here. EndOfFrame finishes it in a later frame, so handlers
    // added after this call but in the same frame still hear the events.
    initFrame_ = world_.time.frameCount;
}

void CloudSaveService::CompleteInitialize() {
    bool signInFailed = false;
    std::vector<std::string> changed;
    if (cloudSaveEnabled_ && autoSignIn_) {
        signInFailed = !TrySignIn();
        if (signedIn_ && autoCloudLoad_) {
            changed = PullAndMerge(false);
            Push();
        }
    }
    initialized_ = true;
    if (signInFailed) Raise(signInFailed_);
    Raise(initializeComplete_);
    if (!changed.empty()) Raise(newValues_, changed);
}

bool CloudSaveService::TrySignIn() {
    if (signedIn_) return true;
    // Stays as the reason when there is no remote, because Connect is then not called.
    std::string error = "no cloud is configured";
    if (remote_ && remote_->Connect(&error)) {
        signedIn_ = true;
        // What this device saved while it was offline has never reached the cloud.
        for (auto& [key, e] : entries_)
            if (e.row || !e.counters.empty()) e.unpushed = true;
        return true;
    }
    eng::LogInfo("cloud save: not signed in (" + error + "); playing on this device only");
    return false;
}

void CloudSaveService::Load() {
    if (!signedIn_) return;
    std::vector<std::string> changed = PullAndMerge(false);
    // A join made here reaches the cloud with the next save.
    for (const auto& [key, e] : entries_)
        if (e.unpushed) saveRequested_ = true;
    if (!changed.empty()) Raise(newValues_, changed);
}

void CloudSaveService::UseRemote(std::shared_ptr<CloudRemote> remote) {
    remote_ = std::move(remote);
    signedIn_ = false;
    pushFailing_ = false;
    if (!remote_ || !TrySignIn()) return;
    Load();
    saveRequested_ = true;
}

bool CloudSaveService::SettleWithCloud(int ms) {
    if (!signedIn_) return true;
    saveRequested_ = true;
    Flush();
    const bool answered = remote_->WaitIdle(ms);
    if (remote_->HasNews()) Load();
    if (!answered) return false;
    // What the answer joined goes up, and the joined value is kept on the device.
    saveRequested_ = true;
    Flush();
    return remote_->WaitIdle(ms);
}

std::vector<std::string> CloudSaveService::PullAndMerge(bool beforePush, bool* pulled) {
    std::string error;
    auto remote = remote_->Pull(&error);
    if (pulled) *pulled = remote.has_value();
    if (!remote) {
        // Before a push this is tried at every save; one line says it until the cloud answers again.
        if (!beforePush || !pushFailing_) eng::LogWarning("cloud save: cannot load from the cloud: " + error);
        return {};
    }
    MergeReport report;
    auto noteChange = [&](const std::string& key) {
        if (std::find(report.changed.begin(), report.changed.end(), key) == report.changed.end())
            report.changed.push_back(key);
    };
    CloudSnapshot accepted;
    const std::optional<int64_t> cloudClock = remote_->CloudClockMs();
    // Rows answered before this device's pushes still under way lack them, while the bases already hold them: a
    // join would take those changes back out. The cloud joins each push by its base, and the answer to the last
    // one is joined here.
    const bool missesPushes = remote_->PullMissesPushes();
    for (const StoredVariable& row : remote->variables) {
        SeeStamp(row.stamp.timeMs);
        auto known = entries_.find(row.key);
        if (missesPushes && known != entries_.end() && known->second.decl &&
            known->second.decl->rule == ConflictRule::Merged)
            continue;
        if (beforePush) {
            auto it = entries_.find(row.key);
            if (it != entries_.end() && it->second.decl && it->second.decl->rule == ConflictRule::Merged &&
                it->second.unpushed)
                MergeRow(it->second, row, report, accepted);
            continue;
        }
        Entry& e = entries_[row.key];
        if (e.decl && e.decl->rule == ConflictRule::Counter) continue;
        if (e.decl && e.decl->rule == ConflictRule::Merged) {
            MergeRow(e, row, report, accepted);
            continue;
        }
        if (e.row && row.stamp.device == deviceId_ && row.type == e.row->type && row.value == e.row->value &&
            row.stamp.timeMs < e.row->stamp.timeMs && cloudClock &&
            e.row->stamp.timeMs > *cloudClock + CloudMergeRules::kAheadAllowanceMs) {
            // The cloud took this device's write at its own, earlier time: the clock here runs ahead of it.
            e.row->stamp = row.stamp;
            if (store_ && !store_->Replace(*e.row, &error))
                eng::LogWarning("cloud save: cannot keep the cloud's stamp of \"" + row.key + "\": " + error);
            continue;
        }
        if (e.row && !row.stamp.IsLaterThan(e.row->stamp)) continue;
        CloudValue before = e.value;
        std::string why;
        if (!Adopt(e, row, &why)) {
            eng::LogWarning("cloud save: stored value of \"" + row.key + "\" is unreadable (" + why +
                            "); kept the previous value");
            continue;
        }
        if (e.decl && !(e.value == before)) noteChange(row.key);
        accepted.variables.push_back(row);
    }
    for (const StoredCounter& c : beforePush ? std::vector<StoredCounter>() : remote->counters) {
        if (!CloudMergeRules::ReadableTotals(c)) {
            eng::LogWarning("cloud save: the cloud's \"" + c.key + "\" has a running total out of range; ignored");
            continue;
        }
        Entry& e = entries_[c.key];
        if (e.decl && e.decl->rule != ConflictRule::Counter) continue;
        CloudValue before = e.decl ? CurrentValue(e) : CloudValue(0);
        StoredCounter& mine = e.counters[c.device];
        if (mine.key.empty()) mine = {c.key, c.device, 0, 0};
        if (c.added <= mine.added && c.removed <= mine.removed) continue;
        mine.added = std::max(mine.added, c.added);
        mine.removed = std::max(mine.removed, c.removed);
        accepted.counters.push_back(mine);
        if (e.decl && !(CurrentValue(e) == before)) noteChange(c.key);
    }
    // What came from the cloud, and what was joined with it, is kept on the device at once: a restart without
    // the cloud still has it.
    if (store_ && !WriteToStore(accepted, &error))
        eng::LogWarning("cloud save: cannot keep the cloud's values in " + storePath_ + ": " + error);
    TellMerge(report);
    // In declaration order, so listeners see a stable list.
    std::vector<std::string> ordered;
    for (const std::string& key : declared_)
        if (std::find(report.changed.begin(), report.changed.end(), key) != report.changed.end())
            ordered.push_back(key);
    return ordered;
}

// The cloud's row of a merged variable against this device's. When only one side changed the value since both
// last held the same one, that side's value stands; when both did, the declaration's merge joins them.
void CloudSaveService::MergeRow(Entry& e, const StoredVariable& row, MergeReport& report, CloudSnapshot& keep) {
    std::string why;
    std::optional<CloudValue> theirs = Decode(*e.decl, row, &why);
    if (!theirs) {
        eng::LogWarning("cloud save: the cloud's value of \"" + row.key + "\" is unreadable (" + why +
                        "); kept this device's");
        return;
    }
    auto take = [&] {
        const bool changed = !(e.value == *theirs);
        mergeState_.SetBase(row);
        e.value = *theirs;
        // The device store keeps the later stamp of a variable: the cloud's older row, taken over this device's
        // newer one, is kept as this device's write of the cloud's value.
        const bool older = e.row && !row.stamp.IsLaterThan(e.row->stamp);
        e.row = older ? StoredVariable{row.key, row.type, row.value, {NextStampMs(), deviceId_}} : row;
        keep.variables.push_back(*e.row);
        if (changed && std::find(report.changed.begin(), report.changed.end(), row.key) == report.changed.end())
            report.changed.push_back(row.key);
    };
    // Ours goes up with the next push; the cloud's row is what both hold until then.
    auto keepMine = [&] {
        mergeState_.SetBase(row);
        e.unpushed = true;
    };
    if (!e.row) return take();
    const bool theirsLater = row.stamp.IsLaterThan(e.row->stamp);
    // Written by this device: the later of the two holds everything the earlier did.
    if (row.stamp.device == deviceId_) {
        if (*theirs == e.value) return mergeState_.SetBase(row);
        return theirsLater ? take() : keepMine();
    }
    const std::optional<CloudValue> base = BaseValue(e);
    // Alike, and either known to be what both held or not known to differ from it: nothing to join. Alike but
    // both moved away from what they last held alike: each made the same change, and both count.
    if (*theirs == e.value && (!base || *base == e.value)) return mergeState_.SetBase(row);
    if (base && *theirs == *base) return keepMine();
    if (base && e.value == *base) return take();

    std::string unjoined;
    std::optional<CloudValue> merged;
    if (base) merged = e.decl->merge(*base, e.value, *theirs, theirsLater, &unjoined);
    if (!merged) {
        const std::string reason =
            base ? "the two could not be joined" : "this device does not know what it last held alike with the cloud";
        KeepBackup(theirsLater ? *e.row : row, reason, report);
        return theirsLater ? take() : keepMine();
    }
    report.joined.push_back(row.key);
    if (!unjoined.empty()) {
        if (!(*merged == e.value)) KeepBackup(*e.row, unjoined, report);
        if (!(*merged == *theirs)) KeepBackup(row, unjoined, report);
    }
    if (*merged == *theirs) return take();
    const bool changed = !(*merged == e.value);
    e.value = *merged;
    e.row = StoredVariable{row.key, CloudTypeName(e.decl->type), Encode(*merged), {NextStampMs(), deviceId_}};
    e.dirty = true;
    keepMine();
    keep.variables.push_back(*e.row);
    if (changed) report.changed.push_back(row.key);
}

std::optional<CloudValue> CloudSaveService::BaseValue(const Entry& e) const {
    if (const StoredVariable* base = mergeState_.Base(e.decl->key)) {
        std::string why;
        std::optional<CloudValue> value = Decode(*e.decl, *base, &why);
        if (!value) eng::LogWarning("cloud save: the kept base of \"" + e.decl->key + "\" is unreadable (" + why + ")");
        return value;
    }
    if (mergeState_.basesFromStart()) return e.decl->defaultValue;
    return std::nullopt;
}

void CloudSaveService::KeepBackup(const StoredVariable& row, const std::string& why, MergeReport& report) {
    const CloudBackup& backup = mergeState_.AddBackup(row, config_.clockMs(), why);
    report.backups.emplace_back(row.key, backup.name);
    eng::LogWarning("cloud save: \"" + row.key + "\" of device " + row.stamp.device + " is kept as backup " +
                    backup.name + " (" + why + ")");
}

void CloudSaveService::TellMerge(const MergeReport& report) {
    if (report.joined.empty() && report.backups.empty()) return;
    std::string line = report.joined.empty() ? "Two games met that could not be joined" : kJoinedNotice;
    for (const auto& [key, name] : report.backups)
        line += "; the \"" + key + "\" it replaced is kept as backup " + name;
    if (!report.backups.empty()) line += " (runes save restore NAME brings one back)";
    Tell(line, !report.backups.empty());
}

bool CloudSaveService::Restore(const std::string& name, std::string* error) {
    const CloudBackup* found = mergeState_.FindBackup(name);
    if (!found) return eng::Fail(error, "there is no backup named \"" + name + "\"");
    const StoredVariable restored = found->row;
    auto it = entries_.find(restored.key);
    if (it == entries_.end() || !it->second.decl || it->second.decl->rule == ConflictRule::Counter)
        return eng::Fail(error, "\"" + restored.key + "\" is not a variable a backup can bring back");
    Entry& e = it->second;
    std::string why;
    std::optional<CloudValue> value = Decode(*e.decl, restored, &why);
    if (!value) return eng::Fail(error, "the backup does not read as \"" + restored.key + "\" (" + why + ")");
    if (e.row && e.value == *value) return eng::Fail(error, "\"" + restored.key + "\" already holds that value");
    if (e.row) mergeState_.AddBackup(*e.row, config_.clockMs(), "replaced by restoring " + name);
    Set(restored.key, *value);
    Save();
    return true;
}

// ---------------------------------------------------------------- saving

void CloudSaveService::Save() {
    // Only a mark, so several saves within a frame end in one write.
    saveRequested_ = true;
    // Out of focus there may be no frame end before the process is stopped.
    if (!world_.time.focused) FlushNow();
}

bool CloudSaveService::FlushNow() {
    // With no save requested there is nothing to do, which counts as success even if some entries
    // are dirty.
    if (!saveRequested_) return true;
    return Flush();
}

bool CloudSaveService::WriteToStore(const CloudSnapshot& rows, std::string* error) {
    std::map<std::string, std::string> meta = mergeState_.TakePending();
    if (!store_ || store_->Merge(rows, error, meta)) return true;
    mergeState_.ReturnPending(std::move(meta));
    return false;
}

void CloudSaveService::KeepMergeState() {
    std::string error;
    if (store_ && mergeState_.HasPending() && !WriteToStore({}, &error))
        eng::LogWarning("cloud save: cannot keep what the cloud now holds in " + storePath_ + ": " + error);
}

bool CloudSaveService::Flush() {
    saveRequested_ = false;
    if (!store_ && reopenWhenRoom_) Reopen();
    CloudSnapshot rows;
    for (const auto& [key, e] : entries_) {
        if (!e.dirty) continue;
        if (e.row) rows.variables.push_back(*e.row);
        if (auto mine = e.counters.find(deviceId_); mine != e.counters.end()) rows.counters.push_back(mine->second);
    }
    bool ok = true;
    if (store_ && (!rows.empty() || mergeState_.HasPending())) {
        std::string error;
        ok = WriteToStore(rows, &error);
        if (!ok) {
            if (store_->lastFailure() == StoreFailure::NoSpace && !toldNoSpace_) {
                Tell(NoSpaceLine());
                toldNoSpace_ = true;
            } else if (!flushFailing_) {
                eng::LogError("cloud save: save to " + storePath_ + " failed (" + error + "); retrying");
            }
            saveRequested_ = true;
            retryFrame_ = world_.time.frameCount + kRetryFrames;
        } else if (flushFailing_ || toldNoSpace_) {
            eng::LogInfo("cloud save: saving to " + storePath_ + " works again");
            if (toldNoSpace_) {
                notice_ = "Saving works again: there is room on the disk, and everything played is saved";
                toldNoSpace_ = false;
            }
        }
        flushFailing_ = !ok;
    }
    // While the store waits for room, every change stays to be written when it opens.
    if (!store_ && reopenWhenRoom_) {
        saveRequested_ = true;
        retryFrame_ = world_.time.frameCount + kRetryFrames;
        ok = false;
    }
    if (ok)
        for (auto& [key, e] : entries_) e.dirty = false;
    if (signedIn_) Sync();
    return ok;
}

// A merged variable about to be pushed is first joined with what the cloud holds now: another device may have
// pushed since this one last looked, and a push alone would write over it. While earlier pushes are still under
// way the cloud's last answer is older than them, and the push goes with its base alone for the cloud to join.
void CloudSaveService::Sync() {
    bool mergedToPush = false;
    for (const auto& [key, e] : entries_)
        if (e.unpushed && e.decl && e.decl->rule == ConflictRule::Merged) mergedToPush = true;
    std::vector<std::string> changed;
    bool pulled = true;
    if (mergedToPush) changed = PullAndMerge(true, &pulled);
    // Not joined with the cloud's latest, nothing is pushed: it stays to push at a later save.
    if (!pulled) {
        pushFailing_ = true;
        return;
    }
    Push();
    if (!changed.empty() && !closing_) Raise(newValues_, changed);
}

bool CloudSaveService::Push() {
    CloudPush push;
    CloudSnapshot& rows = push.rows;
    for (const auto& [key, e] : entries_) {
        if (!e.unpushed) continue;
        if (e.row) rows.variables.push_back(*e.row);
        for (const auto& [device, c] : e.counters) rows.counters.push_back(c);
        if (!e.row || !e.decl || e.decl->rule != ConflictRule::Merged) continue;
        // The value this device last held alike with the cloud, so a cloud that took another device's write
        // meanwhile joins the two.
        if (const StoredVariable* base = mergeState_.Base(key))
            push.bases.push_back(*base);
        else if (mergeState_.basesFromStart())
            push.bases.push_back({key, CloudTypeName(e.decl->type), Encode(e.decl->defaultValue), {0, ""}});
    }
    if (rows.empty()) return true;
    std::string error;
    if (!remote_->PushJoined(push, &error)) {
        if (!pushFailing_)
            eng::LogWarning("cloud save: cannot push to the cloud (" + error + "); will retry at the next saves");
        pushFailing_ = true;
        return false;
    }
    pushFailing_ = false;
    for (auto& [key, e] : entries_) {
        // The cloud now holds this device's value: later changes are joined against it.
        if (e.unpushed && e.row && e.decl && e.decl->rule == ConflictRule::Merged) mergeState_.SetBase(*e.row);
        e.unpushed = false;
    }
    KeepMergeState();
    return true;
}

void CloudSaveService::EndOfFrame() {
    if (initRequested_ && !initialized_ && world_.time.frameCount > initFrame_) CompleteInitialize();
    if (initialized_ && signedIn_ && remote_->HasNews()) Load();
    if (saveRequested_ && world_.time.frameCount >= retryFrame_) Flush();
}

void CloudSaveService::OnFocus(bool focused) {
    // Gaining focus needs no work; losing it writes only a save that was already requested.
    if (!focused) FlushNow();
}

}  // namespace svc
