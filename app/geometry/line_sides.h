// Which side of the surfaces a point lies on, told by the straight line through it along an axis of the
// box. Every stage of the set-up that needs the side of a point asks here: the element analysis (its
// x-lines, their stretches in the flow, the face flags), the groups that find the gas, and the check of
// the triangles lying on the box's faces; the kernel asks it whether a point of an entry or outgassing
// triangle, or of a box face, lies under a body.
#ifndef QR4T_APP_GEOMETRY_LINE_SIDES_H
#define QR4T_APP_GEOMETRY_LINE_SIDES_H

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

using Point2 = std::array<double, 2>;  // a point across an axis: its coordinates along the two axes across it
using Extent =
    std::array<double, 4>;  // a rectangle across an axis: low and high first axis, low and high second

// The k-th (0 or 1) of the two axes across `axis` (0 x, 1 y, 2 z), in cyclic order: the first across the
// second points up `axis` (x: y, z; y: z, x; z: x, y).
inline int across(int axis, int k)
{
    return (axis + 1 + k) % 3;
}

// Coordinate `axis` (0 x, 1 y, 2 z) of surface point p (scaled).
float point_coordinate(int p, int axis);

// Surface point p seen along `axis`.
Point2 point_across(int p, int axis);

// Corner c (1..3) of triangle t seen along `axis`.
Point2 corner_across(int t, int c, int axis);

// Twice the signed area of a, b, c: positive where they turn counter-clockwise.
double orient(const Point2& a, const Point2& b, const Point2& c);

// The tolerance of the set-up's geometric tests: GEOMETRY_TOLERANCE, or where the box stands off the
// origin FAR_TOLERANCE_SPACINGS spacings of the 4-byte reals at its farthest limit where that is wider
// (corners, element limits and lines are each rounded to that spacing there).
double analysis_tolerance();

// Items (triangles, sides) listed by the cells of a grid over the box's section across one axis, each in
// every cell that its extent there, widened by GEOMETRY_TOLERANCE, reaches: those that a line along the
// axis through a cell, or a piece of a face within a rectangle, may meet. A line tested against every
// triangle made the set-up grow with the square of the triangles (a tube of 12800 triangles on the box's
// sides took minutes).
class PlaneGrid {
public:
    // Lists the items 0 .. extents.size() - 1 by their extents across `axis`.
    void build(int axis, std::vector<Extent> extents);

    // The items listed in the cell of the point q.
    std::span<const int> at(const Point2& q) const;

    // The items listed in the cells that the rectangle e reaches, each once, into `out`.
    void within(const Extent& e, std::vector<int>& out) const;

private:
    // The cell of coordinate x along the section's axis k (0 or 1), within 0 .. n - 1.
    int cell(double x, int k) const;

    int n_ = 1;                 // cells along each axis of the section
    double low_[2] = {0, 0};    // the section's low corner (scaled)
    double width_[2] = {1, 1};  // a cell's widths (scaled)
    std::vector<int> start_;    // (n x n + 1) start of each cell's list in list_
    std::vector<int> list_;     // the items of every cell, cell after cell
};

// Whether triangle t, seen along `axis`, covers q, sides and corners included: w takes q's weights of its
// three corners, so that the point of the triangle over q lies at the weighted sum of the corners'
// coordinates along the axis. A triangle parallel to the axis covers nothing.
bool covers(int t, int axis, const Point2& q, double w[3]);

// The crossings of the surfaces with one straight line through the box along an axis, in order along it,
// and the number of bodies that each stretch of it lies in.
// Crossings at one position form one group: two bodies' touching faces, a sheet's two sides (however each
// side is meshed: crossings lie at one position where each lies within the tolerance of the other's
// plane, which along a line meeting them at a shallow angle is far more than the tolerance), the
// triangles of one face that the line meets at their shared side. Each crossing counts by the way its
// triangle faces: moving up the axis, a triangle whose flow side faces down is entered (+1), one whose
// flow side faces up is left (-1); within a group each surface counts once in the direction of its
// crossings' sum. A line through a side or corner of a surface crosses it by how the surface winds around
// the line: the line is taken an infinitesimal step up the axes across it (once through the shared side
// of two triangles, not at all at a corner of the surface's outline or a ridge that it only touches; a
// line lying in a face parallel to it lies on the face's high side).
// The depth of each stretch is absolute, anchored at points whose side is known (SurfaceLines): a line
// lying wholly in the solid behind one-sided walls, or crossing only a body sunk into a ground, reads
// solid. A depth of 0 or less is the gas. So the answer depends neither on the order in which the
// surfaces or their triangles are listed nor on which of two coincident faces comes first. A triangle
// lying on a box face across the axis with its flow side facing into the box is passed over: it bounds
// the box there, and says of the box's side only what the triangles lying on the face are checked for (a
// plate on the floor facing in may stand under a body's own bottom); one facing out of the box is a
// body's own face there, and counts.
struct LineSides {
    std::vector<double> at;  // where each group meets the line (scaled), increasing
    std::vector<int> met;    // a triangle of each group, for messages
    std::vector<int> depth;  // (groups + 1) bodies the line lies in: before the first group, after each
    // (groups) the group holds a triangle all but parallel to the line, met where the rounding of its
    // corners puts it: the stretches beside it are read, but set no anchor
    std::vector<char> grazing;
    bool crossed = false;  // a group changes the depth: without one the line lies wholly on one side

    // The depth just beyond s up the axis (`up`) or just below it: a group within tol of s counts as
    // passed going up and as not reached going down.
    int depth_beside(double s, double tol, bool up) const;

    // The distance from s to the nearest group (infinity where there is none).
    double clearance(double s) const;
};

// A line that found the gas below the probes' least depth and lowered them: where it lies, so that other
// lines of the same surfaces (another lattice's probes, the run's lines after the set-up) find the same
// region (settled_region.h).
struct GasFound {
    int axis;  // the line's axis (0 x, 1 y, 2 z)
    Point2 q;  // its place across the axis (scaled)
};

// The lines of one set-up: every surface triangle listed across each axis (on first use), with what the
// lines need of it.
//
// Where the depth along a line is anchored. The crossings of a line give the depth along it up to a
// constant: the number of bodies at its start. That constant follows from any other line through one of
// its points, whose depth is known there, and the surfaces that bound a region decide its side however
// far from it they stand (the solid around a duct of walls facing in, in a corner of the box that no
// straight line from it to a wall reaches). So the depth is first settled on a lattice of probe lines
// through the whole box (along each axis, at a few dozen positions across it that no element plane or
// tenth plane holds): the lines that meet at a probe point, where no surface passes near, differ there by
// their constants, which fixes them all against one; the constant that then puts the least depth found
// anywhere at 0 (the gas) is the one of the whole box. Any other line is anchored through two short legs
// to a probe line: from a point of it at a probe position, along the second axis to the probe position
// there, then along the probe line of the third axis, whose depth is known. The legs avoid the surfaces'
// crossings, so no point whose side the rounding decides sets a constant.
// The probes' least is the gas only where the gas meets a probe line. A gas region between them (a pipe
// or a chamber narrower than the probes' step, where every probe line lies in the solid around it) is
// bounded by the flow sides of triangles, and the lines across the triangles (one for each piece of
// surface that no other comes near, every triangle of the others) find it when the probes are made; any
// line read later that finds a depth below the gas's, anchored clear of every crossing, lowers the probes
// alike, so the least depth that any line has read is the gas, and a user that read lines before that
// (generation()) reads them again. No single line lowers them: the stretch must be bounded by clean
// crossings (none of a triangle all but parallel to the line, whose crossing the rounding of its corners
// places), and the lines across it through its middle must read the same depth there where they can
// tell; where one reads another, the point has two depths and the set-up is refused.
// Two probe lines join only at a point that lies clear of their crossings on stretches that no grazing
// group bounds: a line lying in the plane of a face parallel to it up to the rounding of its corners (a
// noisy plate on a probe plane, at the origin or far out) meets its triangles where the rounding puts
// them, and its depth between them is the rounding's, not the surfaces'.
// Where the surfaces give one point two depths (an open surface whose free sides lie inside the box,
// which bounds no region, or a triangle listed the other way round), the probe lines disagree:
// `conflicts` counts them, and the set-up refuses such surfaces (set_up_lines()).
class SurfaceLines {
public:
    SurfaceLines();

    // The crossings of the line along `axis` through q (across it) within the box, with the depth of each
    // stretch; `leave_out` -1 or +1 passes over every triangle lying on the box's low or high face across
    // the axis as well (the depth just inside that face is then that of the surfaces over it). A line
    // that reads below 0 lowers the probes (see above).
    void along(int axis, const Point2& q, LineSides& out, int leave_out = 0);

    // The side of the surfaces that point p (scaled) lies on: +1 in the flow, -1 inside a body, from the
    // line along x through it. A point on a surface is taken as just beyond it up the axes; one a little
    // off it, on its own side (the lattice's border lines lie a tolerance inside an element whose face a
    // body touches). `met`, when given, takes a triangle of the surface nearest p on the first of the lines
    // along x, y and z through it that crosses a surface (0 when none does).
    // `leave_axis` and `leave_out` pass over the triangles lying on one box face (along() across that
    // axis), as the check of the triangles lying on that face asks.
    int side_of(const double p[3], int* met = nullptr, int leave_axis = -1, int leave_out = 0);

    // Probe points at which the probe lines disagree (an open surface that ends inside the box), with
    // the first of them (scaled) and the axes of the two lines that meet there.
    int conflicts();
    const std::array<double, 3>& conflict_point() const { return conflict_at_; }
    const std::array<int, 2>& conflict_axes() const { return conflict_axes_; }

    double tolerance() const { return tolerance_; }
    int surface_of(int t) const { return surface_[std::size_t(t - 1)]; }  // the surface of triangle t
    // Tells one set-up's lines from the next's, and the lines read before the probes were lowered from
    // those read after.
    std::uint64_t generation() const { return generation_; }

    // The lines read so far that lowered the probes, in the order read.
    const std::vector<GasFound>& gas_found() const { return gas_found_; }
    // Holds the flow region: the probe lines are made (with the lines across the triangles), the lines
    // `found` (another set's gas_found()) are read, lowering the probes where they find the gas below
    // them, and from then on no line lowers them: a line read later that finds a stretch below the gas's
    // depth reads it as it is, in the gas. The set-up holds its lines once the region no longer moves;
    // every set of lines made after it is settled on the set-up's (settled_region.h), so that no point
    // that the run draws moves the region that the other points and the set-up read.
    void settle(const std::vector<GasFound>& found);
    bool settled() const { return settled_; }

private:
    // The crossings of the line with their depths counted from 0 at its start.
    void crossings(int axis, const Point2& q, LineSides& out, int leave_out);
    // The probe lines and their constants, made at the first anchoring.
    void make_probes();
    // Lowers the probes to the least depth on the flow sides of the triangles (make_probes()).
    void find_gas_between_probes();
    // The number of bodies at the start of the line along `axis` through q whose crossings are `raw`.
    int start_depth(int axis, const Point2& q, const LineSides& raw);
    // The probe position m along `axis`.
    double probe(int axis, int m) const
    {
        return probe_low_[axis] + (m + PROBE_FRACTION) * probe_step_[axis];
    }
    // The probe line along `axis` through probes m0 and m1 across it.
    LineSides& probe_line(int axis, int m0, int m1)
    {
        return probe_lines_[axis][std::size_t(m0 * probe_count_[across(axis, 1)] + m1)];
    }
    // A line along `axis` through q kept for further anchorings (the legs of neighbouring lines).
    const LineSides& leg(int axis, const Point2& q);
    // Every depth of the probe lines of connected set `set` made higher by -lowest: the line along
    // `axis` through q, anchored on that set, read a clean stretch at depth `lowest`, below the gas's,
    // and the lines across it through that stretch agree (false where none can tell: nothing lowered;
    // the set-up is refused where one disagrees). The lines read so far are then out of date
    // (generation()).
    bool lower_anchor(int set, int axis, const Point2& q, const LineSides& line, int lowest);

    // Probes lie at this fraction of the probe lattice's steps: off every element and tenth plane.
    static constexpr double PROBE_FRACTION = 0.4617953;

    PlaneGrid grid_[3];
    bool listed_[3] = {false, false, false};
    std::vector<int> surface_;  // the surface of each triangle (t - 1)
    std::vector<double> flat_;  // per triangle (t - 1): the normal component along a line at or below which
                                // it grazes the line (crossings())
    std::vector<char> on_box_face_[3];  // per axis: the triangle (t - 1) lies on a box face across it
    double tolerance_ = 0.0;
    double margin_ = 0.0;       // the least clearance from every crossing of a point that sets a constant
    double group_reach_ = 0.0;  // the farthest apart along a line that two crossings at one position lie
    double coincide_ = 0.0;     // the farthest off each other's planes that two crossings at one position lie
    std::uint64_t generation_ = 0;
    struct Hit {
        double at;
        int triangle, surface, count;
        double normal;  // the triangle's normal component along the axis
        bool grazing;   // the triangle lies all but parallel to the axis (crossings())
    };
    std::vector<Hit> hits_;  // scratch of crossings()
    LineSides scratch_;      // scratch of side_of()

    bool probed_ = false;
    int probe_count_[3] = {0, 0, 0};
    double probe_low_[3] = {0, 0, 0}, probe_step_[3] = {0, 0, 0};
    std::vector<LineSides> probe_lines_[3];  // along each axis: the probe lines, depths absolute
    std::vector<char> probe_known_[3];       // the probe line's depths are anchored
    std::vector<int> probe_set_[3];          // the connected set of probe lines that each belongs to
    // The set whose probe line anchored the last line clear of every crossing (-1: none).
    int anchor_set_ = -1;
    int conflicts_ = 0;
    std::array<double, 3> conflict_at_{0.0, 0.0, 0.0};
    std::array<int, 2> conflict_axes_{0, 0};
    std::map<std::array<double, 3>, LineSides> legs_;  // by axis and the point across it
    std::vector<GasFound> gas_found_;                  // the lines that lowered the probes
    bool settled_ = false;                             // settle(): no line lowers the probes any more
};

// For the kernel's tests alone, which hold an entry or outgassing triangle by itself in the box (a
// surface that bounds no region, which the set-up refuses): with this on, a line whose probe lines
// disagree counts from its own least and no line lowers the probes, so that the side a lone triangle
// faces is the gas however the lines meet it. Off in the program.
void read_lone_triangles_for_tests(bool on);

// The lines of the set-up under way: made at the first call after the set-up began, forgotten when it ends
// (its stages share them, since listing the triangles costs as much as the lines that use them). Where
// the probe lines disagree, the surfaces give a region two sides and the set-up stops, naming the point
// in the units of the data and a triangle near it.
SurfaceLines& set_up_lines();
void forget_set_up_lines();

#endif
