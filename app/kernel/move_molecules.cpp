// The "Moving" phase: MOVE_MOLECULES decides which molecules are due under the per-cell time steps,
// advances their clocks and hands each due molecule to a path: the open-lattice loop
// (move_open_lattice.cpp) when no min-x side is periodic, the moving wall or counts separation crossings,
// else the general loop here, whose turns take the open path or the general one (move_rules.h,
// move_one_molecule.cpp). The passes' bookkeeping (the counts of molecules passed by, the list of the
// molecules a pass tests, the look-ahead) is move_bookkeeping.h's.
//
// Reads NM, TIME, DTM, OUTPUT_TIME, the molecules' cells and clocks and CELL_DATA field 13. Writes the
// clocks, MOVE_COUNT, DEBUG_MOLECULE and MOL_SKIP, and through the paths everything they write.
#include "app/kernel/kernel_move.h"

#include "app/kernel/cell_index.h"
#include "app/kernel/move_bookkeeping.h"
#include "app/kernel/move_open_lattice.h"
#include "app/kernel/move_rules.h"
#include "app/state/cells.h"
#include "app/state/divisions.h"
#include "app/state/molecules.h"
#include "app/state/run.h"

#include <cstdint>

using namespace move_detail;

namespace {

// Molecule N's turn in the pass at flow time TIME: when it is due (take_turn), its clock advances
// by 2 DTC, MOVE_COUNT by one, and the molecule is moved for 2 DTC, its cell's step DTC; otherwise it is
// passed by in the passes in which it surely stays not due (skip, per_dtm: see pass_by). A removal leaves N
// one less.
inline void move_if_due(int& N, double TIME, const MovePass& pass, uint8_t* skip, double per_dtm)
{
    auto& M = MOLECULES;
    int NCI = M.IP(IP_CELL, N);
    const float DTC = CELLS.CELL_DATA(CELL_TIME_STEP, NCI);
    float DTIM;
    const Turn turn = take_turn(TIME, M.MOL_TIME(N), DTC, DTIM);
    if (turn == Turn::NOT_DUE) {
        pass_by(skip, N, M.MOL_TIME(N), DTC, TIME, per_dtm);
        return;
    }
    RUN.MOVE_COUNT += 1.0;
    if (turn == Turn::HELD)
        return;
    const int n = N;
    int II = MOVE_PENDING;
    if (!move_on_open_path(N, NCI, DTIM, pass))
        move_for_time_on(N, NCI, DTIM, II, pass);
    // Still in slot N (not removed): the passes it may now be passed by, from its new cell's step.
    if (N == n)
        pass_by(skips_for_store(), N, M.MOL_TIME(N), CELLS.CELL_DATA(CELL_TIME_STEP, M.IP(IP_CELL, N)), TIME,
                per_dtm);
}

}  // namespace

// MOVE_MOLECULES: every molecule present at the start of the pass is considered once. A molecule is
// due when TIME - MOL_TIME exceeds its cell's time step DTC; its clock then advances by 2 DTC and it is
// moved for that time, so on average it moves once every 2 DTC / DTM passes. A removal copies the last
// molecule into slot N and steps N back, so the loop visits slot N again; molecules added during the
// pass (surface-reaction products) come after NM and are moved when due.
void MOVE_MOLECULES()
{
    auto& M = MOLECULES;
    const double TIME = RUN.TIME;
    M.DEBUG_MOLECULE = -1;
    MovePass pass = move_pass();
    bool follows = false;
    uint8_t* skip = prepare_skips(TIME, follows);
    // A pass that tests every molecule changes the cells of a large share of them (in a stream of one step
    // for all, most of them): the indexing then counts every molecule, which costs less than noting every
    // change. While molecules are passed by, few change cells, and each change is noted.
    if (!skips_outstanding())
        drop_kept_counts();
    // Nothing in the passes changes the division codes or the element cells: they are looked at again
    // only when a pass does not follow the last one (or the tables are others).
    static struct {
        bool all_open = false;           // every division open
        const int32_t* cells = nullptr;  // the division cells, or null
        uint64_t element_cell = 0;       // the generation of ELEMENT_CELL they were made for
    } lattice;
    if (!follows || lattice.element_cell != DIVISIONS.ELEMENT_CELL.generation()) {
        lattice.all_open = every_division_open();
        lattice.cells = division_cells(pass.tables, pass.L, lattice.all_open);
        lattice.element_cell = DIVISIONS.ELEMENT_CELL.generation();
    }
    pass.all_open = pass.open_paths && lattice.all_open;
    const int32_t* cells = pass.open_paths ? lattice.cells : nullptr;
    const float* steps = passed_by_steps(follows);
    if (cells) {
        move_in_open_lattice(TIME, pass, cells, steps, skip, skips_outstanding());
    } else {
        // The general loop: every molecule's turn through move_if_due.
        const bool skipping = skips_outstanding();
        const double per_dtm = skip_rate(RUN.DTM);
        Lookahead ahead;
        auto rows = [](int m) {
            const auto& S = MOLECULES;
            prefetch_molecule_rows(S.IP.data(), S.IP.extent(1), S.MOL_TIME.data(), S.MOL_POS.data(),
                                   S.PV.data(), S.PV.extent(1), m);
        };
        for (int N = 1; N <= M.NM; ++N) {
            if (skipping) {
                N = next_to_test(skip, N, M.NM);
                if (N > M.NM)
                    break;
            }
            ahead.come_to(N, skip, skipping, M.NM, rows, prefetch_cell_time_step);
            move_if_due(N, TIME, pass, skip, per_dtm);
            skip = skips_for_store();
        }
    }
    end_skips(TIME);
}
