/*
 * Plays the game to the chosen screens at each asked size and reports the problems UiChecker
 * finds, returning 0 only when nothing was found and no check was cut short. RunUiCheck builds a
 * fresh UiStage for every pair of screen and size; the screen's opener from ScreenRows brings the
 * game there, some frames let it settle, and DrawBackdrop draws it without its texts. The checker
 * then judges the live world against that picture, measuring text through one GlyphMeasure shared
 * by the whole run. Without SDL only the options are read.
 */
#include "app/UiCheckCommand.h"

#include <ostream>

#include "app/PlayCommand.h"

#if RUNES_HAVE_SDL
#include <SDL.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/BattleSim.h"
#include "app/RunSim.h"
#include "app/TowerSim.h"
#include "app/UiChecker.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/dungeon/AdManager.h"
#include "game/dungeon/DungeonManager.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/AdvertisingSettings.h"
#include "game/scenes/GameContent.h"
#include "game/scenes/StartScene.h"
#include "game/tower/TowerScreenTable.h"
#include "game/ui/TowerScreens.h"
#include "game/ui/Tutorial.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/ShotRenderer.h"
#include "platform/sdl/TextPainter.h"
#include "services/CloudSaveService.h"
#include "services/LocalAdvertising.h"
#endif

namespace app {

#if RUNES_HAVE_SDL
namespace {

// Frames a screen is given to arrive (its slide or fade) before it is judged.
constexpr long kScreenSettleFrames = 45;

// A fresh game in memory at one screen size: nothing the check does touches the player's save.
struct UiStage {
    UiStage(ContentDatabase& gameContent, int width, int height)
        : content(gameContent),
          platform(world, 1.0f / 60.0f, width, height),
          service(world, svc::CloudSaveConfig{}),
          advertising(world, AdvertisingSettings::Read(gameContent).local) {}

    // Once a battle is set it drives the frames, so the platform is not run a second time here.
    // The lesson is put away before every frame, as the game may show it again in between.
    void Frames(long count) {
        for (long i = 0; i < count; ++i) {
            if (lessonsAway) PutLessonAway();
            if (battle) {
                battle->RunFrame();
                continue;
            }
            platform.RunFrame();
        }
    }
    // A lesson that greets a screen lies over it: the lesson is judged in the tower, the screen without it.
    void PutLessonAway() {
        if (Tutorial* tutorial = Tutorial::Instance())
            if (eng::GameObject* holder = tutorial->m_TutorialHolder.get()) holder->SetActive(false);
    }
    bool Press(const std::string& button) {
        eng::Button* b = eng::UIHitTest::FindButton(world, button);
        return b && b->Click();
    }

    ContentDatabase& content;
    // Members are built in this order and destroyed in reverse: the platform, the services and the
    // battle all work on world, so it has to stay ahead of them.
    eng::World world;
    plat::HeadlessPlatform platform;
    svc::CloudSaveService service;
    svc::LocalAdvertising advertising;
    std::unique_ptr<BattleSim> battle;
    bool lessonsAway = false;  // the screen is judged without the lesson that greets it
};

using Opener = std::function<bool(UiStage&, std::string*)>;

// One screen to judge: name is what --screen matches and the reports print, and open brings a
// fresh stage there or returns false with the reason in its string.
struct UiScreenRow {
    std::string name;
    Opener open;
};

// StartTower comes first because it installs the screens that Open looks up. It runs the platform
// directly, so lessonsAway takes effect only with the later stage.Frames calls.
bool OpenTowerScreen(UiStage& stage, const std::string& screen, std::string* error) {
    stage.lessonsAway = true;
    if (!StartTower(stage.world, stage.platform, stage.content, error)) return false;
    if (!TowerScreens::Open(stage.world, screen)) {
        *error = "the tower screen \"" + screen + "\" did not open";
        return false;
    }
    return true;
}

Opener TowerScreenOpener(const std::string& screen) {
    return [screen](UiStage& stage, std::string* error) { return OpenTowerScreen(stage, screen, error); };
}

// The screen with one of everything the content holds in the bag: every list entry, its longest name included.
Opener FullBagOpener(const std::string& screen) {
    return [screen](UiStage& stage, std::string* error) {
        stage.lessonsAway = true;
        if (!StartTower(stage.world, stage.platform, stage.content, error)) return false;
        // The driver serves only for Grant here; no script is played. The bag is filled before the
        // screen opens, so the screen opens on the full bag.
        TowerDriver driver(stage.world, stage.platform, stage.content);
        // A bag short of anything is not the full bag the screen is to be judged with.
        std::string refused;
        // Refusals are collected, not returned at the first one, so one run names everything that
        // could not be granted.
        const auto grant = [&](const std::string& spec) {
            std::string why;
            if (!driver.Grant(spec, &why)) refused += (refused.empty() ? "" : "; ") + why;
        };
        // An item called "Ember" is asked for as "Ember:3". An empty name is skipped because Grant
        // would refuse ":3" and fail the whole screen.
        for (const auto& item : stage.content.items)
            if (item && item->Item && !item->Item->ItemName.empty()) grant(item->Item->ItemName + ":3");
        for (const auto& potion : stage.content.potions)
            if (potion && potion->potion) grant(potion->potion->name + ":2");
        if (!refused.empty()) {
            *error = "the bag could not be filled: " + refused;
            return false;
        }
        if (!TowerScreens::Open(stage.world, screen)) {
            *error = "the tower screen \"" + screen + "\" did not open";
            return false;
        }
        return true;
    };
}

Opener ShopTabOpener(const std::string& tab) {
    return [tab](UiStage& stage, std::string* error) {
        if (!OpenTowerScreen(stage, "shop", error)) return false;
        stage.Frames(2);
        if (!stage.Press(tab)) {
            *error = "no shop tab \"" + tab + "\" to press";
            return false;
        }
        return true;
    };
}

// The first dungeon with its rooms replaced by `rooms`: the run goes straight to the room to be judged.
bool BeginRunOf(UiStage& stage, const std::vector<std::string>& rooms, std::string* error) {
    stage.lessonsAway = true;
    if (stage.content.dungeons.empty()) {
        *error = "the content has no dungeon";
        return false;
    }
    // A copy, because the content is shared by all stages: changing the rooms in place would carry
    // over into every screen judged afterwards. An empty rooms list keeps the dungeon's own.
    auto set = std::make_shared<DungeonSet>(*stage.content.dungeons.front());
    if (!rooms.empty()) set->ZoneEvents = rooms;
    return BeginRun(stage.world, stage.platform, stage.content, set, false, error);
}

bool OpenBattle(UiStage& stage, std::string* error) {
    // Setting stage.battle makes stage.Frames run the battle from here on. The battle gets the
    // stage's platform so that it is played at the stage's screen size.
    stage.battle = std::make_unique<BattleSim>(stage.world, stage.content, &stage.platform);
    BattleSim::Options options;
    options.enemy = "first";
    return stage.battle->Setup(options, error);
}

bool OpenLoot(UiStage& stage, std::string* error) {
    if (!BeginRunOf(stage, {"Rest", "Completion"}, error)) return false;
    DungeonManager* run = DungeonManager::Instance();
    if (!run) {
        *error = "the run did not start";
        return false;
    }
    run->ShowLoot(run->PickLoot(LootType::Special));
    return true;
}

bool OpenResult(UiStage& stage, std::string* error) {
    if (!BeginRunOf(stage, {"Rest", "Completion"}, error)) return false;
    DungeonManager* run = DungeonManager::Instance();
    if (!run) {
        *error = "the run did not start";
        return false;
    }
    run->FinishDungeon();
    // 480 frames are 8 seconds at the stage's 1/60 second per frame. They come on top of the
    // frames each screen is given to settle.
    stage.Frames(60 * 8);  // the fade to the result screen
    return true;
}

// Reaches the card without starting a game: it registers the scenes, puts up the AdManager and
// lets the advertising service initialise, then loads the card's scene.
bool OpenAdCard(UiStage& stage, std::string* error) {
    const AdvertisingSettings settings = AdvertisingSettings::Read(stage.content);
    RegisterStartScene(stage.world, stage.content);
    eng::GameObject* holder = stage.world.CreateObject("AdManager");
    // LoadSceneNow below would otherwise take the holder and its AdManager away with the old
    // scene.
    stage.world.DontDestroyOnLoad(holder);
    settings.ApplyTo(holder->AddComponent<AdManager>());
    stage.advertising.Initialize(settings.GameID, settings.TestMode);
    stage.world.Step(0);  // the service answers at a frame's end
    if (!stage.world.HasScene(scenes::kIntermediateAd)) {
        *error = "no advertisement scene";
        return false;
    }
    stage.world.LoadSceneNow(scenes::kIntermediateAd);
    return true;
}

// Every screen the player can meet. A new screen adds its row here.
std::vector<UiScreenRow> ScreenRows() {
    // The order here is the order of the reports. "tower" is judged with its lesson showing,
    // "tower-free" with the lesson put away.
    std::vector<UiScreenRow> rows = {
        {"tower", [](UiStage& s, std::string* e) { return StartTower(s.world, s.platform, s.content, e); }},
        {"tower-free",
         [](UiStage& s, std::string* e) {
             s.lessonsAway = true;
             return StartTower(s.world, s.platform, s.content, e);
         }},
    };
    for (const TowerScreen& screen : TowerScreenTable::Rows())
        rows.push_back({screen.name, TowerScreenOpener(screen.name)});
    for (const char* screen : {"brewing", "potions", "crafting", "inventory"})
        rows.push_back({std::string(screen) + ":full", FullBagOpener(screen)});
    for (const char* tab : {"ShopTab_Spellshards", "ShopTab_Familiars", "ShopTab_Potion", "ShopTab_Sell"})
        rows.push_back({std::string("shop:") + tab, ShopTabOpener(tab)});
    rows.push_back({"battle", OpenBattle});
    rows.push_back({"rest", [](UiStage& s, std::string* e) { return BeginRunOf(s, {"Rest", "Completion"}, e); }});
    rows.push_back({"loot", OpenLoot});
    rows.push_back({"result", OpenResult});
    rows.push_back({"advertisement", OpenAdCard});
    return rows;
}

// The frontend's own measure of a text, from a font opened on a small software surface. A text it cannot measure
// gets a guessed size and is counted, so that a check judged on guesses does not pass.
class GlyphMeasure {
public:
    // Nothing is drawn on the 8 by 8 surface; it exists because the painter needs a renderer. A
    // failed step leaves the later ones null, and ready() then says false.
    GlyphMeasure() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (renderer_) painter_ = std::make_unique<plat::TextPainter>(renderer_);
    }
    ~GlyphMeasure() {
        // The order matters: the painter uses the renderer, and the renderer draws into the
        // surface, so each goes before what it rests on.
        painter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    // A copy would free the same surface and renderer twice.
    GlyphMeasure(const GlyphMeasure&) = delete;
    GlyphMeasure& operator=(const GlyphMeasure&) = delete;

    bool ready() const { return painter_ && painter_->ready(); }
    long guessed() const { return guessed_; }

    eng::Vec2 operator()(const std::string& text, float px, float wrapWidth) {
        int w = 0, h = 0;
        if (!ready() || !painter_->Measure(text, px, 0, &w, &h)) {
            ++guessed_;
            // Ten bytes at 20 px are taken as 110 wide and 24 high. The length is in bytes, so a
            // UTF-8 letter of two bytes counts double.
            return {0.55f * px * static_cast<float>(text.size()), 1.2f * px};
        }
        // The first measure is unwrapped. A width of 300 against a wrapWidth of 200 is measured
        // again at 200, and so is a text with line breaks even when it fits. A wrapWidth under 1
        // would become 0 as an integer, which asks for no wrapping, so it skips the second
        // measure.
        const bool breaks = text.find('\n') != std::string::npos;
        // Unwrapped, the one line's size stands in for the wrapped one's: the text still counts as guessed.
        if ((static_cast<float>(w) > wrapWidth || breaks) && wrapWidth >= 1 &&
            !painter_->Measure(text, px, static_cast<int>(wrapWidth), &w, &h))
            ++guessed_;
        return {static_cast<float>(w), static_cast<float>(h)};
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<plat::TextPainter> painter_;
    // Runs on for the whole life of the object; RunUiCheck takes differences to get one screen's
    // share.
    long guessed_ = 0;
};

// The frame drawn with every caption hidden: what each one is read against.
bool DrawBackdrop(eng::World& world, const ContentDatabase& content, plat::RgbaImage& image, std::string* error) {
    std::vector<eng::Text*> texts;
    world.FindAll<eng::Text>(texts);
    // Only texts that were enabled are noted, so one the game had switched off stays off
    // afterwards.
    std::vector<eng::Text*> hidden;
    for (eng::Text* t : texts)
        if (t->enabled()) {
            t->SetEnabled(false);
            hidden.push_back(t);
        }
    // The result is kept and not returned at once: the captions must come back after a failed
    // drawing too, since the checker reads them next.
    const bool ok = plat::ShotRenderer::Render(world, content, image, error);
    for (eng::Text* t : hidden) t->SetEnabled(true);
    return ok;
}

void PrintReport(std::ostream& out, const std::string& screen, const std::string& size, const UiReport& report) {
    out << screen << " at " << size << ": " << report.elements.size() << " elements, " << report.problems.size()
        << (report.problems.size() == 1 ? " problem" : " problems") << "\n";
    for (const UiProblem& p : report.problems) out << "  " << p.element << ": " << p.kind << ": " << p.detail << "\n";
}

}  // namespace
#endif

// Returns 0 when every screen passed, 1 when a problem was found or a check could not run, and 2
// for options it cannot use.
int RunUiCheck(const std::vector<std::string>& args, CommandIO& io) {
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::string> only;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
            continue;
        }
        if (args[i] == "--screen" && i + 1 < args.size()) {
            only.push_back(args[++i]);
            continue;
        }
        int w = 0, h = 0;
        if (args[i] == "--size" && i + 1 < args.size() && ParseScreenSize(args[i + 1], &w, &h)) {
            sizes.emplace_back(w, h);
            ++i;
            continue;
        }
        if (args[i] == "--size") {
            io.err << "runes ui-check: --size must be WIDTHxHEIGHT, each from 64 to 4096 (for example 390x844)\n";
            return 2;
        }
        io.err << "runes ui-check: unknown option \"" << args[i] << "\"\n";
        return 2;
    }
    if (sizes.empty()) sizes.emplace_back(540, 960);

#if RUNES_HAVE_SDL
    eng::SetLogLevel(eng::LogLevel::Error);
    ContentDatabase& content = GameContent::Game();
    std::vector<UiScreenRow> rows = ScreenRows();
    if (!only.empty()) {
        for (const std::string& name : only)
            if (std::none_of(rows.begin(), rows.end(), [&name](const UiScreenRow& r) { return r.name == name; })) {
                io.err << "runes ui-check: no screen \"" << name << "\"; --screen names one of:";
                for (const UiScreenRow& r : rows) io.err << " " << r.name;
                io.err << "\n";
                return 2;
            }
        // A screen named twice is judged once.
        std::erase_if(
            rows, [&only](const UiScreenRow& r) { return std::find(only.begin(), only.end(), r.name) == only.end(); });
    }
    // The checker calls back into glyphs by reference, so glyphs is declared first and outlives
    // it.
    GlyphMeasure glyphs;
    if (!glyphs.ready()) {
        io.err << "runes ui-check: the text checks cannot run: the font " << plat::TextPainter::kFontPath
               << " does not open (Debian package fonts-dejavu-core)\n";
        return 1;
    }
    const UiChecker checker([&glyphs](const std::string& t, float px, float wrap) { return glyphs(t, px, wrap); });
    bool clean = true;
    for (const UiScreenRow& row : rows)
        for (const auto& [w, h] : sizes) {
            const std::string size = std::to_string(w) + "x" + std::to_string(h);
            // A stage for each pair keeps one screen's progress and bag from showing up in the
            // next.
            UiStage stage(content, w, h);
            std::string error;
            if (!row.open(stage, &error)) {
                io.err << "runes ui-check: " << row.name << " at " << size << ": " << error << "\n";
                clean = false;
                continue;
            }
            stage.Frames(kScreenSettleFrames);
            plat::RgbaImage image;
            const bool drawn = DrawBackdrop(stage.world, content, image, &error);
            if (!drawn) {
                io.err << "runes ui-check: " << row.name << " at " << size
                       << ": the contrast check could not run: the screen could not be drawn (" << error << ")\n";
                clean = false;
            }
            // Points into image's pixels, so image has to live until the check is done. When the
            // drawing failed the checker gets null in its place and runs without the picture.
            const UiBackdrop backdrop{image.width, image.height, image.pixels.data()};
            // The counter covers the whole run: 7 before and 9 after mean 2 guesses on this
            // screen.
            const long guessedBefore = glyphs.guessed();
            const UiReport report = checker.Check(stage.world, drawn ? &backdrop : nullptr);
            if (const long guessed = glyphs.guessed() - guessedBefore; guessed > 0) {
                io.err << "runes ui-check: " << row.name << " at " << size << ": the text checks could not run in "
                       << "full: " << guessed << " texts could not be measured in the font\n";
                clean = false;
            }
            clean = clean && report.problems.empty();
            if (json)
                io.out << UiChecker::ToJson(row.name, size, report).dump() << "\n";
            else
                PrintReport(io.out, row.name, size, report);
            stage.world.Quit();
        }
    return clean ? 0 : 1;
#else
    (void)json;
    io.err << "runes ui-check: this build has no drawing frontend (SDL2 and SDL2_ttf were not found when it was "
              "configured)\n";
    return 1;
#endif
}

}  // namespace app
