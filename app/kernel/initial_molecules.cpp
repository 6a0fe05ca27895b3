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
#include "app/geometry/line_sides.h"
#include "app/geometry/locate.h"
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
#include <cmath>
#include <cstdio>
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

// The tenths of the element's x width x0..x1 in the flow along one line along x, as the set-up counts
// them: each stretch in the flow from its ends taken to the nearest tenth (the line's depths are
// anchored, so a line that crosses no surface lies wholly on the side its one depth tells).
int tenths_in_flow(const LineSides& line, double x0, double x1)
{
    constexpr int LATTICE = 10;  // tenths of the width
    auto tenth = [&](double x) {
        const double r = std::round(LATTICE * (x - x0) / (x1 - x0));
        return r < 0.0 ? 0 : r > LATTICE ? LATTICE : static_cast<int>(r);
    };
    int tenths = 0;
    for (std::size_t k = 0; k < line.depth.size(); ++k) {
        const double from = k == 0 ? x0 : std::max(x0, line.at[k - 1]);
        const double to = k == line.at.size() ? x1 : std::min(x1, line.at[k]);
        if (to > from && line.depth[k] <= 0)
            tenths += tenth(to) - tenth(from);
    }
    return tenths;
}

// A candidate lattice of elements: the box's low limits, the division widths, the elements per division
// and their widths (scaled).
struct ElementLattice {
    double low[3], width[3];
    int e[3];
    double ew[3];
};

// Lines along x at tenths across an element, as the set-up draws them.
constexpr int ELEMENT_LATTICE = 10;

// Whether an element of the surface divisions `row` (their x index) of division row (iy, iz), element row
// (ey, ez) of lattice G, is wholly in the flow.
bool element_row_holds_flow(SurfaceLines& L, const ElementLattice& G, const std::vector<int>& row, int iy,
                            int iz, int ey, int ez)
{
    constexpr int N = ELEMENT_LATTICE;
    const double tol = L.tolerance();
    const double y0 = G.low[1] + (iy - 1) * G.width[1] + (ey - 1) * G.ew[1];
    const double z0 = G.low[2] + (iz - 1) * G.width[2] + (ez - 1) * G.ew[2];
    // The lines' points across the element, the first and last pulled in by the tolerance.
    auto at = [tol](double lo, double w, int a) {
        return lo + w * a / N + (a == 0 ? tol : a == N ? -tol : 0.0);
    };
    std::vector<char> in_flow(row.size() * std::size_t(G.e[0]), 1);
    LineSides line;
    for (int a = 0; a <= N; ++a)
        for (int b = 0; b <= N; ++b) {
            const double y = at(y0, G.ew[1], a), z = at(z0, G.ew[2], b);
            L.along(0, {y, z}, line);
            for (std::size_t r = 0; r < row.size(); ++r)
                for (int ex = 1; ex <= G.e[0]; ++ex) {
                    char& ok = in_flow[r * std::size_t(G.e[0]) + std::size_t(ex - 1)];
                    const double x0 = G.low[0] + (row[r] - 1) * G.width[0] + (ex - 1) * G.ew[0];
                    ok = ok && tenths_in_flow(line, x0, x0 + G.ew[0]) == N;
                }
        }
    return std::find(in_flow.begin(), in_flow.end(), 1) != in_flow.end();
}

// Where a finer lattice of elements would hold an element wholly in the flow: the least k (above the
// smallest of the elements per division n, at most `most`) for which max(n, k) elements per division on
// every axis make an element of a surface division wholly in the flow, or 0 where none up to `most` does
// (or the search would draw more than MOST_LINES lines). An element is wholly in the flow as the set-up
// measures it: each of the 11 x 11 lines along x through it (the geometry's lines of the surfaces) has all
// ten tenths of the element's x width in the flow. Only surface divisions need looking at: a division
// without surfaces holds flow in every element.
int least_elements_for_a_flow_element(int most)
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    if (SURFACE.TRIANGLE_COUNT == 0 || !D.DIVISION_INFO.allocated())
        return 0;
    constexpr double MOST_LINES = 2.0e6;
    SurfaceLines L;
    const int n[3] = {B.ELEMENTS_PER_DIVISION_X, B.ELEMENTS_PER_DIVISION_Y, B.ELEMENTS_PER_DIVISION_Z};
    ElementLattice G{
        {B.XMIN, B.YMIN, B.ZMIN}, {D.DIVISION_WIDTH_X, D.DIVISION_WIDTH_Y, D.DIVISION_WIDTH_Z}, {}, {}};
    double lines = 0.0;
    std::vector<int> row;
    for (int k = std::min({n[0], n[1], n[2]}) + 1; k <= most; ++k) {
        for (int a = 0; a < 3; ++a) {
            G.e[a] = std::max(n[a], k);
            G.ew[a] = G.width[a] / G.e[a];
        }
        for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
            for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy) {
                row.clear();
                for (int ix = 1; ix <= B.DIVISIONS_X; ++ix)
                    if (D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix) < 0)
                        row.push_back(ix);
                for (int ez = 1; ez <= G.e[2] && !row.empty(); ++ez)
                    for (int ey = 1; ey <= G.e[1]; ++ey) {
                        lines += double((ELEMENT_LATTICE + 1) * (ELEMENT_LATTICE + 1));
                        if (lines > MOST_LINES)
                            return 0;
                        if (element_row_holds_flow(L, G, row, iy, iz, ey, ez))
                            return k;
                    }
            }
    }
    return 0;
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
    const int k = least_elements_for_a_flow_element(most);
    if (k > 0)
        return text + ": raised to " + std::to_string(k) +
               " on every axis (items 10 to 12) they would make one";
    return text + ": none up to " + std::to_string(most) +
           " on every axis makes one; an element must fit wholly in the gas between the bodies and the box's "
           "sides, so raise items 10 to 12 (or the divisions, items 7 to 9) until one does";
}

// The fill sought molecules and placed none: every try fell on an element that is not wholly in the
// flow (cells whose elements a body cuts, or a flow region the set-up lost). Where gas can enter later
// (a stream or constant-pressure side, a flow-entry triangle, outgassing into the box) the run goes on,
// and the user is told on the log and on standard error, since a box without gas where the data ask for
// some is seldom what was meant. Where none can, the run stops there (status 1): it would otherwise run
// to its end with no molecule and report success.
void report_empty_fill(double sought)
{
    const std::string text =
        "The initial fill placed no molecule where the flow data ask for " + value_text(sought) +
        ": no cell took one in an element wholly in the flow (" + std::string(FLOW_DATA_FILE) + " " +
        flow_data_item_and_line(48, "stream number density") + " value " + value_text(GAS.STREAM_DENSITY) +
        ", " + flow_data_item_and_line(65, "molecule weight FNUM") + " value " + value_text(RUN.FNUM) + ")" +
        elements_text();
    if (!gas_can_enter_box()) {
        const std::string closed =
            std::string("no side of ") + FLOW_DATA_FILE +
            " item 54 is a stream or constant-pressure boundary, and no flow-entry or " +
            "outgassing triangle of " + SURFACE_DATA_FILE + " puts gas into the box";
        fatal_stop(text + "; no gas can enter the box later (" + closed +
                   "), so the run would hold no molecule");
    }
    write_list(UNIT_DIAG, {text});
    std::fprintf(stderr, "%s\n", text.c_str());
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
