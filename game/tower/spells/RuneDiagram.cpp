/*
 * Copies a spell's trace path into the line and pins the marker to its start; with no spell, or
 * fewer than two points, the line is emptied and marker and frame are hidden.
 */
#include "game/tower/spells/RuneDiagram.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/Spell.h"

void RuneDiagram::Show(const Spell* spell) {
    eng::LineRenderer* l = line.get();
    eng::GameObject* marker = startMarker.get();
    const bool drawn = spell && spell->tracePath.size() >= 2;
    if (l) {
        std::vector<eng::Vec3> points;
        if (drawn)
            for (const eng::Vec2& p : spell->tracePath) points.push_back({p.x, p.y, 0});
        // Set even when nothing is drawn: the empty list wipes the previous rune and turns
        // showing() false.
        l->SetPositions(std::move(points));
        l->useWorldSpace = false;
        l->startColor = startColour;
        l->endColor = endColour;
    }
    if (eng::GameObject* backing = frame.get()) backing->SetActive(drawn);
    if (!marker) return;
    marker->SetActive(drawn);
    if (!drawn) return;
    if (auto* rt = marker->GetComponent<eng::RectTransform>()) {
        const eng::Vec2 start = spell->TraceStart();
        // Equal anchors pin the marker to one point of the rect: a start of (0.2, 0.8) sits a
        // fifth across and four fifths up at any size.
        rt->anchorMin = start;
        rt->anchorMax = start;
        rt->anchoredPosition = {};
    }
}

bool RuneDiagram::showing() const {
    const eng::LineRenderer* l = line.get();
    return l && l->positionCount() >= 2;
}

void RuneDiagram::OnInstantiated(const eng::InstantiateMap& map) {
    if (eng::LineRenderer* l = line.get()) line = map.MapAs(l);
    if (eng::GameObject* m = startMarker.get()) startMarker = map.Map(m);
    if (eng::GameObject* f = frame.get()) frame = map.Map(f);
}
