// The initial molecules of a new run: every computational cell is filled with simulated molecules drawn
// from the equilibrium (Maxwellian) distribution of the stream, and, with a separation boundary, the
// part of the box beyond it with the secondary stream.
//
// Random numbers, in this order: per placement try x, y, z (also for a rejected try); per molecule made
// one for its time, two for each of u, v, w (amplitude, then angle), the draws of the rotational-energy
// sampler, one per vibrational mode. Cells in increasing number, species in increasing code within a
// cell, the stream fill before the secondary fill.
#include "app/kernel/initial_molecules.h"

#include "app/casedata/case_input.h"
#include "app/geometry/cut_element.h"
#include "app/geometry/line_sides.h"
#include "app/geometry/locate.h"
#include "app/geometry/settled_region.h"
#include "app/kernel/cell_index.h"
#include "app/kernel/enter_molecules.h"
#include "app/kernel/kernel_move.h"
#include "app/state/constants.h"
#include "app/kernel/molecule_store.h"
#include "app/kernel/samplers.h"
#include "app/state/box.h"
#include "app/state/cells.h"
#include "app/state/divisions.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/run.h"
#include "app/state/surface.h"
#include "base/fatal.h"
#include "base/list_io.h"
#include "base/random.h"
#include "base/units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Tries in a row after which a cell's species gives up its missing molecules.
constexpr int MAX_FAILED_PLACEMENTS = 100;

// One gas of the fill: the stream or the secondary stream.
struct FillGas {
    float density;
    const Array<float, 1>* fraction;
    float temp;
    float u, v, w;
    bool secondary;  // fills x > SEPARATION_X; the stream fills x < SEPARATION_X
};

// The most probable speed of species s in a gas at temperature T: sqrt(2kT / m).
float most_probable_speed(int s, float T)
{
    return static_cast<float>(std::sqrt(double(T) * BOLTZ2 / GAS.SPECIES_DATA(SPECIES_MASS, s)));
}

// True when the point just located lies in cell i and, in a surface division, in an element wholly in
// the flow (all its sub-elements in the flow).
bool placement_accepted(int cell, int i)
{
    if (cell != i)
        return false;
    const auto& D = DIVISIONS;
    const int code =
        D.DIVISION_INFO(DIVISION_CODE, D.CURRENT_DIVISION_Z, D.CURRENT_DIVISION_Y, D.CURRENT_DIVISION_X);
    if (code >= 0)
        return true;
    return D.SUB_ELEMENTS_IN_FLOW(-code, D.CURRENT_ELEMENT_Z, D.CURRENT_ELEMENT_Y, D.CURRENT_ELEMENT_X) >=
           D.SUB_ELEMENTS;
}

// A uniform coordinate along axis `axis` between a cell's limits lo and hi (one random number), within the
// box: a cell's upper limit, formed from the elements' widths, can lie a spacing of the 4-byte reals past
// the box's face, and the cell search takes a point there as one in the last element.
float random_between(int axis, float lo, float hi)
{
    return box_coordinate(axis, random_uniform() * (double(hi) - lo) + lo);
}

// A normal deviate of variance 1/2: sin(2 pi b) sqrt(-ln a), a drawn before b.
double thermal_component()
{
    const double a = random_uniform();
    const double b = random_uniform();
    return std::sin(double(2.0f * PI4) * b) * std::sqrt(-std::log(a));
}

// Makes molecule n (a slot just opened) of species s at (x, y, z) in cell i, in equilibrium in gas g.
void make_molecule(int n, int i, int s, float x, float y, float z, const FillGas& g, float vmp)
{
    auto& M = MOLECULES;
    M.IP(IP_CELL, n) = i;
    set_molecule_species(n, s);
    M.MOL_POS(1, n) = x;
    M.MOL_POS(2, n) = y;
    M.MOL_POS(3, n) = z;
    M.MOL_TIME(n) = (2.0 * random_uniform() - 1.0) * CELLS.CELL_DATA(CELL_TIME_STEP, i);
    const double cu = thermal_component();
    const double cv = thermal_component();
    const double cw = thermal_component();
    M.PV(1, n) = static_cast<float>(vmp * cu + g.u);
    M.PV(2, n) = static_cast<float>(vmp * cv + g.v);
    M.PV(3, n) = static_cast<float>(vmp * cw + g.w);
    if (M.PV_ROWS == 4 && GAS.SPECIES_ROTATION(1, s) > 0)
        SAMPLE_ROTATIONAL_ENERGY(s, g.temp, M.PV(PV_ROTATION, n));
    if (GAS.MAX_VIB_MODES > 0)
        for (int m = 1; m <= GAS.VIB_MODE_COUNT(s); ++m)
            SAMPLE_VIB_LEVEL(s, g.temp, M.MOL_VIB_LEVEL(m, n), m);
    // A clock drawn ahead of the flow time meets a moving wall that has already left XMIN: a molecule
    // behind the wall at its own clock is put on it, as a molecule brought in behind it is.
    if (BOX.BOUNDARY_CODE(1) == BOUNDARY_MOVING_WALL)
        keep_ahead_of_moving_wall(n, M.MOL_POS(1, n), M.MOL_TIME(n));
}

// A flow-data item as the reader names it, "item 72 (maximum number of molecules)".
std::string flow_data_item(int number, const char* what)
{
    return "item " + std::to_string(number) + " (" + what + ")";
}

// The same with the line of QR4TD.DAT that the value was read from, as every refusal of a data value
// names it: "item 72 (maximum number of molecules), line 45,". An item not read from the file (a case
// set up by other means) has no line.
std::string flow_data_item_and_line(int number, const char* what)
{
    const std::string item = flow_data_item(number, what);
    const std::string line = item_line(FLOW_DATA_FILE, item);
    return line.empty() ? item : item + line + ",";
}

// Stops the run because the molecules that cell i expects of species s, `expected`, pass the store's
// limit before a single one is placed: the number density, the cell volume and FNUM set the count.
[[noreturn]] void refuse_expected_count(const FillGas& g, int i, int s, double expected, int limit)
{
    const int density_item = g.secondary ? 59 : 48;
    const char* density_name = g.secondary ? "secondary-stream number density" : "stream number density";
    write_list(UNIT_DIAG, {"The initial number of molecules exceeds MNM in cell", i});
    write_list(UNIT_DIAG, {"Either increase MNM or FNUM in the data"});
    const std::string density = flow_data_item(density_item, density_name);
    const std::string fnum_line = item_line(FLOW_DATA_FILE, flow_data_item(65, "molecule weight FNUM"));
    fatal_stop(std::string(FLOW_DATA_FILE) + " " + density + ": value " + value_text(g.density) +
               ": with the molecule weight FNUM = " + value_text(RUN.FNUM) + " (item 65" + fnum_line +
               ") cell " + std::to_string(i) + " would take about " + value_text(expected) +
               " molecules of species " + std::to_string(s) + ", more than the " + std::to_string(limit) +
               " that the molecule store can hold; increase FNUM" + item_line(FLOW_DATA_FILE, density));
}

// Fills every cell with gas g; R is the carried remainder of the expected counts. Returns how many
// molecules the fill sought on its side of a separation boundary (placed or not).
double fill_with_gas(const FillGas& g, float& R)
{
    double sought = 0.0;
    auto& M = MOLECULES;
    const auto& CELL_DATA = CELLS.CELL_DATA;
    const double sf = BOX.SCALE_FACTOR;
    const bool separated = GAS.INITIAL_GAS == 1;
    const float sep = GAS.SEPARATION_X;
    for (int i = 1; i <= CELLS.CELL_COUNT; ++i) {
        for (int s = 1; s <= GAS.SPECIES_COUNT; ++s) {
            float X = static_cast<float>(double(g.density) * CELL_DATA(CELL_VOLUME, i) * (*g.fraction)(s) /
                                         (sf * sf * sf * RUN.FNUM));
            if (X < 0.0f)
                X = 0.0f;
            // The count is converted to an integer only when the store could hold it: far beyond, the
            // conversion was undefined and a dense gas started with no molecules at all. (A separation
            // boundary can drop part of a cell's count, so only what no store could hold is refused.)
            const double expected = double(X) + R;
            const int limit = molecule_store_limit();
            if (!(expected <= double(limit) - M.NM))
                refuse_expected_count(g, i, s, expected, limit);
            const int N = static_cast<int>(expected);
            R = static_cast<float>(double(X) + R - N);
            const float vmp = most_probable_speed(s, g.temp);
            const int first = M.NM;
            int T = first + N;
            int failures = 0;
            while (failures < MAX_FAILED_PLACEMENTS && M.NM < T) {
                const float x = random_between(0, CELL_DATA(CELL_LOW_X, i), CELL_DATA(CELL_HIGH_X, i));
                const float y = random_between(1, CELL_DATA(CELL_LOW_Y, i), CELL_DATA(CELL_HIGH_Y, i));
                const float z = random_between(2, CELL_DATA(CELL_LOW_Z, i), CELL_DATA(CELL_HIGH_Z, i));
                if (separated && (g.secondary ? !(x > sep) : !(x < sep))) {
                    --T;  // the far side of the boundary: one molecule fewer, not a failure
                    continue;
                }
                int cell;
                FIND_CELL(cell, x, y, z);
                ++failures;
                if (!placement_accepted(cell, i))
                    continue;
                // The initial fill never grows the store: a full store stops the run, so the slot
                // opened below is always within MNM.
                if (M.NM >= RUN.MNM) {
                    write_list(UNIT_DIAG, {"The initial number of molecules exceeds MNM in cell", i});
                    write_list(UNIT_DIAG, {"Either increase MNM or FNUM in the data"});
                    fatal_stop("Either increase MNM or FNUM in the data: " + std::string(FLOW_DATA_FILE) +
                               " " + flow_data_item_and_line(72, "maximum number of molecules") + " is " +
                               std::to_string(RUN.MNM) + " and " +
                               flow_data_item_and_line(65, "molecule weight FNUM") + " is " +
                               value_text(RUN.FNUM) + "; the initial molecules pass MNM in cell " +
                               std::to_string(i));
                }
                failures = 0;
                make_molecule(open_molecule_slot(), i, s, x, y, z, g, vmp);
            }
            sought += T - first;
        }
    }
    return sought;
}

// The lattice that the set-up would lay with e[a] elements per division along each axis: the elements per
// division, and the element widths as the set-up forms them from the division widths, held in BOX and
// DIVISIONS while the object lives (the geometry's lines and element limits read the lattice there), the
// run's own restored after. The advice after an empty fill asks the set-up's own element test of such a
// lattice, so that the count it names is one the set-up will find whole.
class TrialLattice {
public:
    explicit TrialLattice(const int e[3])
    {
        auto& B = BOX;
        auto& D = DIVISIONS;
        B.ELEMENTS_PER_DIVISION_X = e[0];
        B.ELEMENTS_PER_DIVISION_Y = e[1];
        B.ELEMENTS_PER_DIVISION_Z = e[2];
        D.ELEMENT_WIDTH_X = static_cast<float>(double(D.DIVISION_WIDTH_X) / e[0]);
        D.ELEMENT_WIDTH_Y = static_cast<float>(double(D.DIVISION_WIDTH_Y) / e[1]);
        D.ELEMENT_WIDTH_Z = static_cast<float>(double(D.DIVISION_WIDTH_Z) / e[2]);
    }
    ~TrialLattice()
    {
        auto& B = BOX;
        auto& D = DIVISIONS;
        B.ELEMENTS_PER_DIVISION_X = elements_[0];
        B.ELEMENTS_PER_DIVISION_Y = elements_[1];
        B.ELEMENTS_PER_DIVISION_Z = elements_[2];
        D.ELEMENT_WIDTH_X = widths_[0];
        D.ELEMENT_WIDTH_Y = widths_[1];
        D.ELEMENT_WIDTH_Z = widths_[2];
    }
    TrialLattice(const TrialLattice&) = delete;
    TrialLattice& operator=(const TrialLattice&) = delete;

private:
    const int elements_[3] = {BOX.ELEMENTS_PER_DIVISION_X, BOX.ELEMENTS_PER_DIVISION_Y,
                              BOX.ELEMENTS_PER_DIVISION_Z};
    const float widths_[3] = {DIVISIONS.ELEMENT_WIDTH_X, DIVISIONS.ELEMENT_WIDTH_Y,
                              DIVISIONS.ELEMENT_WIDTH_Z};
};

// The limits of triangle t along each axis (scaled): low x, high x, low y, ...
std::array<double, 6> triangle_extent(int t)
{
    std::array<double, 6> e{};
    for (int a = 0; a < 3; ++a) {
        double lo = point_coordinate(SURFACE.TRIANGLE(1, t), a), hi = lo;
        for (int c = 2; c <= 3; ++c) {
            lo = std::min(lo, double(point_coordinate(SURFACE.TRIANGLE(c, t), a)));
            hi = std::max(hi, double(point_coordinate(SURFACE.TRIANGLE(c, t), a)));
        }
        e[std::size_t(2 * a)] = lo;
        e[std::size_t(2 * a + 1)] = hi;
    }
    return e;
}

// The search for a lattice of elements with an element wholly in the flow: `found` the least count k
// that does (0 where none does), `reached` the highest count that the search tried in full.
struct ElementSearch {
    int found = 0;
    int reached = 0;
};

// The x-lines of an element, corners first, then its centre, then the rest: the lines most likely to
// show a body, so that a column of elements none of which is whole is told after a line or two.
std::array<int, ELEMENT_LINES> line_order()
{
    constexpr int N = ELEMENT_LATTICE;
    std::array<int, ELEMENT_LINES> order{};
    const int first[5] = {0, N, N * (N + 1), N * (N + 1) + N, (N / 2) * (N + 1) + N / 2};
    std::size_t k = 0;
    for (int f : first)
        order[k++] = f;
    for (int m = 0; m < ELEMENT_LINES; ++m)
        if (std::find(first, first + 5, m) == first + 5)
            order[k++] = m;
    return order;
}

// Whether the lattice that TrialLattice holds has an element of a surface division wholly in the flow,
// by the set-up's own test of a cut element (element_share_in_flow) on the lines of that lattice, settled
// on the flow region that the set-up settled (settled_region.h), which no line of the search moves. An
// element that a line shows less than wholly in the flow is dropped as soon as that line is drawn (the
// test cannot then find it whole); the lines drawn are added to `lines_drawn`, and the search gives up,
// false, once they pass `most_lines`. `nearby` lists the triangles by their extents across x.
bool lattice_holds_flow_element(const PlaneGrid& nearby, double& lines_drawn, double most_lines,
                                bool& gave_up)
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    SurfaceLines L;
    settle_on_set_up_region(L);
    const double tol = L.tolerance();
    static const std::array<int, ELEMENT_LINES> ORDER = line_order();
    struct Candidate {
        int ix, ex;
        double lo[3], hi[3];
    };
    std::vector<Candidate> candidates;
    std::vector<LineSides> lines(ELEMENT_LINES);
    std::vector<int> listed, triangles;
    std::vector<int> row;
    for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
        for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy) {
            row.clear();
            for (int ix = 1; ix <= B.DIVISIONS_X; ++ix)
                if (D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix) < 0)
                    row.push_back(ix);
            for (int ez = 1; ez <= B.ELEMENTS_PER_DIVISION_Z && !row.empty(); ++ez)
                for (int ey = 1; ey <= B.ELEMENTS_PER_DIVISION_Y; ++ey) {
                    // The elements of the row's surface divisions along this column.
                    candidates.clear();
                    for (int ix : row)
                        for (int ex = 1; ex <= B.ELEMENTS_PER_DIVISION_X; ++ex) {
                            Candidate c{ix, ex, {}, {}};
                            element_limits(ix, iy, iz, ex, ey, ez, c.lo, c.hi);
                            candidates.push_back(c);
                        }
                    const double* lo = candidates.front().lo;
                    const auto ya = element_line_positions(lo[1], D.ELEMENT_WIDTH_Y, tol);
                    const auto zb = element_line_positions(lo[2], D.ELEMENT_WIDTH_Z, tol);
                    for (int m : ORDER) {
                        if (++lines_drawn > most_lines) {
                            gave_up = true;
                            return false;
                        }
                        const int a = m / (ELEMENT_LATTICE + 1), b = m % (ELEMENT_LATTICE + 1);
                        L.along(0, {ya[std::size_t(a)], zb[std::size_t(b)]}, lines[std::size_t(m)]);
                        std::erase_if(candidates, [&](const Candidate& c) {
                            const LineInElement r =
                                line_in_element(lines[std::size_t(m)], c.lo[0], c.hi[0], tol);
                            return r.tenths < ELEMENT_LATTICE || r.body;
                        });
                        if (candidates.empty())
                            break;
                    }
                    for (const Candidate& c : candidates) {
                        // Every triangle that may reach the element (the set-up's list of the element's
                        // triangles lies among them).
                        nearby.within({c.lo[1], c.hi[1], c.lo[2], c.hi[2]}, listed);
                        triangles.clear();
                        for (int item : listed) {
                            const auto e = triangle_extent(item + 1);
                            if (e[0] <= c.hi[0] + tol && e[1] >= c.lo[0] - tol)
                                triangles.push_back(item + 1);
                        }
                        if (element_share_in_flow(lines, c.lo, c.hi, tol, triangles) >= D.SUB_ELEMENTS)
                            return true;
                    }
                }
        }
    return false;
}

// Where a finer lattice of elements would hold an element wholly in the flow: the least k (above the
// smallest of the elements per division n, at most `most`) for which max(n, k) elements per division on
// every axis make an element of a surface division wholly in the flow as the set-up counts it. Only
// surface divisions need looking at: a division without surfaces holds flow in every element. The
// search stops once it has drawn MOST_LINES lines (the probe lines of each lattice counted).
ElementSearch least_elements_for_a_flow_element(int most)
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    const int n[3] = {B.ELEMENTS_PER_DIVISION_X, B.ELEMENTS_PER_DIVISION_Y, B.ELEMENTS_PER_DIVISION_Z};
    ElementSearch search;
    search.reached = std::min({n[0], n[1], n[2]});
    if (SURFACE.TRIANGLE_COUNT == 0 || !D.DIVISION_INFO.allocated())
        return search;
    constexpr double MOST_LINES = 2.0e6;
    std::vector<Extent> extents;
    for (int t = 1; t <= SURFACE.TRIANGLE_COUNT; ++t) {
        const auto e = triangle_extent(t);
        extents.push_back({e[2], e[3], e[4], e[5]});
    }
    PlaneGrid nearby;
    nearby.build(0, std::move(extents));
    double lines = 0.0;
    for (int k = search.reached + 1; k <= most; ++k) {
        int e[3];
        for (int a = 0; a < 3; ++a)
            e[a] = std::max(n[a], k);
        const TrialLattice lattice(e);
        // The probe lines that anchor the lattice's lines: one per element across, 8 to 64 per axis.
        for (int a = 0; a < 3; ++a) {
            const int b = across(a, 0), c = across(a, 1);
            const int divisions[3] = {B.DIVISIONS_X, B.DIVISIONS_Y, B.DIVISIONS_Z};
            lines += double(std::clamp(divisions[b] * e[b], 8, 64)) * std::clamp(divisions[c] * e[c], 8, 64);
        }
        bool gave_up = lines > MOST_LINES;
        if (!gave_up && lattice_holds_flow_element(nearby, lines, MOST_LINES, gave_up)) {
            search.found = search.reached = k;
            return search;
        }
        if (gave_up)
            return search;
        search.reached = k;
    }
    return search;
}

// What the set-up's arrays that the split of a lattice into divisions and elements changes would hold, in
// 4-byte integers, with e[a] elements in each of T[a] / e[a] divisions along axis a: SUB_ELEMENTS_IN_FLOW,
// the elements of a division for every cut element (`cut`, the same for every split of one lattice),
// and INDIV, the most triangles that a division holds for every division. On one division of many
// elements the first grows with the fifth power of the elements across it (a block of 19,200 triangles
// on two divisions of 32 elements wrote a restart record of 2.9 GB).
double split_cost(const int T[3], const int e[3], double cut)
{
    const auto& B = BOX;
    const double low[3] = {B.XMIN, B.YMIN, B.ZMIN};
    const double extent[3] = {DIVISIONS.BOX_EXTENT_X, DIVISIONS.BOX_EXTENT_Y, DIVISIONS.BOX_EXTENT_Z};
    const double tol = DIVISIONS.GEOMETRY_TOLERANCE;
    int d[3];
    for (int a = 0; a < 3; ++a)
        d[a] = T[a] / e[a];
    std::vector<int> held(std::size_t(d[0]) * d[1] * d[2], 0);
    int most = 0;
    for (int t = 1; t <= SURFACE.TRIANGLE_COUNT; ++t) {
        const auto x = triangle_extent(t);
        int first[3], last[3];
        for (int a = 0; a < 3; ++a) {
            const double w = extent[a] / d[a];
            first[a] = std::clamp(static_cast<int>(std::floor((x[std::size_t(2 * a)] - tol - low[a]) / w)), 0,
                                  d[a] - 1);
            last[a] = std::clamp(static_cast<int>(std::floor((x[std::size_t(2 * a + 1)] + tol - low[a]) / w)),
                                 0, d[a] - 1);
        }
        for (int i = first[0]; i <= last[0]; ++i)
            for (int j = first[1]; j <= last[1]; ++j)
                for (int k = first[2]; k <= last[2]; ++k)
                    most = std::max(most, ++held[(std::size_t(k) * d[1] + j) * d[0] + i]);
    }
    return cut * e[0] * e[1] * e[2] + double(d[0]) * d[1] * d[2] * (most + 1);
}

// The elements of the lattice of T[a] elements across the box along axis a that some triangle reaches
// (by its extent): about the cut elements of the set-up on that lattice. 0 where the lattice is too large
// to count.
double reached_elements(const int T[3])
{
    const auto& B = BOX;
    const double cells = double(T[0]) * T[1] * T[2];
    if (cells > 1.0e8)
        return 0.0;
    const double low[3] = {B.XMIN, B.YMIN, B.ZMIN};
    const double extent[3] = {DIVISIONS.BOX_EXTENT_X, DIVISIONS.BOX_EXTENT_Y, DIVISIONS.BOX_EXTENT_Z};
    std::vector<char> reached(static_cast<std::size_t>(cells), 0);
    double count = 0.0;
    for (int t = 1; t <= SURFACE.TRIANGLE_COUNT; ++t) {
        const auto x = triangle_extent(t);
        int first[3], last[3];
        for (int a = 0; a < 3; ++a) {
            const double w = extent[a] / T[a];
            first[a] =
                std::clamp(static_cast<int>(std::floor((x[std::size_t(2 * a)] - low[a]) / w)), 0, T[a] - 1);
            last[a] = std::clamp(static_cast<int>(std::floor((x[std::size_t(2 * a + 1)] - low[a]) / w)), 0,
                                 T[a] - 1);
        }
        for (int i = first[0]; i <= last[0]; ++i)
            for (int j = first[1]; j <= last[1]; ++j)
                for (int k = first[2]; k <= last[2]; ++k) {
                    char& r = reached[(std::size_t(k) * T[1] + j) * T[0] + i];
                    count += r == 0;
                    r = 1;
                }
    }
    return count;
}

// The divisions (items 7 to 9) that give the elements of e[a] elements per present division, with the
// same elements per division on every axis, at the least cost to the set-up: named where they cost less
// than e[a] elements in the present divisions, else the empty text.
std::string divisions_text(const int e[3])
{
    const auto& B = BOX;
    const int divisions[3] = {B.DIVISIONS_X, B.DIVISIONS_Y, B.DIVISIONS_Z};
    int T[3];
    for (int a = 0; a < 3; ++a)
        T[a] = divisions[a] * e[a];
    const double cut = reached_elements(T);
    if (cut <= 0.0)
        return {};
    double best = split_cost(T, e, cut);
    int best_e = 0;
    const int g = std::gcd(std::gcd(T[0], T[1]), T[2]);
    for (int m = 1; m <= g; ++m) {
        if (g % m != 0)
            continue;
        const int each[3] = {m, m, m};
        const double cost = split_cost(T, each, cut);
        if (cost < best) {
            best = cost;
            best_e = m;
        }
    }
    if (best_e == 0)
        return {};
    const int d[3] = {T[0] / best_e, T[1] / best_e, T[2] / best_e};
    const std::string of = " of " + std::to_string(best_e) + (best_e == 1 ? " element" : " elements");
    const std::string start = "; the same element width costs the set-up less as ";
    if (d[0] == d[1] && d[1] == d[2])
        return start + std::to_string(d[0]) + " divisions" + of +
               " on every axis (items 7 to 9 and 10 to 12)";
    return start + std::to_string(d[0]) + ", " + std::to_string(d[1]) + " and " + std::to_string(d[2]) +
           " divisions (items 7 to 9)" + of + " on every axis (items 10 to 12)";
}

// What the elements per division would need to be for the fill to place molecules: neither the density
// nor FNUM changes where the fill may place them (only in elements wholly in the flow), the elements do.
std::string elements_text()
{
    const auto& B = BOX;
    const int n[3] = {B.ELEMENTS_PER_DIVISION_X, B.ELEMENTS_PER_DIVISION_Y, B.ELEMENTS_PER_DIVISION_Z};
    const char* const names[3] = {"ELEMENTS_PER_DIVISION_X", "ELEMENTS_PER_DIVISION_Y",
                                  "ELEMENTS_PER_DIVISION_Z"};
    std::string text =
        "; the fill places molecules only in elements wholly in the flow, and the elements per "
        "division (" +
        std::string(FLOW_DATA_FILE);
    for (int a = 0; a < 3; ++a)
        text += std::string(a == 0 ? " " : ", ") + flow_data_item_and_line(10 + a, names[a]) + " value " +
                std::to_string(n[a]);
    text += ") make none";
    const int most = std::max({n[0], n[1], n[2], 8}) * 4;
    const ElementSearch k = least_elements_for_a_flow_element(most);
    if (k.found > 0) {
        const int e[3] = {std::max(n[0], k.found), std::max(n[1], k.found), std::max(n[2], k.found)};
        return text + ": raised to " + std::to_string(k.found) +
               " on every axis (items 10 to 12) they would make one" + divisions_text(e);
    }
    const std::string none =
        k.reached > std::min({n[0], n[1], n[2]})
            ? ": none up to " + std::to_string(k.reached) + " on every axis makes one"
            : ": the search for a count that makes one went no further than the present counts";
    return text + none +
           "; an element must fit wholly in the gas between the bodies and the box's sides, so raise items "
           "10 "
           "to 12 (or the divisions, items 7 to 9) until one does";
}

// Why no box side lets gas in: none is a stream or constant-pressure boundary, or the face of each that is
// lies wholly in solid or under surface triangles lying on it (side_admits_gas), named.
std::string entry_sides_text()
{
    std::vector<int> sides;
    for (int side = 1; side <= BOX_SIDES; ++side) {
        const int code = BOX.BOUNDARY_CODE(side);
        if (code == BOUNDARY_STREAM || code == BOUNDARY_PRESSURE)
            sides.push_back(side);
    }
    if (sides.empty())
        return std::string("no side of ") + FLOW_DATA_FILE +
               " item 54 is a stream or constant-pressure boundary";
    std::string named = sides.size() == 1 ? "side " : "sides ";
    for (std::size_t k = 0; k < sides.size(); ++k)
        named += (k == 0 ? "" : k + 1 == sides.size() ? " and " : ", ") + std::to_string(sides[k]);
    return std::string("the face of every stream or constant-pressure side of ") + FLOW_DATA_FILE +
           " item 54 (" + named + ") lies wholly in solid or under surface triangles lying on it";
}

// The fill sought molecules and placed none: every try fell on an element that is not wholly in the
// flow (cells whose elements a body cuts, or a flow region the set-up lost). Where gas can enter later
// (a stream or constant-pressure side with an open face division, a flow-entry triangle, outgassing into
// the box) the run goes on, and the user is told on the log and on standard error, since a box without
// gas where the data ask for some is seldom what was meant. Where none can, the run stops there (status
// 1): it would otherwise run to its end with no molecule and report success.
void report_empty_fill(double sought)
{
    const std::string text =
        "The initial fill placed no molecule where the flow data ask for " + value_text(sought) +
        ": no cell took one in an element wholly in the flow (" + std::string(FLOW_DATA_FILE) + " " +
        flow_data_item_and_line(48, "stream number density") + " value " + value_text(GAS.STREAM_DENSITY) +
        ", " + flow_data_item_and_line(65, "molecule weight FNUM") + " value " + value_text(RUN.FNUM) + ")" +
        elements_text();
    if (!gas_can_enter_box()) {
        const std::string closed = entry_sides_text() + ", and no flow-entry or outgassing triangle of " +
                                   SURFACE_DATA_FILE + " puts gas into the box";
        fatal_stop(text + "; no gas can enter the box later (" + closed +
                   "), so the run would hold no molecule");
    }
    write_list(UNIT_DIAG, {text});
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Whether the set-up found gas in the box: a cell of some volume. Where the only gas is a region that
// the lattice does not resolve (a chamber narrower than a fifth of an element, read as
// "Total Flow Volume is 0.000000"), no cell has any: no molecule can be placed, and none that enters finds
// room, whether the box starts full or empty and whatever sides and triangles put gas in.
bool set_up_found_gas()
{
    for (int i = 1; i <= CELLS.CELL_COUNT; ++i)
        if (CELLS.CELL_DATA(CELL_VOLUME, i) > 0.0f)
            return true;
    return false;
}

// The set-up found no gas: the run stops (status 1), naming the elements per division that would make an
// element wholly in the flow, as the stop of an empty fill does. It went on with no molecule and status
// 0, 300 passes of an empty box even with a stream fed into it.
[[noreturn]] void refuse_no_gas()
{
    fatal_stop("The set-up found no gas in the box (Total Flow Volume is 0): no element holds a part of the "
               "flow that the set-up counts, so that no molecule can be placed in it or enter it" +
               elements_text() + "; the run would hold no molecule");
}

}  // namespace

// allocate_molecule_store: PV_ROWS 4 when any species rotates, IP_ROWS 3 with more than one species;
// then MOL_POS, PV, MOL_TIME, IP, XREF and MOL_VIB_LEVEL, zero-filled.
void allocate_molecule_store()
{
    auto& M = MOLECULES;
    const auto& G = GAS;
    M.PV_ROWS = 3;
    for (int s = 1; s <= G.SPECIES_COUNT; ++s)
        if (G.SPECIES_ROTATION(1, s) > 0)
            M.PV_ROWS = 4;
    M.IP_ROWS = G.SPECIES_COUNT > 1 ? 3 : 2;
    const int mnm = RUN.MNM;
    const bool ok = M.MOL_POS.allocate(3, mnm) && M.PV.allocate(M.PV_ROWS, mnm) && M.MOL_TIME.allocate(mnm) &&
                    M.IP.allocate(M.IP_ROWS, mnm) && M.XREF.allocate(RUN.XREF_SIZE) &&
                    M.MOL_VIB_LEVEL.allocate(G.MAX_VIB_MODES, mnm);
    if (!ok) {
        write_list(UNIT_DIAG, {"PROGRAM COULD NOT ALLOCATE INITIAL MOLECULES"});
        const std::string item = flow_data_item(72, "maximum number of molecules");
        fatal_stop(std::string(FLOW_DATA_FILE) + " " + item + ": value " + std::to_string(mnm) +
                   ": the memory for the molecule store it sizes could not be allocated" +
                   item_line(FLOW_DATA_FILE, item));
    }
}

// fill_initial_molecules: the initial fill of INITIALIZE_FLOW, the stream and then the secondary stream
// (NM and the cell counts are 0 on entry).
void fill_initial_molecules()
{
    const auto& G = GAS;
    if (!set_up_found_gas())
        refuse_no_gas();
    if (G.INITIAL_STATE == 1) {
        float R = 0.0f;
        double sought = fill_with_gas(
            {G.STREAM_DENSITY, &G.STREAM_FRACTION, G.STREAM_TEMP, G.STREAM_U, G.STREAM_V, G.STREAM_W, false},
            R);
        if (G.INITIAL_GAS == 1)
            sought += fill_with_gas({G.SECONDARY_DENSITY, &G.SECONDARY_FRACTION, G.SECONDARY_TEMP,
                                     G.SECONDARY_U, G.SECONDARY_V, G.SECONDARY_W, true},
                                    R);
        if (MOLECULES.NM == 0 && sought >= 1.0)
            report_empty_fill(sought);
        if (RUN.INDEX_MODE == INDEX_CONTINUOUS)
            RESET_CONTINUOUS_INDEXING();
        else
            INDEX_MOLECULES();
    } else if (RUN.INDEX_MODE == INDEX_CONTINUOUS) {
        // A vacuum start indexes nothing, and the continuous index would have no rooms laid out: the
        // first entering molecule would be listed at place 0 of every cell. The empty rooms are laid out.
        lay_out_cell_rooms();
    }
}
