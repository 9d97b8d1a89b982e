// The rune of a spell drawn as the finger draws it, so that a player can learn it before a battle: the clean
// path as a line inside this widget's rect (unit square, y up), bright where the finger starts and fading
// toward where it lifts, with a marker on the starting point. A spell without a path shows nothing.
#pragma once

#include "engine/Component.h"
#include "engine/LineRenderer.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class Spell;

class RuneDiagram : public eng::ComponentBase<RuneDiagram> {
public:
    eng::Ref<eng::LineRenderer> line;  // on this object, points in the rect's unit square
    eng::ObjRef startMarker;           // a child whose anchors are moved to the starting point
    eng::ObjRef frame;                 // the backing around the diagram, hidden with it; may be unset
    eng::Color startColour{1.0f, 0.92f, 0.62f, 1};
    eng::Color endColour{0.93f, 0.55f, 0.2f, 0.55f};

    void Show(const Spell* spell);
    void Clear() { Show(nullptr); }
    bool showing() const;

    void OnInstantiated(const eng::InstantiateMap& map) override;
};
