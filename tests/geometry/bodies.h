// Bodies and boxes of the geometry tests and benchmarks, built in the program: blocks and spheres as
// triangulated surfaces, the box and the surface data as the readers leave them.
#ifndef QR4T_TESTS_GEOMETRY_BODIES_H
#define QR4T_TESTS_GEOMETRY_BODIES_H

#include "app/state/box.h"
#include "app/state/surface.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

using Point3 = std::array<float, 3>;

// One surface: its points (local numbers from 1) and triangles (local corner numbers).
struct Body {
    std::vector<Point3> points;
    std::vector<std::array<int, 3>> triangles;
};

// A rectangular block x0..x1, y0..y1, z0..z1 as 12 triangles with normals pointing out of it (into the
// flow), two per face, the faces (1..6 as the box sides) listed in `order`. `skip_face` leaves one face
// open.
inline Body block(float x0, float x1, float y0, float y1, float z0, float z1, int skip_face = 0,
                  std::array<int, 6> order = {1, 2, 3, 4, 5, 6})
{
    Body b;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                b.points.push_back({i ? x1 : x0, j ? y1 : y0, k ? z1 : z0});
    auto p = [](int i, int j, int k) { return 1 + i + 2 * j + 4 * k; };
    // Each face as a quad, counter-clockwise seen from outside.
    const std::array<int, 4> faces[6] = {
        {p(0, 0, 0), p(0, 0, 1), p(0, 1, 1), p(0, 1, 0)},  // low x
        {p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1)},  // high x
        {p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1)},  // low y
        {p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0)},  // high y
        {p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0)},  // low z
        {p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1)},  // high z
    };
    for (int face : order) {
        const int f = face - 1;
        if (face == skip_face)
            continue;
        b.triangles.push_back({faces[f][0], faces[f][1], faces[f][2]});
        b.triangles.push_back({faces[f][0], faces[f][2], faces[f][3]});
    }
    return b;
}

// Face `face` (1..6 as the box sides) of the block x0..x1, y0..y1, z0..z1 alone, as two triangles whose
// normal points out of the block: a flat block (x0 = x1, say) gives a rectangle in a plane, facing down
// its axis (an odd face) or up it (an even face).
inline Body block_face(float x0, float x1, float y0, float y1, float z0, float z1, int face)
{
    Body b = block(x0, x1, y0, y1, z0, z1, 0, {face, face, face, face, face, face});
    b.triangles.resize(2);
    return b;
}

// Several bodies as one surface: their points and triangles one after the other.
inline Body joined(const std::vector<Body>& parts)
{
    Body b;
    for (const Body& p : parts) {
        const int offset = static_cast<int>(b.points.size());
        b.points.insert(b.points.end(), p.points.begin(), p.points.end());
        for (auto t : p.triangles)
            b.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
    }
    return b;
}

// A rectangle lo..hi across axis `axis` at the coordinate `at` (lo and hi on that axis are not read),
// as cells x cells squares of two triangles each, whose normal points up the axis (`facing_up`) or down
// it: an open surface whose free sides lie where the rectangle's edges do. Two such rectangles at one
// place facing apart make a sheet with gas on both sides. `slope` tilts it: the point at lo rises along
// the axis by slope[b] for each metre along axis b from lo (slope[axis] is not read), each point computed
// in 8-byte reals and rounded to 4 bytes, so that two tilted rectangles of different cells lie in one
// plane only within that rounding, as the two sides of an exported sheet do.
inline Body plate(int axis, float at, Point3 lo, Point3 hi, bool facing_up, int cells, Point3 slope = {})
{
    const std::size_t a = std::size_t(axis), u = (a + 1) % 3, v = (a + 2) % 3;
    Body b;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            Point3 p{};
            p[u] = lo[u] + (hi[u] - lo[u]) * float(i) / float(cells);
            p[v] = lo[v] + (hi[v] - lo[v]) * float(j) / float(cells);
            p[a] = static_cast<float>(double(at) + double(slope[u]) * (double(p[u]) - lo[u]) +
                                      double(slope[v]) * (double(p[v]) - lo[v]));
            b.points.push_back(p);
        }
    // (u, v, axis) is right-handed: counter-clockwise in (u, v) faces up the axis.
    auto at_point = [cells](int i, int j) { return 1 + i + (cells + 1) * j; };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int p00 = at_point(i, j), p10 = at_point(i + 1, j), p11 = at_point(i + 1, j + 1),
                      p01 = at_point(i, j + 1);
            if (facing_up) {
                b.triangles.push_back({p00, p10, p11});
                b.triangles.push_back({p00, p11, p01});
            } else {
                b.triangles.push_back({p00, p11, p10});
                b.triangles.push_back({p00, p01, p11});
            }
        }
    return b;
}

// The faces `faces` (1..6 as the box sides) of the block x0..x1, y0..y1, z0..z1, in that order, with
// normals out of the block: an open square tube leaves out the two faces across its axis.
inline Body block_faces(float x0, float x1, float y0, float y1, float z0, float z1, std::vector<int> faces)
{
    Body b = block_face(x0, x1, y0, y1, z0, z1, faces.front());
    for (std::size_t f = 1; f < faces.size(); ++f) {
        const Body face = block_face(x0, x1, y0, y1, z0, z1, faces[f]);  // the same eight points
        b.triangles.insert(b.triangles.end(), face.triangles.begin(), face.triangles.end());
    }
    return b;
}

// The body with every triangle's corners in the other order, so that its normals point the other way:
// the faces of a block or a tube facing into it make walls with the gas inside (a duct, a pipe, a
// chamber).
inline Body reversed(Body b)
{
    for (std::array<int, 3>& t : b.triangles)
        std::swap(t[1], t[2]);
    return b;
}

// An open tube along axis `axis` from lo to hi of `sides` flat sides about the line through `centre`
// (centre[axis] is not read), its corners at `radius` from it, the first at the angle 0 towards the first
// axis across (y for x, z for y, x for z) turned by `turn` (radians) about the axis: 2 sides triangles,
// normals out of the tube; `closed` adds its two ends as fans about their centres (4 sides triangles).
inline Body tube(int axis, float lo, float hi, Point3 centre, float radius, int sides, double turn = 0.0,
                 bool closed = false)
{
    const double pi = 3.14159265358979323846;
    const std::size_t a = std::size_t(axis), u = (a + 1) % 3, v = (a + 2) % 3;
    Body b;
    for (const float at : {lo, hi})
        for (int s = 0; s < sides; ++s) {
            Point3 p{};
            p[a] = at;
            p[u] = static_cast<float>(centre[u] + radius * std::cos(turn + 2 * pi * s / sides));
            p[v] = static_cast<float>(centre[v] + radius * std::sin(turn + 2 * pi * s / sides));
            b.points.push_back(p);
        }
    // (u, v, axis) is right-handed: a side's corners at lo, lo's next, hi's next turn out of the tube.
    for (int s = 0; s < sides; ++s) {
        const int p0 = 1 + s, p1 = 1 + (s + 1) % sides;
        b.triangles.push_back({p0, p1, p1 + sides});
        b.triangles.push_back({p0, p1 + sides, p0 + sides});
    }
    if (closed) {
        Point3 end = centre;
        end[a] = lo;
        b.points.push_back(end);  // 2 sides + 1
        end[a] = hi;
        b.points.push_back(end);  // 2 sides + 2
        for (int s = 0; s < sides; ++s) {
            const int p0 = 1 + s, p1 = 1 + (s + 1) % sides;
            b.triangles.push_back({2 * sides + 1, p1, p0});
            b.triangles.push_back({2 * sides + 2, p0 + sides, p1 + sides});
        }
    }
    return b;
}

// The volume of a closed body by the divergence theorem over its triangles (normals out).
inline double closed_volume(const Body& b)
{
    double v = 0.0;
    for (const auto& t : b.triangles) {
        const Point3 &p = b.points[std::size_t(t[0] - 1)], &q = b.points[std::size_t(t[1] - 1)],
                     &r = b.points[std::size_t(t[2] - 1)];
        v += (double(p[0]) * (double(q[1]) * r[2] - double(q[2]) * r[1]) -
              double(p[1]) * (double(q[0]) * r[2] - double(q[2]) * r[0]) +
              double(p[2]) * (double(q[0]) * r[1] - double(q[1]) * r[0])) /
             6.0;
    }
    return v;
}

// Turns every triangle of a convex body so that its normal points away from the body's centroid (out
// of it).
inline Body facing_out(Body b)
{
    double centre[3] = {0.0, 0.0, 0.0};
    for (const Point3& p : b.points)
        for (std::size_t a = 0; a < 3; ++a)
            centre[a] += double(p[a]) / double(b.points.size());
    for (std::array<int, 3>& t : b.triangles) {
        const Point3 &p = b.points[std::size_t(t[0] - 1)], &q = b.points[std::size_t(t[1] - 1)],
                     &r = b.points[std::size_t(t[2] - 1)];
        const double e1[3] = {double(q[0]) - p[0], double(q[1]) - p[1], double(q[2]) - p[2]};
        const double e2[3] = {double(r[0]) - p[0], double(r[1]) - p[1], double(r[2]) - p[2]};
        const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        double away = 0.0;
        for (std::size_t a = 0; a < 3; ++a)
            away += n[a] * (double(p[a]) - centre[a]);
        if (away < 0.0)
            std::swap(t[1], t[2]);
    }
    return b;
}

// A closed prism along x from x0 to x1 whose cross-section is the triangle `section` of (y, z) points:
// 8 triangles, normals out.
inline Body prism_along_x(float x0, float x1, const std::array<std::array<float, 2>, 3>& section)
{
    Body b;
    for (float x : {x0, x1})
        for (const auto& c : section)
            b.points.push_back({x, c[0], c[1]});
    b.triangles = {{1, 2, 3}, {4, 5, 6}};  // the two ends
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        b.triangles.push_back({1 + k, 1 + n, 4 + n});
        b.triangles.push_back({1 + k, 4 + n, 4 + k});
    }
    return facing_out(b);
}

// A closed cylinder of `sides` sides along x from x0 to x1, of radius `radius` about the axis (y, z)
// (its first corner at the angle 0, towards +y), its ends fans about their centres: 4 sides triangles,
// normals out.
inline Body cylinder_along_x(float x0, float x1, float y, float z, float radius, int sides)
{
    const double pi = 3.14159265358979323846;
    Body b;
    for (float x : {x0, x1}) {
        b.points.push_back({x, y, z});  // the end's centre: 1, then sides + 2
        for (int s = 0; s < sides; ++s)
            b.points.push_back({x, static_cast<float>(y + radius * std::cos(2 * pi * s / sides)),
                                static_cast<float>(z + radius * std::sin(2 * pi * s / sides))});
    }
    const int far_end = sides + 1;
    auto rim = [sides](int end, int s) { return end * (sides + 1) + 2 + s % sides; };
    for (int s = 0; s < sides; ++s) {
        b.triangles.push_back({1, rim(0, s), rim(0, s + 1)});
        b.triangles.push_back({far_end + 1, rim(1, s), rim(1, s + 1)});
        b.triangles.push_back({rim(0, s), rim(1, s), rim(1, s + 1)});
        b.triangles.push_back({rim(0, s), rim(1, s + 1), rim(0, s + 1)});
    }
    return facing_out(b);
}

// A rectangle lo..hi lying on box side `side` (1..6: low x, high x, low y, ...), at the coordinate `at` of
// that side's axis (lo and hi on that axis are not read), as two triangles whose normal points into the
// box (`into`) or out of it.
inline Body side_rectangle(int side, float at, Point3 lo, Point3 hi, bool into)
{
    const int axis = (side - 1) / 2;
    lo[std::size_t(axis)] = hi[std::size_t(axis)] = at;
    // A flat block's odd face faces down its axis: out of the box at a low side.
    const bool low = side % 2 == 1;
    return block_face(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2], 2 * axis + (low != into ? 1 : 2));
}

// A UV sphere of `rings` latitude bands and `sectors` longitude sectors, normals outwards:
// 2 sectors (rings - 1) triangles.
inline Body sphere(Point3 centre, float radius, int rings, int sectors)
{
    Body b;
    const double pi = 3.14159265358979323846;
    b.points.push_back({centre[0], centre[1], centre[2] - radius});  // south pole: 1
    for (int r = 1; r < rings; ++r) {
        double theta = pi * r / rings - pi / 2;
        for (int s = 0; s < sectors; ++s) {
            double phi = 2 * pi * s / sectors;
            b.points.push_back({static_cast<float>(centre[0] + radius * std::cos(theta) * std::cos(phi)),
                                static_cast<float>(centre[1] + radius * std::cos(theta) * std::sin(phi)),
                                static_cast<float>(centre[2] + radius * std::sin(theta))});
        }
    }
    b.points.push_back({centre[0], centre[1], centre[2] + radius});  // north pole
    const int north = static_cast<int>(b.points.size());
    auto ring_point = [&](int r, int s) { return 2 + (r - 1) * sectors + (s % sectors); };
    for (int s = 0; s < sectors; ++s) {
        b.triangles.push_back({1, ring_point(1, s + 1), ring_point(1, s)});
        for (int r = 1; r < rings - 1; ++r) {
            b.triangles.push_back({ring_point(r, s), ring_point(r, s + 1), ring_point(r + 1, s + 1)});
            b.triangles.push_back({ring_point(r, s), ring_point(r + 1, s + 1), ring_point(r + 1, s)});
        }
        b.triangles.push_back({north, ring_point(rings - 1, s), ring_point(rings - 1, s + 1)});
    }
    return b;
}

// Sets the box (limits, divisions and elements per division, the same on every axis).
inline void set_box(float lo, float hi, int divisions, int elements)
{
    BOX = BoxState{};
    BOX.XMIN = BOX.YMIN = BOX.ZMIN = lo;
    BOX.XMAX = BOX.YMAX = BOX.ZMAX = hi;
    BOX.DIVISIONS_X = BOX.DIVISIONS_Y = BOX.DIVISIONS_Z = divisions;
    BOX.ELEMENTS_PER_DIVISION_X = BOX.ELEMENTS_PER_DIVISION_Y = BOX.ELEMENTS_PER_DIVISION_Z = elements;
}

// Moves the box (set_box) by m, and returns the bodies moved with it.
inline std::vector<Body> move_box(std::vector<Body> bodies, const Point3& m)
{
    BOX.XMIN += m[0], BOX.XMAX += m[0];
    BOX.YMIN += m[1], BOX.YMAX += m[1];
    BOX.ZMIN += m[2], BOX.ZMAX += m[2];
    for (Body& b : bodies)
        for (Point3& p : b.points)
            for (std::size_t a = 0; a < 3; ++a)
                p[a] += m[a];
    return bodies;
}

// Fills SURFACE with the bodies as surfaces 1, 2, ..., every triangle solid, as the surface-data reader
// leaves them.
inline void set_surfaces(const std::vector<Body>& bodies)
{
    SurfaceState& S = SURFACE;
    S = SurfaceState{};
    S.SURFACE_COUNT = static_cast<int>(bodies.size());
    for (const Body& b : bodies) {
        S.POINT_COUNT += static_cast<int>(b.points.size());
        S.TRIANGLE_COUNT += static_cast<int>(b.triangles.size());
    }
    S.SOLID_TRIANGLE_COUNT = S.TRIANGLE_COUNT;
    S.SURFACE_TRIANGLE_COUNT.allocate(S.SURFACE_COUNT);
    S.SURFACE_FIRST_TRIANGLE.allocate(S.SURFACE_COUNT);
    S.SURFACE_FIRST_POINT.allocate(S.SURFACE_COUNT);
    S.SURFACE_CLOSED.allocate(S.SURFACE_COUNT);
    S.POINT_X.allocate(S.POINT_COUNT);
    S.POINT_Y.allocate(S.POINT_COUNT);
    S.POINT_Z.allocate(S.POINT_COUNT);
    S.POINT_TRIANGLE_COUNT.allocate(S.POINT_COUNT);
    S.TRIANGLE.allocate(6, S.TRIANGLE_COUNT);
    S.TRIANGLE_GEOMETRY.allocate(5, S.TRIANGLE_COUNT);
    S.SOLID_TRIANGLE.allocate(2, S.TRIANGLE_COUNT);
    int p0 = 0, t0 = 0;
    for (int s = 1; s <= S.SURFACE_COUNT; ++s) {
        const Body& b = bodies[s - 1];
        S.SURFACE_FIRST_POINT(s) = p0;
        S.SURFACE_FIRST_TRIANGLE(s) = t0;
        S.SURFACE_TRIANGLE_COUNT(s) = static_cast<int>(b.triangles.size());
        for (std::size_t i = 0; i < b.points.size(); ++i) {
            S.POINT_X(p0 + 1 + static_cast<int>(i)) = b.points[i][0];
            S.POINT_Y(p0 + 1 + static_cast<int>(i)) = b.points[i][1];
            S.POINT_Z(p0 + 1 + static_cast<int>(i)) = b.points[i][2];
        }
        for (std::size_t i = 0; i < b.triangles.size(); ++i) {
            const int t = t0 + 1 + static_cast<int>(i);
            for (int c = 0; c < 3; ++c)
                S.TRIANGLE(c + 1, t) = p0 + b.triangles[i][c];
            S.TRIANGLE(TRIANGLE_KIND, t) = t;
            S.SOLID_TRIANGLE(1, t) = t;
        }
        p0 += static_cast<int>(b.points.size());
        t0 += static_cast<int>(b.triangles.size());
    }
}

#endif
