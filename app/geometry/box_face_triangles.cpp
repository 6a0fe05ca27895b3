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
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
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

// The distance from face f at which the paths from a triangle on it start, off the face and inside
// the box: GEOMETRY_TOLERANCE where the 4-byte reals resolve it at the face, else four spacings of the
// 4-byte reals there (the larger spacing about the face's power of two). Far out (beyond 128 scaled
// units) the tolerance rounds away, and a start point on the face meets the triangle's own plane, whose
// 4-byte constant passes its corners only to within a spacing or two.
double start_offset(const BoxFace& f)
{
    const float power = std::bit_cast<float>(std::bit_cast<uint32_t>(f.limit) & 0x7f800000u);
    const double spacing = double(power) * 0x1p-23;
    const double tol = DIVISIONS.GEOMETRY_TOLERANCE;
    return tol < spacing ? 4.0 * spacing : tol;
}

// The 4-byte coordinate `offset` inside the box from face f.
float inside_by(const BoxFace& f, double offset)
{
    return static_cast<float>(f.low ? double(f.limit) + offset : double(f.limit) - offset);
}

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

// The triangles listed by the cells of a grid over the box's section across one axis: those that a path
// along that axis through a cell may meet. Each triangle is listed in every cell that its extent, widened
// by GEOMETRY_TOLERANCE, reaches. A path tested against every triangle made the check grow with the
// square of the triangles (a tube of 12800 triangles on the box's sides took minutes).
class SectionGrid {
public:
    void build(int axis)
    {
        const auto& S = SURFACE;
        const auto& B = BOX;
        const double tol = DIVISIONS.GEOMETRY_TOLERANCE;
        axis_ = axis;
        const int across[2] = {(axis + 1) % 3, (axis + 2) % 3};
        const double low[3] = {B.XMIN, B.YMIN, B.ZMIN}, high[3] = {B.XMAX, B.YMAX, B.ZMAX};
        // The cells each triangle reaches, from its extent across the axis.
        std::vector<std::array<double, 4>> extent(std::size_t(S.TRIANGLE_COUNT));
        for (int u = 1; u <= S.TRIANGLE_COUNT; ++u) {
            auto& e = extent[std::size_t(u - 1)];
            for (int k = 0; k < 2; ++k) {
                e[2 * k] = e[2 * k + 1] = coordinate(S.TRIANGLE(1, u), across[k]);
                for (int c = 2; c <= 3; ++c) {
                    const double x = coordinate(S.TRIANGLE(c, u), across[k]);
                    e[2 * k] = std::min(e[2 * k], x);
                    e[2 * k + 1] = std::max(e[2 * k + 1], x);
                }
                e[2 * k] -= tol;
                e[2 * k + 1] += tol;
            }
        }
        // About as many cells as triangles, fewer where large triangles would list too many entries.
        n_ = std::clamp(static_cast<int>(std::ceil(std::sqrt(double(S.TRIANGLE_COUNT)))), 1, 256);
        for (;;) {
            for (int k = 0; k < 2; ++k) {
                low_[k] = low[across[k]];
                width_[k] = (high[across[k]] - low[across[k]]) / n_;
            }
            long long entries = 0;
            for (const auto& e : extent)
                entries +=
                    (long long)(cell(e[1], 0) - cell(e[0], 0) + 1) * (cell(e[3], 1) - cell(e[2], 1) + 1);
            if (n_ == 1 || entries <= 8LL * S.TRIANGLE_COUNT + (long long)n_ * n_)
                break;
            n_ /= 2;
        }
        start_.assign(std::size_t(n_) * n_ + 1, 0);
        for (const auto& e : extent)
            for (int i = cell(e[0], 0); i <= cell(e[1], 0); ++i)
                for (int k = cell(e[2], 1); k <= cell(e[3], 1); ++k)
                    ++start_[std::size_t(i * n_ + k) + 1];
        for (std::size_t q = 1; q < start_.size(); ++q)
            start_[q] += start_[q - 1];
        list_.assign(std::size_t(start_.back()), 0);
        std::vector<int> next(start_.begin(), start_.end() - 1);
        for (int u = 1; u <= S.TRIANGLE_COUNT; ++u) {
            const auto& e = extent[std::size_t(u - 1)];
            for (int i = cell(e[0], 0); i <= cell(e[1], 0); ++i)
                for (int k = cell(e[2], 1); k <= cell(e[3], 1); ++k)
                    list_[std::size_t(next[std::size_t(i * n_ + k)]++)] = u;
        }
    }

    // The triangles listed in the cell of the point P.
    std::span<const int> at(const double P[3]) const
    {
        const int q = cell(P[(axis_ + 1) % 3], 0) * n_ + cell(P[(axis_ + 2) % 3], 1);
        return {list_.data() + start_[std::size_t(q)], list_.data() + start_[std::size_t(q) + 1]};
    }

private:
    // The cell of coordinate x along the section's axis k (0 or 1), within 0 .. n - 1.
    int cell(double x, int k) const
    {
        const double i = std::floor((x - low_[k]) / width_[k]);
        return i < 0.0 ? 0 : i >= n_ - 1 ? n_ - 1 : static_cast<int>(i);
    }

    int axis_ = 0;
    int n_ = 1;                 // cells along each axis of the section
    double low_[2] = {0, 0};    // the section's low corner (scaled)
    double width_[2] = {1, 1};  // a cell's widths (scaled)
    std::vector<int> start_;    // (n x n + 1) start of each cell's list in list_
    std::vector<int> list_;     // the triangles of every cell, cell after cell
};

// Takes triangle u, met by the path from P along D at `fraction` of it, as the first met when nearer
// than the first so far.
void note_met(int u, const double D[3], double reach, float fraction, FirstMet& first)
{
    const auto& G = SURFACE.TRIANGLE_GEOMETRY;
    const double distance = double(fraction) * reach;
    if (fraction == NO_CROSSING || (first.triangle != 0 && distance >= first.distance))
        return;
    first.triangle = u;
    first.distance = distance;
    first.from_solid = double(G(1, u)) * D[0] + double(G(2, u)) * D[1] + double(G(3, u)) * D[2] > 0.0;
}

// The first surface triangle (of any surface) met by a path along `axis`, up it or down it (`up`), from
// P (off face f), for as far as the box reaches. The triangles lying on face f are never met: the
// triangle judged and those beside it on the face, whose 4-byte planes pass the face only to within
// their rounding, are not what lies over it.
void meet_along(const SectionGrid& grid, const BoxFace& f, int axis, bool up, const double P[3],
                FirstMet& first)
{
    const auto& B = BOX;
    const double reach = 2.0 * std::max({B.XMAX - B.XMIN, B.YMAX - B.YMIN, B.ZMAX - B.ZMIN});
    double D[3] = {0.0, 0.0, 0.0};
    D[axis] = up ? reach : -reach;
    for (int u : grid.at(P)) {
        if (lies_on(u, f))
            continue;
        float fraction = NO_CROSSING;
        PATH_CROSSES_TRIANGLE(u, float(P[0]), float(P[1]), float(P[2]), float(D[0]), float(D[1]), float(D[2]),
                              fraction);
        note_met(u, D, reach, fraction, first);
    }
}

// The first surface triangle (of any surface) met from the point P on face f: on the path straight into
// the box from start_offset inside it; where that meets none, on the four paths along the face from a
// hundredth of an element inside it (or start_offset, where that is farther), the nearest of them,
// since a body may reach across the box (a column from floor to ceiling, open at the ceiling) where the
// straight path meets none of its walls. Where the surfaces close their bodies consistently, every path
// that meets one tells the same.
FirstMet first_surface_met(const BoxFace& f, const double P[3], const SectionGrid grids[3])
{
    const auto& D = DIVISIONS;
    FirstMet first;
    const double offset = start_offset(f);
    double start[3] = {P[0], P[1], P[2]};
    start[f.axis] = inside_by(f, offset);
    meet_along(grids[f.axis], f, f.axis, f.low, start, first);
    if (first.triangle != 0)
        return first;
    const double widths[3] = {D.ELEMENT_WIDTH_X, D.ELEMENT_WIDTH_Y, D.ELEMENT_WIDTH_Z};
    start[f.axis] = inside_by(f, std::max(0.01 * widths[f.axis], offset));
    for (int k = 1; k <= 2; ++k) {
        const int along = (f.axis + k) % 3;
        meet_along(grids[along], f, along, true, start, first);
        meet_along(grids[along], f, along, false, start, first);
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
    SectionGrid grids[3];  // built at the first triangle on a face
    bool built = false;
    const double weights[4][3] = {
        {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}, {0.6, 0.2, 0.2}, {0.2, 0.6, 0.2}, {0.2, 0.2, 0.6}};
    for (int s = 1; s <= S.SURFACE_COUNT; ++s)
        for (int j = 1; j <= S.SURFACE_TRIANGLE_COUNT(s); ++j) {
            const int t = S.SURFACE_FIRST_TRIANGLE(s) + j;
            for (const BoxFace& f : faces) {
                if (!lies_on(t, f))
                    continue;
                if (!built)
                    for (int a = 0; a < 3; ++a)
                        grids[a].build(a);
                built = true;
                // Its flow side faces out of the box: the box's side of it is inside a body.
                const float normal = G(f.axis + 1, t);
                const bool faces_out = f.low ? normal < 0.0f : normal > 0.0f;
                for (const auto& w : weights) {
                    double P[3] = {0.0, 0.0, 0.0};
                    for (int c = 1; c <= 3; ++c)
                        for (int a = 0; a < 3; ++a)
                            P[a] += w[c - 1] * coordinate(S.TRIANGLE(c, t), a);
                    P[f.axis] = f.limit;
                    const FirstMet met = first_surface_met(f, P, grids);
                    if (met.from_solid != faces_out)
                        refuse_triangle(s, j, f, faces_out, met);
                }
            }
        }
}
