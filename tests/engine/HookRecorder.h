// A component that writes every hook it receives into a shared journal, as "tag.Hook".
// Copies keep the journal and the tag, so instantiated copies write into the same journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"

namespace enginetest {

using Journal = std::vector<std::string>;

class HookRecorder : public eng::ComponentBase<HookRecorder> {
public:
    HookRecorder(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

    // Run inside Start/Update after the entry is written (to make objects or components mid-frame). A callback
    // may replace or clear itself: it runs from a copy.
    std::function<void(HookRecorder&)> onUpdate;
    std::function<void(HookRecorder&)> onStart;

    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override {
        Write("Start");
        if (auto f = onStart) f(*this);
    }
    void Update() override {
        Write("Update");
        if (auto f = onUpdate) f(*this);
    }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }

    const std::string& tag() const { return tag_; }

private:
    void Write(const char* hook) { journal_->push_back(tag_ + "." + hook); }
    Journal* journal_;
    std::string tag_;
};

// The journal's entries since the last call, then forgets them.
inline Journal Take(Journal& journal) {
    Journal out;
    out.swap(journal);
    return out;
}

}  // namespace enginetest
