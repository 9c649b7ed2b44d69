/*
 * Turns closed pixel outlines into chains of straight lines and cubic Bézier splines. Each outline
 * is handled alone: it is cut into curves at its sharp corners, single-pixel steps are dropped,
 * the points are smoothed, and each curve is fitted by least squares, splitting in two where one
 * cubic will not do. The order matters, since the step removal compares exact integer offsets that
 * smoothing destroys. Adjoining curves share their corner point, which stays put until the final
 * alignment, so the chain remains closed.
 */
#include "document/selection/curve_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

namespace {

// The fixed fitting parameters.
constexpr double kAlignTolerance = 0.5;
constexpr double kCornerAlwaysAngle = 60.0;
constexpr int kCornerNeighbours = 4;
constexpr double kCornerAngle = 100.0;
constexpr double kFitErrorLimit = 0.4;
constexpr int kSmoothAltNeighbours = 1;
constexpr double kSmoothAltAngleGain = 10.0;
constexpr int kSmoothPasses = 4;
constexpr double kSmoothFraction = 0.33;
constexpr int kSmoothNeighbours = 2;
constexpr double kLineRevertLimit = 0.01;
constexpr double kLineDistanceLimit = 0.5;
constexpr double kReparamMinGain = 0.01;
constexpr double kReparamMaxError = 1.0;
constexpr double kSubdivideSearchFraction = 0.1;
constexpr int kSubdivideNeighbours = 4;
constexpr double kSubdivideAxisLimit = 0.03;
constexpr int kTangentNeighbours = 3;
constexpr double kEpsilon = 0.00001;

using Vec = FitPoint2;

Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, double s)
{
    return {a.x * s, a.y * s};
}
double Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y;
}
double Length(Vec a)
{
    return std::sqrt(Dot(a, a));
}

bool NearlyEqual(double a, double b)
{
    return a == b || std::fabs(a - b) <= kEpsilon;
}

// The angle between two vectors in degrees; none for a zero vector.
std::optional<double> Angle(Vec a, Vec b)
{
    const double la = Length(a), lb = Length(b);
    if (!(la > 0) || !(lb > 0))
        return std::nullopt;
    double cosine = Dot(a, b) / (la * lb);
    // Rounding can carry the cosine of parallel vectors just beyond 1 or -1, where acos returns
    // NaN. Snapping nearby values as well makes a straight run come out at 180 degrees.
    if (NearlyEqual(cosine, 1.0) || cosine > 1.0)
        cosine = 1.0;
    else if (NearlyEqual(cosine, -1.0) || cosine < -1.0)
        cosine = -1.0;
    return std::acos(cosine) * 180.0 / M_PI;
}

// ---- Corners --------------------------------------------------------------------------------

double CornerAngle(const std::vector<OutlineVertex>& v, int i)
{
    const int n = static_cast<int>(v.size());
    Vec in{0, 0}, out{0, 0};
    // Both sums point away from v[i], so a straight run gives 180 degrees. With unit steps
    // arriving along x and leaving along y they are (-10, 0) and (0, 10), which is 90 degrees and
    // within kCornerAngle.
    for (int k = 1; k <= kCornerNeighbours; ++k) {
        const OutlineVertex& before = v[((i - k) % n + n) % n];
        const OutlineVertex& after = v[(i + k) % n];
        in = in + Vec{double(before.x - v[i].x), double(before.y - v[i].y)};
        out = out + Vec{double(after.x - v[i].x), double(after.y - v[i].y)};
    }
    // A zero sum has no direction: no corner there.
    return Angle(in, out).value_or(180.0);
}

// ---- Curves ---------------------------------------------------------------------------------

struct CurvePoint {
    double x, y, t;
};

struct Curve {
    std::vector<CurvePoint> points;
    bool cyclic = false;
    std::optional<Vec> startTangent, endTangent;
};

Vec At(const Curve& c, std::size_t i)
{
    return {c.points[i].x, c.points[i].y};
}

std::vector<Curve> CutAtCorners(const PixelOutline& outline)
{
    const std::vector<OutlineVertex>& v = outline.vertices;
    const int n = static_cast<int>(v.size());
    const auto point = [&v](int i) { return CurvePoint{double(v[i].x), double(v[i].y), 0.0}; };
    const std::vector<int> corners = find_outline_corners(v);
    std::vector<Curve> curves;
    if (corners.empty()) {
        Curve curve;
        curve.cyclic = true;
        for (int i = 0; i < n; ++i)
            curve.points.push_back(point(i));
        curves.push_back(std::move(curve));
        return curves;
    }
    // A corner vertex ends one curve and starts the next, so the fitted splines meet. With 20
    // vertices and corners 5 and 12 the curves are 5 to 12, then 12 to 19 followed by 0 to 5. A
    // single corner gives one curve that starts and ends at it.
    for (std::size_t c = 0; c + 1 < corners.size(); ++c) {
        Curve curve;
        for (int i = corners[c]; i <= corners[c + 1]; ++i)
            curve.points.push_back(point(i));
        curves.push_back(std::move(curve));
    }
    Curve last;
    for (int i = corners.back(); i < n; ++i)
        last.points.push_back(point(i));
    for (int i = 0; i <= corners.front(); ++i)
        last.points.push_back(point(i));
    curves.push_back(std::move(last));
    return curves;
}

bool IsKnee(Vec d1, Vec d2, bool clockwise)
{
    // Each row holds d1 and then d2, the unit steps from the point to its predecessor and its
    // successor, for one quarter turn. Exact comparison works because the coordinates are still
    // whole numbers here.
    static constexpr int kClockwise[4][4] = {
        {-1, 0, 0, 1}, {0, 1, 1, 0}, {1, 0, 0, -1}, {0, -1, -1, 0}};
    static constexpr int kCounterClockwise[4][4] = {
        {0, 1, -1, 0}, {1, 0, 0, 1}, {0, -1, 1, 0}, {-1, 0, 0, -1}};
    for (const auto& k : clockwise ? kClockwise : kCounterClockwise)
        if (d1.x == k[0] && d1.y == k[1] && d2.x == k[2] && d2.y == k[3])
            return true;
    return false;
}

void RemoveKnees(Curve& c, bool clockwise)
{
    const std::size_t n = c.points.size();
    if (n < 3)
        return;
    std::vector<CurvePoint> kept;
    Vec previous = c.cyclic ? At(c, n - 1) : At(c, 0);
    const std::size_t first = c.cyclic ? 0 : 1, last = c.cyclic ? n : n - 1;
    if (!c.cyclic)
        kept.push_back(c.points[0]);
    for (std::size_t i = first; i < last; ++i) {
        const Vec p = At(c, i);
        const Vec s = At(c, (i + 1) % n);
        if (IsKnee(previous - p, s - p, clockwise))
            continue;
        kept.push_back(c.points[i]);
        // A dropped point does not become the predecessor. For (0,0), (1,0), (1,1) clockwise,
        // (1,0) goes, and (1,1) is then measured from (0,0), a diagonal offset that no table row
        // matches, so it stays.
        previous = p;
    }
    if (!c.cyclic)
        kept.push_back(c.points[n - 1]);
    c.points = std::move(kept);
}

struct Neighbours {
    Vec in, out;
    int count;
};

// The summed offsets to up to k points on each side of j, both sides over the same count.
Neighbours NeighbourVectors(const std::vector<CurvePoint>& p, bool cyclic, std::size_t j, int k)
{
    const int n = static_cast<int>(p.size());
    const int index = static_cast<int>(j);
    int before = k, after = k;
    if (!cyclic) {
        before = std::min(k, index);
        after = std::min(k, n - 1 - index);
    }
    before = std::min(before, after);
    const Vec here{p[j].x, p[j].y};
    Neighbours result{{0, 0}, {0, 0}, after};
    for (int i = 1; i <= before; ++i) {
        const CurvePoint& q = p[((index - i) % n + n) % n];
        result.in = result.in + (Vec{q.x, q.y} - here);
    }
    for (int i = 1; i <= after; ++i) {
        const CurvePoint& q = p[(index + i) % n];
        result.out = result.out + (Vec{q.x, q.y} - here);
    }
    return result;
}

double SmoothingAngle(const Neighbours& v)
{
    const double angle = Angle(v.in, v.out).value_or(180.0);
    // A straight run (180) comes to -90 and a right angle to 0, so above 45 degrees a larger
    // result means a sharper bend.
    return angle > 45.0 ? 90.0 - angle : angle;
}

void Smooth(Curve& c)
{
    const std::size_t n = c.points.size();
    if (n < 5)
        return;
    for (int pass = 0; pass < kSmoothPasses; ++pass) {
        // Each pass reads c.points and writes a copy, so points move by their neighbours' old
        // positions and the order of the inner loop has no effect.
        std::vector<CurvePoint> smoothed = c.points;
        const std::size_t first = c.cyclic ? 0 : 1, last = c.cyclic ? n : n - 1;
        for (std::size_t j = first; j < last; ++j) {
            Neighbours v = NeighbourVectors(c.points, c.cyclic, j, kSmoothNeighbours);
            const Neighbours alt = NeighbourVectors(c.points, c.cyclic, j, kSmoothAltNeighbours);
            const Vec altSum = alt.in + alt.out;
            // The nearest neighbours take over where they show a clearly sharper bend: 120 degrees
            // against 150 compare as -30 and -60, a gain of 30. Their summed offset must also be
            // slanted, with neither component zero.
            if (SmoothingAngle(alt) - SmoothingAngle(v) >= kSmoothAltAngleGain && altSum.x != 0 &&
                altSum.y != 0)
                v = alt;
            if (v.count == 0)
                continue;
            // On an evenly spaced straight run the two sums cancel and the point stays. At a right
            // angle with unit steps they are (-3, 0) and (0, 3), and with a count of 2 the point
            // moves by (-0.495, 0.495).
            const Vec offset = (v.in + v.out) * (kSmoothFraction / v.count);
            smoothed[j].x += offset.x;
            smoothed[j].y += offset.y;
        }
        c.points = std::move(smoothed);
    }
}

// ---- Splines --------------------------------------------------------------------------------

Vec Evaluate(const Vec* control, int degree, double t)
{
    Vec v[4];
    for (int i = 0; i <= degree; ++i)
        v[i] = control[i];
    // De Casteljau's scheme: each level blends adjacent points and leaves one fewer, until v[0] is
    // the point at t. The array limits the degree to 3.
    for (int level = degree; level > 0; --level)
        for (int i = 0; i < level; ++i)
            v[i] = v[i] * (1 - t) + v[i + 1] * t;
    return v[0];
}

Vec Evaluate(const FitSpline& s, double t)
{
    const Vec control[4] = {s.start, s.control1, s.control2, s.end};
    return Evaluate(control, s.degree == 1 ? 1 : 3, t);
}

FitSpline Straight(Vec start, Vec end)
{
    FitSpline s;
    // With its controls on the ends a cubic traces the same segment, so the shape holds if the
    // degree is later read as 3.
    s.start = s.control1 = start;
    s.end = s.control2 = end;
    s.degree = 1;
    return s;
}

FitSpline StraightOver(const Curve& c)
{
    return Straight(At(c, 0), At(c, c.points.size() - 1));
}

Vec StartTangent(const Curve& c)
{
    Vec sum{0, 0};
    int count = 0;
    for (std::size_t k = 1; k <= kTangentNeighbours && k < c.points.size(); ++k, ++count)
        sum = sum + (At(c, k) - At(c, 0));
    // The mean is not normalised; the factors FitCubic solves for make up for its length.
    return count ? sum * (1.0 / count) : sum;
}

Vec EndTangent(const Curve& c)
{
    const std::size_t last = c.points.size() - 1;
    Vec sum{0, 0};
    int count = 0;
    // Taken in the direction of travel, like the start tangent, which lets SplitAndFit average the
    // two. FitCubic therefore normally arrives at a negative factor for the second control point.
    for (std::size_t k = 1; k <= kTangentNeighbours && k <= last; ++k, ++count)
        sum = sum + (At(c, last) - At(c, last - k));
    return count ? sum * (1.0 / count) : sum;
}

// Chord-length parameters; false for a curve of zero length.
bool SetParameters(Curve& c)
{
    double total = 0;
    c.points[0].t = 0;
    for (std::size_t i = 1; i < c.points.size(); ++i) {
        // Points (0,0), (3,4), (3,9) accumulate 0, 5 and 10 and end up with the parameters 0, 0.5
        // and 1. Points that all coincide leave a total of 0, which cannot be divided by.
        total += Length(At(c, i) - At(c, i - 1));
        c.points[i].t = total;
    }
    if (!(total > 0) || !std::isfinite(total))
        return false;
    for (CurvePoint& p : c.points)
        p.t /= total;
    return true;
}

std::optional<FitSpline> FitCubic(const Curve& c, Vec t1, Vec t2)
{
    const Vec p0 = At(c, 0), pn = At(c, c.points.size() - 1);
    double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        const double t = c.points[i].t, s = 1 - t;
        const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
        const Vec a1 = t1 * b1, a2 = t2 * b2;
        // The ends are fixed and each control point may only slide along its tangent, which leaves
        // two unknown factors. d is what remains of the point after taking away the cubic with
        // both controls on the ends; the sums form the normal equations, solved below by Cramer's
        // rule.
        const Vec d = At(c, i) - (p0 * (b0 + b1) + pn * (b2 + b3));
        c11 += Dot(a1, a1);
        c12 += Dot(a1, a2);
        c22 += Dot(a2, a2);
        x1 += Dot(a1, d);
        x2 += Dot(a2, d);
    }
    const double det = c11 * c22 - c12 * c12;
    // A zero tangent makes det 0; FitCurve then falls back on an earlier fit or a straight line.
    if (NearlyEqual(det, 0.0) || !std::isfinite(det))
        return std::nullopt;
    const double alpha1 = (x1 * c22 - x2 * c12) / det;
    const double alpha2 = (c11 * x2 - c12 * x1) / det;
    if (!std::isfinite(alpha1) || !std::isfinite(alpha2))
        return std::nullopt;
    FitSpline s;
    s.start = p0;
    s.control1 = p0 + t1 * alpha1;
    s.control2 = pn + t2 * alpha2;
    s.end = pn;
    s.degree = 3;
    return s;
}

struct FitError {
    double error;
    std::size_t worst;
};

FitError ErrorOf(const FitSpline& s, const Curve& c)
{
    // The floor keeps the error above zero, because FitCurve divides by it on its next turn.
    FitError result{static_cast<double>(FLT_MIN), 0};
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        const double d = Length(Evaluate(s, c.points[i].t) - At(c, i));
        if (d > result.error) {
            result.error = d;
            result.worst = i;
        }
    }
    return result;
}

// One Newton step of every point's parameter toward the spline; false at the first point
// that moves away.
bool Reparameterise(const FitSpline& s, Curve& c)
{
    const Vec q[4] = {s.start, s.control1, s.control2, s.end};
    const Vec q1[3] = {(q[1] - q[0]) * 3, (q[2] - q[1]) * 3, (q[3] - q[2]) * 3};
    const Vec q2[2] = {(q1[1] - q1[0]) * 2, (q1[2] - q1[1]) * 2};
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        const Vec p = At(c, i);
        const double t = c.points[i].t;
        const Vec diff = Evaluate(q, 3, t) - p;
        const Vec d1 = Evaluate(q1, 2, t), d2 = Evaluate(q2, 1, t);
        // Newton's step toward a zero of Dot(diff, d1), where the offset stands square to the
        // spline; the denominator is the derivative of that product.
        const double next = t - Dot(diff, d1) / (Dot(d1, d1) + Dot(diff, d2));
        if (!std::isfinite(next))
            return false;
        c.points[i].t = next;
        if (Length(Evaluate(q, 3, next) - p) > Length(diff))
            return false;
    }
    return true;
}

// Marks the spline straight when its points lie close to its chord on average.
void CheckStraight(FitSpline& s, const Curve& c)
{
    const bool vertical = NearlyEqual(s.start.x, s.end.x);
    const double slope = vertical ? 0 : (s.end.y - s.start.y) / (s.end.x - s.start.x);
    const double denominator = std::sqrt(slope * slope + 1);
    double sum = 0;
    for (const CurvePoint& p : c.points) {
        const Vec q = Evaluate(s, p.t);
        sum += vertical ? std::fabs(q.x - s.start.x)
                        : std::fabs(slope * (q.x - s.start.x) - (q.y - s.start.y)) / denominator;
    }
    const double mean = sum / c.points.size();
    // Divided by the number of points a second time, so longer curves count as straighter. A mean
    // of 0.3 makes the spline a line, with linearity 0.015 over 20 points but 0.0075 over 40;
    // against the limit of 0.01, RevertLines can undo only the first.
    s.linearity = mean / c.points.size();
    if (mean < kLineDistanceLimit)
        s.degree = 1;
}

bool PassesSubdivisionTest(const Curve& c, std::size_t i)
{
    const Neighbours v = NeighbourVectors(c.points, c.cyclic, i, kSubdivideNeighbours);
    if (v.count != kSubdivideNeighbours)
        return false;
    const auto below = [](double value) { return std::fabs(value) < kSubdivideAxisLimit; };
    const auto oneBelow = [&below](Vec a) { return below(a.x) != below(a.y); };
    const auto noneBelow = [&below](Vec a) { return !below(a.x) && !below(a.y); };
    // Looks for the place where a run along an axis meets a slanted one. Summed offsets of (-10,
    // 0) and (10, 4) pass, as only the first has a component below kSubdivideAxisLimit.
    return (oneBelow(v.in) && noneBelow(v.out)) || (oneBelow(v.out) && noneBelow(v.in));
}

std::size_t SubdivisionIndex(const Curve& c, std::size_t worst)
{
    const std::size_t n = c.points.size();
    const std::size_t search = static_cast<std::size_t>(n * kSubdivideSearchFraction);
    std::optional<std::size_t> found;
    // Later hits overwrite earlier ones, so the match farthest from worst wins. With 55 points and
    // worst at 20 this tests 20 down to 16, and only if nothing passes, 21 up to 25. Below ten
    // points nothing is searched and worst itself is used.
    for (std::size_t k = 0, i = worst; k < search && i > 0; ++k, --i)
        if (PassesSubdivisionTest(c, i))
            found = i;
    if (!found)
        for (std::size_t k = 0, i = worst + 1; k < search && i + 1 < n; ++k, ++i)
            if (PassesSubdivisionTest(c, i))
                found = i;
    return found.value_or(worst);
}

FitSplineList FitCurve(Curve& c);

// Splits the curve at `s`, both pieces sharing the tangent across the split.
FitSplineList SplitAndFit(const Curve& c, std::size_t s)
{
    Curve left, right;
    // The point at s goes into both pieces, so their splines meet there, and the common tangent
    // gives both fits one direction at the join.
    left.points.assign(c.points.begin(), c.points.begin() + s + 1);
    right.points.assign(c.points.begin() + s, c.points.end());
    left.startTangent = c.startTangent;
    right.endTangent = c.endTangent;
    const Vec shared = (EndTangent(left) + StartTangent(right)) * 0.5;
    left.endTangent = right.startTangent = shared;
    FitSplineList result = FitCurve(left);
    FitSplineList rightSplines = FitCurve(right);
    result.insert(result.end(), rightSplines.begin(), rightSplines.end());
    return result;
}

FitSplineList FitCurve(Curve& c)
{
    const std::size_t n = c.points.size();
    if (n < 2)
        return {};
    if (n <= 3 || !SetParameters(c))
        return {StraightOver(c)};
    if (!c.startTangent)
        c.startTangent = StartTangent(c);
    if (!c.endTangent)
        c.endTangent = EndTangent(c);

    std::optional<FitSpline> best;
    double bestError = FLT_MAX, previousError = FLT_MAX;
    std::size_t worst = 0;
    for (;;) {
        const std::optional<FitSpline> spline = FitCubic(c, *c.startTangent, *c.endTangent);
        if (!spline)
            break;
        const FitError error = ErrorOf(*spline, c);
        if (!std::isfinite(error.error))
            break;
        worst = error.worst;
        if (error.error <= previousError) {
            best = spline;
            bestError = error.error;
        }
        // Errors of 0.8, 0.6 and 0.598 give improvements of 0.25 and then about 0.003, which stops
        // the loop. The 0.598 fit is kept as best but exceeds kFitErrorLimit, so the curve is
        // split. An error over kReparamMaxError ends the loop at once.
        const double improvement = 1 - error.error / previousError;
        // Written so that a non-finite improvement (no error left) stops too.
        if (!(improvement >= kReparamMinGain) || error.error > kReparamMaxError)
            break;
        if (!Reparameterise(*spline, c))
            break;
        previousError = error.error;
    }
    if (!best)
        return {StraightOver(c)};
    if (bestError < kFitErrorLimit) {
        CheckStraight(*best, c);
        return {*best};
    }
    const std::size_t s = SubdivisionIndex(c, worst);
    // A split at an end would leave the whole curve on one side again.
    if (s == 0 || s + 1 >= n)
        return {StraightOver(c)};
    // Each piece now holds fewer points than c, so the recursion ends.
    return SplitAndFit(c, s);
}

void RevertLines(FitSplineList& splines)
{
    // A list made up of lines alone is left as it is. Otherwise a line over the limit becomes a
    // cubic again; CheckStraight changed only its degree, so the fitted control points are still
    // there.
    if (std::none_of(splines.begin(), splines.end(),
                     [](const FitSpline& s) { return s.degree == 3; }))
        return;
    for (FitSpline& s : splines)
        if (s.degree == 1 && s.linearity > kLineRevertLimit)
            s.degree = 3;
}

// Closes up nearly equal start and end coordinates, the neighbours' ends following.
void Align(FitSplineList& splines)
{
    const std::size_t n = splines.size();
    if (n == 0)
        return;
    // Each change equalises one coordinate pair; the bound only guards against a cycle.
    for (std::size_t pass = 0; pass < 4 * n + 4; ++pass) {
        bool changed = false;
        for (std::size_t i = 0; i < n; ++i) {
            FitSpline& s = splines[i];
            FitSpline& previous = splines[(i + n - 1) % n];
            FitSpline& next = splines[(i + 1) % n];
            for (double FitPoint2::*axis : {&FitPoint2::x, &FitPoint2::y}) {
                const double difference = std::fabs(s.start.*axis - s.end.*axis);
                if (difference <= kEpsilon || difference > kAlignTolerance)
                    continue;
                // A start at 3.0 and an end at 3.4 both become 3.2, and the neighbours' ends move
                // along so that the chain stays closed. That can bring a neighbour's own ends
                // within the tolerance, hence the repeated passes.
                const double mean = (s.start.*axis + s.end.*axis) / 2;
                s.start.*axis = s.end.*axis = mean;
                previous.end.*axis = mean;
                next.start.*axis = mean;
                changed = true;
            }
        }
        if (!changed)
            return;
    }
}

FitSplineList FitOutline(const PixelOutline& outline)
{
    std::vector<Curve> curves = CutAtCorners(outline);
    for (Curve& c : curves)
        RemoveKnees(c, outline.clockwise);
    for (Curve& c : curves)
        Smooth(c);
    // Repeating the first point lets the fit run all the way round. It is added only now because
    // the two steps above already treat the curve as a ring and would meet that point twice.
    if (!curves.empty() && curves[0].cyclic && curves[0].points.size() != 3 &&
        !curves[0].points.empty())
        curves[0].points.push_back(curves[0].points.front());
    FitSplineList splines;
    for (Curve& c : curves) {
        FitSplineList fitted = FitCurve(c);
        RevertLines(fitted);
        splines.insert(splines.end(), fitted.begin(), fitted.end());
    }
    Align(splines);
    return splines;
}

} // namespace

std::vector<int> find_outline_corners(const std::vector<OutlineVertex>& v)
{
    const int n = static_cast<int>(v.size());
    std::vector<int> corners;
    // With ten vertices or fewer the four neighbours on either side would nearly meet; without
    // corners the outline is fitted as one ring.
    if (n <= 2 * kCornerNeighbours + 2)
        return corners;
    for (int i = 0; i < n; ++i) {
        const double angle = CornerAngle(v, i);
        if (angle > kCornerAngle)
            continue;
        int best = i, q = i, j = i + 1;
        double bestAngle = angle;
        std::vector<int> ties;
        for (;;) {
            if (CornerAngle(v, q) <= kCornerAlwaysAngle)
                corners.push_back(q);
            // The window restarts from each sharper vertex. With angles 95, 90, 120, 130 and 170
            // from vertex 7 on, best moves to 8, vertices 9 to 11 are examined, and the scan
            // resumes at 12 with 8 as the corner.
            if (j >= best + kCornerNeighbours || j >= n)
                break;
            q = j;
            const double qAngle = CornerAngle(v, q);
            if (NearlyEqual(qAngle, bestAngle)) {
                ties.push_back(q);
            } else if (qAngle < bestAngle) {
                best = q;
                bestAngle = qAngle;
                ties.clear();
                j = q;
            }
            ++j;
        }
        if (bestAngle > kCornerAlwaysAngle) {
            corners.push_back(best);
            corners.insert(corners.end(), ties.begin(), ties.end());
        }
        i = q;
    }
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    std::vector<int> kept;
    // Of 5, 6 and 7 this keeps 5 and 7: a corner is dropped only if it directly follows one that
    // was kept.
    for (int corner : corners)
        if (kept.empty() || corner != kept.back() + 1)
            kept.push_back(corner);
    if (kept.size() > 1 && kept.back() == n - 1 && kept.front() == 0)
        kept.pop_back();
    return kept;
}

std::vector<FitSplineList> fit_outlines(const std::vector<PixelOutline>& outlines)
{
    std::vector<FitSplineList> lists;
    lists.reserve(outlines.size());
    // The result has one list per outline, in the same order; an outline without vertices gives an
    // empty list.
    for (const PixelOutline& outline : outlines)
        lists.push_back(FitOutline(outline));
    return lists;
}
