// The molecule-in-cell index in its two modes: normal indexing rebuilds every cell's list in IP row 1
// once per time step; continuous indexing keeps the lists in XREF up to date molecule by molecule,
// with room to spare in every cell (IRCELL), and rebuilds them only when needed.
#ifndef QR4T_APP_KERNEL_CELL_INDEX_H
#define QR4T_APP_KERNEL_CELL_INDEX_H

#include "app/state/molecules.h"

void INDEX_MOLECULES();
void RESET_CONTINUOUS_INDEXING();
void INSERT_INTO_CELL_LIST(int K, int N);
void REMOVE_FROM_CELL_LIST(int K, int N);
void CHECK_INDEX();

// Lays out the rooms and starts of the continuous index for the present counts in ICELL row 2 (every
// count set to 0 afterwards): room int(4.95 n + int(MNM / MAX_CELLS)), groups end to end.
void lay_out_cell_rooms();

// ---- The normal index from the last one.
// The time-step loop's indexing need not count every molecule: the cells' counts of the last indexing,
// kept, and the slots changed since give the counts of this one, from which the lists are laid out and
// filled as INDEX_MOLECULES fills them. Between two indexings every change of a slot's cell, every
// removal (which copies the last molecule into a slot and frees that one) and every new slot within the
// last indexing's count is noted (note_slot_change).

// The normal index after a pass: the lists INDEX_MOLECULES makes, from the kept counts and the slots
// noted since the last indexing; INDEX_MOLECULES itself when nothing is kept for this store (the first
// indexing, a new or rewritten store, other cells) or the notes do not fit the counts.
void update_normal_index();

// Slot n is about to take another cell, to receive another molecule's copy, or to be freed: called before
// the change, while IP row 2 of n still holds the cell it was counted in at the last indexing. Slots
// beyond the last indexing's count need no note. Nothing to do while no counts are kept for the store
// (the test is made here, in line, since the move calls it for every change of cell).
void note_kept_slot_change(int n);
inline void note_slot_change(int n)
{
    if (MOLECULES.index_kept != 0)
        note_kept_slot_change(n);
}

// Drops the counts kept for the store: the next indexing counts every molecule, and nothing is noted
// until then. The move drops them in a pass in which every molecule moves, where counting every molecule
// costs less than noting every change of cell.
inline void drop_kept_counts()
{
    MOLECULES.index_kept = 0;
}

#endif
