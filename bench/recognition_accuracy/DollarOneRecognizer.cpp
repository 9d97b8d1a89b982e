/*
 * Matches a drawn stroke against stored example strokes by the average distance between points of
 * equal index. Templates and candidates go through the same Normalise, once when AddTemplate
 * stores them and once per Recognize call, so the search compares lists of equal length. Recognize
 * then finds the candidate's best angle against each template and keeps the nearest one. Resample
 * and Centroid need at least one point, which Normalise supplies for an empty stroke.
 */
#include "bench/recognition_accuracy/DollarOneRecognizer.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWindow = 45.0 * kPi / 180.0;
constexpr double kPrecision = 2.0 * kPi / 180.0;
// About 0.618, whose square equals one minus itself; this lets DistanceAtBestAngle reuse one of
// its two probes after the window shrinks.
const double kPhi = 0.5 * (-1.0 + std::sqrt(5.0));

double Dist(DollarPoint a, DollarPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

double PathLength(const std::vector<DollarPoint>& pts) {
    double d = 0;
    for (size_t i = 1; i < pts.size(); ++i) d += Dist(pts[i - 1], pts[i]);
    return d;
}

// Walks the path and carries leftover length in d: with an interval of 10, a first segment of 25
// gives points at 10 and 20 and leaves d at 5. Needs n of at least 2.
std::vector<DollarPoint> Resample(std::vector<DollarPoint> pts, int n) {
    double interval = PathLength(pts) / (n - 1);
    double d = 0;
    std::vector<DollarPoint> out{pts.front()};
    for (size_t i = 1; i < pts.size(); ++i) {
        double seg = Dist(pts[i - 1], pts[i]);
        // d is below interval here, so a zero-length segment cannot enter and divide by zero. A
        // stroke without length has interval 0 and is filled with copies of its point below.
        if (interval > 0 && d + seg >= interval) {
            DollarPoint q{pts[i - 1].x + ((interval - d) / seg) * (pts[i].x - pts[i - 1].x),
                          pts[i - 1].y + ((interval - d) / seg) * (pts[i].y - pts[i - 1].y)};
            out.push_back(q);
            pts.insert(pts.begin() + static_cast<long>(i), q);  // q starts the next segment
            d = 0;
        } else {
            d += seg;
        }
    }
    while (static_cast<int>(out.size()) < n) out.push_back(pts.back());  // rounding can leave the last one out
    out.resize(static_cast<size_t>(n));
    return out;
}

DollarPoint Centroid(const std::vector<DollarPoint>& pts) {
    DollarPoint c;
    for (DollarPoint p : pts) {
        c.x += p.x;
        c.y += p.y;
    }
    c.x /= static_cast<double>(pts.size());
    c.y /= static_cast<double>(pts.size());
    return c;
}

std::vector<DollarPoint> RotateBy(const std::vector<DollarPoint>& pts, double angle) {
    DollarPoint c = Centroid(pts);
    double cs = std::cos(angle), sn = std::sin(angle);
    std::vector<DollarPoint> out;
    out.reserve(pts.size());
    for (DollarPoint p : pts)
        out.push_back({(p.x - c.x) * cs - (p.y - c.y) * sn + c.x, (p.x - c.x) * sn + (p.y - c.y) * cs + c.y});
    return out;
}

// Pairs points by index, so b needs at least as many points as a.
double PathDistance(const std::vector<DollarPoint>& a, const std::vector<DollarPoint>& b) {
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i) d += Dist(a[i], b[i]);
    return d / static_cast<double>(a.size());
}

double DistanceAtAngle(const std::vector<DollarPoint>& pts, const std::vector<DollarPoint>& t, double angle) {
    return PathDistance(RotateBy(pts, angle), t);
}

}  // namespace

std::vector<DollarPoint> DollarOneRecognizer::Normalise(const std::vector<DollarPoint>& stroke) {
    std::vector<DollarPoint> pts = stroke;
    if (pts.empty()) pts.push_back({});
    pts = Resample(pts, kPoints);
    DollarPoint c = Centroid(pts);
    // Turns the stroke until its centroid lies along +x from the first point: a centroid at 45
    // degrees gives a turn of -45.
    pts = RotateBy(pts, -std::atan2(c.y - pts.front().y, c.x - pts.front().x));
    double minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (DollarPoint p : pts) {
        minX = std::fmin(minX, p.x);
        maxX = std::fmax(maxX, p.x);
        minY = std::fmin(minY, p.y);
        maxY = std::fmax(maxY, p.y);
    }
    double w = maxX - minX, h = maxY - minY;
    // The axes scale separately: a 100 x 50 box gets factors 2.5 and 5. An axis without extent
    // keeps its values, which avoids dividing by zero.
    for (DollarPoint& p : pts) {
        p.x = w > 0 ? p.x * (kSquare / w) : p.x;
        p.y = h > 0 ? p.y * (kSquare / h) : p.y;
    }
    c = Centroid(pts);
    for (DollarPoint& p : pts) {
        p.x -= c.x;
        p.y -= c.y;
    }
    return pts;
}

// Both lists grow together, so a Result index fits either one.
void DollarOneRecognizer::AddTemplate(std::string name, const std::vector<DollarPoint>& stroke) {
    names_.push_back(std::move(name));
    templates_.push_back(Normalise(stroke));
}

double DollarOneRecognizer::DistanceAtBestAngle(const std::vector<DollarPoint>& a, const std::vector<DollarPoint>& b) {
    double lo = -kWindow, hi = kWindow;
    double x1 = kPhi * lo + (1 - kPhi) * hi, f1 = DistanceAtAngle(a, b, x1);
    double x2 = (1 - kPhi) * lo + kPhi * hi, f2 = DistanceAtAngle(a, b, x2);
    // The 90 degree window shrinks to 0.618 of its width per pass and falls below 2 degrees after
    // 8 passes, at one new distance each.
    while (std::fabs(hi - lo) > kPrecision) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = kPhi * lo + (1 - kPhi) * hi;
            f1 = DistanceAtAngle(a, b, x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = (1 - kPhi) * lo + kPhi * hi;
            f2 = DistanceAtAngle(a, b, x2);
        }
    }
    return std::fmin(f1, f2);
}

DollarOneRecognizer::Result DollarOneRecognizer::Recognize(const std::vector<DollarPoint>& stroke) const {
    Result r;
    if (templates_.empty()) return r;
    std::vector<DollarPoint> pts = Normalise(stroke);
    double best = INFINITY;
    for (size_t i = 0; i < templates_.size(); ++i) {
        double d = DistanceAtBestAngle(pts, templates_[i]);
        // Strictly less, so the earlier of two equally near templates wins.
        if (d < best) {
            best = d;
            r.index = static_cast<int>(i);
        }
    }
    // Divides by half the square's diagonal, about 176.8: an average distance of 17.7 scores about
    // 0.9.
    r.score = 1.0 - best / (0.5 * std::sqrt(2.0 * kSquare * kSquare));
    return r;
}
