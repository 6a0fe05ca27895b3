// ANALYSE_SURFACE_ELEMENT: which part of one cut element lies in the flow.
//
// The element is probed by the 121 straight lines parallel to x through an 11 by 11 lattice on its
// x-min face. Each surface triangle's plane gives a line its stretches in the flow, in tenths of the
// element's x width; the weighted sum over the lines is the in-flow share in thousandths (1000
// sub-elements). A line that no triangle crosses takes its state from the lattice, which the traces of
// the triangles on the x-min face set and a flood completes. Six face flags record which faces of the
// element the surface touches or a body covers. The side into which a triangle's normal points is the
// flow side throughout.
#include "app/geometry/geometry.h"
#include "app/geometry/setup.h"

#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int X = 0, Y = 1, Z = 2;
constexpr int LATTICE = 10;  // lattice steps 0..10 across the face

// Per-call state of the analysis.
struct Analysis {
    float lo[3], hi[3];     // element limits
    float ya[LATTICE + 1];  // lattice positions on the x-min face, pulled in from its edges
    float zb[LATTICE + 1];
    int state[LATTICE + 1][LATTICE + 1];     // FACE_POINT_STATE (a, b): 0 unassigned, +1 flow, -1 body
    int source[LATTICE + 1][LATTICE + 1];    // FACE_POINT_SOURCE (a, b): 1 direct, -1 tentative, 0 not set
    int claim[LATTICE + 1][LATTICE + 1];     // rank of the face triangle that set state (a, b) (claim_rank)
    int e = 0;                               // surface element number
    int triangle_count = 0;                  // triangles of the element
    int inno = 0;                            // side shown by a triangle lying in faces 2..6
    int inno_claim = 0;                      // rank of the triangle that set inno (claim_rank)
    int around_thin = 0;                     // side around a thin body that a line's merged crossings passed
    bool face_one_contact = false;           // a triangle lies in face 1
    bool flooded[LATTICE + 1][LATTICE + 1];  // state (a, b) set by the flood of the lattice
    int last = 0;                            // start state of the last line with crossings
    int unassigned = 0;                      // U: weighted tenths of lines that nothing assigned
    bool unassigned_set = false;
    int in_flow = 0;  // V: weighted tenths in the flow
    // Where the tenths of a crossing are counted from: x_lo, for the first element of the box XMIN plus a
    // fifth of GEOMETRY_TOLERANCE in 8-byte reals, as at the origin. Far from the origin that fifth
    // rounds away from x_lo, and a face half a tenth in went to the tenth after it rather than the one
    // before: two touching blocks lost 2.5 % of the box's flow to them.
    double tenths_from = 0.0;
};

// NINTT (2, MTRI): the crossings of the present x-line (tenth-step index, signed triangle number). Kept
// between calls so that the analysis allocates only when an element has more triangles than before.
std::vector<int> CROSS_INDEX;
std::vector<int> CROSS_TRIANGLE;
// The crossings of the present x-line as met, before the merging: where along x, and the triangle.
std::vector<std::pair<float, int>> CROSSINGS_MET;

int triangle_of(const Analysis& A, int m)
{
    return indsurf(A.e, m);
}

// Plane function of triangle t: n . p + d, positive on the flow side.
float plane(int t, double x, double y, double z)
{
    const auto& G = SURFACE.TRIANGLE_GEOMETRY;
    return static_cast<float>(double(G(1, t)) * x + double(G(2, t)) * y + double(G(3, t)) * z +
                              double(G(4, t)));
}

float normal(int t, int axis)
{
    return SURFACE.TRIANGLE_GEOMETRY(axis + 1, t);
}

float corner(int t, int k, int axis)
{
    const auto& S = SURFACE;
    const int p = S.TRIANGLE(k, t);
    return axis == X ? S.POINT_X(p) : (axis == Y ? S.POINT_Y(p) : S.POINT_Z(p));
}

// The point (pu, pv) in the projection of triangle t onto the coordinates (u, v), coarse tolerance.
bool in_projection(int t, int u, int v, float pu, float pv)
{
    int inside = 0;
    POINT_IN_TRIANGLE_COARSE(corner(t, 1, u), corner(t, 1, v), corner(t, 2, u), corner(t, 2, v),
                             corner(t, 3, u), corner(t, 3, v), pu, pv, inside);
    return inside == 1;
}

// Whether triangle t belongs to a closed surface.
bool of_closed_surface(int t)
{
    const auto& S = SURFACE;
    for (int n = 1; n <= S.SURFACE_COUNT; ++n)
        if (t > S.SURFACE_FIRST_TRIANGLE(n) && t <= S.SURFACE_FIRST_TRIANGLE(n) + S.SURFACE_TRIANGLE_COUNT(n))
            return S.SURFACE_CLOSED(n) == 1;
    return false;
}

// Triangles of several surfaces can lie in one face of the element and show it different sides: two
// closed bodies that touch there (each shows the other's solid side as flow), or two open surfaces that
// lie on each other to make a sheet with gas on both sides. The solid side of a closed surface is solid
// whatever another surface shows; a flow side shown by one surface outranks the solid side of an open
// one. Ranks: 3 the solid side of a closed surface, 2 a flow side, 1 the solid side of an open surface.
int claim_rank(int t, int side)
{
    if (side > 0)
        return 2;
    return of_closed_surface(t) ? 3 : 1;
}

void flag(const Analysis& A, int face)
{
    DIVISIONS.SURFACE_ELEMENT_DATA(face, A.e) = 1;
}

void flag_all_but(const Analysis& A, int spared)
{
    for (int j = 1; j <= 6; ++j)
        if (j != spared)
            flag(A, j);
}

// ---- edge and face contacts

struct EdgeCase {
    int along;            // axis of the edge
    int p, q;             // the two fixed axes
    bool p_high, q_high;  // the foot point at their low or high limits
    int u, v;             // projection coordinates of the foot test
    int face1, face2;     // faces flagged by a cut
};

constexpr EdgeCase EDGES[12] = {{Z, X, Y, false, false, X, Y, 1, 3}, {Z, X, Y, false, true, X, Y, 1, 4},
                                {Z, X, Y, true, false, X, Y, 2, 3},  {Z, X, Y, true, true, X, Y, 2, 4},
                                {Y, X, Z, false, false, X, Z, 1, 5}, {Y, X, Z, false, true, X, Z, 1, 6},
                                {Y, X, Z, true, false, X, Z, 2, 5},  {Y, X, Z, true, true, X, Z, 2, 6},
                                {X, Y, Z, false, false, Z, Y, 5, 3}, {X, Y, Z, false, true, Z, Y, 6, 3},
                                {X, Y, Z, true, false, Z, Y, 5, 4},  {X, Y, Z, true, true, Z, Y, 6, 4}};

void edge_contacts(const Analysis& A, int t, float tol)
{
    for (const EdgeCase& c : EDGES) {
        float point[3];
        point[c.p] = c.p_high ? A.hi[c.p] : A.lo[c.p];
        point[c.q] = c.q_high ? A.hi[c.q] : A.lo[c.q];
        if (!in_projection(t, c.u, c.v, point[c.u], point[c.v]))
            continue;
        const float nt = normal(t, c.along);
        if (!(std::fabs(nt) > 1.0e-6f))
            continue;
        const float t_lo = A.lo[c.along], t_hi = A.hi[c.along];
        const float tc =
            static_cast<float>(-(double(normal(t, c.p)) * point[c.p] + double(normal(t, c.q)) * point[c.q] +
                                 SURFACE.TRIANGLE_GEOMETRY(4, t)) /
                               nt);
        if (!(double(tc) > double(t_lo) - tol && double(tc) < double(t_hi) + tol))
            continue;
        bool counts = true;
        if (double(tc) < double(t_lo) + tol) {
            point[c.along] = t_hi;
            counts = counts && plane(t, point[X], point[Y], point[Z]) <= 0.0f;
        }
        if (double(tc) > double(t_hi) - tol) {
            point[c.along] = t_lo;
            counts = counts && !(plane(t, point[X], point[Y], point[Z]) > 0.0f);
        }
        if (counts) {
            flag(A, c.face1);
            flag(A, c.face2);
        }
    }
}

// A triangle whose plane is the plane of face j: |n| along the face's axis is 1 and the face lies in it.
bool lies_in_face(int t, int axis, float coordinate, float tol)
{
    const float n = normal(t, axis);
    return std::fabs(std::fabs(double(n)) - 1.0) < double(1.0e-5f) &&
           std::fabs(double(n) * coordinate + SURFACE.TRIANGLE_GEOMETRY(4, t)) < tol;
}

void face_contacts(Analysis& A, int t, float tol)
{
    const float d = SURFACE.TRIANGLE_GEOMETRY(4, t);
    // Face 1: the lattice points that the triangle covers take the side on which x_hi lies.
    if (lies_in_face(t, X, A.lo[X], tol)) {
        A.face_one_contact = true;
        flag_all_but(A, 2);
        const int v = double(normal(t, X)) * A.hi[X] + d > 0.0 ? 1 : -1;
        const int rank = claim_rank(t, v);
        for (int a = 0; a <= LATTICE; ++a)
            for (int b = 0; b <= LATTICE; ++b)
                if (rank >= A.claim[a][b] && in_projection(t, Y, Z, A.ya[a], A.zb[b])) {
                    A.state[a][b] = v;
                    A.source[a][b] = 1;
                    A.claim[a][b] = rank;
                }
    }
    // Faces 2 to 6: a triangle covering the face centre shows on which side the element lies.
    struct FaceCase {
        int face, axis;
        bool high;
        int u, v;
        int spared;
    };
    static constexpr FaceCase FACES[5] = {{2, X, true, Y, Z, 1},
                                          {3, Y, false, X, Z, 4},
                                          {4, Y, true, X, Z, 3},
                                          {5, Z, false, X, Y, 6},
                                          {6, Z, true, X, Y, 5}};
    for (const FaceCase& f : FACES) {
        const float coordinate = f.high ? A.hi[f.axis] : A.lo[f.axis];
        if (!lies_in_face(t, f.axis, coordinate, tol))
            continue;
        const float cu = static_cast<float>((double(A.lo[f.u]) + A.hi[f.u]) / 2.0);
        const float cv = static_cast<float>((double(A.lo[f.v]) + A.hi[f.v]) / 2.0);
        if (!in_projection(t, f.u, f.v, cu, cv))
            continue;
        flag_all_but(A, f.spared);
        const float opposite = f.high ? A.lo[f.axis] : A.hi[f.axis];
        const float g = static_cast<float>(double(normal(t, f.axis)) * opposite + d);
        const int side = g > 0.0f ? 1 : (g < 0.0f ? -1 : 0);
        if (side != 0 && claim_rank(t, side) >= A.inno_claim) {
            A.inno = side;
            A.inno_claim = claim_rank(t, side);
        }
    }
}

// Whether a triangle lying in face 1 covers the point (y, z) of the face.
bool face_one_covers(const Analysis& A, float y, float z, float tol)
{
    for (int m = 1; m <= A.triangle_count; ++m) {
        const int t = triangle_of(A, m);
        if (lies_in_face(t, X, A.lo[X], tol) && in_projection(t, Y, Z, y, z))
            return true;
    }
    return false;
}

// A lattice point on the edge of what the triangles lying in face 1 cover is left to the traces, as on
// every other face: a body resting on face 1 took the lines along its sides for solid, where the traces
// give a point on a triangle's plane the flow (a block on the low-x side lost a tenth of each element
// beside its sides that it gave back on the high-x side).
void release_edge_of_face_one_cover(Analysis& A, float tol)
{
    if (!A.face_one_contact)
        return;
    const float step = 2.0f * tol;
    for (int a = 0; a <= LATTICE; ++a)
        for (int b = 0; b <= LATTICE; ++b) {
            if (A.claim[a][b] == 0)
                continue;
            const float y = A.ya[a], z = A.zb[b];
            const bool inner = face_one_covers(A, y - step, z, tol) && face_one_covers(A, y + step, z, tol) &&
                               face_one_covers(A, y, z - step, tol) && face_one_covers(A, y, z + step, tol);
            if (!inner) {
                A.state[a][b] = 0;
                A.source[a][b] = 0;
                A.claim[a][b] = 0;
            }
        }
}

// ---- the trace of each triangle on face 1

bool in_lattice(int a, int b)
{
    return a >= 0 && a <= LATTICE && b >= 0 && b <= LATTICE;
}

int nint(double value)
{
    return static_cast<int>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

int clamp_lattice(int a)
{
    return a < 0 ? 0 : (a > LATTICE ? LATTICE : a);
}

void trace_on_face_one(Analysis& A, int t, float tol)
{
    const double nx = normal(t, X), ny = normal(t, Y), nz = normal(t, Z);
    const double d = SURFACE.TRIANGLE_GEOMETRY(4, t);
    const double x0 = A.lo[X];

    // A triangle that meets the plane of face 1 only at one corner has no trace on it: the walk point that
    // falls on that corner set the nearest lattice point from the sign of the triangle's plane, which
    // says nothing of the element there. A tetrahedron in the element before whose corner touched face 1
    // took 68 thousandths of the element, and the initial fill left the element empty (round-trip case
    // 20031).
    int on_face = 0, before = 0, beyond = 0;
    for (int k = 1; k <= 3; ++k) {
        const double x = corner(t, k, X);
        if (std::fabs(x - x0) <= double(tol))
            ++on_face;
        else if (x < x0)
            ++before;
        else
            ++beyond;
    }
    if (on_face == 1 && (before == 2 || beyond == 2))
        return;

    // End points of the trace on the border of face 1: at most two.
    float end_y[2], end_z[2];
    int ends = 0;
    // A candidate end (y, z) is kept while fewer than two are held and `free` lies within its range.
    auto try_end = [&](float y, float z, float free, int axis) {
        if (ends < 2 && double(free) > double(A.lo[axis]) - tol && double(free) < double(A.hi[axis]) + tol) {
            end_y[ends] = y;
            end_z[ends] = z;
            ++ends;
        }
    };
    if (std::fabs(nz) > double(1.0e-6f)) {
        for (float y : {A.lo[Y], A.hi[Y]}) {
            const float z = static_cast<float>(-(nx * x0 + ny * y + d) / nz);
            try_end(y, z, z, Z);
        }
    }
    if (std::fabs(ny) > double(1.0e-6f)) {
        for (float z : {A.lo[Z], A.hi[Z]}) {
            const float y = static_cast<float>(-(nx * x0 + nz * z + d) / ny);
            try_end(y, z, y, Y);
        }
    }
    if (ends < 2)
        return;

    // Deletions: a segment too short, or one that another triangle in the same plane faces the other way.
    const float dy = static_cast<float>(double(end_y[1]) - end_y[0]);
    const float dz = static_cast<float>(double(end_z[1]) - end_z[0]);
    if (std::sqrt(double(dy) * dy + double(dz) * dz) < tol)
        return;
    for (int m = 1; m <= A.triangle_count; ++m) {
        const int other = triangle_of(A, m);
        if (other == t)
            continue;
        if (!(std::fabs(plane(other, x0, end_y[0], end_z[0])) < tol &&
              std::fabs(plane(other, x0, end_y[1], end_z[1])) < tol))
            continue;
        const double step = double(0.1f) * DIVISIONS.ELEMENT_DIAGONAL;
        const bool along_z = std::fabs(dy) < std::fabs(dz);
        const float qy = static_cast<float>(along_z ? end_y[1] + step : end_y[1]);
        const float qz = static_cast<float>(along_z ? end_z[1] : end_z[1] + step);
        const float fm = plane(other, x0, qy, qz), ft = plane(t, x0, qy, qz);
        if ((fm > 0.0f && ft < 0.0f) || (fm < 0.0f && ft > 0.0f))
            return;
    }

    // Marking: 50 walk points along the segment set the lattice points they fall nearest to.
    const Divisions& D = DIVISIONS;
    const bool mostly_z = std::fabs(dz) > std::fabs(dy);
    const double tenth_y = double(D.ELEMENT_WIDTH_Y) / 10.0, tenth_z = double(D.ELEMENT_WIDTH_Z) / 10.0;
    for (int h = 1; h <= 50; ++h) {
        const float ys = static_cast<float>(end_y[0] + (h - 0.5) / 50.0 * dy);
        const float zs = static_cast<float>(end_z[0] + (h - 0.5) / 50.0 * dz);
        const int a = clamp_lattice(nint(10.0 * (double(ys) - A.lo[Y]) / D.ELEMENT_WIDTH_Y));
        const int b = clamp_lattice(nint(10.0 * (double(zs) - A.lo[Z]) / D.ELEMENT_WIDTH_Z));
        const bool inside = std::fabs(dz) <= std::fabs(dy) ? in_projection(t, X, Y, A.lo[X], ys)
                                                           : in_projection(t, Z, X, zs, A.lo[X]);
        if (!inside)
            continue;
        if (!(A.state[a][b] == 0 || A.source[a][b] == -1))
            continue;
        const double ya = A.ya[a], zb = A.zb[b];
        const float f = plane(t, x0, ya, zb);
        // The four neighbours: a - 1, a + 1 (across a segment that runs mainly in z), b - 1, b + 1.
        const int na[4] = {a - 1, a + 1, a, a};
        const int nb[4] = {b, b, b - 1, b + 1};
        const double ny4[4] = {ya - tenth_y, ya + tenth_y, ya, ya};
        const double nz4[4] = {zb, zb, zb - tenth_z, zb + tenth_z};
        if (f < 0.0f) {
            A.state[a][b] = -1;
            A.source[a][b] = 1;
            for (int k = 0; k < 4; ++k) {
                if (!in_lattice(na[k], nb[k]))
                    continue;
                if (plane(t, x0, ny4[k], nz4[k]) > 0.0f && A.state[na[k]][nb[k]] == 0) {
                    A.state[na[k]][nb[k]] = 1;
                    A.source[na[k]][nb[k]] = -1;
                }
            }
        } else {
            A.state[a][b] = 1;
            A.source[a][b] = 1;
            for (int k = 0; k < 4; ++k) {
                if (!in_lattice(na[k], nb[k]))
                    continue;
                if (!(plane(t, x0, ny4[k], nz4[k]) < 0.0f))
                    continue;
                const bool across = mostly_z ? k < 2 : k >= 2;
                if (across || A.state[na[k]][nb[k]] == 0) {
                    A.state[na[k]][nb[k]] = -1;
                    A.source[na[k]][nb[k]] = -1;
                }
            }
        }
    }
}

// ---- clean-up of contradictions

void clean_up(Analysis& A)
{
    static constexpr int TOWARD[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int a = 0; a <= LATTICE; ++a)
        for (int b = 0; b <= LATTICE; ++b) {
            if (A.source[a][b] != 1)
                continue;
            for (const auto& o : TOWARD) {
                const int da = a + o[0], db = b + o[1];
                if (!in_lattice(da, db))
                    continue;
                for (int v : {1, -1}) {
                    if (A.state[a][b] != v || A.state[da][db] != v)
                        continue;
                    if (A.state[da][b] != -v || A.state[a][db] != -v)
                        continue;
                    if (A.source[da][b] == -1)
                        A.state[da][b] = 0;
                    if (A.source[a][db] == -1)
                        A.state[a][db] = 0;
                }
            }
        }
    for (int a = 1; a <= LATTICE - 1; ++a)
        for (int b = 1; b <= LATTICE - 1; ++b) {
            if (A.state[a][b] != 1 || A.source[a][b] != -1)
                continue;
            bool flow_beside = false;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j)
                    if ((i != 0 || j != 0) && A.state[a + i][b + j] == 1)
                        flow_beside = true;
            if (!flow_beside)
                A.state[a][b] = 0;
        }
}

// ---- steps 5 and 6: face flags of the lattice, and the flood of unassigned points

void lattice_face_flags(const Analysis& A)
{
    for (int a = 0; a <= LATTICE; ++a)
        for (int b = 0; b <= LATTICE; ++b) {
            if (A.state[a][b] != -1)
                continue;
            flag(A, 1);
            if (a == 0)
                flag(A, 3);
            if (a == LATTICE)
                flag(A, 4);
            if (b == 0)
                flag(A, 5);
            if (b == LATTICE)
                flag(A, 6);
        }
}

void flood_lattice(Analysis& A)
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (int a = 0; a <= LATTICE; ++a)
            for (int b = 0; b <= LATTICE; ++b) {
                if (A.state[a][b] != 0)
                    continue;
                int taken = 0;
                const int na[4] = {a - 1, a + 1, a, a};
                const int nb[4] = {b, b, b - 1, b + 1};
                for (int k = 0; k < 4; ++k)
                    if (in_lattice(na[k], nb[k]) && A.state[na[k]][nb[k]] != 0)
                        taken = A.state[na[k]][nb[k]];
                if (taken != 0) {
                    A.state[a][b] = taken;
                    A.flooded[a][b] = true;
                    changed = true;
                }
            }
    }
}

// ---- the x-lines

bool negative(int entry)
{
    return entry < 0;
}
bool positive(int entry)
{
    return entry > 0;
}

// Appends a crossing and merges it with its neighbours in the list (rules 1 to 8).
void append_crossing(int& q, int index, int signed_triangle)
{
    auto& K = CROSS_INDEX;
    auto& T = CROSS_TRIANGLE;
    ++q;
    K[q] = index;
    T[q] = signed_triangle;
    if (q >= 2 && std::abs(K[q] - K[q - 1]) < 2) {
        if (q >= 2 && negative(T[q]) && negative(T[q - 1]))
            q -= 1;
        if (q >= 2 && positive(T[q]) && positive(T[q - 1]))
            q -= 1;
        if (q >= 2 && negative(T[q]) && positive(T[q - 1]))
            q -= 2;
        if (q >= 2 && positive(T[q]) && negative(T[q - 1]))
            q -= 2;
    }
    if (q == 3 && std::abs(K[3] - K[1]) < 2) {
        if (q > 2 && negative(T[3]) && negative(T[1]))
            q = 2;
        if (q > 2 && positive(T[3]) && positive(T[1]))
            q = 2;
        if (q > 2 && negative(T[3]) && positive(T[1])) {
            q = 1;
            K[1] = K[2];
            T[1] = T[2];
        }
        if (q > 2 && positive(T[3]) && negative(T[1])) {
            q = 1;
            K[1] = K[2];
            T[1] = T[2];
        }
    }
}

int side_of_point(const Analysis& A, const double p[3]);

// The state of line (a, b) on face 1. The flood of the lattice gives an unset point the state of its last
// set neighbour, which may lie across a trace or beside a triangle lying in face 1: a body resting on
// face 1 took the solid side for the whole face, wherever its sides stood (a body on the low-x side of
// the box lost up to three times its volume), and a block on the low-z side lost most of an element
// beside its edges. A line that the flood assigned and that no triangle crosses takes the side of the nearest
// triangle at its middle instead; lines set directly, and lines with crossings, are as before.
int line_state(const Analysis& A, int a, int b, int crossings)
{
    if (crossings > 0 || !A.flooded[a][b])
        return A.state[a][b];
    const double p[3] = {(double(A.lo[X]) + A.hi[X]) / 2.0, A.ya[a], A.zb[b]};
    return side_of_point(A, p);
}

// Whether the line at (y, z) met, where it crosses triangle t at xc from the side `from_flow`, a triangle
// of the same plane facing the same way: the line passes through the edge or the corner that the two
// share (the diagonal of a block's face, or a face's centre), and crosses the face once. Counted twice,
// the merging takes the two for a body of no thickness, and its rules then drop the crossing met before
// them too: a line through the diagonals of a thin plate across the box started in the plate, and the
// lines that followed it took the plate's side (a plate a hundredth of a one-element box thick left
// 4 % of the box in the flow, a plate across the round trip's box half of it); far from the origin,
// where rounding moved lines off or onto such diagonals, two touching blocks left 1.5E-5 m^3 of a box
// of 0.005 m^3 in the flow, at the origin 0.0048.
bool meets_face_again(const Analysis& A, int t, float xc, bool from_flow, float y, float z, float tol)
{
    for (const auto& [at, u] : CROSSINGS_MET) {
        const double aligned = double(normal(u, X)) * normal(t, X) + double(normal(u, Y)) * normal(t, Y) +
                               double(normal(u, Z)) * normal(t, Z);
        if (std::fabs(double(at) - xc) <= tol && (plane(u, A.lo[X], y, z) >= 0.0f) == from_flow &&
            aligned > 1.0 - 1.0e-6)
            return true;
    }
    return false;
}

void x_line(Analysis& A, int a, int b, float tol)
{
    const Divisions& D = DIVISIONS;
    int w = 4;
    if (a == 0 || a == LATTICE)
        w /= 2;
    if (b == 0 || b == LATTICE)
        w /= 2;
    const float y = A.ya[a], z = A.zb[b];

    // Crossings of the line with the triangles' planes, strictly inside the element.
    int q = 0;
    // The side at the line's start shown by the nearest crossing: where every crossing merges away (a
    // body, or a cavity, thinner than two tenths that the line passes through), the line lies on that
    // side of it along all its length.
    int start_side = 0;
    float nearest_crossing = 0.0f;
    CROSSINGS_MET.clear();
    for (int m = 1; m <= A.triangle_count; ++m) {
        const int t = triangle_of(A, m);
        const float nx = normal(t, X);
        if (!(std::fabs(nx) > 1.0e-6f))
            continue;
        // Where the plane meets the line, from the triangle's first corner: the plane constant, a 4-byte
        // real, holds the plane to a spacing of the distance from the origin, and far out a crossing at a
        // corner on the element's face came out a spacing or two inside it (a tetrahedron's corner on the
        // face of the next element made that element wholly solid, 3000 m out).
        const float xc = static_cast<float>(double(corner(t, 1, X)) -
                                            (double(normal(t, Y)) * (double(y) - corner(t, 1, Y)) +
                                             double(normal(t, Z)) * (double(z) - corner(t, 1, Z))) /
                                                nx);
        if (!(double(xc) > double(A.lo[X]) + tol && double(xc) < double(A.hi[X]) - tol))
            continue;
        if (!in_projection(t, Y, Z, y, z))
            continue;
        const int index = nint(10.0 * (double(xc) - A.tenths_from) / D.ELEMENT_WIDTH_X);
        const bool from_flow = plane(t, A.lo[X], y, z) >= 0.0f;
        if (meets_face_again(A, t, xc, from_flow, y, z, tol))
            continue;
        CROSSINGS_MET.push_back({xc, t});
        if (start_side == 0 || xc < nearest_crossing) {
            start_side = from_flow ? 1 : -1;
            nearest_crossing = xc;
        }
        append_crossing(q, index, from_flow ? t : -t);
    }
    auto& K = CROSS_INDEX;
    auto& T = CROSS_TRIANGLE;
    if (q > 2)
        q = 2;
    if (q == 2 && K[2] < K[1]) {
        std::swap(K[1], K[2]);
        std::swap(T[1], T[2]);
    }

    auto position_faces = [&] {
        if (a == 0)
            flag(A, 3);
        if (a == LATTICE)
            flag(A, 4);
        if (b == 0)
            flag(A, 5);
        if (b == LATTICE)
            flag(A, 6);
    };
    const int state = line_state(A, a, b, q);
    // A line whose crossings all merged away shows the side around the thin body it passes through.
    if (q == 0 && start_side != 0 && A.around_thin == 0)
        A.around_thin = start_side;
    if (q > 0)
        position_faces();
    if (state == -1) {
        flag(A, 1);
        position_faces();
    }

    if (q == 0) {
        if (state == 0) {
            A.unassigned_set = true;
            A.unassigned += 10 * w;
        } else if (state == 1) {
            A.in_flow += 10 * w;
        } else {
            // A body covers the line from face 1 to face 2.
            flag(A, 2);
            position_faces();
        }
        return;
    }
    const int k1 = K[1];
    const bool starts_in_body = negative(T[1]);
    if (q == 1 && starts_in_body) {
        A.in_flow += (10 - k1) * w;
        A.last = -1;
        flag(A, 1);
        position_faces();
        if (A.unassigned_set) {
            A.unassigned = 0;
            A.unassigned_set = false;
            flag(A, 3);
            if (a == LATTICE && b > 0)
                flag(A, 5);
        }
    } else if (q == 1) {
        // The line ends in a body, which covers face 2 there, whatever set the line's state on face 1.
        A.in_flow += k1 * w;
        A.last = 1;
        flag(A, 2);
        position_faces();
    } else if (starts_in_body) {
        A.in_flow += (K[2] - k1) * w;
        A.last = -1;
        flag(A, 2);
        position_faces();
    } else {
        A.in_flow += (k1 + 10 - K[2]) * w;
        A.last = 1;
        flag(A, 1);
        position_faces();
    }
}

// ---- last resort: an element that no line could assign

// The squared distance from p to the nearest point of triangle t (8-byte reals), by the regions of the
// triangle's plane: a corner, an edge or the inside.
double squared_distance_to_triangle(int t, const double p[3])
{
    double c[3][3];
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a)
            c[k][a] = corner(t, k + 1, a);
    auto dot = [](const double u[3], const double v[3]) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    double ab[3], ac[3], ap[3], bp[3], cp[3];
    for (int a = 0; a < 3; ++a) {
        ab[a] = c[1][a] - c[0][a];
        ac[a] = c[2][a] - c[0][a];
        ap[a] = p[a] - c[0][a];
        bp[a] = p[a] - c[1][a];
        cp[a] = p[a] - c[2][a];
    }
    double q[3];  // the nearest point
    auto at = [&](double u, double v) {
        for (int a = 0; a < 3; ++a)
            q[a] = c[0][a] + u * ab[a] + v * ac[a];
    };
    const double d1 = dot(ab, ap), d2 = dot(ac, ap), d3 = dot(ab, bp), d4 = dot(ac, bp), d5 = dot(ab, cp),
                 d6 = dot(ac, cp);
    const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    if (d1 <= 0.0 && d2 <= 0.0)
        at(0.0, 0.0);
    else if (d3 >= 0.0 && d4 <= d3)
        at(1.0, 0.0);
    else if (d6 >= 0.0 && d5 <= d6)
        at(0.0, 1.0);
    else if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0)
        at(d1 / (d1 - d3), 0.0);
    else if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0)
        at(0.0, d2 / (d2 - d6));
    else if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        for (int a = 0; a < 3; ++a)
            q[a] = c[1][a] + w * (c[2][a] - c[1][a]);
    } else {
        const double denominator = va + vb + vc;
        at(vb / denominator, vc / denominator);
    }
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
}

// The side of point p: that of the plane of the element's triangle nearest to it. A triangle's plane
// alone can pass p on the flow side while the triangle lies beside it: a cavity whose edge touches an
// element of the wall around it along that element's edge shows the wall's element the flow side of its
// face's plane. Where the nearest point is an edge or a corner shared by triangles (equal distances), the
// plane that lies farthest from p decides, as it faces p; between triangles in one plane, the ranks of
// claim_rank.
int side_of_point(const Analysis& A, const double p[3])
{
    const double tie = DIVISIONS.GEOMETRY_TOLERANCE;
    double nearest = 0.0, farthest_plane = -1.0;
    int side = 0, rank = 0;
    for (int m = 1; m <= A.triangle_count; ++m) {
        const int t = triangle_of(A, m);
        const double d = std::sqrt(squared_distance_to_triangle(t, p));
        const float f = plane(t, p[0], p[1], p[2]);
        const double away = std::fabs(double(f));
        const int t_side = f >= 0.0f ? 1 : -1;
        const int t_rank = claim_rank(t, t_side);
        const bool nearer = side == 0 || d < nearest - tie;
        const bool as_near = !nearer && d <= nearest + tie;
        // Triangles in one plane facing each other (two bodies touching there) rank as on a face.
        const bool coincident = as_near && std::fabs(away - farthest_plane) <= tie;
        if (nearer || (as_near && !coincident && away > farthest_plane) || (coincident && t_rank > rank)) {
            if (nearer)
                nearest = d;
            farthest_plane = away;
            side = t_side;
            rank = t_rank;
        }
    }
    return side;
}

int centre_side(const Analysis& A)
{
    const double centre[3] = {(double(A.lo[X]) + A.hi[X]) / 2.0, (double(A.lo[Y]) + A.hi[Y]) / 2.0,
                              (double(A.lo[Z]) + A.hi[Z]) / 2.0};
    return side_of_point(A, centre);
}

// The tolerance of the analysis: GEOMETRY_TOLERANCE, or where the box stands off the origin
// FAR_TOLERANCE_SPACINGS spacings of the 4-byte reals at its farthest limit (far_box_spacing) where that
// is wider. There the corners, the element limits and the lattice lines are each rounded to that
// spacing, and a corner that lies on an element's face, or a line through a body's edge, lands on either
// side of it by rounding: a tetrahedron whose corner touched the face of the next element took that
// element for solid at x = -0.54 m (7.9E-5 m^3 of flow against 8.0E-5 at the origin), and a tetrahedron's
// apex touching an element's face 0.08 m out made the element wholly solid (12 % of the box).
float analysis_tolerance()
{
    return static_cast<float>(
        std::max(double(DIVISIONS.GEOMETRY_TOLERANCE), FAR_TOLERANCE_SPACINGS * far_box_spacing()));
}

}  // namespace

void ANALYSE_SURFACE_ELEMENT()
{
    Divisions& D = DIVISIONS;
    const auto& B = BOX;
    D.SUB_ELEMENTS = 1000;
    D.SUB_ELEMENT_FRACTION = 0.001f;
    const float tol = analysis_tolerance();
    const int I = D.CURRENT_DIVISION_X, J = D.CURRENT_DIVISION_Y, K = D.CURRENT_DIVISION_Z;
    const int i = D.CURRENT_ELEMENT_X, j = D.CURRENT_ELEMENT_Y, k = D.CURRENT_ELEMENT_Z;

    Analysis A{};
    // Element limits; the first element of the first x division starts a fifth of the tolerance inside
    // the box.
    A.lo[X] = static_cast<float>(double(B.XMIN) + double(I - 1) * D.DIVISION_WIDTH_X +
                                 double(i - 1) * D.ELEMENT_WIDTH_X);
    A.tenths_from = A.lo[X];
    if (I == 1 && i == 1) {
        A.lo[X] = static_cast<float>(double(B.XMIN) + double(tol) / 5.0);
        A.tenths_from = double(B.XMIN) + double(D.GEOMETRY_TOLERANCE) / 5.0;
    }
    A.lo[Y] = static_cast<float>(double(B.YMIN) + double(J - 1) * D.DIVISION_WIDTH_Y +
                                 double(j - 1) * D.ELEMENT_WIDTH_Y);
    A.lo[Z] = static_cast<float>(double(B.ZMIN) + double(K - 1) * D.DIVISION_WIDTH_Z +
                                 double(k - 1) * D.ELEMENT_WIDTH_Z);
    A.hi[X] = static_cast<float>(double(A.lo[X]) + D.ELEMENT_WIDTH_X);
    A.hi[Y] = static_cast<float>(double(A.lo[Y]) + D.ELEMENT_WIDTH_Y);
    A.hi[Z] = static_cast<float>(double(A.lo[Z]) + D.ELEMENT_WIDTH_Z);
    for (int a = 0; a <= LATTICE; ++a) {
        A.ya[a] = static_cast<float>(double(A.lo[Y]) + a * double(D.ELEMENT_WIDTH_Y) / 10.0);
        A.zb[a] = static_cast<float>(double(A.lo[Z]) + a * double(D.ELEMENT_WIDTH_Z) / 10.0);
    }
    A.ya[0] = static_cast<float>(double(A.ya[0]) + tol);
    A.zb[0] = static_cast<float>(double(A.zb[0]) + tol);
    A.ya[LATTICE] = static_cast<float>(double(A.ya[LATTICE]) - tol);
    A.zb[LATTICE] = static_cast<float>(double(A.zb[LATTICE]) - tol);

    const int s = -D.DIVISION_INFO(DIVISION_CODE, K, J, I);
    A.e = D.SURFACE_ELEMENT_NUMBER(K, J, I, k, j, i);
    A.triangle_count = indsurf(A.e, 0);
    if (CROSS_INDEX.size() < static_cast<std::size_t>(A.triangle_count) + 2) {
        CROSS_INDEX.resize(static_cast<std::size_t>(A.triangle_count) + 2);
        CROSS_TRIANGLE.resize(static_cast<std::size_t>(A.triangle_count) + 2);
    }

    // 2. Edge and face contacts.
    for (int m = 1; m <= A.triangle_count; ++m) {
        edge_contacts(A, triangle_of(A, m), tol);
        face_contacts(A, triangle_of(A, m), tol);
    }
    release_edge_of_face_one_cover(A, tol);
    // 3. Traces on face 1.
    for (int m = 1; m <= A.triangle_count; ++m)
        trace_on_face_one(A, triangle_of(A, m), tol);
    // 4-6. Clean-up, face flags of the lattice, flood.
    if (A.triangle_count > 1)
        clean_up(A);
    lattice_face_flags(A);
    flood_lattice(A);

    // 7. The x-lines.
    for (int a = 0; a <= LATTICE; ++a)
        for (int b = 0; b <= LATTICE; ++b)
            x_line(A, a, b, tol);

    const int whole = 4 * D.SUB_ELEMENTS;
    // 8. Unassigned lines next to assigned ones follow the last line with crossings.
    if (A.unassigned_set && A.unassigned < whole) {
        if (A.last == -1) {
            flag(A, 4);
            flag(A, 5);
            flag(A, 6);
        } else if (A.last == 1) {
            A.in_flow += A.unassigned;
        }
    }
    // 9. No line assigned: the element is wholly in the flow or wholly in a body.
    if (A.unassigned_set && A.unassigned == whole) {
        int side = A.inno;
        if (side == 0) {
            const int code = D.ELEMENT_CODE(K, J, I, k, j, i);
            // Where the lines crossed only bodies (or cavities) thinner than two tenths, the side
            // around them: the centre may lie on such a body's face, its side then left to rounding
            // (a tetrahedron a tenth of an element wide made its element wholly solid at the origin
            // and wholly flow 491 m out).
            side = code == 1 ? 1 : code == -1 ? -1 : A.around_thin != 0 ? A.around_thin : centre_side(A);
        }
        if (side == 1) {
            A.in_flow = whole;
        } else if (side == -1) {
            A.in_flow = 0;
            flag_all_but(A, 0);
        }
    }
    // 10. The result, in thousandths of the element.
    const int count = A.in_flow / 4;
    D.SUB_ELEMENTS_IN_FLOW(s, k, j, i) = count;
    if (count < 2)
        flag_all_but(A, 0);
}
