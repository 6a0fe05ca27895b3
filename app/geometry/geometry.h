// The flowfield geometry: the set-up of divisions, elements and cells for a new run, their adaption
// for a continued one, and the geometric tests that the set-up and the kernel share.
// The point locators (FIND_CELL and friends) are inline in locate.h.
#ifndef QR4T_APP_GEOMETRY_GEOMETRY_H
#define QR4T_APP_GEOMETRY_GEOMETRY_H

#include <cmath>

// ---- set-up, called by the main program

// Divisions and elements of a new run: lattice, triangle connectivity, marking of the surface elements,
// cut-element analysis, division levels and flow volume (progress dialog 107).
void SET_DIVISIONS_AND_ELEMENTS();

// The cells of a new run: nodes at the solid triangles' centroids and the flow divisions' centres,
// "NODES.TXT", and every element with flow joined to the nearest node it can see (progress dialog 111).
void SET_UP_CELLS();

// The cells listed division by division (DIVISION_INFO fields 2 and 3, ICELL row 3).
void INDEX_CELLS_BY_DIVISION();

// The cells of a continued run re-made for a target number of molecules per cell (dialog 144), with
// the molecules moved into them ("Adapt Cells and Continue"). The caller then starts a new sample and,
// with continuous indexing, rebuilds the cell lists (kernel work, which geometry does not call).
void ADAPT_CELLS();

// Every element holding 0 in ELEMENT_CELL joined to a cell; cell volumes, extents and fill fractions.
void COMBINE_ELEMENTS_INTO_CELLS();

// ---- shared tests

// Two-dimensional point-in-triangle test on projected corners (u1, w1), (u2, w2), (u3, w3) and point
// (pu, pw): inside := 1 unless the point lies strictly beyond some edge line from the opposite corner,
// the edge functions taken with a tolerance of 1e-12 (POINT_IN_TRIANGLE) or 1e-8 (_COARSE).
void POINT_IN_TRIANGLE(float u1, float w1, float u2, float w2, float u3, float w3, float pu, float pw,
                       int& inside);
void POINT_IN_TRIANGLE_COARSE(float u1, float w1, float u2, float w2, float u3, float w3, float pu, float pw,
                              int& inside);

// Where the path from P = (x, y, z) over the displacement D = (u, v, w) meets triangle t, as a fraction
// f of the path (0 <= f < 1.01), or f := 1.2 when it does not. Allocation-free: the move's hot path.
void PATH_CROSSES_TRIANGLE(int t, float x, float y, float z, float u, float v, float w, float& f);

// The "no crossing" value of PATH_CROSSES_TRIANGLE.
constexpr float NO_CROSSING = 1.2f;

// PATH_CROSSES_TRIANGLE in two steps, for a caller that tests many triangles (the move): the plane step,
// inline, rejects most of them; the rest is the test of the crossing point against the triangle.
//
// The plane step for the triangle whose row of TRIANGLE_GEOMETRY is g (unit normal, plane constant): the
// fraction of the path at the plane in `fraction`, and false when the path is parallel to the plane or
// meets it outside [0, 1.01) in 4-byte reals, where PATH_CROSSES_TRIANGLE gives NO_CROSSING.
// The path's 4-byte start point and displacement come as 8-byte reals (exact), so that a caller testing
// many triangles converts them once.
inline bool path_meets_plane(const float g[4], double x, double y, double z, double u, double v, double w,
                             double& fraction)
{
    const double nx = g[0], ny = g[1], nz = g[2], d = g[3];
    const double q = nz * w + nx * u + ny * v;
    if (std::fabs(q) <= double(1e-20f))
        return false;
    fraction = -(nz * z + nx * x + ny * y + d) / q;
    const float f = static_cast<float>(fraction);
    return !(f < 0.0f || double(f) >= double(1.01f));
}

// The second step: the crossing point of the path at `fraction` (from the plane step) against triangle
// t; PATH_CROSSES_TRIANGLE's f, the fraction in 4-byte reals or NO_CROSSING.
float path_crossing_in_triangle(int t, float x, float y, float z, float u, float v, float w, double fraction);

#endif
