/*
 * Blends the position, rotation and field of view of the child cameras into this object's
 * transform and its own camera, if it has one. The setters only store weights and priorities by
 * child index; Apply reads them and writes the result. Weights need not add up to 1, because Apply
 * divides by their total.
 */
#include "engine/CameraMixer.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace eng {

void CameraMixer::Grow() {
    // Grows but never shrinks, so values set earlier survive when children are added, and Apply
    // can index both arrays by child.
    if (weights_.size() < ChildCameras.size()) weights_.resize(ChildCameras.size(), 0.0f);
    if (priorities_.size() < ChildCameras.size()) priorities_.resize(ChildCameras.size(), 0);
}

float CameraMixer::GetWeight(int child) const {
    return child >= 0 && static_cast<size_t>(child) < weights_.size() ? weights_[static_cast<size_t>(child)] : 0.0f;
}

void CameraMixer::SetWeight(int child, float weight) {
    Grow();
    if (child < 0 || static_cast<size_t>(child) >= weights_.size()) return;
    weights_[static_cast<size_t>(child)] = Clamp01(weight);
}

void CameraMixer::SetPriority(int child, int priority) {
    Grow();
    if (child < 0 || static_cast<size_t>(child) >= priorities_.size()) return;
    priorities_[static_cast<size_t>(child)] = priority;
}

void CameraMixer::Apply() {
    Grow();
    float total = 0;
    Vec3 position{};
    float fov = 0;
    Quat first{};
    float q[4] = {0, 0, 0, 0};
    bool any = false;
    int best = -1;
    for (size_t i = 0; i < ChildCameras.size(); ++i) {
        GameObject* child = ChildCameras[i].get();
        if (!child) continue;
        // The strict comparison gives a tie to the earlier child.
        if (best < 0 || priorities_[i] > priorities_[static_cast<size_t>(best)]) best = static_cast<int>(i);
        const float w = weights_[i];
        if (w <= 0) continue;
        const Transform& t = child->transform();
        Quat r = t.rotation();
        if (!any) first = r;
        // Quaternions q and -q turn alike: fold each onto the first so the mean does not cancel out.
        if (Quat::Dot(first, r) < 0) r = {-r.x, -r.y, -r.z, -r.w};
        any = true;
        total += w;
        position = position + t.position() * w;
        q[0] += r.x * w;
        q[1] += r.y * w;
        q[2] += r.z * w;
        q[3] += r.w * w;
        const Camera* c = child->GetComponent<Camera>();
        // A child without a camera counts as 60 degrees. Weights 1 and 0.5 with views of 60 and 30
        // give 75 / 1.5 = 50.
        fov += (c ? c->fieldOfView : 60.0f) * w;
    }
    Camera* own = gameObject().GetComponent<Camera>();
    Transform& self = transform();
    if (!any) {
        GameObject* shown = best >= 0 ? ChildCameras[static_cast<size_t>(best)].get() : nullptr;
        if (!shown) return;
        self.SetPosition(shown->transform().position());
        self.SetRotation(shown->transform().rotation());
        if (const Camera* c = shown->GetComponent<Camera>(); c && own) own->fieldOfView = c->fieldOfView;
        return;
    }
    self.SetPosition(position * (1.0f / total));
    // Normalizing takes the place of dividing by the total, as only the direction of the summed
    // quaternion matters.
    self.SetRotation(Quat{q[0], q[1], q[2], q[3]}.Normalized());
    if (own) own->fieldOfView = fov / total;
}

}  // namespace eng
