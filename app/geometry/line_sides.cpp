// The side of the surfaces that each point of a straight line through the box along an axis lies on.
#include "app/geometry/line_sides.h"

#include "app/geometry/setup.h"
#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/surface.h"
#include "base/fatal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

namespace {

// The least normal component along an axis with which a triangle meets a line along it cleanly: flatter
// (a face parallel to the axis but for the rounding of its corners), its crossing is formed from a
// division by nearly 0 and may lie anywhere over its extent, and two such faces a rounding apart (a
// sheet's two sides) may cross a line in their plane in the wrong order over a long stretch.
constexpr double LEAST_NORMAL = double(1.0e-6f);

// The box's low and high limits along an axis.
double box_low(const BoxState& B, int axis)
{
    return axis == 0 ? B.XMIN : axis == 1 ? B.YMIN : B.ZMIN;
}
double box_high(const BoxState& B, int axis)
{
    return axis == 0 ? B.XMAX : axis == 1 ? B.YMAX : B.ZMAX;
}

// How a triangle lies on the box's faces across an axis (bits of SurfaceLines::on_box_face_).
constexpr char ON_LOW_FACE = 1, ON_HIGH_FACE = 2, FACING_IN = 4;

// The probe lattice's steps along each axis: one an element, at least PROBES_LEAST and at most
// PROBES_MOST (the probe lines number three times the square of that).
constexpr int PROBES_LEAST = 8, PROBES_MOST = 64;

std::uint64_t next_generation = 0;
bool LONE_TRIANGLES = false;  // read_lone_triangles_for_tests()
std::unique_ptr<SurfaceLines> SET_UP_LINES;

// Stops the set-up whose surfaces give a region two sides (defined below).
[[noreturn]] void refuse_two_sided_region(SurfaceLines& L);

}  // namespace

float point_coordinate(int p, int axis)
{
    const auto& S = SURFACE;
    return axis == 0 ? S.POINT_X(p) : axis == 1 ? S.POINT_Y(p) : S.POINT_Z(p);
}

Point2 point_across(int p, int axis)
{
    return {point_coordinate(p, across(axis, 0)), point_coordinate(p, across(axis, 1))};
}

Point2 corner_across(int t, int c, int axis)
{
    return point_across(SURFACE.TRIANGLE(c, t), axis);
}

double orient(const Point2& a, const Point2& b, const Point2& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

double analysis_tolerance()
{
    return std::max(double(DIVISIONS.GEOMETRY_TOLERANCE), FAR_TOLERANCE_SPACINGS * far_box_spacing());
}

void PlaneGrid::build(int axis, std::vector<Extent> extents)
{
    const auto& B = BOX;
    const double tol = DIVISIONS.GEOMETRY_TOLERANCE;
    const double low[3] = {B.XMIN, B.YMIN, B.ZMIN}, high[3] = {B.XMAX, B.YMAX, B.ZMAX};
    for (auto& e : extents) {
        e[0] -= tol, e[1] += tol;
        e[2] -= tol, e[3] += tol;
    }
    const long long count = static_cast<long long>(extents.size());
    // About as many cells as items, fewer where large items would list too many entries.
    n_ = std::clamp(static_cast<int>(std::ceil(std::sqrt(double(count)))), 1, 256);
    for (;;) {
        for (int k = 0; k < 2; ++k) {
            low_[k] = low[across(axis, k)];
            width_[k] = (high[across(axis, k)] - low[across(axis, k)]) / n_;
        }
        long long entries = 0;
        for (const auto& e : extents)
            entries += (long long)(cell(e[1], 0) - cell(e[0], 0) + 1) * (cell(e[3], 1) - cell(e[2], 1) + 1);
        if (n_ == 1 || entries <= 8LL * count + (long long)n_ * n_)
            break;
        n_ /= 2;
    }
    start_.assign(std::size_t(n_) * n_ + 1, 0);
    for (const auto& e : extents)
        for (int i = cell(e[0], 0); i <= cell(e[1], 0); ++i)
            for (int k = cell(e[2], 1); k <= cell(e[3], 1); ++k)
                ++start_[std::size_t(i * n_ + k) + 1];
    for (std::size_t q = 1; q < start_.size(); ++q)
        start_[q] += start_[q - 1];
    list_.assign(std::size_t(start_.back()), 0);
    std::vector<int> next(start_.begin(), start_.end() - 1);
    for (std::size_t u = 0; u < extents.size(); ++u) {
        const auto& e = extents[u];
        for (int i = cell(e[0], 0); i <= cell(e[1], 0); ++i)
            for (int k = cell(e[2], 1); k <= cell(e[3], 1); ++k)
                list_[std::size_t(next[std::size_t(i * n_ + k)]++)] = static_cast<int>(u);
    }
}

std::span<const int> PlaneGrid::at(const Point2& q) const
{
    const std::size_t c = std::size_t(cell(q[0], 0) * n_ + cell(q[1], 1));
    return {list_.data() + start_[c], list_.data() + start_[c + 1]};
}

void PlaneGrid::within(const Extent& e, std::vector<int>& out) const
{
    out.clear();
    for (int i = cell(e[0], 0); i <= cell(e[1], 0); ++i)
        for (int k = cell(e[2], 1); k <= cell(e[3], 1); ++k) {
            const std::size_t c = std::size_t(i * n_ + k);
            out.insert(out.end(), list_.begin() + start_[c], list_.begin() + start_[c + 1]);
        }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

int PlaneGrid::cell(double x, int k) const
{
    const double i = std::floor((x - low_[k]) / width_[k]);
    return i < 0.0 ? 0 : i >= n_ - 1 ? n_ - 1 : static_cast<int>(i);
}

bool covers(int t, int axis, const Point2& q, double w[3])
{
    const Point2 a = corner_across(t, 1, axis), b = corner_across(t, 2, axis), c = corner_across(t, 3, axis);
    const double area = orient(a, b, c);
    if (area == 0.0)
        return false;
    w[0] = orient(q, b, c) / area;
    w[1] = orient(a, q, c) / area;
    w[2] = orient(a, b, q) / area;
    // A point on a side shared by two triangles lies on both, whatever the rounding.
    constexpr double slack = 1e-9;
    return w[0] >= -slack && w[1] >= -slack && w[2] >= -slack;
}

int LineSides::depth_beside(double s, double tol, bool up) const
{
    std::size_t passed = 0;
    while (passed < at.size() && (up ? at[passed] <= s + tol : at[passed] < s - tol))
        ++passed;
    return depth[passed];
}

double LineSides::clearance(double s) const
{
    double least = INFINITY;
    for (double a : at)
        least = std::min(least, std::fabs(a - s));
    return least;
}

SurfaceLines::SurfaceLines()
{
    const auto& S = SURFACE;
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    tolerance_ = analysis_tolerance();
    // Far out two faces given by corners rounded apart (a sheet's two sides meshed apart) lie up to a
    // spacing of the 4-byte reals off each other's planes at each corner.
    coincide_ = tolerance_ + 2.0 * far_box_spacing();
    margin_ = 4.0 * tolerance_;
    // A line meeting two coincident faces at a fraction of a degree (0.29 degrees, as an exported flat
    // wall may be) sees their crossings as far apart as their planes' distance over the sine of that
    // angle: far out, where the planes lie a spacing apart, a tenth of an element. Half a tenth at the
    // least, half an element at the most.
    const double element =
        std::min({double(D.ELEMENT_WIDTH_X), double(D.ELEMENT_WIDTH_Y), double(D.ELEMENT_WIDTH_Z)});
    group_reach_ = std::max(tolerance_, std::clamp(200.0 * coincide_, element / 20.0, element / 2.0));
    generation_ = ++next_generation;
    surface_.assign(std::size_t(S.TRIANGLE_COUNT), 0);
    for (int n = 1; n <= S.SURFACE_COUNT; ++n)
        for (int j = 1; j <= S.SURFACE_TRIANGLE_COUNT(n); ++j)
            surface_[std::size_t(S.SURFACE_FIRST_TRIANGLE(n) + j - 1)] = n;
    // Far out the corners of a face parallel to an axis are each rounded to the 4-byte reals' spacing there,
    // two of them up to FAR_TOLERANCE_SPACINGS spacings apart across it: that turns the face by as much over
    // its least height, far more than LEAST_NORMAL (300 m out the spacing is 3E-5 m, and two of them turn
    // a triangle 10 cm high by 6E-4). A line in its plane meets such a face where that rounding puts it,
    // as a line meets the same face at the origin, where the turn is below LEAST_NORMAL, and is read
    // alike: the triangle grazes the line.
    flat_.assign(std::size_t(S.TRIANGLE_COUNT), LEAST_NORMAL);
    const double far = far_box_spacing();
    for (int t = 1; t <= S.TRIANGLE_COUNT && far > 0.0; ++t) {
        double longest = 0.0;
        for (int c = 1; c <= 3; ++c) {
            const int u = S.TRIANGLE(c, t), v = S.TRIANGLE(c % 3 + 1, t);
            double squared = 0.0;
            for (int a = 0; a < 3; ++a) {
                const double d = double(point_coordinate(v, a)) - point_coordinate(u, a);
                squared += d * d;
            }
            longest = std::max(longest, std::sqrt(squared));
        }
        const double height = 2.0 * double(S.TRIANGLE_GEOMETRY(5, t)) / longest;
        if (height > 0.0)
            flat_[std::size_t(t - 1)] = std::max(LEAST_NORMAL, FAR_TOLERANCE_SPACINGS * far / height);
    }
    // A triangle lies on a box face where its corners lie within GEOMETRY_TOLERANCE of it, as in the
    // box-face test of the sides.
    const double tol = D.GEOMETRY_TOLERANCE;
    for (int axis = 0; axis < 3; ++axis) {
        auto& on = on_box_face_[axis];
        on.assign(std::size_t(S.TRIANGLE_COUNT), 0);
        for (int t = 1; t <= S.TRIANGLE_COUNT; ++t)
            for (int high = 0; high <= 1; ++high) {
                const double face = high ? box_high(B, axis) : box_low(B, axis);
                bool lies = true;
                for (int c = 1; c <= 3; ++c)
                    lies = lies && std::fabs(double(point_coordinate(S.TRIANGLE(c, t), axis)) - face) < tol;
                if (!lies)
                    continue;
                const float normal = S.TRIANGLE_GEOMETRY(axis + 1, t);
                const bool out = high ? normal > 0.0f : normal < 0.0f;
                on[std::size_t(t - 1)] = char((high ? ON_HIGH_FACE : ON_LOW_FACE) | (out ? 0 : FACING_IN));
            }
    }
}

namespace {

// The edge function of the side u -> v seen from q: positive where q lies to the left of it. Written
// with q first, so that the side v -> u of a neighbouring triangle gives exactly its negative, whatever
// the rounding: a point near a side shared by two triangles lies in one of them.
double edge(const Point2& q, const Point2& u, const Point2& v)
{
    return (u[0] - q[0]) * (v[1] - q[1]) - (u[1] - q[1]) * (v[0] - q[0]);
}

// The sign of edge() at q moved an infinitesimal step e up the first axis and e^2 up the second: never 0
// for a side of non-zero length (the edge function is linear in q, so its slope along each axis breaks a
// tie).
int edge_sign(const Point2& q, const Point2& u, const Point2& v)
{
    const double e = edge(q, u, v);
    if (e != 0.0)
        return e > 0.0 ? 1 : -1;
    if (u[1] != v[1])
        return u[1] > v[1] ? 1 : -1;
    return v[0] > u[0] ? 1 : (v[0] < u[0] ? -1 : 0);
}

// Whether triangle t, seen along `axis`, holds the point beside q that edge_sign() takes: each line is
// taken an infinitesimal step up the axes across it, so that a line through a side or corner of a
// surface crosses it by how the surface winds around the line (once through the shared side of two of
// its triangles, not at all where it only touches it, as at a corner of its outline or a ridge), and a
// line lying in the plane of a face parallel to it lies on the face's high side, as a point on a surface
// is taken along a line across it. Returns 0 where it does not, else the sign of the triangle's normal
// along the axis, read from the same corners as the sides (the 4-byte corners' differences and their
// products are exact enough that a triangle seen edge-on has an area of exactly 0 and one tilted by a
// spacing of the 4-byte reals an area of the right sign). w takes q's weights of the triangle's three
// corners, so that the point of the triangle over q lies at the weighted sum of the corners'
// coordinates along the axis.
int holds_beside(int t, int axis, const Point2& q, double w[3])
{
    const Point2 a = corner_across(t, 1, axis), b = corner_across(t, 2, axis), c = corner_across(t, 3, axis);
    const double area = orient(a, b, c);
    if (area == 0.0)
        return 0;
    const int want = area > 0.0 ? 1 : -1;
    if (edge_sign(q, a, b) != want || edge_sign(q, b, c) != want || edge_sign(q, c, a) != want)
        return 0;
    w[0] = orient(q, b, c) / area;
    w[1] = orient(a, q, c) / area;
    w[2] = orient(a, b, q) / area;
    return want;
}

}  // namespace

void SurfaceLines::crossings(int axis, const Point2& q, LineSides& out, int leave_out)
{
    const auto& S = SURFACE;
    const auto& B = BOX;
    if (!listed_[axis]) {
        std::vector<Extent> extents(std::size_t(S.TRIANGLE_COUNT));
        for (int t = 1; t <= S.TRIANGLE_COUNT; ++t) {
            Extent& e = extents[std::size_t(t - 1)];
            for (int c = 1; c <= 3; ++c) {
                const Point2 p = corner_across(t, c, axis);
                if (c == 1)
                    e = {p[0], p[0], p[1], p[1]};
                e[0] = std::min(e[0], p[0]), e[1] = std::max(e[1], p[0]);
                e[2] = std::min(e[2], p[1]), e[3] = std::max(e[3], p[1]);
            }
        }
        grid_[axis].build(axis, std::move(extents));
        listed_[axis] = true;
    }
    const double low[3] = {B.XMIN, B.YMIN, B.ZMIN}, high[3] = {B.XMAX, B.YMAX, B.ZMAX};

    // Every triangle that the line meets within the box, with the way it meets it.
    hits_.clear();
    for (int i : grid_[axis].at(q)) {
        const int t = i + 1;
        const double normal = S.TRIANGLE_GEOMETRY(axis + 1, t);
        double w[3];
        const char on = on_box_face_[axis][std::size_t(i)];
        // A triangle parallel to the axis (its normal there formed from the same products of its corners'
        // differences as its area seen along the axis, both exactly 0) covers nothing.
        if (normal == 0.0 || (on & FACING_IN) != 0 ||
            (leave_out != 0 && (on & (leave_out < 0 ? ON_LOW_FACE : ON_HIGH_FACE)) != 0))
            continue;
        const int facing = holds_beside(t, axis, q, w);
        if (facing == 0)
            continue;
        // Where the line meets it, from its corners in 8-byte reals: two faces given by the same corners are
        // met at the same point, at any distance from the origin.
        double at = 0.0;
        for (int c = 1; c <= 3; ++c)
            at += w[c - 1] * point_coordinate(S.TRIANGLE(c, t), axis);
        // A triangle all but parallel to the line (a face parallel to the axis up to the rounding of its
        // corners, as exported and turned meshes carry) is met all the same, by the sides' own signs, so
        // that a line in or next to its plane never passes one end of a body without the other: its
        // crossing lies somewhere over its extent, taken within its corners (the weights, formed from a
        // division by nearly 0, may stray), and marks its group as grazing.
        const bool grazing = !(std::fabs(normal) > flat_[std::size_t(i)]);
        if (grazing) {
            double lowest = INFINITY, highest = -INFINITY;
            for (int c = 1; c <= 3; ++c) {
                const double v = point_coordinate(S.TRIANGLE(c, t), axis);
                lowest = std::min(lowest, v), highest = std::max(highest, v);
            }
            at = std::clamp(at, lowest, highest);
        }
        if (at < low[axis] - tolerance_ || at > high[axis] + tolerance_)
            continue;
        // A clean crossing counts by the triangle's normal; a grazing one by the sign of its area seen along
        // the axis, formed from the corners as the sides are, whose normal component may round to 0.
        const bool faces_up = grazing ? facing > 0 : normal > 0.0;
        hits_.push_back({at, t, surface_[std::size_t(i)], faces_up ? -1 : 1, normal, grazing});
    }
    std::sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) {
        return a.at != b.at ? a.at < b.at : a.triangle < b.triangle;
    });

    // The groups, each with its count; the depth after each, from 0 at the line's start. Two crossings lie
    // at one position where each lies within the tolerance of the other's plane: their distance along
    // the line times the steeper one's normal component along it.
    out.at.clear();
    out.met.clear();
    out.grazing.clear();
    out.depth.assign(1, 0);
    out.crossed = false;
    int depth = 0;
    for (std::size_t i = 0; i < hits_.size();) {
        std::size_t j = i + 1;
        while (j < hits_.size()) {
            const double apart = hits_[j].at - hits_[j - 1].at;
            const double steeper = std::max(std::fabs(hits_[j].normal), std::fabs(hits_[j - 1].normal));
            if (!(apart <= tolerance_ || (apart <= group_reach_ && apart * steeper <= coincide_)))
                break;
            ++j;
        }
        const double where = 0.5 * (hits_[i].at + hits_[j - 1].at);
        const int first = hits_[i].triangle;
        // Each surface's crossings in the group made neighbours, and counted once.
        std::sort(hits_.begin() + std::ptrdiff_t(i), hits_.begin() + std::ptrdiff_t(j),
                  [](const Hit& a, const Hit& b) {
                      return a.surface != b.surface ? a.surface < b.surface : a.triangle < b.triangle;
                  });
        int count = 0;
        bool grazing = false;
        for (std::size_t k = i; k < j; ++k)
            grazing = grazing || hits_[k].grazing;
        for (std::size_t k = i; k < j;) {
            int sum = 0;
            std::size_t m = k;
            for (; m < j && hits_[m].surface == hits_[k].surface; ++m)
                sum += hits_[m].count;
            count += (sum > 0) - (sum < 0);
            k = m;
        }
        out.at.push_back(where);
        out.met.push_back(first);
        out.grazing.push_back(char(grazing));
        depth += count;
        out.depth.push_back(depth);
        out.crossed = out.crossed || count != 0;
        i = j;
    }
}

namespace {

// Whether no grazing group bounds stretch k of the line (0: before its first group).
bool clean_at(const LineSides& line, std::size_t k)
{
    return (k == 0 || !line.grazing[k - 1]) && (k == line.at.size() || !line.grazing[k]);
}

// The least depth along a line over its stretches within low..high that are longer than tol (a stretch
// between two crossings that the rounding set a hair apart says nothing) and that no grazing group bounds
// (between two sides of a sheet lying along the line a rounding apart, a stretch may read a body fewer
// than the gas on either side); INT_MAX where none is.
int least_depth(const LineSides& line, double low, double high, double tol)
{
    int lowest = INT_MAX;
    for (std::size_t k = 0; k < line.depth.size(); ++k) {
        const double from = k == 0 ? low : std::max(low, line.at[k - 1]);
        const double to = k == line.at.size() ? high : std::min(high, line.at[k]);
        if (to - from > tol && clean_at(line, k))
            lowest = std::min(lowest, line.depth[k]);
    }
    return lowest;
}

// Whether point s of the line lies farther than `margin` from every group and on a stretch that no grazing
// group bounds: the depth there is the line's reading, not the rounding's. A line lying in the plane of a
// face parallel to it but for the rounding of its corners (a noisy plate on a probe plane) meets the
// face's triangles all along it, each where the rounding puts it, and counts a body more or fewer
// between them than a line across the face finds at the same point.
bool clear_and_clean(const LineSides& line, double s, double margin)
{
    if (!(line.clearance(s) > margin))
        return false;
    std::size_t stretch = 0;
    while (stretch < line.at.size() && line.at[stretch] <= s)
        ++stretch;
    return clean_at(line, stretch);
}

// Whether the line holds a grazing group.
bool grazes(const LineSides& line)
{
    return std::find(line.grazing.begin(), line.grazing.end(), char(1)) != line.grazing.end();
}

}  // namespace

void SurfaceLines::along(int axis, const Point2& q, LineSides& out, int leave_out)
{
    crossings(axis, q, out, leave_out);
    const int start = start_depth(axis, q, out);
    for (int& d : out.depth)
        d += start;
    // A stretch below the gas's depth is gas that no probe line met (a pipe or a chamber between them):
    // the solid that the probes lie in was taken for the gas. The probes of the set that anchored the line
    // are lowered so that this stretch is the gas, and so is the line itself. A line that passes over the
    // triangles on a box face is left out: its depth just inside that face is not the box's.
    // Surfaces that give a point two depths are refused (set_up_lines()): no depth of theirs is the gas's.
    if (leave_out != 0 || anchor_set_ < 0 || LONE_TRIANGLES || conflicts_ > 0)
        return;
    if (settled_)
        return;
    const auto& B = BOX;
    const int lowest = least_depth(out, box_low(B, axis), box_high(B, axis), tolerance_);
    if (lowest == INT_MAX || lowest >= 0 || !lower_anchor(anchor_set_, axis, q, out, lowest))
        return;
    for (int& d : out.depth)
        d -= lowest;
    gas_found_.push_back({axis, q});
}

void SurfaceLines::settle(const std::vector<GasFound>& found)
{
    if (!probed_)
        make_probes();
    LineSides line;
    for (const GasFound& g : found)
        along(g.axis, g.q, line);
    settled_ = true;
}

bool SurfaceLines::lower_anchor(int set, int axis, const Point2& q, const LineSides& line, int lowest)
{
    // The middle of the line's longest clean stretch at that depth.
    const auto& B = BOX;
    double p[3], longest = 0.0;
    p[across(axis, 0)] = q[0], p[across(axis, 1)] = q[1], p[axis] = 0.0;
    for (std::size_t k = 0; k < line.depth.size(); ++k) {
        const double from = k == 0 ? box_low(B, axis) : line.at[k - 1];
        const double to = k == line.at.size() ? box_high(B, axis) : line.at[k];
        if (line.depth[k] == lowest && clean_at(line, k) && to - from > longest)
            longest = to - from, p[axis] = 0.5 * (from + to);
    }
    // The lines along the other two axes through it, where they are anchored on the same probes and
    // read that point clear of their crossings, each by clean crossings, must find the same depth there:
    // one line whose reading the rounding decides never lowers the whole region. Where one of them finds
    // another depth, the point has two, and the set-up is refused naming it; where none can tell, this
    // line lowers nothing (another line across the same gas may).
    int agree = 0;
    LineSides other;
    for (int k = 0; k < 2; ++k) {
        const int b = across(axis, k);
        const Point2 r = {p[across(b, 0)], p[across(b, 1)]};
        crossings(b, r, other, 0);
        const int start = start_depth(b, r, other);
        std::size_t stretch = 0;
        while (stretch < other.at.size() && other.at[stretch] <= p[b])
            ++stretch;
        if (anchor_set_ != set || !(other.clearance(p[b]) > margin_) || !clean_at(other, stretch))
            continue;
        if (start + other.depth[stretch] == lowest) {
            ++agree;
            continue;
        }
        conflicts_ = 1;
        for (int c = 0; c < 3; ++c)
            conflict_at_[std::size_t(c)] = p[c];
        conflict_axes_ = {axis, b};
        refuse_two_sided_region(*this);
    }
    if (agree == 0)
        return false;
    const int by = -lowest;
    for (int a = 0; a < 3; ++a)
        for (std::size_t k = 0; k < probe_lines_[a].size(); ++k)
            if (probe_set_[a][k] == set)
                for (int& d : probe_lines_[a][k].depth)
                    d += by;
    generation_ = ++next_generation;
    return true;
}

const LineSides& SurfaceLines::leg(int axis, const Point2& q)
{
    // Kept by the line's axis and place: the lines of an element's lattice share their legs. Forgotten
    // when they grow past what a row of elements asks (points asked at random, as the entry's, share none).
    if (legs_.size() > 4096)
        legs_.clear();
    const std::array<double, 3> key{double(axis), q[0], q[1]};
    auto found = legs_.find(key);
    if (found != legs_.end())
        return found->second;
    LineSides& line = legs_[key];
    crossings(axis, q, line, 0);
    return line;
}

void SurfaceLines::make_probes()
{
    const auto& B = BOX;
    probed_ = true;
    const int elements[3] = {B.DIVISIONS_X * B.ELEMENTS_PER_DIVISION_X,
                             B.DIVISIONS_Y * B.ELEMENTS_PER_DIVISION_Y,
                             B.DIVISIONS_Z * B.ELEMENTS_PER_DIVISION_Z};
    for (int a = 0; a < 3; ++a) {
        probe_count_[a] = std::clamp(elements[a], PROBES_LEAST, PROBES_MOST);
        probe_low_[a] = box_low(B, a);
        probe_step_[a] = (box_high(B, a) - box_low(B, a)) / probe_count_[a];
    }

    // The probe lines, their depths from 0 at their starts, and the least depth of each over a stretch
    // of it longer than the tolerance.
    std::vector<int> least[3];
    for (int a = 0; a < 3; ++a) {
        const int n0 = probe_count_[across(a, 0)], n1 = probe_count_[across(a, 1)];
        probe_lines_[a].assign(std::size_t(n0) * n1, {});
        probe_known_[a].assign(std::size_t(n0) * n1, 0);
        probe_set_[a].assign(std::size_t(n0) * n1, 0);
        least[a].assign(std::size_t(n0) * n1, 0);
        for (int m0 = 0; m0 < n0; ++m0)
            for (int m1 = 0; m1 < n1; ++m1) {
                LineSides& line = probe_line(a, m0, m1);
                crossings(a, {probe(across(a, 0), m0), probe(across(a, 1), m1)}, line, 0);
                const int lowest = least_depth(line, box_low(B, a), box_high(B, a), tolerance_);
                // A line whose every stretch lies beside a grazing group says nothing of the least.
                least[a][std::size_t(m0 * n1 + m1)] = lowest == INT_MAX && !grazes(line) ? 0 : lowest;
            }
    }

    // The constants of the lines, one connected set after another: where two lines meet at a probe point
    // that no crossing of either comes near, their depths agree.
    std::vector<int> start[3];
    for (int a = 0; a < 3; ++a)
        start[a].assign(probe_lines_[a].size(), 0);
    struct Node {
        int axis, m0, m1;
    };
    std::vector<Node> members;
    int sets = 0;
    for (int a0 = 0; a0 < 3; ++a0)
        for (std::size_t first = 0; first < probe_lines_[a0].size(); ++first) {
            if (probe_known_[a0][first])
                continue;
            const int n1 = probe_count_[across(a0, 1)];
            members.assign(1, {a0, int(first) / n1, int(first) % n1});
            probe_known_[a0][first] = 1;
            for (std::size_t u = 0; u < members.size(); ++u) {
                const Node node = members[u];
                const int a = node.axis;
                const std::size_t at_node = std::size_t(node.m0 * probe_count_[across(a, 1)] + node.m1);
                const LineSides& line = probe_lines_[a][at_node];
                for (int i = 0; i < probe_count_[a]; ++i) {
                    const double s = probe(a, i);
                    if (!clear_and_clean(line, s, margin_))
                        continue;
                    const int here = start[a][at_node] + line.depth_beside(s, 0.0, true);
                    int index[3];
                    index[a] = i, index[across(a, 0)] = node.m0, index[across(a, 1)] = node.m1;
                    for (int k = 0; k < 2; ++k) {
                        const int b = across(a, k);
                        const int b0 = index[across(b, 0)], b1 = index[across(b, 1)];
                        const std::size_t at_other = std::size_t(b0 * probe_count_[across(b, 1)] + b1);
                        const LineSides& other = probe_lines_[b][at_other];
                        const double t = probe(b, index[b]);
                        if (!clear_and_clean(other, t, margin_))
                            continue;
                        const int there = here - other.depth_beside(t, 0.0, true);
                        if (!probe_known_[b][at_other]) {
                            probe_known_[b][at_other] = 1;
                            start[b][at_other] = there;
                            members.push_back({b, b0, b1});
                        } else if (start[b][at_other] != there) {
                            if (conflicts_++ == 0) {
                                for (int c = 0; c < 3; ++c)
                                    conflict_at_[std::size_t(c)] = probe(c, index[c]);
                                conflict_axes_ = {a, b};
                            }
                        }
                    }
                }
            }
            // The least depth of the set is the gas.
            int lowest = INT_MAX;
            for (const Node& node : members) {
                const std::size_t k = std::size_t(node.m0 * probe_count_[across(node.axis, 1)] + node.m1);
                if (least[node.axis][k] != INT_MAX)
                    lowest = std::min(lowest, start[node.axis][k] + least[node.axis][k]);
            }
            if (lowest == INT_MAX)
                lowest = 0;
            for (const Node& node : members) {
                const std::size_t k = std::size_t(node.m0 * probe_count_[across(node.axis, 1)] + node.m1);
                for (int& d : probe_lines_[node.axis][k].depth)
                    d += start[node.axis][k] - lowest;
                probe_set_[node.axis][k] = sets;
            }
            ++sets;
        }

    find_gas_between_probes();
}

namespace {

// The pieces of the surfaces: triangles joined through shared corners (each surface has points of its
// own, so a piece lies in one surface), with the box that holds each piece's corners.
struct SurfacePieces {
    std::vector<int> of_point;               // (POINT_COUNT + 1) the piece of each point, by its first point
    std::vector<std::array<double, 6>> box;  // per root point: low x, y, z, high x, y, z (scaled)

    int root(int p)
    {
        while (of_point[std::size_t(p)] != p)
            p = of_point[std::size_t(p)] = of_point[std::size_t(of_point[std::size_t(p)])];
        return p;
    }
};

}  // namespace

void SurfaceLines::find_gas_between_probes()
{
    // The gas that no probe line meets (a pipe or a chamber narrower than the probes' step, between
    // them) is bounded by the flow sides of triangles: the line across a triangle at its centroid reads
    // the depth on its flow side, and along() lowers the probes wherever that lies below their least.
    // Along a piece of surface that no other piece comes near (its box, widened by the tolerance, meets
    // no other's), no surface passes between its triangles' flow sides, which all lie in one region: one
    // line serves it (a sphere of 60,000 triangles reads one). Every triangle of a piece near another is
    // read, since the other may cover part of its flow side. Whatever these lines miss, any line read
    // later that finds a lower depth lowers the probes alike.
    const auto& S = SURFACE;
    SurfacePieces pieces;
    pieces.of_point.resize(std::size_t(S.POINT_COUNT) + 1);
    for (int p = 0; p <= S.POINT_COUNT; ++p)
        pieces.of_point[std::size_t(p)] = p;
    for (int t = 1; t <= S.TRIANGLE_COUNT; ++t)
        for (int c = 2; c <= 3; ++c) {
            const int a = pieces.root(S.TRIANGLE(1, t)), b = pieces.root(S.TRIANGLE(c, t));
            if (a != b)
                pieces.of_point[std::size_t(std::max(a, b))] = std::min(a, b);
        }
    pieces.box.assign(std::size_t(S.POINT_COUNT) + 1,
                      {INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY});
    std::vector<int> roots;
    for (int t = 1; t <= S.TRIANGLE_COUNT; ++t)
        for (int c = 1; c <= 3; ++c) {
            const int p = S.TRIANGLE(c, t);
            auto& box = pieces.box[std::size_t(pieces.root(p))];
            if (box[0] == INFINITY)
                roots.push_back(pieces.root(p));
            for (int a = 0; a < 3; ++a) {
                const double v = point_coordinate(p, a);
                box[std::size_t(a)] = std::min(box[std::size_t(a)], v - tolerance_);
                box[std::size_t(a + 3)] = std::max(box[std::size_t(a + 3)], v + tolerance_);
            }
        }
    // Pieces near another, by their boxes: sorted by their low x, each against those that begin before
    // it ends along x.
    std::sort(roots.begin(), roots.end(),
              [&](int a, int b) { return pieces.box[std::size_t(a)][0] < pieces.box[std::size_t(b)][0]; });
    std::vector<char> beside_other(std::size_t(S.POINT_COUNT) + 1, 0);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const auto& u = pieces.box[std::size_t(roots[i])];
        for (std::size_t j = i + 1; j < roots.size() && pieces.box[std::size_t(roots[j])][0] <= u[3]; ++j) {
            const auto& v = pieces.box[std::size_t(roots[j])];
            if (v[1] <= u[4] && u[1] <= v[4] && v[2] <= u[5] && u[2] <= v[5])
                beside_other[std::size_t(roots[i])] = beside_other[std::size_t(roots[j])] = 1;
        }
    }
    std::vector<char> read(std::size_t(S.POINT_COUNT) + 1, 0);
    LineSides across_triangle;
    for (int t = 1; t <= S.TRIANGLE_COUNT; ++t) {
        const int r = pieces.root(S.TRIANGLE(1, t));
        if (!beside_other[std::size_t(r)] && read[std::size_t(r)])
            continue;
        read[std::size_t(r)] = 1;
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(S.TRIANGLE_GEOMETRY(k + 1, t)) > std::fabs(S.TRIANGLE_GEOMETRY(axis + 1, t)))
                axis = k;
        Point2 centroid = {0.0, 0.0};
        for (int c = 1; c <= 3; ++c) {
            const Point2 p = corner_across(t, c, axis);
            centroid[0] += p[0] / 3.0;
            centroid[1] += p[1] / 3.0;
        }
        along(axis, centroid, across_triangle);
    }
}

int SurfaceLines::conflicts()
{
    if (!probed_)
        make_probes();
    return conflicts_;
}

int SurfaceLines::start_depth(int axis, const Point2& q, const LineSides& raw)
{
    if (!probed_)
        make_probes();
    anchor_set_ = -1;
    if (LONE_TRIANGLES && conflicts_ > 0)
        return -*std::min_element(raw.depth.begin(), raw.depth.end());
    const int a = axis, b = across(a, 0), c = across(a, 1);
    const int n = probe_count_[a];
    // The probe positions of the nearest probes along b to the line.
    const int j0 =
        std::clamp(static_cast<int>(std::lround((q[0] - probe_low_[b]) / probe_step_[b] - PROBE_FRACTION)), 0,
                   probe_count_[b] - 1);
    // The line's own place is read on the legs as the crossings read it: a point on a surface lies just
    // beyond it, as a line lying in a face's plane lies on its high side; the slack only takes up the
    // rounding of a crossing's position formed from its triangle's corners.
    const double on_b = 1e-12 * std::max(1.0, std::fabs(q[0])), on_c = 1e-12 * std::max(1.0, std::fabs(q[1]));
    // From the middle of the box outward, so that neighbouring lines take the same legs; the points that
    // set the constant clear of every crossing, else (a line crowded by crossings) the first that
    // serves.
    for (int strict = 1; strict >= 0; --strict)
        for (int step = 0; step < n; ++step) {
            const int i = n / 2 + (step % 2 == 0 ? step / 2 : -(step + 1) / 2);
            if (i < 0 || i >= n)
                continue;
            const double s = probe(a, i);
            if (strict && !(raw.clearance(s) > margin_))
                continue;
            const LineSides& to_probe = leg(b, {q[1], s});
            for (const int j : {j0, j0 - 1, j0 + 1}) {
                if (j < 0 || j >= probe_count_[b])
                    continue;
                const double pb = probe(b, j);
                if (strict && !(to_probe.clearance(pb) > margin_))
                    continue;
                // The probe line along c through probes i (along a) and j (along b).
                const LineSides& known = probe_line(c, i, j);
                if (!probe_known_[c][std::size_t(i * probe_count_[b] + j)])
                    continue;
                const int at_leg = known.depth_beside(q[1], on_c, true) +
                                   to_probe.depth_beside(q[0], on_b, true) -
                                   to_probe.depth_beside(pb, 0.0, true);
                // Only a line anchored clear of every crossing tells that the probes' least is not the
                // gas: a line lying in the plane of a face parallel to it (along a body's face or edge) is
                // put on one side of the face by the rounding on its own crossings and on the legs,
                // which may disagree by one (a line a hair inside a prism's face by its end caps, just
                // beyond it on the leg, read -1 beside the prism).
                const bool clear =
                    strict && to_probe.clearance(q[0]) > margin_ && known.clearance(q[1]) > margin_;
                anchor_set_ = clear ? probe_set_[c][std::size_t(i * probe_count_[b] + j)] : -1;
                return at_leg - raw.depth_beside(s, 0.0, true);
            }
        }
    // No probe line anchors it (a probe lattice that no point joins): the least depth along it is the gas.
    return -*std::min_element(raw.depth.begin(), raw.depth.end());
}

int SurfaceLines::side_of(const double p[3], int* met, int leave_axis, int leave_out)
{
    if (met != nullptr) {
        *met = 0;
        for (int axis = 0; axis < 3 && *met == 0; ++axis) {
            LineSides& line = scratch_;
            crossings(axis, {p[across(axis, 0)], p[across(axis, 1)]}, line,
                      axis == leave_axis ? leave_out : 0);
            if (!line.crossed)
                continue;
            std::size_t nearest = 0;
            for (std::size_t k = 1; k < line.at.size(); ++k)
                if (std::fabs(line.at[k] - p[axis]) < std::fabs(line.at[nearest] - p[axis]))
                    nearest = k;
            *met = line.met[nearest];
        }
    }
    LineSides& line = scratch_;
    along(0, {p[1], p[2]}, line, leave_axis == 0 ? leave_out : 0);
    return line.depth_beside(p[0], 0.0, true) > 0 ? -1 : 1;
}

namespace {

// Stops the set-up whose surfaces give a region two sides: two probe lines that meet at a point clear of
// every crossing count a different number of bodies there, so that no depth of that region is the
// gas's, and any reading of it (the old one counted each line from its own least) takes solid for gas
// somewhere. The point is given in the units of the data, with a triangle of the surface nearest it.
[[noreturn]] void refuse_two_sided_region(SurfaceLines& L)
{
    const auto& S = SURFACE;
    const std::array<double, 3> p = L.conflict_point();
    // The triangle met nearest the point on the three lines through it.
    int met = 0;
    double nearest = INFINITY;
    LineSides line;
    for (int axis = 0; axis < 3; ++axis) {
        L.along(axis, {p[std::size_t(across(axis, 0))], p[std::size_t(across(axis, 1))]}, line);
        for (std::size_t k = 0; k < line.at.size(); ++k)
            if (std::fabs(line.at[k] - p[std::size_t(axis)]) < nearest) {
                nearest = std::fabs(line.at[k] - p[std::size_t(axis)]);
                met = line.met[k];
            }
    }
    static const char* const AXIS[3] = {"x", "y", "z"};
    const double scale = BOX.SCALE_FACTOR;
    std::string message = "QR4SD.DAT: the surfaces give the flow region two sides at x " +
                          value_text(float(p[0] / scale)) + ", y " + value_text(float(p[1] / scale)) +
                          ", z " + value_text(float(p[2] / scale)) + " m: the lines along " +
                          AXIS[L.conflict_axes()[0]] + " and " + AXIS[L.conflict_axes()[1]] +
                          " through it count a different number of bodies there (" +
                          std::to_string(L.conflicts()) + " such points)";
    if (met != 0) {
        const int s = L.surface_of(met);
        message += "; the surface nearest it is surface " + std::to_string(s) + ", triangle " +
                   std::to_string(met - S.SURFACE_FIRST_TRIANGLE(s));
    }
    message += ": a surface ends inside the box, or a triangle lists its corners the other way round from "
               "its neighbours (each triangle's normal must point into the gas)";
    fatal_stop(message);
}

}  // namespace

void read_lone_triangles_for_tests(bool on)
{
    LONE_TRIANGLES = on;
}

SurfaceLines& set_up_lines()
{
    if (!SET_UP_LINES) {
        auto lines = std::make_unique<SurfaceLines>();
        if (lines->conflicts() > 0)
            refuse_two_sided_region(*lines);
        SET_UP_LINES = std::move(lines);
    }
    return *SET_UP_LINES;
}

void forget_set_up_lines()
{
    SET_UP_LINES.reset();
}
