// The "Triangle Connectivity" stage: the plane, area and projection axis of every surface triangle, the
// triangle across each of its sides (or the box face the side lies on), the refusal of a surface whose
// triangles face two ways, the closure of each surface, the triangles at each point, and the first
// capacities of the marking stage's triangle lists. Refusals name a triangle as the surface data count
// it, within its surface.
#include "app/geometry/setup.h"

#include "app/casedata/case_input.h"
#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/surface.h"
#include "base/fatal.h"
#include "base/list_io.h"
#include "base/units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One side of a triangle, keyed by its unordered pair of point numbers.
struct SideEntry {
    uint64_t key;
    int triangle;
};

uint64_t side_key(int a, int b)
{
    uint64_t lo = static_cast<uint32_t>(std::min(a, b));
    uint64_t hi = static_cast<uint32_t>(std::max(a, b));
    return (hi << 32) | lo;
}

// Point p of surface s as the surface data number it.
int point_in_surface(int s, int p)
{
    return p - SURFACE.SURFACE_FIRST_POINT(s);
}

// Refuses triangle t of surface s by its corners item, counted within the surface as the surface data
// count it, with its corners as the data give them: the message finds the line the corners were read from.
[[noreturn]] void refuse_corners(int s, int t, const std::string& reason)
{
    const auto& S = SURFACE;
    refuse_item(SURFACE_DATA_FILE, triangle_corners_item(t - S.SURFACE_FIRST_TRIANGLE(s), s),
                value_text(point_in_surface(s, S.TRIANGLE(1, t))) + " " +
                    value_text(point_in_surface(s, S.TRIANGLE(2, t))) + " " +
                    value_text(point_in_surface(s, S.TRIANGLE(3, t))),
                reason);
}

// Refuses a triangle whose corners are not points of the data or lie outside the flowfield box: every
// later stage indexes the points and locates the corners in the lattice. A corner beyond a face by less
// than the geometric tolerance counts as on it, as in the box-face test of the sides: data rounded at a
// plane of symmetry are taken. A corner outside is refused by the point's item and line, with its
// coordinates and the box's limits in the units of the data files.
void check_corners(int s, int t)
{
    const auto& S = SURFACE;
    const auto& B = BOX;
    const double tol = DIVISIONS.GEOMETRY_TOLERANCE;
    const auto within = [tol](float c, float low, float high) {
        return double(c) - low > -tol && double(c) - high < tol;
    };
    // A scaled coordinate as the data file gave it.
    const double sf = B.SCALE_FACTOR;
    const auto written = [sf](float c) { return value_text(static_cast<float>(double(c) / sf)); };
    for (int c = 1; c <= 3; ++c) {
        int p = S.TRIANGLE(c, t);
        if (p < 1 || p > S.POINT_COUNT)
            refuse_corners(s, t,
                           "corner " + std::to_string(c) + " is point " + std::to_string(p) +
                               " of the file, not one of its points 1 to " + std::to_string(S.POINT_COUNT));
        float x = S.POINT_X(p), y = S.POINT_Y(p), z = S.POINT_Z(p);
        if (!(within(x, B.XMIN, B.XMAX) && within(y, B.YMIN, B.YMAX) && within(z, B.ZMIN, B.ZMAX)))
            refuse_item(SURFACE_DATA_FILE, surface_point_item(p - S.SURFACE_FIRST_POINT(s), s),
                        written(x) + " " + written(y) + " " + written(z),
                        "the point, corner " + std::to_string(c) + " of triangle " +
                            std::to_string(t - S.SURFACE_FIRST_TRIANGLE(s)) +
                            ", lies outside the flowfield box, x " + written(B.XMIN) + " to " +
                            written(B.XMAX) + " m, y " + written(B.YMIN) + " to " + written(B.YMAX) +
                            " m, z " + written(B.ZMIN) + " to " + written(B.ZMAX) + " m");
    }
}

// Unit normal of (P2 - P1) x (P3 - P1), plane constant, area and projection axis of triangle t.
void set_triangle_geometry(int s, int t)
{
    auto& S = SURFACE;
    auto& G = S.TRIANGLE_GEOMETRY;
    const int p1 = S.TRIANGLE(1, t), p2 = S.TRIANGLE(2, t), p3 = S.TRIANGLE(3, t);
    const double x1 = S.POINT_X(p1), y1 = S.POINT_Y(p1), z1 = S.POINT_Z(p1);
    const double x2 = S.POINT_X(p2), y2 = S.POINT_Y(p2), z2 = S.POINT_Z(p2);
    const double x3 = S.POINT_X(p3), y3 = S.POINT_Y(p3), z3 = S.POINT_Z(p3);

    const float nx = static_cast<float>((y2 - y1) * (z3 - z1) - (z2 - z1) * (y3 - y1));
    const float ny = static_cast<float>((z2 - z1) * (x3 - x1) - (x2 - x1) * (z3 - z1));
    const float nz = static_cast<float>((x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1));
    const float d = static_cast<float>(-(x1 * nx + y1 * ny + z1 * nz));
    const float length = static_cast<float>(std::sqrt(double(nx) * nx + double(ny) * ny + double(nz) * nz));
    // A triangle with collinear corners has no normal: every later test would read NaN.
    if (!(length > 0.0f) || !std::isfinite(length))
        refuse_corners(s, t, "the triangle has zero area: its corners lie on one line");
    G(1, t) = static_cast<float>(double(nx) / length);
    G(2, t) = static_cast<float>(double(ny) / length);
    G(3, t) = static_cast<float>(double(nz) / length);
    G(4, t) = static_cast<float>(double(d) / length);

    const float sx = static_cast<float>(y1 * (z2 - z3) + y2 * (z3 - z1) + y3 * (z1 - z2));
    const float sy = static_cast<float>(z1 * (x2 - x3) + z2 * (x3 - x1) + z3 * (x1 - x2));
    const float sz = static_cast<float>(x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
    G(5, t) =
        static_cast<float>(double(0.5f) * std::sqrt(double(sx) * sx + double(sy) * sy + double(sz) * sz));

    // Projection axis: |nz| is compared with |nx| alone.
    const float ax = std::fabs(G(1, t)), ay = std::fabs(G(2, t)), az = std::fabs(G(3, t));
    S.TRIANGLE(TRIANGLE_PLANE, t) = az > ax ? 3 : (ay > ax ? 2 : 1);
}

// Side k of triangle t in a message: its number and its end points as surface s numbers them.
std::string side_text(int s, int t, int k)
{
    const auto& S = SURFACE;
    return "side " + std::to_string(k) + " (from point " +
           std::to_string(point_in_surface(s, S.TRIANGLE(k, t))) + " to point " +
           std::to_string(point_in_surface(s, S.TRIANGLE(k % 3 + 1, t))) + ")";
}

// Stops the set-up after a connectivity failure: the program's own log line (the triangle counted through
// the file) goes to the log, then the refusal of the triangle counted within its surface.
[[noreturn]] void connectivity_stop(std::initializer_list<ListItem> line, int s, int t, int k,
                                    const char* what)
{
    write_list(UNIT_DIAG, line);
    refuse_corners(s, t, "its " + side_text(s, t, k) + ": " + what);
}

// The box-face test of a side without partner: both end points strictly within GEOMETRY_TOLERANCE of a
// face. All six faces are tested, in order.
void box_face_test(int s, int t, int k, int a, int b)
{
    const auto& S = SURFACE;
    const auto& B = BOX;
    const double tol = DIVISIONS.GEOMETRY_TOLERANCE;
    int& entry = DIVISIONS.TRIANGLE_NEIGHBOURS(t, k);
    auto on = [tol](float ca, float cb, float limit) {
        return std::fabs(double(ca) - limit) < tol && std::fabs(double(cb) - limit) < tol;
    };
    const float xa = S.POINT_X(a), xb = S.POINT_X(b);
    const float ya = S.POINT_Y(a), yb = S.POINT_Y(b);
    const float za = S.POINT_Z(a), zb = S.POINT_Z(b);
    if (on(xa, xb, B.XMIN))
        entry = -1;
    if (on(xa, xb, B.XMAX)) {
        if (entry != 0)
            connectivity_stop({"Side", k, " of triangle", t, " more than one connectivity"}, s, t, k,
                              "the side lies on both x faces of the box");
        entry = -2;
    }
    const struct {
        float ca, cb, limit;
        int code;
    } later[4] = {{ya, yb, B.YMIN, -3}, {ya, yb, B.YMAX, -4}, {za, zb, B.ZMIN, -5}, {za, zb, B.ZMAX, -6}};
    for (const auto& f : later) {
        if (!on(f.ca, f.cb, f.limit))
            continue;
        if (entry != 0)
            write_list(UNIT_DIAG, {"Side", k, " of triangle", t, " more than one connectivity"});
        else
            entry = f.code;
    }
}

// The side of triangle u that runs from point a to point b, b following a in its corners taken round (0
// where it has none).
int side_from_to(int u, int a, int b)
{
    const auto& T = SURFACE.TRIANGLE;
    for (int m = 1; m <= 3; ++m)
        if (T(m, u) == a && T(m % 3 + 1, u) == b)
            return m;
    return 0;
}

// "1 faces", "2 face".
std::string count_facing(int n)
{
    return std::to_string(n) + (n == 1 ? " faces" : " face");
}

// Refuses surface s where two of its triangles run a side they share the same way. The corners of a
// triangle run counter-clockwise seen from its flow side, so two triangles that face the same way run a
// side they share in opposite directions; where both run it the same way, one of them faces into the
// solid. A triangle so turned was read with status 0 and no word: a ground plate of 8 triangles with one
// turned read 0.9999238 m^3 for 0.7 (2194 of 7999 molecules below the ground), and a turned triangle of
// the Vacuum System read 1.3734236E-03 m^3 for 7.18398E-04; where a body's faces were otherwise read
// right, the box-face check could still blame two sound triangles of a stacked block for it.
//
// Which triangle is turned is told by the triangles joined to it: a walk over the shared sides of the
// piece of the surface that holds the first such side puts each triangle in one of two classes, the same
// class as a neighbour across a side the two run opposite ways and the other class across a side they
// run the same way. Where one triangle stands alone against two or more, it is the turned one; otherwise
// both triangles of the side are named, with how many face as each. A piece whose classes contradict
// each other (going round it turns it over) has no inside and outside at all.
void refuse_triangles_facing_two_ways(int s)
{
    const auto& S = SURFACE;
    const auto& N = DIVISIONS.TRIANGLE_NEIGHBOURS;
    const int first = S.SURFACE_FIRST_TRIANGLE(s) + 1;
    const int last = S.SURFACE_FIRST_TRIANGLE(s) + S.SURFACE_TRIANGLE_COUNT(s);
    // The first side, in the order of the triangles and their sides, that the triangle across runs the
    // same way: side k0 of triangle t0, from point a to point b, and triangle u0 across it.
    int t0 = 0, k0 = 0;
    for (int t = first; t <= last && t0 == 0; ++t)
        for (int k = 1; k <= 3 && t0 == 0; ++k)
            if (N(t, k) > 0 && side_from_to(N(t, k), S.TRIANGLE(k, t), S.TRIANGLE(k % 3 + 1, t)) != 0)
                t0 = t, k0 = k;
    if (t0 == 0)
        return;
    const int a = S.TRIANGLE(k0, t0), b = S.TRIANGLE(k0 % 3 + 1, t0), u0 = N(t0, k0);

    // The walk over t0's piece: class 0 faces as t0 does, class 1 the other way (-1: not reached).
    std::vector<signed char> facing(static_cast<std::size_t>(last - first + 1), -1);
    const auto class_of = [&](int t) -> signed char& { return facing[static_cast<std::size_t>(t - first)]; };
    std::vector<int> to_visit{t0};
    class_of(t0) = 0;
    int in_class[2] = {1, 0};
    bool turns_over = false;
    while (!to_visit.empty()) {
        const int t = to_visit.back();
        to_visit.pop_back();
        for (int k = 1; k <= 3; ++k) {
            const int u = N(t, k);
            if (u <= 0)
                continue;
            const bool same_way = side_from_to(u, S.TRIANGLE(k, t), S.TRIANGLE(k % 3 + 1, t)) != 0;
            const signed char c = static_cast<signed char>(class_of(t) ^ (same_way ? 1 : 0));
            if (class_of(u) < 0) {
                class_of(u) = c;
                ++in_class[c];
                to_visit.push_back(u);
            } else if (class_of(u) != c) {
                turns_over = true;
            }
        }
    }

    const auto local = [&](int t) { return std::to_string(t - S.SURFACE_FIRST_TRIANGLE(s)); };
    const auto named = [&](int t) { return "triangle " + local(t) + " of surface " + std::to_string(s); };
    // The triangle refused: the one of t0 and u0 in the smaller class (t0 where the two are as many).
    const int t = in_class[1] < in_class[0] ? u0 : t0, u = t == t0 ? u0 : t0;
    const std::string runs = "the triangle runs its side " + std::to_string(side_from_to(t, a, b)) +
                             " (from point " + std::to_string(point_in_surface(s, a)) + " to point " +
                             std::to_string(point_in_surface(s, b)) + ") the same way as " + named(u) +
                             " does, so the two face opposite ways across it";
    if (turns_over)
        refuse_corners(s, t,
                       runs +
                           ", and the triangles joined to it through shared sides cannot all face one way: "
                           "going round them turns the surface over, as round a Moebius strip, so it has "
                           "no side that faces the gas; mesh it as a body, or as the two sides of a sheet");
    const int alone = std::min(in_class[0], in_class[1]), others = std::max(in_class[0], in_class[1]);
    if (alone == 1 && others >= 2)
        refuse_corners(s, t,
                       runs + ", and the " + std::to_string(others) +
                           " other triangles joined to it through shared sides face as triangle " + local(u) +
                           " does: list triangle " + local(t) + "'s corners in the other order");
    const int of_t = class_of(t) == 0 ? in_class[0] : in_class[1];
    refuse_corners(s, t,
                   runs + "; of the " + std::to_string(alone + others) +
                       " triangles joined through shared sides, " + count_facing(of_t) + " as triangle " +
                       local(t) + " does and " + std::to_string(alone + others - of_t) + " as triangle " +
                       local(u) + ": list the corners of those that face the wrong way in the other order");
}

// Triangles, side matching and closure of surface s.
void connect_surface(int s)
{
    auto& S = SURFACE;
    auto& N = DIVISIONS.TRIANGLE_NEIGHBOURS;
    const int first = S.SURFACE_FIRST_TRIANGLE(s) + 1;
    const int last = S.SURFACE_FIRST_TRIANGLE(s) + S.SURFACE_TRIANGLE_COUNT(s);

    // The sides of the surface sorted by their point pair (then by triangle): the partners of a side are
    // the entries of its key from other triangles, met in increasing triangle order as a full search
    // over the surface would meet them.
    std::vector<SideEntry> sides;
    sides.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)) * 3);
    for (int u = first; u <= last; ++u) {
        check_corners(s, u);
        for (int m = 1; m <= 3; ++m)
            sides.push_back({side_key(S.TRIANGLE(m, u), S.TRIANGLE(m % 3 + 1, u)), u});
    }
    std::sort(sides.begin(), sides.end(), [](const SideEntry& p, const SideEntry& q) {
        return p.key != q.key ? p.key < q.key : p.triangle < q.triangle;
    });

    for (int t = first; t <= last; ++t) {
        progress_advance(0.1f);
        set_triangle_geometry(s, t);
        for (int k = 1; k <= 3; ++k) {
            const int a = S.TRIANGLE(k, t), b = S.TRIANGLE(k % 3 + 1, t);
            const uint64_t key = side_key(a, b);
            auto it = std::lower_bound(sides.begin(), sides.end(), key,
                                       [](const SideEntry& e, uint64_t v) { return e.key < v; });
            for (; it != sides.end() && it->key == key; ++it) {
                if (it->triangle == t)
                    continue;
                if (N(t, k) != 0)
                    connectivity_stop({"Side", k, " of triangle", t, " connects with more than one triangle"},
                                      s, t, k, "the side is shared by more than two triangles");
                N(t, k) = it->triangle;
            }
            if (N(t, k) == 0)
                box_face_test(s, t, k, a, b);
            if (N(t, k) == 0)
                connectivity_stop(
                    {"Side", k, "of triangle", t, " has no connectivity"}, s, t, k,
                    "no other triangle of the surface shares the side, and it lies on no box face");
        }
    }

    refuse_triangles_facing_two_ways(s);

    int open_sides = 0;
    for (int t = first; t <= last; ++t)
        for (int k = 1; k <= 3; ++k)
            open_sides += N(t, k) < 0 ? 1 : 0;
    if (open_sides == 0) {
        write_list(UNIT_DIAG, {"Surface ", s, " is a closed surface"});
        S.SURFACE_CLOSED(s) = 1;
    } else {
        write_list(UNIT_DIAG, {"Surface ", s, " is an open surface"});
        S.SURFACE_CLOSED(s) = 0;
    }
}

}  // namespace

void set_triangle_connectivity()
{
    auto& S = SURFACE;
    Divisions& D = DIVISIONS;
    progress_stage("Triangle Connectivity");
    D.TRIANGLE_NEIGHBOURS.fill(0);

    if (S.SURFACE_COUNT > 0)
        for (int s = 1; s <= S.SURFACE_COUNT; ++s)
            connect_surface(s);
    // Once every triangle has its plane: a triangle on a box face may be judged by another surface.
    refuse_box_face_triangles_facing_the_wrong_way();

    // Triangles per point; the largest count is the first capacity of a surface element's list.
    S.POINT_TRIANGLE_COUNT.fill(0);
    D.MTRI = 0;
    if (S.SURFACE_COUNT > 0) {
        for (int t = 1; t <= S.TRIANGLE_COUNT; ++t)
            for (int c = 1; c <= 3; ++c) {
                int p = S.TRIANGLE(c, t);
                if (p >= 1 && p <= S.POINT_COUNT)
                    ++S.POINT_TRIANGLE_COUNT(p);
            }
        for (int p = 1; p <= S.POINT_COUNT; ++p)
            D.MTRI = std::max(D.MTRI, S.POINT_TRIANGLE_COUNT(p));
    }
    write_list(UNIT_DIAG, {"The maximum number of triangles at any point is", D.MTRI});

    if (S.SURFACE_COUNT > 0) {
        D.MNSEG = D.MTRI;
        D.MAXSEL = D.ELEMENT_COUNT / 50 + 10;
        write_list(UNIT_DIAG, {"MAXSEL initially set to", D.MAXSEL});
    }
}
