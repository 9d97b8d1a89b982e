// The attune screen of the spell book: the player draws a learned spell's rune three times, each drawing shown with
// how well it reads, and the three become that rune's own templates in the save. A drawing that reads as another
// spell is refused with a message; "Forget attunement" clears the spell's drawings.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/LineRenderer.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/tracing/RuneAttuner.h"

class RuneDiagram;
class Spell;

class AttuneUIManager : public eng::ComponentBase<AttuneUIManager> {
public:
    static constexpr const char* kForgetText = "Forget attunement";
    static constexpr size_t kDrawings = RuneAttunement::kDrawingsPerRune;
    // A finger held on the pad ends its drawing here, as a battle's trace ends at its time limit: several seconds
    // of points at a fast screen's touch rate, far more than any rune needs.
    static constexpr size_t kMostDrawingPoints = 1024;

    std::shared_ptr<Spell> m_Spell;  // the spell being attuned; the first learned one when none is chosen
    eng::Ref<eng::Text> m_Title;
    eng::Ref<eng::Text> m_Status;
    eng::Ref<RuneDiagram> m_Rune;                                   // the rune as the guide draws it
    eng::Ref<eng::RectTransform> m_Pad;                             // only a drag that begins here draws
    eng::Ref<eng::LineRenderer> m_LiveLine;                         // the drawing under the finger, in the pad
    std::array<eng::Ref<eng::LineRenderer>, kDrawings> m_Drawings;  // the kept drawings of this attuning
    std::array<eng::Ref<eng::Text>, kDrawings> m_DrawingScores;

    // Chooses the spell to attune and starts afresh.
    void SetSpell(const std::shared_ptr<Spell>& spell);
    // The finger on the pad: a drawing begins only inside the pad and ends when it lifts (or at the most points),
    // and is then read.
    void TraceDrawing(eng::Touch drag);
    // Reads one finished drawing (screen points, y up) as the screen does when a finger lifts.
    RuneAttuner::Reading OfferDrawing(const std::vector<eng::Vec2>& points);
    void ForgetAttunement();

    // The unit-square form of a drawing for the pad's lines: its box scaled to fit, centred, aspect kept.
    static std::vector<eng::Vec3> FitToSquare(const std::vector<eng::Vec2>& points);
    size_t keptCount() const { return attuner_ ? attuner_->keptCount() : 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Restart();
    void ShowAttunedState();
    void ClearDrawings();

    std::optional<RuneAttuner> attuner_;
    std::vector<eng::Vec2> finger_;
    bool tracing_ = false;
};
