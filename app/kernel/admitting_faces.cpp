// Which face divisions of the stream and constant-pressure sides admit gas (admitting_faces.h).
//
// A face division is taken as admitting nothing only where that is exact, never from a sample of its
// face: a fixed lattice of points, each tried as an entrant, took a division as closed where an opening
// held none of its points (a slit, a hole, a duct's mouth or a valve's slot narrower than the lattice's
// step), so that a constant-pressure side whose only opening was so narrow admitted nothing for the
// whole run, and a stream into such an opening was refused as if no gas could enter. The rules here read
// only what decides every point of the face alike: the triangles lying on the face, and the cells of the
// elements that the face's points are located in.
#include "app/kernel/admitting_faces.h"

#include "app/geometry/line_sides.h"
#include "app/kernel/covered_faces.h"
#include "app/kernel/enter_molecules.h"
#include "app/kernel/kernel_move.h"
#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/real_spacing.h"
#include "app/state/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// side_lattice: see the header.
SideLattice side_lattice(int side)
{
    const auto& B = BOX;
    if (side <= 2)
        return {side, B.DIVISIONS_Y, B.DIVISIONS_Z};
    if (side <= 4)
        return {side, B.DIVISIONS_X, B.DIVISIONS_Z};
    return {side, B.DIVISIONS_X, B.DIVISIONS_Y};
}

namespace {

using Triangles = std::vector<std::array<Point2, 3>>;

// Whether the rectangle r (low and high first axis, low and high second) lies wholly within the union of
// the triangles `tris` (corners across the face). The rectangle is cut into slabs along its first axis at
// every corner, every crossing of two sides and every crossing of a side with the rectangle's long
// sides: within a slab no two sides change their order, so the triangles' stretches across the slab's
// middle cover the rectangle's width there exactly where they cover it throughout the slab. A side is
// evaluated from its corners in one fixed order, so that two triangles sharing it meet with no gap.
bool rectangle_covered(const Extent& r, const Triangles& tris)
{
    using Side = std::array<Point2, 2>;
    std::vector<Side> sides;
    for (const auto& t : tris)
        for (int k = 0; k < 3; ++k) {
            Side e = {t[std::size_t(k)], t[std::size_t((k + 1) % 3)]};
            if (e[1] < e[0])
                std::swap(e[0], e[1]);
            sides.push_back(e);
        }
    std::vector<double> cuts = {r[0], r[1]};
    auto cut = [&](double u) {
        if (u > r[0] && u < r[1])
            cuts.push_back(u);
    };
    for (const Side& e : sides) {
        cut(e[0][0]), cut(e[1][0]);
        for (const double v : {r[2], r[3]})
            if ((e[0][1] - v) * (e[1][1] - v) < 0.0)
                cut(e[0][0] + (v - e[0][1]) * (e[1][0] - e[0][0]) / (e[1][1] - e[0][1]));
    }
    for (std::size_t i = 0; i < sides.size(); ++i)
        for (std::size_t j = i + 1; j < sides.size(); ++j) {
            const Point2 &p = sides[i][0], &q = sides[j][0];
            const double d1[2] = {sides[i][1][0] - p[0], sides[i][1][1] - p[1]};
            const double d2[2] = {sides[j][1][0] - q[0], sides[j][1][1] - q[1]};
            const double den = d1[0] * d2[1] - d1[1] * d2[0];
            if (den == 0.0)
                continue;
            const double w[2] = {q[0] - p[0], q[1] - p[1]};
            const double a = (w[0] * d2[1] - w[1] * d2[0]) / den, b = (w[0] * d1[1] - w[1] * d1[0]) / den;
            if (a >= 0.0 && a <= 1.0 && b >= 0.0 && b <= 1.0)
                cut(p[0] + a * d1[0]);
        }
    std::sort(cuts.begin(), cuts.end());
    std::vector<std::array<double, 2>> spans;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        if (!(cuts[c + 1] > cuts[c]))
            continue;
        const double u = 0.5 * (cuts[c] + cuts[c + 1]);
        spans.clear();
        for (std::size_t t = 0; t < tris.size(); ++t) {
            double lo = HUGE_VAL, hi = -HUGE_VAL;
            for (std::size_t k = 3 * t; k < 3 * t + 3; ++k) {
                const Side& e = sides[k];
                if (!(e[0][0] <= u && u <= e[1][0] && e[0][0] < e[1][0]))
                    continue;
                const double v = e[0][1] + (e[1][1] - e[0][1]) * ((u - e[0][0]) / (e[1][0] - e[0][0]));
                lo = std::min(lo, v), hi = std::max(hi, v);
            }
            if (lo <= hi)
                spans.push_back({lo, hi});
        }
        std::sort(spans.begin(), spans.end());
        double reach = r[2];
        for (const auto& s : spans) {
            if (reach >= r[3] || s[0] > reach)
                break;
            reach = std::max(reach, s[1]);
        }
        if (reach < r[3])
            return false;
    }
    return true;
}

// The spacings of the 4-byte reals within which a face point drawn in a division may be located in the
// element or division beside the one it lies in: the face point, the division's limits (the lower limit
// plus its widths) and the locator's (the box's extent shared out) are each rounded to about a spacing.
constexpr double LOCATE_SPACINGS = 4.0;

// The decision for division (ix, iy, iz) of side `side`, a surface division. Its face as face_point
// draws it (its limits rounded as the points are), and the division's triangles lying on the face (every
// corner within box_face_reach), seen across it: the face points box_face_point_covered covers. Covered
// where they cover the whole face. Closed where every element a face point of the division may be
// located in (those of the division at the face, and the edge elements of the face divisions beside it)
// either has no cell, so that the entrant is taken back, or is reached only by points the triangles
// cover. A division that neither rule closes is drawn at.
FaceDivision decide(int side, int ix, int iy, int iz)
{
    const auto& D = DIVISIONS;
    const auto& B = BOX;
    const auto& S = SURFACE;
    const int axis = (side - 1) / 2;
    const int index[3] = {ix, iy, iz};
    const float width[3] = {D.DIVISION_WIDTH_X, D.DIVISION_WIDTH_Y, D.DIVISION_WIDTH_Z};
    const float lower[3] = {B.XMIN, B.YMIN, B.ZMIN};
    const float upper[3] = {B.XMAX, B.YMAX, B.ZMAX};
    const int divisions[3] = {B.DIVISIONS_X, B.DIVISIONS_Y, B.DIVISIONS_Z};
    const int elements[3] = {B.ELEMENTS_PER_DIVISION_X, B.ELEMENTS_PER_DIVISION_Y, B.ELEMENTS_PER_DIVISION_Z};
    Extent r;
    for (int k = 0; k < 2; ++k) {
        const int a = across(axis, k);
        r[std::size_t(2 * k)] = box_coordinate(a, double(index[a] - 1) * width[a] + lower[a]);
        r[std::size_t(2 * k + 1)] = box_coordinate(a, double(index[a]) * width[a] + lower[a]);
    }
    const double face = box_side_limit(side);
    const double reach = box_face_reach(side);
    auto off_face = [&](int p) { return !(std::fabs(double(point_coordinate(p, axis)) - face) <= reach); };
    const int code = D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix);
    const int count = D.SURFACE_INDEX(SURFACE_INDEX_COUNT, -code);
    Triangles tris;
    if (count > 0) {
        const int* const listed = &D.TOTAL_SURFACE_INDEX(D.SURFACE_INDEX(SURFACE_INDEX_START, -code) + 1);
        for (const int t : std::span(listed, std::size_t(count))) {
            if (off_face(S.TRIANGLE(1, t)) || off_face(S.TRIANGLE(2, t)) || off_face(S.TRIANGLE(3, t)))
                continue;
            const std::array<Point2, 3> corners = {corner_across(t, 1, axis), corner_across(t, 2, axis),
                                                   corner_across(t, 3, axis)};
            if (orient(corners[0], corners[1], corners[2]) != 0.0)
                tris.push_back(corners);
        }
    }
    if (!tris.empty() && rectangle_covered(r, tris))
        return FaceDivision::COVERED;
    // The elements along each axis by their index over the whole box (1 .. divisions x elements): the
    // layer at the face across the side, the division's own and one beyond each of its edges along it.
    int lo[3], hi[3];
    double margin[3] = {};
    for (int a = 0; a < 3; ++a) {
        const int all = divisions[a] * elements[a];
        if (a == axis) {
            lo[a] = hi[a] = side % 2 == 1 ? 1 : all;
            continue;
        }
        lo[a] = std::max(1, (index[a] - 1) * elements[a]);
        hi[a] = std::min(all, index[a] * elements[a] + 1);
        margin[a] = LOCATE_SPACINGS * real4_spacing_at(std::max(std::fabs(lower[a]), std::fabs(upper[a])));
    }
    const int a0 = across(axis, 0), a1 = across(axis, 1);
    int g[3];
    for (g[0] = lo[0]; g[0] <= hi[0]; ++g[0])
        for (g[1] = lo[1]; g[1] <= hi[1]; ++g[1])
            for (g[2] = lo[2]; g[2] <= hi[2]; ++g[2]) {
                int d[3], e[3];
                for (int a = 0; a < 3; ++a)
                    d[a] = (g[a] - 1) / elements[a] + 1, e[a] = (g[a] - 1) % elements[a] + 1;
                if (D.ELEMENT_CELL(d[2], d[1], d[0], e[2], e[1], e[0]) < 1)
                    continue;
                // The part of the division's face whose points may be located in this element: the
                // element's face widened by the margin, within the division's.
                Extent part;
                int k = 0;
                for (const int a : {a0, a1}) {
                    const double step = double(width[a]) / elements[a];
                    const double origin = double(lower[a]) + double(d[a] - 1) * width[a];
                    part[std::size_t(2 * k)] =
                        std::max(r[std::size_t(2 * k)], origin + (e[a] - 1) * step - margin[a]);
                    part[std::size_t(2 * k + 1)] =
                        std::min(r[std::size_t(2 * k + 1)], origin + e[a] * step + margin[a]);
                    ++k;
                }
                if (!(part[0] < part[1] && part[2] < part[3]))
                    continue;
                if (tris.empty() || !rectangle_covered(part, tris))
                    return FaceDivision::PARTLY;
            }
    return FaceDivision::CLOSED;
}

// The decisions of the face divisions, per side (i1 - 1) count2 + i2 - 1 (-1 not yet asked), with the
// set-up they were made for: the storage of the lattice's and the surfaces' tables (a set-up allocates
// them anew, Array::generation), the box and the tolerance.
struct Key {
    std::uint64_t tables[9] = {};
    float limits[6] = {};
    float tolerance = 0.0f;
    bool operator==(const Key&) const = default;
};
Key present_key()
{
    const auto& D = DIVISIONS;
    const auto& S = SURFACE;
    const auto& B = BOX;
    return {{D.DIVISION_INFO.generation(), D.SURFACE_INDEX.generation(), D.TOTAL_SURFACE_INDEX.generation(),
             D.ELEMENT_CELL.generation(), D.SUB_ELEMENTS_IN_FLOW.generation(), S.TRIANGLE.generation(),
             S.POINT_X.generation(), S.POINT_Y.generation(), S.POINT_Z.generation()},
            {B.XMIN, B.XMAX, B.YMIN, B.YMAX, B.ZMIN, B.ZMAX},
            D.GEOMETRY_TOLERANCE};
}
struct Decisions {
    Key key;
    std::vector<signed char> sides[BOX_SIDES];
};
Decisions DECISIONS;

}  // namespace

// surface_face_division: see the header.
FaceDivision surface_face_division(int side, const SideLattice& lattice, int i1, int i2, int ix, int iy,
                                   int iz)
{
    Decisions& K = DECISIONS;
    const Key now = present_key();
    if (!(now == K.key)) {
        K.key = now;
        for (auto& s : K.sides)
            s.clear();
    }
    std::vector<signed char>& decided = K.sides[side - 1];
    if (decided.empty())
        decided.assign(std::size_t(lattice.count1) * std::size_t(lattice.count2), -1);
    signed char& k = decided[std::size_t(i1 - 1) * std::size_t(lattice.count2) + std::size_t(i2 - 1)];
    if (k < 0)
        k = static_cast<signed char>(decide(side, ix, iy, iz));
    return static_cast<FaceDivision>(k);
}

// side_admits_gas: see enter_molecules.h. A side admits gas where some face division is not known to
// admit nothing: the run goes on wherever the entry may let a molecule in.
bool side_admits_gas(int side)
{
    const int code = BOX.BOUNDARY_CODE(side);
    if (code != BOUNDARY_STREAM && code != BOUNDARY_PRESSURE)
        return false;
    const SideLattice lattice = side_lattice(side);
    for (int i1 = 1; i1 <= lattice.count1; ++i1)
        for (int i2 = 1; i2 <= lattice.count2; ++i2)
            if (!admits_nothing(face_division(side, lattice, i1, i2)))
                return true;
    return false;
}
