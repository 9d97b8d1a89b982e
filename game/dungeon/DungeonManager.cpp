/*
 * Runs one dungeon run from the first room to the result screen. ShowRoom builds the room named by
 * RoomCount and GetEvent picks what stands in it. A finished event starts a chain of tasks,
 * ClearEnemy and then LootDisplay, which grants and shows the loot; StartFinishRoom then fades
 * out, moves on one entry and fades back in. Timed steps are functions called again and again
 * until they end their task, so their progress lives in members. FadeTimer and FinishRoomState are
 * shared by room changes and by leaving, and they decide whether leaving still has to fade before
 * ShowResult.
 */
#include "game/dungeon/DungeonManager.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/runes/AttunementForm.h"
#include "game/combat/BattleSetup.h"
#include "game/combat/Enemy.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/dungeon/LootIcon.h"
#include "game/dungeon/RestEvent.h"
#include "game/fx/AudioManager.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SpellManager.h"
#include "game/runtime/OwnerGuard.h"
#include "game/runtime/SceneNames.h"
#include "game/ui/RunResultScreen.h"
#include "game/ui/hud/HUD.h"

namespace {

constexpr float kBannerOutroAt = 1.5f;
constexpr float kBannerEndAt = 2.5f;

// Half a turn about the up axis, shared by enemies, bosses and chests.
const eng::Quat kTurnAround = eng::Quat::AngleAxis(180, eng::Vec3::Up());

// A missing wizard counts as dead, so the tasks that ask need no null check of their own.
bool PlayerGoneOrDead() {
    PlayerWizard* player = PlayerWizard::Instance();
    return !player || player->health <= 0;
}

void EnableHud(bool enable) {
    if (HUD* hud = HUD::Instance()) hud->EnableHUD(enable);
}

// Tests the whole chain of pointers first, since crystal, potion and recipe entries carry no item.
bool IsBossShard(const Loot& loot) {
    return loot.itemData && loot.itemData->Item && loot.itemData->Item->ItemType == ItemType::BossShard;
}

}  // namespace

// ---------------------------------------------------------------- set-up and rooms

void DungeonManager::Start() {
    // A combat test skips the profile, the loadout and the first room, but still gets the caption
    // and the banner below.
    if (!TestCombat) {
        PlayerDataManager* profile = PlayerDataManager::Instance();
        ChoosenSet = profile ? profile->SelectedDungeonSet : nullptr;
        m_Endless = profile && profile->EndlessMode;
        if (!ChoosenSet) eng::LogWarning("dungeon: the profile names no dungeon set; the run has no rooms");
        BattleSetup::Loadout loadout;
        if (SpellManager* spells = SpellManager::Instance()) loadout.book = spells->PreparedSpellBook;
        // The profile keeps the player's drawings in encoded form; they are decoded once here and
        // shared read-only for the run.
        loadout.attunement =
            std::make_shared<const RuneAttunement>(AttunementForm::Decode(CloudVariables::RuneAttunement()));
        if (InventoryManager* inventory = InventoryManager::Instance()) {
            const auto& prepared = inventory->PreparedPotions.potions;
            // Takes at most kBeltSlots potions, so a longer prepared list is cut rather than
            // overrunning the belt.
            for (size_t i = 0; i < prepared.size() && i < static_cast<size_t>(PlayerWizard::kBeltSlots); ++i)
                loadout.potions.push_back(prepared[i]);
        }
        // An empty slot is kept as an empty name so that index i here still means belt slot i when
        // ShowResult compares the two.
        for (const std::shared_ptr<Potion>& potion : loadout.potions)
            m_BeltAtStart.push_back(potion ? potion->name : "");
        if (ChoosenSet) SetBackgroundMusic(ChoosenSet->BackgroundAudio);
        // The wizard gets the loadout before ShowRoom, because ShowRoom hands the room's event to
        // the wizard and may pause both.
        if (PlayerWizard* player = PlayerWizard::Instance()) BattleSetup::Setup(*player, loadout, nullptr);
        ShowRoom();
    }
    SetStageCaption();
    UThread::StartThread(WhileOwnerLives(this, &DungeonManager::ShowRoomNumber), "ShowRoomNumber");
}

void DungeonManager::BossSummoned() {
    // The name is kept apart from bossShard because GetEvent clears that pointer at the next
    // "Boss" entry, while the result screen needs the name at the end of the run.
    if (bossShard) m_UsedBossShard = bossShard->ItemName;
    UThread::StartThread(WhileOwnerLives(this, &DungeonManager::SpawnBoss), "default");
}

void DungeonManager::PlayerFell() {
    // Set before the fade starts, as ShowResult puts a fall above the other ways a run can end.
    m_Fell = true;
    UThread::StartThread(WhileOwnerLives(this, &DungeonManager::FailDungeon), "Dungeon Fail");
}

void DungeonManager::OnEntityKilled(Entity& entity) { FinishEvent(entity.lootType); }

// Counts from TotalRoomCount, which keeps rising when an endless run sends RoomCount back to 0.
// The value is zero-based, so the first room reads "Stage 1".
void DungeonManager::SetStageCaption() {
    if (eng::Text* text = m_RoomCountText.get()) text->text = "Stage " + std::to_string(TotalRoomCount + 1);
}

// Picks one template at random, or warns and returns null for an empty list. Callers treat null as
// nothing to place, so a set with missing content gives an emptier room instead of stopping the
// run.
eng::GameObject* DungeonManager::PickTemplate(const std::vector<eng::ObjRef>& templates, const char* what) {
    if (templates.empty()) {
        eng::LogWarning(std::string("dungeon \"") + (ChoosenSet ? ChoosenSet->DungeonID : "") + "\" has no " + what);
        return nullptr;
    }
    // The upper bound is exclusive: three templates give an index of 0, 1 or 2.
    const int index = world().random.Range(0, static_cast<int>(templates.size()));
    return templates[static_cast<size_t>(index)].get();
}

// Builds the room at RoomCount: the shell and the sky, then the event, its entrance sound and,
// once per profile, the battle tutorial. Does nothing without a set or when RoomCount lies outside
// the list.
void DungeonManager::ShowRoom() {
    if (!ChoosenSet || RoomCount < 0 || RoomCount >= static_cast<int32_t>(ChoosenSet->ZoneEvents.size())) return;
    // This reference stays on the entry the room was opened with, even when GetEvent moves
    // RoomCount back to 0 for an endless run.
    const std::string& entry = ChoosenSet->ZoneEvents[static_cast<size_t>(RoomCount)];
    // The end room is for runs that really end; an endless run passes through "Completion" in an
    // ordinary room.
    eng::GameObject* room = entry == "Completion" && !m_Endless ? ChoosenSet->EndRoomTemplate.get()
                                                                : PickTemplate(ChoosenSet->RoomTemplates, "rooms");
    if (room) SpawnedDungeonRoom = world().Instantiate(*room);
    world().renderSettings.skybox.name = m_Endless ? ChoosenSet->DarkModeSkyBoxMaterial : ChoosenSet->SkyboxMaterial;

    eng::GameObject* eventTemplate = GetEvent();
    if (eventTemplate) PlaceEvent(*eventTemplate);
    // The end room places no event, but its sting is how the player hears the run is won.
    const bool completed = !eventTemplate && m_EntranceAudioID == "Completion" && entry == "Completion";
    if (eventTemplate || completed)
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayEntranceAudio(m_EntranceAudioID);

    // The event is already placed at this point, so the enemy can be paused together with the
    // player. The flag is saved before the tutorial is shown, so a tutorial broken off halfway is
    // not offered again.
    if (!CloudVariables::BattleInitialized()) {
        PlayerWizard* player = PlayerWizard::Instance();
        if (player) player->Pause(true);
        eng::GameObject* event = SpawnedEvent.get();
        if (Enemy* enemy = event ? event->GetComponent<Enemy>() : nullptr) enemy->Pause(true);
        CloudVariables::SetBattleInitialized(true);
        CloudVariables::Save();
        // The tutorial runner installs itself on the profile; without one the battle goes on at once.
        PlayerDataManager* profile = PlayerDataManager::Instance();
        if (m_TutorialData && profile && profile->hooks.ShowTutorial) {
            profile->hooks.ShowTutorial(*m_TutorialData, IfOwnerLives(this, &DungeonManager::AfterTutorial));
        } else {
            AfterTutorial();
        }
    }
}

void DungeonManager::PlaceEvent(eng::GameObject& eventTemplate) {
    eng::GameObject* event = world().Instantiate(eventTemplate);
    SpawnedEvent = event;
    // Enemies are built facing away and turned to the player as they are placed; other events stand as built.
    if (event->GetComponent<Enemy>()) event->transform().localRotation = kTurnAround * event->transform().localRotation;
    if (PlayerWizard* player = PlayerWizard::Instance()) player->SetEvent(event);
}

// Rolls 0 to 99 and gives an obstacle when the roll is above the threshold: 80 leaves 81 to 99,
// which is 19 chances in 100, and 60 leaves 39. After an obstacle the roll is ignored and a battle
// follows, so this function never adds an obstacle straight after another.
eng::GameObject* DungeonManager::RandomChoice(int threshold) {
    const int r = world().random.Range(0, 100);
    if (r > threshold && !m_LastWasObstacle) {
        m_LastWasObstacle = true;
        m_EntranceAudioID = "Obstacle";
        return PickTemplate(ChoosenSet->ObstacleTemplates, "obstacles");
    }
    m_LastWasObstacle = false;
    m_EntranceAudioID = "Battle";
    return PickTemplate(ChoosenSet->EnemyTemplates, "enemies");
}

// Turns the entry at RoomCount into a template and sets the matching entrance sound and obstacle
// memory. Null means that no event is placed. It has effects beyond its result: it may reset
// RoomCount, choose bossShard, or start the completion loot, so call it once per room.
eng::GameObject* DungeonManager::GetEvent() {
    if (!ChoosenSet) return nullptr;
    const std::vector<std::string>& events = ChoosenSet->ZoneEvents;
    // An endless run's "Completion" goes back to the first entry once; a list of nothing but "Completion"
    // must not turn this into an endless loop.
    for (size_t guard = 0; guard <= events.size(); ++guard) {
        // RoomCount is checked on each pass because the endless branch below changes it.
        if (RoomCount < 0 || RoomCount >= static_cast<int32_t>(events.size())) return nullptr;
        const std::string& entry = events[static_cast<size_t>(RoomCount)];
        if (entry == "Battle") {
            m_EntranceAudioID = "Battle";
            m_LastWasObstacle = false;
            return PickTemplate(ChoosenSet->EnemyTemplates, "enemies");
        }
        if (entry == "Obstacle") {
            m_EntranceAudioID = "Obstacle";
            m_LastWasObstacle = true;
            return PickTemplate(ChoosenSet->ObstacleTemplates, "obstacles");
        }
        if (entry == "Rest") {
            m_EntranceAudioID = "Rest";
            m_LastWasObstacle = false;
            return RestEventTemplate.get();
        }
        if (entry == "Boss") {
            // Cleared first, so a shard found for an earlier boss room cannot count for this one.
            // The search then takes the first boss shard in the inventory whose Usage names this
            // dungeon.
            bossShard = nullptr;
            if (InventoryManager* inventory = InventoryManager::Instance())
                for (const auto& item : inventory->InventoryData.SpellShardInventory)
                    if (item && item->ItemType == ItemType::BossShard && item->Usage == ChoosenSet->DungeonID) {
                        bossShard = item;
                        break;
                    }
            if (bossShard && !m_Endless) {
                m_LastWasObstacle = false;
                m_EntranceAudioID = "Boss";
                return BossEventTemplate.get();
            }
            // A normal run with a shard has already returned the altar above, so the 60 applies to
            // endless runs only. There a held shard raises the chance of an obstacle from 19 to 39
            // in 100.
            return RandomChoice(bossShard ? 60 : 80);
        }
        if (entry == "Completion") {
            if (m_Endless) {
                // With the list "Battle", "Completion", the second room arrives here with
                // RoomCount 1, goes back to 0 and gets a battle, while the caption already says
                // "Stage 2".
                RoomCount = 0;
                continue;
            }
            m_EntranceAudioID = "Completion";
            // No enemy dies in the end room, so the loot chain is started from here instead of
            // from OnEntityKilled.
            FinishEvent(LootType::Completion);
            if (eng::Text* text = m_RoomCountText.get()) text->text = "Run Completed!";
            return nullptr;
        }
        if (entry == "Random") return RandomChoice(80);
        eng::LogWarning("dungeon \"" + ChoosenSet->DungeonID + "\": room entry \"" + entry +
                        "\" is no event; the room stays empty");
        return nullptr;
    }
    return nullptr;
}

// Releases what ShowRoom paused, either as the tutorial's callback or directly when there is no
// tutorial to show.
void DungeonManager::AfterTutorial() {
    if (PlayerWizard* player = PlayerWizard::Instance()) player->Pause(false);
    eng::GameObject* event = SpawnedEvent.get();
    if (Enemy* enemy = event ? event->GetComponent<Enemy>() : nullptr) enemy->Pause(false);
}

// With the scene's audio manager the run's tune cross-fades from the tower's; its own source is for scenes
// built without one.
void DungeonManager::SetBackgroundMusic(const eng::AudioClip* background) {
    if (AudioManager* audio = AudioManager::Instance()) return audio->PlayMusic(background);
    eng::AudioSource* source = m_BackgroundMusicSource.get();
    if (!source) return;
    source->clip = background;
    source->Play();
}

// ---------------------------------------------------------------- finished events and the boss

void DungeonManager::FinishEvent(LootType lootType) {
    // Kept in a member because the chest and the loot are chosen later, in LootDisplay, after
    // ClearEnemy has waited its time.
    m_CurrentLootType = lootType;
    UThread::StartThread(WhileOwnerLives(this, &DungeonManager::ClearEnemy), "Clear Enemy");
}

// Waits m_ClearEnemyTime, removes the finished event and hands over to LootDisplay. An entity
// marked staysTillLoad is left standing until ClearCurrentRoom, and ChestFor still reads it to
// choose an in-place chest.
void DungeonManager::ClearEnemy(UThread& task) {
    if (task.timeLive() < m_ClearEnemyTime) return;
    if (eng::GameObject* event = SpawnedEvent.get()) {
        Entity* entity = event->GetComponent<Entity>();
        if (!entity || !entity->staysTillLoad) world().Destroy(event);
    }
    UThread::StartThread(WhileOwnerLives(this, &DungeonManager::LootDisplay), "LootDisplay");
    task.End();
}

void DungeonManager::SpawnBoss(UThread& task) {
    if (task.timeLive() < BossAltarOutroTime) return;
    // Ended before the work begins, so the early return for a missing boss cannot leave the task
    // running and repeat the warning.
    task.End();
    if (eng::GameObject* altar = SpawnedEvent.get()) world().Destroy(altar);
    SpawnedEvent = nullptr;
    eng::GameObject* boss = ChoosenSet ? ChoosenSet->BossTemplate.get() : nullptr;
    if (!boss) {
        eng::LogWarning("dungeon: no boss to summon");
        return;
    }
    eng::GameObject* spawned = world().Instantiate(*boss);
    spawned->transform().localRotation = kTurnAround * spawned->transform().localRotation;
    // The boss takes the altar's place as the current event, so pausing, loot and room clearing
    // act on it from now on.
    SpawnedEvent = spawned;
    if (PlayerWizard* player = PlayerWizard::Instance()) player->SetEvent(spawned);
}

// ---------------------------------------------------------------- room changes

void DungeonManager::SkipRoom() {
    ShowBanner(false);
    StartFinishRoom();
}

// Starts the change to the next room. The task handle doubles as the lock against a second
// request, which is why FinishRoom resets it at both of its ends.
void DungeonManager::StartFinishRoom() {
    ShowBanner(false);
    // A second request while the screen is already changing rooms would pass two rooms at once.
    if (m_FinishRoomTask) return;
    EnableHud(false);
    m_FinishRoomTask = UThread::StartThread(WhileOwnerLives(this, &DungeonManager::FinishRoom), "clear");
}

void DungeonManager::SetOverlay(eng::Color from, eng::Color to, float t) {
    eng::Image* fade = FadeScreen.get();
    if (!fade) return;
    // The last step of a fade usually overshoots, for example 1.2 of 1.0, and the clamp makes it
    // land exactly on the target colour.
    fade->color = eng::Color::Lerp(from, to, eng::Clamp01(t));
    // A clear overlay is not drawn at all: a full-screen image costs a software frontend every frame.
    fade->gameObject().SetActive(fade->color.a > 0);
}

// A state machine called once per frame. kIdle fades to black, kAdvancing swaps the room behind
// the black screen, and kFadingIn brings the picture back. The states fall through, so the frame
// that finds the screen black also builds the next room and takes the first step of the fade in.
void DungeonManager::FinishRoom(UThread& task) {
    const float dt = world().time.deltaTime;
    if (FinishRoomState == RoomChange::kIdle) {
        if (FadeTimer < FadeTime) {
            FadeTimer += dt;
            SetOverlay(ClearScreen, BlackScreen, FadeTime > 0 ? FadeTimer / FadeTime : 1.0f);
            return;
        }
        if (ChoosenSet) world().renderSettings.skybox.name = ChoosenSet->SkyboxMaterial;
        // The same timer serves the fade in, so it must start again from 0 here.
        FadeTimer = 0;
        FinishRoomState = RoomChange::kAdvancing;
    }
    if (FinishRoomState == RoomChange::kAdvancing) {
        ++RoomCount;
        ++TotalRoomCount;
        // Must come before ShowRoom, whose GetEvent may replace this caption with "Run
        // Completed!".
        SetStageCaption();
        ClearCurrentRoom();
        const int32_t entries = ChoosenSet ? static_cast<int32_t>(ChoosenSet->ZoneEvents.size()) : 0;
        // Past the last entry there is nothing to fade in to. The state stays at kRunFinished,
        // which tells Leave that no further fade is due and tells ShowResult that the run was
        // completed.
        if (RoomCount >= entries) {
            FinishDungeon();
            task.End();
            FinishRoomState = RoomChange::kRunFinished;
            m_FinishRoomTask.Reset();
            return;
        }
        ShowRoom();
        FinishRoomState = RoomChange::kFadingIn;
    }
    if (FinishRoomState == RoomChange::kFadingIn) {
        if (FadeTimer >= FadeTime) {
            UThread::StartThread(WhileOwnerLives(this, &DungeonManager::ShowRoomNumber), "ShowRoomNumber");
            FinishRoomState = RoomChange::kIdle;
            FadeTimer = 0;
            eng::GameObject* event = SpawnedEvent.get();
            // The HUD stays hidden in a rest room and in a room without an event.
            if (event && !event->GetComponent<RestEvent>()) EnableHud(true);
            task.End();
            m_FinishRoomTask.Reset();
            return;
        }
        FadeTimer += dt;
        SetOverlay(BlackScreen, ClearScreen, FadeTime > 0 ? FadeTimer / FadeTime : 1.0f);
    }
}

void DungeonManager::ClearCurrentRoom() {
    if (eng::GameObject* chest = m_SpawnedChest.get()) world().Destroy(chest);
    if (eng::GameObject* room = SpawnedDungeonRoom.get()) world().Destroy(room);
    if (eng::GameObject* event = SpawnedEvent.get()) world().Destroy(event);
    m_SpawnedChest = nullptr;
    SpawnedDungeonRoom = nullptr;
    SpawnedEvent = nullptr;
}

void DungeonManager::ShowBanner(bool show) {
    if (eng::GameObject* banner = m_RoomCountObject.get()) banner->SetActive(show);
}

void DungeonManager::FireBanner(const char* trigger) {
    eng::GameObject* banner = m_RoomCountObject.get();
    if (eng::Animator* anim = banner ? banner->GetComponent<eng::Animator>() : nullptr) anim->SetTrigger(trigger);
}

// Plays the room banner: intro at once, outro after kBannerOutroAt, hidden after kBannerEndAt. The
// two flags make each trigger fire once although the function runs every frame, and they are
// cleared at the end for the next room.
void DungeonManager::ShowRoomNumber(UThread& task) {
    if (PlayerGoneOrDead()) task.End();  // after this call
    if (!ShowRoomIntro) {
        ShowRoomIntro = true;
        ShowBanner(true);
        FireBanner("Intro");
    }
    if (task.timeLive() > kBannerOutroAt && !ShowRoomOutro) {
        ShowRoomOutro = true;
        FireBanner("Outro");
    }
    if (task.timeLive() > kBannerEndAt) {
        ShowBanner(false);
        ShowRoomIntro = false;
        ShowRoomOutro = false;
        task.End();
    }
}

// ---------------------------------------------------------------- leaving

void DungeonManager::FinishDungeon() {
    UThread::StartThread(WhileOwnerLives(this, &DungeonManager::LeaveDungeon), "default");
}

void DungeonManager::BeginLeaveDungeon() {
    UThread::StartThread(WhileOwnerLives(this, &DungeonManager::LeaveDungeon), "default");
}

// Opens the question and holds the battle behind it; a scene without the panel leaves directly. An
// open question is left alone, because a second hold would record the paused battle as paused
// beforehand and "stay" would no longer release it.
void DungeonManager::AskLeave() {
    eng::GameObject* question = m_LeavePanel.get();
    if (!question) return BeginLeaveDungeon();
    if (question->activeSelf()) return;
    HoldBattle(true);
    question->SetActive(true);
}

// The battle is not released here, since Leave shuts the player down next.
void DungeonManager::ConfirmLeave() {
    if (eng::GameObject* question = m_LeavePanel.get()) question->SetActive(false);
    BeginLeaveDungeon();
}

// Releases the battle only if the question was really open, so that each release answers a hold.
void DungeonManager::CancelLeave() {
    eng::GameObject* question = m_LeavePanel.get();
    if (!question || !question->activeSelf()) return;
    question->SetActive(false);
    HoldBattle(false);
}

// Refuses while either panel is open, for the pause state recorded by HoldBattle must be that of
// the running battle.
void DungeonManager::PauseBattle() {
    eng::GameObject* pause = m_PausePanel.get();
    if (!pause || pause->activeSelf()) return;
    if (eng::GameObject* question = m_LeavePanel.get(); question && question->activeSelf()) return;
    HoldBattle(true);
    pause->SetActive(true);
}

void DungeonManager::ResumeBattle() {
    eng::GameObject* pause = m_PausePanel.get();
    if (!pause || !pause->activeSelf()) return;
    pause->SetActive(false);
    HoldBattle(false);
    if (PlayerWizard* player = PlayerWizard::Instance()) player->RefreshSpellSlots();
}

// Whatever held the battle before the question (the battle tutorial) still holds it after a "stay".
void DungeonManager::HoldBattle(bool hold) {
    PlayerWizard* player = PlayerWizard::Instance();
    eng::GameObject* event = SpawnedEvent.get();
    Entity* entity = event ? event->GetComponent<Entity>() : nullptr;
    // The earlier state is noted only when taking hold, and the release uses the same notes. If
    // the tutorial had paused the player but not the event, a hold pauses just the event and the
    // release frees just the event.
    if (hold) {
        m_PlayerWasPaused = player && player->isPaused();
        m_EventWasPaused = entity && entity->isPaused();
    }
    if (player && !m_PlayerWasPaused) player->Pause(hold);
    if (entity && !m_EventWasPaused) entity->Pause(hold);
}

void DungeonManager::ReturnToTower() { world().LoadScene(scenes::kTower); }

void DungeonManager::LeaveDungeon(UThread& task) { Leave(task, FadeTime); }

void DungeonManager::FailDungeon(UThread& task) { Leave(task, FailFadeTime); }

// Shared end of a run: shuts down the player and the HUD, fades to black over fadeLength and opens
// the result. The two ShutDown calls are repeated on each frame of the fade.
void DungeonManager::Leave(UThread& task, float fadeLength) {
    PlayerWizard* player = PlayerWizard::Instance();
    if (!player) task.End();  // after this call
    if (player) player->ShutDown();
    if (HUD* hud = HUD::Instance()) hud->ShutDown();
    // Fades only while the room state is kIdle. During a room swap or fade in, and after the last
    // room, the screen was already taken to black by FinishRoom, so the result follows without a
    // second fade.
    if (FadeTimer < fadeLength && FinishRoomState == RoomChange::kIdle) {
        FadeTimer += world().time.deltaTime;
        SetOverlay(ClearScreen, BlackScreen, fadeLength > 0 ? FadeTimer / fadeLength : 1.0f);
        return;
    }
    if (FadeTimer >= fadeLength && FinishRoomState == RoomChange::kIdle) {
        FadeTimer = 0;
        FinishRoomState = RoomChange::kAdvancing;
    }
    task.End();
    ShowResult();
}

// Lists the run's loot for the result screen. Entries of crystals alone are added up and put
// first: chests of 30 and 45 become one line, "75 Crystals". Other entries keep the order in which
// they were won.
std::vector<std::string> DungeonManager::RunLoot() const {
    std::vector<std::string> names;
    int crystals = 0;
    for (const Loot& loot : m_RunLoot) {
        if (loot.Crystals > 0 && !loot.itemData && !loot.potionData && !loot.RecipeToAdd)
            crystals += loot.Crystals;
        else
            names.push_back(LootIcon::NameOf(loot));
    }
    // Crystals are one sum, not one line per chest.
    if (crystals > 0) names.insert(names.begin(), std::to_string(crystals) + " Crystals");
    return names;
}

void DungeonManager::ShowResult() {
    RunResultScreen* screen = m_ResultScreen.get();
    // Several ends can meet (a fall while leaving): the screen is filled once.
    if (screen && screen->Showing()) return;
    const int32_t stages = ChoosenSet ? static_cast<int32_t>(ChoosenSet->ZoneEvents.size()) : 0;
    m_Result = RunResult{};
    // The order of the tests matters: a fall wins over a completed run, and whatever is neither
    // counts as leaving.
    m_Result.end =
        m_Fell ? RunEnd::kFell : (FinishRoomState == RoomChange::kRunFinished ? RunEnd::kCompleted : RunEnd::kLeft);
    // An endless run has no last stage, so it reports 0 as its stage count.
    m_Result.stageCount = m_Endless ? 0 : stages;
    m_Result.stageReached = m_Result.end == RunEnd::kCompleted ? stages : TotalRoomCount + 1;
    m_Result.won = RunLoot();
    const PlayerWizard* player = PlayerWizard::Instance();
    for (size_t slot = 0; slot < m_BeltAtStart.size(); ++slot) {
        // A slot that held a potion at the start and is empty now was drunk; a missing player
        // counts as an empty belt. With "Healing" in slot 0 and nothing in slot 1 at the start, an
        // empty belt gives the one line "Healing (drunk)".
        const bool drunk = !player || slot >= player->potionBelt.size() || !player->potionBelt[slot];
        if (!m_BeltAtStart[slot].empty() && drunk) m_Result.lost.push_back(m_BeltAtStart[slot] + " (drunk)");
    }
    if (!m_UsedBossShard.empty()) m_Result.lost.push_back(m_UsedBossShard + " (spent at the altar)");
    // LootDisplay grants nothing once the player is dead, so the loot of the current stage is what
    // a fall costs.
    if (m_Fell) m_Result.lost.push_back("The loot of stage " + std::to_string(TotalRoomCount + 1));
    m_FinishRoomTask.End();  // a room change under way must not bring the room back behind the screen
    HideExitButton();
    if (eng::GameObject* question = m_LeavePanel.get()) question->SetActive(false);
    // A scene built without the screen (a test's, a tool's) goes home at once, as it always did.
    if (!screen) return ReturnToTower();
    screen->Show(m_Result);
}

void DungeonManager::HideExitButton() {
    if (eng::GameObject* exit = m_ExitButton.get()) exit->SetActive(false);
}

void DungeonManager::ShowExitButton() {
    if (eng::GameObject* exit = m_ExitButton.get()) exit->SetActive(true);
}

// ---------------------------------------------------------------- loot

eng::GameObject* DungeonManager::ChestFor(LootType type) const {
    switch (type) {
        case LootType::Special: {
            eng::GameObject* event = SpawnedEvent.get();
            Entity* entity = event ? event->GetComponent<Entity>() : nullptr;
            if (entity && entity->staysTillLoad && entity->inPlaceChest) return m_InPlaceChestTemplate.get();
            return m_SpecialChestTemplate.get();
        }
        case LootType::Boss:
            return m_BossChestTemplate.get();
        case LootType::Completion:
            return m_CompletionChestTemplate.get();
        case LootType::Basic:
            break;
    }
    return m_BaseChestTemplate.get();
}

// Places the chest after m_ChestWaitTime and opens the loot panel m_LootDisplayTime later. With
// waits of 1 and 2 the chest appears at 1 and the panel at 3.
void DungeonManager::LootDisplay(UThread& task) {
    if (PlayerGoneOrDead()) {
        task.End();
        // Nothing is granted for loot the player did not live to see.
        return;
    }
    if (task.timeLive() < m_ChestWaitTime) return;
    // Keeps the chest from being placed again on each frame until the panel opens, where the flag
    // is cleared for the next room.
    if (!m_LootDisplayStart) {
        if (eng::GameObject* chest = ChestFor(m_CurrentLootType))
            m_SpawnedChest = world().Instantiate(*chest, eng::Vec3::Zero(), kTurnAround);
        m_LootDisplayStart = true;
    }
    if (task.timeLive() >= m_ChestWaitTime + m_LootDisplayTime) {
        ShowBanner(true);
        FireBanner("Intro");
        ShowLoot(PickLoot(m_CurrentLootType));
        m_LootDisplayStart = false;
        task.End();
    }
}

// Gives a map fragment only in a dungeon whose lock level equals the player's unlocked stages, so
// replaying an earlier dungeon yields none. The fragment is credited here and the list entry
// merely shows it; passing that entry to Grant would credit it twice.
void DungeonManager::MapFragmentCheck(std::vector<Loot>& list) {
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile || !ChoosenSet || ChoosenSet->StageLockLevel != profile->UnlockedStages) return;
    profile->AddMapFragment(1);
    Loot fragment;
    fragment.MapFragment = 1;
    list.push_back(fragment);
}

// Hands over the first kind of reward the entry holds, in the order item, potion, crystals, map
// fragment, recipe. False means that the entry holds none of them; a missing inventory or profile
// still returns true.
bool DungeonManager::Grant(const Loot& loot) {
    InventoryManager* inventory = InventoryManager::Instance();
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (loot.itemData && loot.itemData->Item) {
        // The inventory gets a copy of its own, so the object in the loot table is not shared
        // between drops.
        if (inventory) inventory->AddItemToInventory(std::make_shared<InventoryItem>(*loot.itemData->Item));
    } else if (loot.potionData && loot.potionData->potion) {
        // The upper bound is exclusive, so potions come at level 1 to 9.
        const int level = world().random.Range(1, 10);
        if (inventory) inventory->AddItemToInventory(loot.potionData->potion, level);
    } else if (loot.Crystals > 0) {
        if (profile) profile->AddCrystals(loot.Crystals);
    } else if (loot.MapFragment > 0) {
        if (profile) profile->AddMapFragment(loot.MapFragment);
    } else if (loot.RecipeToAdd && loot.RecipeToAdd->ResultingPotion && loot.RecipeToAdd->ResultingPotion->potion) {
        if (inventory) inventory->AddKnownPotion(loot.RecipeToAdd->ResultingPotion->potion->name);
    } else {
        return false;
    }
    return true;
}

// Chooses and grants the loot in one go, then returns what the panel should show. Bonus entries
// come first and are credited where they are added; the table draws after them go through Grant.
// Calling it twice pays out twice.
std::vector<Loot> DungeonManager::PickLoot(LootType lootType) {
    std::vector<Loot> list;
    if (!ChoosenSet) return list;
    const LootTable* table = &ChoosenSet->BasicLoot;
    switch (lootType) {
        case LootType::Special:
            table = &ChoosenSet->SpecialLoot;
            // Rolls 0 to 99, so 0 to 10 pass: 11 chances in 100. The recipe roll for basic loot
            // has the same odds.
            if (world().random.Range(0, 100) <= 10) MapFragmentCheck(list);
            break;
        case LootType::Boss:
            table = &ChoosenSet->BossLoot;
            MapFragmentCheck(list);
            break;
        case LootType::Completion:
            table = &ChoosenSet->CompletionLoot;
            MapFragmentCheck(list);
            break;
        case LootType::Basic:
            if (world().random.Range(0, 100) <= 10) {
                std::shared_ptr<PotionRecipe> recipe = ChoosenSet->GetRecipe();
                if (recipe) {
                    Loot entry;
                    entry.RecipeToAdd = recipe;
                    list.push_back(entry);
                    if (InventoryManager* inventory = InventoryManager::Instance())
                        if (recipe->ResultingPotion && recipe->ResultingPotion->potion)
                            inventory->AddKnownPotion(recipe->ResultingPotion->potion->name);
                }
            }
            break;
    }
    // A familiar at the player's side sniffs out one more thing in every boss's hoard, there on the loot panel.
    int draws = 2;
    if (lootType == LootType::Boss)
        if (const InventoryManager* inventory = InventoryManager::Instance())
            for (const ItemSave& familiar : inventory->InventorySave.FamiliarInventory)
                if (familiar.count > 0) draws = 3;
    for (int draw = 0; draw < draws; ++draw) {
        const Loot* loot = table->GetLoot();
        // One list may hold at most one boss shard. Once it has one, further shards are drawn
        // again up to kMaxBossShardRedraws times, and then the draw is dropped, so a table of
        // nothing but shards cannot loop forever.
        const bool haveShard = std::any_of(list.begin(), list.end(), IsBossShard);
        for (int redraw = 0; loot && haveShard && IsBossShard(*loot); ++redraw) {
            if (redraw == kMaxBossShardRedraws) {
                eng::LogWarning("loot table \"" + table->name + "\" gave a second boss shard " +
                                std::to_string(kMaxBossShardRedraws) + " times; this draw gives nothing");
                loot = nullptr;
                break;
            }
            loot = table->GetLoot();
        }
        if (!loot) {
            eng::LogWarning("loot table \"" + table->name + "\" found no entry for a draw");
            continue;
        }
        if (!Grant(*loot)) eng::LogWarning("loot table \"" + table->name + "\" has an entry that gives nothing");
        list.push_back(*loot);
    }
    return list;
}

void DungeonManager::ShowLoot(const std::vector<Loot>& loot) {
    m_LastLoot = loot;
    // Recorded before the panel is looked up, so the result screen lists the loot even in a scene
    // without a loot panel.
    m_RunLoot.insert(m_RunLoot.end(), loot.begin(), loot.end());
    if (eng::GameObject* panel = m_LootDisplay.get()) panel->SetActive(true);
    ShowBanner(true);
    eng::GameObject* parent = m_LootParent.get();
    if (!parent) return;
    // The children are collected first, because destroying them while walking the parent's child
    // list would change that list under the loop.
    std::vector<eng::GameObject*> old;
    for (eng::Transform* child : parent->transform().children()) old.push_back(&child->gameObject());
    // Removed at once: the new entries must be the only children the panel lays out this frame.
    for (eng::GameObject* o : old) world().DestroyImmediate(o);
    eng::GameObject* entryTemplate = m_LootTemplate.get();
    if (!entryTemplate) return;
    float width = 0;
    for (const Loot& record : loot) {
        eng::GameObject* entry = world().Instantiate(*entryTemplate, parent);
        entry->transform().localScale = {1, 1, 1};
        entry->SetActive(true);
        if (LootIcon* icon = entry->GetComponent<LootIcon>()) icon->SetupLoot(record);
        if (auto* rect = entry->GetComponent<eng::RectTransform>()) width += rect->sizeDelta.x;
    }
    // Two entries or three, the row sits in the middle of the panel.
    auto* row = parent->GetComponent<eng::HorizontalLayoutGroup>();
    auto* area = parent->GetComponent<eng::RectTransform>();
    if (row && area && !loot.empty()) {
        // There is one gap fewer than there are entries. In an area 600 wide, two entries of 200
        // with a spacing of 20 take 420 and get a left padding of 90; three take 640, and the
        // padding stops at 0 instead of going negative.
        width += row->spacing * static_cast<float>(loot.size() - 1);
        row->paddingLeft = std::max(0.0f, (area->sizeDelta.x - width) * 0.5f);
    }
}
