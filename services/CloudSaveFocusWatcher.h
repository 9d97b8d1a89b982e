// Tells the cloud save when the application loses or gains focus, so a requested save is written at once
// rather than at a frame end that may never come. It sits on an object of its own that survives scene loads.
#pragma once

#include <functional>

#include "engine/Component.h"

namespace svc {

class CloudSaveFocusWatcher : public eng::ComponentBase<CloudSaveFocusWatcher> {
public:
    std::function<void(bool focused)> onFocus;

    void OnApplicationFocus(bool focused) override;
};

}  // namespace svc
