// Internal to the restart reader and writer: the range checks of the numbers in a restored state, and
// the ranges of the molecules' speeds that the writer holds a set to before writing it.
#ifndef QR4T_APP_RESTART_RESTART_CHECK_H
#define QR4T_APP_RESTART_RESTART_CHECK_H

#include "app/casedata/case_input.h"

// A range of reals that a set holds an item to: low <= value <= high (false for NaN).
struct HeldRange {
    double low;
    double high;
    bool holds(double value) const { return value >= low && value <= high; }
};
// The molecules' velocity components, and a cell's sums of `count` samples of a component and of its
// square: within MOLECULE_SPEED_LIMIT, which keeps the squares and the sums of squares of a cell's
// samples far inside the reals. The writer stops a run before it writes a set beyond them
// (WRITE_RESTART), and the reader refuses such a set.
inline HeldRange molecule_speed_range()
{
    return {-MOLECULE_SPEED_LIMIT, MOLECULE_SPEED_LIMIT};
}
inline HeldRange speed_sum_range(double count)
{
    return {-count * MOLECULE_SPEED_LIMIT, count * MOLECULE_SPEED_LIMIT};
}
inline HeldRange speed_square_sum_range(double count)
{
    return {0.0, count * MOLECULE_SPEED_LIMIT * MOLECULE_SPEED_LIMIT};
}

// Stops the program, naming the file, the array element and the value, when a restored number that
// later steps use as a subscript (corner, triangle, species, cell, reaction or list number) lies
// outside its range.
void check_restored_state();

// Stops the program, naming the file, the item with its subscripts and the value, when a restored real
// is not a finite number or lies outside the range that the run's own state can hold (positions inside
// the box, clocks near the flow time, steps and collision bounds positive and bounded, output and
// sample times ahead of the flow time by at most their intervals). Expects check_restored_state done.
void check_restored_reals();

// Stops the program, naming the files, when files of the restored state disagree with each other (a
// set without its list that mixes files of two writes). check_molecule_count_agrees: the molecule count
// against the last count of the molecule-number history, before any other check. check_files_agree:
// each molecule's position against its cell, and with continuous indexing the cells' groups against
// the molecules' places; expects check_restored_reals done.
void check_molecule_count_agrees();
void check_files_agree();

#endif
