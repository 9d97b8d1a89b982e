// The baseline: the published one-stroke template matcher ("$1"): resample to 64 points, rotate the indicative
// angle to zero, scale to a square, move the centroid to the origin, then golden-section search over +-45 degrees.
#pragma once

#include <string>
#include <vector>

struct DollarPoint {
    double x = 0, y = 0;
};

class DollarOneRecognizer {
public:
    static constexpr int kPoints = 64;
    static constexpr double kSquare = 250.0;

    struct Result {
        int index = -1;  // template index, -1 when there are no templates
        double score = 0;
    };

    // Normalised form of a stroke as both templates and candidates use it.
    static std::vector<DollarPoint> Normalise(const std::vector<DollarPoint>& stroke);

    void AddTemplate(std::string name, const std::vector<DollarPoint>& stroke);
    Result Recognize(const std::vector<DollarPoint>& stroke) const;
    // Distance between two normalised strokes at their best rotation within the search window.
    static double DistanceAtBestAngle(const std::vector<DollarPoint>& a, const std::vector<DollarPoint>& b);

    const std::string& name(int index) const { return names_[static_cast<size_t>(index)]; }
    int size() const { return static_cast<int>(templates_.size()); }

private:
    std::vector<std::string> names_;
    std::vector<std::vector<DollarPoint>> templates_;
};
