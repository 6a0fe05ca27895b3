// The least collision time of the gas that enters each cell at the triangles it meets (flow-entry and
// outgassing triangles), for the step bound of the cells without a measured collision time.
#ifndef QR4T_APP_KERNEL_ENTERING_FACES_H
#define QR4T_APP_KERNEL_ENTERING_FACES_H

#include <vector>

// A triangle at which gas enters the box.
struct EnteringFace {
    float low[3], high[3];  // the triangle's extent along x, y, z (scaled)
    float time;             // the collision time of the gas entering there (real seconds)
};

// A lattice of bins over the cells' extent, about one bin a cell, and the faces noted in every bin that
// a cell meeting them may reach. Bin b of axis a covers lo[a] + b width[a] onwards; a coordinate beyond
// the lattice counts in its first or last bin, so a bin range holds every point between its ends.
struct FaceBins {
    double lo[3] = {}, width[3] = {1.0, 1.0, 1.0};
    int n[3] = {1, 1, 1};
    std::vector<std::size_t> first;  // (bins + 1) where each bin's faces begin in `face`
    std::vector<int> face;           // the faces' indices, bin after bin
};

// For every cell of CELLS, the least time of the faces it meets: a cell meets a face whose extent comes
// within half an element (half_element, scaled, per axis) of its own along every axis; FLT_MAX where it
// meets none.
class CellEnteringTimes {
public:
    // Takes these faces, unless the cells' extents, the half element and the faces (extents and times)
    // are those of the last call: then the times formed since stand. Otherwise the faces are noted in
    // the bins they reach, and each cell's time is formed anew at its first ask.
    void update(const std::vector<EnteringFace>& faces, const double half_element[3]);
    // The least time of cell c (1 to CELL_COUNT) for the faces of the last update: formed at the cell's
    // first ask from the faces of its own bins (without room for the bins, from every face), then kept.
    float least(int c)
    {
        float& t = least_[std::size_t(c - 1)];
        if (t < 0.0f)
            t = form(c);
        return t;
    }

private:
    bool unchanged(const std::vector<EnteringFace>& faces, const double half_element[3]) const;
    float form(int c);
    bool made_ = false;                 // the faces below are noted, and the cells' extents kept
    std::vector<float> extents_;        // each cell's low and high x, y, z at the last update
    double half_[3] = {0.0, 0.0, 0.0};  // the half element of the last update
    std::vector<EnteringFace> faces_;   // the faces of the last update
    FaceBins bins_;                     // the faces noted in the bins they reach
    bool binned_ = false;               // false where the bins found no room
    std::vector<int> tested_;           // (faces) the last cell that tested each face
    std::vector<float> least_;          // (CELL_COUNT) each cell's least time, -1 before its first ask
};

#endif
