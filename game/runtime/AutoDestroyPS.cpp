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
    // The task outlives scene changes; the effect may have gone with its scene.
    m_ReturnTask = UThread::StartThread(WhileOwnerLives(this, &AutoDestroyPS::ReturnWhenShown), "Particle Return");
}

void AutoDestroyPS::ReturnWhenShown(UThread& task) {
    if (task.timeLive() < timeLeft) return;
    eng::GameObject& obj = gameObject();
    StopEverySystem(obj);
    if (PoolManager* pools = PoolManager::Instance())
        pools->ReturnInstance(&obj);
    else
        obj.SetActive(false);
    task.End();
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
