/*
 * Draws the state of a fight from values pushed in by its callers, and animates what has to change
 * over time. The setters write to bars, slots and texts at once; where a display must fade, flash
 * or lag behind, they start a task whose private method runs until its time is up. Those tasks
 * share the colours and timers kept in the fields, so Initialise has to read the resting colours
 * before a flash changes them. Element references are looked up at each use, and a missing element
 * is skipped.
 */
#include "game/ui/hud/HUD.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/Spell.h"
#include "game/runtime/Implementer.h"
#include "game/ui/hud/HudPlayer.h"
#include "game/ui/hud/NumberPop.h"
#include "game/ui/hud/PotionTimer.h"
#include "game/ui/hud/RoomSkipper.h"
#include "game/ui/settings/ElementMark.h"
#include "game/ui/settings/ElementPalette.h"

namespace {

// What the HUD's tasks need to know of the player wizard of the scene.
struct PlayerState {
    bool exists = false;
    float health = 0;
};

// Looks the player up anew at each call, so no task holds a pointer across frames. Health reads 0
// without a player, so a caller that must tell a missing player from a dead one checks exists.
PlayerState Player() {
    const HudPlayer* player = Implementer<HudPlayer>::Find();
    return {player != nullptr, player ? player->PlayerHealth() : 0.0f};
}

}  // namespace

void HUD::Initialise() {
    // A second run during a low-magic flash would take the flash colour for the resting one, and
    // EndManaFlash would then put back the wrong colour.
    if (m_Initialised) return;
    m_Initialised = true;
    if (eng::MeshRenderer* bar = playerMagicBar.get()) manaColor = bar->material().GetColor("_Tint");
    if (eng::Image* first = spellImageSlots[0].get()) defaultRuneColour = first->color;
    if (eng::Image* crystal = playerMagicCrystal.get()) crystalColour = crystal->color;
    // The call is made for its effect alone: each slot gets its own material, so the glow
    // SetSpellAvailable sets on one rune does not light the others.
    for (auto& slot : spellImageSlots)
        if (eng::Image* img = slot.get()) img->material();
}

void HUD::Start() { Initialise(); }

// The share runs from 0 to 1, and a value such as 1.2 is shown as a full bar.
void HUD::UpdatePlayerHealth(float percent) {
    const float shown = eng::Clamp01(percent);
    if (eng::Image* bar = playerHealthBar.get()) bar->SetFillAmount(shown);
    // Anchored at the share itself, the marker stays on the fill's top edge whatever size the frame is given.
    if (eng::Image* end = playerHealthBarEnd.get())
        if (auto* rect = end->gameObject().GetComponent<eng::RectTransform>()) {
            rect->anchorMin = {0.5f, shown};
            rect->anchorMax = {0.5f, shown};
            rect->anchoredPosition = {};
        }
    // Tests the share as given, not the clamped one. The burst plays at each update strictly
    // between empty and full, whether health fell or rose; at either end the loop stops.
    if (percent > 0 && percent < 1) {
        if (auto* loop = playerHealthPSLoop.get()) loop->Play();
        if (auto* burst = playerHealthPSBurst.get()) burst->Play();
    } else if (auto* loop = playerHealthPSLoop.get()) {
        loop->Stop();
    }
}

void HUD::DisableHealthBar() {
    if (eng::Image* bar = playerHealthBar.get()) bar->SetEnabled(false);
    if (eng::Image* end = playerHealthBarEnd.get()) end->SetEnabled(false);
    if (auto* burst = playerHealthPSBurst.get()) {
        // Ends the running emission first, then throws out one last cloud of particles.
        burst->Stop();
        burst->Emit(100);
    }
}

void HUD::UpdatePlayerMagic(float percent) {
    // The material's value runs the other way round: a quarter of the magic left, 0.25, is written
    // as 0.75, and full magic as 0.
    if (eng::MeshRenderer* bar = playerMagicBar.get()) bar->material().SetFloat("_FillAmount", 1.0f - percent);
}

void HUD::SetSpellAvailable(int slot, Element element, bool available) {
    if (slot < 0 || slot >= static_cast<int>(spellImageSlots.size())) return;
    eng::Image* img = spellImageSlots[static_cast<size_t>(slot)].get();
    if (!img) return;
    eng::Image* frame = spellSlotFrames[static_cast<size_t>(slot)].get();
    // The element plays no part for a spell that can't be cast: rune, material and frame all go
    // back to their resting look.
    if (!available) {
        img->color = defaultRuneColour;
        img->material().SetColor(eng::Color::White());
        if (frame) frame->color = unreadyFrameColour;
        return;
    }
    const auto index = static_cast<size_t>(element);
    // A negative element turns into a huge index in the cast, so this one test covers both ends of
    // the range.
    if (index < elementColours.size()) {
        img->color = ElementPalette::Colour(element, elementColours[index]);
    } else {
        eng::LogWarning("HUD: no slot colour for element " + std::to_string(static_cast<int>(element)));
        img->color = defaultRuneColour;
    }
    // The hue sits in the image's colour and the glow in its material, so both are set together.
    // White times 5 lifts the rune's brightness without shifting its hue.
    img->material().SetColor(eng::Color::White() * runeGlowIntensity);
    // Copied from the rune after the choice above, so the frame also follows the fallback colour.
    if (frame) frame->color = img->color;
}

void HUD::SetSpellElement(int slot, Element element) {
    if (slot < 0 || slot >= static_cast<int>(spellImageSlots.size())) return;
    if (eng::Image* img = spellImageSlots[static_cast<size_t>(slot)].get())
        if (ElementMark* mark = img->gameObject().GetComponentInChildren<ElementMark>()) mark->Show(element);
}

void HUD::FlashPlayerMagic() {
    // One task at a time animates the colours. A second call 0.6 seconds into a one-second flash
    // restarts its clock, so the flash ends 1.6 seconds after the first call.
    if (manaFlashUT.Running()) {
        manaFlashUT->ResetTimeLive();
        return;
    }
    manaFlashUT = UThread::StartThread(WhileOwnerLives(this, &HUD::FlashMana), "HUD - Low Mana Flash");
}

void HUD::EndManaFlash() {
    // ShutDown calls this with or without a flash. Before Initialise has run, the saved colours
    // are still the white defaults and would paint over the scene's own.
    if (!manaFlashUT) return;
    if (eng::MeshRenderer* bar = playerMagicBar.get()) bar->material().SetColor("_Tint", manaColor);
    if (eng::Image* crystal = playerMagicCrystal.get()) crystal->color = crystalColour;
    manaFlashUT.End();
}

void HUD::UpdateEnemyHealth(float percent) {
    eng::Image* bar = enemyHealthBar.get();
    // Read before the red bar is changed below, since the comparison needs the old share.
    const float current = bar ? bar->fillAmount() : 0.0f;
    // A rise lifts the white bar at once. On a fall from 0.8 to 0.5 the red bar jumps while the
    // white one waits 2 seconds at 0.8, then sinks by 0.1 a second and meets it about 3 seconds
    // later. Further hits during that time neither restart the wait nor start a second task.
    if (percent > current) {
        if (eng::Image* white = enemyHealthBarWhite.get()) white->SetFillAmount(percent);
    } else if (!enemyHealthUT.Running()) {
        enemyHealthWhiteTimer = enemyHealthMoveTime;
        enemyHealthUT = UThread::StartThread(WhileOwnerLives(this, &HUD::DrainEnemyHealth), "HUD - Enemy HP White");
    }
    if (bar) bar->SetFillAmount(percent);
}

void HUD::DisplayEnemyName(const std::string& name) {
    if (eng::Image* plate = enemyNamePlate.get()) plate->gameObject().SetActive(true);
    if (eng::Text* text = enemyName.get()) text->text = name;
    // The previous enemy's fade would hide this plate early when its time runs out.
    enemyNameUT.End();
    // A fresh task counts its time from zero, so each name gets the full display time.
    enemyNameUT = UThread::StartThread(WhileOwnerLives(this, &HUD::FadeEnemyName), "HUD - Name Display");
}

void HUD::UpdateDamageFilter(float percent) {
    if (eng::Image* filter = damageFilter.get()) filter->color = filter->color.WithAlpha(percent);
}

namespace {
// The two arrays may differ in length: a slot beyond the captions still gets its picture. A null
// picture hides the image's object, but the caption's text is written all the same.
template <size_t N, size_t M>
void SetSlot(std::array<eng::Ref<eng::Image>, N>& images, std::array<eng::Ref<eng::Text>, M>& texts, int slot,
             const eng::Sprite* image, const std::string& text) {
    if (slot < 0 || slot >= static_cast<int>(N)) return;
    const auto i = static_cast<size_t>(slot);
    if (eng::Image* img = images[i].get()) {
        img->sprite = image;
        img->gameObject().SetActive(image != nullptr);
    }
    if (i >= M) return;
    eng::Text* caption = texts[i].get();
    if (!caption) return;
    // Compared before the text is overwritten, so a refresh with the same count stays still and
    // only a new, non-empty text pops.
    const bool changed = caption->text != text;
    caption->text = text;
    if (changed && !text.empty())
        if (auto* pop = caption->gameObject().GetComponent<NumberPop>()) pop->Pop();
}
}  // namespace

void HUD::SetPotionSlot(int slot, const eng::Sprite* image, const std::string& text) {
    SetSlot(potionImageSlots, potionTextSlots, slot, image, text);
}

void HUD::SetSpellSlot(int slot, const eng::Sprite* image, const std::string& text) {
    SetSlot(spellImageSlots, spellTextSlots, slot, image, text);
}

void HUD::ToggleGuide(int spellSlot) {
    if (spellSlot < 0 || spellSlot >= static_cast<int>(spellImageSlots.size())) return;
    eng::Image* guide = traceGuide.get();
    if (!guide) return;
    eng::GameObject& obj = guide->gameObject();
    // Calls for slots 1, 1 and 2 show the first rune, hide it, then show the other. The picture is
    // copied only when the slot changes.
    if (spellSlot == activeGuide) {
        obj.SetActive(!obj.activeSelf());
    } else {
        eng::Image* source = spellImageSlots[static_cast<size_t>(spellSlot)].get();
        guide->sprite = source ? source->sprite : nullptr;
        obj.SetActive(true);
    }
    activeGuide = spellSlot;
}

// Leaves activeGuide alone, so after a forced hide the next toggle of the same slot brings the
// guide back. The argument's type picks the overload: 0 means a slot, false means hide.
void HUD::ToggleGuide(bool forceOnOff) {
    if (eng::Image* guide = traceGuide.get()) guide->gameObject().SetActive(forceOnOff);
}

void HUD::ToggleInactiveHelp(bool enable) {
    eng::Text* help = inactiveText.get();
    if (!help) return;
    eng::GameObject& obj = help->gameObject();
    eng::Image* backing = inactiveBacking.get();
    // Only the step from hidden to shown starts a fade, so the call can be repeated with true
    // without restarting it.
    if (enable && !obj.activeSelf()) {
        // Made transparent before the object is activated, or the text could appear at full
        // strength before its fade begins.
        help->color = eng::Color::Clear();
        if (backing) backing->color = backing->color.WithAlpha(0);
        UThread::StartThread(WhileOwnerLives(this, &HUD::FadeInInactiveHelp), "Inactive Help Message");
    }
    obj.SetActive(enable);
    if (backing) backing->gameObject().SetActive(enable);
}

void HUD::ShowTraceFailure(TraceFailure reason) {
    eng::Text* text = traceFeedback.get();
    if (!text) return;
    // The enum's order is the index into the texts, so a new reason needs its text at the same
    // position.
    text->text = traceFailureTexts[static_cast<size_t>(reason)];
    // An earlier display may have left the text faded, and the task only lowers it again near the
    // end.
    text->color = text->color.WithAlpha(1.0f);
    text->gameObject().SetActive(true);
    // A new failure shows its own reason for the whole time, so the running display starts again.
    if (traceFeedbackUT.Running()) {
        traceFeedbackUT->ResetTimeLive();
        return;
    }
    traceFeedbackUT = UThread::StartThread(WhileOwnerLives(this, &HUD::FadeTraceFeedback), "HUD - Trace Feedback");
}

void HUD::EnableHUD(bool enable) {
    // Only the canvas is switched off; the objects stay active. The search goes upwards first,
    // then down, so this component may sit on either side of its canvas.
    eng::Canvas* canvas = gameObject().GetComponentInParent<eng::Canvas>();
    if (!canvas) canvas = gameObject().GetComponentInChildren<eng::Canvas>(true);
    if (canvas) canvas->SetEnabled(enable);
}

void HUD::SetRoomSkippable(bool skip) {
    if (eng::GameObject* holder = enemyHealthBarHolder.get()) holder->SetActive(!skip);
    if (eng::GameObject* holder = skipButtonHolder.get()) holder->SetActive(skip);
}

void HUD::SkipDungeonRoom() {
    if (RoomSkipper* run = Implementer<RoomSkipper>::Find()) run->SkipRoom();
}

void HUD::ShutDown() {
    enemyHealthUT.End();
    enemyNameUT.End();
    // Goes through EndManaFlash because ending the task alone would leave bar and crystal in a
    // colour halfway through the flash.
    EndManaFlash();
}

eng::GameObject* HUD::AddTimer(const eng::Sprite* icon) {
    eng::GameObject* parent = potionTimerParent.get();
    if (!parent) parent = &gameObject();
    eng::GameObject* timer = nullptr;
    if (eng::GameObject* original = potionTimerTemplate.get()) {
        timer = world().Instantiate(*original, parent);
        timer->SetActive(true);  // the scene may keep its template inactive
    } else {
        // Keeps the index contract with the effects even when the scene has no timer template.
        eng::LogWarning("HUD: no effect timer template; using a bare timer");
        timer = world().CreateObject("PotionTimer", parent);
        timer->AddComponent<PotionTimer>();
    }
    if (auto* pt = timer->GetComponent<PotionTimer>())
        if (eng::Image* img = pt->PotionIcon.get()) img->sprite = icon;
    // Potion and spell timers share this list, in the order they were added.
    PotionTimers.push_back(timer);
    return timer;
}

int32_t HUD::AddPotionTimer(const Potion& potion) {
    AddTimer(potion.icon);
    // Counts spell timers too: after two of them, the first potion gets index 2. The index holds
    // only while earlier entries keep their places.
    return static_cast<int32_t>(PotionTimers.size()) - 1;
}

eng::GameObject* HUD::AddSpellTimer(const Spell& spell) { return AddTimer(spell.icon); }

// Points the copied references at the copy's own elements, or its updates would be drawn on the
// original's bars and slots.
void HUD::OnInstantiated(const eng::InstantiateMap& map) {
    Remap(playerHealthBar, map);
    Remap(playerHealthBarEnd, map);
    Remap(playerHealthPSLoop, map);
    Remap(playerHealthPSBurst, map);
    Remap(playerMagicBar, map);
    Remap(playerMagicCrystal, map);
    Remap(enemyHealthBar, map);
    Remap(enemyHealthBarWhite, map);
    Remap(enemyName, map);
    Remap(enemyNamePlate, map);
    Remap(damageFilter, map);
    Remap(enemyHealthBarHolder, map);
    Remap(skipButtonHolder, map);
    Remap(traceGuide, map);
    for (auto& r : spellImageSlots) Remap(r, map);
    for (auto& r : spellSlotFrames) Remap(r, map);
    for (auto& r : spellTextSlots) Remap(r, map);
    for (auto& r : potionImageSlots) Remap(r, map);
    for (auto& r : potionTextSlots) Remap(r, map);
    Remap(inactiveText, map);
    Remap(inactiveBacking, map);
    Remap(traceFeedback, map);
    Remap(potionTimerTemplate, map);
    Remap(potionTimerParent, map);
    // Tasks and timers belong to the original's battle, not to the copy.
    PotionTimers.clear();
    // Reset rather than End, since these references came from the original, whose displays must
    // run on.
    enemyNameUT.Reset();
    enemyHealthUT.Reset();
    manaFlashUT.Reset();
    traceFeedbackUT.Reset();
    // Lets the copy run Initialise for itself and read its own elements.
    m_Initialised = false;
}

void HUD::FlashMana(UThread& task) {
    const float t = task.timeLive();
    if (!Player().exists || t >= lowManaFlashTime) {
        EndManaFlash();
        // Stops the task even when manaFlashUT is empty, a case in which EndManaFlash returns
        // without doing anything.
        task.End();
        return;
    }
    eng::MeshRenderer* bar = playerMagicBar.get();
    eng::Image* crystal = playerMagicCrystal.get();
    // Half the flash time is one full swing, so a flash of one second dips twice: the low colour
    // is reached at 0.25 and 0.75 seconds, the normal one at 0, 0.5 and 1.
    const float q = t / (lowManaFlashTime * 0.5f);
    const float c = std::cos(2.0f * eng::kPi * (q - std::floor(q)));
    const eng::Color colour = eng::Color::LerpUnclamped(lowManaColor, manaColor, (c + 1.0f) * 0.5f);
    if (bar) bar->material().SetColor("_Tint", colour);
    // The crystal borrows the bar's colours during the flash; its own comes back in EndManaFlash.
    if (crystal) crystal->color = colour;
}

void HUD::DrainEnemyHealth(UThread& /*task*/) {
    const float dt = world().time.deltaTime;
    enemyHealthWhiteTimer -= dt;
    const PlayerState player = Player();
    if (!player.exists) {
        enemyHealthUT.End();
        return;
    }
    // The wait holds only while the player lives. On death it is cut short, and the test further
    // down brings the white bar level with the red one in the same frame.
    if (enemyHealthWhiteTimer >= 0 && player.health > 0) return;
    eng::Image* white = enemyHealthBarWhite.get();
    eng::Image* red = enemyHealthBar.get();
    if (!white || !red) {
        enemyHealthUT.End();
        return;
    }
    // Compared before the fill clamps at 0, so draining down to an empty red bar still ends the task.
    const float drained = white->fillAmount() - dt * enemyHealthWhiteDecayRate;
    white->SetFillAmount(drained);
    // The red bar is read afresh each frame, so a hit during the drain moves the goal lower.
    // Setting the white bar to it removes the small overshoot of the last step.
    if (drained < red->fillAmount() || player.health <= 0) {
        white->SetFillAmount(red->fillAmount());
        enemyHealthUT.End();
    }
}

void HUD::FadeEnemyName(UThread& task) {
    const float t = task.timeLive();
    eng::Image* plate = enemyNamePlate.get();
    eng::Text* text = enemyName.get();
    if (t < enemyNameDisplayTime) {
        // The first quarter fades in and the last fades out. With 5 seconds in all, half a second
        // gives f = 0.1 and alpha 0.4; the name is fully visible from 1.25 to 3.75 seconds.
        const float f = t / enemyNameDisplayTime;
        float alpha = 1.0f;
        if (f < 0.25f)
            alpha = 4.0f * f;
        else if (f > 0.75f)
            alpha = 1.0f - 4.0f * (f - 0.75f);
        alpha = eng::Clamp01(alpha);
        if (plate) plate->color = plate->color.WithAlpha(alpha);
        if (text) text->color = text->color.WithAlpha(alpha);
    }
    const PlayerState player = Player();
    // A dead or missing player takes the name down at once, without the fade.
    if (t >= enemyNameDisplayTime || !player.exists || player.health <= 0) {
        if (plate) plate->gameObject().SetActive(false);
        enemyNameUT.End();
    }
}

void HUD::FadeTraceFeedback(UThread& task) {
    eng::Text* shown = traceFeedback.get();
    if (!shown) {
        task.End();
        return;
    }
    // With 1.5 seconds in all, the text holds for 1.2 and stands at half strength at 1.35. The
    // lower bound keeps a time shorter than the fade from giving a negative hold.
    const float fade = 0.3f, t = task.timeLive(), hold = std::max(traceFeedbackTime - fade, 0.0f);
    shown->color = shown->color.WithAlpha(t <= hold ? 1.0f : eng::Clamp01(1.0f - (t - hold) / fade));
    if (t >= traceFeedbackTime) {
        shown->gameObject().SetActive(false);
        traceFeedbackUT.End();
    }
}

void HUD::FadeInInactiveHelp(UThread& task) {
    eng::Text* text = inactiveText.get();
    // Hiding the help is what stops this task early, since ToggleInactiveHelp keeps no reference
    // to it.
    const bool last = !text || !text->gameObject().activeSelf();
    const float t = task.timeLive();
    // The factor 0.5 and the end at 2 seconds belong together. After one second the text is at
    // half strength and the backing at 0.36, half of its 0.72.
    if (text) text->color = eng::Color::Lerp(eng::Color::Clear(), eng::Color::White(), t * 0.5f);
    if (eng::Image* backing = inactiveBacking.get())
        backing->color = backing->color.WithAlpha(inactiveBackingAlpha * eng::Clamp01(t * 0.5f));
    if (last || t >= 2.0f) task.End();
}
