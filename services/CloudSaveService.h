// The cloud save service: typed named variables kept in an SQLite store in the player's data folder and,
// once signed in, merged with a shared cloud. Writes change memory at once; Save writes every changed variable
// in one transaction at the end of that frame (at once when focus is lost, or on exit). A device store that does
// not read in full is never written: it is copied aside, what still reads goes on in a fresh store, and notice()
// holds the one line that tells the player. Merged variables changed on two devices are joined against the value
// both last held (kept per device); a value a join had to replace is kept as a backup the player can restore.
// Lifetime: make it after its World and destroy it before; game code finds it through Current().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "services/CloudMergeState.h"
#include "services/CloudRecords.h"
#include "services/CloudRemote.h"
#include "services/SqliteStore.h"

namespace svc {

struct CloudSaveConfig {
    std::string dataDir;                  // folder of this device's store; empty keeps everything in memory
    std::string cloudPath;                // an SQLite file standing for the cloud; empty: no cloud
    std::shared_ptr<CloudRemote> remote;  // another cloud backend; takes the place of cloudPath
    std::string deviceId;                 // empty: the id kept in the device store, made on first use
    std::function<int64_t()> clockMs;     // wall-clock milliseconds for write stamps and for naming a
                                          // damaged store's copy; empty: the system clock
    bool readOnly = false;                // only look: the device store is read, never written or replaced
};

// Wall-clock milliseconds since 1970, for the stamps of writes.
int64_t SystemClockMs();

class CloudSaveService {
public:
    static constexpr const char* kStoreFileName = "cloudsave.db";
    using Handler = eng::Delegate<void()>;
    using NewValuesHandler = eng::Delegate<void(const std::vector<std::string>&)>;
    static constexpr const char* kJoinedNotice =
        "Two games were joined: what was played on this device and what the cloud held are both kept";

    CloudSaveService(eng::World& world, CloudSaveConfig config);
    ~CloudSaveService();

    // While one lives, what is written for the first time on this device is a new game's starting record: it
    // carries the oldest stamp, so any other record of the variable (the cloud's, from a game played elsewhere)
    // wins when they meet, and a merged variable's starting record is the value its later changes are joined
    // against. A game started offline then never writes its starting kit over progress in the cloud.
    class StartingRecords {
    public:
        explicit StartingRecords(CloudSaveService& service) : service_(service), was_(service.startingRecords_) {
            service_.startingRecords_ = true;
        }
        ~StartingRecords() { service_.startingRecords_ = was_; }
        StartingRecords(const StartingRecords&) = delete;
        StartingRecords& operator=(const StartingRecords&) = delete;

    private:
        CloudSaveService& service_;
        bool was_;
    };
    CloudSaveService(const CloudSaveService&) = delete;
    CloudSaveService& operator=(const CloudSaveService&) = delete;

    // The most recently made service still alive, or null.
    static CloudSaveService* Current();
    // Unique per service made in this process, so tables declared on an old one are never mistaken for it.
    uint64_t serial() const { return serial_; }

    // --- start-up
    // Completes on a later frame: signs in when asked, pulls and merges when asked, then raises the events.
    void Initialize(bool cloudSaveEnabled, bool autoSignIn, bool autoCloudLoad);
    bool IsInitialized() const { return initialized_; }
    bool IsSignedIn() const { return signedIn_; }
    // Pulls the cloud's values and merges them; raises new-values with the keys whose value changed.
    void Load();
    // For a tool that ends after its frames: saves, waits up to `ms` for the cloud to take every push and
    // answer a pull, and merges that answer. False when the cloud did not answer in time.
    bool SettleWithCloud(int ms);
    // The player signed in (a remote) or out (null) during the game: from now on the service saves to that cloud,
    // pushing everything this device holds and merging what the cloud holds, or to the device alone.
    void UseRemote(std::shared_ptr<CloudRemote> remote);

    // --- events; handlers bound to removed components are skipped and dropped
    void AddInitializeCompleteHandler(Handler handler) { initializeComplete_.push_back(handler); }
    void AddSignInFailedHandler(Handler handler) { signInFailed_.push_back(handler); }
    void AddNewValuesHandler(NewValuesHandler handler) { newValues_.push_back(handler); }
    void RemoveInitializeCompleteHandler(Handler handler);
    void RemoveNewValuesHandler(NewValuesHandler handler);

    // --- variables
    // Once per key; the stored value, if any, is read now. A second declaration must match the first.
    void Declare(const CloudVariableDecl& decl);
    bool IsDeclared(const std::string& key) const;
    const CloudVariableDecl* Declaration(const std::string& key) const;
    const std::vector<std::string>& DeclaredKeys() const { return declared_; }

    CloudValue Get(const std::string& key) const;
    std::string GetText(const std::string& key) const;
    int32_t GetInt(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    float GetFloat(const std::string& key) const;
    // Default plus every device's additions minus their subtractions, never below 0.
    int32_t GetCurrency(const std::string& key) const;

    void Set(const std::string& key, const CloudValue& value);
    void SetText(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int32_t value);
    void SetBool(const std::string& key, bool value);
    void SetFloat(const std::string& key, float value);
    // Records the difference from the current total as this device's addition or subtraction.
    void SetCurrency(const std::string& key, int32_t value);

    // --- storage
    // Asks for a durable write of every changed variable (and a push when signed in) at the end of the frame.
    void Save();
    bool SavePending() const { return saveRequested_; }
    // Writes a requested save now; false when the device store refused it (the changes stay pending).
    bool FlushNow();

    bool HasStore() const { return store_ != nullptr; }
    // Whether the device store, the cloud or a write of this session gave the variable a value (as opposed to
    // it reading as its default because nothing was ever stored).
    bool HasStoredValue(const std::string& key) const;
    // Why the device store could not be read in full, or is not ours to write; empty when it was sound.
    const std::string& storeProblem() const { return storeProblem_; }
    // One line for the player about the save, when the store was damaged or cannot be used (what was kept,
    // what was lost, where the damaged file went) or when two games were joined (and what backup holds the value
    // a join replaced); empty otherwise. Lines told later in the session are added with "; ". Each is logged.
    const std::string& notice() const { return notice_; }
    // Something stored did not decode: `what` says what, and what of it was kept. Before anything can be written
    // over it, the device store is copied aside as it is (once a session), and `what` joins the line of
    // notice(). False when no copy could be made: nothing is saved for the rest of the session then.
    bool KeepDamagedCopy(const std::string& what);
    // The player's data folder this service was made with (empty when it keeps everything in memory).
    const std::string& dataDir() const { return config_.dataDir; }
    const std::string& storePath() const { return storePath_; }
    const std::string& deviceId() const { return deviceId_; }

    // --- backups
    // The values that joins which could not combine two games, and restores, replaced; oldest first.
    const std::vector<CloudBackup>& backups() const { return mergeState_.backups(); }
    // Makes the backup's value the variable's value again (a write like any other), keeping the value it
    // replaces as a backup of its own, and asks for a save. False and `error` when there is no such backup,
    // its variable is not declared here, or the backed-up value does not read as that variable.
    bool Restore(const std::string& name, std::string* error);

private:
    // What one pull did: keys whose value changed, keys joined from both sides, backups made (key, name).
    struct MergeReport {
        std::vector<std::string> changed;
        std::vector<std::string> joined;
        std::vector<std::pair<std::string, std::string>> backups;
    };
    struct Entry {
        std::optional<CloudVariableDecl> decl;
        std::optional<StoredVariable> row;              // latest-write variables: the winning row
        std::map<std::string, StoredCounter> counters;  // counters: every device's running totals
        CloudValue value;                               // the decoded value of a declared variable
        bool dirty = false;                             // written since the last flush to the device store
        bool unpushed = false;                          // not yet sent to the cloud
    };

    void OpenStore();
    bool SetAsideStrays(const StoreReading& reading);
    void Reopen();
    void SalvageStore(const StoreReading& reading);
    void TakeRows(const StoreReading& reading);
    void TakeDeviceId(const StoreReading& reading);
    void Tell(const std::string& line, bool problem = true);
    void TellMore(const std::string& part);
    std::string NoSpaceLine() const;
    void EndOfFrame();
    void OnFocus(bool focused);
    void CompleteInitialize();
    bool TrySignIn();
    // `beforePush`: only the merged variables about to be pushed, so that a push never writes over what
    // another device pushed meanwhile.
    // `pulled`: whether the cloud answered.
    std::vector<std::string> PullAndMerge(bool beforePush, bool* pulled = nullptr);
    void MergeRow(Entry& entry, const StoredVariable& row, MergeReport& report, CloudSnapshot& keep);
    std::optional<CloudValue> BaseValue(const Entry& entry) const;
    void KeepBackup(const StoredVariable& row, const std::string& why, MergeReport& report);
    void TellMerge(const MergeReport& report);
    bool Flush();
    void Sync();
    bool Push();
    bool WriteToStore(const CloudSnapshot& rows, std::string* error);
    void KeepMergeState();
    int64_t NextStampMs();
    void SeeStamp(int64_t timeMs);
    int64_t RawTotal(const Entry& entry) const;
    CloudValue CurrentValue(const Entry& entry) const;
    bool Adopt(Entry& entry, const StoredVariable& row, std::string* why);
    const Entry* Find(const std::string& key, CloudType type) const;
    Entry* FindForWrite(const std::string& key, CloudType type);

    eng::World& world_;
    CloudSaveConfig config_;
    std::shared_ptr<CloudRemote> remote_;
    std::unique_ptr<SqliteStore> store_;
    std::string storePath_;
    std::string deviceId_;
    std::string storeProblem_;
    std::string notice_;
    std::map<std::string, Entry> entries_;
    std::vector<std::string> declared_;

    std::vector<Handler> initializeComplete_;
    std::vector<Handler> signInFailed_;
    std::vector<NewValuesHandler> newValues_;
    CloudMergeState mergeState_;

    bool initRequested_ = false;
    bool initialized_ = false;
    bool cloudSaveEnabled_ = true;
    bool autoSignIn_ = true;
    bool autoCloudLoad_ = true;
    long long initFrame_ = 0;
    bool signedIn_ = false;
    bool saveRequested_ = false;
    bool flushFailing_ = false;  // a failure is logged once, not at every retry
    bool pushFailing_ = false;
    // A failed save is tried again from this frame on, not at every frame: on a full disk each try costs writes.
    long long retryFrame_ = 0;
    bool reopenWhenRoom_ = false;  // the store could not be opened for want of space: it is tried again
    bool toldNoSpace_ = false;     // the notice says the disk is full
    std::string damagedCopy_;      // this session's copy of the store as it was found, once one was made
    int64_t lastStampMs_ = 0;
    bool startingRecords_ = false;
    bool closing_ = false;  // the destructor's last flush tells nobody

    int frameHook_ = 0;
    eng::ObjRef watcherObject_;
    std::shared_ptr<CloudSaveService*> self_;  // hooks that cannot be removed hold it weakly
    uint64_t serial_ = 0;
};

}  // namespace svc
