// Internal to the restart reader: the range checks of the numbers in a restored state.
#ifndef QR4T_APP_RESTART_RESTART_CHECK_H
#define QR4T_APP_RESTART_RESTART_CHECK_H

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
