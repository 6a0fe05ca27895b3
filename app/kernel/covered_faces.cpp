// Where a face that puts gas into the box is covered (covered_faces.h).
//
// A flow-entry or outgassing triangle puts its gas in at a uniformly drawn point of it. Where a body
// lies on its flow side there (the part of an outgassing floor under a block standing on it, the faces
// by which two outgassing blocks touch), the point was drawn again until its molecule found a cell, so
// the exposed part of the triangle emitted the whole triangle's rate (a floor under a block 19 % above
// its rate times its exposed area, two touching blocks 25 %), and the molecules that found a cell in an
// element the body cuts started inside the body. A covered point now emits nothing: the triangle's rate
// times its exposed share is what it puts in, and its samples hold only what it emitted.
//
// The side of the point is the geometry's: the lines of the surfaces (line_sides.h) that the set-up reads
// to tell the flow from the bodies, so that the entry and the set-up's flow region agree. They are made
// once for the surfaces, the box and the lattice of the run, and made again where those change, each time
// settled on the region that the set-up settled (settled_region.h): no point drawn in the run moves it. A
// line through a drawn point that read the gas below the probes' depth lowered them for every later point:
// one point drawn on a face leaning off an axis by 3E-8 m, whose plane the line lay in, read every later
// point of every outgassing face as covered (an outgassing strip under a floating block put in 642
// molecules by the first output where it put in 3258 under the exact face).
#include "app/kernel/covered_faces.h"

#include "app/geometry/line_sides.h"
#include "app/geometry/settled_region.h"
#include "app/kernel/kernel_move.h"
#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/real_spacing.h"
#include "app/state/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// The lines of the present surfaces, with the digest they were made for.
struct CoverLines {
    std::unique_ptr<SurfaceLines> lines;
    std::uint64_t digest = 0;
    bool checked = false;  // the digest was checked since the last begin_cover_checks()
};
CoverLines COVER;

SurfaceLines& cover_lines()
{
    CoverLines& C = COVER;
    if (!C.checked) {
        const std::uint64_t digest = surfaces_digest();
        if (!C.lines || digest != C.digest) {
            C.lines = std::make_unique<SurfaceLines>();
            settle_on_set_up_region(*C.lines);
            C.digest = digest;
        }
        C.checked = true;
    }
    return *C.lines;
}

// The axis (0 x, 1 y, 2 z) of the largest component of triangle t's unit normal.
int normal_axis(int t)
{
    const auto& TG = SURFACE.TRIANGLE_GEOMETRY;
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (std::fabs(TG(a + 1, t)) > std::fabs(TG(axis + 1, t)))
            axis = a;
    return axis;
}

// The coordinate along `axis` (scaled) of the point of triangle t with the weights w of its corners, in
// 8-byte reals, as the lines of the surfaces form their crossings: with covers()'s weights of a point q
// across the axis, where t's plane meets the line along `axis` through q (t's own crossing of that line
// where q falls inside t, and its plane's where q, rounded, falls just beside it).
double weighted_coordinate(int t, int axis, const double w[3])
{
    double at = 0.0;
    for (int c = 1; c <= 3; ++c)
        at += w[c - 1] * double(point_coordinate(SURFACE.TRIANGLE(c, t), axis));
    return at;
}

// The spacings of the 4-byte reals within which a face lies on a triangle along the axis of the
// triangle's largest normal component: two faces meant to lie on one another are given by corners each
// rounded by up to half a spacing in each coordinate, which moves each face's crossing of the line by up
// to 1.5 spacings (its slope across that axis is at most 1 each way).
constexpr double COVER_SPACINGS = 4.0;

// The distance along its line within which a face lies on triangle t (scaled): the lines' own tolerance,
// or COVER_SPACINGS spacings of the 4-byte reals at t's largest coordinate where that is wider. The lines'
// tolerance is GEOMETRY_TOLERANCE in a box that reaches the origin, however far out t lies in it (a 10 km
// box holds faces 5000 scaled units out, where the spacing is 50 times that).
double cover_tolerance(int t, double line_tolerance)
{
    float largest = 0.0f;
    for (int c = 1; c <= 3; ++c)
        for (int a = 0; a < 3; ++a)
            largest = std::max(largest, std::fabs(point_coordinate(SURFACE.TRIANGLE(c, t), a)));
    return std::max(line_tolerance, COVER_SPACINGS * real4_spacing_at(largest));
}

}  // namespace

// begin_cover_checks: see the header.
void begin_cover_checks()
{
    COVER.checked = false;
}

// triangle_point_covered: see the header. The point was drawn on t, so it lies on t's plane: its own
// 4-byte coordinates lie up to a spacing or two off it (6E-5 on a slanted face 500 scaled units out, six
// times GEOMETRY_TOLERANCE), and read there a point rounded to the body's side of a face that nothing
// covers read the body's inside: a quarter of such a face's gas went missing. It is read where t's plane
// meets its line instead, just beyond that crossing on the flow side: going up the axis, the crossings
// within the cover tolerance of it (t's own among them, a face lying on t) are passed where the flow side
// faces up, and not reached where it faces down.
bool triangle_point_covered(int t, const float P[3])
{
    SurfaceLines& L = cover_lines();
    const int axis = normal_axis(t);
    const Point2 q = {P[across(axis, 0)], P[across(axis, 1)]};
    static LineSides line;  // kept from call to call for its room
    L.along(axis, q, line);
    // Seen along the axis of its largest normal component t has an area, so covers() gives the weights
    // wherever q lies (the centroid's stand for a triangle of no area there, which the reader refuses).
    double w[3] = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
    covers(t, axis, q, w);
    const bool up = SURFACE.TRIANGLE_GEOMETRY(axis + 1, t) > 0.0f;
    return line.depth_beside(weighted_coordinate(t, axis, w), cover_tolerance(t, L.tolerance()), up) > 0;
}

// box_face_point_covered: see the header. A triangle covers the face where its plane over P lies within
// the reach of the face: the distance at which the entrant's point is judged just inside the face
// (face_inside), or the set-up's tolerance where that is wider (far out, two spacings of the 4-byte reals).
// Nearer the face, that point lies on or in front of the triangle, and the element holding it counts
// wholly in the flow (a plate within the set-up's tolerance of an element's face does not enter it), so
// the entry takes no entrant back there; and a plate facing into the box lets an entrant's move through
// from behind. Farther in, the element counts a body in it and the entrant's point lies behind the
// triangle: the entry takes it back. A triangle counted only where all three corners lay within the
// tolerance, a plate rising off the face by 2 micrometres over a metre let half the side's gas through.
// box_face_reach: see the header.
double box_face_reach(int side)
{
    const float face = box_side_limit(side);
    return std::max(std::fabs(double(face_inside(face, side % 2 == 1)) - face), analysis_tolerance());
}

bool box_face_point_covered(int side, int ix, int iy, int iz, const float P[3])
{
    const auto& D = DIVISIONS;
    const auto& S = SURFACE;
    const int code = D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix);
    if (code >= 0)
        return false;
    const int axis = (side - 1) / 2;
    const float face = box_side_limit(side);
    const double reach = box_face_reach(side);
    const Point2 q = {P[across(axis, 0)], P[across(axis, 1)]};
    const int first = D.SURFACE_INDEX(SURFACE_INDEX_START, -code);
    for (int i = 1; i <= D.SURFACE_INDEX(SURFACE_INDEX_COUNT, -code); ++i) {
        const int t = D.TOTAL_SURFACE_INDEX(first + i);
        // Corners all farther than the reach on one side: no point of the triangle lies within it.
        double nearest = INFINITY, farthest = -INFINITY;
        for (int c = 1; c <= 3; ++c) {
            const double off = double(point_coordinate(S.TRIANGLE(c, t), axis)) - face;
            nearest = std::min(nearest, off), farthest = std::max(farthest, off);
        }
        if (nearest > reach || farthest < -reach)
            continue;
        double w[3];
        if (covers(t, axis, q, w) && std::fabs(weighted_coordinate(t, axis, w) - face) <= reach)
            return true;
    }
    return false;
}
