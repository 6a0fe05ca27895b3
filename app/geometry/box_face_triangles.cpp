// The surface triangles that lie on a face of the flowfield box, checked against the region that the
// surfaces close together with the box's faces.
//
// A triangle on a box face decides alone which side of it, just inside the box, is solid: the element
// analysis puts the box's side of it in the flow when its flow side faces into the box, and inside a body
// when its flow side faces out. Whether a body really lies there is told by the other surfaces, by the
// rule of line_sides.h: the line from a point of the face straight into the box lies in a body at its
// start when the point lies under a body (the shell over the bottom of a half-model resting on a floor, a
// cap on a plane of symmetry, several surfaces closing one body), and in the gas when the box's gas lies
// over it. Where the two disagree, the case is refused:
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
#include "app/geometry/line_sides.h"
#include "app/state/box.h"
#include "app/state/divisions.h"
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

using Polygon = std::vector<Point2>;  // a convex piece of a triangle on a face

// Whether every corner of triangle t lies within GEOMETRY_TOLERANCE of the face, as in the box-face test
// of the sides.
bool lies_on(int t, const BoxFace& f)
{
    for (int c = 1; c <= 3; ++c)
        if (!(std::fabs(double(point_coordinate(SURFACE.TRIANGLE(c, t), f.axis)) - f.limit) <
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

// What lies over a point of a box face, just inside the box.
struct Met {
    int triangle = 0;         // a triangle of the surfaces that tell it (0: none)
    bool from_solid = false;  // the point lies under a body
};

// What lies over the point q of face f, just inside the box: the depth of the line straight into the box
// from q (the triangles lying on face f passed over: they are what is judged), with the first surface met
// on it. A line that crosses no surface (a path met only by the plate on the opposite face, or by two
// coincident faces of a sheet) names the surface nearest its point halfway across the box on the lines
// along the face.
Met what_lies_over(const BoxFace& f, const Point2& q)
{
    const auto& B = BOX;
    SurfaceLines& L = set_up_lines();
    LineSides line;
    L.along(f.axis, q, line, f.low ? -1 : 1);
    Met m;
    m.from_solid = line.depth_beside(f.limit, L.tolerance(), f.low) > 0;
    if (line.crossed) {
        m.triangle = f.low ? line.met.front() : line.met.back();
        return m;
    }
    const double low[3] = {B.XMIN, B.YMIN, B.ZMIN}, high[3] = {B.XMAX, B.YMAX, B.ZMAX};
    double P[3];
    P[f.axis] = 0.5 * (low[f.axis] + high[f.axis]);
    P[across(f.axis, 0)] = q[0];
    P[across(f.axis, 1)] = q[1];
    L.side_of(P, &m.triangle, f.axis, f.low ? -1 : 1);
    return m;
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
    const auto on = [&](int p) { return std::fabs(double(point_coordinate(p, f.axis)) - f.limit) < tol; };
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
    // Built at the first triangle on a face: what lies on each face.
    FaceLayout layouts[6];
    bool laid_out[6] = {false, false, false, false, false, false};
    std::vector<int> scratch;
    for (int s = 1; s <= S.SURFACE_COUNT; ++s)
        for (int j = 1; j <= S.SURFACE_TRIANGLE_COUNT(s); ++j) {
            const int t = S.SURFACE_FIRST_TRIANGLE(s) + j;
            for (int side = 0; side < 6; ++side) {
                const BoxFace& f = faces[side];
                if (!lies_on(t, f))
                    continue;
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
                    const Met met = what_lies_over(f, q);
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
