// The molecule store's operations: opening a new slot, removal with dense renumbering, append of a
// copy, and growth of every molecule array through the scratch files "EXTMOLS.SCR" and "EXTMOLI.SCR".
#ifndef QR4T_APP_KERNEL_MOLECULE_STORE_H
#define QR4T_APP_KERNEL_MOLECULE_STORE_H

#include <string>

// Growth factor of the callers that append one molecule: the 4-byte real nearest to 1.1.
constexpr float MNM_GROWTH = 1.1f;

// Opens molecule slot NM + 1: grows the store when full (EXTEND_MNM), bumps NM and clears every field
// of the slot (position, velocity, rotational energy, place in XREF, cell, species, clock, vibrational
// levels), so that nothing of a removed molecule that once used it survives. Under normal indexing IP
// row 1 holds the index list, not the molecule's own data, and is left alone. Returns the new NM.
// Every path that makes a molecule opens its slot here; references into the store taken before the
// call are stale afterwards.
int open_molecule_slot();

void REMOVE_MOLECULE(int& N, int NCELL);
void ADD_MOLECULE(int K, int NCELL);
void EXTEND_MNM(float FACTOR);

// The slot whose molecule the last REMOVE_MOLECULE copied into the freed one (the last molecule before
// the removal), 0 when the molecule removed was the last itself.
extern int last_removal_source;

// Bytes that one molecule costs the run: its columns of every molecule array (MOL_POS, PV, IP,
// MOL_TIME, MOL_VIB_LEVEL, MOL_SKIP), its share of the index (six XREF places with continuous
// indexing, the note of a changed slot with normal indexing) and its entry in the move's list of due
// molecules. The rows of PV and IP are the store's, or before it is allocated those the gas gives it.
double molecule_bytes();

// Bytes of the arrays kept per cell (cell data, index heads, samples, results, the collisions' lists)
// for the MAX_CELLS cells: the memory holds them beside the molecules.
double cell_bytes();

// The largest capacity MNM the store may reach: its counts are 4-byte integers (XREF holds 6 places
// per molecule with continuous indexing), and its molecules, at molecule_bytes() each, must fit in the
// machine's physical memory beside the cells' arrays.
int molecule_store_limit();

// Stops the run with status 1 when `asked` molecules more than the NM in the store would take it past
// molecule_store_limit(): `what` says what asks them, the message the rest (the limit, the memory, the
// molecule weight). Called where the count is known before any of them is made, so that the run stops
// with its last restart set whole and before the store grows, through the scratch files, towards it.
void stop_if_beyond_the_store(double asked, const std::string& what);

// "the N bytes of memory of this machine" for the messages of the limit (or its counts, when the
// system cannot tell its memory).
std::string memory_text();

// Copies every field of molecule `from` into slot `to` (both within 1 .. MNM).
void copy_molecule(int from, int to);

#endif
