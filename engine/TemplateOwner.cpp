/*
 * Queues the adopted templates for destruction when their owner goes, skipping those already gone.
 */
#include "engine/TemplateOwner.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace eng {

void TemplateOwner::OnDestroy() {
    for (const ObjRef& t : templates)
        if (GameObject* obj = t.get()) world().Destroy(obj);
    templates.clear();
}

}  // namespace eng
