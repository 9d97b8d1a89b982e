/*
 * Builds the dungeon scene from the game's content and checks the result as a player would meet
 * it: camera, pools, health, potion slots, spell timers, sound and touch. Some tests call
 * DungeonScene::Build and inspect the parts it returns; others register the scene, load it by name
 * and find its objects through their Instance calls or by object name. Expected values are mostly
 * read from the same settings the scene reads, so retuning the game does not break the tests.
 * Since much is set up or laid out during a frame, many tests step the world before they look.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/SpellBook.h"
#include "game/catalogue/SpellData.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/BattleSetup.h"
#include "game/combat/Enemy.h"
#include "game/combat/Obstacle.h"
#include "game/combat/PlayerWizard.h"
#include "game/combat/potion_effects/PotionAction.h"
#include "game/dungeon/DungeonManager.h"
#include "game/fx/AudioManager.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/PoolManager.h"
#include "game/runtime/SceneNames.h"
#include "game/runtime/TouchInput.h"
#include "game/scenes/DungeonScene.h"
#include "game/ui/hud/HUD.h"
#include "platform/headless/HeadlessPlatform.h"
#include "services/CloudSaveService.h"
#include "tests/game/scenes/PatchedContent.h"
#include "tests/services/TestSupport.h"

namespace {

// Walks down one key at a time, so {"player", "x"} would mean j["player"]["x"]. j must not be
// null, and the result is a reference into j's own data, so the content it came from has to
// outlive it.
const eng::Json& At(const eng::Json* j, std::initializer_list<const char*> keys) {
    const eng::Json* cur = j;
    for (const char* k : keys) cur = &cur->at(k);
    return *cur;
}

// Runs the ordinary Drink first, so the potion has its normal effect, and then counts. It reports
// success whatever the base class returned.
class DrinkCounter : public PotionAction {
public:
    bool Drink(PlayerWizard& player, Potion& potion) override {
        PotionAction::Drink(player, potion);
        ++drinks;
        return true;
    }
    int drinks = 0;
};

}  // namespace

TEST(DungeonSceneTest, BuildsTheCameraPlayerAndPoolsFromTheContent) {
    ContentDatabase content;
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    eng::World world;
    DungeonScene::Parts parts = DungeonScene::Build(world, content);
    ASSERT_TRUE(parts.camera && parts.player && parts.hud && parts.pools && parts.touch);

    // The expected camera comes from the settings themselves, and the comparisons are exact
    // because the same numbers are converted to float on both sides.
    const eng::Json& cam = At(content.Settings("camera"), {"dungeon"});
    eng::Vec3 pos{cam["position"][0].get<float>(), cam["position"][1].get<float>(), cam["position"][2].get<float>()};
    EXPECT_EQ(parts.camera->transform().position(), pos);
    EXPECT_EQ(parts.camera->fieldOfView, cam["fieldOfView"].get<float>());
    EXPECT_EQ(parts.camera->nearClipPlane, cam["near"].get<float>());
    EXPECT_EQ(parts.player->cam.get(), parts.camera);

    // The dungeon scene's own file has the last word on its player.
    float limit = At(content.Settings("player"), {"castTimeLimit"}).get<float>();
    // Both the scene file and its player section are optional; without them the limit from the
    // player settings stands.
    if (const eng::Json* scene = content.SceneFile("scene_dungeon.json"))
        if (scene->contains("player") && (*scene)["player"].contains("castTimeLimit"))
            limit = (*scene)["player"]["castTimeLimit"].get<float>();
    EXPECT_EQ(parts.player->castTimeLimit, limit);
    EXPECT_EQ(parts.player->maxHealth, At(content.Settings("player"), {"maxHealth"}).get<float>());
    EXPECT_EQ(parts.player->missiles.maxInPlay, At(content.Settings("missiles"), {"maxInFlight"}).get<int>());

    for (const char* pool : {"MagicMissile", "MagicMissileFlash", "MagicMissileHit"}) {
        bool found = false;
        // An entry counts only if it has a template as well as the right id, since a pool without
        // a template has nothing to hand out.
        for (const PoolData& d : parts.pools->poolDatas) found = found || (d.PoolID == pool && d.ObjectTemplate);
        EXPECT_TRUE(found) << pool;
    }
    EXPECT_TRUE(parts.player->missiles.objectTemplate);
    EXPECT_TRUE(parts.player->traceDisplay.line && parts.player->traceDisplay.finishedLine &&
                parts.player->traceDisplay.sparkle);
    // One missing material among the element colours is enough to fail, as the trace could be
    // drawn for that element.
    for (const auto& m : parts.player->traceDisplay.elementColours) EXPECT_NE(m, nullptr);
    EXPECT_TRUE(parts.player->sounds.sfxSpellFail && parts.player->sounds.sfxSpellFail->clip)
        << "the content names its sounds";
}

// The health a run starts with grows with every dungeon opened on the map, by the settings' step.
TEST(DungeonSceneTest, EachDungeonOpenedAddsTheSettingsHealthPerStage) {
    ContentDatabase content;
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    const float base = At(content.Settings("player"), {"maxHealth"}).get<float>();
    const float perStage = At(content.Settings("player"), {"healthPerStage"}).get<float>();
    // With a step of zero, every case below would expect the same health and the test would show
    // nothing.
    ASSERT_GT(perStage, 0) << "the shipped game makes the apprentice hardier";
    const int sets = static_cast<int>(content.dungeons.size());
    // More than two dungeons are needed for the case of two opened to differ from the case of all
    // opened.
    ASSERT_GT(sets, 2);
    // A damaged save's count (past the map, or below nothing) counts only the dungeons there are.
    const std::pair<int, int> openedAndCounted[] = {{0, 0}, {2, 2}, {sets, sets}, {2000000000, sets}, {-5, 0}};
    for (auto [stages, counted] : openedAndCounted) {
        eng::World world;
        auto& profile = world.CreateObject("Profile")->AddComponent<PlayerDataManager>();
        // Set before Build, because the health is checked straight afterwards with no frame in
        // between. With a base of 100 and a step of 10, two opened dungeons would give 120, and -5
        // would give 100.
        profile.UnlockedStages = stages;
        DungeonScene::Parts parts = DungeonScene::Build(world, content);
        ASSERT_TRUE(parts.player);
        EXPECT_FLOAT_EQ(parts.player->maxHealth, base + perStage * static_cast<float>(counted)) << stages;
        EXPECT_FLOAT_EQ(parts.player->health, parts.player->maxHealth) << "a run starts at full health";
    }
}

TEST(DungeonSceneTest, PotionSlotsDrinkAndTheHudSeesThePlayer) {
    ContentDatabase content;
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    eng::World world;
    DungeonScene::Parts parts = DungeonScene::Build(world, content);
    auto action = std::make_shared<DrinkCounter>();
    auto potion = std::make_shared<Potion>();
    potion->potionAction = action;
    // Static because the potion keeps only a pointer to the picture, which must stay valid for as
    // long as the potion and the slot may draw it.
    static const eng::Sprite icon{"potion"};
    potion->icon = &icon;  // a slot shows (and takes presses) only with a picture
    parts.player->potionBelt[2] = potion;
    // Called after the belt is filled, so that the set-up and the frame after it see the potion in
    // slot 2.
    parts.player->SetupPlayer();
    world.Step(1.0f / 60);

    eng::Button* slot = eng::UIHitTest::FindButton(world, "PotionSlot2");
    ASSERT_NE(slot, nullptr);
    // Invoke runs the slot's handlers directly, without a touch or a hit test.
    slot->onClick.Invoke();
    EXPECT_EQ(action->drinks, 1);
    // Drinking uses the potion up: its place in the belt is empty afterwards, so a second press
    // could not drink it again.
    EXPECT_EQ(parts.player->potionBelt[2], nullptr);
}

// A bad value in the settings is one warning naming the file and the key, and the value before it stays.
TEST(DungeonSceneTest, ABadSettingIsOneWarningAndTheValueBeforeItStays) {
    ContentDatabase shipped;
    ASSERT_TRUE(shipped.Load(ContentDatabase::DefaultFolder()));
    eng::World shippedWorld;
    // A reference into shippedWorld, which therefore has to stay alive through the whole loop
    // below.
    const PlayerWizard& as = *DungeonScene::Build(shippedWorld, shipped).player;  // the shipped values
    // Taken from settings.json and not from the built player, since the scene file may override
    // it. When the scene file's own value is bad, this earlier layer is the one that should
    // remain.
    const float settingsLimit = At(shipped.Settings("player"), {"castTimeLimit"}).get<float>();
    // The missile count has no earlier layer in the content, so a bad maxInFlight falls back to
    // the default written in the struct.
    const int defaultMissiles = PlayerWizard::MissileTuning{}.maxInPlay;
    struct Case {
        const char* what;
        const char* file;     // the file changed in a copy of the content
        const char* section;  // the section of it given these values
        const char* values;
        const char* key;  // the key the warning names
        float castTimeLimit;
        float failSpellDelay;
        int maxInPlay;
    };
    // Each value would slip through a careless conversion. 1e39 is above the largest float, about
    // 3.4e38; 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits; 2.5 would be cut to 2. The
    // first case also carries a good failSpellDelay of 0.75, which must still be taken although
    // its neighbour is refused.
    const Case cases[] = {
        {"a word for a number", "scene_dungeon.json", "player", R"({"castTimeLimit": "long", "failSpellDelay": 0.75})",
         "castTimeLimit", settingsLimit, 0.75f, as.missiles.maxInPlay},
        {"a number beyond a float", "scene_dungeon.json", "player", R"({"castTimeLimit": 1e39})", "castTimeLimit",
         settingsLimit, as.failSpellDelay, as.missiles.maxInPlay},
        {"a count beyond 32 bits", "settings.json", "missiles", R"({"maxInFlight": 4294967297})", "maxInFlight",
         as.castTimeLimit, as.failSpellDelay, defaultMissiles},
        {"a fraction for a count", "settings.json", "missiles", R"({"maxInFlight": 2.5})", "maxInFlight",
         as.castTimeLimit, as.failSpellDelay, defaultMissiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentDatabase content;
        LoadPatchedContent(content, c.file, c.section, c.values);
        eng::World world;
        // Started after the patched content is loaded, so that only the warnings given by Build
        // are counted.
        testsupport::LogCapture log;
        DungeonScene::Parts parts = DungeonScene::Build(world, content);
        const std::vector<std::string> warnings = log.lines;

        EXPECT_EQ(parts.player->castTimeLimit, c.castTimeLimit);
        EXPECT_EQ(parts.player->failSpellDelay, c.failSpellDelay);
        EXPECT_EQ(parts.player->missiles.maxInPlay, c.maxInPlay);
        // Fatal, because the checks after it read warnings[0]. Exactly one line also shows that
        // the good values raised no warning.
        ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings[0]);
        EXPECT_NE(warnings[0].find(c.file), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.key), std::string::npos) << warnings[0];
    }
}

TEST(DungeonSceneTest, AFingerOnTheInterfaceIsNoTapInBattle) {
    ContentDatabase content;
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    eng::World world;
    plat::HeadlessPlatform platform(world);
    DungeonScene::Parts parts = DungeonScene::Build(world, content);
    world.CreateObject("DungeonManager")->AddComponent<DungeonManager>().TestCombat = true;
    plat::TouchScript script;
    // Scripts a press at the given frame and its release two frames later. Both taps use the same
    // point, so the overUI flag is the only difference the scene can react to.
    auto tap = [&](long frame, bool overUI) {
        for (auto [f, phase] : {std::pair{frame, eng::TouchPhase::Began}, {frame + 2, eng::TouchPhase::Ended}}) {
            plat::ScriptEntry e;
            e.frame = f;
            e.phase = phase;
            e.x = 540;
            e.y = 960;
            e.overUI = overUI;
            script.Add(e);
        }
    };
    tap(2, true);
    tap(10, false);
    platform.SetScript(script);
    // The first eight frames take in only the tap of frames 2 to 4, and the next eight the tap of
    // frames 10 to 12. Moving a tap means checking these counts again.
    platform.RunFrames(8);
    EXPECT_EQ(parts.touch->tapsDispatched, 0) << "a press on a slot or button is the interface's, not a missile";
    platform.RunFrames(8);
    EXPECT_EQ(parts.touch->tapsDispatched, 1);
}

// Runs BattleSetup::Setup twice, once with an Enemy and once with an Obstacle as the event, each
// in a fresh world. Book, belt and spawned event must come out the same for both; only the turn
// differs.
TEST(DungeonSceneTest, OneBattleSetUpGivesTheLoadoutAndTurnsOnlyAnEnemyToThePlayer) {
    ContentDatabase content;
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    struct Case {
        const char* what;
        bool enemy;
    };
    for (const Case& c : {Case{"an enemy", true}, Case{"another entity", false}}) {
        SCOPED_TRACE(c.what);
        eng::World world;
        DungeonScene::Parts parts = DungeonScene::Build(world, content);
        eng::GameObject* event = world.CreateObject("Event");
        if (c.enemy)
            event->AddComponent<Enemy>();
        else
            event->AddComponent<Obstacle>();
        event->AddComponent<eng::BoxCollider>();
        parts.player->potionBelt[2] = std::make_shared<Potion>();  // left from before: the belt starts empty

        BattleSetup::Loadout loadout;
        loadout.book = std::make_shared<SpellBook>();
        loadout.book->spells.push_back(content.SpellEntry("Splash")->spell);
        loadout.potions = {std::make_shared<Potion>()};
        BattleSetup::Setup(*parts.player, loadout, event);

        EXPECT_EQ(parts.player->spellBook, loadout.book) << "the book itself, not a copy";
        // The loadout has a single potion, so it goes to place 0, and the potion put in place 2
        // above must be gone.
        EXPECT_EQ(parts.player->potionBelt[0], loadout.potions[0]);
        EXPECT_EQ(parts.player->potionBelt[2], nullptr);
        EXPECT_EQ(parts.player->spawnedEvent.get(), event->GetComponent<Entity>());
        // Half a turn about the vertical axis. The event is created with no turn of its own, so an
        // obstacle must not match this rotation and an enemy must.
        const eng::Quat turned = eng::Quat::AngleAxis(180, eng::Vec3::Up());
        EXPECT_EQ(event->transform().localRotation == turned, c.enemy) << "enemies are built facing away";
        EXPECT_EQ(parts.hud->spellTextSlots[0]->text, "Splash");
    }
}

// The effect timers are read at a glance in battle: each lies on the screen and under none of the run's controls,
// on a plain phone shape and on a tall one with a notch.
TEST(DungeonSceneTest, EffectTimersShowClearOfTheCornerControls) {
    struct Screen {
        int width, height;
        eng::Input::Insets insets;
    };
    const Screen screens[] = {{540, 960, {}}, {390, 844, {47, 0, 34, 0}}, {1080, 2400, {120, 0, 60, 0}}};
    const ContentDatabase& content = ContentDatabase::Game();
    for (const Screen& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        eng::World world;
        // Screen size and safe insets are set before the scene is loaded, so that the interface is
        // built and laid out for this screen from its first frame.
        world.input.screenWidth = screen.width;
        world.input.screenHeight = screen.height;
        world.input.safeInsets = screen.insets;
        svc::CloudSaveService service(world, svc::CloudSaveConfig{});
        DungeonScene::Register(world, content);
        world.LoadSceneNow(scenes::kDungeon);
        world.Step(1.0f / 60);
        HUD* hud = HUD::Instance();
        ASSERT_NE(hud, nullptr);
        // A shield and two potion buffs at once: the row's third place must be clear too.
        for (int i = 0; i < 3; ++i) hud->AddSpellTimer(*content.SpellEntry("Shield")->spell);
        // Lets a frame pass before the rectangles are read, so that the new timers have been laid
        // out.
        world.Step(1.0f / 60);

        std::vector<eng::Rect> controls;
        for (const char* name : {"SoundButton", "PauseButton", "ExitButton"}) {
            const eng::GameObject* control = world.FindObject(name);
            ASSERT_NE(control, nullptr) << name;
            controls.push_back(control->GetComponent<eng::RectTransform>()->ScreenRect());
        }
        // Three castings of the same spell must give three timers; if they were merged into one,
        // the row's second and third places would go untested.
        ASSERT_EQ(hud->PotionTimers.size(), 3u);
        for (const auto& timer : hud->PotionTimers) {
            ASSERT_TRUE(timer);
            const eng::Rect r = timer->GetComponent<eng::RectTransform>()->ScreenRect();
            EXPECT_GT(r.width, 0);
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.width, static_cast<float>(screen.width));
            EXPECT_LE(r.y + r.height, static_cast<float>(screen.height));
            for (const eng::Rect& c : controls) {
                // Two rectangles are apart when one ends before the other begins, either across or
                // up and down. Touching edges count as apart: a timer from x 10 to 60 is clear of
                // a control that starts at 60.
                const bool apart = r.x >= c.x + c.width || c.x >= r.x + r.width || r.y >= c.y + c.height ||
                                   c.y >= r.y + r.height;
                EXPECT_TRUE(apart) << "a timer at " << r.x << "," << r.y << " lies on a control at " << c.x << ","
                                   << c.y;
            }
        }
    }
}

// The scene's sound: its audio manager set up from the content, a click on every control, the sound switch
// writing the saved setting, and the missile's sounds on its pooled launch flash and hit burst.
TEST(DungeonSceneTest, TheSceneIsWiredForSoundFromTheContent) {
    const ContentDatabase& content = ContentDatabase::Game();
    eng::World world;
    svc::CloudSaveService service(world, svc::CloudSaveConfig{});
    int clicks = 0;
    // Listens in place of real audio output. The null check comes before the name is read, and
    // rfind with position 0 is a test for the prefix "click_", so music and effects do not raise
    // the count.
    world.audio.output = [&clicks](const eng::AudioEvent& e) {
        clicks += e.kind == eng::AudioEvent::Kind::Play && e.clip && e.clip->name.rfind("click_", 0) == 0;
    };
    DungeonScene::Register(world, content);
    world.LoadSceneNow(scenes::kDungeon);
    world.Step(1.0f / 60);

    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    const eng::Json& settings = *content.Settings("audio");
    EXPECT_EQ(audio->ButtonClicks.size(), settings["ButtonClicks"].size());
    EXPECT_EQ(static_cast<int>(audio->MonsterAudioSource.size()), settings["MonsterSources"].get<int>());
    ASSERT_TRUE(audio->BossEntrance);
    ASSERT_NE(audio->BossEntrance->clip, nullptr);
    EXPECT_EQ(audio->BossEntrance->clip->name, settings["BossEntrance"].get<std::string>());

    // The loot panel's control too, once the panel shows.
    ASSERT_NE(DungeonManager::Instance(), nullptr);
    // Held by the manager and shown by hand here, as no battle has been won to bring the panel up.
    eng::GameObject* loot = DungeonManager::Instance()->m_LootDisplay.get();
    ASSERT_NE(loot, nullptr);
    loot->SetActive(true);
    std::vector<eng::Button*> buttons;
    world.FindAll(buttons, true);
    int checked = 0;
    for (eng::Button* button : buttons) {
        const std::string& name = button->gameObject().name();
        // Only these three controls are pressed, one each from the slots, the corner and the loot
        // panel. Pressing every button would set off more of the game than this test can undo.
        if (name != "PotionSlot0" && name != "ExitButton" && name != "CloseLoot") continue;
        // Taken anew for each button, so a control that clicks twice cannot hide one that does not
        // click at all.
        const int before = clicks;
        button->onClick.Invoke();
        EXPECT_EQ(clicks, before + 1) << name << " clicks once";
        ++checked;
    }
    // Guards the filter above: if a control were renamed or not built, the loop would skip it
    // silently.
    EXPECT_EQ(checked, 3);
    DungeonManager::Instance()->CancelLeave();  // the exit control's question would cover the switch

    eng::Button* sound = eng::UIHitTest::FindButton(world, "SoundButton");
    ASSERT_NE(sound, nullptr);
    const eng::Image* icon = sound->gameObject().GetComponent<eng::Image>();
    ASSERT_NE(icon, nullptr);
    // Looks the sprite up at every call, so the same lambda shows the icon before and after each
    // press.
    auto shown = [icon] { return icon->sprite ? icon->sprite->name : std::string("none"); };
    EXPECT_EQ(shown(), "icon_sound_on");
    // Fixes the screen the corner is measured on. The left edge must lie below 540 * 0.2 = 108 and
    // the top edge above 960 * 0.8 = 768, with y growing upwards.
    world.input.screenWidth = 540;
    world.input.screenHeight = 960;
    const eng::Rect at = sound->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    // A top corner, out of the playfield.
    EXPECT_LT(at.x, 540 * 0.2f);
    EXPECT_GT(at.y + at.height, 960 * 0.8f);
    const eng::Vec2 centre = at.center();
    // Asks which button a touch at that point would reach. Something lying over the switch would
    // be returned instead, which finding it by name could not reveal.
    eng::Button* reached = eng::UIHitTest::ButtonAt(world, centre);
    EXPECT_EQ(reached, sound) << "a finger reaches the switch at " << centre.x << "," << centre.y << ": "
                              << (reached ? reached->gameObject().name() : "nothing");
    // The first press must change three things together: the saved setting, the volume and the
    // icon. The second press shows that the switch goes both ways, and it leaves the setting
    // unmuted.
    ASSERT_TRUE(sound->Click());
    EXPECT_TRUE(CloudVariables::AudioMuted());
    EXPECT_FLOAT_EQ(world.audio.volume(), 0);
    EXPECT_EQ(shown(), "icon_sound_off");
    ASSERT_TRUE(sound->Click());
    EXPECT_FALSE(CloudVariables::AudioMuted());
    EXPECT_EQ(shown(), "icon_sound_on");

    PoolManager* pools = PoolManager::Instance();
    ASSERT_NE(pools, nullptr);
    const eng::Json& missiles = *content.Settings("missiles");
    // Pairs each pool with the key in the missile settings that names its sound.
    const std::pair<const char*, const char*> carried[] = {{"MagicMissileFlash", "sound"},
                                                           {"MagicMissileHit", "hitSound"}};
    for (auto [pool, key] : carried) {
        // The sound is looked for on an instance from the pool and not on the template, because
        // the instance is what is shown in battle.
        eng::GameObject* shown = pools->GetInstance(pool, true);
        ASSERT_NE(shown, nullptr) << pool;
        const eng::AudioSource* source = shown->GetComponent<eng::AudioSource>();
        ASSERT_NE(source, nullptr) << pool;
        ASSERT_NE(source->clip, nullptr) << pool;
        EXPECT_EQ(source->clip->name, missiles[key].get<std::string>());
        EXPECT_TRUE(source->playOnAwake) << "each showing of the effect sounds again";
    }
}

// Each run builds the scene again: the effect templates of the last one must go with it, not pile up.
TEST(DungeonSceneTest, ANewRunLeavesNoEffectTemplatesOfTheLastOneBehind) {
    const ContentDatabase& content = ContentDatabase::Game();
    eng::World world;
    svc::CloudSaveService service(world, svc::CloudSaveConfig{});
    DungeonScene::Register(world, content);
    world.LoadSceneNow(scenes::kDungeon);
    world.Step(1.0f / 60);
    // Object references report null through get() once their object is destroyed, so they can be
    // kept across the reload to see what became of the old templates.
    std::vector<eng::ObjRef> first;
    for (const PoolData& d : PoolManager::Instance()->poolDatas) first.push_back(d.ObjectTemplate);
    ASSERT_FALSE(first.empty());

    // Asks for the same scene again in the same world, as a second run does. Two frames pass
    // before the check, to give the load and the removal of the old objects time to finish.
    world.LoadScene(scenes::kDungeon);
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    for (const eng::ObjRef& t : first) EXPECT_EQ(t.get(), nullptr);
    ASSERT_NE(PoolManager::Instance(), nullptr);
    // The new templates must be alive; without this, a reload that cleared the old ones and built
    // none would pass.
    for (const PoolData& d : PoolManager::Instance()->poolDatas) EXPECT_NE(d.ObjectTemplate.get(), nullptr);
}
