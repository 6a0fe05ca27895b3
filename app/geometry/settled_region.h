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

// A 64-bit digest of what the lines of the surfaces are made from: the box limits, the tolerance, the
// surfaces' triangles (their surface, corners and normals). Two sets of surfaces that differ give one
// digest only by chance (about 2^-64).
std::uint64_t surfaces_digest();

// Keeps the region that the set-up's lines L settled (their gas_found()), for the present surfaces and
// box.
void keep_settled_region(const SurfaceLines& L);

// Settles L on the region that the set-up kept for the present surfaces and box (on its own probe lines
// where none is kept, as for surfaces set in place without a set-up): L reads the lines that lowered the
// set-up's probes and then holds its anchor.
void settle_on_set_up_region(SurfaceLines& L);

#endif
