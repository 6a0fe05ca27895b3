// The flow region that the set-up settled, kept for the lines read after it: the run's checks of where a
// face that puts gas into the box is covered, and the search of the empty fill's advice on other lattices.
// A set of lines (SurfaceLines) first anchors its depths on its probe lines; a line read later that finds
// the gas below them lowers the probes (line_sides.h). The set-up reads lines until the region no longer
// moves and then holds it. Lines made after the set-up read the lines that lowered the set-up's probes
// once, and then hold their anchor too: no line that they read later, as the run draws point after point,
// moves the flow region that every other reader sees.
#ifndef QR4T_APP_GEOMETRY_SETTLED_REGION_H
#define QR4T_APP_GEOMETRY_SETTLED_REGION_H

#include "app/geometry/line_sides.h"

#include <cstdint>

// A 64-bit digest of what the lines of the surfaces and the region they settle on are made from: the box
// limits, the tolerance, the lattice (the divisions and their widths, the elements per division of the
// cells), the surfaces' triangles (their surface, corners and normals). Two of these that differ give one
// digest only by chance (about 2^-64).
std::uint64_t surfaces_digest();

// Keeps the region that the set-up's lines L settled (their gas_found()), for the present surfaces and
// box.
void keep_settled_region(const SurfaceLines& L);

// Settles L on the region that the set-up kept for the present surfaces and box: L reads the lines that
// lowered the set-up's probes and then holds its anchor. Where none is kept but the lattice holds the
// cells of a set-up (a run continued from the restart set, which runs no set-up), the region is formed
// again from them: L reads the element analysis' x-lines through every column of elements that holds
// gas in a surface division, which lowers its probes as the set-up's lines lowered them, and what
// lowered them is kept for the later readers. Without either (surfaces set in place without a set-up)
// L settles on its own probe lines.
void settle_on_set_up_region(SurfaceLines& L);

// Forgets the region kept, so that the next reader forms it again: a continued run, whose restart set
// replaces the state of any set-up made before in the process.
void forget_settled_region();

#endif
