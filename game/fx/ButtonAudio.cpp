#include "game/fx/ButtonAudio.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "game/fx/AudioManager.h"

void ButtonAudio::AddToButtons(eng::GameObject& root) {
    if (root.GetComponent<eng::Button>() && !root.GetComponent<ButtonAudio>()) root.AddComponent<ButtonAudio>();
    for (eng::Transform* child : root.transform().children()) AddToButtons(child->gameObject());
}

void ButtonAudio::Awake() {
    eng::Button* button = gameObject().GetComponent<eng::Button>();
    if (!button) return;
    // A copy of a live button brings our listener along; one click per press, so the copy's goes first.
    if (listener_ != 0) button->onClick.RemoveListener(listener_);
    listener_ = button->onClick.AddListener([] {
        if (AudioManager* audio = AudioManager::Instance()) audio->ButtonClick();
    });
}
