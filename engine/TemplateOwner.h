// Templates outlive every scene load. A scene that makes its own templates each time it is built puts them in
// a TemplateOwner on one of its objects, so they go when the scene goes instead of piling up run after run.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace eng {

class TemplateOwner : public ComponentBase<TemplateOwner> {
public:
    std::vector<ObjRef> templates;

    void Adopt(GameObject* made) { templates.emplace_back(made); }
    void OnDestroy() override;
};

}  // namespace eng
