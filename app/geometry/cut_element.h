// How the element analysis reads one element from its x-lines: the test of an element wholly in the flow
// that the initial fill relies on. The set-up applies it to every cut element; the kernel's advice after
// an empty fill applies the same test to the elements of a lattice it considers, so that the count it
// names is one the set-up will find whole.
#ifndef QR4T_APP_GEOMETRY_CUT_ELEMENT_H
#define QR4T_APP_GEOMETRY_CUT_ELEMENT_H

#include "app/geometry/line_sides.h"

#include <array>
#include <span>

constexpr int ELEMENT_LATTICE = 10;  // lattice steps 0..10 across an element's x-min face
constexpr int ELEMENT_LINES = (ELEMENT_LATTICE + 1) * (ELEMENT_LATTICE + 1);  // its x-lines

// The positions across the element (y_a or z_b, a = 0..10) of its x-lines from its low limit and width:
// the first and last pulled in by the tolerance, so that no line runs along an edge of the element.
std::array<double, ELEMENT_LATTICE + 1> element_line_positions(double low, double width, double tol);

// The limits lo..hi (scaled) of element (i, j, k) of division (I, J, K) on the lattice that DIVISIONS'
// widths describe, in 8-byte reals from the box's 4-byte limits and widths.
void element_limits(int I, int J, int K, int i, int j, int k, double lo[3], double hi[3]);

// What one x-line shows of the element x_lo..x_hi that it passes through.
struct LineInElement {
    int tenths = 0;           // tenths of the element's x width in the flow
    bool body = false;        // a body holds a stretch of the line inside the element
    bool low_body = false;    // the line's point on face 1 (x-min) lies inside a body
    bool high_body = false;   // its point on face 2 (x-max) lies inside a body
    bool low_touch = false;   // a surface meets the line at face 1
    bool high_touch = false;  // a surface meets the line at face 2
};
LineInElement line_in_element(const LineSides& line, double x_lo, double x_hi, double tol);

// The share of the element lo..hi in the flow, in thousandths (SUB_ELEMENTS = 1000): the weighted tenths
// in the flow of its 121 x-lines (`lines`, made at element_line_positions with a outer: line a * 11 + b
// at y_a, z_b). An element that a body enters (by less than half a tenth, or between the lines: one of
// `triangles` passes through its inside) counts one short of whole. `triangles` holds every triangle that
// may reach the element; one that does not reach it counts nothing.
int element_share_in_flow(std::span<const LineSides> lines, const double lo[3], const double hi[3],
                          double tol, std::span<const int> triangles);

#endif
