// The open-lattice loop of the molecule move (move_open_lattice.cpp). Internal to the move.
#ifndef QR4T_APP_KERNEL_MOVE_OPEN_LATTICE_H
#define QR4T_APP_KERNEL_MOVE_OPEN_LATTICE_H

#include "app/kernel/move_rules.h"

#include <cstdint>

namespace move_detail {

// Whether every division has a code of 1 or more: no surface reaches any, and all lie in the flow.
bool every_division_open();

// The division cells: one entry per division that tells the open-lattice loop the cell of a common move
// ending in it (see the definition); null when the tables and the lattice do not agree on the divisions.
// A work array of the move, kept between passes.
const int32_t* division_cells(const LatticeTables& t, const LatticeSteps& L, bool every_open);

// The cells' time steps in a table of their own while molecules are passed by in passes that follow one
// another (`follows`), else null (see the definition).
const float* passed_by_steps(bool follows);

// MOVE_MOLECULES's pass at TIME in a pass with `open_paths` and division cells `cells`; steps from
// passed_by_steps; skip the molecules' counts, `skipping` whether any is outstanding.
void move_in_open_lattice(double TIME, const MovePass& pass, const int32_t* cells, const float* steps,
                          uint8_t* skip, bool skipping);

}  // namespace move_detail

#endif
