// The molecule-in-cell index in its two modes: normal indexing rebuilds every cell's list in IP row 1
// once per time step; continuous indexing keeps the lists in XREF up to date molecule by molecule,
// with room to spare in every cell (IRCELL), and rebuilds them only when needed.
#ifndef QR4T_APP_KERNEL_CELL_INDEX_H
#define QR4T_APP_KERNEL_CELL_INDEX_H

#include "app/state/molecules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

// A slot noted since the last indexing.
struct NotedSlot {
    int slot;  // the slot, 1 .. the last indexing's NM
    int cell;  // the cell it was counted in
    int to;    // while the counts are made: its present cell (0: beyond NM)
};

// The notes: one bit per slot counted at the last indexing (set once noted) and the log of the notes,
// in storage of the index's (cell_index.cpp), which keeps these views of it current.
struct SlotNotes {
    uint64_t mark = 0;          // MOLECULES.index_kept of the store they are for (0: none taken)
    int indexed_nm = 0;         // the slots noted are 1 .. indexed_nm
    uint64_t* noted = nullptr;  // bit n - 1 of noted[(n - 1) / 64]: slot n is in the log
    NotedSlot* log = nullptr;   // the notes, log[0 .. count)
    int count = 0;              // notes in the log
    int room = 0;               // notes the log has room for
};
extern SlotNotes slot_notes;

// Room in the log for `more` notes beyond those in it.
void make_room_for_notes(int more);

// Slot n is about to take another cell, to receive another molecule's copy, or to be freed: called before
// the change, while IP row 2 of n still holds the cell it was counted in at the last indexing. Slots
// beyond the last indexing's count need no note.
void note_slot_change(int n);

// note_slot_change where the log has room for the note, in line: the move's loop, which notes every
// change of cell, makes room before it starts (make_room_for_notes), so that the loop holds no call (a
// call makes the compiler keep the loop's values in memory across it).
inline void note_slot_change_in_room(int n)
{
    SlotNotes& s = slot_notes;
    if (s.mark == 0 || MOLECULES.index_kept != s.mark || n < 1 || n > s.indexed_nm)
        return;
    uint64_t& word = s.noted[std::size_t(n - 1) / 64];
    const uint64_t bit = uint64_t(1) << ((n - 1) % 64);
    if (word & bit)
        return;
    word |= bit;
    s.log[s.count++] = {n, std::abs(MOLECULES.IP(IP_CELL, n)), 0};
}

// Drops the counts kept for the store: the next indexing counts every molecule, and nothing is noted
// until then. The move drops them in a pass in which every molecule moves, where counting every molecule
// costs less than noting every change of cell.
inline void drop_kept_counts()
{
    MOLECULES.index_kept = 0;
}

#endif
