// The tower's slide-out panel of navigation buttons. Its toggle opens or closes it and then rests for half a
// second, so a second press in that time is ignored. The slide itself follows the open state over 0.2 s.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "game/runtime/Singleton.h"

class UThread;

namespace eng {
class Animator;
class Image;
class RectTransform;
}  // namespace eng

class MenuNavigationPanel : public Singleton<MenuNavigationPanel> {
public:
    static constexpr float kCoolDown = 0.5f;
    static constexpr float kSlideTime = 0.2f;

    eng::Ref<eng::Animator> m_Animator;
    bool m_CoolDownDone = true;
    bool m_Open = true;
    const eng::Sprite* m_OpenSprite = nullptr;
    const eng::Sprite* m_CloseSprite = nullptr;
    eng::ObjRef m_OpenCloseButton;
    eng::Ref<eng::Image> m_OpenCloseIcon;

    // Where the panel's rect sits open and closed; it slides between the two.
    eng::Ref<eng::RectTransform> m_Slider;
    eng::Vec2 m_OpenPosition{};
    eng::Vec2 m_ClosedPosition{};

    void Open();
    void Close();
    void Toggle();

    // Share of the way to fully open, 0..1.
    float openness() const { return openness_; }

    void Update() override;

private:
    void CoolDown(UThread& task);
    float openness_ = 1;
};
