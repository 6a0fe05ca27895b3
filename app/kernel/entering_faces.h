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

// For every cell of CELLS, the least time of the faces it meets: a cell meets a face whose extent comes
// within half an element (half_element, scaled, per axis) of its own along every axis; FLT_MAX where it
// meets none.
class CellEnteringTimes {
public:
    // Forms the cells' least times for these faces, unless the cells' extents, the half element and the
    // faces (extents and times) are those of the last call: then the times of the last call stand. The
    // work is the faces' and the cells' own (each face is noted in the few lattice bins it reaches, each
    // cell tests the faces of its bins), never the cells times the faces.
    void update(const std::vector<EnteringFace>& faces, const double half_element[3]);
    // The least time of cell c (1 to CELL_COUNT) as the last update formed it.
    float least(int c) const { return least_[std::size_t(c - 1)]; }

private:
    bool unchanged(const std::vector<EnteringFace>& faces, const double half_element[3]) const;
    void make(const std::vector<EnteringFace>& faces, const double half_element[3]);
    bool made_ = false;
    std::vector<float> extents_;        // each cell's low and high x, y, z at the last update
    double half_[3] = {0.0, 0.0, 0.0};  // the half element of the last update
    std::vector<EnteringFace> faces_;   // the faces of the last update
    std::vector<float> least_;          // (CELL_COUNT) each cell's least time
};

#endif
