/*
 * Slides a panel between two positions and swaps its icon, with the animator triggered alongside.
 * Toggle flips the open state and starts a cooldown task, while Update moves the panel a little
 * further each frame.
 */
#include "game/tower/navigation/MenuNavigationPanel.h"

#include "engine/Animator.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/runtime/UThread.h"

// Sets only the trigger and the icon; the slide follows m_Open, which Toggle changes.
void MenuNavigationPanel::Open() {
    if (eng::Animator* a = m_Animator.get()) a->SetTrigger("Open");
    if (eng::Image* icon = m_OpenCloseIcon.get()) icon->sprite = m_CloseSprite;
}

void MenuNavigationPanel::Close() {
    if (eng::Animator* a = m_Animator.get()) a->SetTrigger("Close");
    if (eng::Image* icon = m_OpenCloseIcon.get()) icon->sprite = m_OpenSprite;
}

void MenuNavigationPanel::Toggle() {
    if (!m_CoolDownDone) return;
    m_CoolDownDone = false;
    if (m_Open) {
        Close();
        m_Open = false;
    } else {
        Open();
        m_Open = true;
    }
    UThread::StartThread(WhileOwnerLives(this, &MenuNavigationPanel::CoolDown), "default");
}

void MenuNavigationPanel::CoolDown(UThread& task) {
    if (task.timeLive() < kCoolDown) return;
    m_CoolDownDone = true;
    task.End();
}

void MenuNavigationPanel::Update() {
    const float step = world().time.deltaTime / kSlideTime;
    // A 0.05 s frame adds a quarter: from closed, openness 0.25 eases to 1 - 0.75 * 0.75 = 0.4375
    // of the distance.
    openness_ = eng::Clamp01(openness_ + (m_Open ? step : -step));
    if (eng::RectTransform* rt = m_Slider.get()) {
        // Ease out: quick to start, gentle to settle.
        const float k = 1 - (1 - openness_) * (1 - openness_);
        rt->anchoredPosition = m_ClosedPosition + (m_OpenPosition - m_ClosedPosition) * k;
    }
}
