// An independent count of the flow share of every element, against which the element analysis of the
// set-up is judged: the 1000 sub-element centres of each element (10 x 10 x 10) placed against the solids
// by rays over their triangles. The cases are set up in metres as the flow-data and surface-data readers
// take them (the box and the points scaled by SCALE_FACTOR), so that their flow volumes read as a run's.
#ifndef QR4T_TESTS_GEOMETRY_SUB_ELEMENT_COUNT_H
#define QR4T_TESTS_GEOMETRY_SUB_ELEMENT_COUNT_H

#include "app/geometry/geometry.h"
#include "app/state/box.h"
#include "app/state/divisions.h"

#include "flow_cover.h"
#include "geometry_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// A flowfield box in metres: its limits, and its divisions and elements per division along each axis.
struct MetreBox {
    float lo[3], hi[3];  // XMIN, YMIN, ZMIN and XMAX, YMAX, ZMAX (m)
    int divisions[3];    // DIVISIONS_X, _Y, _Z
    int elements[3];     // ELEMENTS_PER_DIVISION_X, _Y, _Z
};

// "The box 2 x 1 x 1": x 0-2, y and z 0-1 m, of 4 x 2 x 2 divisions of `elements` elements on each axis.
inline MetreBox box_2_1_1(int elements)
{
    return {{0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 1.0f}, {4, 2, 2}, {elements, elements, elements}};
}

// "The box 1 (D, E)": the unit cube of D divisions of E elements on each axis.
inline MetreBox box_1(int divisions, int elements)
{
    return {{0.0f, 0.0f, 0.0f},
            {1.0f, 1.0f, 1.0f},
            {divisions, divisions, divisions},
            {elements, elements, elements}};
}

// A block's volume (m^3).
inline double volume(float x0, float x1, float y0, float y1, float z0, float z1)
{
    return (double(x1) - x0) * (double(y1) - y0) * (double(z1) - z0);
}

// The box and its lattice, for messages.
inline std::string described(const MetreBox& box)
{
    std::ostringstream s;
    s << "box";
    for (int a = 0; a < 3; ++a)
        s << " " << box.lo[a] << ".." << box.hi[a];
    s << " m of";
    for (int a = 0; a < 3; ++a)
        s << " " << box.divisions[a] << "x" << box.elements[a];
    s << " divisions x elements";
    return s.str();
}

// Sets BOX as the flow-data reader does: a box whose x extent is below 10 m is scaled by 10 over its
// smallest extent, and its limits are held scaled.
inline void set_box_in_metres(const MetreBox& m)
{
    BOX = BoxState{};
    const float extent[3] = {static_cast<float>(double(m.hi[0]) - m.lo[0]),
                             static_cast<float>(double(m.hi[1]) - m.lo[1]),
                             static_cast<float>(double(m.hi[2]) - m.lo[2])};
    BOX.SCALE_FACTOR = 1.0f;
    if (extent[0] < 10.0f)
        BOX.SCALE_FACTOR = static_cast<float>(10.0 / std::min({extent[0], extent[1], extent[2]}));
    auto scaled = [](float v) { return static_cast<float>(double(v) * BOX.SCALE_FACTOR); };
    BOX.XMIN = scaled(m.lo[0]), BOX.XMAX = scaled(m.hi[0]);
    BOX.YMIN = scaled(m.lo[1]), BOX.YMAX = scaled(m.hi[1]);
    BOX.ZMIN = scaled(m.lo[2]), BOX.ZMAX = scaled(m.hi[2]);
    BOX.DIVISIONS_X = m.divisions[0], BOX.DIVISIONS_Y = m.divisions[1], BOX.DIVISIONS_Z = m.divisions[2];
    BOX.ELEMENTS_PER_DIVISION_X = m.elements[0];
    BOX.ELEMENTS_PER_DIVISION_Y = m.elements[1];
    BOX.ELEMENTS_PER_DIVISION_Z = m.elements[2];
}

// The bodies' points (m) scaled as the surface-data reader scales them (after set_box_in_metres).
inline std::vector<Body> in_scaled_units(std::vector<Body> bodies)
{
    for (Body& b : bodies)
        for (Point3& p : b.points)
            for (float& v : p)
                v = static_cast<float>(double(v) * BOX.SCALE_FACTOR);
    return bodies;
}

// The flow volume that the set-up logged (m^3), or -1 where it logged none.
inline double total_flow_volume(const std::string& log)
{
    const auto at = log.find(" Total Flow Volume is");
    return at == std::string::npos ? -1.0 : std::stod(log.substr(at + 21));
}

// Element widths along each axis (scaled units), from BOX alone.
inline std::array<double, 3> element_widths()
{
    const auto& B = BOX;
    return {(double(B.XMAX) - B.XMIN) / (B.DIVISIONS_X * B.ELEMENTS_PER_DIVISION_X),
            (double(B.YMAX) - B.YMIN) / (B.DIVISIONS_Y * B.ELEMENTS_PER_DIVISION_Y),
            (double(B.ZMAX) - B.ZMIN) / (B.DIVISIONS_Z * B.ELEMENTS_PER_DIVISION_Z)};
}

// Elements of the box along each axis.
inline std::array<int, 3> elements_along()
{
    const auto& B = BOX;
    return {B.DIVISIONS_X * B.ELEMENTS_PER_DIVISION_X, B.DIVISIONS_Y * B.ELEMENTS_PER_DIVISION_Y,
            B.DIVISIONS_Z * B.ELEMENTS_PER_DIVISION_Z};
}

// What the count finds in one element: its sub-element centres in the flow that lie farther than half a
// tenth of the element from every face (along each axis: a face's edges are resolved too), those that
// lie within it, and those deeper than a tenth inside a solid. The analysis resolves a face to the nearest
// tenth along x and, by lines at the tenths across, to the nearest half-way between two lines: it counts the
// sub-elements as if the face lay within half a tenth of where it does, so that a centre within half a tenth
// of a face may go to either side, and the allowance of an element is the centres of that slab about the
// faces in it (about 100 for each element cross-section of face area). A face on an element plane is resolved
// exactly.
struct SubElementSides {
    int flow = 0;        // in the flow, no face near
    int near_face = 0;   // within half a tenth of a face that does not lie on an element plane
    int deep_solid = 0;  // inside a solid, farther than a tenth from every face
};

// The count over the solids: closed surfaces (normals out), each placed by the parity of its own
// crossings, so that touching or overlapping solids make their union. An open surface is given here as
// the closed solid that the box faces close it to (a wall across the box as the block behind it, a
// sheet with gas on both sides as nothing), or, where its walls face into a region, as that region: a
// closed surface whose inside is the gas and whose outside is solid (a duct's or a pipe's inside reaching
// beyond the box faces that its walls end on, a chamber's, the gas above a ground plate), its faces
// beyond the box never near an element. The solid is the union of the solids and of the outsides of the
// gas regions. Everything is held in element units: the element (gx, gy, gz) (from 0 along each axis of
// the box) is the unit cube at (gx, gy, gz), so that a tenth is 0.1 along every axis.
class SubElementCount {
public:
    // `solids` and `gas_regions` in scaled units, after the box is set.
    explicit SubElementCount(const std::vector<Body>& solids, const std::vector<Body>& gas_regions = {})
    {
        EXPECT_LE(solids.size() + gas_regions.size(), 64u) << "the count holds a bit per solid";
        for (std::size_t r = 0; r < gas_regions.size(); ++r)
            gas_mask |= std::uint64_t(1) << (solids.size() + r);
        std::vector<Body> all = solids;
        all.insert(all.end(), gas_regions.begin(), gas_regions.end());
        const auto& B = BOX;
        const double lo[3] = {B.XMIN, B.YMIN, B.ZMIN};
        const std::array<double, 3> w = element_widths();
        // Far from the origin the 4-byte positions of the corners, the element limits and the lattice
        // lines are each rounded to the spacing of the reals there: a face that lies half a tenth from a
        // centre, or on an element plane, may lie a few spacings off it.
        float farthest = 0.0f;
        for (const float limit : {B.XMIN, B.XMAX, B.YMIN, B.YMAX, B.ZMIN, B.ZMAX})
            farthest = std::max(farthest, std::fabs(limit));
        const double spacing = double(std::nextafter(farthest, HUGE_VALF)) - farthest;
        slack = std::max(1e-6, 4.0 * spacing / std::min({w[0], w[1], w[2]}));
        for (const Body& b : all) {
            std::vector<Corners> triangles;
            for (const auto& t : b.triangles) {
                Corners c{};
                for (int k = 0; k < 3; ++k)
                    for (int a = 0; a < 3; ++a)
                        c.p[k][a] =
                            (double(b.points[std::size_t(t[std::size_t(k)] - 1)][std::size_t(a)]) - lo[a]) /
                            w[std::size_t(a)];
                triangles.push_back(c);
            }
            bodies.push_back(triangles);
        }
        n = elements_along();
        for (int gz = 0; gz < n[2]; ++gz)
            for (int gy = 0; gy < n[1]; ++gy)
                for (int gx = 0; gx < n[0]; ++gx)
                    sides.push_back(count_element(gx, gy, gz));
    }

    // The count of element (gx, gy, gz), from 0 along each axis of the box.
    const SubElementSides& element(int gx, int gy, int gz) const
    {
        return sides[std::size_t(gx + n[0] * (gy + n[1] * gz))];
    }

private:
    SubElementSides count_element(int gx, int gy, int gz) const
    {
        const double g[3] = {double(gx), double(gy), double(gz)};
        // The triangles that come within a tenth of the element: only they can lie between two of its
        // points or near one.
        std::vector<Local> local;
        for (std::size_t b = 0; b < bodies.size(); ++b)
            for (const Corners& c : bodies[b]) {
                bool meets = true;
                for (int a = 0; a < 3; ++a) {
                    const double t_lo = std::min({c.p[0][a], c.p[1][a], c.p[2][a]});
                    const double t_hi = std::max({c.p[0][a], c.p[1][a], c.p[2][a]});
                    meets = meets && t_hi > g[a] - 0.11 && t_lo < g[a] + 1.11;
                }
                if (meets) {
                    Local l{b, &c, !lies_in_element_plane(c, slack), {}, {}};
                    for (int a = 0; a < 3; ++a) {
                        l.lo[a] = std::min({c.p[0][a], c.p[1][a], c.p[2][a]});
                        l.hi[a] = std::max({c.p[0][a], c.p[1][a], c.p[2][a]});
                    }
                    local.push_back(l);
                }
            }
        SubElementSides s;
        if (local.empty()) {
            const double centre[3] = {g[0] + 0.5, g[1] + 0.5, g[2] + 0.5};
            const bool solid = inside_a_solid(centre);
            (solid ? s.deep_solid : s.flow) = 1000;
            return s;
        }
        // A reference point off the lattice, placed by whole rays; each centre by the crossings of the
        // segment to it with the element's triangles.
        const double ref[3] = {g[0] + 0.5 + 0.01371, g[1] + 0.5 - 0.02193, g[2] + 0.5 + 0.01737};
        std::uint64_t ref_inside = 0;  // a bit per solid
        for (std::size_t b = 0; b < bodies.size(); ++b)
            ref_inside |= std::uint64_t(inside(b, ref)) << b;
        for (int k = 0; k < 10; ++k)
            for (int j = 0; j < 10; ++j)
                for (int i = 0; i < 10; ++i) {
                    const double c[3] = {g[0] + (i + 0.5) / 10.0, g[1] + (j + 0.5) / 10.0,
                                         g[2] + (k + 0.5) / 10.0};
                    const double to_c[3] = {c[0] - ref[0], c[1] - ref[1], c[2] - ref[2]};
                    std::uint64_t in = ref_inside;
                    double nearest = HUGE_VAL;
                    bool near_face = false;
                    for (const Local& l : local) {
                        // Boxes first: the segment from the reference point to c, and c's tenth around it.
                        bool segment_meets = true, within_a_tenth = true;
                        for (int a = 0; a < 3; ++a) {
                            segment_meets = segment_meets && l.hi[a] >= std::min(ref[a], c[a]) &&
                                            l.lo[a] <= std::max(ref[a], c[a]);
                            within_a_tenth = within_a_tenth && l.hi[a] >= c[a] - 2.0 * TENTH &&
                                             l.lo[a] <= c[a] + 2.0 * TENTH;
                        }
                        if (segment_meets && ray_meets(ref, *l.triangle, to_c, 1.0))
                            in ^= std::uint64_t(1) << l.body;
                        if (!within_a_tenth)
                            continue;
                        nearest = std::min(nearest, distance_within_a_tenth(c, *l.triangle));
                        near_face =
                            near_face || (l.off_plane && within_half_a_tenth(c, *l.triangle, 0.05 + slack));
                    }
                    const bool solid = (in ^ gas_mask) != 0;
                    if (near_face)
                        ++s.near_face;
                    else if (!solid)
                        ++s.flow;
                    if (solid && nearest > TENTH)
                        ++s.deep_solid;
                }
        return s;
    }

    static constexpr double TENTH = 0.1;

    struct Local {
        std::size_t body;         // which solid
        const Corners* triangle;  // in element units
        bool off_plane;           // not lying in an element plane
        double lo[3], hi[3];      // its bounding box
    };

    // A triangle whose corners share one whole coordinate lies in an element plane: a face there is
    // resolved exactly, and the centres beside it (half a tenth away) are on its sides.
    static bool lies_in_element_plane(const Corners& c, double within)
    {
        for (int a = 0; a < 3; ++a) {
            const double whole = std::round(c.p[0][a]);
            if (std::fabs(c.p[0][a] - whole) <= within && std::fabs(c.p[1][a] - whole) <= within &&
                std::fabs(c.p[2][a] - whole) <= within)
                return true;
        }
        return false;
    }

    bool inside(std::size_t b, const double p[3]) const
    {
        int crossings = 0;
        for (const Corners& c : bodies[b])
            crossings += ray_meets(p, c) ? 1 : 0;
        return crossings % 2 == 1;
    }

    bool inside_a_solid(const double p[3]) const
    {
        for (std::size_t b = 0; b < bodies.size(); ++b)
            if (inside(b, p) != (((gas_mask >> b) & 1) != 0))
                return true;
        return false;
    }

    // Whether triangle c meets the cube of half-width r about p. The analysis resolves a face along its
    // normal and its edges across it each to within half a tenth, so that a centre beside the corner of
    // a face may go to either side although it lies farther than half a tenth from the face: the cube,
    // not the ball. For a triangle that lies across an axis, exactly (the square about p in its plane
    // against the triangle, by their separating axes); for any other, whether it comes within r of p.
    static bool within_half_a_tenth(const double p[3], const Corners& c, double r)
    {
        for (int a = 0; a < 3; ++a) {
            if (c.p[0][a] != c.p[1][a] || c.p[0][a] != c.p[2][a])
                continue;
            if (std::fabs(p[a] - c.p[0][a]) > r)
                return false;
            const int u = (a + 1) % 3, v = (a + 2) % 3;
            // Axes u and v, then the normals of the triangle's sides.
            double axes[5][2] = {{1.0, 0.0}, {0.0, 1.0}};
            for (int k = 0; k < 3; ++k) {
                const double* s0 = c.p[k];
                const double* s1 = c.p[(k + 1) % 3];
                axes[2 + k][0] = s1[v] - s0[v];
                axes[2 + k][1] = s0[u] - s1[u];
            }
            for (const auto& axis : axes) {
                double t_lo = HUGE_VAL, t_hi = -HUGE_VAL;
                for (int k = 0; k < 3; ++k) {
                    const double along = (c.p[k][u] - p[u]) * axis[0] + (c.p[k][v] - p[v]) * axis[1];
                    t_lo = std::min(t_lo, along);
                    t_hi = std::max(t_hi, along);
                }
                const double half = r * (std::fabs(axis[0]) + std::fabs(axis[1]));  // the square's reach
                if (t_lo > half || t_hi < -half)
                    return false;
            }
            return true;
        }
        return distance_within_a_tenth(p, c) <= r;
    }

    // The distance from p to triangle c, where it is at most a tenth; beyond, some value above a tenth.
    static double distance_within_a_tenth(const double p[3], const Corners& c)
    {
        double e1[3], e2[3], n[3], ap[3];
        for (int a = 0; a < 3; ++a) {
            e1[a] = c.p[1][a] - c.p[0][a];
            e2[a] = c.p[2][a] - c.p[0][a];
            ap[a] = p[a] - c.p[0][a];
        }
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        const double area2 = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const double off_plane = (n[0] * ap[0] + n[1] * ap[1] + n[2] * ap[2]) / area2;
        if (std::fabs(off_plane) > 2.0 * TENTH)
            return 2.0 * TENTH;
        // The foot of p in the plane, in the triangle's own coordinates (u along e1, v along e2).
        double foot[3];
        for (int a = 0; a < 3; ++a)
            foot[a] = ap[a] - off_plane * n[a] / area2;
        const double d11 = e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2];
        const double d22 = e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2];
        const double d12 = e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2];
        const double f1 = foot[0] * e1[0] + foot[1] * e1[1] + foot[2] * e1[2];
        const double f2 = foot[0] * e2[0] + foot[1] * e2[1] + foot[2] * e2[2];
        const double det = d11 * d22 - d12 * d12;
        const double u = (d22 * f1 - d12 * f2) / det, v = (d11 * f2 - d12 * f1) / det;
        if (u >= 0.0 && v >= 0.0 && u + v <= 1.0)
            return std::fabs(off_plane);
        // Outside the triangle: the nearest point lies on one of its sides.
        double best = HUGE_VAL;
        for (int k = 0; k < 3; ++k) {
            const double* s0 = c.p[k];
            const double* s1 = c.p[(k + 1) % 3];
            double along[3], to_p[3];
            for (int a = 0; a < 3; ++a) {
                along[a] = s1[a] - s0[a];
                to_p[a] = p[a] - s0[a];
            }
            const double length2 = along[0] * along[0] + along[1] * along[1] + along[2] * along[2];
            const double t = std::clamp(
                (to_p[0] * along[0] + to_p[1] * along[1] + to_p[2] * along[2]) / length2, 0.0, 1.0);
            double d2 = 0.0;
            for (int a = 0; a < 3; ++a)
                d2 += (to_p[a] - t * along[a]) * (to_p[a] - t * along[a]);
            best = std::min(best, d2);
        }
        return std::sqrt(best);
    }

    std::vector<std::vector<Corners>>
        bodies;                  // each solid's triangles, then each gas region's, in element units
    std::uint64_t gas_mask = 0;  // a bit per gas region (its bit set where a point is outside)
    double slack = 0.0;          // how far a face may lie off a position by rounding, in element units
    std::array<int, 3> n{};      // elements along each axis
    std::vector<SubElementSides> sides;  // the count of every element, x fastest
};

// The set-up's sub-elements in flow of element (gx, gy, gz) (from 0 along each axis of the box): those of a
// surface division's element, or all or none of a division wholly in the flow or in a body.
inline int analysed_in_flow(int gx, int gy, int gz)
{
    const auto& B = BOX;
    const int ix = gx / B.ELEMENTS_PER_DIVISION_X + 1, ex = gx % B.ELEMENTS_PER_DIVISION_X + 1;
    const int iy = gy / B.ELEMENTS_PER_DIVISION_Y + 1, ey = gy % B.ELEMENTS_PER_DIVISION_Y + 1;
    const int iz = gz / B.ELEMENTS_PER_DIVISION_Z + 1, ez = gz % B.ELEMENTS_PER_DIVISION_Z + 1;
    const int code = DIVISIONS.DIVISION_INFO(DIVISION_CODE, iz, iy, ix);
    if (code < 0)
        return DIVISIONS.SUB_ELEMENTS_IN_FLOW(-code, ez, ey, ex);
    return code > 0 ? DIVISIONS.SUB_ELEMENTS : 0;
}

// What the analysis may read beyond the count where no face comes near a sub-element centre. A body that
// enters an element by less than the count resolves (a tetrahedron's corner in an element's corner)
// leaves it one short of whole, so that no molecule starts in it (SLIVER). A wall that passes just
// beyond a line at the element's border, a hair from its corner or side, leaves that line in the gas where
// the sub-element centre half a tenth inside is not near the wall: the line's weight there is at most
// half the ten tenths of a side line, 5 thousandths (BORDER_LINE).
constexpr int SLIVER = 1, BORDER_LINE = 5;

// After the set-up: the elements that disagree with the count, the first few described in `where`.
// Every element that the set-up holds wholly in the flow (where the fill places molecules) must hold no
// centre deeper than a tenth inside a solid. With `counts`, every element's sub-elements in flow must lie
// between the centres in the flow with no face near and those plus the centres near a face: an element
// that no face comes near (wholly in the flow or in a body, or cut only by faces on its planes) is exact.
inline int elements_against_the_count(const SubElementCount& count, bool counts, std::ostream& where)
{
    const std::array<int, 3> n = elements_along();
    const std::array<double, 3> w = element_widths();
    const auto& B = BOX;
    const double lo[3] = {B.XMIN, B.YMIN, B.ZMIN};
    int wrong = 0;
    for (int gz = 0; gz < n[2]; ++gz)
        for (int gy = 0; gy < n[1]; ++gy)
            for (int gx = 0; gx < n[0]; ++gx) {
                const int analysed = analysed_in_flow(gx, gy, gz);
                const SubElementSides& s = count.element(gx, gy, gz);
                const bool bad =
                    (analysed == DIVISIONS.SUB_ELEMENTS && s.deep_solid > 0) ||
                    (counts && (analysed < s.flow - SLIVER || analysed > s.flow + s.near_face + BORDER_LINE));
                if (!bad)
                    continue;
                if (wrong++ < 4) {
                    const int g[3] = {gx, gy, gz};
                    where << "\n  element at";
                    for (int a = 0; a < 3; ++a)
                        where << " " << (lo[a] + (g[a] + 0.5) * w[std::size_t(a)]) / B.SCALE_FACTOR;
                    where << " m: set up " << analysed << " of 1000 in the flow; counted " << s.flow
                          << " in the flow, " << s.near_face << " near a face, " << s.deep_solid
                          << " deeper than a tenth inside a body";
                }
            }
    return wrong;
}

// The flow volume's allowance (m^3): each solid's face that does not lie on an element plane is resolved
// to within half a tenth of an element along its normal, half a tenth of the element's width times the
// face's area (the rounding of the logged 4-byte sum is added after the set-up: sum_rounding).
inline double flow_allowance(const MetreBox& box, const std::vector<Body>& solids)
{
    set_box_in_metres(box);
    const std::array<double, 3> w = element_widths();
    const double lo[3] = {BOX.XMIN, BOX.YMIN, BOX.ZMIN};
    const double scale3 = std::pow(double(BOX.SCALE_FACTOR), 3);
    double allowance = 0.0;
    for (const Body& b : in_scaled_units(solids))
        for (const auto& t : b.triangles) {
            double p[3][3];
            for (std::size_t k = 0; k < 3; ++k)
                for (std::size_t a = 0; a < 3; ++a)
                    p[k][a] = b.points[std::size_t(t[k] - 1)][a];
            bool on_a_plane = false;
            for (std::size_t a = 0; a < 3; ++a) {
                double u[3];
                for (int k = 0; k < 3; ++k)
                    u[k] = (p[k][a] - lo[a]) / w[a];
                const double whole = std::round(u[0]);
                on_a_plane = on_a_plane || (std::fabs(u[0] - whole) < 1e-4 &&
                                            std::fabs(u[1] - whole) < 1e-4 && std::fabs(u[2] - whole) < 1e-4);
            }
            if (on_a_plane)
                continue;
            const double e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const double e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
            const double area[3] = {
                0.5 * (e1[1] * e2[2] - e1[2] * e2[1]), 0.5 * (e1[2] * e2[0] - e1[0] * e2[2]),
                0.5 * (e1[0] * e2[1] - e1[1] * e2[0])};  // the area projected across each axis
            for (std::size_t a = 0; a < 3; ++a)
                allowance += std::fabs(area[a]) * 0.05 * w[a] / scale3;
        }
    return allowance;
}

// The most by which the logged flow volume, a 4-byte sum of one term per flow division and one per
// element of each surface division, can stray from its terms' sum (m^3): half a spacing of the 4-byte
// reals at the box's volume for each term. A sheet across the box reads 1.999905 of 2 m^3 with every
// element whole.
inline double sum_rounding(const MetreBox& box)
{
    double box_volume = 1.0;
    for (int a = 0; a < 3; ++a)
        box_volume *= double(box.hi[a]) - box.lo[a];
    const auto& B = BOX;
    long terms = 0;
    for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
        for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy)
            for (int ix = 1; ix <= B.DIVISIONS_X; ++ix) {
                const int code = DIVISIONS.DIVISION_INFO(DIVISION_CODE, iz, iy, ix);
                terms += code > 0 ? 1 : code < 0 ? DIVISIONS.ELEMENTS_IN_DIVISION : 0;
            }
    return double(terms) * 0.5 * std::ldexp(1.0, std::ilogb(box_volume) - 23);
}

inline std::string listed(const std::vector<int>& order)
{
    std::string s = "listed";
    for (int i : order)
        s += std::string(" ") + char('A' + i);
    return s;
}

// Every ordering of 0 .. n-1.
inline std::vector<std::vector<int>> every_order(int n)
{
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::vector<int>> orders;
    do
        orders.push_back(order);
    while (std::next_permutation(order.begin(), order.end()));
    return orders;
}

// A geometry test that sets cases up one after another in metres and judges them against the count.
class SubElementTest : public GeometryTest {
protected:
    // Sets the box and the bodies (m), listed in `order`, and runs the set-up with a fresh log; returns the
    // refusal's message, or an empty text where the set-up ran.
    std::string set_up(const MetreBox& box, const std::vector<Body>& bodies, const std::vector<int>& order)
    {
        clear_every_state_group();
        GAS.SPECIES_COUNT = 1;
        set_box_in_metres(box);
        std::vector<Body> listed;
        for (int i : order)
            listed.push_back(bodies[std::size_t(i)]);
        set_surfaces(in_scaled_units(listed));
        unit_close(UNIT_DIAG);
        unit_open(UNIT_DIAG, diag_path, UnitMode::WRITE_TEXT);
#ifndef _WIN32
        HEADLESS.record_calls = false;  // the grid pictures are not looked at
#endif
        try {
            SET_DIVISIONS_AND_ELEMENTS();
        } catch (const FatalStop& stop) {
            return "refused: " + stop.message;
        }
        return "";
    }

    // The bodies set up in every listing order: each read, with the flow volume `flow` within `allowance`
    // (and the rounding of the logged sum), and its elements in agreement with the count.
    void expect_every_order(const std::string& what, const MetreBox& box, const std::vector<Body>& bodies,
                            const SubElementCount& count, double flow, double allowance, bool counts)
    {
        for (const std::vector<int>& order : every_order(int(bodies.size()))) {
            SCOPED_TRACE(what + ", " + listed(order));
            const std::string refused = set_up(box, bodies, order);
            EXPECT_EQ(refused, "");
            if (!refused.empty())
                continue;
            EXPECT_NEAR(total_flow_volume(diag()), flow, allowance + sum_rounding(box))
                << "the flow volume (m^3)";
            std::ostringstream where;
            EXPECT_EQ(elements_against_the_count(count, counts, where), 0) << where.str();
        }
    }
};

#endif
