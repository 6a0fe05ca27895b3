// The surface triangles that lie on a face of the flowfield box, checked against the region that the
// surfaces close together with the box's faces.
//
// A triangle on a box face decides alone which side of it, just inside the box, is solid: the element
// analysis puts the box's side of it in the flow when its flow side faces into the box, and inside a body
// when its flow side faces out. Whether a body really lies there is told by the other surfaces: a path
// from the triangle into the box first meets a surface from that surface's solid side when it starts
// inside a body (the shell over the bottom of a half-model resting on a floor, a cap on a plane of
// symmetry, several surfaces closing one body), and from its flow side, or meets none, when it starts in
// the box's gas. Where the two disagree, the case is refused:
// - a strip on a face with its flow side facing out of the box had the box's gas on its solid side: a
//   strip on y = 0 from x = 0.5 to 1.5 m and z = 1 to 3 m in a box of 2 x 1 x 4 m was filled with 6492
//   molecules where the other order of its corners fills 8000, and molecules that reached the elements
//   it marked were lost;
// - the bottom of a half-model on the floor with its flow side facing into the box put the inside of the
//   body in the flow: 65 molecules lay inside the solid block after 20 passes.
// The half-model with its bottom facing out of the box is sound, and so is a closed body resting a face
// on a box face: their solid side there is the body's inside.
#include "app/geometry/setup.h"

#include "app/casedata/case_input.h"
#include "app/geometry/geometry.h"
#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/surface.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A face of the box.
struct BoxFace {
    int axis;          // 0 x, 1 y, 2 z
    float limit;       // the face's coordinate (scaled)
    bool low;          // the axis's lower limit: the way into the box is up the axis
    const char* name;  // the face in messages
};

// The first surface that a path from a point of a box-face triangle into the box meets.
struct FirstMet {
    int triangle = 0;         // 0: the paths met none
    double distance = 0.0;    // from the point (scaled)
    bool from_solid = false;  // met from its solid side: the point lies inside a body
};

float coordinate(int p, int axis)
{
    const auto& S = SURFACE;
    return axis == 0 ? S.POINT_X(p) : axis == 1 ? S.POINT_Y(p) : S.POINT_Z(p);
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

// Whether triangle u lies wholly beyond the box lo..hi on some axis: no path within that box meets it.
bool apart(int u, const double lo[3], const double hi[3])
{
    for (int a = 0; a < 3; ++a) {
        bool below = true, above = true;
        for (int c = 1; c <= 3; ++c) {
            const double x = coordinate(SURFACE.TRIANGLE(c, u), a);
            below = below && x < lo[a];
            above = above && x > hi[a];
        }
        if (below || above)
            return true;
    }
    return false;
}

// The first surface triangle (of any surface) met by a path from the point P on face f into the box.
// The path straight in is taken first; where it meets none, paths leaning four ways (by uneven amounts,
// so that a path through the middle of a triangle of a block laid out on the lattice passes no edge of
// another) in turn, since a body may reach across the box (a column from floor to ceiling, open at the
// ceiling) where the straight path meets none of its walls. Where the surfaces close their bodies
// consistently, every path that meets one tells the same. Triangles met within GEOMETRY_TOLERANCE of P
// (one standing on the face there) are passed over.
FirstMet first_surface_met(const BoxFace& f, const double P[3])
{
    const auto& S = SURFACE;
    const auto& B = BOX;
    const auto& G = S.TRIANGLE_GEOMETRY;
    const double reach = 2.0 * std::sqrt(double(B.XMAX - B.XMIN) * (B.XMAX - B.XMIN) +
                                         double(B.YMAX - B.YMIN) * (B.YMAX - B.YMIN) +
                                         double(B.ZMAX - B.ZMIN) * (B.ZMAX - B.ZMIN));
    const double lean[5][2] = {{0.0, 0.0}, {0.61, 0.37}, {-0.53, 0.29}, {0.41, -0.67}, {-0.47, -0.59}};
    FirstMet first;
    for (const auto& l : lean) {
        double D[3];
        D[f.axis] = f.low ? 1.0 : -1.0;
        D[(f.axis + 1) % 3] = l[0];
        D[(f.axis + 2) % 3] = l[1];
        const double length = std::sqrt(1.0 + l[0] * l[0] + l[1] * l[1]);
        double lo[3], hi[3];  // the path's extent, with a margin of the tolerance
        for (int a = 0; a < 3; ++a) {
            D[a] *= reach / length;
            lo[a] = std::min(P[a], P[a] + D[a]) - DIVISIONS.GEOMETRY_TOLERANCE;
            hi[a] = std::max(P[a], P[a] + D[a]) + DIVISIONS.GEOMETRY_TOLERANCE;
        }
        for (int u = 1; u <= S.TRIANGLE_COUNT; ++u) {
            if (apart(u, lo, hi))
                continue;
            float fraction = NO_CROSSING;
            PATH_CROSSES_TRIANGLE(u, float(P[0]), float(P[1]), float(P[2]), float(D[0]), float(D[1]),
                                  float(D[2]), fraction);
            const double distance = double(fraction) * reach;
            if (fraction == NO_CROSSING || !(distance > DIVISIONS.GEOMETRY_TOLERANCE) ||
                (first.triangle != 0 && distance >= first.distance))
                continue;
            first.triangle = u;
            first.distance = distance;
            first.from_solid = double(G(1, u)) * D[0] + double(G(2, u)) * D[1] + double(G(3, u)) * D[2] > 0.0;
        }
        if (first.triangle != 0)
            break;
    }
    return first;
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

// Refuses triangle j of surface s, on face f, whose own side of the box disagrees with what the paths
// from its point met.
[[noreturn]] void refuse_triangle(int s, int j, const BoxFace& f, bool faces_out, const FirstMet& met)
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
                         " m with its flow side facing " + (faces_out ? "out of the box" : "into the box");
    std::string other;
    if (met.triangle != 0) {
        const int k = surface_of(met.triangle);
        other = "triangle " + std::to_string(met.triangle - S.SURFACE_FIRST_TRIANGLE(k)) + " of surface " +
                std::to_string(k);
    }
    if (faces_out && met.triangle == 0)
        reason += ", and its solid side toward the gas of the box, which no surface closes off there: list "
                  "its corners in the other order";
    else if (faces_out)
        reason += ", and its solid side toward the gas of the box, on the flow side of " + other +
                  ": list the corners of whichever of the two faces the wrong way in the other order";
    else
        reason += ", where a body lies: " + other +
                  " closes it off there, its solid side toward this triangle; list the corners of whichever "
                  "of the two faces the wrong way in the other order";
    refuse_item(SURFACE_DATA_FILE, triangle_corners_item(j, s), corners, reason);
}

}  // namespace

void refuse_box_face_triangles_facing_the_wrong_way()
{
    const auto& S = SURFACE;
    const auto& B = BOX;
    const auto& G = S.TRIANGLE_GEOMETRY;
    const BoxFace faces[6] = {
        {0, B.XMIN, true, "x = XMIN (side 1)"}, {0, B.XMAX, false, "x = XMAX (side 2)"},
        {1, B.YMIN, true, "y = YMIN (side 3)"}, {1, B.YMAX, false, "y = YMAX (side 4)"},
        {2, B.ZMIN, true, "z = ZMIN (side 5)"}, {2, B.ZMAX, false, "z = ZMAX (side 6)"}};
    // The centroid and three points nearer each corner: a triangle only partly under a body (a floor
    // plate reaching out from under it) disagrees with what lies over it at one of them at least.
    const double weights[4][3] = {
        {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}, {0.6, 0.2, 0.2}, {0.2, 0.6, 0.2}, {0.2, 0.2, 0.6}};
    for (int s = 1; s <= S.SURFACE_COUNT; ++s)
        for (int j = 1; j <= S.SURFACE_TRIANGLE_COUNT(s); ++j) {
            const int t = S.SURFACE_FIRST_TRIANGLE(s) + j;
            for (const BoxFace& f : faces) {
                if (!lies_on(t, f))
                    continue;
                // Its flow side faces out of the box: the box's side of it is inside a body.
                const float normal = G(f.axis + 1, t);
                const bool faces_out = f.low ? normal < 0.0f : normal > 0.0f;
                for (const auto& w : weights) {
                    double P[3] = {0.0, 0.0, 0.0};
                    for (int c = 1; c <= 3; ++c)
                        for (int a = 0; a < 3; ++a)
                            P[a] += w[c - 1] * coordinate(S.TRIANGLE(c, t), a);
                    P[f.axis] = f.limit;
                    const FirstMet met = first_surface_met(f, P);
                    if (met.from_solid != faces_out)
                        refuse_triangle(s, j, f, faces_out, met);
                }
            }
        }
}
