/*
 * Shows a faint rune over a trace and lets it fade away. Show lays the spell's path and start ring
 * over the trace's box, sets the caption, then starts the fade task or restarts its clock. Fade
 * lowers the alpha by the task's running time until showTime, then calls Hide, which ends the task
 * and turns all three parts off. Each part may be absent and is then skipped.
 */
#include "game/combat/tracing/RuneGhost.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "game/catalogue/Spell.h"

std::string RuneGhost::Caption(const std::string& spell, float score) {
    // Rounded to the nearest whole: 0.714 gives 71, and the -1 of an unread rune gives 0.
    const int percent = static_cast<int>(std::lround(std::clamp(score, 0.0f, 1.0f) * 100.0f));
    return spell + ", " + std::to_string(percent) + " %";
}

std::vector<eng::Vec3> RuneGhost::Lay(const std::vector<eng::Vec2>& unitPath, const TraceRecognizer::TraceBounds& box,
                                      float z) {
    // A box from (0, 0) to (2, 4) has side 4, left -1 and bottom 0, so the path spans x from -1 to
    // 3, centred on the box's x of 1.
    const float side = std::max(box.maxX - box.minX, box.maxY - box.minY);
    const float left = (box.minX + box.maxX - side) * 0.5f, bottom = (box.minY + box.maxY - side) * 0.5f;
    std::vector<eng::Vec3> out;
    out.reserve(unitPath.size());
    for (const eng::Vec2& p : unitPath) out.emplace_back(left + p.x * side, bottom + p.y * side, z);
    return out;
}

std::vector<eng::Vec3> RuneGhost::Ring(eng::Vec3 centre, float radius) {
    std::vector<eng::Vec3> out;
    // The end is included so the last point falls on the first again and closes the ring:
    // kRingSegments + 1 points.
    for (int i = 0; i <= kRingSegments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(kRingSegments);
        out.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z);
    }
    return out;
}

void RuneGhost::Show(const Spell& spell, float score, const TraceRecognizer::TraceBounds& box, float z) {
    // Returns before anything changes, so a ghost already showing carries on; the ring below also
    // needs a first point to sit on.
    if (spell.tracePath.size() < 2) return;
    const std::vector<eng::Vec3> laid = Lay(spell.tracePath, box, z);
    const float side = std::max(box.maxX - box.minX, box.maxY - box.minY);
    if (eng::LineRenderer* line = path.get()) {
        line->SetPositions(laid);
        line->SetEnabled(true);
    }
    if (eng::LineRenderer* ring = startRing.get()) {
        ring->SetPositions(Ring(laid.front(), side * kRingShare));
        ring->SetEnabled(true);
    }
    if (eng::Text* text = caption.get()) {
        text->text = Caption(spell.name, score);
        text->gameObject().SetActive(true);
    }
    shownSpell_ = spell.name;
    // Back to the full starting alpha, since an earlier fade leaves its last colour on the lines.
    SetAlpha(alpha);
    // A new ghost shows for the whole time, in place of the last one.
    if (task_.Running())
        task_->ResetTimeLive();
    else
        task_ = UThread::StartThread(WhileOwnerLives(this, &RuneGhost::Fade), "Rune Ghost");
}

void RuneGhost::Hide() {
    task_.End();
    if (eng::LineRenderer* line = path.get()) line->SetEnabled(false);
    if (eng::LineRenderer* ring = startRing.get()) ring->SetEnabled(false);
    if (eng::Text* text = caption.get()) text->gameObject().SetActive(false);
}

void RuneGhost::Fade(UThread& task) {
    if (task.timeLive() >= showTime) {
        Hide();
        return;
    }
    // With the defaults, 0.3 s of 0.6 gives 0.55 * 0.5 = 0.275. A showTime of 0 ends above, before
    // this division.
    SetAlpha(alpha * (1.0f - task.timeLive() / showTime));
}

void RuneGhost::SetAlpha(float a) {
    const eng::Color c = colour.WithAlpha(a);
    for (eng::LineRenderer* line : {path.get(), startRing.get()})
        if (line) {
            line->startColor = c;
            line->endColor = c;
        }
    // The caption stays readable for most of the time and fades with the ghost's end.
    if (eng::Text* text = caption.get()) text->color = text->color.WithAlpha(std::min(1.0f, 2.0f * a / alpha));
}
