// The run controller of the dungeon scene: prepares the player from the profile, shows the rooms of the chosen
// set's ZoneEvents one at a time, turns finished events into loot, fades between rooms and returns to the tower.
// Tasks it starts outlive the scene; each call first checks that the controller is still there.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/loot/Loot.h"
#include "game/catalogue/loot/LootType.h"
#include "game/combat/BattleRun.h"
#include "game/combat/EntityListener.h"
#include "game/runtime/InterfaceTouchFilter.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"
#include "game/runtime/UThread.h"
#include "game/ui/RunResult.h"
#include "game/ui/hud/RoomSkipper.h"

class RunResultScreen;
struct TutorialDefinition;

// Where the room change stands: fading out (or nothing happening), the next room being placed, fading in, or the
// run over. Its values are the stored numbers 0 to 3.
enum class RoomChange : int32_t { kIdle = 0, kAdvancing = 1, kFadingIn = 2, kRunFinished = 3 };

// The run answers what the rooms below it ask of it: the battle (BattleRun, and every entity's death), the HUD's skip
// control and the touch dispatcher (a finger over the interface is no trace in the dungeon).
class DungeonManager : public Singleton<DungeonManager>,
                       public BattleRun,
                       public EntityListener,
                       public RoomSkipper,
                       public InterfaceTouchFilter {
public:
    // A loot draw that keeps giving a second boss shard is given up after this many tries (a table of boss
    // shards only would otherwise never end the draw).
    static constexpr int kMaxBossShardRedraws = 32;

    std::shared_ptr<DungeonSet> ChoosenSet;
    eng::ObjRef SpawnedDungeonRoom;
    eng::ObjRef SpawnedEvent;
    std::shared_ptr<InventoryItem> bossShard;
    bool m_LastWasObstacle = false;
    int32_t RoomCount = 0;
    int32_t TotalRoomCount = 0;
    RoomChange FinishRoomState = RoomChange::kIdle;
    eng::ObjRef m_LootDisplay;
    eng::ObjRef m_LootTemplate;
    eng::ObjRef m_LootParent;
    eng::Ref<eng::Text> m_RoomCountText;
    eng::ObjRef m_RoomCountObject;  // carries an animator with the triggers "Intro" and "Outro"
    eng::Ref<eng::Image> FadeScreen;
    eng::Color ClearScreen{0, 0, 0, 0};
    eng::Color BlackScreen{0, 0, 0, 1};
    float FadeTimer = 0;
    float FadeTime = 1;
    float FailFadeTime = 2;
    eng::ObjRef BossEventTemplate;
    eng::ObjRef RestEventTemplate;
    eng::ObjRef m_BaseChestTemplate;
    eng::ObjRef m_SpecialChestTemplate;
    eng::ObjRef m_InPlaceChestTemplate;
    eng::ObjRef m_BossChestTemplate;
    eng::ObjRef m_CompletionChestTemplate;
    eng::ObjRef m_ExitButton;
    eng::ObjRef m_LeavePanel;  // the question before leaving: "ConfirmLeave" and "StayInRun"
    eng::ObjRef m_PausePanel;  // the settings over the held battle: "ResumeButton"
    eng::Ref<RunResultScreen> m_ResultScreen;
    eng::ObjRef m_SpawnedChest;
    float m_LootDisplayTime = 1;
    bool TestCombat = false;
    const TutorialDefinition* m_TutorialData = nullptr;
    std::string m_EntranceAudioID;
    eng::Ref<eng::AudioSource> m_BackgroundMusicSource;
    float BossAltarOutroTime = 1;
    float m_ClearEnemyTime = 1.62f;
    bool m_LootDisplayStart = false;
    LootType m_CurrentLootType = LootType::Basic;
    float m_ChestWaitTime = 2;
    bool ShowRoomIntro = false;
    bool ShowRoomOutro = false;

    // Whether this run loops (read from the profile at set-up).
    bool endless() const { return m_Endless; }
    // The loot of the panel shown last, in panel order (for tools; the game reads the panel itself).
    const std::vector<Loot>& lastLoot() const { return m_LastLoot; }
    // The run as the result screen tells it: filled as the run ends, the screen is black.
    const RunResult& runResult() const { return m_Result; }

    void Start() override;  // the run's set-up

    // --- what the battle, the HUD and the touch dispatcher ask of the run
    const DungeonSet* RunDungeonSet() const override { return ChoosenSet.get(); }
    std::shared_ptr<InventoryItem> RunBossShard() const override { return bossShard; }
    eng::GameObject* RoomEvent() const override { return SpawnedEvent.get(); }
    void BossSummoned() override;
    void PlayerFell() override;
    void OnEntityKilled(Entity& entity) override;
    bool InterfaceKeepsTouch() const override { return true; }

    void ShowRoom();
    eng::GameObject* GetEvent();
    void AfterTutorial();
    void FinishEvent(LootType lootType);
    void SkipRoom() override;
    void StartFinishRoom();
    void ClearCurrentRoom();
    void FinishDungeon();
    void BeginLeaveDungeon();
    // The exit control asks first: the battle holds still while the player decides.
    void AskLeave();
    void ConfirmLeave();
    void CancelLeave();
    // The pause control holds the battle and shows the settings until Resume.
    void PauseBattle();
    void ResumeBattle();
    void ReturnToTower();
    void HideExitButton();
    void ShowExitButton();
    void SetBackgroundMusic(const eng::AudioClip* background);
    std::vector<Loot> PickLoot(LootType lootType);
    void ShowLoot(const std::vector<Loot>& loot);

    // --- tasks (started by the controller itself, the boss altar and the player wizard)
    void SpawnBoss(UThread& task);
    void FinishRoom(UThread& task);
    void ShowRoomNumber(UThread& task);
    void LeaveDungeon(UThread& task);
    void FailDungeon(UThread& task);
    void LootDisplay(UThread& task);

private:
    void ClearEnemy(UThread& task);
    void Leave(UThread& task, float fadeLength);
    eng::GameObject* RandomChoice(int threshold);
    eng::GameObject* PickTemplate(const std::vector<eng::ObjRef>& templates, const char* what);
    void PlaceEvent(eng::GameObject& eventTemplate);
    void ShowBanner(bool show);
    void FireBanner(const char* trigger);
    void SetOverlay(eng::Color from, eng::Color to, float t);
    void SetStageCaption();
    void MapFragmentCheck(std::vector<Loot>& list);
    bool Grant(const Loot& loot);
    eng::GameObject* ChestFor(LootType type) const;
    void HoldBattle(bool hold);
    void ShowResult();
    std::vector<std::string> RunLoot() const;

    bool m_Endless = false;
    TaskRef m_FinishRoomTask;
    std::vector<Loot> m_LastLoot;
    std::vector<Loot> m_RunLoot;
    std::vector<std::string> m_BeltAtStart;  // one name per belt slot, empty where none was packed
    std::string m_UsedBossShard;
    bool m_Fell = false;
    bool m_PlayerWasPaused = false;
    bool m_EventWasPaused = false;
    RunResult m_Result;
};
