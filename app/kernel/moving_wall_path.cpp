// Where the moving wall's travel ends: at the far side XMAX, or nearer, where it meets the first surface
// in its path. The wall is a plane across the whole y-z section of the box, so it meets a surface where
// the part of the surface inside that section reaches lowest in x. It cannot pass a body: the gas between
// the wall and the body's front face is squeezed to nothing there, as it is at the far side, and beyond
// that face the wall would stand inside the body, leaving the molecules on the face behind it (157 stayed
// on the front face of a tetrahedron, a metre behind the wall, and were sampled there; others, caught
// between the wall and an adiabatic face, gained twice the wall's speed at every pass). A run ends where
// the wall meets a surface as it ends at the far side (the time-step loop's end rule).
//
// Reads BOX (the limits), DIVISION_WIDTH_X, ELEMENT_DIAGONAL and SURFACE (the points and the corners of
// the triangles).
#include "app/kernel/kernel_move.h"

#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/surface.h"

#include <algorithm>
#include <cmath>

namespace {

// A polygon in the box's y-z section: a triangle clipped by the four sides of the section has at most
// seven corners.
struct SectionPolygon {
    double x[8], y[8], z[8];
    int count = 0;

    void add(double px, double py, double pz)
    {
        x[count] = px, y[count] = py, z[count] = pz;
        ++count;
    }
};

// The part of polygon `in` on the side of the plane `coordinate` (y or z, by `on_y`) = `limit` that
// keeps the box (above it for `lower`, below it otherwise), the plane itself included (Sutherland and
// Hodgman 1974, one clipping plane).
SectionPolygon clip(const SectionPolygon& in, bool on_y, double limit, bool lower)
{
    SectionPolygon out;
    auto inside = [&](int i) {
        const double c = on_y ? in.y[i] : in.z[i];
        return lower ? c >= limit : c <= limit;
    };
    for (int i = 0; i < in.count; ++i) {
        const int j = (i + 1) % in.count;
        const bool a = inside(i), b = inside(j);
        if (a != b) {
            // The crossing of edge i-j with the plane.
            const double ci = on_y ? in.y[i] : in.z[i], cj = on_y ? in.y[j] : in.z[j];
            const double f = (limit - ci) / (cj - ci);
            out.add(in.x[i] + f * (in.x[j] - in.x[i]), in.y[i] + f * (in.y[j] - in.y[i]),
                    in.z[i] + f * (in.z[j] - in.z[i]));
        }
        if (b)
            out.add(in.x[j], in.y[j], in.z[j]);
    }
    return out;
}

// Whether the wall's plane slides along triangle t instead of meeting it: the triangle is parallel to x
// (lying on a y or z side of the box, as the walls of a tube do, or a plate along the flow), so that its
// shadow on the y-z section is a line, no wider than GEOMETRY_TOLERANCE. The shadow's width is twice its
// area over its longest side. The wall passes such a triangle as it passes the box's y and z sides; a
// molecule kept short of it stays ahead of the wall (the move's surface hit).
bool wall_slides_along(int t)
{
    const auto& S = SURFACE;
    double y[3], z[3];
    for (int k = 1; k <= 3; ++k) {
        const int c = S.TRIANGLE(k, t);
        y[k - 1] = S.POINT_Y(c), z[k - 1] = S.POINT_Z(c);
    }
    // Twice the shadow's area, the x component of (P2 - P1) x (P3 - P1).
    const double twice_area = std::fabs((y[1] - y[0]) * (z[2] - z[0]) - (z[1] - z[0]) * (y[2] - y[0]));
    double longest = 0.0;
    for (int k = 0; k < 3; ++k)
        longest = std::max(longest, std::hypot(y[(k + 1) % 3] - y[k], z[(k + 1) % 3] - z[k]));
    return !(twice_area > double(DIVISIONS.GEOMETRY_TOLERANCE) * longest);
}

// The least x of triangle t inside the box's y-z section; +inf where no part of it lies inside.
double least_x_in_section(int t)
{
    const auto& B = BOX;
    const auto& S = SURFACE;
    if (wall_slides_along(t))
        return HUGE_VAL;
    SectionPolygon p;
    bool all_inside = true;
    for (int k = 1; k <= 3; ++k) {
        const int c = S.TRIANGLE(k, t);
        p.add(S.POINT_X(c), S.POINT_Y(c), S.POINT_Z(c));
        all_inside = all_inside && p.y[k - 1] >= B.YMIN && p.y[k - 1] <= B.YMAX && p.z[k - 1] >= B.ZMIN &&
                     p.z[k - 1] <= B.ZMAX;
    }
    if (!all_inside) {
        p = clip(p, true, B.YMIN, true);
        p = clip(p, true, B.YMAX, false);
        p = clip(p, false, B.ZMIN, true);
        p = clip(p, false, B.ZMAX, false);
    }
    double least = HUGE_VAL;
    for (int i = 0; i < p.count; ++i)
        least = std::min(least, p.x[i]);
    return least;
}

}  // namespace

// moving_wall_surface_x: see kernel_move.h. Every triangle counts, solid or flow-entry, whichever way
// it faces, but one parallel to x: a plane across the box meets each of them at its least x. Formed at each
// call (the end rule asks once or twice a pass; a few operations a triangle), so that it always holds for the
// surfaces as they are.
double moving_wall_surface_x()
{
    double least = HUGE_VAL;
    for (int t = 1; t <= SURFACE.TRIANGLE_COUNT; ++t)
        least = std::min(least, least_x_in_section(t));
    return least;
}

// moving_wall_end_x: see kernel_move.h. A molecule that meets a surface is kept short of it along its
// path (settle_surface_hit) by up to HIT_STOP_PATH of the path and HIT_STOP_DIAGONAL of the element
// diagonal within a division, HIT_STOP_PATH_ACROSS of the path across divisions; a path is at most a
// division width along x. It stays there, at its clock, until its next move. The wall's travel ends that
// far short of the surface, so that no such molecule lies behind it (with elements of 0.1 m, molecules
// kept 17 mm short of a body's front face lay behind a wall that had stopped 12 mm short of the face).
float moving_wall_end_x()
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    const double reach = double(std::max(HIT_STOP_PATH, HIT_STOP_PATH_ACROSS)) * D.DIVISION_WIDTH_X +
                         double(HIT_STOP_DIAGONAL) * D.ELEMENT_DIAGONAL;
    const double end = std::min(double(B.XMAX), moving_wall_surface_x() - reach);
    return static_cast<float>(std::max(end, double(B.XMIN)));
}
