/*
 * Turns strokes on the pad into an attunement of one spell's rune and stores it in the cloud save.
 * OnEnable subscribes to interface drags and calls Restart, which builds a new attuner from the
 * shipped spells and the saved attunement. TraceDrawing then collects a stroke in finger_, and
 * OfferDrawing passes it to the attuner, which keeps or refuses it. The save is written when the
 * attuner reports the spell attuned, or when the player forgets it. Without a spell or an attuner,
 * strokes and buttons change nothing.
 */
#include "game/tower/spells/AttuneUIManager.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/Element.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/runes/AttunementForm.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/SpellManager.h"
#include "game/runtime/TouchInput.h"
#include "game/tower/spells/RuneDiagram.h"

namespace {

void SetAttuneText(const eng::Ref<eng::Text>& ref, const std::string& text) {
    if (eng::Text* t = ref.get()) t->text = text;
}

// The score is clamped before scaling, so the label stays within 0 and 100; 0.876 gives "88 %".
std::string AttunePercent(float score) {
    return std::to_string(static_cast<int>(std::lround(std::clamp(score, 0.0f, 1.0f) * 100.0f))) + " %";
}

// Every spell a player may learn, with its shipped runes: what a drawing must not read as.
std::vector<std::shared_ptr<Spell>> AttuneShippedSpells() {
    std::vector<std::shared_ptr<Spell>> spells;
    if (DataManager* catalogue = DataManager::Instance())
        for (const auto& entry : catalogue->AllSpells)
            if (entry && entry->spell && IsPlayerElement(entry->spell->damageType)) spells.push_back(entry->spell);
    return spells;
}

}  // namespace

// Scales by the longer side and centres the result, so the drawing keeps its proportions. Points
// (100, 200) and (300, 250) have side 200 and centre (200, 225), and become (0, 0.375) and (1,
// 0.625).
std::vector<eng::Vec3> AttuneUIManager::FitToSquare(const std::vector<eng::Vec2>& points) {
    std::vector<eng::Vec3> out;
    if (points.empty()) return out;
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const eng::Vec2& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const float side = std::max(maxX - minX, maxY - minY);
    // A tap, or a stroke whose points all coincide, has no extent; scale 0 puts it at the centre
    // (0.5, 0.5) instead of dividing by zero.
    const float scale = side > 0 ? 1.0f / side : 0.0f;
    const float cx = (minX + maxX) * 0.5f, cy = (minY + maxY) * 0.5f;
    for (const eng::Vec2& p : points) out.emplace_back(0.5f + (p.x - cx) * scale, 0.5f + (p.y - cy) * scale, 0.0f);
    return out;
}

void AttuneUIManager::OnEnable() {
    if (TouchInput* touch = TouchInput::Instance())
        touch->AddInterfaceDragMessage(TouchMessage::Bind<&AttuneUIManager::TraceDrawing>(this));
    // A spell chosen earlier is kept; otherwise the first unlocked one of a player element is
    // taken, and m_Spell stays null if there is none.
    if (!m_Spell)
        if (SpellManager* spells = SpellManager::Instance())
            for (const auto& s : spells->spellInventory.UnlockedSpells)
                if (s && IsPlayerElement(s->damageType)) {
                    m_Spell = s;
                    break;
                }
    Restart();
}

// The removal binds the same method and object as OnEnable did, so the two must change together.
// Clearing tracing_ keeps a stroke cut off by closing the screen from continuing later.
void AttuneUIManager::OnDisable() {
    if (TouchInput* touch = TouchInput::Instance())
        touch->RemoveDragMessage(TouchMessage::Bind<&AttuneUIManager::TraceDrawing>(this));
    tracing_ = false;
}

void AttuneUIManager::SetSpell(const std::shared_ptr<Spell>& spell) {
    m_Spell = spell;
    Restart();
}

// Replacing the attuner drops drawings kept towards an unfinished attuning, so reopening the
// screen or changing the spell starts the count again.
void AttuneUIManager::Restart() {
    // The save is read afresh: another device may have attuned since the screen was last open.
    attuner_.emplace(AttuneShippedSpells(), AttunementForm::Decode(CloudVariables::RuneAttunement()));
    finger_.clear();
    tracing_ = false;
    if (eng::LineRenderer* live = m_LiveLine.get()) live->SetPositions({});
    ClearDrawings();
    if (RuneDiagram* rune = m_Rune.get()) rune->Show(m_Spell.get());
    SetAttuneText(m_Title, m_Spell ? "Attune " + m_Spell->name : "Attune");
    ShowAttunedState();
}

void AttuneUIManager::ClearDrawings() {
    for (const auto& line : m_Drawings)
        if (eng::LineRenderer* l = line.get()) l->SetPositions({});
    for (const auto& score : m_DrawingScores) SetAttuneText(score, "");
}

void AttuneUIManager::ShowAttunedState() {
    if (!m_Spell) {
        SetAttuneText(m_Status, "Learn a spell first: there is no rune to attune");
        return;
    }
    const bool attuned = attuner_ && attuner_->attunement().Of(m_Spell->name);
    SetAttuneText(m_Status, attuned ? "Attuned to your hand. Draw the rune three times to attune it again"
                                    : "Draw the rune three times, your own way");
}

// A stroke is accepted or rejected once, at Began; after that it may leave the pad and is still
// recorded.
void AttuneUIManager::TraceDrawing(eng::Touch drag) {
    if (!m_Spell) return;
    const eng::Vec2 p(drag.position.x, drag.position.y);
    if (drag.phase == eng::TouchPhase::Began) {
        finger_.clear();
        // Every interface drag comes here: one begun on a button or the rune diagram is not a drawing.
        const eng::RectTransform* pad = m_Pad.get();
        tracing_ = pad && pad->gameObject().activeInHierarchy() && pad->ScreenRect().Contains(p);
    }
    if (!tracing_) return;
    // A resting finger would only repeat its last point, so it adds none.
    if (drag.phase != eng::TouchPhase::Stationary) finger_.push_back(p);
    if (eng::LineRenderer* live = m_LiveLine.get()) live->SetPositions(FitToSquare(finger_));
    // Reaching kMostDrawingPoints ends the stroke as if the finger had lifted. The rest of that
    // drag is ignored, since tracing_ stays false until the next Began.
    if (drag.phase == eng::TouchPhase::Ended || drag.phase == eng::TouchPhase::Canceled ||
        finger_.size() >= kMostDrawingPoints) {
        tracing_ = false;
        OfferDrawing(finger_);
        finger_.clear();
        if (eng::LineRenderer* live = m_LiveLine.get()) live->SetPositions({});
    }
}

// Takes raw screen points, since fitting to the square is for display alone. A refused drawing
// changes just the status text, with the attuner's own message.
RuneAttuner::Reading AttuneUIManager::OfferDrawing(const std::vector<eng::Vec2>& points) {
    if (!attuner_ || !m_Spell) return {};
    RuneAttuner::Reading r = attuner_->Offer(m_Spell->name, points);
    if (!r.kept) {
        SetAttuneText(m_Status, r.message);
        return r;
    }
    // The first drawing kept for a new attuning clears the last one's; a refused one leaves them on show.
    if (!r.attuned && attuner_->keptCount() == 1) ClearDrawings();
    // keptCount already includes this drawing, so the first goes to slot 0 and the second to slot
    // 1. The one that completes the attuning goes to the last slot without consulting the count.
    const size_t slot = r.attuned ? kDrawings - 1 : attuner_->keptCount() - 1;
    if (eng::LineRenderer* line = m_Drawings[slot].get()) line->SetPositions(FitToSquare(points));
    SetAttuneText(m_DrawingScores[slot], "reads " + AttunePercent(r.score));
    if (!r.attuned) {
        SetAttuneText(m_Status, "Kept. " + std::to_string(kDrawings - attuner_->keptCount()) + " more to go");
        return r;
    }
    // Saved on completion alone: earlier drawings live in the attuner and are lost on Restart. The
    // whole attunement is encoded, so other spells' entries are written back with this one.
    CloudVariables::SetRuneAttunement(AttunementForm::Encode(attuner_->attunement()));
    CloudVariables::Save();
    SetAttuneText(m_Status, m_Spell->name + " now reads your hand");
    return r;
}

// Removes this spell's entry and saves the remaining set at once, with no question asked first.
void AttuneUIManager::ForgetAttunement() {
    if (!attuner_ || !m_Spell) return;
    attuner_->Forget(m_Spell->name);
    CloudVariables::SetRuneAttunement(AttunementForm::Encode(attuner_->attunement()));
    CloudVariables::Save();
    ClearDrawings();
    SetAttuneText(m_Status, m_Spell->name + " reads by the guide's rune again");
}
