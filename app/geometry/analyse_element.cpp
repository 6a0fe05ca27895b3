// ANALYSE_SURFACE_ELEMENT: which part of one cut element lies in the flow.
//
// The element is probed by the 121 straight lines parallel to x through an 11 by 11 lattice on its
// x-min face. Each line's sides follow from its crossings with the surfaces along the whole box (the
// rule of line_sides.h), so that every element a line passes through reads it alike: its stretches in
// the flow, measured in tenths of the element's x width, give the weighted sum that is the in-flow share
// in thousandths (1000 sub-elements). A line that crosses no surface lies wholly on the side that its
// anchored depth tells. Six face flags record which faces of the element a surface touches
// or a body covers, read from the sides of the lines' own points on each face.
#include "app/geometry/cut_element.h"
#include "app/geometry/line_sides.h"
#include "app/geometry/setup.h"

#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace {

constexpr int X = 0, Y = 1, Z = 2;
constexpr int LATTICE = ELEMENT_LATTICE;  // lattice steps 0..10 across the face
constexpr int LINES = ELEMENT_LINES;

// The x-lines of the columns of elements of one row of divisions (one y and one z division), each made
// when an element of its column first asks for it: the divisions are analysed with x innermost, and every
// element of a column shares its 121 lines.
struct RowLines {
    std::uint64_t generation = 0;  // of the set-up's lines that made them
    int iy = 0, iz = 0;            // the row
    std::vector<std::vector<LineSides>>
        columns;  // (ez - 1) * ELEMENTS_PER_DIVISION_Y + ey - 1: 121 lines, a outer
};
RowLines ROW_LINES;

const std::vector<LineSides>& column_lines(SurfaceLines& L, int iy, int iz, int ey, int ez,
                                           const std::array<double, LATTICE + 1>& ya,
                                           const std::array<double, LATTICE + 1>& zb)
{
    const auto& B = BOX;
    RowLines& R = ROW_LINES;
    if (R.generation != L.generation() || R.iy != iy || R.iz != iz) {
        R.generation = L.generation();
        R.iy = iy;
        R.iz = iz;
        R.columns.assign(std::size_t(B.ELEMENTS_PER_DIVISION_Y) * B.ELEMENTS_PER_DIVISION_Z, {});
    }
    auto& column = R.columns[std::size_t((ez - 1) * B.ELEMENTS_PER_DIVISION_Y + ey - 1)];
    if (column.empty()) {
        column.resize(LINES);
        for (int a = 0; a <= LATTICE; ++a)
            for (int b = 0; b <= LATTICE; ++b)
                L.along(X, {ya[std::size_t(a)], zb[std::size_t(b)]},
                        column[std::size_t(a * (LATTICE + 1) + b)]);
    }
    return column;
}

// Whether triangle t passes through the inside of the box lo..hi (scaled): the separating-axis test of a
// triangle against a box (Akenine-Moller 2001: the box's three axes, the triangle's normal, and the nine
// products of their edges), in 8-byte reals from the triangle's corners.
bool passes_through(int t, const double lo[3], const double hi[3])
{
    const auto& S = SURFACE;
    double c[3], h[3], v[3][3];
    for (int a = 0; a < 3; ++a) {
        c[a] = 0.5 * (lo[a] + hi[a]);
        h[a] = 0.5 * (hi[a] - lo[a]);
    }
    for (int k = 0; k < 3; ++k) {
        const int p = S.TRIANGLE(k + 1, t);
        v[k][0] = S.POINT_X(p) - c[0];
        v[k][1] = S.POINT_Y(p) - c[1];
        v[k][2] = S.POINT_Z(p) - c[2];
    }
    // Separated along `axis` when the corners' projections all lie beyond the box's.
    auto separated = [&](const double axis[3]) {
        double least = 0.0, most = 0.0, reach = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double d = v[k][0] * axis[0] + v[k][1] * axis[1] + v[k][2] * axis[2];
            least = k == 0 ? d : std::min(least, d);
            most = k == 0 ? d : std::max(most, d);
        }
        for (int a = 0; a < 3; ++a)
            reach += h[a] * std::fabs(axis[a]);
        return least >= reach || most <= -reach;
    };
    double e[3][3];
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a)
            e[k][a] = v[(k + 1) % 3][a] - v[k][a];
    for (int a = 0; a < 3; ++a) {
        double axis[3] = {0.0, 0.0, 0.0};
        axis[a] = 1.0;
        if (separated(axis))
            return false;
    }
    const double n[3] = {e[0][1] * e[1][2] - e[0][2] * e[1][1], e[0][2] * e[1][0] - e[0][0] * e[1][2],
                         e[0][0] * e[1][1] - e[0][1] * e[1][0]};
    if (separated(n))
        return false;
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 3; ++k) {
            double u[3] = {0.0, 0.0, 0.0};
            u[a] = 1.0;
            const double axis[3] = {u[1] * e[k][2] - u[2] * e[k][1], u[2] * e[k][0] - u[0] * e[k][2],
                                    u[0] * e[k][1] - u[1] * e[k][0]};
            if ((axis[0] != 0.0 || axis[1] != 0.0 || axis[2] != 0.0) && separated(axis))
                return false;
        }
    return true;
}

// Whether a triangle of the element passes through its inside, deeper than tol from its faces: the
// element then holds both sides of it, the solid one too, however thin the body that the lines between
// their lattice points passed by. A triangle whose plane another of the element's triangles shares,
// facing the other way, is one side of a sheet (or of two touching bodies, whose volume the lines see):
// it leaves the gas on both sides.
bool surface_inside(std::span<const int> triangles, const double lo[3], const double hi[3], double tol)
{
    const auto& G = SURFACE.TRIANGLE_GEOMETRY;
    double inner_lo[3], inner_hi[3];
    for (int a = 0; a < 3; ++a) {
        inner_lo[a] = lo[a] + tol;
        inner_hi[a] = hi[a] - tol;
    }
    // The distance of triangle u's corners from triangle t's plane, in 8-byte reals from the corners
    // (far out the planes' 4-byte offsets differ by more than the tolerance where the faces coincide).
    // Far out a small triangle's normal, formed from corners rounded to the spacing there, points off by
    // as much as that spacing over its size: the corners of the smaller are measured from the larger's
    // plane, whichever way round that is (the less of the two distances).
    auto off_plane = [&](int t, int u) {
        const auto& S = SURFACE;
        const int p0 = S.TRIANGLE(1, t);
        double most = 0.0;
        for (int c = 1; c <= 3; ++c) {
            const int p = S.TRIANGLE(c, u);
            double d = 0.0;
            for (int a = 0; a < 3; ++a)
                d += double(G(a + 1, t)) * (double(point_coordinate(p, a)) - double(point_coordinate(p0, a)));
            most = std::max(most, std::fabs(d));
        }
        return most;
    };
    auto sheet_side = [&](int t) {
        for (const int u : triangles) {
            const double facing =
                double(G(1, t)) * G(1, u) + double(G(2, t)) * G(2, u) + double(G(3, t)) * G(3, u);
            if (u != t && facing < -1.0 + 1.0e-6 && std::min(off_plane(t, u), off_plane(u, t)) < tol)
                return true;
        }
        return false;
    };
    for (const int t : triangles) {
        if (passes_through(t, inner_lo, inner_hi) && !sheet_side(t))
            return true;
    }
    return false;
}

// Faces 1..6 of the element that a triangle of it lies in: its normal lies along the face's axis and its
// plane is the face's plane, or each of its corners lies within reach of that plane. Far from the origin
// the corners of a face parallel to an axis are rounded to the 4-byte reals' spacing there (by the program
// that wrote them, and again by the scaling of the data), which turns its normal by a spacing or two over
// its size: its plane constant, formed from that normal and the corners' distance from the origin,
// misses the face by more than the tolerance (a duct's wall on an element plane 307.6 m out was passed
// over, its element face left open, and the duct's gas flooded the solid behind it), while its corners
// lie within the tolerance and those two spacings of it.
void flag_faces_lain_in(int e, int triangles, const double lo[3], const double hi[3], double tol)
{
    const auto& S = SURFACE;
    const auto& G = S.TRIANGLE_GEOMETRY;
    const double reach = tol + 2.0 * far_box_spacing();
    for (int m = 1; m <= triangles; ++m) {
        const int t = indsurf(e, m);
        for (int axis = 0; axis < 3; ++axis) {
            const double n = G(axis + 1, t);
            if (!(std::fabs(std::fabs(n) - 1.0) < double(1.0e-5f)))
                continue;
            for (int high = 0; high <= 1; ++high) {
                const double face = high ? hi[axis] : lo[axis];
                bool corners = true;
                for (int c = 1; c <= 3; ++c)
                    corners =
                        corners && std::fabs(double(point_coordinate(S.TRIANGLE(c, t), axis)) - face) < reach;
                if (std::fabs(n * face + G(4, t)) < tol || corners)
                    DIVISIONS.SURFACE_ELEMENT_DATA(2 * axis + 1 + high, e) = 1;
            }
        }
    }
}

}  // namespace

std::array<double, ELEMENT_LATTICE + 1> element_line_positions(double low, double width, double tol)
{
    std::array<double, LATTICE + 1> at{};
    for (int a = 0; a <= LATTICE; ++a)
        at[std::size_t(a)] = low + a * width / LATTICE;
    at[0] += tol;
    at[LATTICE] -= tol;
    return at;
}

void element_limits(int I, int J, int K, int i, int j, int k, double lo[3], double hi[3])
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    const double width[3] = {D.ELEMENT_WIDTH_X, D.ELEMENT_WIDTH_Y, D.ELEMENT_WIDTH_Z};
    lo[X] = double(B.XMIN) + double(I - 1) * D.DIVISION_WIDTH_X + double(i - 1) * width[X];
    lo[Y] = double(B.YMIN) + double(J - 1) * D.DIVISION_WIDTH_Y + double(j - 1) * width[Y];
    lo[Z] = double(B.ZMIN) + double(K - 1) * D.DIVISION_WIDTH_Z + double(k - 1) * width[Z];
    for (int a = 0; a < 3; ++a)
        hi[a] = lo[a] + width[a];
}

// The line's stretches between x_lo and x_hi. A stretch in the flow counts the tenths between its ends,
// each end taken to the nearest tenth of the element (the ends of the element are tenths 0 and 10).
LineInElement line_in_element(const LineSides& line, double x_lo, double x_hi, double tol)
{
    const double width = x_hi - x_lo;
    auto tenth = [&](double x) {
        const double r = std::round(LATTICE * (x - x_lo) / width);
        return r < 0.0 ? 0 : r > LATTICE ? LATTICE : static_cast<int>(r);
    };
    LineInElement r;
    for (std::size_t k = 0; k < line.depth.size(); ++k) {
        const double from = k == 0 ? x_lo : std::max(x_lo, line.at[k - 1]);
        const double to = k == line.at.size() ? x_hi : std::min(x_hi, line.at[k]);
        if (!(to > from))
            continue;
        if (line.depth[k] <= 0)
            r.tenths += tenth(to) - tenth(from);
        else if (to - from > tol)
            r.body = true;
    }
    r.low_body = line.depth_beside(x_lo, tol, true) > 0;
    r.high_body = line.depth_beside(x_hi, tol, false) > 0;
    for (double at : line.at) {
        r.low_touch = r.low_touch || std::fabs(at - x_lo) <= tol;
        r.high_touch = r.high_touch || std::fabs(at - x_hi) <= tol;
    }
    return r;
}

// The weighted sum of the lines' tenths (corners 1, border points 2, inner points 4: 400 in all) over 4.
// An element that a body enters, by less than half a tenth or between the lines, is not counted wholly in
// the flow: the initial fill places molecules only in whole elements (a slab a hundredth of an element
// thick between two lattice lines held 1-100 of them).
int element_share_in_flow(std::span<const LineSides> lines, const double lo[3], const double hi[3],
                          double tol, std::span<const int> triangles)
{
    const int whole = DIVISIONS.SUB_ELEMENTS;
    int in_flow = 0;  // weighted tenths in the flow
    bool body = false;
    for (int a = 0; a <= LATTICE; ++a)
        for (int b = 0; b <= LATTICE; ++b) {
            int w = 4;
            if (a == 0 || a == LATTICE)
                w /= 2;
            if (b == 0 || b == LATTICE)
                w /= 2;
            const LineInElement r =
                line_in_element(lines[std::size_t(a * (LATTICE + 1) + b)], lo[X], hi[X], tol);
            in_flow += r.tenths * w;
            body = body || r.body;
        }
    int count = in_flow / 4;
    if (count >= whole && (body || surface_inside(triangles, lo, hi, tol)))
        count = whole - 1;
    return count;
}

void ANALYSE_SURFACE_ELEMENT()
{
    Divisions& D = DIVISIONS;
    D.SUB_ELEMENTS = 1000;
    D.SUB_ELEMENT_FRACTION = 0.001f;
    SurfaceLines& L = set_up_lines();
    const double tol = L.tolerance();
    const int I = D.CURRENT_DIVISION_X, J = D.CURRENT_DIVISION_Y, K = D.CURRENT_DIVISION_Z;
    const int i = D.CURRENT_ELEMENT_X, j = D.CURRENT_ELEMENT_Y, k = D.CURRENT_ELEMENT_Z;

    double lo[3], hi[3];
    element_limits(I, J, K, i, j, k, lo, hi);
    const auto ya = element_line_positions(lo[Y], D.ELEMENT_WIDTH_Y, tol);
    const auto zb = element_line_positions(lo[Z], D.ELEMENT_WIDTH_Z, tol);

    const int s = -D.DIVISION_INFO(DIVISION_CODE, K, J, I);
    const int e = D.SURFACE_ELEMENT_NUMBER(K, J, I, k, j, i);
    const std::vector<LineSides>& lines = column_lines(L, J, K, j, k, ya, zb);

    // The face flags, from what each line shows at and between the element's faces.
    auto flag = [&](int face) { D.SURFACE_ELEMENT_DATA(face, e) = 1; };
    for (int a = 0; a <= LATTICE; ++a)
        for (int b = 0; b <= LATTICE; ++b) {
            const LineSides& line = lines[std::size_t(a * (LATTICE + 1) + b)];
            const LineInElement r = line_in_element(line, lo[X], hi[X], tol);
            if (r.low_body || r.low_touch)
                flag(1);
            if (r.high_body || r.high_touch)
                flag(2);
            // The lines at the lattice's borders run along faces 3 to 6, a tolerance inside them.
            if (r.body || r.low_body || r.high_body) {
                if (a == 0)
                    flag(3);
                if (a == LATTICE)
                    flag(4);
                if (b == 0)
                    flag(5);
                if (b == LATTICE)
                    flag(6);
            }
        }
    const int triangles = indsurf(e, 0);
    flag_faces_lain_in(e, triangles, lo, hi, tol);

    // The result, in thousandths of the element (the element's triangles lie together in INDSURF).
    const int count =
        element_share_in_flow(lines, lo, hi, tol,
                              triangles > 0 ? std::span<const int>(&indsurf(e, 1), std::size_t(triangles))
                                            : std::span<const int>());
    D.SUB_ELEMENTS_IN_FLOW(s, k, j, i) = count;
    if (count < 2)
        for (int face = 1; face <= 6; ++face)
            flag(face);
}
