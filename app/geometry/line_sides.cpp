// The side of the surfaces that each point of a straight line through the box along an axis lies on.
#include "app/geometry/line_sides.h"

#include "app/geometry/setup.h"
#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/surface.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The least normal component along an axis with which a triangle meets a line along it: flatter, it
// lies along the line (a floor plate under an x-line), and its crossing would be formed from a division
// by nearly 0.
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

std::uint64_t next_generation = 0;
std::unique_ptr<SurfaceLines> SET_UP_LINES;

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

SurfaceLines::SurfaceLines()
{
    const auto& S = SURFACE;
    const auto& B = BOX;
    tolerance_ = analysis_tolerance();
    generation_ = ++next_generation;
    surface_.assign(std::size_t(S.TRIANGLE_COUNT), 0);
    for (int n = 1; n <= S.SURFACE_COUNT; ++n)
        for (int j = 1; j <= S.SURFACE_TRIANGLE_COUNT(n); ++j)
            surface_[std::size_t(S.SURFACE_FIRST_TRIANGLE(n) + j - 1)] = n;
    // A triangle lies on a box face where its corners lie within GEOMETRY_TOLERANCE of it, as in the
    // box-face test of the sides.
    const double tol = DIVISIONS.GEOMETRY_TOLERANCE;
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

void SurfaceLines::along(int axis, const Point2& q, LineSides& out, int leave_out)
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
        if ((on & FACING_IN) != 0 ||
            (leave_out != 0 && (on & (leave_out < 0 ? ON_LOW_FACE : ON_HIGH_FACE)) != 0) ||
            !(std::fabs(normal) > LEAST_NORMAL) || !covers(t, axis, q, w))
            continue;
        // Where the line meets it, from its corners in 8-byte reals: two faces given by the same corners are
        // met at the same point, at any distance from the origin.
        double at = 0.0;
        for (int c = 1; c <= 3; ++c)
            at += w[c - 1] * point_coordinate(S.TRIANGLE(c, t), axis);
        if (at < low[axis] - tolerance_ || at > high[axis] + tolerance_)
            continue;
        hits_.push_back({at, t, surface_[std::size_t(i)], normal < 0.0 ? 1 : -1});
    }
    std::sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) {
        return a.at != b.at ? a.at < b.at : a.triangle < b.triangle;
    });

    // The groups, each with its count; the depth after each, from 0.
    out.at.clear();
    out.met.clear();
    out.depth.assign(1, 0);
    out.crossed = false;
    int depth = 0, least = 0;
    for (std::size_t i = 0; i < hits_.size();) {
        std::size_t j = i + 1;
        while (j < hits_.size() && hits_[j].at - hits_[j - 1].at <= tolerance_)
            ++j;
        const double where = 0.5 * (hits_[i].at + hits_[j - 1].at);
        const int first = hits_[i].triangle;
        // Each surface's crossings in the group made neighbours, and counted once.
        std::sort(hits_.begin() + std::ptrdiff_t(i), hits_.begin() + std::ptrdiff_t(j),
                  [](const Hit& a, const Hit& b) {
                      return a.surface != b.surface ? a.surface < b.surface : a.triangle < b.triangle;
                  });
        int count = 0;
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
        depth += count;
        least = std::min(least, depth);
        out.depth.push_back(depth);
        out.crossed = out.crossed || count != 0;
        i = j;
    }
    for (int& d : out.depth)
        d -= least;
}

int SurfaceLines::side_of(const double p[3], int* met, int leave_axis, int leave_out)
{
    if (met != nullptr)
        *met = 0;
    for (int axis = 0; axis < 3; ++axis) {
        LineSides& line = scratch_;
        along(axis, {p[across(axis, 0)], p[across(axis, 1)]}, line, axis == leave_axis ? leave_out : 0);
        if (!line.crossed)
            continue;
        if (met != nullptr) {
            std::size_t nearest = 0;
            for (std::size_t k = 1; k < line.at.size(); ++k)
                if (std::fabs(line.at[k] - p[axis]) < std::fabs(line.at[nearest] - p[axis]))
                    nearest = k;
            *met = line.met[nearest];
        }
        return line.depth_beside(p[axis], 0.0, true) > 0 ? -1 : 1;
    }
    return 0;
}

SurfaceLines& set_up_lines()
{
    if (!SET_UP_LINES)
        SET_UP_LINES = std::make_unique<SurfaceLines>();
    return *SET_UP_LINES;
}

void forget_set_up_lines()
{
    SET_UP_LINES.reset();
}
