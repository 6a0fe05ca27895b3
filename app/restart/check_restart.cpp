// The numbers of a restored state that later steps use as subscripts: corner, triangle, species, cell,
// reaction and list numbers. A damaged restart set can hold any value there, and the kernel, the
// geometry and the displays index with them unchecked, so the reader refuses a set whose numbers leave
// their ranges, naming the file, the array element and the value.
#include "app/restart/restart_check.h"

#include "app/restart/restart_items.h"
#include "app/state/case_ranges.h"
#include "base/fatal.h"

#include <string>

namespace {

// Stops unless low <= value <= high.
void in_range(int value, int low, int high, int file, const std::string& element)
{
    if (value < low || value > high)
        fatal_stop(std::string("Restart file ") + RESTART_FILE_NAME[file] + ": " + element + " = " +
                   std::to_string(value) + " lies outside " + std::to_string(low) + " to " +
                   std::to_string(high));
}

// Stops unless the value lies in a range of the flow data's items.
void in_range(int value, ItemRange range, int file, const std::string& element)
{
    in_range(value, range.low, range.high, file, element);
}

std::string at(const char* array, int i)
{
    return std::string(array) + "(" + std::to_string(i) + ")";
}

std::string at(const char* array, int i, int j)
{
    return std::string(array) + "(" + std::to_string(i) + ", " + std::to_string(j) + ")";
}

std::string at(const char* array, int i, int j, int k)
{
    return std::string(array) + "(" + std::to_string(i) + ", " + std::to_string(j) + ", " +
           std::to_string(k) + ")";
}

void check_surfaces()
{
    const auto& S = SURFACE;
    const int F = FILE_RUN_STATE;
    for (int t = 1; t <= S.TRIANGLE_COUNT; ++t) {
        for (int c = 1; c <= 3; ++c)
            in_range(S.TRIANGLE(c, t), 1, S.POINT_COUNT, F, at("TRIANGLE", c, t));
        int kind = S.TRIANGLE(TRIANGLE_KIND, t);
        if (kind == 0)
            in_range(kind, 1, S.SOLID_TRIANGLE_COUNT, F, at("TRIANGLE", TRIANGLE_KIND, t));
        in_range(kind, -S.ENTRY_TRIANGLE_COUNT, S.SOLID_TRIANGLE_COUNT, F, at("TRIANGLE", TRIANGLE_KIND, t));
        in_range(S.TRIANGLE_SURFACE(t), 1, S.SURFACE_COUNT, F, at("TRIANGLE_SURFACE", t));
    }
    for (int k = 1; k <= S.SOLID_TRIANGLE_COUNT; ++k)
        in_range(S.SOLID_TRIANGLE(1, k), 1, S.TRIANGLE_COUNT, F, at("SOLID_TRIANGLE", 1, k));
    for (int e = 1; e <= S.ENTRY_TRIANGLE_COUNT; ++e)
        in_range(S.ENTRY_TRIANGLE(e), 1, S.TRIANGLE_COUNT, F, at("ENTRY_TRIANGLE", e));
    for (int n = 1; n <= S.SURFACE_COUNT; ++n) {
        in_range(S.SURFACE_FIRST_TRIANGLE(n), 0, S.TRIANGLE_COUNT, F, at("SURFACE_FIRST_TRIANGLE", n));
        in_range(S.SURFACE_TRIANGLE_COUNT(n), 0, S.TRIANGLE_COUNT - S.SURFACE_FIRST_TRIANGLE(n), F,
                 at("SURFACE_TRIANGLE_COUNT", n));
    }
}

void check_gas()
{
    const auto& G = GAS;
    const int F = FILE_RUN_STATE;
    const int NS = G.SPECIES_COUNT;
    for (int K = 1; K <= BOX_SIDES; ++K) {
        in_range(BOX.BOUNDARY_CODE(K), BOUNDARY_CODE_RANGE, F, at("BOUNDARY_CODE", K));
        // The flow-data reader's condition: the move makes only side 1 a moving wall.
        if (!code_allowed_at_side(BOX.BOUNDARY_CODE(K), K))
            fatal_stop(std::string("Restart file ") + RESTART_FILE_NAME[F] + ": " + at("BOUNDARY_CODE", K) +
                       " = " + std::to_string(BOX.BOUNDARY_CODE(K)) +
                       ": only side 1 at XMIN can be a moving wall");
    }
    if (G.MAX_VIB_MODES > 0) {
        for (int L = 1; L <= NS; ++L)
            in_range(G.VIB_MODE_COUNT(L), vib_mode_range(G.MAX_VIB_MODES), F, at("VIB_MODE_COUNT", L));
    }
    for (int N = 1; N <= G.GAS_REACTIONS; ++N) {
        for (int i = 1; i <= 2; ++i) {
            in_range(G.REACTION_REACTANTS(i, N), 1, NS, F, at("REACTION_REACTANTS", i, N));
            in_range(G.REACTION_PRODUCT_COUNT(i, N), 0, 2, F, at("REACTION_PRODUCT_COUNT", i, N));
            for (int j = 1; j <= G.REACTION_PRODUCT_COUNT(i, N); ++j)
                in_range(G.REACTION_PRODUCTS(i, N, j), 1, NS, F, at("REACTION_PRODUCTS", i, N, j));
        }
        // The kinds of reaction: exchange (1, 1), dissociation (2, 1), recombination (1, 0); the
        // collisions take any other pair of counts for another kind (a first count of 0 read a
        // third-body table before its array, found by the fuzz harness restart_items).
        const int first = G.REACTION_PRODUCT_COUNT(1, N);
        in_range(first, 1, 2, F, at("REACTION_PRODUCT_COUNT", 1, N));
        in_range(G.REACTION_PRODUCT_COUNT(2, N), first == 2 ? 1 : 0, 1, F,
                 at("REACTION_PRODUCT_COUNT", 2, N));
        // A recombination keeps its third body in (2, N, 1): a species, or minus a third-body table;
        // 0 is neither (it read the third-body table 0, found by the fuzz harness restart_items).
        if (G.REACTION_PRODUCT_COUNT(2, N) == 0) {
            const int third = G.REACTION_PRODUCTS(2, N, 1);
            if (third <= 0)
                in_range(third, -G.THIRD_BODY_TABLES, -1, F, at("REACTION_PRODUCTS", 2, N, 1));
        }
    }
    if (G.GAS_REACTIONS > 0) {
        for (int i = 1; i <= NS; ++i) {
            for (int j = 1; j <= NS; ++j) {
                int count = G.REACTION_PAIR_COUNT(i, j);
                in_range(count, 0, G.GAS_REACTIONS, F, at("REACTION_PAIR_COUNT", i, j));
                for (int k = 1; k <= count; ++k)
                    in_range(G.REACTION_PAIR_LIST(k, i, j), 1, G.GAS_REACTIONS, F,
                             at("REACTION_PAIR_LIST", k, i, j));
            }
        }
    }
    for (int N = 1; N <= G.SURFACE_REACTIONS; ++N) {
        // The incident species, negated in either row while the first molecule of a two-molecule
        // reaction waits on the surface for its partner: the mark is state that every set written
        // during such a wait carries (refusing it lost the run's later sets).
        const int first = G.SURF_REACTANTS(1, N);
        if (first < 0)
            in_range(first, -NS, -1, F, at("SURF_REACTANTS", 1, N));
        else
            in_range(first, 1, NS, F, at("SURF_REACTANTS", 1, N));
        in_range(G.SURF_REACTANTS(2, N), OPTIONAL_SPECIES_LEAST, NS, F, at("SURF_REACTANTS", 2, N));
        for (int i = 1; i <= 6; ++i)
            in_range(G.SURF_REACTION_PRODUCTS(i, N), OPTIONAL_SPECIES_LEAST, NS, F,
                     at("SURF_REACTION_PRODUCTS", i, N));
    }
    if (G.SURFACE_REACTIONS > 0) {
        for (int L = 1; L <= NS; ++L) {
            int count = G.SURF_REACTION_SPECIES_COUNT(L);
            in_range(count, 0, G.SURFACE_REACTIONS, F, at("SURF_REACTION_SPECIES_COUNT", L));
            for (int k = 1; k <= count; ++k)
                in_range(G.SURF_REACTION_SPECIES_LIST(k, L), 1, G.SURFACE_REACTIONS, F,
                         at("SURF_REACTION_SPECIES_LIST", k, L));
        }
    }
}

// The counts and codes of the run-state record that the run divides by, adds up or switches on, in the
// ranges the flow data allow them (the items whose every value has a meaning, such as the initial state
// and gas, are not checked: a run started with them writes them) (a rotational degree of freedom of
// 2147483646 overflowed the sum of a pair's degrees, found by the fuzz harness restart_items), and the next
// entry of the molecule-number history, written at every sample and read by its display.
void check_run_counts()
{
    const auto& R = RUN;
    const auto& G = GAS;
    const int F = FILE_RUN_STATE;
    constexpr int BIG = 2147483647;
    // Counters that the run adds 1 to keep room for it: no run makes 2^30 outputs, samples or
    // substitutions (an output count of 2147483647 overflowed at the next output, found by the fuzz
    // harness restart_items).
    constexpr int COUNTER_MAX = 1 << 30;
    // Kept: the flow-data reader's ranges of the counts the set-up divides by (division by 0).
    in_range(R.MOVES_PER_COLL_TIME, DIVISOR_COUNT_RANGE, F, "MOVES_PER_COLL_TIME");
    in_range(R.MOVES_PER_TRANSIT, DIVISOR_COUNT_RANGE, F, "MOVES_PER_TRANSIT");
    in_range(R.SAMPLES_PER_OUTPUT, DIVISOR_COUNT_RANGE, F, "SAMPLES_PER_OUTPUT");
    // Kept: the counters of the run, 0 or more by the kernel's rule, with room for the kernel's additions
    // (overflow of a 4-byte integer).
    in_range(R.ROUNDOFF_COUNT, 0, COUNTER_MAX, F, "ROUNDOFF_COUNT");
    in_range(R.OUTPUT_COUNT, 0, COUNTER_MAX, F, "OUTPUT_COUNT");
    in_range(SAMPLES.SAMPLE_COUNT, 0, COUNTER_MAX, F, "SAMPLE_COUNT");
    // Kept: the kernel's rule (a molecule count), the output units' range, the subscripts of the flow
    // lines, the sub-elements that the collisions divide by.
    in_range(SAMPLES.NM_SAMPLE_START, 0, BIG, F, "NM_SAMPLE_START");
    in_range(R.PICTURE_COUNTER, 0, COUNTER_MAX, F, "PICTURE_COUNTER");
    in_range(R.OUTPUT_UNITS, 1, 3, F, "OUTPUT_UNITS");
    in_range(DISPLAY.FLOW_LINE_COUNT, 0, int(DISPLAY.FLOW_LINE_X.size()), F, "FLOW_LINE_COUNT");
    in_range(DIVISIONS.SUB_ELEMENTS, 1, BIG, F, "SUB_ELEMENTS");
    // Kept: the flow-data reader's ranges (a pair's degrees of freedom overflowed their sum).
    for (int L = 1; L <= G.SPECIES_COUNT; ++L) {
        in_range(G.SPECIES_ROTATION(1, L), ROTATION_RANGE, F, at("SPECIES_ROTATION", 1, L));
        in_range(G.SPECIES_ROTATION(2, L), RELAXATION_NUMBER_RANGE, F, at("SPECIES_ROTATION", 2, L));
    }
    // Kept: a subscript.
    in_range(R.HISTORY_INDEX, 1, R.NM_HISTORY.extent(2), F, "HISTORY_INDEX");
}

void check_divisions()
{
    const auto& D = DIVISIONS;
    const auto& B = BOX;
    const int cells = CELLS.CELL_COUNT;
    for (int ix = 1; ix <= B.DIVISIONS_X; ++ix) {
        for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy) {
            for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz) {
                // A surface division holds minus its number; the code is compared as it is, since
                // negating the lowest 4-byte integer overflows.
                int code = D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix);
                if (code < 0)
                    in_range(code, -D.SURFACE_DIVISION_COUNT, -1, FILE_RUN_STATE,
                             "DIVISION_INFO(1, " + std::to_string(iz) + ", " + std::to_string(iy) + ", " +
                                 std::to_string(ix) + ")");
            }
        }
    }
    // Every element's cell, or a value below 1 for an element without a cell.
    for (std::size_t i = 0; i < D.ELEMENT_CELL.size(); ++i) {
        if (D.ELEMENT_CELL.data()[i] > cells)
            in_range(D.ELEMENT_CELL.data()[i], -2147483647, cells, FILE_ELEMENTS,
                     "ELEMENT_CELL element " + std::to_string(i + 1));
    }
    for (int k = 1; k <= D.SURFACE_DIVISION_COUNT; ++k) {
        int count = D.SURFACE_INDEX(SURFACE_INDEX_COUNT, k);
        int start = D.SURFACE_INDEX(SURFACE_INDEX_START, k);
        in_range(start, 0, D.TOTAL_SURFACE_INDEX_SIZE, FILE_RUN_STATE, at("SURFACE_INDEX", 2, k));
        in_range(count, 0, D.TOTAL_SURFACE_INDEX_SIZE - start, FILE_RUN_STATE, at("SURFACE_INDEX", 1, k));
    }
    for (int i = 1; i <= D.TOTAL_SURFACE_INDEX_SIZE; ++i)
        in_range(D.TOTAL_SURFACE_INDEX(i), 1, SURFACE.TRIANGLE_COUNT, FILE_RUN_STATE,
                 at("TOTAL_SURFACE_INDEX", i));
}

void check_molecules()
{
    const auto& M = MOLECULES;
    const int cells = CELLS.CELL_COUNT;
    for (int m = 1; m <= M.NM; ++m) {
        // The cell. A recombination negates it only within the collisions, and the molecule leaves the
        // store before the phase ends, so no set holds a negative one; taken from a damaged set it made
        // the move read outside the table of the cells' steps.
        in_range(M.IP(IP_CELL, m), 1, cells, FILE_MOLS_IP, at("IP", IP_CELL, m));
        if (M.IP_ROWS == 3)
            in_range(M.IP(IP_SPECIES, m), 1, GAS.SPECIES_COUNT, FILE_MOLS_IP, at("IP", IP_SPECIES, m));
    }
    if (RUN.INDEX_MODE != INDEX_CONTINUOUS)
        return;
    // Continuous indexing: each cell's group of XREF lies inside the list, holds no more molecules
    // than its room, and names molecules in use; each molecule's place lies inside the list.
    const auto& C = CELLS;
    for (int K = 1; K <= cells; ++K) {
        int start = C.ICELL(ICELL_START, K);
        int room = C.IRCELL(K);
        in_range(start, 0, RUN.XREF_SIZE, FILE_CELLS, at("ICELL", ICELL_START, K));
        in_range(room, 0, RUN.XREF_SIZE - start, FILE_RUN_STATE, at("IRCELL", K));
        in_range(C.ICELL(ICELL_COUNT, K), 0, room, FILE_CELLS, at("ICELL", ICELL_COUNT, K));
        for (int n = 1; n <= C.ICELL(ICELL_COUNT, K); ++n)
            in_range(M.XREF(start + n), 1, M.NM, FILE_XREF, at("XREF", start + n));
    }
    for (int m = 1; m <= M.NM; ++m)
        in_range(M.IP(IP_PLACE, m), 1, RUN.XREF_SIZE, FILE_MOLS_IP, at("IP", IP_PLACE, m));
}

}  // namespace

void check_restored_state()
{
    check_surfaces();
    check_gas();
    check_run_counts();
    check_divisions();
    check_molecules();
}
