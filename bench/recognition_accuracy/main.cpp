// recognition_accuracy: how well the game's rune recognition serves people, measured on recorded drawings of
// participants the runes were never tuned on, beside the published one-stroke template matcher.
//   recognition_accuracy [--data FILE] [--content DIR] [--train 1,2,3] [--test 4,5]
//                        [--make-runes [--write]] [--cast-time-limit SECONDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/RecognizeCommand.h"
#include "bench/recognition_accuracy/DollarOneRecognizer.h"
#include "bench/recognition_accuracy/GlyphPaths.h"
#include "bench/recognition_accuracy/RuneTuner.h"
#include "bench/recognition_accuracy/SpellsFile.h"
#include "bench/recognition_accuracy/StrokeSet.h"
#include "engine/LineRenderer.h"
#include "engine/Log.h"
#include "game/catalogue/ContentDatabase.h"
#include "game/catalogue/Spell.h"
#include "game/combat/PlayerWizard.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string data = std::string(RUNES_SHARED_DATA_DIR) + "/strokes/unistroke-dev.jsonl";
    std::string content = ContentDatabase::DefaultFolder();
    std::vector<int> train{1, 2, 3};
    std::vector<int> test{4, 5};
    bool makeRunes = false;
    bool write = false;
    float castTimeLimit = -1;  // below 0: the scene's own
    // A wrong spell weighs as much as a right one; drawings of no rune do not count (a figure to watch only).
    double wrongWeight = 1.0;
    double otherWeight = 0.0;
    bool allSplits = false;
    std::string dumpGrids;  // writes every drawing's traced grid, one line each, for study elsewhere
};

std::vector<int> Subjects(const std::string& list) {
    std::vector<int> out;
    std::stringstream in(list);
    for (std::string s; std::getline(in, s, ',');)
        if (!s.empty()) out.push_back(std::stoi(s));
    return out;
}

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

std::string Pct(long part, long whole) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5.1f%%",
                  whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
    return buf;
}

std::string Pad(const std::string& s, size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// --------------------------------------------------------------------------------------------- the baseline

std::vector<DollarPoint> Points(const app::Stroke& s) {
    std::vector<DollarPoint> out;
    for (const auto& p : s.points) out.push_back({p.x, p.y});
    return out;
}

// One template per glyph: its clean path or its most typical training drawing (the one nearest all the others),
// whichever recognises the training drawings of that glyph better.
DollarOneRecognizer MakeBaseline(const StrokeSet& set, const std::vector<std::string>& glyphs,
                                 const std::vector<int>& train) {
    std::map<std::string, std::vector<std::vector<DollarPoint>>> byGlyph;
    for (const Drawing& d : set.drawings())
        if (Contains(train, d.subject) && std::count(glyphs.begin(), glyphs.end(), d.gesture))
            byGlyph[d.gesture].push_back(DollarOneRecognizer::Normalise(Points(StrokeSet::OnScreen(d))));
    std::map<std::string, std::vector<DollarPoint>> medoid, clean;
    for (const std::string& g : glyphs) {
        const auto& all = byGlyph[g];
        double best = 1e300;
        for (const auto& a : all) {
            double sum = 0;
            for (const auto& b : all) sum += DollarOneRecognizer::DistanceAtBestAngle(a, b);
            if (sum < best) {
                best = sum;
                medoid[g] = a;
            }
        }
        clean[g] = Points(RuneTuner::CleanStroke(g, 500, 500, 1.0f));
    }
    auto build = [&](const std::map<std::string, bool>& useClean) {
        DollarOneRecognizer r;
        for (const std::string& g : glyphs) r.AddTemplate(g, useClean.at(g) ? clean[g] : medoid[g]);
        return r;
    };
    std::map<std::string, bool> useClean;
    for (const std::string& g : glyphs) useClean[g] = false;
    for (const std::string& g : glyphs) {
        int score[2] = {0, 0};
        for (int c = 0; c < 2; ++c) {
            useClean[g] = c == 1;
            DollarOneRecognizer r = build(useClean);
            for (const Drawing& d : set.drawings()) {
                if (!Contains(train, d.subject)) continue;
                const auto res = r.Recognize(Points(StrokeSet::OnScreen(d)));
                const bool right = res.index >= 0 && r.name(res.index) == d.gesture;
                if (d.gesture == g && right) ++score[c];
                if (d.gesture != g && res.index >= 0 && r.name(res.index) == g) --score[c];
            }
        }
        useClean[g] = score[1] > score[0];
    }
    return build(useClean);
}

// --------------------------------------------------------------------------------------------- the tally

struct GlyphTally {
    long drawings = 0, own = 0, other = 0, failed = 0, dropped = 0;
    long baseRight = 0, baseWrong = 0;
};

struct Report {
    std::map<std::string, GlyphTally> glyphs;
    std::map<std::string, GlyphTally> speeds;  // shipped glyphs only
    double replaySeconds = 0, recogniseSeconds = 0, baselineSeconds = 0;
    long strokes = 0, recognitions = 0;
};

// The recognition proper of a finished trace, as the game runs it: simplify, rasterise, compare with the book.
double TimeRecognition(const std::vector<std::vector<eng::Vec3>>& traces,
                       const std::vector<std::shared_ptr<Spell>>& book, long& count) {
    const auto start = Clock::now();
    float sink = 0;
    eng::Texture2D texture(PlayerWizard::tracePixelLimit, PlayerWizard::tracePixelLimit);
    for (int repeat = 0; repeat < 5; ++repeat)
        for (const auto& points : traces) {
            std::array<float, 4> b{points[0].x, points[0].x, points[0].y, points[0].y};
            for (const eng::Vec3& p : points) {
                b[0] = std::max(b[0], p.x);
                b[1] = std::min(b[1], p.x);
                b[2] = std::max(b[2], p.y);
                b[3] = std::min(b[3], p.y);
            }
            std::array<eng::Color, PlayerWizard::tracePixelLimitSqr> cells{};
            PlayerWizard::RasteriseTrace(eng::LineRenderer::SimplifyPoints(points, PlayerWizard::kSimplifyTolerance), b,
                                         cells);
            texture.SetPixels(std::vector<eng::Color>(cells.begin(), cells.end()));
            for (const auto& spell : book)
                sink += PlayerWizard::CheckSpellCast(texture, spell->traceRune.get(), spell->traceMatchThreshold);
            ++count;
        }
    if (sink == 12345.678f) std::puts("");  // keeps the work from being optimised away
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Report Measure(const StrokeSet& set, const std::vector<int>& subjects, const app::RecognizeCommand& game,
               const std::map<std::string, std::string>& spellOfGlyph, const DollarOneRecognizer& baseline) {
    Report rep;
    std::vector<std::vector<eng::Vec3>> traces;
    for (const Drawing& d : set.drawings()) {
        if (!Contains(subjects, d.subject)) continue;
        const app::Stroke stroke = StrokeSet::OnScreen(d);
        const auto t0 = Clock::now();
        const app::RecognizeResult r = game.Recognize(stroke);
        rep.replaySeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++rep.strokes;
        if (r.traced && r.tracePoints.size() > 0) traces.push_back(r.tracePoints);

        GlyphTally& g = rep.glyphs[d.gesture];
        auto shipped = spellOfGlyph.find(d.gesture);
        const bool cast = r.result == "cast" || r.result == "low-magic";
        ++g.drawings;
        if (shipped != spellOfGlyph.end()) {
            GlyphTally& s = rep.speeds[d.speed];
            ++s.drawings;
            const bool own = cast && r.spell == shipped->second;
            const bool other = cast && !own;
            g.own += own;
            s.own += own;
            g.other += other;
            s.other += other;
            g.failed += r.result == "fail";
            s.failed += r.result == "fail";
            g.dropped += r.result == "dropped";
            s.dropped += r.result == "dropped";
        } else {
            g.other += cast;
        }
        const auto b0 = Clock::now();
        const auto res = baseline.Recognize(Points(stroke));
        rep.baselineSeconds += std::chrono::duration<double>(Clock::now() - b0).count();
        const std::string guess = res.index >= 0 ? baseline.name(res.index) : "";
        if (shipped != spellOfGlyph.end()) {
            g.baseRight += guess == d.gesture;
            g.baseWrong += guess != d.gesture;
            rep.speeds[d.speed].baseRight += guess == d.gesture;
            rep.speeds[d.speed].baseWrong += guess != d.gesture;
        } else {
            g.baseWrong += 1;  // it has no way to refuse: every stroke names some template
        }
    }
    rep.recogniseSeconds = TimeRecognition(traces, game.book(), rep.recognitions);
    return rep;
}

void Print(const std::string& title, const Report& rep, const std::vector<std::string>& glyphs,
           const std::map<std::string, std::string>& spellOfGlyph) {
    std::cout << "\n" << title << "\n";
    std::cout << Pad("glyph", 19) << Pad("spell", 13) << "drawings  cast it  wrong spell  failed  dropped"
              << "  |  $1: right  wrong\n";
    GlyphTally shipped, others;
    for (const std::string& name : glyphs) {
        auto it = rep.glyphs.find(name);
        if (it == rep.glyphs.end()) continue;
        const GlyphTally& g = it->second;
        auto sp = spellOfGlyph.find(name);
        if (sp == spellOfGlyph.end()) {
            others.drawings += g.drawings;
            others.other += g.other;
            continue;
        }
        shipped.drawings += g.drawings;
        shipped.own += g.own;
        shipped.other += g.other;
        shipped.failed += g.failed;
        shipped.dropped += g.dropped;
        shipped.baseRight += g.baseRight;
        shipped.baseWrong += g.baseWrong;
        std::cout << Pad(name, 19) << Pad(sp->second, 13) << Pad(std::to_string(g.drawings), 8) << "  "
                  << Pct(g.own, g.drawings) << "    " << Pct(g.other, g.drawings) << "     "
                  << Pct(g.failed, g.drawings) << "  " << Pct(g.dropped, g.drawings) << "  |     "
                  << Pct(g.baseRight, g.drawings) << " " << Pct(g.baseWrong, g.drawings) << "\n";
    }
    std::cout << Pad("all shipped glyphs", 32) << Pad(std::to_string(shipped.drawings), 8) << "  "
              << Pct(shipped.own, shipped.drawings) << "    " << Pct(shipped.other, shipped.drawings) << "     "
              << Pct(shipped.failed, shipped.drawings) << "  " << Pct(shipped.dropped, shipped.drawings) << "  |     "
              << Pct(shipped.baseRight, shipped.drawings) << " " << Pct(shipped.baseWrong, shipped.drawings) << "\n";
    std::cout << "drawings of the other glyphs (" << others.drawings
              << ") that cast a spell: " << Pct(others.other, others.drawings)
              << "   ($1 names a template for every one: 100.0%)\n";
    std::cout << "by speed (shipped glyphs):";
    for (const char* speed : {"slow", "medium", "fast"}) {
        auto it = rep.speeds.find(speed);
        if (it == rep.speeds.end()) continue;
        std::cout << "  " << speed << " " << Pct(it->second.own, it->second.drawings) << " right, "
                  << Pct(it->second.other, it->second.drawings) << " wrong ($1 "
                  << Pct(it->second.baseRight, it->second.drawings) << ")";
    }
    std::cout << "\n";
    std::printf(
        "time per stroke: game replay (scene build, finger frames, matching) %.3f ms; "
        "recognition proper (simplify, rasterise, %zu comparisons) %.2f us; $1 %.2f us\n",
        1000.0 * rep.replaySeconds / std::max(rep.strokes, 1L), spellOfGlyph.size(),
        1e6 * rep.recogniseSeconds / std::max(rep.recognitions, 1L),
        1e6 * rep.baselineSeconds / std::max(rep.strokes, 1L));
}

std::string Join(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : ", ") + std::to_string(x);
    return s;
}

// Runes, thresholds and glyphs for every shipped player spell, tuned on the `train` participants only.
std::vector<RuneEdit> TuneRunes(const Options& opt, const StrokeSet& set, const ContentDatabase& content,
                                const std::vector<int>& train, bool verbose,
                                std::vector<std::vector<app::Stroke>>* cleanStrokes) {
    app::RecognizeCommand replay(content, {});
    if (opt.castTimeLimit >= 0)
        replay.adjustPlayer = [limit = opt.castTimeLimit](PlayerWizard& p) { p.castTimeLimit = limit; };
    std::vector<std::shared_ptr<Spell>> spells = *app::RecognizeCommand::ChooseBook(content, "all", nullptr);
    RuneTuner tuner(replay, set.Gestures(), train);
    tuner.wrongWeight = opt.wrongWeight;
    tuner.otherWeight = opt.otherWeight;
    if (verbose) std::cout << "tracing the drawings of participants " << Join(train) << " ...\n";
    tuner.Trace(set);
    std::vector<std::string> log;
    std::vector<TunedRune> runes = tuner.Tune(static_cast<int>(spells.size()), log);
    if (verbose)
        for (const std::string& line : log) std::cout << "  " << line << "\n";

    // Spells keep their glyph where it was chosen; the others take the chosen glyphs left over.
    std::vector<RuneEdit> edits(spells.size());
    std::vector<bool> taken(runes.size(), false);
    for (size_t s = 0; s < spells.size(); ++s) {
        edits[s].spell = spells[s]->name;
        const SpellContent* sc = content.SpellContentOf(spells[s]->name);
        for (size_t r = 0; r < runes.size(); ++r)
            if (!taken[r] && sc && sc->glyph == runes[r].glyph) {
                taken[r] = true;
                edits[s].glyph = runes[r].glyph;
            }
    }
    for (RuneEdit& e : edits)
        for (size_t r = 0; r < runes.size() && e.glyph.empty(); ++r)
            if (!taken[r]) {
                taken[r] = true;
                e.glyph = runes[r].glyph;
            }
    for (RuneEdit& e : edits) {
        const TunedRune& r =
            *std::find_if(runes.begin(), runes.end(), [&](const TunedRune& t) { return t.glyph == e.glyph; });
        e.rows = r.rune.ToRows();
        e.threshold = r.threshold;
        for (auto [x, y] : glyphs::Find(e.glyph)->points) e.path.emplace_back(x, 1.0f - y);  // content paths are y up
        if (cleanStrokes) cleanStrokes->push_back(tuner.CleanStrokes(e.glyph));
        if (!verbose) continue;
        std::cout << "  " << Pad(e.spell, 13) << Pad(e.glyph, 19) << "threshold " << e.threshold << " (" << r.method
                  << ")\n";
        for (const std::string& row : e.rows) std::cout << "      " << row << "\n";
    }
    return edits;
}

// The edits made on the loaded records only, for measurements that must not touch the content files.
void ApplyInMemory(ContentDatabase& content, const std::vector<RuneEdit>& edits) {
    for (const RuneEdit& e : edits) {
        std::shared_ptr<SpellData> entry = content.SpellEntry(e.spell);
        TraceGrid grid;
        if (!entry || !TraceGrid::FromRows(e.rows, grid)) continue;
        auto rune = std::make_shared<eng::Texture2D>(TraceGrid::kSide, TraceGrid::kSide);
        grid.WriteTo(*rune);
        entry->spell->traceRune = rune;
        entry->spell->traceMatchThreshold = e.threshold;
        SpellContent& sc = content.spellContent[e.spell];
        sc.glyph = e.glyph;
        sc.rune = e.rows;
    }
}

int MakeRunes(const Options& opt, const StrokeSet& set, ContentDatabase& content) {
    std::vector<std::vector<app::Stroke>> clean;
    std::vector<RuneEdit> edits = TuneRunes(opt, set, content, opt.train, true, &clean);
    if (!opt.write) {
        std::cout << "(not written: add --write to store these runes in " << opt.content << "/spells.json)\n";
        return 0;
    }
    const std::string file = opt.content + "/spells.json";
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::string updated = SpellsFile::Apply(text, edits, &error);
    if (updated.empty()) {
        std::cerr << "recognition_accuracy: " << file << ": " << error << "\n";
        return 1;
    }
    std::ofstream(file) << updated;
    std::cout << "written: " << file << "\n";
    if (!content.Load(opt.content))
        for (const ContentProblem& p : content.problems()) std::cerr << "content: " << p.Line() << "\n";
    // Every rune must be cast from its own clean path, as drawn at each size and speed checked.
    app::RecognizeCommand game(content, *app::RecognizeCommand::ChooseBook(content, "all", nullptr));
    for (size_t i = 0; i < edits.size(); ++i)
        for (const app::Stroke& s : clean[i]) {
            app::RecognizeResult r = game.Recognize(s);
            if (r.result != "cast" || r.spell != edits[i].spell)
                std::cout << "  warning: the clean " << edits[i].glyph << " gives " << r.result << " " << r.spell
                          << "\n";
        }
    return 0;
}

struct Totals {
    long drawings = 0, own = 0, other = 0, otherDrawings = 0, otherCast = 0;
};

Totals Sum(const Report& rep, const std::map<std::string, std::string>& spellOfGlyph) {
    Totals t;
    for (const auto& [glyph, g] : rep.glyphs) {
        if (spellOfGlyph.count(glyph)) {
            t.drawings += g.drawings;
            t.own += g.own;
            t.other += g.other;
        } else {
            t.otherDrawings += g.drawings;
            t.otherCast += g.other;
        }
    }
    return t;
}

std::map<std::string, std::string> SpellOfGlyph(const ContentDatabase& content,
                                                const std::vector<std::shared_ptr<Spell>>& book,
                                                std::vector<std::string>* glyphs) {
    std::map<std::string, std::string> out;
    for (const auto& spell : book)
        if (const SpellContent* sc = content.SpellContentOf(spell->name)) {
            out[sc->glyph] = spell->name;
            if (glyphs) glyphs->push_back(sc->glyph);
        }
    return out;
}

// The whole procedure once per way of holding two participants out: how much the figures depend on who is
// held out.
int AllSplits(const Options& opt, const StrokeSet& set) {
    std::cout << "Every split into three tuning and two held-out participants (runes made in memory only):\n";
    double sumRight = 0, sumWrong = 0;
    int splits = 0;
    for (int a = 1; a <= 5; ++a)
        for (int b = a + 1; b <= 5; ++b) {
            std::vector<int> test{a, b}, train;
            for (int s = 1; s <= 5; ++s)
                if (s != a && s != b) train.push_back(s);
            ContentDatabase content;
            content.Load(opt.content);
            ApplyInMemory(content, TuneRunes(opt, set, content, train, false, nullptr));
            auto book = *app::RecognizeCommand::ChooseBook(content, "all", nullptr);
            app::RecognizeCommand game(content, book);
            if (opt.castTimeLimit >= 0)
                game.adjustPlayer = [limit = opt.castTimeLimit](PlayerWizard& p) { p.castTimeLimit = limit; };
            std::vector<std::string> shipped;
            auto spellOfGlyph = SpellOfGlyph(content, book, &shipped);
            DollarOneRecognizer baseline = MakeBaseline(set, shipped, train);
            Report rep = Measure(set, test, game, spellOfGlyph, baseline);
            Totals t = Sum(rep, spellOfGlyph);
            std::string glyphs;
            for (const std::string& g : shipped) glyphs += (glyphs.empty() ? "" : " ") + g;
            std::cout << "  tuned on " << Join(train) << ", held out " << Join(test) << ": " << Pct(t.own, t.drawings)
                      << " cast their spell, " << Pct(t.other, t.drawings) << " another; other glyphs cast "
                      << Pct(t.otherCast, t.otherDrawings) << "  [" << glyphs << "]\n";
            sumRight += static_cast<double>(t.own) / static_cast<double>(std::max(t.drawings, 1L));
            sumWrong += static_cast<double>(t.other) / static_cast<double>(std::max(t.drawings, 1L));
            ++splits;
        }
    std::printf("  mean over %d splits: %.1f%% cast their spell, %.1f%% another\n", splits, 100 * sumRight / splits,
                100 * sumWrong / splits);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "recognition_accuracy: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--data")
            opt.data = value();
        else if (a == "--content")
            opt.content = value();
        else if (a == "--train")
            opt.train = Subjects(value());
        else if (a == "--test")
            opt.test = Subjects(value());
        else if (a == "--make-runes")
            opt.makeRunes = true;
        else if (a == "--write")
            opt.write = true;
        else if (a == "--cast-time-limit")
            opt.castTimeLimit = std::stof(value());
        else if (a == "--all-splits")
            opt.allSplits = true;
        else if (a == "--dump-grids")
            opt.dumpGrids = value();
        else if (a == "--wrong-weight")
            opt.wrongWeight = std::stod(value());
        else if (a == "--other-weight")
            opt.otherWeight = std::stod(value());
        else {
            std::cerr << "recognition_accuracy: unknown option " << a << "\n";
            return 2;
        }
    }
    eng::SetLogLevel(eng::LogLevel::Warning);
    std::string error;
    auto set = StrokeSet::Load(opt.data, &error);
    if (!set) {
        std::cout << "recognition_accuracy: skipped, the recorded drawings are not here (" << error << ")\n";
        return 0;
    }
    ContentDatabase content;
    if (!content.Load(opt.content))
        for (const ContentProblem& p : content.problems()) std::cerr << "content: " << p.Line() << "\n";
    if (!opt.dumpGrids.empty()) {
        app::RecognizeCommand replay(content, {});
        if (opt.castTimeLimit >= 0)
            replay.adjustPlayer = [limit = opt.castTimeLimit](PlayerWizard& p) { p.castTimeLimit = limit; };
        std::ofstream out(opt.dumpGrids);
        for (const Drawing& d : set->drawings()) {
            const app::RecognizeResult r = replay.Recognize(StrokeSet::OnScreen(d));
            out << d.subject << " " << d.speed << " " << d.gesture << " " << d.rep << " " << (r.traced ? 1 : 0) << " ";
            for (const std::string& row : r.trace.ToRows()) out << row;
            out << "\n";
        }
        std::cout << "grids written to " << opt.dumpGrids << "\n";
        return 0;
    }
    if (opt.allSplits) return AllSplits(opt, *set);
    if (opt.makeRunes) {
        int status = MakeRunes(opt, *set, content);
        if (status != 0 || !opt.write) return status;
    }

    auto book = app::RecognizeCommand::ChooseBook(content, "all", &error);
    app::RecognizeCommand game(content, *book);
    if (opt.castTimeLimit >= 0)
        game.adjustPlayer = [limit = opt.castTimeLimit](PlayerWizard& p) { p.castTimeLimit = limit; };
    std::vector<std::string> shippedGlyphs;
    std::map<std::string, std::string> spellOfGlyph = SpellOfGlyph(content, *book, &shippedGlyphs);
    const std::vector<std::string> glyphs = set->Gestures();
    DollarOneRecognizer baseline = MakeBaseline(*set, shippedGlyphs, opt.train);

    std::cout << "Rune recognition, every shipped player spell in the book (" << book->size() << " spells); "
              << "runes tuned on participants " << Join(opt.train) << "\n";
    Report held = Measure(*set, opt.test, game, spellOfGlyph, baseline);
    Print("HELD OUT: participants " + Join(opt.test) + " (never seen by the tuning)", held, glyphs, spellOfGlyph);
    Report seen = Measure(*set, opt.train, game, spellOfGlyph, baseline);
    Print("for reference, the tuning's own participants " + Join(opt.train), seen, glyphs, spellOfGlyph);
    return 0;
}
