// A line through a list of points, drawn with its own material from the start colour to the end colour.
// Simplify thins it by Ramer-Douglas-Peucker: first and last stay; no dropped point lies beyond the tolerance.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"

namespace eng {

class LineRenderer : public ComponentBase<LineRenderer> {
public:
    Material material{"Line"};  // this line's own: changing it never changes another line
    float width = 0.05f;        // world units
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;  // points are world positions (else in the object's space)

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin; shrinking drops points from the end.
    void SetPositionCount(int count);
    Vec3 GetPosition(int index) const;        // the origin for an index outside the line
    void SetPosition(int index, Vec3 point);  // ignored outside the line
    void AddPosition(Vec3 point) { positions_.push_back(point); }
    const std::vector<Vec3>& GetPositions() const { return positions_; }
    void SetPositions(std::vector<Vec3> points) { positions_ = std::move(points); }

    void Simplify(float tolerance) { positions_ = SimplifyPoints(positions_, tolerance); }
    // The points that Simplify keeps, in their order. A point stays when it lies more than `tolerance` from
    // the segment between the kept points around it (distance in 3D, to the segment, not the infinite line,
    // so closed strokes whose ends meet are simplified too).
    static std::vector<Vec3> SimplifyPoints(const std::vector<Vec3>& points, float tolerance);

private:
    std::vector<Vec3> positions_;
};

}  // namespace eng
