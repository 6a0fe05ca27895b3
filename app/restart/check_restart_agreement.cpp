// The files of a restored state agree with each other: what one file of a write says about another
// holds. A set list names the write of every file by its length and CRC; a folder without one (a set
// whose list was lost or removed) can hold files of two writes of the same case, each whole and of the
// right length, and the reader took such a mix as one state. What the files must agree on in every set
// the program writes:
// - the molecule count of "QR4TM4.RES" is the last count of the molecule-number history in
//   "QR4TV2.RES" (every set is written right after a sample or the initial state, which record it);
// - each molecule lies in the cell that "QR4TM3.RES" gives it: its position in "QR4TM1.RES" inside that
//   cell's extents in "QR4TC2.RES" (within an element's diagonal, for rounding at the cell's faces);
// - with continuous indexing, each molecule's place in "QR4TM5.RES" holds it, inside its cell's group
//   of "QR4TC2.RES", and the groups hold the NM molecules of "QR4TM4.RES".
#include "app/restart/restart_check.h"

#include "app/restart/restart_items.h"
#include "base/fatal.h"

#include <string>

namespace {

[[noreturn]] void refuse_mix(std::initializer_list<int> files, const std::string& what)
{
    std::string names;
    int n = 0;
    for (int file : files)
        names += std::string(n++ == 0                 ? ""
                             : n == int(files.size()) ? " and "
                                                      : ", ") +
                 RESTART_FILE_NAME[file];
    fatal_stop("Restart files " + names + " come from different writes of the run (" + what +
               "); without the set list QR4TSET.TXT the set cannot be read as one state");
}

}  // namespace

// The count of the last sample against the molecule file's count. Reads only NM and the history (an
// index outside it is left to check_restored_state), so it can come before the ranges are checked,
// where files of two writes would be refused by the first number out of range instead.
void check_molecule_count_agrees()
{
    const auto& R = RUN;
    if (R.HISTORY_INDEX < 1 || R.HISTORY_INDEX > R.NM_HISTORY.extent(2))
        return;
    const int last = R.HISTORY_INDEX > 1 ? R.HISTORY_INDEX - 1 : R.NM_HISTORY.extent(2);
    const float counted = R.NM_HISTORY(2, last);
    if (counted != static_cast<float>(MOLECULES.NM))
        refuse_mix({FILE_MOLS_REST, FILE_RUN_STATE},
                   "QR4TM4.RES holds NM = " + std::to_string(MOLECULES.NM) +
                       " molecules, the molecule-number history of QR4TV2.RES last counted " +
                       value_text(counted));
}

namespace {

// Each molecule inside its cell.
void check_molecule_cells()
{
    const auto& M = MOLECULES;
    const auto& CD = CELLS.CELL_DATA;
    const double margin = DIVISIONS.ELEMENT_DIAGONAL;
    for (int m = 1; m <= M.NM; ++m) {
        const int K = M.IP(IP_CELL, m);
        for (int d = 0; d < 3; ++d) {
            const double x = M.MOL_POS(d + 1, m);
            const double low = CD(CELL_LOW_X + 2 * d, K), high = CD(CELL_HIGH_X + 2 * d, K);
            if (x < low - margin || x > high + margin)
                refuse_mix({FILE_MOLS_POS, FILE_MOLS_IP, FILE_CELLS},
                           "molecule " + std::to_string(m) + " at " + "xyz"[d] + " = " + value_text(x) +
                               " lies outside its cell " + std::to_string(K) + ", which spans " +
                               value_text(low) + " to " + value_text(high));
        }
    }
}

// Continuous indexing: places, groups and the count.
void check_cell_lists()
{
    const auto& M = MOLECULES;
    const auto& C = CELLS;
    long long listed = 0;
    for (int K = 1; K <= C.CELL_COUNT; ++K)
        listed += C.ICELL(ICELL_COUNT, K);
    if (listed != M.NM)
        refuse_mix({FILE_MOLS_REST, FILE_CELLS},
                   "the cell groups of QR4TC2.RES hold " + std::to_string(listed) +
                       " molecules, QR4TM4.RES holds NM = " + std::to_string(M.NM));
    for (int m = 1; m <= M.NM; ++m) {
        const int place = M.IP(IP_PLACE, m), K = M.IP(IP_CELL, m);
        const int first = C.ICELL(ICELL_START, K) + 1,
                  last = C.ICELL(ICELL_START, K) + C.ICELL(ICELL_COUNT, K);
        if (M.XREF(place) != m || place < first || place > last)
            refuse_mix({FILE_MOLS_IP, FILE_XREF, FILE_CELLS},
                       "molecule " + std::to_string(m) + " of cell " + std::to_string(K) + " has its place " +
                           std::to_string(place) + ", which holds molecule " + std::to_string(M.XREF(place)) +
                           ", the cell's group places " + std::to_string(first) + " to " +
                           std::to_string(last));
    }
}

}  // namespace

void check_files_agree()
{
    check_molecule_cells();
    if (RUN.INDEX_MODE == INDEX_CONTINUOUS)
        check_cell_lists();
}
