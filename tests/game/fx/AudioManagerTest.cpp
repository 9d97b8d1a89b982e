/*
 * Drives the audio manager in a real world and listens at the world's audio output, so the checks
 * mostly rest on what the sources report. The fixture's listener turns each start that has a clip
 * into a record in `heard`; tests that need stops or volume changes put their own listener in its
 * place, and `heard` stops growing from then on. Single sounds are checked straight after the
 * call, while music and the saved mute setting need frames to be stepped, because the manager
 * starts in a frame and its fades run as tasks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/fx/AudioManager.h"
#include "game/fx/MusicPlayer.h"
#include "game/progress/CloudVariables.h"
#include "services/CloudSaveService.h"

namespace {

// Sixty frames make a second, so a one-second fade needs 60 frames plus the few the manager and
// its task take to start.
constexpr float kDt = 1.0f / 60.0f;

// Every start the world's sources report, with the source that made it.
struct Heard {
    // Compared by address only, to tell which source sounded.
    const eng::AudioSource* source;
    std::string clip;
    float pitch;
};

class AudioManagerTest : public ::testing::Test {
protected:
    eng::World world;
    // Built on the world, so it has to be declared after it; members are destroyed in reverse
    // order, which lets the service go first.
    svc::CloudSaveService service{world, svc::CloudSaveConfig{}};
    std::vector<Heard> heard;
    eng::AudioClip a{"a", 0.2f}, b{"b", 0.2f}, c{"c", 0.2f}, tower{"tower", 4}, cellar{"cellar", 4};

    void SetUp() override {
        world.audio.output = [this](const eng::AudioEvent& e) {
            if (e.kind == eng::AudioEvent::Kind::Play && e.clip) heard.push_back({e.source, e.clip->name, e.pitch});
        };
    }
    eng::AudioSource* Source(const std::string& name) {
        return &world.CreateObject(name)->AddComponent<eng::AudioSource>();
    }
    // Each call makes another manager in the same world, and none has started when this returns:
    // that waits for the next Step.
    AudioManager& Manager() { return world.CreateObject("AudioManager")->AddComponent<AudioManager>(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
};

TEST_F(AudioManagerTest, MonsterSoundsGoRoundTheRingStartingAtItsSecondSource) {
    AudioManager& audio = Manager();
    std::vector<eng::AudioSource*> ring = {Source("m0"), Source("m1"), Source("m2")};
    for (eng::AudioSource* s : ring) audio.MonsterAudioSource.push_back(s);
    const eng::AudioClip* clips[] = {&a, &b, &c, &a, &b};
    for (const eng::AudioClip* clip : clips) audio.PlayMonsterAudio(clip, 1.25f);
    ASSERT_EQ(heard.size(), 5u);
    // The index moves on before it picks a source: from 0 it goes 1, 2, 0, 1, 2 over a ring of
    // three. Five calls are enough to pass the wrap once, and the index ends on the source used
    // last.
    const int expected[] = {1, 2, 0, 1, 2};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(heard[i].source, ring[static_cast<size_t>(expected[i])]) << "call " << i;
        EXPECT_EQ(heard[i].clip, clips[i]->name);
        EXPECT_FLOAT_EQ(heard[i].pitch, 1.25f);
    }
    EXPECT_EQ(audio.m_MonsterAudioIndex, 2);

    AudioManager& empty = Manager();
    empty.PlayMonsterAudio(&a, 1);  // no ring: nothing, and no crash
    EXPECT_EQ(heard.size(), 5u);
}

TEST_F(AudioManagerTest, EntranceStingsAreFoundByTheirExactId) {
    AudioManager& audio = Manager();
    // Holds the address of the manager's field, not its value, because the fields are filled only
    // after the table is built and are read again through it when the stings play.
    struct Sting {
        const char* id;
        eng::Ref<eng::AudioSource>* slot;
    };
    const Sting stings[] = {{"Battle", &audio.BattleEntrance},
                            {"Obstacle", &audio.ObstacleEntrance},
                            {"Rest", &audio.RestEntrance},
                            {"Boss", &audio.BossEntrance},
                            {"Completion", &audio.CompletionEntrance}};
    for (const Sting& s : stings) {
        eng::AudioSource* source = Source(s.id);
        // Every sting gets the same clip, so only the source can tell them apart. All the slots
        // are filled before the first one plays, so an id matched to the wrong field shows up as
        // the wrong source.
        source->clip = &a;
        *s.slot = source;
    }
    for (const Sting& s : stings) {
        heard.clear();
        audio.PlayEntranceAudio(s.id);
        ASSERT_EQ(heard.size(), 1u) << s.id;
        EXPECT_EQ(heard[0].source, s.slot->get()) << s.id;
    }
    heard.clear();
    for (const char* id : {"battle", "BATTLE", "", "Treasure"}) audio.PlayEntranceAudio(id);
    EXPECT_TRUE(heard.empty()) << "ids are compared exactly";
    // "Boss" was heard in the loop above, so the silence now comes from the emptied slot and not
    // from the id.
    audio.BossEntrance = nullptr;
    audio.PlayEntranceAudio("Boss");
    EXPECT_TRUE(heard.empty()) << "a missing sting is silence";
}

TEST_F(AudioManagerTest, ClicksArePickedAtRandomAndEffectsCutOffTheLastOne) {
    AudioManager& audio = Manager();
    audio.ButtonClickAudioSource = Source("clicks");
    audio.EffectAudioSource = Source("effects");
    audio.ButtonClick();
    EXPECT_TRUE(heard.empty()) << "no clips, no click";
    audio.ButtonClicks = {&a, &b, &c};
    // Forced numbers are used up in the order given: 2 picks the third clip, "c", and 0 the first,
    // "a". They are set after the call without clips, so that call cannot take one.
    world.random.ForceInt(2);
    world.random.ForceInt(0);
    audio.ButtonClick();
    audio.ButtonClick();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].clip, "c");
    EXPECT_EQ(heard[1].clip, "a");

    std::vector<eng::AudioEvent::Kind> kinds;
    world.audio.output = [&kinds](const eng::AudioEvent& e) { kinds.push_back(e.kind); };
    audio.PlayEffectAudio(&a);
    // No frame has passed, so the first effect is still sounding on the one source they share; it
    // is stopped before the new clip starts. The first call had nothing to stop, hence Play, Stop,
    // Play.
    audio.PlayEffectAudio(&b);
    using Kind = eng::AudioEvent::Kind;
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Play, Kind::Stop, Kind::Play}));
    EXPECT_EQ(audio.EffectAudioSource->clip, &b);
    audio.PlayEffectAudio(nullptr);  // a potion without a sound leaves the last one alone
    EXPECT_EQ(kinds.size(), 3u);
}

TEST_F(AudioManagerTest, TheMuteSettingIsSavedAndSilencesTheWorldInTheNextSceneToo) {
    world.RegisterScene("One", [](eng::World& w) { w.CreateObject("AudioManager")->AddComponent<AudioManager>(); });
    world.LoadSceneNow("One");
    Step();
    EXPECT_FALSE(AudioManager::Muted());
    EXPECT_FLOAT_EQ(world.audio.volume(), 1);
    std::vector<float> volumes;
    // Listens only from here, so a volume set when the first manager started is not counted; the
    // toggle must then report a single change, to 0.
    world.audio.output = [&volumes](const eng::AudioEvent& e) {
        if (e.kind == eng::AudioEvent::Kind::Volume) volumes.push_back(e.volume);
    };
    AudioManager::Instance()->ToggleMute();
    EXPECT_TRUE(CloudVariables::AudioMuted());
    EXPECT_TRUE(service.SavePending()) << "the setting is saved as it changes";
    EXPECT_EQ(volumes, std::vector<float>{0});

    // The volume belongs to the world and not to the scene. Without this reset the 0 checked below
    // could be left over from the toggle instead of coming from the saved setting.
    world.audio.SetVolume(1);  // as a fresh start of the game would be
    world.LoadSceneNow("One");
    Step();
    EXPECT_FLOAT_EQ(world.audio.volume(), 0) << "the next scene's manager reads the saved setting";
    AudioManager::Instance()->SetMuted(false);
    EXPECT_FLOAT_EQ(world.audio.volume(), 1);
    EXPECT_FALSE(CloudVariables::AudioMuted());
}

TEST_F(AudioManagerTest, EachScenesTuneCrossFadesIntoTheNextOnesAcrossTheLoad) {
    // Returns a scene builder that holds its tune by value, since the builder runs later, when the
    // scene is loaded.
    auto scene = [](const eng::AudioClip* tune) {
        return [tune](eng::World& w) {
            auto& m = w.CreateObject("AudioManager")->AddComponent<AudioManager>();
            m.SceneMusic = tune;
            m.MusicVolume = 0.5f;
            m.MusicFadeTime = 1;
        };
    };
    world.RegisterScene("Tower", scene(&tower));
    world.RegisterScene("Cellar", scene(&cellar));
    world.RegisterScene("Quiet", scene(nullptr));
    world.LoadSceneNow("Tower");
    Step(3);  // the manager starts in the first frame, its fade's task first runs (at 0) in the second
    MusicPlayer* music = MusicPlayer::Instance();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->current(), &tower);
    eng::AudioSource* first = music->Source(music->activeIndex());
    EXPECT_GT(first->volume, 0);
    EXPECT_LT(first->volume, 0.5f) << "the tune fades in";
    // With the three frames before, 68 in all: past the 60 of the fade and the frames lost to
    // starting.
    Step(65);
    EXPECT_FLOAT_EQ(first->volume, 0.5f);
    EXPECT_FALSE(music->fading());

    world.LoadSceneNow("Cellar");
    Step(30);
    EXPECT_EQ(MusicPlayer::Instance(), music) << "the music outlives the scene";
    eng::AudioSource* second = music->Source(music->activeIndex());
    ASSERT_NE(second, first);
    EXPECT_EQ(second->clip, &cellar);
    EXPECT_TRUE(first->isPlaying()) << "halfway the tower's tune is still heard";
    EXPECT_GT(first->volume, 0);
    // The squares add up to 0.5 squared, 0.25, at any point of an equal-power fade, so 30 frames
    // need not hit the middle exactly. In the middle each source is at about 0.354, and 0.125 +
    // 0.125 gives the same sum.
    EXPECT_GT(second->volume, 0);
    // Equal power: halfway each is at cos(45°) of its full volume.
    EXPECT_NEAR(first->volume * first->volume + second->volume * second->volume, 0.25f, 0.02f);
    Step(40);
    EXPECT_FALSE(first->isPlaying()) << "the old tune stops once faded out";
    EXPECT_FLOAT_EQ(second->volume, 0.5f);

    // The reload brings a new manager that asks for the tune already playing; a restart would
    // raise this count.
    const int plays = second->playCount();
    world.LoadSceneNow("Cellar");
    Step(70);
    EXPECT_EQ(second->playCount(), plays) << "the same tune goes on without starting over";
    EXPECT_TRUE(second->isPlaying());

    world.LoadSceneNow("Quiet");
    Step(70);
    EXPECT_EQ(music->current(), nullptr) << "a scene without a tune fades the music out";
    EXPECT_FALSE(first->isPlaying() || second->isPlaying());
}

TEST_F(AudioManagerTest, TheRunsOwnTuneWinsOverTheScenesWhicheverStartsFirst) {
    AudioManager& audio = Manager();
    audio.SceneMusic = &tower;
    audio.PlayMusic(&cellar);  // the run controller, started before the manager
    // Two seconds, so that the manager's own start, which comes after the call and has the tower's
    // tune to offer, has had its chance to replace the cellar's.
    Step(120);
    EXPECT_EQ(MusicPlayer::Instance()->current(), &cellar);
}

}  // namespace
