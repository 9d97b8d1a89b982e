#include "game/runtime/AutoDestroyPS.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "game/runtime/PoolManager.h"

namespace {

void StopEverySystem(eng::GameObject& obj) {
    for (const auto& c : obj.components())
        if (auto* ps = dynamic_cast<eng::ParticleSystem*>(c.get())) ps->Stop(false);
    for (eng::Transform* child : obj.transform().children()) StopEverySystem(child->gameObject());
}

}  // namespace

void AutoDestroyPS::OnEnable() {
    timeLeft = ShowingLength();
    if (!PooledItem) {
        world().Destroy(&gameObject(), timeLeft);
        return;
    }
    // One timer per showing: a timer left over from an earlier showing that was handed back early must not
    // cut this one short.
    if (UThread* previous = m_ReturnTask.get()) previous->End();
    eng::ObjRef self = &gameObject();
    eng::Ref<AutoDestroyPS> effect = this;
    m_ReturnTask = UThread::StartThread(
        [self, effect](UThread& ut) {
            // The task outlives scene changes; the effect may have gone with its scene.
            eng::GameObject* obj = self.get();
            AutoDestroyPS* ps = effect.get();
            if (!obj || !ps) return ut.End();
            if (ut.timeLive() < ps->timeLeft) return;
            StopEverySystem(*obj);
            if (PoolManager* pools = PoolManager::Instance())
                pools->ReturnInstance(obj);
            else
                obj->SetActive(false);
            ut.End();
        },
        "Particle Return");
}

void AutoDestroyPS::OnInstantiated(const eng::InstantiateMap& /*map*/) { m_ReturnTask.Reset(); }

float AutoDestroyPS::ShowingLength() const {
    const eng::ParticleSystem* ps = gameObject().GetComponent<eng::ParticleSystem>();
    if (!ps) ps = gameObject().GetComponentInChildren<eng::ParticleSystem>(true);
    if (!ps) {
        eng::LogWarning("effect \"" + gameObject().name() + "\" has no particle system; it ends at once");
        return 0;
    }
    return ps->startLifetime + ps->duration;
}
