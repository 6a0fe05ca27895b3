// COLLIDE_MOLECULES: the "Collisions" phase, the no-time-counter scheme of Bird 1994 (section 11.1).
//
// Every cell whose collisions lag the flow time by more than its time step DTC is given one interval of
// 2 DTC. The candidate pairs of the interval are
//   A = N (N - 1) / 2  FNUM  (sigma_T c_r)_max  2 DTC  SF^2 / V  +  remainder,
// of which the integer part is selected and the fraction carried to the next interval (lengths and
// times are scaled by SF, so SF^2 / V turns the scaled volume back into real units per scaled time).
// A pair is accepted with probability sigma_T c_r / (sigma_T c_r)_max, the VHS cross-section being
//   sigma_T = sigma_ref (2 k T_ref / (m_r c_r^2))^(omega - 1/2) / Gamma(5/2 - omega)   (Bird 1994, 4.63).
//
// Reads CELLS (fields 1 and 11-14 of CELL_DATA, CELL_TIME, ICELL), the molecule store and the pair
// constants; writes fields 12 and 14 of CELL_DATA, CELL_TIME, COLLISION_COUNT, CELL_COLL_COUNT,
// CELL_SEP_SUM and PAIR_COLL_COUNT, and the molecules through the collision mechanics. Keeps a count
// per cell of the passes in which it surely is not due (see "Cells passed by"), so that a pass that
// follows the last one tests only about the cells that are due.
#include "app/kernel/collide_molecules.h"

#include "app/state/constants.h"
#include "app/kernel/pass_counts.h"
#include "app/kernel/molecule_store.h"
#include "app/kernel/pair_acceptance.h"
#include "app/state/box.h"
#include "app/state/cells.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/run.h"
#include "app/state/samples.h"
#include "base/fatal.h"
#include "base/prefetch.h"
#include "base/random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Draws of a first molecule that a reaction has not marked, and of a partner from the whole cell.
// A cell whose other molecules are all marked would otherwise draw forever.
constexpr int FIRST_MOLECULE_DRAWS = 100;
constexpr int WHOLE_CELL_PARTNER_DRAWS = 20;

// Offset subtracted from the molecule count so that a list draw never passes the last entry.
constexpr double LIST_OFFSET = double(0.0001f);

// Squared relative speed at and below which a pair counts as one molecule with itself.
constexpr float ZERO_SPEED = 1.0e-6f;

// Remainder left in a cell that met such a pair.
constexpr float ZERO_SPEED_REMAINDER = 0.99f;

// The rates of every species pair, formed once per call (no allocation after the first call of a run
// with this many species).
Array<PairRate, 2> RATE_TABLE;  // (SPECIES_COUNT, SPECIES_COUNT)

void fill_rate_table(int species)
{
    if (RATE_TABLE.extent(1) != species && !RATE_TABLE.allocate(species, species))
        fatal_stop("COLLIDE_MOLECULES: cannot allocate the pair constants of " + std::to_string(species) +
                   " species");
    for (int p = 1; p <= species; ++p)
        for (int q = 1; q <= species; ++q)
            RATE_TABLE(p, q) = pair_rate(p, q);
}

// The molecule at list position p of the present indexing mode.
inline int listed(int p, bool continuous)
{
    return continuous ? MOLECULES.XREF(p) : MOLECULES.IP(IP_PLACE, p);
}

// Whether molecule m is free of a reaction's mark (a negative cell in IP row 2). Only gas reactions
// mark molecules, and the marked ones leave the store at the end of the phase, so without reactions no
// molecule is marked and its IP column, which lies anywhere in the store, need not be read.
inline bool unmarked(int m, bool reactions)
{
    return !reactions || MOLECULES.IP(IP_CELL, m) > 0;
}

// A list position of cell j drawn at random: start + int((N - 0.0001) rf) + 1.
inline int draw_position(int start, double span)
{
    return start + static_cast<int>(span * random_uniform()) + 1;
}

// The cell tables that every tested cell reads and writes, as raw columns with the subscripts of the
// tables, bound once per pass: the tables keep their storage through the phase, and a subscript through
// Array loads its strides again after every store of a byte (the counts of CELL_SKIP), which may alias
// them.
struct CellColumns {
    float* data;                // CELL_DATA
    std::ptrdiff_t fields;      // its first extent
    double* clock;              // CELL_TIME
    const int* icell;           // ICELL
    std::ptrdiff_t icell_rows;  // its first extent
    float& CD(int field, int j) const { return data[fields * (j - 1) + (field - 1)]; }
    double& CELL_TIME(int j) const { return clock[j - 1]; }
    const int& ICELL(int row, int j) const { return icell[icell_rows * (j - 1) + (row - 1)]; }
};

CellColumns cell_columns()
{
    auto& C = CELLS;
    return {C.CELL_DATA.data(), C.CELL_DATA.extent(1), C.CELL_TIME.data(), C.ICELL.data(), C.ICELL.extent(1)};
}

// A of cell j holding N molecules for an interval of 2 dtc: the candidate pairs, the products from
// left to right, the division and the remainder last.
inline double candidate_pairs(const CellColumns& c, int j, int N, float dtc, double fnum, double sf)
{
    return double(N) * 0.5 * double(N - 1) * fnum * c.CD(CELL_SIGMA_CR_MAX, j) * (2.0 * dtc) * sf * sf /
               c.CD(CELL_VOLUME, j) +
           c.CD(CELL_REMAINDER, j);
}

// Removes every molecule that a reaction marked (negative IP row 2). REMOVE_MOLECULE moves the last
// molecule into the freed slot and steps the slot number back, so that molecule is examined next; the
// pass takes as many steps as the store had molecules, so every slot that remains is examined once.
// Under continuous indexing the removal also takes the molecule out of its cell's list.
void remove_marked_molecules()
{
    auto& IP = MOLECULES.IP;
    const int steps = MOLECULES.NM;
    int n = 0;
    for (int k = 1; k <= steps && n < MOLECULES.NM; ++k) {
        ++n;
        const int cell = IP(IP_CELL, n);
        if (cell < 0)
            REMOVE_MOLECULE(n, -cell);
    }
}

// ---- Cells passed by. CELL_SKIP(j) holds the passes in which cell j, with its clock and step, surely is
// not due after its turn (its clock advanced when it was due), kept as pass_counts.h describes: so exactly
// the cells that are due collide, in increasing order, as when every clock is read, and a pass reads the
// clocks and steps of about the cells that are due instead of the whole cell table.
PassCounts cell_counts;        // the bookkeeping of CELL_SKIP
Array<uint8_t, 1> CELL_SKIP;   // (CELL_COUNT) passes in which cell j surely is not due
Array<int32_t, 1> CELL_TURNS;  // (CELL_COUNT) the cells tested in this pass, in increasing order
Array<int32_t, 2> SELECTING;   // (SELECTING_ROWS, TURNS_PER_BLOCK) the cells of a block that select pairs
bool cells_waited = false;     // whether a cell tested in this pass was not due

// Rows of SELECTING: the cell, its molecule count N when its A was formed, and its selection number.
constexpr int SELECTING_CELL = 1;
constexpr int SELECTING_COUNT = 2;
constexpr int SELECTING_PAIRS = 3;
constexpr int SELECTING_ROWS = 3;

// How many turns ahead of the cell in hand the memory is asked for a cell's data, and how many cells that
// select pairs ahead of the one in hand for their data, list entries and molecules (see COLLIDE_MOLECULES).
constexpr int CELL_DATA_AHEAD = 16;
constexpr int LIST_AHEAD = 8;
constexpr int MOLECULES_AHEAD = 2;

// The turns whose clocks are advanced before their cells select pairs: the lines of CELL_DATA, CELL_TIME
// and ICELL that they read (about four a turn, 1 MB) are still in the near caches when their selecting
// cells read them again.
constexpr int TURNS_PER_BLOCK = 4096;

// The conditions of the cells' counts in the pass at `time` (pass_counts.h): the cell data and the
// cells' clocks.
PassConditions cell_count_conditions(double time)
{
    const auto& C = CELLS;
    return {time,
            RUN.DTM,
            RUN.OUTPUT_TIME,
            {C.CELL_DATA.generation(), C.CELL_TIME.generation(), 0},
            std::size_t(std::max(C.CELL_COUNT, 0))};
}

// The cells to test in the pass at `time`: `count` of them; when `skipping` (cells are passed by) they
// are listed in increasing order in CELL_TURNS, else every cell is tested in turn. `counting`
// tells whether the cells' counts are worth setting in this pass: a count of 0 is never wrong, so under
// one step for all cells, where every cell is due in every pass, the counts are left at 0 until a pass
// finds a cell not due.
struct CellTurns {
    int count = 0;
    bool skipping = false;
    bool counting = false;
};

// CellTurns of the pass at `time`. The counts of the cells passed by go down by 1. When this pass does
// not follow the last one every count is set to 0.
CellTurns list_cell_turns(double time)
{
    const int cells = CELLS.CELL_COUNT;
    const PassConditions now = cell_count_conditions(time);
    const bool follows = CELL_SKIP.size() == now.count && cell_counts.follows(now);
    if (CELL_SKIP.size() != now.count) {
        if (!CELL_SKIP.allocate(cells) || !CELL_TURNS.allocate(cells) ||
            !SELECTING.allocate(SELECTING_ROWS, TURNS_PER_BLOCK))
            fatal_stop("COLLIDE_MOLECULES: cannot allocate the work arrays of " + std::to_string(cells) +
                       " cells");
    }
    cell_counts.begin(follows, CELL_SKIP.data(), CELL_SKIP.size());
    CellTurns turns;
    turns.skipping = cell_counts.outstanding();
    turns.counting = turns.skipping || !follows || cells_waited;
    cells_waited = false;
    if (!turns.skipping) {
        turns.count = cells;
        return turns;
    }
    turns.count = list_zero_counts(CELL_SKIP.data(), cells, CELL_TURNS.data());
    return turns;
}

// Sets the count of cell j after its turn at `time`, with clock `clock` and step dtc; per_dtm is
// skip_rate(DTM).
inline void pass_cell_by(int j, double clock, float dtc, double time, double per_dtm)
{
    cell_counts.set(CELL_SKIP.data(), j, clock, dtc, time, per_dtm);
}

// Notes the conditions of the pass just made, under which the counts were set.
void end_cell_turns(double time)
{
    cell_counts.end(cell_count_conditions(time));
}

// ---- Selections.

// What a pass needs of the run's settings in every cell that selects pairs.
struct PassSettings {
    bool mixture = false;     // more than one species
    bool reactions = false;   // gas reactions on (molecules may be marked for removal)
    bool continuous = false;  // continuous indexing
    bool subcells = false;    // transient sub-cells
    int species_row = 0;      // the IP row of the species
    PairRate single;          // the rate of a single species
};

// The first molecule of a selection in cell j of N molecules (list positions span = N - 0.0001), one
// that no reaction has marked, at list position p; false when FIRST_MOLECULE_DRAWS draws found none.
// The cell's list start is read anew: under continuous indexing a dissociation product listed in a full
// index lays the whole index out again.
bool draw_first_molecule(int j, double span, bool continuous, bool reactions, int& p, int& M)
{
    const int start = CELLS.ICELL(ICELL_START, j);
    for (int draw = 1; draw <= FIRST_MOLECULE_DRAWS; ++draw) {
        p = draw_position(start, span);
        M = listed(p, continuous);
        if (unmarked(M, reactions))
            return true;
    }
    return false;
}

// The nsel >= 1 selections of due cell j holding N >= 2 molecules: per selection a first molecule
// anywhere in the cell, its partner, the acceptance test and, for an accepted pair, the counts, the
// separation sum and the collision mechanics. SET_SUBCELLS draws no random number, so the first molecule
// of the first selection is drawn before the sort (the draws keep their order). The memory was asked for
// the velocities (and, for a sort, the positions) of the cell's molecules a few cells before (see
// COLLIDE_MOLECULES).
void select_pairs(int j, int N, int nsel, const PassSettings& pass)
{
    auto& CD = CELLS.CELL_DATA;
    const auto& ICELL = CELLS.ICELL;
    auto& IP = MOLECULES.IP;
    auto& PV = MOLECULES.PV;
    auto& POS = MOLECULES.MOL_POS;
    auto& COLL = SAMPLES.CELL_COLL_COUNT;
    auto& SEP = SAMPLES.CELL_SEP_SUM;
    auto& PAIRS = SAMPLES.PAIR_COLL_COUNT;
    const bool continuous = pass.continuous, reactions = pass.reactions, mixture = pass.mixture;

    const double span = double(N) - LIST_OFFSET;
    int p = 0, M = 0;
    bool found = draw_first_molecule(j, span, continuous, reactions, p, M);

    // Sub-cells for this interval.
    int n_side = 1, n_total = 1;
    if (pass.subcells)
        SET_SUBCELLS(j, n_side, n_total);

    for (int sel = 1; sel <= nsel; ++sel) {
        if (sel > 1)
            found = draw_first_molecule(j, span, continuous, reactions, p, M);
        if (!found)
            continue;

        // Partner.
        int L = M;
        if (n_side < 2) {
            const int start = ICELL(ICELL_START, j);
            for (int draw = 1; draw <= WHOLE_CELL_PARTNER_DRAWS && L == M; ++draw) {
                const int c = listed(draw_position(start, span), continuous);
                if (unmarked(c, reactions))
                    L = c;
            }
        } else {
            L = find_subcell_partner(j, M, p, n_side);
        }

        // Relative speed; a pair without one (L = M, or equal velocities) ends the selection.
        const double gx = double(PV(1, M)) - PV(1, L);
        const double gy = double(PV(2, M)) - PV(2, L);
        const double gz = double(PV(3, M)) - PV(3, L);
        const float cr2 = static_cast<float>(gx * gx + gy * gy + gz * gz);
        if (cr2 <= ZERO_SPEED) {
            CD(CELL_REMAINDER, j) = ZERO_SPEED_REMAINDER;
            continue;
        }
        const float cr = static_cast<float>(std::sqrt(double(cr2)));

        // Species, then the acceptance with sigma_T c_r against the bound, which it may raise.
        int LS = 1, MS = 1;
        if (mixture) {
            LS = IP(pass.species_row, M);
            MS = IP(pass.species_row, L);
            if (reactions) {
                LS = std::abs(LS);
                MS = std::abs(MS);
            }
        }
        const PairRate& rate = mixture ? RATE_TABLE(LS, MS) : pass.single;
        if (!accept_pair(rate, cr2, cr, CD(CELL_SIGMA_CR_MAX, j), random_uniform()))
            continue;

        // Counts, the separation of the pair (all three components), the mechanics.
        RUN.COLLISION_COUNT += 1.0;
        COLL(j) += 1.0;
        if (mixture) {
            PAIRS(LS, MS) += 1.0;
            PAIRS(MS, LS) += 1.0;
        }
        const double dx = double(POS(1, M)) - POS(1, L);
        const double dy = double(POS(2, M)) - POS(2, L);
        const double dz = double(POS(3, M)) - POS(3, L);
        SEP(j) += std::sqrt(dx * dx + dy * dy + dz * dz);
        collide_pair(j, M, L, LS, MS, cr2, cr);
    }
}

// The relative speed of the bound's floor, in most probable relative speeds sqrt(2 k T / m_r): in an
// equilibrium gas 4.4e-4 of the pairs are faster, and the collisions that a bound at this speed misses
// are below 7e-5 of all for any omega from 1/2 to 1.
constexpr double FLOOR_SPEED_RATIO = 3.0;

}  // namespace

// selection_count: see the header. The selections beyond the clamp are not carried: a remainder of
// 3.4E38 less 2E9 rounds back to 3.4E38, and every later interval of the cell selected the clamp's 2E9
// pairs.
int selection_count(double& A)
{
    if (A > 0.0 && A < SELECTION_LIMIT)
        return static_cast<int>(A);
    if (!(A > 0.0) || !std::isfinite(A)) {
        A = 0.0;
        return 0;
    }
    A = SELECTION_LIMIT;
    return SELECTION_LIMIT;
}

// note_held_selections: see the header. One note for all the intervals between two outputs, so that a
// cell held in every pass does not write a line a pass.
[[gnu::cold, gnu::noinline]] void note_held_selections(int cell, double asked, int made)
{
    HeldSelections& held = RUN.held_selections;
    if (held.intervals < std::numeric_limits<int>::max())
        ++held.intervals;
    if (held.cell == 0 || asked > held.asked) {
        held.cell = cell;
        held.asked = asked;
        held.made = made;
    }
}

// collision_bound_floor: see the header.
float collision_bound_floor(double T, int cell)
{
    return CollisionBoundFloors()(T, cell);
}

// sigma_T c_r = K (c_r^2)^(1 - omega) at c_r^2 = 9 (2 k T / m_r), the largest over the pairs present.
float CollisionBoundFloors::operator()(double T, int cell)
{
    if (!(T > 0.0))
        return 0.0f;
    if (!formed_) {
        species_ = GAS.SPECIES_COUNT;
        for (int p = 1; p <= species_; ++p)
            for (int q = 1; q <= species_; ++q) {
                const PairRate r = pair_rate(p, q);
                K_.push_back(r.K);
                power_.push_back(r.power);
                reduced_mass_.push_back(GAS.SPECIES_PAIR_DATA(PAIR_REDUCED_MASS, p, q));
            }
        formed_ = true;
    }
    auto present = [cell](int s) { return cell < 1 || SAMPLES.CELL_SAMPLE(CS_COUNT, cell, s) > 0.5; };
    bool any = false;
    for (int s = 1; s <= species_ && !any; ++s)
        any = present(s);
    double floor = 0.0;
    for (int p = 1; p <= species_; ++p)
        for (int q = 1; q <= species_; ++q) {
            if (any && !(present(p) && present(q)))
                continue;
            const std::size_t pair = std::size_t(p - 1) * species_ + (q - 1);
            const double cr2 =
                FLOOR_SPEED_RATIO * FLOOR_SPEED_RATIO * double(BOLTZ2) * T / reduced_mass_[pair];
            floor = std::max(floor, K_[pair] * std::pow(cr2, power_[pair]));
        }
    return static_cast<float>(floor);
}

// stream_collision_bound_floor: see the header.
float stream_collision_bound_floor()
{
    const auto& G = GAS;
    const double T = G.INITIAL_GAS == 1 ? std::fmax(G.STREAM_TEMP, G.SECONDARY_TEMP) : G.STREAM_TEMP;
    return collision_bound_floor(T, 0);
}

// COLLIDE_MOLECULES: see the file comment. The turns go in blocks of TURNS_PER_BLOCK, each in two loops:
// per tested cell the clock and the selection number, then select_pairs for each cell of the block that
// selects pairs, in turn. A pass after the adaptation of the steps tests tens of thousands of cells and
// selects in a few thousand (about one selection each): the first loop streams through the clocks
// without the selections' loads in between, and the second asks for the data and molecules of the cells
// ahead that select, instead of those of every cell ahead.
void COLLIDE_MOLECULES()
{
    const CellColumns cells = cell_columns();
    auto& POS = MOLECULES.MOL_POS;

    const double time = RUN.TIME;
    const double fnum = RUN.FNUM;
    const double sf = BOX.SCALE_FACTOR;
    const int species = GAS.SPECIES_COUNT;
    PassSettings pass;
    pass.mixture = species > 1;
    pass.reactions = GAS.GAS_REACTIONS > 0;
    pass.continuous = RUN.INDEX_MODE == INDEX_CONTINUOUS;
    pass.subcells = RUN.SUBCELL_MODE == SUBCELLS_TRANSIENT;
    pass.species_row = MOLECULES.IP_ROWS;

    fill_rate_table(species);
    pass.single = RATE_TABLE(1, 1);

    const double per_dtm = skip_rate(RUN.DTM);
    const CellTurns cell_turns = list_cell_turns(time);
    const int turns = cell_turns.count;
    const bool skipping = cell_turns.skipping, counting = cell_turns.counting;
    const int32_t* const turn = CELL_TURNS.data();
    auto cell_of_turn = [turn, skipping](int t) { return skipping ? int(turn[t]) : t + 1; };

    // Hints only, no result changes, for the selecting cells ahead of the one in hand: the list start and
    // the row of CELL_DATA CELL_DATA_AHEAD cells ahead, the list entries and the sample sums LIST_AHEAD
    // cells ahead, and MOLECULES_AHEAD cells ahead the velocities of the molecules, which lie anywhere in
    // the store and of which the pairs are drawn, and with sub-cells, where every molecule's position is
    // read in a cell that sorts, their positions.
    auto& COLL = SAMPLES.CELL_COLL_COUNT;
    auto& SEP = SAMPLES.CELL_SEP_SUM;
    auto ask_for_cell = [&](int s) {
        const int j = SELECTING(SELECTING_CELL, s);
        prefetch_line(&cells.ICELL(ICELL_START, j));
        prefetch_line(&cells.CD(CELL_LOW_X, j));
        prefetch_line(&cells.CD(CELL_SIGMA_CR_MAX, j));
    };
    auto ask_for_list = [&](int s) {
        const int j = SELECTING(SELECTING_CELL, s);
        const ListColumn list = list_column(pass.continuous);
        const int first = cells.ICELL(ICELL_START, j);
        prefetch_line(list.address(first + 1));
        prefetch_line(list.address(first + SELECTING(SELECTING_COUNT, s)));
        prefetch_line(&COLL(j));
        prefetch_line(&SEP(j));
    };
    auto ask_for_molecules = [&](int s) {
        const int j = SELECTING(SELECTING_CELL, s);
        const ListColumn list = list_column(pass.continuous);
        const float* const pv = MOLECULES.PV.data();
        const std::ptrdiff_t rows = MOLECULES.PV.extent(1);
        const int N = SELECTING(SELECTING_COUNT, s), first = cells.ICELL(ICELL_START, j);
        const bool sorts = pass.subcells && subcells_per_side(N, cells.CD(CELL_FILL_FRACTION, j)) >= 2;
        const float* const pos = POS.data();
        const int* const last = list.address(first + N + 1);
        for (const int* q = list.address(first + 1); q != last; q += list.stride) {
            if (sorts)
                prefetch_line(pos + 3 * (std::ptrdiff_t(*q) - 1));
            prefetch_line(pv + rows * (std::ptrdiff_t(*q) - 1));
        }
    };

    // The clocks of a block: per tested cell the time rule and, when due, its selection number. The cells
    // that select pairs are listed in SELECTING, in turn, and select them after the block's clocks: no
    // collision reads or writes the clock, step, remainder, bound or molecule count of a cell other than
    // the one that collides (a dissociation lists its product in that cell, and a reaction's mark leaves
    // the counts alone until the phase ends), and the clocks draw no random number, so the draws and
    // every result are those of one loop that selects each cell's pairs at its turn.
    for (int begin = 0; begin < turns; begin += TURNS_PER_BLOCK) {
        const int block_end = std::min(turns, begin + TURNS_PER_BLOCK);
        int selecting = 0;
        for (int t = begin; t < block_end; ++t) {
            const int j = cell_of_turn(t);
            // Hints only, no result changes. The row of CELL_DATA of the cell CELL_DATA_AHEAD turns ahead
            // is asked for (in turn the rows lie in sequence, but they are not streamed in time; the clocks
            // and list counts, 8 bytes a cell, are). Cells passed by lie apart: their rows of CELL_DATA (both
            // ends, which may lie in two lines), clocks and counts are asked for.
            if (!skipping && t + CELL_DATA_AHEAD < turns)
                prefetch_line(&cells.CD(CELL_TIME_STEP, t + CELL_DATA_AHEAD + 1));
            if (skipping && t + CELL_DATA_AHEAD < turns) {
                const int ahead = turn[t + CELL_DATA_AHEAD];
                prefetch_line(&cells.CD(CELL_VOLUME, ahead));
                prefetch_line(&cells.CD(CELL_SIGMA_CR_MAX, ahead));
                prefetch_line(&cells.CELL_TIME(ahead));
                prefetch_line(&cells.ICELL(ICELL_COUNT, ahead));
            }

            // Time rule: due when the cell lags by more than its step; one interval of 2 DTC per call.
            const float dtc = cells.CD(CELL_TIME_STEP, j);
            if (!(time - cells.CELL_TIME(j) > dtc)) {
                cells_waited = true;
                pass_cell_by(j, cells.CELL_TIME(j), dtc, time, per_dtm);
                continue;
            }
            cells.CELL_TIME(j) += 2.0 * dtc;
            if (counting)
                pass_cell_by(j, cells.CELL_TIME(j), dtc, time, per_dtm);

            // Selection number. A cell of fewer than two molecules (whose A is its remainder alone, below 1
            // unless a restart set says otherwise) has no pair, and its list draws would leave it.
            const int N = cells.ICELL(ICELL_COUNT, j);
            double A = candidate_pairs(cells, j, N, dtc, fnum, sf);
            const double asked = A;
            const int nsel = selection_count(A);
            if (nsel == SELECTION_LIMIT) [[unlikely]]
                note_held_selections(j, asked, nsel);
            cells.CD(CELL_REMAINDER, j) = static_cast<float>(A - nsel);
            if (nsel <= 0 || N < 2)
                continue;
            ++selecting;
            SELECTING(SELECTING_CELL, selecting) = j;
            SELECTING(SELECTING_COUNT, selecting) = N;
            SELECTING(SELECTING_PAIRS, selecting) = nsel;
        }

        // The selections of the block, cell by cell in turn.
        for (int s = 1; s <= std::min(CELL_DATA_AHEAD, selecting); ++s)
            ask_for_cell(s);
        for (int s = 1; s <= std::min(LIST_AHEAD, selecting); ++s)
            ask_for_list(s);
        for (int s = 1; s <= std::min(MOLECULES_AHEAD, selecting); ++s)
            ask_for_molecules(s);
        for (int s = 1; s <= selecting; ++s) {
            if (s + CELL_DATA_AHEAD <= selecting)
                ask_for_cell(s + CELL_DATA_AHEAD);
            if (s + LIST_AHEAD <= selecting)
                ask_for_list(s + LIST_AHEAD);
            if (s + MOLECULES_AHEAD <= selecting)
                ask_for_molecules(s + MOLECULES_AHEAD);
            select_pairs(SELECTING(SELECTING_CELL, s), SELECTING(SELECTING_COUNT, s),
                         SELECTING(SELECTING_PAIRS, s), pass);
        }
    }

    end_cell_turns(time);

    // Molecules that reactions marked leave the store (and, under continuous indexing, their list).
    if (pass.reactions && MOLECULES.NM > 0)
        remove_marked_molecules();
}
