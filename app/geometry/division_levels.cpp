// The closing stages of the divisions-and-elements set-up: every cut element analysed, the flow
// elements of each surface division settled and level 1 given to the flow divisions that touch the
// surfaces, the levels of the further divisions, and the total flow volume.
#include "app/geometry/setup.h"

#include "app/geometry/geometry.h"
#include "app/geometry/line_sides.h"
#include "app/geometry/settled_region.h"
#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/surface.h"
#include "base/list_io.h"
#include "base/units.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Element status in ELEMENT_CELL while the surface divisions are settled.
constexpr int STATUS_BODY = -1;  // not known yet; after the flood: wholly inside a body
constexpr int STATUS_CUT = 0;    // a cut element (or, at the end, any element in the flow)
constexpr int STATUS_FLOW = 1;   // an uncut element wholly in the flow

bool division_in_box(int ix, int iy, int iz)
{
    const auto& B = BOX;
    return ix >= 1 && ix <= B.DIVISIONS_X && iy >= 1 && iy <= B.DIVISIONS_Y && iz >= 1 && iz <= B.DIVISIONS_Z;
}

int& division_code(int ix, int iy, int iz)
{
    return DIVISIONS.DIVISION_INFO(DIVISION_CODE, iz, iy, ix);
}

// Offsets (x, y, z) of the element or division across faces 1..6 (low x, high x, low y, high y, low z,
// high z).
constexpr int FACE_OFFSET[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

// The element loop of one division and the status of its elements.
struct DivisionElements {
    int ix, iy, iz;
    int nx = BOX.ELEMENTS_PER_DIVISION_X, ny = BOX.ELEMENTS_PER_DIVISION_Y, nz = BOX.ELEMENTS_PER_DIVISION_Z;

    bool inside(int ex, int ey, int ez) const
    {
        return ex >= 1 && ex <= nx && ey >= 1 && ey <= ny && ez >= 1 && ez <= nz;
    }
    int& status(int ex, int ey, int ez) const { return DIVISIONS.ELEMENT_CELL(iz, iy, ix, ez, ey, ex); }
    int cut_number(int ex, int ey, int ez) const
    {
        return DIVISIONS.SURFACE_ELEMENT_NUMBER(iz, iy, ix, ez, ey, ex);
    }
};

// Cut elements get status 0 and pass the flow to the neighbours across their open faces.
void settle_cut_elements(const DivisionElements& E)
{
    const auto& SED = DIVISIONS.SURFACE_ELEMENT_DATA;
    for (int ez = 1; ez <= E.nz; ++ez)
        for (int ey = 1; ey <= E.ny; ++ey)
            for (int ex = 1; ex <= E.nx; ++ex) {
                const int n = E.cut_number(ex, ey, ez);
                if (n <= 0)
                    continue;
                E.status(ex, ey, ez) = STATUS_CUT;
                for (int j = 1; j <= 6; ++j) {
                    if (SED(j, n) != 0)
                        continue;
                    const int fx = ex + FACE_OFFSET[j - 1][0], fy = ey + FACE_OFFSET[j - 1][1],
                              fz = ez + FACE_OFFSET[j - 1][2];
                    if (E.inside(fx, fy, fz) && E.status(fx, fy, fz) == STATUS_BODY)
                        E.status(fx, fy, fz) = STATUS_FLOW;
                }
            }
}

// The flow spreads through face neighbours until a sweep changes nothing.
void flood_flow(const DivisionElements& E)
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (int ez = 1; ez <= E.nz; ++ez)
            for (int ey = 1; ey <= E.ny; ++ey)
                for (int ex = 1; ex <= E.nx; ++ex) {
                    if (E.status(ex, ey, ez) != STATUS_BODY)
                        continue;
                    for (const auto& o : FACE_OFFSET) {
                        const int fx = ex + o[0], fy = ey + o[1], fz = ez + o[2];
                        if (E.inside(fx, fy, fz) && E.status(fx, fy, fz) == STATUS_FLOW) {
                            E.status(ex, ey, ez) = STATUS_FLOW;
                            changed = true;
                            break;
                        }
                    }
                }
    }
}

// The side of the surfaces that a group of regions joined through faces that no surface meets lies on:
// that of its first member's centre (scaled, centre(0)), which the line through it tells (line_sides.h),
// as for every point of the element analysis. No triangle meets the group, so every member lies on that
// side.
template <class Centre>
bool group_in_flow(Centre centre)
{
    const std::array<double, 3> c = centre(0);
    return set_up_lines().side_of(c.data()) > 0;
}

// Uncut elements that no open face of a cut element reaches are left in a body by the flood, though a
// surface that cuts a division only near one of its corners may close every cut element's faces
// towards the rest of the division. No triangle meets an uncut element, so a group of them joined by
// faces lies wholly on one side of the surfaces, which group_in_flow tells; a group in the flow floods on
// from there.
void settle_unreached_elements(const DivisionElements& E)
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    std::vector<char> met(static_cast<std::size_t>(E.nx) * E.ny * E.nz, 0);  // 1: in a group already
    auto slot = [&](int ex, int ey, int ez) -> char& {
        return met[static_cast<std::size_t>(((ez - 1) * E.ny + (ey - 1)) * E.nx + (ex - 1))];
    };
    auto unreached = [&](int ex, int ey, int ez) {
        return E.status(ex, ey, ez) == STATUS_BODY && E.cut_number(ex, ey, ez) <= 0 && !slot(ex, ey, ez);
    };
    std::vector<std::array<int, 3>> group;
    for (int ez = 1; ez <= E.nz; ++ez)
        for (int ey = 1; ey <= E.ny; ++ey)
            for (int ex = 1; ex <= E.nx; ++ex) {
                if (!unreached(ex, ey, ez))
                    continue;
                group.assign(1, {ex, ey, ez});
                slot(ex, ey, ez) = 1;
                for (std::size_t m = 0; m < group.size(); ++m)
                    for (const auto& o : FACE_OFFSET) {
                        const int fx = group[m][0] + o[0], fy = group[m][1] + o[1], fz = group[m][2] + o[2];
                        if (E.inside(fx, fy, fz) && unreached(fx, fy, fz)) {
                            slot(fx, fy, fz) = 1;
                            group.push_back({fx, fy, fz});
                        }
                    }
                const bool flow = group_in_flow([&](std::size_t m) {
                    const auto& g = group[m];
                    return std::array<double, 3>{
                        B.XMIN + (E.ix - 1) * double(D.DIVISION_WIDTH_X) + (g[0] - 0.5) * D.ELEMENT_WIDTH_X,
                        B.YMIN + (E.iy - 1) * double(D.DIVISION_WIDTH_Y) + (g[1] - 0.5) * D.ELEMENT_WIDTH_Y,
                        B.ZMIN + (E.iz - 1) * double(D.DIVISION_WIDTH_Z) + (g[2] - 0.5) * D.ELEMENT_WIDTH_Z};
                });
                if (flow) {
                    for (const auto& g : group)
                        E.status(g[0], g[1], g[2]) = STATUS_FLOW;
                    flood_flow(E);
                }
            }
}

void set_level_one(int ix, int iy, int iz)
{
    if (division_in_box(ix, iy, iz) && division_code(ix, iy, iz) == 0)
        division_code(ix, iy, iz) = 1;
}

// Corner rule: a flow corner element gives level 1 to the divisions beside its corner (not across it).
void corner_rule(const DivisionElements& E)
{
    // Corners as (high z, high y, high x) flags in the order of the rule.
    static constexpr bool CORNERS[8][3] = {{false, false, false}, {true, false, false}, {false, true, false},
                                           {true, true, false},   {false, false, true}, {true, false, true},
                                           {false, true, true},   {true, true, true}};
    const int x = E.ix, y = E.iy, z = E.iz;
    for (const auto& c : CORNERS) {
        const int ez = c[0] ? E.nz : 1, ey = c[1] ? E.ny : 1, ex = c[2] ? E.nx : 1;
        if (E.status(ex, ey, ez) != STATUS_FLOW)
            continue;
        const int sz = c[0] ? 1 : -1, sy = c[1] ? 1 : -1, sx = c[2] ? 1 : -1;
        set_level_one(x, y + sy, z);
        set_level_one(x + sx, y, z);
        set_level_one(x + sx, y + sy, z);
        set_level_one(x, y, z + sz);
        set_level_one(x, y + sy, z + sz);
        set_level_one(x + sx, y, z + sz);
    }
}

// Face rule: a face whose every element is cut with that face open gives level 1 across it.
void face_rule(const DivisionElements& E)
{
    const auto& SED = DIVISIONS.SURFACE_ELEMENT_DATA;
    for (int j = 1; j <= 6; ++j) {
        const int dx = E.ix + FACE_OFFSET[j - 1][0], dy = E.iy + FACE_OFFSET[j - 1][1],
                  dz = E.iz + FACE_OFFSET[j - 1][2];
        if (!division_in_box(dx, dy, dz))
            continue;
        const int axis = (j - 1) / 2;  // 0 x, 1 y, 2 z
        const bool high = (j % 2) == 0;
        bool passes = true;
        for (int ez = 1; ez <= E.nz && passes; ++ez)
            for (int ey = 1; ey <= E.ny && passes; ++ey)
                for (int ex = 1; ex <= E.nx && passes; ++ex) {
                    const int index[3] = {ex, ey, ez};
                    const int limit[3] = {E.nx, E.ny, E.nz};
                    if (index[axis] != (high ? limit[axis] : 1))
                        continue;
                    const int n = E.cut_number(ex, ey, ez);
                    passes = n > 0 && SED(j, n) != 1;
                }
        if (passes && division_code(dx, dy, dz) == 0)
            division_code(dx, dy, dz) = 1;
    }
}

// Surroundings: a division around this one that has a face neighbour at level 1 gets level 1.
void sweep_surroundings(const DivisionElements& E)
{
    static constexpr int FACE_ORDER[6] = {5, 6, 3, 4, 1, 2};  // low z, high z, low y, high y, low x, high x
    const auto& ND = DIVISIONS.NEIGHBOUR_DIVISIONS;
    for (int n = 1; n <= 26; ++n) {
        const int x = E.ix + ND(n, 1), y = E.iy + ND(n, 2), z = E.iz + ND(n, 3);
        if (!division_in_box(x, y, z) || division_code(x, y, z) != 0)
            continue;
        for (int j : FACE_ORDER) {
            const int fx = x + FACE_OFFSET[j - 1][0], fy = y + FACE_OFFSET[j - 1][1],
                      fz = z + FACE_OFFSET[j - 1][2];
            if (division_in_box(fx, fy, fz) && division_code(fx, fy, fz) == 1) {
                division_code(x, y, z) = 1;
                break;
            }
        }
    }
}

// Last: flow elements become status 0; an uncut one lies wholly in the flow.
void finish_flow_elements(const DivisionElements& E, int k)
{
    Divisions& D = DIVISIONS;
    for (int ez = 1; ez <= E.nz; ++ez)
        for (int ey = 1; ey <= E.ny; ++ey)
            for (int ex = 1; ex <= E.nx; ++ex) {
                if (E.status(ex, ey, ez) != STATUS_FLOW)
                    continue;
                E.status(ex, ey, ez) = STATUS_CUT;
                int& count = D.SUB_ELEMENTS_IN_FLOW(k, ez, ey, ex);
                if (count == 0)
                    count = D.SUB_ELEMENTS;
            }
}

// The eighteen face and edge neighbours of a division, as offsets (x, y, z).
constexpr int FACE_AND_EDGE[18][3] = {{-1, 0, 0}, {-1, 1, 0}, {0, 1, 0},   {1, 1, 0},  {1, 0, 0},
                                      {1, -1, 0}, {0, -1, 0}, {-1, -1, 0}, {0, 0, -1}, {-1, 0, -1},
                                      {0, 1, -1}, {1, 0, -1}, {0, -1, -1}, {0, 0, 1},  {-1, 0, 1},
                                      {0, 1, 1},  {1, 0, 1},  {0, -1, 1}};

// The reach of the box's gas. The level rules and the flood inside a surface division start from the
// open faces of cut elements and from uncut corner elements; where a body fills a division but for a
// layer of cut elements (a cube whose faces lie in the last element layer of its division), or a slab
// crosses the whole box, they start nowhere, and every division that no rule reached was taken for the
// inside of a body. Here the gas is found wherever it lies, whatever its division holds: the regions
// that no triangle meets (a division without surface triangles, an uncut element of a surface
// division) are joined through their faces into groups, each wholly on one side of the surfaces. A group
// is in the flow when it holds a division or element that the rules put in the flow, or touches a cut
// element's face that lies wholly in the flow; a group that nothing reaches is decided by the geometric
// test at its first region's centre. A group in the flow gives its divisions levels and its elements
// their whole volume.
struct GasReach {
    const BoxState& B = BOX;
    Divisions& D = DIVISIONS;
    int nx = B.ELEMENTS_PER_DIVISION_X, ny = B.ELEMENTS_PER_DIVISION_Y, nz = B.ELEMENTS_PER_DIVISION_Z;
    std::size_t divisions = static_cast<std::size_t>(D.DIVISION_COUNT);
    std::size_t per_division = static_cast<std::size_t>(D.ELEMENTS_IN_DIVISION);
    std::vector<int> group;                 // per region: 0 not yet met, else the number of its group
    std::vector<std::array<int, 3>> where;  // surface division k (from 0): its division indices (x, y, z)

    // Region numbers: a division from 0, the elements of surface division k after all divisions.
    std::size_t division_region(int ix, int iy, int iz) const
    {
        return static_cast<std::size_t>(((iz - 1) * B.DIVISIONS_Y + (iy - 1)) * B.DIVISIONS_X + (ix - 1));
    }
    std::size_t element_region(int k, int ex, int ey, int ez) const
    {
        return divisions + static_cast<std::size_t>(k - 1) * per_division +
               static_cast<std::size_t>(((ez - 1) * ny + (ey - 1)) * nx + (ex - 1));
    }
};

// The region found across a face: a division or an uncut element to join (returned), or a cut element,
// whose face toward the region passes the flow when it lies wholly in the flow (`open`).
struct Across {
    std::size_t region = 0;
    bool joins = false;
    bool open = false;
};

int opposite_face(int j)
{
    return j % 2 == 1 ? j + 1 : j - 1;
}

// Element (ex, ey, ez) of surface division (ix, iy, iz), reached through its face `face`.
Across element_across(const GasReach& R, int ix, int iy, int iz, int ex, int ey, int ez, int face)
{
    Across a;
    const int k = -division_code(ix, iy, iz);
    const int n = R.D.SURFACE_ELEMENT_NUMBER(iz, iy, ix, ez, ey, ex);
    if (n > 0) {
        a.open = R.D.SURFACE_ELEMENT_DATA(face, n) == 0;
        return a;
    }
    a.region = R.element_region(k, ex, ey, ez);
    a.joins = true;
    return a;
}

// Calls visit(Across) for everything across the faces of a division without surface triangles.
template <class Visit>
void around_division(const GasReach& R, int ix, int iy, int iz, Visit visit)
{
    for (int j = 1; j <= 6; ++j) {
        const int* o = FACE_OFFSET[j - 1];
        const int x = ix + o[0], y = iy + o[1], z = iz + o[2];
        if (!division_in_box(x, y, z))
            continue;
        if (division_code(x, y, z) >= 0) {
            visit(Across{R.division_region(x, y, z), true, false});
            continue;
        }
        // The elements of the surface division that lie on the face it shares with this one.
        const int axis = (j - 1) / 2;
        const int limit[3] = {R.nx, R.ny, R.nz};
        const int at = o[axis] < 0 ? limit[axis] : 1;
        for (int ez = 1; ez <= R.nz; ++ez)
            for (int ey = 1; ey <= R.ny; ++ey)
                for (int ex = 1; ex <= R.nx; ++ex) {
                    const int e[3] = {ex, ey, ez};
                    if (e[axis] == at)
                        visit(element_across(R, x, y, z, ex, ey, ez, opposite_face(j)));
                }
    }
}

// Calls visit(Across) for everything across the faces of an uncut element of a surface division, in its
// own division or the next.
template <class Visit>
void around_element(const GasReach& R, int ix, int iy, int iz, int ex, int ey, int ez, Visit visit)
{
    const int limit[3] = {R.nx, R.ny, R.nz};
    for (int j = 1; j <= 6; ++j) {
        const int* o = FACE_OFFSET[j - 1];
        int d[3] = {ix, iy, iz}, e[3] = {ex + o[0], ey + o[1], ez + o[2]};
        const int axis = (j - 1) / 2;
        if (e[axis] < 1) {
            --d[axis];
            e[axis] = limit[axis];
        } else if (e[axis] > limit[axis]) {
            ++d[axis];
            e[axis] = 1;
        }
        if (!division_in_box(d[0], d[1], d[2]))
            continue;
        if (division_code(d[0], d[1], d[2]) >= 0)
            visit(Across{R.division_region(d[0], d[1], d[2]), true, false});
        else
            visit(element_across(R, d[0], d[1], d[2], e[0], e[1], e[2], opposite_face(j)));
    }
}

// The centre (scaled) of a division or element.
std::array<double, 3> region_centre(const GasReach& R, const std::array<int, 3>& d,
                                    const std::array<int, 3>& e, bool whole_division)
{
    const auto& D = R.D;
    const double low[3] = {R.B.XMIN + (d[0] - 1) * double(D.DIVISION_WIDTH_X),
                           R.B.YMIN + (d[1] - 1) * double(D.DIVISION_WIDTH_Y),
                           R.B.ZMIN + (d[2] - 1) * double(D.DIVISION_WIDTH_Z)};
    const double width[3] = {D.ELEMENT_WIDTH_X, D.ELEMENT_WIDTH_Y, D.ELEMENT_WIDTH_Z};
    const int limit[3] = {R.nx, R.ny, R.nz};
    std::array<double, 3> c{};
    for (int a = 0; a < 3; ++a)
        c[a] = low[a] + (whole_division ? 0.5 * limit[a] : e[a] - 0.5) * width[a];
    return c;
}

// New flow divisions get the levels of the rules: 1 beside a surface division or a division the rules
// reached (or everywhere when the box holds no surface division), then one more per step of the
// eighteen face and edge neighbours. Returns the highest level given.
int level_new_flow_divisions(const std::vector<char>& new_flow)
{
    const auto& B = BOX;
    const auto& ND = DIVISIONS.NEIGHBOUR_DIVISIONS;
    auto each_new = [&](auto act) {
        std::size_t r = 0;
        for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
            for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy)
                for (int ix = 1; ix <= B.DIVISIONS_X; ++ix, ++r)
                    if (new_flow[r] && division_code(ix, iy, iz) == 0)
                        act(ix, iy, iz);
    };
    int set = 0;
    each_new([&](int ix, int iy, int iz) {
        for (int n = 1; n <= 26; ++n) {
            const int x = ix + ND(n, 1), y = iy + ND(n, 2), z = iz + ND(n, 3);
            if (division_in_box(x, y, z) && division_code(x, y, z) != 0) {
                division_code(ix, iy, iz) = 1;
                ++set;
                return;
            }
        }
    });
    if (set == 0)
        each_new([&](int ix, int iy, int iz) { division_code(ix, iy, iz) = 1; });
    int level = 2;
    for (;; ++level) {
        set = 0;
        each_new([&](int ix, int iy, int iz) {
            for (const auto& o : FACE_AND_EDGE) {
                const int x = ix + o[0], y = iy + o[1], z = iz + o[2];
                if (division_in_box(x, y, z) && division_code(x, y, z) == level - 1) {
                    division_code(ix, iy, iz) = level;
                    ++set;
                    return;
                }
            }
        });
        if (set == 0)
            break;
    }
    return level - 1;
}

}  // namespace

void analyse_elements()
{
    Divisions& D = DIVISIONS;
    const auto& B = BOX;
    progress_stage("Analyse elements");
    for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
        for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy)
            for (int ix = 1; ix <= B.DIVISIONS_X; ++ix) {
                progress_advance(1.0f);
                if (D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix) >= 0)
                    continue;
                for (int ez = 1; ez <= B.ELEMENTS_PER_DIVISION_Z; ++ez)
                    for (int ey = 1; ey <= B.ELEMENTS_PER_DIVISION_Y; ++ey)
                        for (int ex = 1; ex <= B.ELEMENTS_PER_DIVISION_X; ++ex) {
                            if (D.SURFACE_ELEMENT_NUMBER(iz, iy, ix, ez, ey, ex) <= 0)
                                continue;
                            D.CURRENT_DIVISION_X = ix;
                            D.CURRENT_DIVISION_Y = iy;
                            D.CURRENT_DIVISION_Z = iz;
                            D.CURRENT_ELEMENT_X = ex;
                            D.CURRENT_ELEMENT_Y = ey;
                            D.CURRENT_ELEMENT_Z = ez;
                            ANALYSE_SURFACE_ELEMENT();
                        }
            }
}

void set_surface_divisions()
{
    Divisions& D = DIVISIONS;
    const auto& B = BOX;
    progress_stage("Set surface divisions");
    for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
        for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy)
            for (int ix = 1; ix <= B.DIVISIONS_X; ++ix) {
                D.CURRENT_DIVISION_X = ix;
                D.CURRENT_DIVISION_Y = iy;
                D.CURRENT_DIVISION_Z = iz;
                progress_advance(0.1f);
                const int code = D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix);
                if (code >= 0)
                    continue;
                const DivisionElements E{ix, iy, iz};
                settle_cut_elements(E);
                flood_flow(E);
                settle_unreached_elements(E);
                corner_rule(E);
                face_rule(E);
                sweep_surroundings(E);
                finish_flow_elements(E, -code);
            }
}

void set_outer_divisions()
{
    Divisions& D = DIVISIONS;
    const auto& B = BOX;
    progress_stage("Set outer divisions");
    int level = 2;
    for (;;) {
        int set = 0;
        for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
            for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy)
                for (int ix = 1; ix <= B.DIVISIONS_X; ++ix) {
                    D.CURRENT_DIVISION_X = ix;
                    D.CURRENT_DIVISION_Y = iy;
                    D.CURRENT_DIVISION_Z = iz;
                    progress_advance(0.03333f);
                    if (division_code(ix, iy, iz) != 0)
                        continue;
                    for (const auto& o : FACE_AND_EDGE) {
                        const int x = ix + o[0], y = iy + o[1], z = iz + o[2];
                        if (division_in_box(x, y, z) && division_code(x, y, z) == level - 1) {
                            division_code(ix, iy, iz) = level;
                            ++set;
                            break;
                        }
                    }
                }
        if (set == 0)
            break;
        ++level;
    }
    D.MAX_DIVISION_LEVEL = level - 1;
}

void find_the_gas_everywhere()
{
    if (SURFACE.SURFACE_COUNT == 0)
        return;
    GasReach R;
    const auto& B = R.B;
    Divisions& D = R.D;
    R.where.resize(static_cast<std::size_t>(D.SURFACE_DIVISION_COUNT));
    for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
        for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy)
            for (int ix = 1; ix <= B.DIVISIONS_X; ++ix)
                if (division_code(ix, iy, iz) < 0)
                    R.where[static_cast<std::size_t>(-division_code(ix, iy, iz) - 1)] = {ix, iy, iz};
    R.group.assign(R.divisions + R.where.size() * R.per_division, 0);
    std::vector<char> new_flow(R.divisions, 0);

    // A region's division and element indices; whether it is a region at all (a surface division is
    // none as a whole, nor is a cut element); and whether the rules put it in the flow.
    struct Place {
        std::array<int, 3> d, e;
        bool whole_division;
    };
    auto place = [&](std::size_t r) {
        Place p{};
        if (r < R.divisions) {
            const int i = static_cast<int>(r);
            p.d = {i % B.DIVISIONS_X + 1, i / B.DIVISIONS_X % B.DIVISIONS_Y + 1,
                   i / (B.DIVISIONS_X * B.DIVISIONS_Y) + 1};
            p.whole_division = true;
        } else {
            const std::size_t k = (r - R.divisions) / R.per_division;
            const int i = static_cast<int>((r - R.divisions) % R.per_division);
            p.d = R.where[k];
            p.e = {i % R.nx + 1, i / R.nx % R.ny + 1, i / (R.nx * R.ny) + 1};
        }
        return p;
    };
    auto element_status = [&](const Place& p) -> int& {
        return D.ELEMENT_CELL(p.d[2], p.d[1], p.d[0], p.e[2], p.e[1], p.e[0]);
    };
    auto is_region = [&](const Place& p) {
        if (p.whole_division)
            return division_code(p.d[0], p.d[1], p.d[2]) >= 0;
        return D.SURFACE_ELEMENT_NUMBER(p.d[2], p.d[1], p.d[0], p.e[2], p.e[1], p.e[0]) <= 0;
    };
    auto in_flow = [&](const Place& p) {
        return p.whole_division ? division_code(p.d[0], p.d[1], p.d[2]) > 0 : element_status(p) == STATUS_CUT;
    };

    int groups = 0;
    std::vector<std::size_t> members;
    for (std::size_t first = 0; first < R.group.size(); ++first) {
        if (R.group[first] != 0 || !is_region(place(first)))
            continue;
        R.group[first] = ++groups;
        members.assign(1, first);
        bool flow = false;
        auto visit = [&](const Across& a) {
            flow = flow || a.open;
            if (a.joins && R.group[a.region] == 0) {
                R.group[a.region] = groups;
                members.push_back(a.region);
            }
        };
        for (std::size_t m = 0; m < members.size(); ++m) {
            const Place p = place(members[m]);
            flow = flow || in_flow(p);
            if (p.whole_division)
                around_division(R, p.d[0], p.d[1], p.d[2], visit);
            else
                around_element(R, p.d[0], p.d[1], p.d[2], p.e[0], p.e[1], p.e[2], visit);
        }
        if (!flow)
            flow = group_in_flow([&](std::size_t m) {
                const Place p = place(members[m]);
                return region_centre(R, p.d, p.e, p.whole_division);
            });
        if (!flow)
            continue;
        for (std::size_t r : members) {
            const Place p = place(r);
            if (p.whole_division) {
                new_flow[r] = division_code(p.d[0], p.d[1], p.d[2]) == 0;
            } else if (element_status(p) == STATUS_BODY) {
                element_status(p) = STATUS_CUT;
                const int k = -division_code(p.d[0], p.d[1], p.d[2]);
                D.SUB_ELEMENTS_IN_FLOW(k, p.e[2], p.e[1], p.e[0]) = D.SUB_ELEMENTS;
            }
        }
    }
    D.MAX_DIVISION_LEVEL = std::max(D.MAX_DIVISION_LEVEL, level_new_flow_divisions(new_flow));
}

void settle_the_flow_region()
{
    Divisions& D = DIVISIONS;
    const auto& B = BOX;
    // The marking's division codes (-k or 0), which the stages below overwrite with levels.
    std::vector<int> marked;
    for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
        for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy)
            for (int ix = 1; ix <= B.DIVISIONS_X; ++ix)
                marked.push_back(division_code(ix, iy, iz));
    // The anchor that the check of the triangles on the box's faces read (it runs before the marking).
    const std::uint64_t box_faces_read_with = SURFACE.SURFACE_COUNT > 0 ? set_up_lines().generation() : 0;
    for (;;) {
        const std::uint64_t read_with = SURFACE.SURFACE_COUNT > 0 ? set_up_lines().generation() : 0;
        analyse_elements();
        set_surface_divisions();
        set_outer_divisions();
        find_the_gas_everywhere();
        if (SURFACE.SURFACE_COUNT == 0)
            return;
        // A line that found the gas below the depth that the stages took for it lowered the anchor of
        // every line (line_sides.h): what they read before is solid read as gas, and they run again on
        // the lowered anchor. Each lowering takes the least depth lower, which the surfaces bound, so
        // this ends. The region is then held, and kept for the lines read after the set-up (the run's
        // covered faces, the empty fill's advice), so that every reader sees this region; the triangles on
        // the box's faces are checked again where the anchor they were checked on has moved since.
        if (set_up_lines().generation() == read_with) {
            SurfaceLines& L = set_up_lines();
            L.settle({});
            keep_settled_region(L);
            if (L.generation() != box_faces_read_with)
                refuse_box_face_triangles_facing_the_wrong_way();
            return;
        }
        std::size_t r = 0;
        for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
            for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy)
                for (int ix = 1; ix <= B.DIVISIONS_X; ++ix)
                    division_code(ix, iy, iz) = marked[r++];
        D.ELEMENT_CELL.fill(STATUS_BODY);  // as the marking left it
        D.SUB_ELEMENTS_IN_FLOW.fill(0);
        D.SURFACE_ELEMENT_DATA.fill(0);
    }
}

void log_total_flow_volume()
{
    Divisions& D = DIVISIONS;
    const auto& B = BOX;
    const double scale = B.SCALE_FACTOR;
    // The element volume in the units of the data: the scaling is undone here.
    const float ve = static_cast<float>(double(D.ELEMENT_WIDTH_X) * D.ELEMENT_WIDTH_Y * D.ELEMENT_WIDTH_Z /
                                        (scale * scale * scale));
    float sum = 0.0f;
    D.FLOW_DIVISION_COUNT = 0;
    for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
        for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy)
            for (int ix = 1; ix <= B.DIVISIONS_X; ++ix) {
                const int code = division_code(ix, iy, iz);
                if (code > 0) {
                    ++D.FLOW_DIVISION_COUNT;
                    sum = static_cast<float>(double(sum) + double(D.ELEMENTS_IN_DIVISION) * ve);
                } else if (code < 0) {
                    for (int ez = 1; ez <= B.ELEMENTS_PER_DIVISION_Z; ++ez)
                        for (int ey = 1; ey <= B.ELEMENTS_PER_DIVISION_Y; ++ey)
                            for (int ex = 1; ex <= B.ELEMENTS_PER_DIVISION_X; ++ex)
                                sum = static_cast<float>(double(sum) +
                                                         double(D.SUB_ELEMENTS_IN_FLOW(-code, ez, ey, ex)) *
                                                             double(D.SUB_ELEMENT_FRACTION) * ve);
                }
            }
    write_list(UNIT_DIAG, {"Total Flow Volume is", sum});
}
