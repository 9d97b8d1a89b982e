/*
 * Replays a finger stroke, given as JSON, through a headless dungeon and prints how the player's
 * trace was judged. The command chooses the content, the spell book and optionally the saved
 * runes, then parses either the whole input as one stroke or each line as its own. A parsed stroke
 * becomes one touch per frame; these are fed to a newly built world, which then runs on until the
 * player records an outcome. The outcome and each spell's score are copied into a result that
 * outlives that world. Strokes share the content, the book and the runes, but no battle state.
 */
#include "app/RecognizeCommand.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <sstream>

#include "app/Args.h"
#include "app/AttuneCommand.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/BattleSetup.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/combat/tracing/TraceRecognizer.h"
#include "game/scenes/DungeonScene.h"
#include "game/scenes/GameContent.h"
#include "platform/headless/HeadlessPlatform.h"

namespace app {

namespace {

// The room's target: something alive to trace at, which never fights back.
class TraceTarget : public eng::ComponentBase<TraceTarget, Entity> {};

// Applies to each side separately. It also guarantees that a side accepted as a long long fits the
// int it is returned in.
constexpr int kMaxScreenSide = 100000;

// Points are kept as 32-bit floats: a number past their range would read as infinite.
bool IsFloatNumber(const eng::Json& j) {
    // The type is checked first because reading a non-number as a double would throw. The value is
    // then tested as a double: 1e39 is finite there but too large for a float, so it is refused.
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

// The finger frames a trace may take before its time limit ends it, and the margin after.
long ReplayFrames(float castTimeLimit) {
    // With a limit of 5 seconds this is (5 + 10) / (1/60), so 900 frames.
    const double frames =
        (static_cast<double>(castTimeLimit) + RecognizeCommand::kReplayMarginSeconds) / RecognizeCommand::kFrameTime;
    // Written as a negation so that a limit that is not a number also takes the ceiling. It has to
    // come before the cast below, since converting a double too large for a long is undefined.
    if (!(frames < static_cast<double>(RecognizeCommand::kMostFingerFrames)))
        return RecognizeCommand::kMostFingerFrames;
    // Rounds up so that the last part of a frame is played, and gives at least one frame even for
    // a negative limit.
    return std::max(1L, static_cast<long>(std::ceil(frames)));
}

// A missing key takes the fallback, but a key with a bad value is an error. 1080.0 is refused
// because JSON reads it as a floating-point number. `error` is written without a null check, so
// callers must pass a text.
std::optional<int> ScreenSide(const eng::Json& root, const char* key, int fallback, std::string* error) {
    auto it = root.find(key);
    if (it == root.end()) return fallback;
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > kMaxScreenSide) {
        *error =
            std::string("\"") + key + "\" must be a whole number of pixels from 1 to " + std::to_string(kMaxScreenSide);
        return std::nullopt;
    }
    return it->get<int>();
}

// In double: the distance between two far apart float coordinates may not fit a float.
eng::Vec2 Lerp(const StrokePoint& a, const StrokePoint& b, double t) {
    // Two points may share a time. The later one wins, and the division below never sees a zero
    // span.
    if (b.t <= a.t) return {b.x, b.y};
    // The share of the segment covered at time t: from 0 to 40 ms, t = 10 gives 0.25, so x going
    // from 100 to 200 yields 125.
    const double f = (t - a.t) / (static_cast<double>(b.t) - a.t);
    auto along = [f](float from, float to) { return static_cast<float>(from + (static_cast<double>(to) - from) * f); };
    return {along(a.x, b.x), along(a.y, b.y)};
}

plat::ScriptEntry Entry(long frame, eng::TouchPhase phase, eng::Vec2 p) {
    plat::ScriptEntry e;
    e.frame = frame;
    e.phase = phase;
    e.x = p.x;
    e.y = p.y;
    return e;
}

const char* ResultName(PlayerWizard::TraceOutcome::Kind kind) {
    switch (kind) {
        case PlayerWizard::TraceOutcome::Kind::Cast:
            return "cast";
        case PlayerWizard::TraceOutcome::Kind::Failed:
            return "fail";
        case PlayerWizard::TraceOutcome::Kind::LowMagic:
            return "low-magic";
        // Takes in None as well as Dropped, so a stroke for which the player never recorded an
        // outcome is also reported as "dropped".
        default:
            return "dropped";
    }
}

// One line of batch input: the stroke's result, or an error result naming the line.
std::string ErrorJson(long line, const std::string& message) {
    eng::Json j = eng::Json::object();
    j["result"] = "error";
    j["line"] = line;
    j["error"] = message;
    return eng::JsonDump(j);
}

// An empty text counts as blank, and so does the lone carriage return left over from a Windows
// line ending.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// Checks from the outside in and stops at the first problem, so the message names one fault and no
// partly read stroke is returned. `error` may be null here.
std::optional<Stroke> RecognizeCommand::ParseStroke(const std::string& text, std::string* error) {
    std::string why;
    auto fail = [&](const std::string& message) -> std::optional<Stroke> {
        if (error) *error = message;
        return std::nullopt;
    };
    std::optional<eng::Json> root = eng::JsonParse(text, &why);
    if (!root) return fail("not valid JSON: " + why);
    if (!root->is_object()) return fail("a stroke must be a JSON object with \"points\"");
    Stroke stroke;
    // The fallback is the default already in the stroke, so each side can be given without the
    // other.
    auto width = ScreenSide(*root, "width", stroke.width, &why);
    if (!width) return fail(why);
    auto height = ScreenSide(*root, "height", stroke.height, &why);
    if (!height) return fail(why);
    stroke.width = *width;
    stroke.height = *height;
    auto points = root->find("points");
    if (points == root->end() || !points->is_array()) return fail("\"points\" must be a list of [x, y] or [x, y, t]");
    if (points->empty()) return fail("the stroke is empty: \"points\" has no point");
    if (points->size() > kMostPoints)
        return fail("a stroke has at most " + std::to_string(kMostPoints) + " points, not " +
                    std::to_string(points->size()));
    for (size_t i = 0; i < points->size(); ++i) {
        const eng::Json& p = (*points)[i];
        const std::string where = "point " + std::to_string(i);
        // The length is settled before the elements are read, which makes the indexing of p below
        // valid.
        if (!p.is_array() || (p.size() != 2 && p.size() != 3)) return fail(where + ": must be [x, y] or [x, y, t]");
        for (const eng::Json& v : p)
            if (!IsFloatNumber(v))
                return fail(where + ": coordinates and times must be finite numbers within the range of a float");
        // The first point decides whether the stroke is timed and the others must agree; a mixture
        // would leave some points without a usable time.
        const bool timed = p.size() == 3;
        if (i == 0)
            stroke.timed = timed;
        else if (timed != stroke.timed)
            return fail(where + ": every point must have a time, or none");
        StrokePoint sp{p[0].get<float>(), p[1].get<float>(), timed ? p[2].get<float>() : 0.0f};
        // Equal times are allowed, only a step back is refused. FingerFrames relies on this order,
        // as its segment search moves forward only. The comparison uses the times as already
        // narrowed to float.
        if (timed && i > 0 && sp.t < stroke.points.back().t) return fail(where + ": times must not go back");
        stroke.points.push_back(sp);
    }
    return stroke;
}

// Works in two passes: first the finger's position for each frame, then the touch phase from
// comparing neighbouring positions. An empty stroke or a limit below 1 gives no frames.
std::vector<plat::ScriptEntry> RecognizeCommand::FingerFrames(const Stroke& stroke, long mostFrames) {
    std::vector<plat::ScriptEntry> frames;
    if (stroke.points.empty() || mostFrames < 1) return frames;
    std::vector<eng::Vec2> at;
    bool cut = false;
    if (stroke.timed) {
        // Frames are counted from the first point's time, so a stroke may start at any time value.
        // Points at 0 and 40 ms are sampled at 0, 16.7 and 33.3 ms, and the release follows on
        // frame 3.
        const double start = stroke.points.front().t, end = stroke.points.back().t;
        const double frameMs = 1000.0 / 60.0;
        // Kept between frames: sample times only grow, so the search continues where it stopped
        // and passes over the points once.
        size_t seg = 0;
        // A frame falling on the last point's time by arithmetic, not by rounding, still samples it.
        for (long k = 0; start + static_cast<double>(k) * frameMs <= end + 1e-6; ++k) {
            // Reached only while another sample is still due, so a stroke of exactly mostFrames
            // samples is not cut and its release comes as one further entry.
            if (k == mostFrames) {
                cut = true;
                break;
            }
            const double t = start + static_cast<double>(k) * frameMs;
            while (seg + 1 < stroke.points.size() && stroke.points[seg + 1].t < t) ++seg;
            const StrokePoint& a = stroke.points[seg];
            // The small tolerance on the end time can move seg onto the last point. Both ends are
            // then the same point, and Lerp returns it without dividing.
            const StrokePoint& b = stroke.points[std::min(seg + 1, stroke.points.size() - 1)];
            at.push_back(t <= a.t ? eng::Vec2{a.x, a.y} : Lerp(a, b, t));
        }
    } else {
        for (const StrokePoint& p : stroke.points) {
            if (at.size() == static_cast<size_t>(mostFrames)) {
                cut = true;
                break;
            }
            at.push_back({p.x, p.y});
        }
    }
    for (size_t k = 0; k < at.size(); ++k) {
        // The first frame is settled before at[k - 1] is read. Stationary needs exactly equal
        // coordinates; any difference counts as a move.
        eng::TouchPhase phase = k == 0 ? eng::TouchPhase::Began
                                       : (at[k] == at[k - 1] ? eng::TouchPhase::Stationary : eng::TouchPhase::Moved);
        frames.push_back(Entry(static_cast<long>(k), phase, at[k]));
    }
    // The missing Ended is the sign by which Recognize knows that the stroke was cut.
    if (cut) return frames;
    // Released at the last recorded point, which timed sampling may have skipped when it lies
    // between two frames.
    const StrokePoint& last = stroke.points.back();
    frames.push_back(Entry(static_cast<long>(at.size()), eng::TouchPhase::Ended, {last.x, last.y}));
    return frames;
}

std::optional<std::vector<std::shared_ptr<Spell>>> RecognizeCommand::ChooseBook(const ContentDatabase& content,
                                                                                const std::string& spells,
                                                                                std::string* error) {
    std::vector<std::shared_ptr<Spell>> book;
    std::vector<std::string> names;
    if (spells == "all") {
        // Takes the spells in catalogue order, which becomes the slot order that decides between
        // equal scores.
        for (const auto& entry : content.spells)
            if (entry && entry->spell && IsPlayerElement(entry->spell->damageType)) book.push_back(entry->spell);
        return book;
    }
    if (spells.empty()) {
        // The starting book of a new game.
        names = content.SettingNames("player", "InitialSpells").Names();
    } else {
        std::stringstream list(spells);
        // Empty pieces are skipped, so "A,,B," names two spells. Spaces are not trimmed and count
        // as part of a name.
        for (std::string name; std::getline(list, name, ',');)
            if (!name.empty()) names.push_back(name);
    }
    for (const std::string& name : names) {
        std::shared_ptr<SpellData> entry = content.SpellEntry(name);
        // One unknown name rejects the whole book, so a misspelt spell is not silently missing
        // from the scores.
        if (!entry || !entry->spell) {
            if (error) *error = "no spell named \"" + name + "\" in the catalogue";
            return std::nullopt;
        }
        book.push_back(entry->spell);  // the catalogue's own record, threshold and all
    }
    return book;
}

// The content is held by reference and must outlive this object; the book's spells are shared with
// the catalogue.
RecognizeCommand::RecognizeCommand(const ContentDatabase& content, std::vector<std::shared_ptr<Spell>> book)
    : content_(content), book_(std::move(book)) {}

RecognizeResult RecognizeCommand::Recognize(const Stroke& stroke) const {
    // A new world with a fixed seed for each call, so the result does not depend on the strokes
    // replayed before it.
    eng::World world;
    world.random.Seed(1);
    // Takes the stroke's own screen size, because its points are pixels on that screen.
    plat::HeadlessPlatform platform(world, kFrameTime, stroke.width, stroke.height);
    DungeonScene::Parts scene = DungeonScene::Build(world, content_);
    PlayerWizard& player = *scene.player;

    eng::GameObject* target = world.CreateObject("Target");
    target->AddComponent<TraceTarget>();
    BattleSetup::Loadout loadout;
    loadout.book = std::make_shared<SpellBook>();
    // Copies the list but not the spells, so each replay has its own book object over the same
    // spell records.
    loadout.book->spells = book_;
    loadout.attunement = attunement;
    BattleSetup::Setup(player, loadout, target);
    player.ChangeMagic(player.maxMagic);
    // Runs after the set-up, which could otherwise overwrite the change, and before castTimeLimit
    // is read, so a changed limit also changes the length of the replay.
    if (adjustPlayer) adjustPlayer(player);

    const std::vector<plat::ScriptEntry> frames = FingerFrames(stroke, ReplayFrames(player.castTimeLimit));
    // Entries are numbered from 0 without gaps and each is followed by one frame, which keeps the
    // touch numbers in step with the platform's frames.
    for (const plat::ScriptEntry& e : frames) {
        platform.QueueTouch(e);
        platform.RunFrame();
    }
    // The replay was cut with the finger down and the trace still open, so no decision would come
    // from waiting. If the time limit had already closed the trace, the normal path below applies
    // instead.
    if (!frames.empty() && frames.back().phase != eng::TouchPhase::Ended && player.trace.inProgress()) {
        RecognizeResult unfinished;
        unfinished.result = "fail";
        unfinished.recognizer = TraceRecognizer::MethodName(player.trace.method);
        return unfinished;
    }
    // Matching takes one frame per spell and one to decide.
    for (size_t i = 0; i < book_.size() + 2 && player.lastTrace.count == 0; ++i) platform.RunFrame();

    // Everything the caller needs is copied from here on, because the player and its trace end
    // with the local world.
    RecognizeResult result;
    const PlayerWizard::TraceOutcome& outcome = player.lastTrace;
    result.result = ResultName(outcome.kind);
    if (outcome.spell) result.spell = outcome.spell->name;
    result.score = outcome.match;
    // True for a cast, a failed match and a lack of magic. The other kinds have no scores to
    // report, so the lists stay empty.
    result.traced = outcome.kind != PlayerWizard::TraceOutcome::Kind::None &&
                    outcome.kind != PlayerWizard::TraceOutcome::Kind::Dropped;
    result.recognizer = TraceRecognizer::MethodName(player.trace.method);
    result.timedOut = result.traced && player.trace.timedOut();
    if (result.traced) {
        result.trace = player.trace.grid();
        // Scored again here for the whole book, since the outcome carries only the chosen spell's
        // match. Slot order is kept because BestTwo settles ties by it.
        for (const auto& spell : book_) result.scores.emplace_back(spell->name, player.trace.RawScore(*spell));
        result.tracePoints = player.trace.points();
    }
    return result;
}

std::vector<std::pair<std::string, float>> RecognizeResult::BestTwo() const {
    std::vector<std::pair<std::string, float>> best;
    // In slot order, a later spell passes an earlier one only by scoring strictly higher, as the matching does.
    for (const auto& entry : scores) {
        // Finds the first entry that is strictly beaten, or the end. Scores 0.7, 0.9, 0.9 go in as
        // second, third, then first, and dropping the surplus leaves the two 0.9 entries in slot
        // order.
        auto at = std::find_if(best.begin(), best.end(), [&](const auto& b) { return entry.second > b.second; });
        best.insert(at, entry);
        if (best.size() > 2) best.pop_back();
    }
    return best;
}

std::string RecognizeCommand::ResultJson(const RecognizeResult& r) {
    eng::Json j = eng::Json::object();
    j["result"] = r.result;
    j["spell"] = r.spell.empty() ? eng::Json(nullptr) : eng::Json(r.spell);
    // Null means that no trace was matched; a matched trace in which no spell passed keeps its -1.
    j["score"] = r.traced ? eng::Json(r.score) : eng::Json(nullptr);
    eng::Json scores = eng::Json::object();
    // Keyed by name, so a spell placed in two slots appears once here, while "best" can list it
    // twice.
    for (const auto& [name, score] : r.scores) scores[name] = score;
    j["scores"] = scores;
    j["recognizer"] = r.recognizer;
    eng::Json best = eng::Json::array();
    for (const auto& [name, score] : r.BestTwo()) best.push_back({{"spell", name}, {"score", score}});
    j["best"] = best;
    return eng::JsonDump(j);
}

// Mistakes in the options or spell names return 2; trouble with the content, the saved runes or a
// stroke returns 1.
int RunRecognize(const std::vector<std::string>& argv, CommandIO& io) {
    OptionSpec spec{{"--spells", "--content", "--data-dir"}, {"--batch"}};
    std::string error;
    auto args = Args::Parse(argv, spec, &error);
    if (!args) {
        io.err << "runes recognize: " << error << "\n";
        return 2;
    }
    if (!args->positional().empty()) {
        io.err << "runes recognize: unexpected argument \"" << args->positional().front() << "\"\n";
        return 2;
    }
    eng::SetLogLevel(eng::LogLevel::Warning);
    ContentDatabase content;
    const std::string folder = args->Get("--content", ContentDatabase::DefaultFolder());
    // A failed load is tolerated as long as it left some spells to compare with; only an empty
    // catalogue ends the command.
    if (!GameContent::Load(content, folder) && content.spells.empty()) {
        io.err << "runes recognize: the content in " << folder << " has no spells";
        if (!content.problems().empty()) io.err << " (" << content.problems().front().Line() << ")";
        io.err << "\n";
        return 1;
    }
    auto book = RecognizeCommand::ChooseBook(content, args->Get("--spells"), &error);
    if (!book) {
        io.err << "runes recognize: " << error << "\n";
        return 2;
    }
    RecognizeCommand recognizer(content, std::move(*book));
    if (args->Has("--data-dir")) {
        std::optional<RuneAttunement> saved = AttuneCommand::ReadSaved(args->Get("--data-dir"), &error);
        if (!saved) {
            io.err << "runes recognize: " << error << "\n";
            return 1;
        }
        // Set before the first replay and shared by all strokes of a batch.
        recognizer.attunement = std::make_shared<const RuneAttunement>(std::move(*saved));
    }

    if (args->Has("--batch")) {
        int status = 0;
        long number = 0;
        for (std::string line; std::getline(io.in, line);) {
            // Counted before blank lines are skipped, so the number in an error is the line's
            // place in the input.
            ++number;
            if (Blank(line)) continue;
            auto stroke = RecognizeCommand::ParseStroke(line, &error);
            if (!stroke) {
                io.out << ErrorJson(number, error) << "\n";
                // A bad stroke is answered with an error object in its place and the batch goes
                // on; the exit code remembers that one failed.
                status = 1;
                continue;
            }
            io.out << RecognizeCommand::ResultJson(recognizer.Recognize(*stroke)) << "\n";
        }
        return status;
    }

    // Reads to the end of the input, so a single stroke may span several lines. The extra
    // parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(io.in)), std::istreambuf_iterator<char>());
    auto stroke = RecognizeCommand::ParseStroke(text, &error);
    if (!stroke) {
        // A one-line stroke is named by its line; a longer document's parser message carries its own position.
        long lines = 0, lineOfStroke = 0;
        std::stringstream in(text);
        for (std::string line; std::getline(in, line);) {
            ++lines;
            if (!Blank(line) && lineOfStroke == 0) lineOfStroke = lines;
        }
        io.err << "runes recognize: line " << (lineOfStroke ? lineOfStroke : 1) << ": " << error << "\n";
        return 1;
    }
    io.out << RecognizeCommand::ResultJson(recognizer.Recognize(*stroke)) << "\n";
    return 0;
}

}  // namespace app
