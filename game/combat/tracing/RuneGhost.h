// The ghost of a rune: after a trace that cast nothing, the rune it came nearest to; after one that cast without a
// clear lead over every other rune, the rune cast. Its clean path is drawn faintly over the trace for a moment,
// with a ring where the finger should begin and a caption naming it and how close the trace came ("Splash, 71 %").
// It only shows; it decides nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/LineRenderer.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "game/combat/tracing/TraceRecognizer.h"
#include "game/runtime/TaskRef.h"
#include "game/runtime/UThread.h"

class Spell;

class RuneGhost : public eng::ComponentBase<RuneGhost> {
public:
    // A cast leads clearly when its score is at least this far above the next rune's.
    static constexpr float kClearMargin = 0.05f;
    static constexpr int kRingSegments = 20;
    static constexpr float kRingShare = 0.06f;  // the start ring's radius, as a share of the ghost's side

    eng::Ref<eng::LineRenderer> path;
    eng::Ref<eng::LineRenderer> startRing;
    eng::Ref<eng::Text> caption;  // on the HUD; may be absent
    float showTime = 0.6f;
    float alpha = 0.55f;  // how faint the ghost starts; it fades out to nothing over showTime
    eng::Color colour = eng::Color::White();

    // "Splash, 71 %": the score as a whole percentage, never below 0 or above 100.
    static std::string Caption(const std::string& spell, float score);
    // The clean path (unit square, y up) laid over the trace's box: a square on the box's centre with the box's
    // longer side, at depth z, so a thin trace still shows the whole rune.
    static std::vector<eng::Vec3> Lay(const std::vector<eng::Vec2>& unitPath, const TraceRecognizer::TraceBounds& box,
                                      float z);
    // A ring of kRingSegments about `centre` in the x-y plane.
    static std::vector<eng::Vec3> Ring(eng::Vec3 centre, float radius);

    // Shows the spell's clean path over the trace; a spell without a path shows nothing.
    void Show(const Spell& spell, float score, const TraceRecognizer::TraceBounds& box, float z);
    void Hide();
    bool showing() const { return task_.Running(); }
    const std::string& shownSpell() const { return shownSpell_; }

private:
    void Fade(UThread& task);
    void SetAlpha(float a);

    TaskRef task_;
    std::string shownSpell_;
};
