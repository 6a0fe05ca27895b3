// The surface triangles that lie on a face of the flowfield box, checked against the region that the
// surfaces close together with the box's faces.
//
// A triangle on a box face decides alone which side of it, just inside the box, is solid: the element
// analysis puts the box's side of it in the flow when its flow side faces into the box, and inside a body
// when its flow side faces out. Whether a body really lies there is told by the other surfaces: a path
// from a point of the face straight into the box first meets a surface from that surface's solid side
// when the point lies under a body (the shell over the bottom of a half-model resting on a floor, a cap on
// a plane of symmetry, several surfaces closing one body), and from its flow side, or meets none, when
// the box's gas lies over it. Where the two disagree, the case is refused:
// - a strip on a face with its flow side facing out of the box had the box's gas on its solid side: a
//   strip on y = 0 from x = 0.5 to 1.5 m and z = 1 to 3 m in a box of 2 x 1 x 4 m was filled with 6492
//   molecules where the other order of its corners fills 8000, and molecules that reached the elements
//   it marked were lost;
// - the bottom of a half-model on the floor with its flow side facing into the box put the inside of the
//   body in the flow: 65 molecules lay inside the solid block after 20 passes; a block without its bottom
//   standing on a floor plate facing into the box left 78 molecules inside it.
// A triangle facing into the box under a body is sound where a triangle facing out of the box, the
// body's own face, closes the body off there: a closed body resting on a floor plate (the plate then gives
// the floor its temperature beside the body). The half-model with its bottom facing out of the box is
// sound, and so is a closed body resting a face on a box face: their solid side there is the body's inside.
//
// Each triangle is judged over all of it, not at a few points: it is cut into convex pieces along every
// triangle side that lies on the same face (the outlines of the bodies standing there and of the other
// triangles on it), and over each piece what lies above it and which triangles cover it stay the same.
// One path from each piece judges it. Four points of each triangle judged a floor plate of 2 triangles
// and the same plate of 200 differently, and paths started off the face passed over a body thinner than
// their offset (a slab 0.5 mm thick 3000 m out was refused); the paths now start on the face itself.
#include "app/geometry/setup.h"

#include "app/casedata/case_input.h"
#include "app/geometry/geometry.h"
#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/real_spacing.h"
#include "app/state/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace {

// A face of the box.
struct BoxFace {
    int axis;          // 0 x, 1 y, 2 z
    float limit;       // the face's coordinate (scaled)
    bool low;          // the axis's lower limit: the way into the box is up the axis
    const char* name;  // the face in messages
};

using Point2 = std::array<double, 2>;  // a point on a box face: its coordinates along the two axes in it
using Polygon = std::vector<Point2>;   // a convex piece of a triangle on a face
using Extent = std::array<double, 4>;  // a rectangle on a face: low and high first axis, low and high second

float coordinate(int p, int axis)
{
    const auto& S = SURFACE;
    return axis == 0 ? S.POINT_X(p) : axis == 1 ? S.POINT_Y(p) : S.POINT_Z(p);
}

// The k-th (0 or 1) of the two axes across `axis`, in cyclic order: the first across the second points
// up `axis`.
int across(int axis, int k)
{
    return (axis + 1 + k) % 3;
}

// Point p seen along `axis`.
Point2 point_across(int p, int axis)
{
    return {coordinate(p, across(axis, 0)), coordinate(p, across(axis, 1))};
}

// Corner c of triangle t seen along `axis`.
Point2 corner_across(int t, int c, int axis)
{
    return point_across(SURFACE.TRIANGLE(c, t), axis);
}

// Twice the signed area of a, b, c: positive where they turn counter-clockwise.
double orient(const Point2& a, const Point2& b, const Point2& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Whether triangle t, seen along `axis`, covers q, sides and corners included: w takes q's weights of
// its three corners. A triangle parallel to the axis covers nothing.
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

// Whether every corner of triangle t lies within GEOMETRY_TOLERANCE of the face, as in the box-face test
// of the sides.
bool lies_on(int t, const BoxFace& f)
{
    for (int c = 1; c <= 3; ++c)
        if (!(std::fabs(double(coordinate(SURFACE.TRIANGLE(c, t), f.axis)) - f.limit) <
              DIVISIONS.GEOMETRY_TOLERANCE))
            return false;
    return true;
}

// Whether triangle t, on face f, has its flow side facing out of the box: the box's side of it is
// inside a body.
bool faces_out(int t, const BoxFace& f)
{
    const float normal = SURFACE.TRIANGLE_GEOMETRY(f.axis + 1, t);
    return f.low ? normal < 0.0f : normal > 0.0f;
}

// Items (triangles, sides) listed by the cells of a grid over the box's section across one axis, each in
// every cell that its extent there, widened by GEOMETRY_TOLERANCE, reaches: those that a path along the
// axis through a cell, or a piece of a face within a rectangle, may meet. A path tested against every
// triangle made the check grow with the square of the triangles (a tube of 12800 triangles on the box's
// sides took minutes).
class PlaneGrid {
public:
    // Lists the items 0 .. extents.size() - 1 by their extents across `axis`.
    void build(int axis, std::vector<Extent> extents)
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
                entries +=
                    (long long)(cell(e[1], 0) - cell(e[0], 0) + 1) * (cell(e[3], 1) - cell(e[2], 1) + 1);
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

    // The items listed in the cell of the point q.
    std::span<const int> at(const Point2& q) const
    {
        const std::size_t c = std::size_t(cell(q[0], 0) * n_ + cell(q[1], 1));
        return {list_.data() + start_[c], list_.data() + start_[c + 1]};
    }

    // The items listed in the cells that the rectangle e reaches, each once, into `out`.
    void within(const Extent& e, std::vector<int>& out) const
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

private:
    // The cell of coordinate x along the section's axis k (0 or 1), within 0 .. n - 1.
    int cell(double x, int k) const
    {
        const double i = std::floor((x - low_[k]) / width_[k]);
        return i < 0.0 ? 0 : i >= n_ - 1 ? n_ - 1 : static_cast<int>(i);
    }

    int n_ = 1;                 // cells along each axis of the section
    double low_[2] = {0, 0};    // the section's low corner (scaled)
    double width_[2] = {1, 1};  // a cell's widths (scaled)
    std::vector<int> start_;    // (n x n + 1) start of each cell's list in list_
    std::vector<int> list_;     // the items of every cell, cell after cell
};

// The rectangle around the points.
Extent extent_of(std::span<const Point2> points)
{
    Extent e{points[0][0], points[0][0], points[0][1], points[0][1]};
    for (const Point2& p : points) {
        e[0] = std::min(e[0], p[0]), e[1] = std::max(e[1], p[0]);
        e[2] = std::min(e[2], p[1]), e[3] = std::max(e[3], p[1]);
    }
    return e;
}

// Every surface triangle listed by its extent across `axis` (item u - 1 is triangle u).
void list_triangles(PlaneGrid& grid, int axis)
{
    std::vector<Extent> extents(std::size_t(SURFACE.TRIANGLE_COUNT));
    for (int u = 1; u <= SURFACE.TRIANGLE_COUNT; ++u) {
        const Point2 corners[3] = {corner_across(u, 1, axis), corner_across(u, 2, axis),
                                   corner_across(u, 3, axis)};
        extents[std::size_t(u - 1)] = extent_of(corners);
    }
    grid.build(axis, std::move(extents));
}

// A surface triangle met by a path straight along an axis.
struct Met {
    int triangle = 0;         // 0: the path met none
    double distance = 0.0;    // from the path's start (scaled)
    double at = 0.0;          // the coordinate along the axis where it is met (scaled)
    bool from_solid = false;  // met from its solid side: the start lies inside a body
};

// Adds to `hits` every triangle (of any surface) that the path from P along `axis`, up it or down it
// (`up`), meets ahead of it; triangles lying on face `skip` (if any) are left out: the path starts among
// them, and they are what is judged, not what lies over the face. The point where the path meets a
// triangle's plane is formed from its corners in 8-byte reals: two faces given by the same coordinates
// are met at the same distance, and a triangle on the box face beside the start is never met.
void meet_along(const PlaneGrid& grid, int axis, bool up, const double P[3], const BoxFace* skip,
                std::vector<Met>& hits)
{
    const auto& S = SURFACE;
    const Point2 q{P[across(axis, 0)], P[across(axis, 1)]};
    for (int i : grid.at(q)) {
        const int u = i + 1;
        double w[3];
        if ((skip != nullptr && lies_on(u, *skip)) || !covers(u, axis, q, w))
            continue;
        double at = 0.0;
        for (int c = 1; c <= 3; ++c)
            at += w[c - 1] * coordinate(S.TRIANGLE(c, u), axis);
        const double distance = up ? at - P[axis] : P[axis] - at;
        if (distance < -DIVISIONS.GEOMETRY_TOLERANCE)
            continue;
        // The triangle's normal along the axis has the sign of its corners' turn seen along it.
        const Point2 a = corner_across(u, 1, axis), b = corner_across(u, 2, axis),
                     c = corner_across(u, 3, axis);
        const bool normal_up = orient(a, b, c) > 0.0;
        hits.push_back({u, distance, at, normal_up == up});
    }
}

// The nearest of the triangles met. Where several are met at the nearest distance (within
// GEOMETRY_TOLERANCE, or the spacing of the 4-byte reals there where that is wider: two faces given by
// coordinates that round differently), one met from its solid side is taken: the faces of two bodies
// that touch, and a start inside either body lies inside their union. A body thicker than that spacing
// (a slab 0.5 mm thick 3000 m out, three spacings) is told from two touching faces.
Met nearest(const std::vector<Met>& hits)
{
    Met first;
    for (const Met& m : hits)
        if (first.triangle == 0 || m.distance < first.distance)
            first = m;
    if (first.triangle == 0 || first.from_solid)
        return first;
    const double window =
        std::max(double(DIVISIONS.GEOMETRY_TOLERANCE), real4_spacing_at(static_cast<float>(first.at)));
    for (const Met& m : hits)
        if (m.from_solid && m.distance <= first.distance + window)
            return m;
    return first;
}

// What lies over the point q of face f, just inside the box: the first triangle met on the path straight
// into the box from q. Where that meets none, a body may still reach across the box (a column from floor
// to ceiling, open at the ceiling): then the nearest met on the four paths along the face from the point
// halfway across the box on that path (nothing lies between the face and it), away from the triangles on
// the face and the sides of the bodies standing there, which paths close along the face would graze.
Met what_lies_over(const BoxFace& f, const Point2& q, const PlaneGrid grids[3])
{
    const auto& B = BOX;
    double P[3];
    P[f.axis] = f.limit;
    P[across(f.axis, 0)] = q[0];
    P[across(f.axis, 1)] = q[1];
    std::vector<Met> hits;
    meet_along(grids[f.axis], f.axis, f.low, P, &f, hits);
    if (!hits.empty())
        return nearest(hits);
    const double low[3] = {B.XMIN, B.YMIN, B.ZMIN}, high[3] = {B.XMAX, B.YMAX, B.ZMAX};
    P[f.axis] = 0.5 * (low[f.axis] + high[f.axis]);
    for (int k = 0; k < 2; ++k) {
        const int along = across(f.axis, k);
        meet_along(grids[along], along, true, P, nullptr, hits);
        meet_along(grids[along], along, false, P, nullptr, hits);
    }
    return nearest(hits);
}

// What lies on one face of the box: the triangles on it and every triangle side on it.
struct FaceLayout {
    std::vector<int> triangles;                // the triangles lying on the face
    PlaneGrid triangle_grid;                   // them, by their extents (item k: triangles[k])
    std::vector<std::array<Point2, 2>> sides;  // the sides on the face that cut its triangles, once each
    PlaneGrid side_grid;                       // them, by their extents
};

// The triangles and sides on face f. A side between two triangles on the face that face the same way,
// and of no triangle off the face, divides nothing that the judgement tells apart (the inside of a
// plate, or of a body's face on the box face): it is left out, so that a plate of two triangles under a
// finely divided face of a body is cut along the body's outline only.
void lay_out(const BoxFace& f, FaceLayout& layout)
{
    const auto& S = SURFACE;
    const double tol = DIVISIONS.GEOMETRY_TOLERANCE;
    const auto on = [&](int p) { return std::fabs(double(coordinate(p, f.axis)) - f.limit) < tol; };
    // Each side on the face, its ends in increasing order, with what it is a side of: 0 a triangle off
    // the face, 1 one on it facing into the box, 2 one facing out.
    struct OnFace {
        std::array<Point2, 2> ends;
        int of;
    };
    std::vector<OnFace> found;
    std::vector<Extent> extents;
    for (int t = 1; t <= S.TRIANGLE_COUNT; ++t) {
        const bool lying = lies_on(t, f);
        if (lying) {
            layout.triangles.push_back(t);
            const Point2 corners[3] = {corner_across(t, 1, f.axis), corner_across(t, 2, f.axis),
                                       corner_across(t, 3, f.axis)};
            extents.push_back(extent_of(corners));
        }
        for (int k = 1; k <= 3; ++k) {
            const int a = S.TRIANGLE(k, t), b = S.TRIANGLE(k % 3 + 1, t);
            if (!(on(a) && on(b)))
                continue;
            std::array<Point2, 2> ends{point_across(a, f.axis), point_across(b, f.axis)};
            if (ends[1] < ends[0])
                std::swap(ends[0], ends[1]);
            found.push_back({ends, lying ? (faces_out(t, f) ? 2 : 1) : 0});
        }
    }
    layout.triangle_grid.build(f.axis, std::move(extents));
    std::sort(found.begin(), found.end(), [](const OnFace& p, const OnFace& q) {
        return p.ends != q.ends ? p.ends < q.ends : p.of < q.of;
    });
    std::vector<Extent> side_extents;
    for (std::size_t i = 0; i < found.size();) {
        std::size_t j = i;
        while (j < found.size() && found[j].ends == found[i].ends)
            ++j;
        const bool inner = j - i == 2 && found[i].of != 0 && found[i].of == found[i + 1].of;
        if (!inner) {
            layout.sides.push_back(found[i].ends);
            side_extents.push_back(extent_of(found[i].ends));
        }
        i = j;
    }
    layout.side_grid.build(f.axis, std::move(side_extents));
}

// Cuts the convex piece p along the line of side s into `above` and `below`, where s crosses p's inside
// by more than GEOMETRY_TOLERANCE: true when it does. Pieces thinner than that are not cut off.
bool cut(const Polygon& p, const std::array<Point2, 2>& s, Polygon& above, Polygon& below)
{
    const double tol = DIVISIONS.GEOMETRY_TOLERANCE;
    const Point2 d{s[1][0] - s[0][0], s[1][1] - s[0][1]};
    const double length = std::hypot(d[0], d[1]);
    if (!(length > tol))
        return false;
    // Each corner's distance from the side's line, to its left positive.
    const auto height = [&](const Point2& c) { return orient(s[0], s[1], c) / length; };
    double least = 0.0, most = 0.0;
    for (const Point2& c : p) {
        const double h = height(c);
        least = std::min(least, h), most = std::max(most, h);
    }
    if (!(most > tol && least < -tol))
        return false;
    std::vector<double> h(p.size());
    for (std::size_t i = 0; i < p.size(); ++i)
        h[i] = height(p[i]);
    // Where the line crosses the piece, along the side from its first end (0) to its second (1).
    double from = INFINITY, to = -INFINITY;
    std::vector<Point2> crossing(p.size());  // where the line crosses the piece's side from corner i
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::size_t j = (i + 1) % p.size();
        if ((h[i] > 0.0) == (h[j] > 0.0))
            continue;
        const double r = h[i] / (h[i] - h[j]);
        const Point2 x{p[i][0] + r * (p[j][0] - p[i][0]), p[i][1] + r * (p[j][1] - p[i][1])};
        crossing[i] = x;
        const double along = ((x[0] - s[0][0]) * d[0] + (x[1] - s[0][1]) * d[1]) / (length * length);
        from = std::min(from, along), to = std::max(to, along);
    }
    if (!(std::min(to, 1.0) - std::max(from, 0.0) > tol / length))
        return false;
    above.clear(), below.clear();
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::size_t j = (i + 1) % p.size();
        if (h[i] >= 0.0)
            above.push_back(p[i]);
        if (h[i] <= 0.0)
            below.push_back(p[i]);
        if ((h[i] > 0.0 && h[j] < 0.0) || (h[i] < 0.0 && h[j] > 0.0)) {
            above.push_back(crossing[i]);
            below.push_back(crossing[i]);
        }
    }
    return above.size() >= 3 && below.size() >= 3;
}

// Triangle t on face f cut into convex pieces along every side on the face that crosses it.
std::vector<Polygon> pieces_of(int t, const BoxFace& f, const FaceLayout& layout, std::vector<int>& sides)
{
    const Polygon whole{corner_across(t, 1, f.axis), corner_across(t, 2, f.axis),
                        corner_across(t, 3, f.axis)};
    std::vector<Polygon> pieces{whole};
    layout.side_grid.within(extent_of(whole), sides);
    Polygon above, below;
    for (int i : sides)
        for (std::size_t k = 0, n = pieces.size(); k < n; ++k)
            if (cut(pieces[k], layout.sides[std::size_t(i)], above, below)) {
                pieces[k] = above;
                pieces.push_back(below);
            }
    return pieces;
}

// Whether a triangle on face f facing out of the box covers q: a body's own face closes the body off
// there, whatever else lies on the face under it.
bool closed_off_at(const BoxFace& f, const FaceLayout& layout, const Point2& q)
{
    double w[3];
    for (int k : layout.triangle_grid.at(q)) {
        const int u = layout.triangles[std::size_t(k)];
        if (faces_out(u, f) && covers(u, f.axis, q, w))
            return true;
    }
    return false;
}

// The surface that triangle u belongs to.
int surface_of(int u)
{
    const auto& S = SURFACE;
    int s = 1;
    while (s < S.SURFACE_COUNT && u > S.SURFACE_FIRST_TRIANGLE(s) + S.SURFACE_TRIANGLE_COUNT(s))
        ++s;
    return s;
}

// Refuses triangle j of surface s, on face f, whose own side of the box disagrees with what lies over
// a piece of it (met there). Listing its corners in the other order is advised only where that makes it
// agree over all of it (`reversible`): a triangle reaching out from under a body into the gas would then
// disagree beside the body.
[[noreturn]] void refuse_triangle(int s, int j, const BoxFace& f, bool out, const Met& met, bool reversible)
{
    const auto& S = SURFACE;
    const int t = S.SURFACE_FIRST_TRIANGLE(s) + j;
    const int first_point = S.SURFACE_FIRST_POINT(s);
    const std::string corners = value_text(S.TRIANGLE(1, t) - first_point) + " " +
                                value_text(S.TRIANGLE(2, t) - first_point) + " " +
                                value_text(S.TRIANGLE(3, t) - first_point);
    std::string reason = "the triangle of the " + std::string(S.SURFACE_CLOSED(s) == 1 ? "closed" : "open") +
                         " surface " + std::to_string(s) + " lies on the box face " + f.name + " at " +
                         value_text(static_cast<float>(f.limit / BOX.SCALE_FACTOR)) +
                         " m with its flow side facing " + (out ? "out of the box" : "into the box");
    std::string other;
    if (met.triangle != 0) {
        const int k = surface_of(met.triangle);
        other = "triangle " + std::to_string(met.triangle - S.SURFACE_FIRST_TRIANGLE(k)) + " of surface " +
                std::to_string(k);
    }
    const std::string reaches_out =
        ": it reaches out from under a body into the gas; end it where the body's face on the box face ends";
    if (out && met.triangle == 0)
        reason += ", and its solid side toward the gas of the box, which no surface closes off there" +
                  (reversible ? std::string(": list its corners in the other order") : reaches_out);
    else if (out)
        reason +=
            ", and its solid side toward the gas of the box, on the flow side of " + other +
            (reversible ? std::string(": list the corners of whichever of the two faces the wrong way in "
                                      "the other order")
                        : reaches_out);
    else if (reversible)
        reason += ", where a body lies: " + other +
                  " closes it off there, its solid side toward this triangle; list the corners of whichever "
                  "of the two faces the wrong way in the other order";
    else
        reason += ", where a body lies over part of it: " + other +
                  " closes it off there, its solid side toward this triangle, and no face of the body on the "
                  "box face closes it off: give the body its own face there, facing out of the box";
    refuse_item(SURFACE_DATA_FILE, triangle_corners_item(j, s), corners, reason);
}

}  // namespace

void refuse_box_face_triangles_facing_the_wrong_way()
{
    const auto& S = SURFACE;
    const auto& B = BOX;
    const BoxFace faces[6] = {
        {0, B.XMIN, true, "x = XMIN (side 1)"}, {0, B.XMAX, false, "x = XMAX (side 2)"},
        {1, B.YMIN, true, "y = YMIN (side 3)"}, {1, B.YMAX, false, "y = YMAX (side 4)"},
        {2, B.ZMIN, true, "z = ZMIN (side 5)"}, {2, B.ZMAX, false, "z = ZMAX (side 6)"}};
    // Built at the first triangle on a face: every triangle listed across each axis, for the paths, and
    // what lies on each face.
    PlaneGrid grids[3];
    FaceLayout layouts[6];
    bool laid_out[6] = {false, false, false, false, false, false};
    bool built = false;
    std::vector<int> scratch;
    for (int s = 1; s <= S.SURFACE_COUNT; ++s)
        for (int j = 1; j <= S.SURFACE_TRIANGLE_COUNT(s); ++j) {
            const int t = S.SURFACE_FIRST_TRIANGLE(s) + j;
            for (int side = 0; side < 6; ++side) {
                const BoxFace& f = faces[side];
                if (!lies_on(t, f))
                    continue;
                if (!built)
                    for (int a = 0; a < 3; ++a)
                        list_triangles(grids[a], a);
                built = true;
                if (!laid_out[side])
                    lay_out(f, layouts[side]);
                laid_out[side] = true;
                // Each piece judged by what lies over it; the first that disagrees is named.
                const bool out = faces_out(t, f);
                Met disagrees;
                bool found = false, reversible = true;
                for (const Polygon& piece : pieces_of(t, f, layouts[side], scratch)) {
                    Point2 q{0.0, 0.0};
                    for (const Point2& c : piece)
                        q[0] += c[0] / double(piece.size()), q[1] += c[1] / double(piece.size());
                    const Met met = what_lies_over(f, q, grids);
                    const bool body = met.from_solid;
                    const bool wrong = out ? !body : body && !closed_off_at(f, layouts[side], q);
                    if (wrong && !found)
                        disagrees = met;
                    found = found || wrong;
                    // Facing the other way it would agree only where every piece lies in the gas (out) or
                    // under a body (in).
                    reversible = reversible && body != out;
                }
                if (found)
                    refuse_triangle(s, j, f, out, disagrees, reversible);
            }
        }
}
