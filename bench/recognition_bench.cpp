// Rune recognition costs: one rune comparison as the matching step makes it (for every shipped rune), the whole
// finish step of a 120-point trace (simplify, rasterise, write the grid), a full book's matching, and one finished
// stroke recognised from the lift against the whole book by either recognizer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/World.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/runes/RuneAttunement.h"
#include "game/combat/BattleSetup.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/combat/tracing/TraceGrid.h"
#include "game/combat/tracing/TraceRecognizer.h"
#include "game/scenes/DungeonScene.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

class BenchTarget : public eng::ComponentBase<BenchTarget, Entity> {};

const ContentDatabase& Content() {
    static ContentDatabase content;
    static bool loaded = (content.Load(ContentDatabase::DefaultFolder()), true);
    (void)loaded;
    return content;
}

// A looping scribble: 120 screen points, as a quick finger leaves them.
eng::Vec2 ScribblePoint(int i) {
    const float a = static_cast<float>(i) * 0.11f;
    return {540 + 300 * std::sin(a) + 40 * std::sin(3.1f * a), 960 + 380 * std::cos(0.7f * a)};
}

struct Dungeon {
    eng::World world;
    plat::HeadlessPlatform platform{world};
    PlayerWizard* player = nullptr;
    explicit Dungeon(int recognizer = -1) {
        DungeonScene::Parts parts = DungeonScene::Build(world, Content());
        player = parts.player;
        if (recognizer >= 0) player->trace.method = static_cast<TraceRecognizer::Method>(recognizer);
        eng::GameObject* target = world.CreateObject("Target");
        target->AddComponent<BenchTarget>();
        BattleSetup::Loadout loadout;
        loadout.book = std::make_shared<SpellBook>();
        for (const auto& entry : Content().spells) loadout.book->spells.push_back(entry->spell);
        BattleSetup::Setup(*player, loadout, target);
        platform.RunFrame();
    }
    void Touch(eng::TouchPhase phase, eng::Vec2 p) {
        eng::Touch t;
        t.phase = phase;
        t.position = p;
        player->TraceRune(t);
    }
};

void CheckSpellCastOneRune(benchmark::State& state, std::shared_ptr<Spell> spell) {
    Dungeon d;
    d.Touch(eng::TouchPhase::Began, ScribblePoint(0));
    for (int i = 1; i < 119; ++i) d.Touch(eng::TouchPhase::Moved, ScribblePoint(i));
    d.Touch(eng::TouchPhase::Ended, ScribblePoint(119));
    const TraceGrid& trace = d.player->trace.grid();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            TraceRecognizer::CheckSpellCast(trace, spell->traceRune.get(), spell->traceMatchThreshold));
}

void BM_CountEqualGrids(benchmark::State& state) {
    TraceGrid a, b;
    for (int i = 0; i < 256; i += 3) a.Mark(i % 16, i / 16);
    for (int i = 0; i < 256; i += 5) b.Mark(i % 16, i / 16);
    for (auto _ : state) benchmark::DoNotOptimize(a.CountEqual(b));
}
BENCHMARK(BM_CountEqualGrids);

void BM_FinishTrace120Points(benchmark::State& state) {
    Dungeon d;
    for (auto _ : state) {
        state.PauseTiming();
        d.player->canCast = true;
        d.player->trace.Reset();
        d.Touch(eng::TouchPhase::Began, ScribblePoint(0));
        for (int i = 1; i < 119; ++i) d.Touch(eng::TouchPhase::Moved, ScribblePoint(i));
        state.ResumeTiming();
        d.Touch(eng::TouchPhase::Ended, ScribblePoint(119));
    }
    state.counters["points"] = static_cast<double>(d.player->traceDisplay.line->positionCount());
}
BENCHMARK(BM_FinishTrace120Points);

// The comparison steps of a finished trace over the whole shipped book, one spell per step (the decision after
// them starts tasks and plays sounds; it is not part of this).
void BM_MatchWholeBook(benchmark::State& state) {
    Dungeon d;
    d.Touch(eng::TouchPhase::Began, ScribblePoint(0));
    for (int i = 1; i < 119; ++i) d.Touch(eng::TouchPhase::Moved, ScribblePoint(i));
    d.Touch(eng::TouchPhase::Ended, ScribblePoint(119));
    const size_t steps = d.player->spellBook->spells.size();
    const TraceGrid traced = d.player->trace.grid();
    for (auto _ : state) {
        d.player->trace.Reset();
        d.player->trace.StartMatching(traced);
        for (size_t s = 0; s < steps; ++s) d.player->Update();
    }
    state.counters["spells"] = static_cast<double>(steps);
}
BENCHMARK(BM_MatchWholeBook);

// Every spell of the book attuned with three drawings by a hand that leans (the dearest case: the trace is also
// read upright): its first three shipped templates stand for them.
std::shared_ptr<const RuneAttunement> BenchAttunement(const SpellBook& book) {
    auto a = std::make_shared<RuneAttunement>();
    for (const auto& spell : book.spells)
        if (spell->traceStrokes)
            for (size_t i = 0; i < spell->traceStrokes->templates.size() && i < RuneAttunement::kDrawingsPerRune; ++i)
                a->bySpell[spell->name].push_back(spell->traceStrokes->templates[i]);
    for (const auto& [name, shapes] : a->bySpell) a->slantBySpell[name] = 20.0f;
    return a;
}

// One finished stroke recognised against the whole shipped book, as the player does it from the lift: the finish
// step (simplify, rasterise, and for strokes resample and normalise) and every comparison step. Argument: the
// recognizer (0 grid, 1 strokes, 2 strokes with every rune attuned). The target is below 50 us.
void BM_RecogniseFinishedStroke(benchmark::State& state) {
    Dungeon d(static_cast<int>(std::min<int64_t>(state.range(0), 1)));
    if (state.range(0) == 2) d.player->trace.attunement = BenchAttunement(*d.player->spellBook);
    const size_t steps = d.player->spellBook->spells.size();
    for (auto _ : state) {
        state.PauseTiming();
        d.player->canCast = true;
        d.player->trace.Reset();
        d.Touch(eng::TouchPhase::Began, ScribblePoint(0));
        for (int i = 1; i < 119; ++i) d.Touch(eng::TouchPhase::Moved, ScribblePoint(i));
        state.ResumeTiming();
        d.Touch(eng::TouchPhase::Ended, ScribblePoint(119));
        for (size_t s = 0; s < steps; ++s) d.player->Update();
    }
    state.SetLabel(std::string(TraceRecognizer::MethodName(d.player->trace.method)) +
                   (d.player->trace.attunement ? ", attuned" : ""));
    state.counters["spells"] = static_cast<double>(steps);
}
BENCHMARK(BM_RecogniseFinishedStroke)->Arg(0)->Arg(1)->Arg(2);

const int kRegistered = [] {
    for (const auto& entry : Content().spells)
        benchmark::RegisterBenchmark(("BM_CheckSpellCast/" + entry->spell->name).c_str(), CheckSpellCastOneRune,
                                     entry->spell);
    return 0;
}();

}  // namespace
