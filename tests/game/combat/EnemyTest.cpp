/*
 * Exercises the enemy from its first frame to its death: the attack timer, the reaction to hits,
 * the flash, the death report and the unlocking of endless mode. Each test builds a Room, sets up
 * an enemy through the callback given to Make, and steps a frame so that it starts before it is
 * struck. Results are read from the outside, through recorded sounds, the player's health, the
 * animator's state, the eye pattern and the count of live flash tasks. Forced random values make
 * the picks repeatable, and they must be queued in the order the code draws them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EntityTestRoom.h"
#include "engine/AnimatorOverrideController.h"
#include "game/catalogue/DungeonSet.h"
#include "game/combat/Enemy.h"
#include "game/combat/EnemyAnimHelper.h"
#include "game/combat/EyeHandler.h"
#include "game/combat/TerraTerra.h"
#include "game/progress/PlayerDataManager.h"

namespace {

using entity_test::Room;

using entity_test::kFrame;

// One clip for each kind of sound, two for light hits. The audio data points at these members, so
// tests can recognise a played sound by address.
struct Clips {
    eng::AudioClip hitA{"hit a", 0.2f}, hitB{"hit b", 0.2f}, heavy{"heavy", 0.3f}, death{"death", 0.5f},
        attack{"attack", 0.4f};
    std::shared_ptr<MonsterAudioData> Data() {
        auto d = std::make_shared<MonsterAudioData>();
        // Not 1, so a test can see that the monster's pitch reaches the sound played.
        d->pitch = 1.25f;
        d->hitclips = {&hitA, &hitB};
        d->heavyhitclips = {&heavy};
        d->deathclips = {&death};
        d->attackClips = {&attack};
        return d;
    }
};

// An eye on the enemy's body with the patterns an enemy asks for, each a single recognisable card.
EyeHandler& AddEye(Room& room, eng::GameObject& parent, std::vector<EyeHandler::EyeCard> resting = {{0, 5.0f}}) {
    eng::GameObject* obj = room.world.CreateObject("Eye", &parent);
    // Switched off while it is put together and on again at the end, so the eye does not come
    // alive before it has its patterns.
    obj->SetActive(false);
    obj->AddComponent<eng::MeshRenderer>();
    auto& eye = obj->AddComponent<EyeHandler>();
    // Each pattern shows a card number of its own, and the 5 s hold outlasts the short steps of
    // most tests.
    eye.patterns = {
        {"idle", 1, std::move(resting)}, {"attack", 1, {{1, 5.0f}}}, {"hit", 1, {{2, 5.0f}}}, {"dead", 1, {{3, 5.0f}}}};
    obj->SetActive(true);
    return eye;
}

int Count(const std::vector<entity_test::PlayedSound>& sounds, const eng::AudioClip* clip) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& s : sounds) n += s.clip == clip;
    return n;
}

TEST(EnemyTest, StartShowsTheNameAndFullBarAndHidesTheSkipControl) {
    Room room;
    // Both objects start in the opposite state, so the checks below show that the enemy changed
    // them.
    room.skipHolder->SetActive(true);
    room.barHolder->SetActive(false);
    room.Make<Enemy>([](Enemy& e) { e.entityName = "Cellar Rat"; });
    room.Step(kFrame);
    EXPECT_EQ(room.enemyName->text, "Cellar Rat");
    EXPECT_FLOAT_EQ(room.enemyBar->fillAmount(), 1);
    EXPECT_FALSE(room.skipHolder->activeSelf());
    EXPECT_TRUE(room.barHolder->activeSelf());
}

TEST(EnemyTest, AttackTimerFiresOnTheSixthAndEleventhFrameAndTheBlowLandsThroughTheAnimation) {
    Room room;
    Clips clips;
    Enemy& e = room.Make<Enemy>([&](Enemy& en) {
        en.baseAttackFrequency = 4;
        en.baseAttackDamage = 2;
        en.monsterAudioData = clips.Data();
    });
    std::vector<int> attackFrames;
    std::vector<int> blowFrames;
    float lastHealth = room.player->health;
    for (int frame = 1; frame <= 12; ++frame) {
        // An attack is spotted by its sound: a higher count after the step means one began in this
        // frame.
        int before = Count(room.sounds, &clips.attack);
        // With a period of 4 s, six frames make 4.5 s, which fires and leaves 0.5 s. Five more
        // bring 0.5 + 3.75 = 4.25 s, so the second attack falls on frame 11 rather than 12.
        room.Step(0.75f);
        if (Count(room.sounds, &clips.attack) > before) attackFrames.push_back(frame);
        if (room.player->health < lastHealth) blowFrames.push_back(frame);
        lastHealth = room.player->health;
        if (frame == 6) {
            EXPECT_FLOAT_EQ(e.attackTimer, 0.5f) << "the remainder carries over";
        }
    }
    EXPECT_EQ(attackFrames, (std::vector<int>{6, 11}));
    // The attack clip's event at 0.5 s is passed within the same 0.75 s frame.
    EXPECT_EQ(blowFrames, (std::vector<int>{6, 11}));
    // Two blows of 2 each.
    EXPECT_FLOAT_EQ(room.player->health, room.player->maxHealth - 4);
    EXPECT_FLOAT_EQ(room.sounds.back().pitch, 1.25f);
}

TEST(EnemyTest, PausedEnemyKeepsItsTimerButItsEyesPlayOn) {
    Room room;
    Enemy& e = room.Make<Enemy>([](Enemy& en) { en.baseAttackFrequency = 1; });
    room.world.random.ForceFloat(0);  // the eye's starting point in its first card
    // Two cards of 0.1 s, so the first has run out well within the paused half second.
    EyeHandler& eye = AddEye(room, e.gameObject(), {{0, 0.1f}, {1, 0.1f}});
    e.Pause(true);
    room.Step(0.25f, 2);
    EXPECT_FLOAT_EQ(e.attackTimer, 0);
    EXPECT_EQ(eye.currentCard(), 1) << "eyes keep blinking on a paused enemy";
    e.Pause(false);
    room.Step(0.25f);
    // Only the frame after the pause counts; had the timer run on, it would have passed 0.25 s.
    EXPECT_FLOAT_EQ(e.attackTimer, 0.25f);
}

TEST(EnemyTest, TheBlowThatTakesItToZeroKillsWithoutAHitReactionAndItNeverAttacksAgain) {
    Room room;
    Clips clips;
    Enemy& e = room.Make<Enemy>([&](Enemy& en) {
        en.baseAttackFrequency = 1;
        en.monsterAudioData = clips.Data();
    });
    room.Step(kFrame);
    // Enough to kill in one blow, so the hit reaction has to be skipped for a first hit too.
    e.Damage(10, Element::Water);
    EXPECT_TRUE(e.isDead());
    room.Step(kFrame, 3);
    EXPECT_EQ(room.CountObjects("UThread + Imp HitFlashThread"), 0) << "no flash for the killing blow";
    // Drops the death sound, so whatever is recorded from here on was made by a dead enemy.
    room.sounds.clear();
    // 3 s at an attack period of 1 s: a living enemy would have struck during this time.
    room.Step(0.5f, 6);
    e.Damage(0, Element::Arcane);
    EXPECT_TRUE(room.sounds.empty()) << "no attack audio and no hit sound once dead";
    EXPECT_FLOAT_EQ(room.player->health, room.player->maxHealth);
    EXPECT_NE(e.anim->GetCurrentStateName(0), "Hit");
}

// One row of the hit sound table: the element that strikes, the index forced and the clip that
// must be heard.
struct HitSoundCase {
    Element element;
    int pick;  // the forced index into the list
    const char* expected;
};

TEST(EnemyTest, HitReactionPicksTheSoundListByElementAndFlinches) {
    // Arcane draws from the light list, where index 1 proves that the pick is used; the other
    // elements here draw from the heavy list.
    const std::vector<HitSoundCase> cases = {{Element::Arcane, 1, "hit b"},
                                             {Element::Fire, 0, "heavy"},
                                             {Element::Water, 0, "heavy"},
                                             {Element::All, 0, "heavy"}};
    for (const HitSoundCase& c : cases) {
        // A new room for each case, so no forced value, sound or flinch carries over.
        Room room;
        Clips clips;
        Enemy& e = room.Make<Enemy>([&](Enemy& en) { en.monsterAudioData = clips.Data(); });
        EyeHandler& eye = AddEye(room, e.gameObject());
        room.Step(kFrame);
        // Two values are queued because Damage draws twice: first the flinch variant, then the
        // index of the sound. Swapped, the variant would be wrong and the index out of step with
        // the list.
        room.world.random.ForceInt(3);  // hit_random
        room.world.random.ForceInt(c.pick);
        e.Damage(1, c.element);
        // Stops here if nothing was played, since the next line reads the first entry.
        ASSERT_EQ(room.sounds.size(), 1u) << ElementName(c.element);
        EXPECT_EQ(room.sounds[0].clip->name, c.expected) << ElementName(c.element);
        EXPECT_FLOAT_EQ(e.anim->GetFloat("hit_random"), 3);
        ASSERT_NE(eye.currentPattern(), nullptr);
        EXPECT_EQ(eye.currentPattern()->id, "hit");
        // Damage only sets the trigger; the animator enters the Hit state when the next frame
        // runs.
        room.Step(kFrame);
        EXPECT_EQ(e.anim->GetCurrentStateName(0), "Hit");
    }
}

TEST(EnemyTest, HitDuringAttackFlashesWithoutFlinchSoundOrEyes) {
    Room room;
    Clips clips;
    Enemy& e = room.Make<Enemy>([&](Enemy& en) { en.monsterAudioData = clips.Data(); });
    EyeHandler& eye = AddEye(room, e.gameObject());
    room.Step(kFrame);
    // Puts the animator in its attack state before the blow, which is what holds back the flinch.
    e.anim->Play("Attack");
    e.Damage(1, Element::Arcane);
    EXPECT_TRUE(room.sounds.empty());
    EXPECT_FALSE(e.anim->IsTriggerSet("hit"));
    EXPECT_EQ(eye.currentPattern()->id, "idle");
    // The flash does not depend on the animation, so it still runs.
    EXPECT_EQ(room.CountObjects("UThread + Imp HitFlashThread"), 1);
    room.Step(kFrame);
    EXPECT_EQ(e.anim->GetCurrentStateName(0), "Attack");
}

TEST(EnemyTest, TwoHitsShareOneFlashThatEndsAFlashTimeAfterTheSecondAndRestoresColours) {
    Room room;
    Enemy& e = room.Make<Enemy>();
    room.Step(kFrame);
    // Reads the material anew at each call, so the same expression follows the colour through the
    // flash.
    auto colour = [&] { return e.renderers.at(0)->material().color(); };
    ASSERT_EQ(e.rendererColours.size(), 1u);
    // The resting colour is saved at the start, before a flash can change it; it is what the flash
    // returns to.
    EXPECT_EQ(e.rendererColours[0], room.bodyColour);

    e.Damage(1, Element::Arcane);
    // The first flash is a third of the way through its 0.3 s when the second hit comes.
    room.Step(kFrame, 6);  // 0.1 s
    EXPECT_NE(colour(), room.bodyColour);
    e.Damage(1, Element::Arcane);
    // The second hit reuses the running flash. Two at once would both write the colour.
    EXPECT_EQ(room.CountObjects("UThread + Imp HitFlashThread"), 1);

    // Half-way through the flash the colour is 90 % of the way to white.
    room.Step(kFrame, 9);
    eng::Color peak = eng::Color::LerpUnclamped(room.bodyColour, eng::Color::White(), 0.9f);
    EXPECT_NEAR(colour().r, peak.r, 1e-3);
    EXPECT_NEAR(colour().b, peak.b, 1e-3);

    // Starts at 9 because that many frames have already run since the second hit. The limit of 40
    // stops the loop if the flash never ends.
    int framesToEnd = 9;
    while (e.flashThread && framesToEnd < 40) {
        room.Step(kFrame);
        ++framesToEnd;
    }
    // 0.3 s is 18 frames; the margin of one and a half allows for the frame in which the end is
    // noticed.
    EXPECT_NEAR(framesToEnd * kFrame, 0.3f, 1.5f * kFrame);
    // Compared exactly: the saved colour is put back, not merely approached by the blend.
    EXPECT_EQ(colour(), room.bodyColour);
    // The task's object goes a frame after the enemy lets go of its flash.
    room.Step(kFrame);
    EXPECT_EQ(room.CountObjects("UThread + Imp HitFlashThread"), 0);
}

TEST(EnemyTest, FlashEndsWhenThePlayerIsGone) {
    Room room;
    Enemy& e = room.Make<Enemy>();
    room.Step(kFrame);
    e.Damage(1, Element::Arcane);
    // The enemy itself lives on with its flash unfinished; losing the player alone must end it.
    room.world.Destroy(&room.player->gameObject());
    room.Step(kFrame, 3);
    EXPECT_EQ(room.CountObjects("UThread + Imp HitFlashThread"), 0);
}

TEST(EnemyTest, DeathPlaysItsSoundAndDeadEyesAndReportsOnce) {
    Room room;
    Clips clips;
    Enemy& e = room.Make<Enemy>([&](Enemy& en) { en.monsterAudioData = clips.Data(); });
    EyeHandler& eye = AddEye(room, e.gameObject());
    room.Step(kFrame);
    e.Damage(20, Element::Fire);
    ASSERT_EQ(room.sounds.size(), 1u) << "a killing blow plays the death sound, not a hit sound";
    EXPECT_EQ(room.sounds[0].clip, &clips.death);
    EXPECT_EQ(eye.currentPattern()->id, "dead");
    EXPECT_EQ(room.Reports(), 1);
    // A blow to a dead enemy must neither report a second death nor make a sound, or the run would
    // count the enemy twice.
    e.Damage(5, Element::Fire);
    EXPECT_EQ(room.Reports(), 1);
    EXPECT_EQ(room.sounds.size(), 1u);
}

TEST(EnemyTest, MissingSoundsAreSilent) {
    Room room;
    // Two ways to have no sounds: this enemy has audio data with empty lists, and the next is
    // given no data.
    Enemy& e = room.Make<Enemy>([](Enemy& en) { en.monsterAudioData = std::make_shared<MonsterAudioData>(); });
    Enemy& bare = room.Make<Enemy>(nullptr, "Bare");
    room.Step(kFrame);
    e.Damage(1, Element::Arcane);
    bare.Damage(1, Element::Fire);
    // Covers the death sound as well as the hit sounds, since this blow kills.
    e.Damage(20, Element::Arcane);
    EXPECT_TRUE(room.sounds.empty());
}

TEST(EnemyTest, BeatingABossUnlocksItsDungeonsEndlessMode) {
    Room room;
    auto& profile = room.world.CreateObject("Profile")->AddComponent<PlayerDataManager>();
    // Sets the length of the unlock list: three dungeons, three flags.
    profile.DungeonSetCount = 3;
    room.run->ChoosenSet = std::make_shared<DungeonSet>();
    // The index of the flag to be set, counted from 0, so the middle of the three.
    room.run->ChoosenSet->StageLockLevel = 1;
    Enemy& boss = room.Make<Enemy>([](Enemy& en) { en.lootType = LootType::Boss; });
    Enemy& minion = room.Make<Enemy>(nullptr, "Minion");
    room.Step(kFrame);

    // The minion dies first, while nothing is unlocked yet, so an unlock caused by it could not be
    // mistaken for the boss's.
    minion.Damage(20, Element::Arcane);
    EXPECT_EQ(room.run->m_CurrentLootType, LootType::Basic);
    // The unlock record may not exist yet, so it is only looked into when present.
    EXPECT_FALSE(profile.EndlessModeUnlocks.has_value() && profile.EndlessModeUnlocks->UnlockedStages.at(1));
    boss.Damage(20, Element::Arcane);
    ASSERT_TRUE(profile.EndlessModeUnlocks.has_value());
    EXPECT_EQ(profile.EndlessModeUnlocks->UnlockedStages, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(room.run->m_CurrentLootType, LootType::Boss);
    // Each death is reported, the minion's and the boss's.
    EXPECT_EQ(room.Reports(), 2);
}

TEST(EnemyTest, WithoutTheRunControllerTheProfilesChosenDungeonIsUnlocked) {
    // Built without the run controller, so the chosen dungeon can only come from the profile.
    Room room(false);
    auto& profile = room.world.CreateObject("Profile")->AddComponent<PlayerDataManager>();
    profile.DungeonSetCount = 3;
    profile.SelectedDungeonSet = std::make_shared<DungeonSet>();
    // Not the 1 of the test above, so the last flag is the one expected.
    profile.SelectedDungeonSet->StageLockLevel = 2;
    Enemy& boss = room.Make<Enemy>([](Enemy& en) { en.lootType = LootType::Boss; });
    room.Step(kFrame);
    boss.Damage(20, Element::Arcane);
    ASSERT_TRUE(profile.EndlessModeUnlocks.has_value());
    EXPECT_EQ(profile.EndlessModeUnlocks->UnlockedStages, (std::vector<bool>{false, false, true}));
}

TEST(EnemyTest, OneAnimationHelperRelaysTheBlowAndTheSpecialMove) {
    // Counts special moves, to see the helper go through the virtual slot.
    class Special : public eng::ComponentBase<Special, Enemy> {
    public:
        int specials = 0;
        void SpecialMove() override { ++specials; }
    };
    Room room;
    Special& e = room.Make<Special>([](Special& en) { en.baseAttackDamage = 3; });
    room.Step(kFrame);
    eng::GameObject& animObj = e.anim->gameObject();
    std::vector<EnemyAnimHelper*> helpers;
    animObj.GetComponentsInChildren<EnemyAnimHelper>(helpers);
    // Exactly one: a second helper would pass on each animation event again and the blow would
    // land twice.
    ASSERT_EQ(helpers.size(), 1u);
    EXPECT_EQ(helpers[0]->me.get(), &e);
    // The event is sent by hand, so the test does not depend on the timing of a clip.
    helpers[0]->OnAnimationEvent("AnimDamage");
    EXPECT_FLOAT_EQ(room.player->health, room.player->maxHealth - 3);
    helpers[0]->OnAnimationEvent("AnimSpecial");
    // The helper knows the enemy as a plain Enemy, so this count rises only if the call reaches
    // the override.
    EXPECT_EQ(e.specials, 1);
}

TEST(EnemyTest, TerraTerraSwapsItsIdleSetAfterEachBlow) {
    Room room;
    auto calm = std::make_shared<eng::AnimatorOverrideController>();
    calm->name = "calm";
    auto restless = std::make_shared<eng::AnimatorOverrideController>();
    restless->name = "restless";
    // The empty first entry is a valid choice: it stands for no override at all.
    TerraTerra& golem = room.Make<TerraTerra>([&](TerraTerra& t) { t.idleAnims = {nullptr, calm, restless}; });
    room.Step(kFrame);
    // Picks index 2, restless; the second blow is forced to 0, the empty entry.
    room.world.random.ForceInt(2);
    golem.DealDamage();
    EXPECT_EQ(golem.anim->overrideController, restless);
    // The swap comes on top of the ordinary blow, which still costs the player 1.
    EXPECT_FLOAT_EQ(room.player->health, room.player->maxHealth - 1);
    room.world.random.ForceInt(0);
    golem.DealDamage();
    EXPECT_EQ(golem.anim->overrideController, nullptr) << "the empty entry plays the controller's own clips";
}

TEST(EnemyTest, CopiesOfATemplateStartFresh) {
    Room room;
    eng::GameObject* t = room.world.CreateTemplate("Bat");
    auto& proto = t->AddComponent<Enemy>();
    // Set on the template alone; the copies fill their health from it when they start.
    proto.maxHealth = 7;
    eng::GameObject* body = room.world.CreateTemplate("Body", t);
    body->AddComponent<eng::BoxCollider>();
    body->AddComponent<eng::MeshRenderer>();
    body->AddComponent<eng::Animator>().controller = EventTemplates::Controller({}, "Bat");

    eng::GameObject* a = room.world.Instantiate(*t);
    eng::GameObject* b = room.world.Instantiate(*t);
    room.Step(kFrame);
    Enemy* ea = a->GetComponent<Enemy>();
    Enemy* eb = b->GetComponent<Enemy>();
    EXPECT_FLOAT_EQ(ea->health, 7);
    // The copy has to find the animator on its own body, not the one on the template.
    EXPECT_EQ(ea->anim->gameObject().transform().parent(), &a->transform());
    // 10 is more than the 7 both copies have, so a health value shared between them would kill the
    // other as well.
    ea->Damage(10, Element::Arcane);
    EXPECT_TRUE(ea->isDead());
    EXPECT_FALSE(eb->isDead());
    // Just its own body; renderers gathered from the template or the other copy would raise the
    // count.
    EXPECT_EQ(eb->renderers.size(), 1u);
}

}  // namespace
