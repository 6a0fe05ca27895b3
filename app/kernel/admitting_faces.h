// Which face divisions of the stream and constant-pressure sides admit gas: the one rule that the entry at
// the box sides and the empty fill's question whether gas can ever enter the box (side_admits_gas) read.
#ifndef QR4T_APP_KERNEL_ADMITTING_FACES_H
#define QR4T_APP_KERNEL_ADMITTING_FACES_H

#include "app/state/box.h"
#include "app/state/divisions.h"

// The face divisions of one side: the two counts (i1 outer, i2 inner) and the division of (i1, i2).
struct SideLattice {
    int side;
    int count1, count2;
    void division(int i1, int i2, int& ix, int& iy, int& iz) const
    {
        const auto& B = BOX;
        switch (side) {
        case 1:
        case 2: ix = side == 1 ? 1 : B.DIVISIONS_X, iy = i1, iz = i2; break;
        case 3:
        case 4: ix = i1, iy = side == 3 ? 1 : B.DIVISIONS_Y, iz = i2; break;
        default: ix = i1, iy = i2, iz = side == 5 ? 1 : B.DIVISIONS_Z; break;
        }
    }
};
SideLattice side_lattice(int side);

// What the entry knows of a face division of a stream or constant-pressure side. Only what is exact
// closes a division: a division that no rule here closes is drawn at, however little of its face lets
// gas in.
enum class FaceDivision : signed char {
    NO_FLOW,  // DIVISION_INFO field 1 is 0: admits nothing
    OPEN,     // no surface reaches the division: every face point admits
    COVERED,  // its face lies wholly under surface triangles lying on it: every face point is covered
    CLOSED,   // every face point not covered finds no cell (solid across the face)
    PARTLY,   // a surface reaches it and neither rule closes it: some face points may admit
};

// The decision for face division (i1, i2) of side `side`, division (ix, iy, iz), a surface division:
// made at its first ask after a set-up from the set-up's tables (no random number is drawn) and kept
// until the box, the lattice or the surfaces are set up anew.
FaceDivision surface_face_division(int side, const SideLattice& lattice, int i1, int i2, int ix, int iy,
                                   int iz);

// The decision for face division (i1, i2) of side `side`. Asked for every face division that is due
// molecules, so the divisions that no surface reaches are told here.
inline FaceDivision face_division(int side, const SideLattice& lattice, int i1, int i2)
{
    int ix, iy, iz;
    lattice.division(i1, i2, ix, iy, iz);
    const int code = DIVISIONS.DIVISION_INFO(DIVISION_CODE, iz, iy, ix);
    if (code == 0)
        return FaceDivision::NO_FLOW;
    if (code > 0)
        return FaceDivision::OPEN;
    return surface_face_division(side, lattice, i1, i2, ix, iy, iz);
}

// Whether a division so decided admits nothing, wherever its face points are drawn.
inline bool admits_nothing(FaceDivision f)
{
    return f == FaceDivision::NO_FLOW || f == FaceDivision::COVERED || f == FaceDivision::CLOSED;
}

#endif
