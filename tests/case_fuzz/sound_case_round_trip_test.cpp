// A round trip over sound cases: a generator of cases that the data-file readers accept and the kernel
// runs (every boundary code on every side, the initial states and gases, moving-wall speeds, entry and
// outgassing triangles that touch box faces, gas and two-molecule surface reactions, both indexings,
// steady and unsteady sampling) runs each as a new run past at least two outputs, reads every restart set
// the run wrote with the program's reader, and continues the run from one of them. Each set must read,
// hold the molecules the run had when it wrote it, and no NaN; the continued run must end with status 0,
// and its sets must read again, each with a molecule count in the range of the run it continues at the
// same flow time. A case whose box stands off the origin is run again with its box at the origin, and
// the two must hold the same molecules, the same molecules in the layer of cells next to each stream
// side and, where a body is present, the same surface results, within the noise that each run measures
// on its own samples and what their flow volumes differ by (compare_with_origin); a far case stopped
// after an initial fill that placed no molecule has its twin at the origin stop alike. Every run's
// flow volume, far out or at the origin, is held to its box less its bodies. No run may cut a move
// short at its sub-step budget, the final set of a run that ends by itself must show a flow field where
// the output before it showed one, and a run that its moving wall ends must say the wall stands within
// an element of XMAX. Before, the mutants of the data files ran for three passes and no set was ever
// read back, while sound cases outside the demonstrations wrote sets that the program's own reader
// refused, after a run that ended with status 0.
//
// The items are drawn over the whole range the readers accept, scales over orders of magnitude: boxes
// of millimetres to kilometres (with and without a scale factor), one cell to some 10,000 elements,
// streams of 0.1 K to 1E7 K at rest or up to 30 most probable speeds, secondary streams 1E-6 to 1E6 times
// as dense and 1E-4 to 1E4 times as hot, species from power law 0 (hard spheres at 0.5) to 2, rotation
// 0 to 3, up to two vibrational modes, fractions that need not add up to 1, a heavy trace species whose
// mass makes the cells' steps span many box widths, surfaces and entering gases 1E-4 to 1E4 times the
// stream's temperature, moving walls up to 100 most probable speeds, stores that start at one molecule,
// averaging fractions down to 1E-3, runs that end at their stop time, boxes far from the origin along
// each axis with planes of symmetry and stream sides there, moving walls into a gas of 1E6 K and more
// before a periodic side 2, sparse unsteady runs whose final window holds a single sample. Each case is
// then sized to stay cheap: its densities, molecule weight and reference time are set from the steps
// the kernel will take (the stream's before the first output, the cells' gas after it, so that the
// steps shrink or grow at an output), so that an output takes some 5 to 40 passes of the smaller step
// and the box holds some 100 to 2000 molecules. A dense gas far from the origin is thinned until the
// readers' move-resolution rule holds its moves (moves_resolved), and where thinning does not lengthen
// them, the box is brought nearer the origin instead, so that no gas is left without molecules. The
// reach of the rules that bound a far box, a half-model and a moving wall is drawn on its own
// (draw_reaches_before_sizing): half-models resting on a box face, fast streams along the far axis,
// dense inflows a few metres out, hot fills next to a far stream side, walls near the fastest that the
// x lattice holds. From case GEOMETRY_FIRST on, bodies far out on floor plates, touching or close,
// nearly filling their division, across the box or resting on stream sides (draw_geometry); from case
// COVER_FIRST on, an outgassing face and an entry triangle partly covered by blocks, or a plate over a
// stream side, far out and at the origin (draw_cover_before_sizing).
//
// The cases are drawn from a fixed seed: a failure prints the case number, its seed and its folder,
// where the data files, the run's log and every set are kept; make_case(number, outputs) makes the same
// case again. QR4T_ROUND_TRIP_CASES and QR4T_ROUND_TRIP_OUTPUTS give a longer pass (scripts/fuzz
// --round-trip), QR4T_ROUND_TRIP_FIRST the first case number (to repeat one case).
#include "app/kernel/kernel_move.h"
#include "app/restart/restart.h"
#include "app/restart/restart_set.h"
#include "app/run/main_program.h"
#include "app/state/box.h"
#include "app/state/case_ranges.h"
#include "app/state/cells.h"
#include "app/state/molecules.h"
#include "app/state/results.h"
#include "app/state/run.h"
#include "app/state/samples.h"
#include "app/state/surface.h"
#include "app/state/gas.h"
#include "base/fatal.h"
#include "base/random.h"
#include "base/units.h"
#include "resources/dialog_ids.h"
#include "toolkit/headless/headless.h"
#include "toolkit/win/entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A run that has not ended after this long hangs: 600 s for the cases of a short pass (a few hundred
// passes), more for a long pass in proportion to its outputs.
double LONGEST_SECONDS = 600.0;

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

int env_int(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// ---------------------------------------------------------------------------------------------------
// The cases

constexpr double PI = 3.141592653589793;
constexpr double KB = 1.3806e-23;  // Boltzmann's constant (J/K)

// The cases drawn at the reach of the rules that bound a box far from the origin, a half-model and a
// moving wall (draw_reaches_before_sizing).
enum class Reach {
    NONE,
    HALF_MODEL,    // a block cut by a plane of symmetry, resting on another box face
    FAR_STREAM,    // a fast stream along the axis along which the box stands far out
    DENSE_INFLOW,  // a dense gas entering at a stream side, the box a few metres out
    HOT_FILL,      // the box filled, a hot body next to a stream side far out
    LATTICE_WALL   // a moving wall near the fastest that the x lattice holds, no surfaces
};
// How a half-model's bottom (on the face it rests on) closes it: triangles of its surface, none (the
// box face closes it), or a surface of its own.
enum class HalfBottom {
    IN_SURFACE,
    NONE,
    OWN_SURFACE
};
constexpr int HALF_BOTTOMS = 3;

// The bodies that draw_geometry adds: a block resting on a stream side, a floor plate of many triangles
// on a box side with a block resting on it, two blocks touching along a face or a little apart, a block
// that nearly fills its division, a thin plate across the box.
enum class Geometry {
    NONE,
    ON_STREAM_SIDE,
    FLOOR_PLATE,
    TOUCHING,
    CLOSE,
    NEAR_FILL,
    PLATE_ACROSS
};

// One species of a case, items 18 to 27.
struct Species {
    float diameter, ref_temp, omega, mass;
    int rotation;  // rotational degrees of freedom
    int relaxation;
    int modes;  // vibrational modes (read when the species rotates and the case has modes)
    float vib_temp, c1, c2;
};

// A gas of the case (the stream, the secondary stream, the gas of an entry triangle).
struct Gas {
    float density = 0.0f, temp = 300.0f, u = 0.0f, v = 0.0f, w = 0.0f;
    float fraction[4] = {};  // of species 1..3
};

// Everything one case varies; the file layout is that of the small three-species case of the mutants,
// two bodies in the box. Lengths are in metres as the files give them (before any scale factor).
struct SoundCase {
    unsigned seed = 0;
    // Items 1 to 12: a box of x extent `length` x xrel, y extent length / 2, z from -length to length.
    float length = 1.0f, xrel = 20.0f;
    // The box moved along x, y and z from its place (x and y from 0, z from -length), in metres: a box
    // far from the origin.
    double offset[3] = {};
    int divisions[3] = {10, 1, 2}, elements[3] = {4, 3, 2};
    int max_modes = 1;  // item 14
    Species species[4] = {};
    bool gas_reactions = true;
    float reaction_scale = 1.0f;    // of the gas reactions' energies
    float reaction_rate = 1.0f;     // of their pre-exponential parameters
    bool surface_reactions = true;  // probabilities on body 1's triangles
    float surface_energy = 1.0f;    // scale of the surface reactions' energies
    Gas stream;
    int side[7] = {};
    float wall_speed = 0.0f;
    int initial_state = 1, initial_gas = 0;
    float separation_x = 10.0f;  // x of the separation boundary (m)
    Gas secondary;
    float fnum = 1.0e17f, ref_time = 1.0e-4f;
    int sampling = 0;
    float output_interval = 2.0f, averaging = 0.5f;
    int samples = 10, steady_after = 1, mnm = 2000, moves_coll = 4, moves_transit = 5, index_mode = 0,
        subcell_mode = 0;
    // The surface data: body 1 (on a box face when `touch` is 1 or 2) with a diffuse triangle at
    // `wall_temp`, an outgassing flux of species 3 and an entry triangle of gas `entry`; body 2 with a
    // stream-boundary element and an adiabatic triangle of least temperature `adiabatic_temp`.
    int touch = 0;
    float wall_temp = 300.0f, specular = 0.2f, outgas = 1.0e-6f, adiabatic_temp = 300.0f;
    Gas entry;
    int outputs = 3;
    // What the case aims at, for the description.
    bool heavy_trace = false, ends_at_stop = false;
    bool output_beyond_stop = false;     // the first output lies beyond the stop time
    bool wall_reaches_far_side = false;  // the moving wall reaches XMAX within the run
    bool hot_wall = false;    // a moving wall into a gas of 1E6 K and more, side 2 periodic or closed
    bool sparse_end = false;  // unsteady, some 12 to 30 molecules a cell, a final window of few samples
    // A piston (draw_piston): a fast moving wall into a cold or sparse gas at rest, fine steps, y or z
    // stream or constant-pressure sides beside it, the bodies in its path from `body_x` (m from XMIN; 0:
    // body 1 at a twentieth of the box, body 2 at a quarter, as in every other case).
    bool piston = false;
    float body_x = 0.0f;
    // The edges of the wall's rules and of the surfaces' placements (draw_edges_before_sizing):
    bool fine_lattice = false;   // a piston on 400 to 3200 elements along x
    bool sparse_piston = false;  // a piston into some 6 molecules a cell, unsteady, the final output late
    int strip_side = 0;          // 3 to 6: a strip of two diffuse triangles lying on that side of the box
    // The bodies of draw_geometry, after the two tetrahedra: their shape, the box side (3 or 5) that
    // a body or a floor plate rests on, the squares of a floor plate along each axis, the gap between
    // close bodies (a share of a body's length), the inset of a block within its division (a share of
    // the division), and their wall temperature (a cold diffuse wall).
    Geometry geometry = Geometry::NONE;
    int rest_side = 3, plate_squares = 4;
    double gap = 0.0, inset = 0.0;
    float body_temp = 300.0f;
    bool near_plane = false;  // body 1 just inside a plane of symmetry at side 4, its molecules fast
    // A dense inflow whose surfaces' gas the far box cannot hold (redraw_refused): drawn again without
    // surfaces, so that its box stays where its stream side's entries test the far rules.
    bool bare = false;
    // The two tetrahedra with solid triangles alone, none outgassing (no draw makes it: the fixture of a
    // closed box that no gas can enter, EmptyFillStopsAlikeFarOutAndAtTheOrigin).
    bool sealed = false;
    // The covered faces of draw_cover: body 1's outgassing bottom and its entry triangle each partly
    // covered by a block (`covered`), or a plate lying on a stream side (`plate_side`, 1 to 6) over a
    // band of it. A covered face is a rectangle of the triangle's legs (each from its right-angled
    // corner, in shares of the leg: `outgas_cover` along x then y, `entry_cover` along y then z) whose
    // covered share is `outgas_covered` and `entry_covered`; the plate spans `plate_from` to `plate_to`
    // of the side along its first axis across (y for the x sides, z for the y sides, x for the z
    // sides) and the whole of the second, in `stream_plate_squares` squares along each.
    bool covered = false;
    double outgas_cover[2][2] = {}, entry_cover[2][2] = {};
    double outgas_covered = 0.0, entry_covered = 0.0;
    int plate_side = 0, stream_plate_squares[2] = {1, 1};
    double plate_from = 0.0, plate_to = 0.0;
    double final_window = 0.0;  // of a sparse end: the run's last window, in output intervals
    // The cases of draw_reaches_before_sizing: which, and the axis (0 x, 1 y, 2 z) and sides they use.
    Reach reach = Reach::NONE;
    int reach_axis = 0;
    int half_plane = 0, half_floor = 0;  // a half-model's plane of symmetry and the face it rests on
    HalfBottom half_bottom = HalfBottom::IN_SURFACE;
    double reach_ratio = 0.0;   // a fast stream's least move over the spacing at the far limit
    double reach_travel = 0.0;  // its travel in a move in those spacings (stream_rounding)
    double reach_error = 0.0;   // the rounding of that travel over it, at most (stream_rounding)
    double passes_per_output = 0.0, first_step = 0.0, adapted_step = 0.0, target = 0.0;
    double expected_molecules = 0.0;  // the sizing's: the initial fill and the gas entering at the sides

    std::string describe() const
    {
        std::ostringstream s;
        s.precision(3);
        s << "seed " << seed << ": sides";
        for (int k = 1; k <= 6; ++k)
            s << ' ' << side[k];
        if (side[1] == 7)
            s << " (wall speed " << wall_speed << (wall_reaches_far_side ? ", reaches the far side" : "")
              << ")";
        s << ", box " << length * xrel << " x " << length / 2 << " x " << 2 * length << " m, divisions "
          << divisions[0] << "x" << divisions[1] << "x" << divisions[2] << " of " << elements[0] << "x"
          << elements[1] << "x" << elements[2] << ", stream n " << stream.density << " T " << stream.temp
          << " u " << stream.u << ", initial state " << initial_state << ", initial gas " << initial_gas;
        if (initial_gas != 0)
            s << " (x " << separation_x << ", n " << secondary.density << " T " << secondary.temp << " u "
              << secondary.u << ")";
        s << ", omega " << species[1].omega << " " << species[2].omega << " " << species[3].omega
          << (heavy_trace ? ", heavy trace species 1" : "") << (gas_reactions ? ", gas reactions" : "")
          << (surface_reactions ? ", surface reactions" : "") << ", wall T " << wall_temp
          << (sampling == 0 ? ", unsteady" : ", steady after " + std::to_string(steady_after))
          << (ends_at_stop ? ", ends at its stop time" : "")
          << (output_beyond_stop ? " before its first output" : "")
          << (sparse_end ? ", some 12 to 30 molecules a cell" : "");
        if (final_window > 0.0)
            s << ", a final window of " << final_window << " output intervals";
        if (piston)
            s << ", a piston, the bodies in its path from x = " << body_x << " m, " << moves_transit
              << " moves per transit";
        if (fine_lattice)
            s << ", " << divisions[0] * elements[0] << " elements along x";
        if (sparse_piston)
            s << ", some 6 molecules a cell before the piston";
        if (strip_side != 0)
            s << ", a strip of diffuse triangles on side " << strip_side;
        static const char* const shapes[] = {"",
                                             "a block resting on stream side ",
                                             "a floor plate of many triangles with a block on it, on side ",
                                             "two blocks touching",
                                             "two blocks close",
                                             "a block nearly filling its division",
                                             "a plate across the box"};
        if (geometry != Geometry::NONE) {
            s << ", " << shapes[int(geometry)];
            if (geometry == Geometry::ON_STREAM_SIDE || geometry == Geometry::FLOOR_PLATE)
                s << rest_side;
            if (geometry == Geometry::FLOOR_PLATE)
                s << " (" << plate_squares << " x " << plate_squares << " squares)";
            if (geometry == Geometry::CLOSE)
                s << " (" << gap << " of a block apart)";
            if (geometry == Geometry::NEAR_FILL)
                s << " (inset " << inset << " of the division)";
            s << " at " << body_temp << " K";
        }
        if (covered)
            s << ", body 1's outgassing bottom " << 100.0 * outgas_covered << " % and its entry triangle "
              << 100.0 * entry_covered << " % covered by blocks at " << body_temp << " K";
        if (plate_side != 0)
            s << ", a plate of " << stream_plate_squares[0] << " x " << stream_plate_squares[1]
              << " squares over " << 100.0 * (plate_to - plate_from) << " % of stream side " << plate_side
              << " at " << body_temp << " K";
        switch (reach) {
        case Reach::HALF_MODEL:
            s << ", a half-model open at side " << half_plane << ", resting on side " << half_floor
              << (half_bottom == HalfBottom::IN_SURFACE ? ", its bottom in its surface"
                  : half_bottom == HalfBottom::NONE     ? ", no bottom"
                                                        : ", its bottom a surface of its own");
            break;
        case Reach::FAR_STREAM:
            s << ", a fast stream along "
              << "xyz"[reach_axis] << " far out, its least move " << reach_ratio
              << " spacings there, its travel " << reach_travel << " spacings in a move, rounded by "
              << 100.0 * reach_error << " % at most";
            break;
        case Reach::DENSE_INFLOW:
            s << ", a dense inflow along "
              << "xyz"[reach_axis] << (bare ? ", no surfaces" : "");
            break;
        case Reach::HOT_FILL:
            s << ", a hot fill, body 1 next to a far stream side along "
              << "xyz"[reach_axis];
            break;
        case Reach::LATTICE_WALL:
            s << ", a moving wall near the fastest the x lattice holds, no surfaces";
            break;
        case Reach::NONE: break;
        }
        if (near_plane)
            s << ", body 1 just inside side 4 (a plane of symmetry), its outgassing and entry at "
              << wall_temp << " K and " << entry.temp << " K";
        s << (hot_wall ? ", a hot gas before the wall" : "") << (index_mode ? ", continuous" : ", normal")
          << " indexing, sub-cell mode " << subcell_mode << ", FNUM " << fnum << ", reference time "
          << ref_time << ", output interval " << output_interval << ", about " << passes_per_output
          << " passes per output (steps " << first_step << " then " << adapted_step << " s), " << outputs
          << " outputs";
        for (int d = 0; d < 3; ++d)
            if (offset[d] != 0.0)
                s << ", box moved by " << offset[d] << " m in "
                  << "xyz"[d];
        for (int L = 1; L <= 3; ++L)
            s << ", species " << L << ": diameter " << species[L].diameter << " relaxation number "
              << species[L].relaxation;
        return s.str();
    }
};

// The most probable speed of species L at temperature T.
double vmp(const SoundCase& c, int L, double T)
{
    return std::sqrt(2.0 * KB * T / c.species[L].mass);
}

double fraction_sum(const Gas& g)
{
    return double(g.fraction[1]) + g.fraction[2] + g.fraction[3];
}

// The equilibrium collision rate of one molecule of gas g (per second, the species weighted by their
// fractions) and its mean free path, as the kernel forms the stream's (VHS with mean pair constants).
struct Collisions {
    double rate = 0.0, free_path = INFINITY;
};
Collisions collisions(const SoundCase& c, const Gas& g)
{
    Collisions r;
    const double sum = fraction_sum(g);
    if (!(g.density > 0.0f) || sum <= 0.0)
        return r;
    double lambda = 0.0;
    for (int p = 1; p <= 3; ++p) {
        double nu_p = 0.0;
        for (int q = 1; q <= 3; ++q) {
            const Species &a = c.species[p], &b = c.species[q];
            const double d = 0.5 * (double(a.diameter) + b.diameter),
                         tref = 0.5 * (double(a.ref_temp) + b.ref_temp);
            const double omega = 0.5 * (double(a.omega) + b.omega);
            const double mr = double(a.mass) * b.mass / (double(a.mass) + b.mass);
            nu_p += 2.0 * std::sqrt(PI) * d * d * g.density * g.fraction[q] *
                    std::pow(g.temp / tref, 1.0 - omega) * std::sqrt(2.0 * KB * tref / mr);
        }
        r.rate += g.fraction[p] / sum * nu_p;
        if (g.fraction[p] > 0.0f && nu_p > 0.0)
            lambda += g.fraction[p] / sum * 1.128379 * vmp(c, p, g.temp) / nu_p;
    }
    r.free_path = lambda;
    return r;
}

// The cell step of a gas after an output: the collision time over 2 moves, at most the transit of a
// cell at the larger of the gas speed and species 1's most probable speed over 2 moves.
double adapted_cell_step(const SoundCase& c, const Gas& g, const double cell[3])
{
    const Collisions k = collisions(c, g);
    double step = k.rate > 0.0 ? 1.0 / k.rate / (2.0 * c.moves_coll) : INFINITY;
    const double w = vmp(c, 1, g.temp);
    const double speed[3] = {std::fabs(g.u), std::fabs(g.v), std::fabs(g.w)};
    for (int d = 0; d < 3; ++d)
        step = std::min(step, cell[d] / std::max(speed[d], w) / (2.0 * c.moves_transit));
    return step;
}

// The mean thermal speed of gas g, over the species in their shares of it (0 for a gas of no species).
double mean_speed(const SoundCase& c, const Gas& g)
{
    const double sum = fraction_sum(g);
    double speed = 0.0;
    for (int L = 1; L <= 3; ++L)
        speed += g.fraction[L] * 1.128379 * vmp(c, L, g.temp);
    return sum > 0.0 ? speed / sum : 0.0;
}

// The box's limits XMIN, XMAX, YMIN, YMAX, ZMIN, ZMAX as the flow data gives them (4-byte reals, metres).
void box_limits(const SoundCase& c, float limits[6])
{
    const double L = c.length;
    const double* o = c.offset;
    const double exact[6] = {o[0], o[0] + L * c.xrel, o[1], o[1] + 0.5 * L, o[2] - L, o[2] + L};
    for (int i = 0; i < 6; ++i)
        limits[i] = static_cast<float>(exact[i]);
}

// The spacing of the 4-byte reals at v (their step from v away from 0).
double spacing_at(float v)
{
    const float at = std::fabs(v);
    return double(std::nextafter(at, FLT_MAX)) - at;
}

// The scale factor the flow-data reader forms from the box's limits (4-byte reals): 10 over the least
// extent where the x extent is below 10, else 1.
float scale_factor(const float limits[6])
{
    float extent[3];
    for (int d = 0; d < 3; ++d)
        extent[d] = static_cast<float>(double(limits[2 * d + 1]) - limits[2 * d]);
    return extent[0] < 10.0f ? static_cast<float>(10.0 / std::min({extent[0], extent[1], extent[2]})) : 1.0f;
}

// The widest spacing of the 4-byte reals at the farthest limit of the axes along which the box stands off
// the origin (its limits both above 0 or both below; 0 where it reaches 0 along every axis), in metres
// as the file gives them (the scale factor scales both the spacing and the moves alike).
double farthest_spacing(const SoundCase& c)
{
    float limits[6];
    box_limits(c, limits);
    const float sf = scale_factor(limits);
    double widest = 0.0;
    for (int d = 0; d < 3; ++d) {
        if (!(limits[2 * d] > 0.0f || limits[2 * d + 1] < 0.0f))
            continue;
        const float far = std::max(std::fabs(limits[2 * d]), std::fabs(limits[2 * d + 1]));
        widest = std::max(widest, spacing_at(static_cast<float>(double(far) * sf)) / sf);
    }
    return widest;
}

// The least move of the readers' move-resolution rule (move_resolution) on the case with stream s and
// secondary stream s2, and the step in which it is made: the least of the moves its cells' steps are
// sized for, each taken at the gas's mean thermal speed too (across a fast stream the molecules move at
// that): the first step, half the initial one, at each gas's mean thermal speed, and where the transit
// of an x division sets it, the 0.02 of the division at the speed that sets it; each gas's collision
// time over 2 moves at its mean thermal speed; an element's transit over 2 moves per transit at the
// larger of the stream's speed along the axis and species 1's most probable speed, taken at the lesser
// of that and the stream's mean thermal speed.
struct LeastMove {
    double move = INFINITY, step = INFINITY;
};
LeastMove least_move_and_step(const SoundCase& c, const Gas& s, const Gas& s2)
{
    const double X = double(c.length) * c.xrel, Y = 0.5 * c.length, Z = 2.0 * c.length;
    const double division_x = X / c.divisions[0];
    const double cell[3] = {division_x / c.elements[0], Y / c.divisions[1] / c.elements[1],
                            Z / c.divisions[2] / c.elements[2]};
    double vmax = 0.0;
    for (int L = 1; L <= 3; ++L)
        vmax = std::max(vmax, vmp(c, L, s.temp));
    const double speed = std::sqrt(double(s.u) * s.u + double(s.v) * s.v + double(s.w) * s.w);
    const Collisions ks = collisions(c, s);
    const double transit = 0.04 * division_x / std::max(speed, vmax);
    double first = std::min(transit, 0.05 * ks.free_path / vmax);
    if (ks.rate > 0.0)
        first = std::min(first, 0.1 / ks.rate);
    LeastMove least;
    auto take = [&](double move, double step) {
        if (move < least.move)
            least = {move, step};
    };
    if (transit <= first)
        take(0.02 * division_x, first / 2.0);
    const double thermal = mean_speed(c, s);
    const double w = vmp(c, 1, s.temp);
    const double stream[3] = {std::fabs(s.u), std::fabs(s.v), std::fabs(s.w)};
    for (int d = 0; d < 3; ++d) {
        const double along = std::max(stream[d], w);
        const double mover = thermal > 0.0 ? std::min(along, thermal) : along;
        const double step = cell[d] / (2.0 * c.moves_transit) / along;
        take(step * mover, step);
    }
    for (const Gas* g : {&s, &s2}) {
        if (g == &s2 && !(c.initial_gas == 1 && s2.density > 0.0f))
            continue;
        const double mean = mean_speed(c, *g);
        if (!(mean > 0.0))
            continue;
        take(mean * first / 2.0, first / 2.0);
        const Collisions k = collisions(c, *g);
        if (k.rate > 0.0)
            take(mean / k.rate / (2.0 * c.moves_coll), 1.0 / k.rate / (2.0 * c.moves_coll));
    }
    return least;
}

double least_move(const SoundCase& c, const Gas& s, const Gas& s2)
{
    return least_move_and_step(c, s, s2).move;
}

// A fast stream's travel along the far axis a in a move of `move` seconds (its molecule's clock advances
// by twice its step), in spacings `spacing` (metres) of the 4-byte reals at the far limit, and the root mean
// square of its rounding to whole spacings over that travel, at most: rounding errs by at most half a
// spacing, and a travel that spreads normally by d spacings (sqrt(kT/m) times the move, the narrowest species
// of the stream) or more rounds by sqrt(1/12 + exp(-2 pi^2 d^2) / 6) spacings at most.
struct StreamRounding {
    double travel = 0.0, error = INFINITY;
};
StreamRounding stream_rounding(const SoundCase& c, int a, double move, double spacing)
{
    const float along[3] = {c.stream.u, c.stream.v, c.stream.w};
    StreamRounding r;
    r.travel = std::fabs(along[a]) * move / spacing;
    double spread = INFINITY;
    for (int L = 1; L <= 3; ++L)
        if (c.stream.fraction[L] > 0.0f)
            spread = std::min(spread, vmp(c, L, c.stream.temp) / std::sqrt(2.0) * move / spacing);
    const double pi = 3.141592653589793;
    const double square = 1.0 / 12.0 + std::exp(-2.0 * pi * pi * spread * spread) / 6.0;
    if (r.travel > 0.0)
        r.error = std::sqrt(std::min(square, 0.25)) / r.travel;
    return r;
}
// The same in a move of twice the step of the case's least move (least_move_and_step), at the spacing
// of its farthest limit.
StreamRounding stream_rounding(const SoundCase& c, int a)
{
    return stream_rounding(c, a, 2.0 * least_move_and_step(c, c.stream, c.secondary).step,
                           farthest_spacing(c));
}

// The readers' move-resolution rule: the least move spans MOVE_SPACINGS_LEAST of the spacing at the
// farthest limit of the axes along which the box stands off the origin. A dense gas far out stood still.
// A margin of a hundredth for the roundings in which the program forms the same values.
bool moves_resolved(const SoundCase& c, const Gas& s, const Gas& s2)
{
    return least_move(c, s, s2) >= 1.01 * MOVE_SPACINGS_LEAST * farthest_spacing(c);
}

// Whether thinning both streams lengthens the least move of the case (its collision-bound steps grow),
// or an element's transit bounds it whatever the density.
bool thinning_lengthens_moves(const SoundCase& c, const Gas& s, const Gas& s2)
{
    Gas thin = s, thin2 = s2;
    thin.density *= 0.3f;
    thin2.density *= 0.3f;
    return least_move(c, thin, thin2) > 1.001 * least_move(c, s, s2);
}

// Case c's box brought nearer the origin: a quarter as far out along each axis, and to the origin along
// an axis where it stands within a few widths of it (a box that reaches the origin along an axis is
// bounded by nothing there, however fine its moves).
void bring_nearer(SoundCase& c)
{
    const double extent[3] = {double(c.length) * c.xrel, 0.5 * c.length, 2.0 * c.length};
    for (int d = 0; d < 3; ++d)
        c.offset[d] = std::fabs(c.offset[d]) < 4.0 * extent[d] ? 0.0 : 0.25 * c.offset[d];
}

// Molecules per second (real) of gas g entering at the sides of code 3 or 6: side 2 takes the secondary
// stream when the case has a separation boundary, side 1 the stream, the others both (counted whole
// for each, an upper estimate).
double side_inflow(const SoundCase& c, const Gas& g, bool secondary)
{
    const double X = double(c.length) * c.xrel, Y = 0.5 * c.length, Z = 2.0 * c.length;
    const double area[7] = {0, Y * Z, Y * Z, X * Z, X * Z, X * Y, X * Y};
    const double inward[7] = {0, g.u, -g.u, g.v, -g.v, g.w, -g.w};
    const bool separated = c.initial_gas == 1;
    if (secondary && !separated)
        return 0.0;
    double rate = 0.0;
    for (int k = 1; k <= 6; ++k) {
        if (c.side[k] != 3 && c.side[k] != 6)
            continue;
        if (separated && ((secondary && k == 1) || (!secondary && k == 2)))
            continue;
        for (int L = 1; L <= 3; ++L)
            rate += double(g.density) * g.fraction[L] * area[k] *
                    (vmp(c, L, g.temp) / (2.0 * std::sqrt(PI)) + std::max(inward[k], 0.0));
    }
    return rate;
}

// Draws the rest of the case from its own seed and sets the density scale, the molecule weight and
// the reference time so that the case stays cheap: some `passes` per output at the smaller of the
// initial step and the step after the first output (so that the other makes the steps shrink or grow
// at an output), about `target` molecules, and at most some 1E5 pair selections in a pass.
void size_case(SoundCase& c, std::mt19937& random, double passes, double target)
{
    const double X = double(c.length) * c.xrel, Y = 0.5 * c.length, Z = 2.0 * c.length;
    const double division_x = X / c.divisions[0];
    const double cell[3] = {division_x / c.elements[0], Y / c.divisions[1] / c.elements[1],
                            Z / c.divisions[2] / c.elements[2]};
    // The share of the box beyond the separation boundary, and which gases fill it at the start.
    const bool separated = c.initial_gas == 1;
    const double beyond = separated ? std::clamp((X - c.separation_x) / X, 0.0, 1.0) : 0.0;
    const double stream_share = c.initial_state == 1 ? 1.0 - beyond : 0.0;
    const double secondary_share = beyond;
    // A gas that enters at a side is in the box after the first output whatever the initial state.
    bool stream_enters = false, secondary_enters = false;
    for (int k = 1; k <= 6; ++k) {
        if (c.side[k] != 3 && c.side[k] != 6)
            continue;
        const bool beyond_side = separated && (k == 2 || (k > 2 && beyond > 0.0));
        (beyond_side ? secondary_enters : stream_enters) = true;
        if (separated && k > 2 && beyond < 1.0)
            stream_enters = true;
    }
    // The longest step a run can take after an output: a box that starts empty holds only the thin gas
    // that entered when the first output sets the steps, so they may grow to the transit of a cell
    // without collisions at the coldest gas of the case (DTM a fifth of the mean cell step).
    const bool starts_empty = stream_share <= 0.0 && secondary_share <= 0.0;
    double coldest = std::min(c.stream.temp, c.entry.temp);
    if (separated)
        coldest = std::min(coldest, double(c.secondary.temp));
    const double free_step =
        std::min({cell[0], cell[1], cell[2]}) / vmp(c, 1, coldest) / (2.0 * c.moves_transit) / 5.0;
    auto longest = [&](double dtm0, double dtm1) {
        return std::max({dtm0, dtm1, starts_empty ? free_step : 0.0});
    };
    double scale = 1.0;  // of both densities (and the entry triangle's)
    double initial_molecules = 0.0;
    for (int attempt = 0; attempt < 60; ++attempt) {
        Gas s = c.stream, s2 = c.secondary;
        s.density = static_cast<float>(s.density * scale);
        s2.density = static_cast<float>(s2.density * scale);
        // The initial step from the stream.
        double vmax = 0.0;
        for (int L = 1; L <= 3; ++L)
            vmax = std::max(vmax, vmp(c, L, s.temp));
        const double speed = std::sqrt(double(s.u) * s.u + double(s.v) * s.v + double(s.w) * s.w);
        const Collisions ks = collisions(c, s), k2 = collisions(c, s2);
        double dtm0 = 0.04 * division_x / std::max(speed, vmax);
        dtm0 = std::min(dtm0, 0.05 * ks.free_path / vmax);
        if (ks.rate > 0.0)
            dtm0 = std::min(dtm0, 0.1 / ks.rate);
        // The mean cell step after the first output, over the cells that hold gas.
        const double step1 = adapted_cell_step(c, s, cell), step2 = adapted_cell_step(c, s2, cell);
        double mean = 0.0, share = 0.0;
        const double stream_cells = std::max(stream_share, stream_enters ? 0.1 : 0.0);
        const double secondary_cells = std::max(secondary_share, secondary_enters ? 0.1 : 0.0);
        if (stream_cells > 0.0 && s.density > 0.0f)
            mean += stream_cells * step1, share += stream_cells;
        if (secondary_cells > 0.0 && s2.density > 0.0f)
            mean += secondary_cells * step2, share += secondary_cells;
        const double dtm1 = share > 0.0 && std::isfinite(mean) ? 0.2 * mean / share : dtm0;
        // Pair selections per molecule in a pass: its cell step over its collision time, the step DTM / 2
        // before the first output, then its own step held between a tenth and ten times the mean.
        auto selections = [&](const Collisions& k, double own) {
            if (!(k.rate > 0.0))
                return 0.0;
            const double later = std::clamp(own, 0.5 * dtm1, 50.0 * dtm1);
            return std::max(0.5 * dtm0, later) * k.rate;
        };
        const double per_molecule =
            std::max(stream_share > 0.0 || stream_enters ? selections(ks, step1) : 0.0,
                     secondary_share > 0.0 || secondary_enters ? selections(k2, step2) : 0.0);
        // About `target` molecules: the initial fill, and those that enter at the sides over the run.
        // (Each species fills at its own fraction of the density: the fractions need not add up to 1.)
        const double fill = (double(s.density) * fraction_sum(s) * stream_share +
                             double(s2.density) * fraction_sum(s2) * secondary_share) *
                            X * Y * Z;
        const double inflow = side_inflow(c, s, false) + side_inflow(c, s2, true);
        const double first_output = passes * std::min(dtm0, dtm1);
        const double entering = c.outputs * std::max(first_output, longest(dtm0, dtm1)) * inflow;
        // (A gas whose species' fractions all but vanish holds its molecules too; a box without gas
        // takes a weight of 1E6 /m^3.)
        const double gas = std::max(fill, entering);
        c.fnum = static_cast<float>((gas > 0.0 ? gas : 1.0e6 * X * Y * Z) / target);
        // A box that starts empty takes in some 20 molecules by its first output: its steps grow only
        // with gas in its cells, and a dense inflow at the first steps brought none in a whole run.
        if (starts_empty && inflow > 0.0)
            c.fnum = static_cast<float>(std::min(double(c.fnum), first_output * inflow / 20.0));
        initial_molecules = fill / c.fnum;
        // The least the case holds: where it starts empty, at the first steps all through the run.
        c.expected_molecules =
            (fill + (starts_empty ? c.outputs * first_output * inflow : entering)) / c.fnum;
        c.first_step = dtm0;
        c.adapted_step = dtm1;
        // Thinner gases take longer steps: a dense gas far out, whose moves the readers refuse, is
        // thinned until they hold them. Where its moves are bounded by what thinning does not change (an
        // element's transit, the thermal move across a fast stream), the box is brought nearer the origin
        // instead: thinned on, the gas was left without a molecule (69 of 1000 cases, thinned
        // 0.3^59-fold, tested nothing far out).
        const bool resolved = moves_resolved(c, s, s2);
        if ((per_molecule * target <= 1.0e5 && resolved) || attempt == 59)
            break;
        if (!resolved && !thinning_lengthens_moves(c, s, s2)) {
            bring_nearer(c);
            continue;
        }
        scale *= 0.3;
    }
    c.stream.density = static_cast<float>(c.stream.density * scale);
    c.secondary.density = static_cast<float>(c.secondary.density * scale);
    c.entry.density = static_cast<float>(c.entry.density * scale);
    c.target = target;
    // The output interval: `passes` of the smaller step. A run that ends at its stop time (100000
    // reference times) has an output interval of 100000 / (outputs - 0.5) reference times, so that
    // its stop time comes halfway to an output after the last but one.
    const double interval = passes * std::min(c.first_step, c.adapted_step);
    // The stop time must lie beyond the first pass and the first output: a run whose first step passes
    // it ends with one set.
    c.ends_at_stop = c.ends_at_stop && c.first_step <= 0.5 * interval;
    if (c.ends_at_stop)
        c.output_interval = static_cast<float>(100000.0 / (c.outputs - 0.5));
    else
        c.output_interval = static_cast<float>(
            std::exp(std::uniform_real_distribution<double>(std::log(0.01), std::log(1000.0))(random)));
    c.ref_time = static_cast<float>(interval / c.output_interval);
    c.passes_per_output = passes;
    // The store's first capacity: the initial fill must fit (a fuller store stops the run), beyond it
    // the store grows; down to one molecule when the box starts empty.
    const int choice = std::uniform_int_distribution<int>(0, 2)(random);
    const double least = initial_molecules > 0.0 ? 1.5 * initial_molecules + 50.0 : 1.0;
    c.mnm = static_cast<int>(std::max(least, choice == 0   ? 1.5 * target + 10
                                             : choice == 1 ? target / 10 + 1
                                                           : 1.0));
    // An entry triangle and an outgassing flux that bring at most some `target` molecules over the run.
    const double run_time = c.outputs * std::max(interval, longest(c.first_step, c.adapted_step));
    const double area = 0.5 * 0.3 * c.length * c.length * c.xrel / 20.0 * 0.5;  // about; the x-z face
    const double inflow =
        double(c.entry.density) * (vmp(c, 1, c.entry.temp) + std::fabs(c.entry.u)) * area * run_time / c.fnum;
    if (inflow > target)
        c.entry.density = static_cast<float>(c.entry.density * target / inflow);
    const double outgassed = double(c.outgas) * area * run_time / (c.species[3].mass * c.fnum);
    if (outgassed > target)
        c.outgas = static_cast<float>(c.outgas * target / outgassed);
}

// The farthest from the origin that a box's limit may lie for the readers' element-resolution rule, for
// elements of `width`: a 4-byte real's spacing there, at most 2^-23 of its magnitude, times
// ELEMENT_SPACINGS_LEAST is within the width (the scale factor scales both alike).
double farthest_limit(double width)
{
    return width * 8388608.0 / ELEMENT_SPACINGS_LEAST;
}

// The edges of the readers' ranges, drawn from a sequence of their own so that the draws of make_case
// stay as they were: rotational relaxation numbers up to the largest (their pair sums overflowed a
// 4-byte integer), a species' reference diameter at the least the reader takes (collision bounds far
// below the least normal 4-byte real) or thousands of times the usual, and boxes far from the origin, out
// to the element-resolution rule's limit (farthest_limit).
void draw_range_edges(SoundCase& c)
{
    std::mt19937 random(c.seed ^ 0x9e3779b9u);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    auto log_uniform = [&](double a, double b) {
        return std::exp(std::uniform_real_distribution<double>(std::log(a), std::log(b))(random));
    };
    auto species = [&] { return 1 + std::uniform_int_distribution<int>(0, 2)(random); };
    if (chance(0.15)) {
        Species& s = c.species[chance(0.5) ? 1 : 3];  // the species that may rotate
        s.relaxation = chance(0.5) ? 2147483647 : 2000000000;
    }
    if (chance(0.1))
        c.species[species()].diameter = 2.0e-23f;  // REFERENCE_DIAMETER_RANGE's least
    else if (chance(0.1)) {
        Species& s = c.species[species()];
        s.diameter = static_cast<float>(s.diameter * log_uniform(1.0e2, 1.0e4));
    }
    if (chance(0.2)) {
        const double X = double(c.length) * c.xrel;
        const double width = X / (c.divisions[0] * c.elements[0]);
        const double farthest = farthest_limit(width);
        if (farthest > 2.0 * X)
            c.offset[0] = (chance(0.5) ? 1.0 : -1.0) * log_uniform(X, farthest - X);
    }
}

// The wall speed of case c set to reach the far side at `share` of the run's time, where that speed lies
// within the range of the wall speeds drawn (up to 100 times species 2's most probable speed).
void wall_to_far_side(SoundCase& c, double share)
{
    const double run = c.ends_at_stop ? 100000.0 * c.ref_time : c.outputs * c.output_interval * c.ref_time;
    const double speed = double(c.length) * c.xrel / (share * run);
    if (speed <= 100.0 * vmp(c, 2, c.stream.temp)) {
        c.wall_speed = static_cast<float>(speed);
        c.wall_reaches_far_side = true;
    }
}

// Shapes of case that ran to faults which the draws above rarely reached, drawn from a sequence of their
// own (`random`) so that every other case stays as it was. Before the sizing (the gas, the sides, the
// grid and the sampling); `target` is the molecules to size for, changed for a sparse case.
//  - Boxes moved far along y or z, out to the element-resolution rule's limit (farthest_limit), with
//    planes of symmetry and stream sides there: a plane placed a tolerance inside its side rounded back
//    onto it far from the origin, and a reflected molecule stayed on it and reflected at every
//    sub-step.
//  - A moving wall into a hot gas (1E6 to 1E7 K), side 2 periodic (which puts a molecule back at XMIN,
//    behind the wall) or every other side a plane of symmetry; the box at the origin or a little
//    beside it.
//  - An unsteady run of some 12 to 30 molecules a cell (5 samples an output reach the 50 a cell needs
//    for a result, one does not) in a closed or periodic box, whose stop time lies a little past an
//    output; or a steady run whose steady start lies beyond its stop time, which samples as an
//    unsteady one.
void draw_shapes_before_sizing(SoundCase& c, std::mt19937& random, double& target)
{
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    auto log_uniform = [&](double a, double b) {
        return std::exp(std::uniform_real_distribution<double>(std::log(a), std::log(b))(random));
    };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    if (c.heavy_trace)
        return;
    if (chance(0.25)) {
        const bool both = chance(0.2), y = chance(0.5);
        for (int d = 1; d <= 2; ++d) {
            if (!both && (d == 1) != y)
                continue;
            const double extent = d == 1 ? 0.5 * c.length : 2.0 * c.length;
            const double width = extent / (c.divisions[d] * c.elements[d]);
            const double farthest = farthest_limit(width);
            if (farthest <= 2.0 * extent)
                continue;
            c.offset[d] = (chance(0.5) ? 1.0 : -1.0) * log_uniform(extent, farthest - extent);
            for (int k = 2 * d + 1; k <= 2 * d + 2; ++k)
                if (chance(0.8))
                    c.side[k] = chance(0.6) ? 2 : 3;
        }
        // A box whose sides let no gas in is sized for its initial fill: started empty, it would take
        // the stream in only at body 2's stream-boundary element, at a weight sized for none.
        if (std::none_of(c.side + 1, c.side + 7, [](int code) { return code == 3 || code == 6; }))
            c.initial_state = 1;
    }
    if (chance(0.15)) {
        c.hot_wall = true;
        c.initial_state = 1;  // the gas before the wall (a closed box takes none in)
        c.side[1] = 7;
        if (chance(0.7)) {
            c.side[2] = 5;
        } else {
            for (int k = 2; k <= 6; ++k)
                c.side[k] = 2;
        }
        c.stream.temp = static_cast<float>(log_uniform(1.0e6, 1.0e7));
        // At rest or moving at up to species 2's most probable speed either way (a constant-pressure
        // balance drew thousands of them).
        const double speed = chance(0.3) ? 0.0 : log_uniform(1.0e-2, 1.0) * vmp(c, 2, c.stream.temp);
        c.stream.u = static_cast<float>(chance(0.5) ? speed : -speed);
        c.wall_speed = static_cast<float>(log_uniform(5.0e3, 1.0e5));
        static const double beside[] = {0.0, -1.37, 2.5};  // box widths
        if (c.offset[0] == 0.0)
            c.offset[0] = beside[pick(3)] * c.length * c.xrel;
        return;
    }
    // Not with a species drawn thousands of times as wide as the usual (draw_range_edges): its pairs set
    // a selection bound far above the gas's collisions, and a sparse case at 1.2E5 K made 1.5 million
    // selections a pass in a cell of 20 molecules, 200 s for a case of 384.
    const bool usual_diameters =
        std::all_of(c.species + 1, c.species + 4, [](const Species& s) { return s.diameter < 1.0e-8f; });
    if (chance(0.2) && usual_diameters) {
        c.sparse_end = true;
        c.sampling = chance(0.7) ? 0 : 1;
        c.steady_after = c.outputs + 1 + pick(3);
        c.averaging = 1.0f;
        c.samples = 5;
        static const int grids[][6] = {{10, 1, 2, 4, 3, 2}, {5, 2, 2, 2, 2, 2}};  // 20 cells each
        const int* grid = grids[pick(2)];
        std::copy(grid, grid + 3, c.divisions);
        std::copy(grid + 3, grid + 6, c.elements);
        // A homogeneous stream in a box that keeps it (planes of symmetry or periodic sides in pairs),
        // with no reactions, so that each cell keeps its share.
        for (int k = 1; k <= 5; k += 2)
            c.side[k] = c.side[k + 1] = chance(0.5) ? 2 : 5;
        c.initial_state = 1;
        c.initial_gas = 0;
        c.gas_reactions = false;
        target = 20.0 * std::uniform_real_distribution<double>(12.0, 30.0)(random);
        c.ends_at_stop = true;
    }
}

// The shapes of draw_shapes_before_sizing after it, from the times it set: the stop time of a sparse
// case 0.05 to 0.35 output intervals past its last but one output (the samples come every fifth of an
// interval: none or one in its final window), the reference time set anew so that an output keeps its
// passes, its entry triangle and outgassing thinned so that its cells keep their share; a hot wall
// that reaches the far side in half the cases.
void draw_shapes_after_sizing(SoundCase& c, std::mt19937& random)
{
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    if (c.sparse_end) {
        c.entry.density *= 1.0e-4f;
        c.outgas *= 1.0e-4f;
    }
    if (c.sparse_end && c.ends_at_stop) {
        c.final_window = uniform(0.05, 0.35);
        c.output_beyond_stop = false;
        c.output_interval = static_cast<float>(100000.0 / (c.outputs - 1 + c.final_window));
        const double interval = c.passes_per_output * std::min(c.first_step, c.adapted_step);
        c.ref_time = static_cast<float>(interval / c.output_interval);
    }
    if (c.hot_wall && uniform(0.0, 1.0) < 0.5)
        wall_to_far_side(c, uniform(0.3, 0.9));
}

// A piston, in a quarter of the cases that draw no other shape, from a sequence of its own (`random`) so
// that every other case stays as it was: the moving wall at side 1 driven into a gas at rest that fills
// the box, cold (0.5 to 50 K) or sparse (a mean free path of some box lengths and more), with fine steps
// (10 to 30 moves per transit); the y or z sides beside it stream or constant-pressure sides in most
// cases, which admit gas only ahead of the wall; side 2 closed, a vacuum or periodic (a molecule it
// brings back comes in at XMIN, behind the wall); both bodies in the wall's path, body 1 from 30 to 70 %
// of the box along x, so that the wall's travel ends at its front. Before the sizing: the grid, the gas,
// the sides and the steps.
void draw_piston_before_sizing(SoundCase& c, std::mt19937& random)
{
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    auto log_uniform = [&](double a, double b) {
        return std::exp(std::uniform_real_distribution<double>(std::log(a), std::log(b))(random));
    };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    if (c.heavy_trace || c.hot_wall || c.sparse_end || !chance(0.25))
        return;
    c.piston = true;
    static const int grids[][6] = {
        {10, 1, 2, 4, 3, 2}, {30, 1, 2, 2, 1, 1}, {5, 2, 2, 2, 2, 2}, {16, 1, 1, 1, 1, 1}};
    const int* grid = grids[pick(4)];
    std::copy(grid, grid + 3, c.divisions);
    std::copy(grid + 3, grid + 6, c.elements);
    static const int far_sides[] = {2, 4, 5};
    c.side[1] = 7;
    c.side[2] = far_sides[pick(3)];
    for (int k = 3; k <= 5; k += 2) {  // the y sides, then the z sides
        const int code = chance(0.7) ? (chance(0.5) ? 3 : 6) : 2;
        c.side[k] = code;
        c.side[k + 1] = chance(0.5) ? code : 2;
    }
    c.stream.u = c.stream.v = c.stream.w = 0.0f;
    // Thin either way: a fast wall into a dense cold gas heats it some 1E4-fold and thickens it, and its
    // collisions then cost hundreds of times those the case was sized for (752 s for one case).
    if (chance(0.5))
        c.stream.temp = static_cast<float>(log_uniform(0.5, 50.0));
    c.stream.density = static_cast<float>(log_uniform(1.0e12, 1.0e16) / c.length);
    c.initial_state = 1;
    c.initial_gas = 0;
    c.ends_at_stop = false;
    c.moves_transit = 10 + pick(21);
    c.body_x =
        static_cast<float>(std::uniform_real_distribution<double>(0.3, 0.7)(random) * c.length * c.xrel);
}

// The piston's wall speed after the sizing, from the times it set: fast, at least species 2's most
// probable speed in the gas and up to 100 times it, and where that range allows, fast enough to meet
// body 1 at 30 to 90 % of the run's time, which then ends there.
void draw_piston_after_sizing(SoundCase& c, std::mt19937& random)
{
    if (!c.piston)
        return;
    const double share = std::uniform_real_distribution<double>(0.3, 0.9)(random);
    const double run = c.outputs * c.output_interval * c.ref_time;
    const double v2 = vmp(c, 2, c.stream.temp);
    c.wall_speed = static_cast<float>(std::clamp(c.body_x / (share * run), v2, 100.0 * v2));
}

// The shapes at the edges of the moving wall's rules and of the placement of the molecules that a surface
// puts in the flow, drawn from a sequence of their own (`random`) so that every other case stays as it
// was. Before the sizing:
//  - a piston on a fine x lattice, 400 to 3200 elements along x, into a rarefied, cold or hot gas: the
//    steps bounded by the wall's travel let the molecules in the closing gap reflect some hundred times
//    in one step, and a third of them ended behind the wall;
//  - a piston in a box moved along x (molecules stayed a spacing or two behind the wall at 5000 m);
//  - a sparse unsteady piston, some 6 molecules a cell, whose final output comes after the wall has
//    emptied cells (they showed the field of the output before: gas at thousands of kelvin behind the
//    wall);
//  - a strip of two diffuse triangles lying on a y or z side of the box beside a moving wall, a tube's
//    wall (the wall's travel ended at its front, or before the first pass where it began at XMIN);
//  - body 1 just inside side 4, a plane of symmetry, in a box without a moving wall, its outgassing and
//    entering molecules so fast that the part of a step with which they start carries them across the
//    box (a placement mirrored once lay outside the box, and its set was refused).
// A moving wall's other cases have their bodies beyond the end margin of the wall's travel, on a lattice
// of at least 16 elements along x: before, half of them ended before their first pass.
void draw_edges_before_sizing(SoundCase& c, std::mt19937& random, double& target)
{
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto log_uniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const double X = double(c.length) * c.xrel;
    if (c.piston) {
        if (chance(0.4)) {
            c.fine_lattice = true;
            static const int divisions[] = {4, 8, 16, 32};
            c.divisions[0] = divisions[pick(4)];
            c.elements[0] = std::max(1, int(std::lround(log_uniform(400.0, 3200.0) / c.divisions[0])));
            for (int d = 1; d <= 2; ++d)
                c.divisions[d] = c.elements[d] = 1;
            // Rarefied, cold or hot (a mean free path of box lengths, 1 K, 3E6 K).
            switch (pick(3)) {
            case 0: c.stream.density = static_cast<float>(log_uniform(1.0e11, 1.0e14) / c.length); break;
            case 1: c.stream.temp = static_cast<float>(log_uniform(0.5, 5.0)); break;
            default: c.stream.temp = static_cast<float>(log_uniform(1.0e6, 3.0e6));
            }
        } else if (chance(0.35)) {
            c.sparse_piston = true;
            static const int grids[][6] = {{10, 1, 2, 4, 3, 2}, {16, 1, 1, 1, 1, 1}};
            const int* grid = grids[pick(2)];
            std::copy(grid, grid + 3, c.divisions);
            std::copy(grid + 3, grid + 6, c.elements);
            for (int k = 3; k <= 6; ++k)
                c.side[k] = 2;
            c.side[2] = 2;
            c.sampling = 0;
            c.averaging = 1.0f;
            c.samples = 2 + pick(9);
            c.gas_reactions = false;
            target = 6.0 * c.divisions[0] * c.divisions[1] * c.divisions[2];
        }
        if (chance(0.25)) {
            const double width = X / (double(c.divisions[0]) * c.elements[0]);
            const double farthest = farthest_limit(width);
            if (farthest > 2.0 * X)
                c.offset[0] = (chance(0.5) ? 1.0 : -1.0) * log_uniform(X, std::min(farthest - X, 1.0e4));
        }
    } else if (c.side[1] == 7) {
        if (c.divisions[0] * c.elements[0] < 16)
            c.divisions[0] = (16 + c.elements[0] - 1) / c.elements[0];
    } else if (!c.heavy_trace && !c.hot_wall && !c.sparse_end && chance(0.12)) {
        c.near_plane = true;
        c.side[3] = c.side[4] = 2;
        c.touch = 0;
    }
    if (c.side[1] == 7 && !c.sparse_piston && chance(0.25)) {
        c.strip_side = 3 + pick(4);
        c.side[c.strip_side] = 2;
    }
}

// The least distance from XMIN (m) at which a body stands beyond the moving wall's end margin: the
// margin (an element along x) and the distance by which a molecule is kept short of a surface
// (moving_wall_end_x), twice over.
double beyond_wall_margin(const SoundCase& c)
{
    const double X = double(c.length) * c.xrel, Y = 0.5 * c.length, Z = 2.0 * c.length;
    const double division_x = X / c.divisions[0];
    const double element[3] = {division_x / c.elements[0], Y / c.divisions[1] / c.elements[1],
                               Z / c.divisions[2] / c.elements[2]};
    const double diagonal =
        std::sqrt(element[0] * element[0] + element[1] * element[1] + element[2] * element[2]);
    const double reach = double(std::max(HIT_STOP_PATH, HIT_STOP_PATH_ACROSS)) * division_x +
                         double(HIT_STOP_DIAGONAL) * diagonal;
    return 2.0 * (reach + element[0]);
}

// The edges of draw_edges_before_sizing after it, from the times the sizing set: a sparse piston's
// gas some 6 molecules a cell; the bodies of a moving wall's case beyond the end margin; body 1 just
// inside side 4 with its outgassing and entry so hot that the first 0.01 of a step carries a molecule
// at their most probable speeds 0.3 to 3 box heights (y), where that takes at most 1E8 K.
void draw_edges_after_sizing(SoundCase& c, std::mt19937& random)
{
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const double X = double(c.length) * c.xrel;
    if (c.side[1] == 7 && !c.piston && c.body_x < beyond_wall_margin(c) && beyond_wall_margin(c) < 0.7 * X)
        c.body_x = static_cast<float>(std::max(beyond_wall_margin(c), X / 20.0));
    if (c.near_plane) {
        // The temperatures that give species L's most probable speed v = k Y / (0.01 first_step); the
        // body stays where the other cases have it where that needs more than 1E8 K (a box whose steps
        // are too short for its height: some asked for speeds beyond light's).
        const double Y = 0.5 * c.length, k = uniform(0.3, 3.0);
        auto hot = [&](int L) {
            const double v = k * Y / (0.01 * c.first_step);
            return 0.5 * c.species[L].mass * v * v / KB;
        };
        if (std::max(hot(2), hot(3)) > 1.0e8) {
            c.near_plane = false;
            return;
        }
        c.wall_temp = static_cast<float>(hot(3));
        // The entry triangle's inflow kept as the sizing set it: its density thinned as its speed grows.
        const double before = vmp(c, 1, c.entry.temp);
        c.entry.temp = static_cast<float>(hot(2));
        c.entry.density =
            static_cast<float>(c.entry.density * std::min(1.0, before / vmp(c, 1, c.entry.temp)));
    }
}

// The cases at the reach of the rules that bound a box far from the origin, a half-model's surface and a
// moving wall, drawn from a sequence of their own (`random`) so that every other case stays as it was:
// in a third of the pistons a lattice wall, in half of the cases that draw no other shape one of the
// others. Before the sizing:
//  - a half-model: a block cut by a plane of symmetry on a y or z side, resting on a side of the other
//    axis (a plane of symmetry too), its bottom on that side closed by triangles of its surface, by none
//    (the box face closes it) or by a surface of its own; an open surface refused ("... where there is
//    no gas: list its corners in the other order") where the block's gas lay on no solid side;
//  - a fast stream, 10 to 40 most probable speeds, along the axis along which the box stands far out, a
//    stream side where it enters: the far box, placed after the sizing, rounds the stream's thermal
//    move across to a tenth to half a spacing, its move along the axis spans many (a 7500 m/s stream
//    at x = 3000 m was refused, its flow that of the origin);
//  - a dense gas (1E22 to 1E25 /m^3, thinned by the sizing to the least that the move-resolution rule
//    holds) entering at a stream side into a vacuum, the other sides planes of symmetry (or periodic
//    along x), the box 2 to 16 m out along that axis, filled at the start, in layers thin enough that
//    the gas entering in the few passes of a case fills a good part of the first (a fifth of what
//    entered 3 m out was lost at once);
//  - a box filled with a hot fast stream (1E6 to 1E7 K), far out along an axis to near the
//    element-resolution rule's limit, the side next to body 1 the far side and a stream side, body 1's
//    outgassing and entry as hot (a molecule of the fill was stored a spacing beyond ZMAX);
//  - a lattice wall: a piston at 1E11 to 1.5E12 m/s times the elements along x (2000 to 4000; the
//    reader takes up to 3E8 m/s), every other side a plane of symmetry and no surfaces, into a gas
//    without collisions, that reaches the far side, the wall moving a sixth of an element a pass (a
//    molecule shuttling in the closing gap gained twice the wall's speed at each hit, and the final set
//    held a speed beyond its range).
void draw_reaches_before_sizing(SoundCase& c, std::mt19937& random, double& target)
{
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto log_uniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    if (c.heavy_trace || c.hot_wall || c.sparse_end || c.near_plane || c.strip_side != 0)
        return;
    if (c.piston) {
        if (c.sparse_piston || !chance(1.0 / 3.0))
            return;
        c.reach = Reach::LATTICE_WALL;
        c.fine_lattice = true;
        const int elements = int(std::lround(log_uniform(2000.0, 4000.0)));
        c.divisions[0] = chance(0.5) ? 16 : 32;
        c.elements[0] = std::max(1, elements / c.divisions[0]);
        for (int d = 1; d <= 2; ++d)
            c.divisions[d] = c.elements[d] = 1;
        for (int k = 2; k <= 6; ++k)
            c.side[k] = 2;
        std::fill(c.offset, c.offset + 3, 0.0);
        // Without collisions (the least diameter the reader takes), so that each molecule in the closing
        // gap keeps what it gains: with them, the gas squeezed into a few cells made millions of
        // collisions, and a case of 150 molecules on 4080 elements had not ended after 600 s.
        for (int L = 1; L <= 3; ++L)
            c.species[L].diameter = 2.0e-23f;
        c.gas_reactions = false;
        target = log_uniform(60.0, 150.0);
        return;
    }
    if (c.side[1] == 7 || !chance(0.5))
        return;
    const Reach kinds[] = {Reach::HALF_MODEL, Reach::FAR_STREAM, Reach::DENSE_INFLOW, Reach::HOT_FILL};
    c.reach = kinds[pick(4)];
    std::fill(c.offset, c.offset + 3, 0.0);
    const double extent[3] = {double(c.length) * c.xrel, 0.5 * c.length, 2.0 * c.length};
    switch (c.reach) {
    case Reach::HALF_MODEL: {
        c.half_plane = 3 + pick(4);
        const int other = c.half_plane <= 4 ? 5 : 3;  // the first side of the other axis
        c.half_floor = other + pick(2);
        c.side[c.half_plane] = c.side[c.half_floor] = 2;
        c.half_bottom = static_cast<HalfBottom>(pick(HALF_BOTTOMS));
        break;
    }
    case Reach::FAR_STREAM:
    case Reach::DENSE_INFLOW: {
        const int a = c.reach_axis = pick(3);
        const bool up = chance(0.5);  // the stream runs along +a
        c.side[2 * a + (up ? 1 : 2)] = 3;
        c.side[2 * a + (up ? 2 : 1)] = c.reach == Reach::FAR_STREAM && chance(0.5) ? 3 : 4;
        c.initial_gas = 0;
        if (c.reach == Reach::DENSE_INFLOW) {
            for (int d = 0; d < 3; ++d)  // the other sides planes of symmetry (periodic only along x)
                if (d != a)
                    c.side[2 * d + 1] = c.side[2 * d + 2] = d == 0 && chance(0.5) ? 5 : 2;
            c.stream.temp = static_cast<float>(log_uniform(100.0, 1000.0));
            c.stream.density = static_cast<float>(log_uniform(1.0e22, 1.0e25));
            c.initial_state = 1;
            c.xrel = 2.0f;
            target = log_uniform(2000.0, 5000.0);
            // Layers of cells across the stream, 4 to 10 of them, each of some hundreds of molecules,
            // sampled 5 to 20 times an output, so that the layer next to the stream side holds a result;
            // each 40 to 100 spacings of the 4-byte reals deep, so that in the few passes of a case the
            // stream, which moves some spacings a pass at the least move that the rule holds, replaces a
            // good part of that layer's gas. (An empty box took in too little gas by its first output
            // for its steps, which then grew a thousandfold.)
            const double binade = std::ldexp(1.0, 1 + pick(3));
            const double depth = uniform(40.0, 100.0) * std::ldexp(1.0, std::ilogb(binade) - 23);
            for (int d = 0; d < 3; ++d)
                c.divisions[d] = c.elements[d] = 1;
            c.divisions[a] = 4 + pick(7);
            const double span = c.divisions[a] * depth;  // the box along a
            c.length = static_cast<float>(a == 1 ? 2.0 * span : 0.5 * span);
            c.samples = 5 + pick(16);
            // The box within one binade, 2 to 4, 4 to 8 or 8 to 16 m out, so that the spacing at its
            // stream side is the one its moves are sized for.
            const double low = uniform(binade, 2.0 * binade - span);  // the limit nearer the origin
            c.offset[a] = (up ? low : -(low + span)) + (a == 2 ? c.length : 0.0);
        }
        // A fast stream thin enough (a mean free path of some hundredths of the box and more) that its
        // collisions bound its moves less than its thermal move across: far out, a dense one stands still
        // along every axis.
        if (c.reach == Reach::FAR_STREAM)
            c.stream.density = static_cast<float>(log_uniform(1.0e12, 1.0e20) / c.length);
        const double speed =
            (c.reach == Reach::FAR_STREAM ? log_uniform(10.0, 40.0) : log_uniform(0.3, 3.0)) *
            vmp(c, 2, c.stream.temp);
        float* velocity[3] = {&c.stream.u, &c.stream.v, &c.stream.w};
        for (int d = 0; d < 3; ++d)
            *velocity[d] = d == a ? static_cast<float>(up ? speed : -speed) : 0.0f;
        break;
    }
    case Reach::HOT_FILL: {
        // The side next to body 1 (at XMIN along x; at YMAX, or YMIN where it touches it, along y;
        // at ZMAX, or ZMIN where it touches it, along z) and the sign that puts it far out.
        const int a = c.reach_axis = pick(3);
        const int near = a == 0 ? 1 : a == 1 ? (c.touch == 1 ? 3 : 4) : (c.touch == 2 ? 5 : 6);
        c.side[near] = 3;
        c.initial_state = 1;
        c.initial_gas = 0;
        c.stream.temp = static_cast<float>(log_uniform(1.0e6, 1.0e7));
        c.stream.u = static_cast<float>(uniform(0.5, 3.0) * vmp(c, 2, c.stream.temp));
        c.wall_temp = static_cast<float>(log_uniform(1.0e6, 1.0e7));
        c.entry.temp = static_cast<float>(log_uniform(1.0e6, 1.0e7));
        if (chance(0.5)) {
            static const int one_cell[6] = {1, 1, 1, 1, 1, 1};
            std::copy(one_cell, one_cell + 3, c.divisions);
            std::copy(one_cell + 3, one_cell + 6, c.elements);
        }
        const double width = extent[a] / (c.divisions[a] * c.elements[a]);
        const double farthest = farthest_limit(width);
        if (farthest > 2.0 * extent[a]) {
            const double far = log_uniform(farthest / 16.0, farthest - extent[a]);
            const bool high = near % 2 == 0;                  // the far side is the axis's upper limit
            const double low_part = a == 2 ? c.length : 0.0;  // the box's lower limit below its offset
            c.offset[a] = high ? far - (extent[a] - low_part) : -(far - low_part);
        }
        break;
    }
    default: break;
    }
}

// The cases of draw_reaches_before_sizing after it, from the steps the sizing set: the fast stream's box
// placed far out along the stream's axis where the stream's travel in a move spans some 6 to 120 of the
// 4-byte reals' spacings, and the spacing is more than 1.5 times its least move (3 times or more drawn,
// and the far limit's spacing is the drawn one halved at most), so that the readers' move-resolution
// rule, as least_move models it, mostly finds less than half a spacing across the stream and reads the
// case for the stream's travel along it, whose rounding must err by at most STREAM_ROUNDING_MOST: most
// are read, those of the fewest spacings refused (stream_rounding_refused); as far as the
// element-resolution rule allows. The lattice wall's speed, and the reference time with which it reaches
// the far side at 50 to 90 % of the run's time.
void draw_reaches_after_sizing(SoundCase& c, std::mt19937& random)
{
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto log_uniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    if (c.reach == Reach::FAR_STREAM) {
        const int a = c.reach_axis;
        const double extent[3] = {double(c.length) * c.xrel, 0.5 * c.length, 2.0 * c.length};
        const double width = extent[a] / (c.divisions[a] * c.elements[a]);
        const LeastMove least_of = least_move_and_step(c, c.stream, c.secondary);
        const double least = least_of.move;
        const float along_a[3] = {c.stream.u, c.stream.v, c.stream.w};
        const double travel = std::fabs(along_a[a]) * 2.0 * least_of.step;  // in a move, in metres
        const double spacing = std::min(std::max(travel / log_uniform(6.0, 60.0), 3.0 * least),
                                        width / (1.01 * ELEMENT_SPACINGS_LEAST));
        // The far limit whose spacing (scaled, where the scale factor applies) is at most `spacing`.
        const double sf = extent[0] < 10.0 ? 10.0 / std::min({extent[0], extent[1], extent[2]}) : 1.0;
        const double far = std::ldexp(uniform(1.0, 1.9), std::ilogb(spacing * sf) + 23) / sf;
        if (far > 2.0 * extent[a]) {
            const float along[3] = {c.stream.u, c.stream.v, c.stream.w};
            const bool up = along[a] > 0.0f;  // the box far out on the side the stream runs to
            const double low_part = a == 2 ? c.length : 0.0;
            c.offset[a] = up ? far - (extent[a] - low_part) : -(far - low_part);
        }
        c.reach_ratio = least / farthest_spacing(c);
        const StreamRounding rounding = stream_rounding(c, a);
        c.reach_travel = rounding.travel;
        c.reach_error = rounding.error;
    }
    if (c.reach == Reach::LATTICE_WALL) {
        const double elements = double(c.divisions[0]) * c.elements[0];
        c.wall_speed = static_cast<float>(std::min(log_uniform(1.0e11, 1.5e12) / elements, 3.0e8));
        const double run = double(c.length) * c.xrel / (c.wall_speed * uniform(0.5, 0.9));
        c.ref_time = static_cast<float>(run / (c.outputs * c.output_interval));
        c.wall_reaches_far_side = true;
    }
}

// The first case number of draw_geometry's range: the cases before it stay as they were.
constexpr int GEOMETRY_FIRST = 20000;

// Bodies far from the origin whose placement and cells the 4-byte positions there decide, in every case
// from GEOMETRY_FIRST on that draws no other shape (a range of its own, so that the cases before it, the
// short pass's and those named in reports, stay as they were), from a sequence of their own (`random`):
// the box moved along y or z, 10 to 10,000 box lengths out as far as the element-resolution rule allows
// (farthest_limit), its bodies cold diffuse walls (0.01 to 0.3 of the stream's temperature), and body 1
// resting on side 3 or 5 with its outgassing bottom on the face, a stream side in half the cases; one of
//  - a block resting on a stream side;
//  - a floor plate of 4 x 4 to 12 x 12 squares (two triangles each) lying on side 3 or 5, with a block
//    resting on it;
//  - two blocks touching along a face, or 1E-4 to 1E-2 of a block apart;
//  - a block filling its division to 1E-3 to 3E-2 of its extent on each side (on a lattice of 5
//    divisions or more along x, so that it stays clear of the tetrahedra);
//  - a thin plate across the box, over 80 % of its y and z.
// Before the sizing.
void draw_geometry(SoundCase& c, std::mt19937& random)
{
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto log_uniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    if (c.side[1] == 7 || c.piston || c.strip_side != 0 || c.near_plane || c.reach != Reach::NONE ||
        c.hot_wall || c.sparse_end)
        return;
    static const Geometry shapes[] = {Geometry::ON_STREAM_SIDE, Geometry::FLOOR_PLATE,
                                      Geometry::TOUCHING,       Geometry::CLOSE,
                                      Geometry::NEAR_FILL,      Geometry::PLATE_ACROSS};
    c.geometry = shapes[pick(6)];
    if (c.geometry == Geometry::NEAR_FILL && c.divisions[0] < 5)
        c.geometry = Geometry::TOUCHING;
    c.rest_side = pick(2) == 0 ? 3 : 5;
    c.plate_squares = 4 + pick(9);
    c.gap = log_uniform(1.0e-4, 1.0e-2);
    c.inset = log_uniform(1.0e-3, 3.0e-2);
    c.body_temp = static_cast<float>(c.stream.temp * log_uniform(0.01, 0.3));
    c.wall_temp = c.body_temp;
    c.specular = 0.0f;
    if (c.geometry == Geometry::ON_STREAM_SIDE)
        c.side[c.rest_side] = 3;
    // Body 1's bottom, its outgassing triangle's plane, on side 3 (touch 1) or 5 (touch 2).
    c.touch = 1 + pick(2);
    if (pick(2) == 0)
        c.side[c.touch == 1 ? 3 : 5] = 3;
    // Far out along y or z.
    const int axis = 1 + pick(2);
    const double element =
        double(c.length) * (axis == 1 ? 0.5 : 2.0) / (c.divisions[axis] * c.elements[axis]);
    const double out = std::min(c.length * log_uniform(10.0, 1.0e4), 0.5 * farthest_limit(element));
    c.offset[axis] = (pick(2) == 0 ? 1.0 : -1.0) * out;
}

// The corners of the two tetrahedra of surface_data (m, before their rounding to 4-byte reals): body b
// (0 or 1), corner i (0 to 3).
void tetrahedra(const SoundCase& c, double p[2][4][3])
{
    const double L = c.length, sx = L * c.xrel / 20.0, x0 = c.offset[0], oy = c.offset[1], oz = c.offset[2];
    // The x of the bodies' points, k twentieths of the box from XMIN, or from body_x on (a piston's).
    auto bx = [&](int k) { return x0 + (c.body_x > 0.0f ? c.body_x + (k - 1) * sx : k * sx); };
    // Body 1 just inside side 4 (near_plane): its face 1 2 4 a thousandth of the box's height (y) under
    // it, its apex below, the body mirrored in y, so that each triangle's corners run the other way
    // round to keep its flow side outward.
    const double top = 0.5 * L * (1.0 - 2.0e-3);
    const double y0 = oy + (c.near_plane   ? top
                            : c.touch == 1 ? 0.0
                                           : 0.1 * L),
                 z0 = oz + (c.touch == 2 ? -L : -0.5 * L);
    const double y1 = oy + 0.1 * L, y4 = oy + (c.near_plane ? top - 0.3 * L : 0.4 * L), zl = oz - 0.5 * L,
                 zh = oz + 0.5 * L;
    const double body[2][4][3] = {{{bx(1), y0, z0}, {bx(2), y0, z0}, {bx(1), y4, z0}, {bx(1), y0, zh}},
                                  {{bx(5), y1, zl}, {bx(6), y1, zl}, {bx(5), y4, zl}, {bx(5), y1, zh}}};
    std::copy(&body[0][0][0], &body[0][0][0] + 24, &p[0][0][0]);
}

// The first case number of draw_cover's range (the cases from GEOMETRY_FIRST up to it draw
// draw_geometry's bodies): the cases before it stay as they were.
constexpr int COVER_FIRST = 30000;

// The share of a right triangle, its legs the unit axes u and v, that the rectangle r (u from r[0][0] to
// r[0][1], v from r[1][0] to r[1][1], within 0 to 1) covers: the rectangle's part below the hypotenuse
// u + v = 1 over the triangle's area, 1/2. Along u the rectangle's height below the hypotenuse is
// v1 - v0 up to u = 1 - v1, 1 - u - v0 from there to 1 - v0, and 0 beyond.
double rectangle_share(const double r[2][2])
{
    const double u0 = r[0][0], u1 = r[0][1], v0 = r[1][0], v1 = r[1][1];
    const auto part = [&](double a, double b) { return std::max(0.0, std::min(u1, b) - std::max(u0, a)); };
    const double a = std::max(u0, std::min(u1, 1.0 - v1)), b = std::max(u0, std::min(u1, 1.0 - v0));
    // The falling stretch from a to b: the mean of 1 - u - v0 at its ends times its length.
    const double falling = b > a ? (b - a) * (1.0 - v0 - 0.5 * (a + b)) : 0.0;
    return 2.0 * ((v1 - v0) * part(-INFINITY, 1.0 - v1) + falling);
}

// Faces that put gas in the box partly covered, far from the origin (in three cases of four, along any
// axis, 10 to 10,000 box extents out as far as the element-resolution rule allows) and at it, in every
// case from COVER_FIRST on but the heavy traces, from a sequence of their own (`random`), so that every
// other case stays as it was (the range draws no other shape: draw_shapes_before_sizing and the draws
// after it are left out). The sides are planes of symmetry or vacuum sides, so that the gas
// that the covered faces put in is a good part of what the box holds, and a face that emitted where it
// is covered sets the far case apart from its origin twin; the blocks and the plate are diffuse walls
// at half to twice the stream's temperature. In half the cases body 1 stands clear of the box faces, its
// bottom (z) its only outgassing triangle, with a block under the bottom covering 50 to 87.5 % of it
// from its right-angled corner and a block beside its entry triangle (x) covering a band of it from a
// tenth of its z leg up; the box is filled with the stream at the start. In the others a plate of 1 x 1
// to 4 x 4 squares lies on a stream side, the only side that admits gas, over a band of 50 to 85 % of it
// across the whole side, the stream entering at it into an empty box. Before the sizing.
void draw_cover_before_sizing(SoundCase& c, std::mt19937& random)
{
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto log_uniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    if (c.heavy_trace)
        return;
    // A stream of the constant-pressure balance's thousands of most probable speeds slowed to the
    // fastest of the other cases, 30 of species 2's.
    const double fastest = 30.0 * vmp(c, 2, c.stream.temp);
    c.stream.u = static_cast<float>(std::clamp(double(c.stream.u), -fastest, fastest));
    c.body_temp = static_cast<float>(c.stream.temp * uniform(0.5, 2.0));
    c.wall_temp = c.body_temp;
    c.specular = 0.0f;
    c.touch = 0;
    c.initial_gas = 0;
    for (int k = 1; k <= 6; ++k)
        c.side[k] = chance(0.7) ? 2 : 4;
    if (chance(0.5)) {
        c.covered = true;
        c.initial_state = 1;
        c.outgas_cover[0][1] = uniform(0.5, 0.75);
        c.outgas_cover[1][1] = uniform(0.5, 0.75);
        c.entry_cover[0][1] = uniform(0.5, 0.75);
        c.entry_cover[1][0] = 0.1;
        c.entry_cover[1][1] = uniform(0.6, 0.85);
        c.outgas_covered = rectangle_share(c.outgas_cover);
        c.entry_covered = rectangle_share(c.entry_cover);
        c.entry.temp = static_cast<float>(c.stream.temp * uniform(0.5, 2.0));
        c.entry.u = c.entry.v = c.entry.w = 0.0f;
        if (fraction_sum(c.entry) <= 0.0)
            c.entry.fraction[2] = 1.0f;
    } else {
        c.initial_state = 2;
        c.plate_side = 1 + pick(6);
        c.side[c.plate_side] = 3;
        const double share = uniform(0.5, 0.85);
        c.plate_from = uniform(0.0, 1.0 - share);
        c.plate_to = c.plate_from + share;
        c.stream_plate_squares[0] = 1 + pick(4);
        c.stream_plate_squares[1] = 1 + pick(4);
        // The stream's component across the side into the box.
        float* across[3] = {&c.stream.u, &c.stream.v, &c.stream.w};
        float& inward = *across[(c.plate_side - 1) / 2];
        inward = c.plate_side % 2 == 1 ? std::fabs(inward) : -std::fabs(inward);
    }
    std::fill(c.offset, c.offset + 3, 0.0);
    if (chance(0.75)) {
        const int axis = pick(3);
        const double extent = double(c.length) * (axis == 0 ? c.xrel : axis == 1 ? 0.5 : 2.0);
        const double element = extent / (c.divisions[axis] * c.elements[axis]);
        const double out = std::min(extent * log_uniform(10.0, 1.0e4), 0.5 * farthest_limit(element));
        if (out > 4.0 * extent)
            c.offset[axis] = (chance(0.5) ? 1.0 : -1.0) * out;
    }
}

// The gas that the faces of draw_cover_before_sizing put in, from the molecule weight and the times the
// sizing set: where body 1's faces are covered, the exposed part of each puts in some `target`
// molecules over the run (its entering gas at rest, at half to twice the stream's temperature), so that
// a face emitting where it is covered adds once to seven times that; with a plate, the molecule weight
// lowered by the plate's share, so that the stream entering at the rest of the side brings the molecules
// the case was sized for, and body 1's outgassing and entry thinned to a twentieth of them.
void draw_cover_after_sizing(SoundCase& c)
{
    if (!c.covered && c.plate_side == 0)
        return;
    const double run = (c.ends_at_stop ? 100000.0 : c.outputs * double(c.output_interval)) * c.ref_time;
    double p[2][4][3];
    tetrahedra(c, p);
    const double* corner[4] = {p[0][0], p[0][1], p[0][2], p[0][3]};
    // The areas of body 1's bottom (corners 1 2 3) and of its entry triangle (corners 1 3 4), metres.
    const double bottom =
        0.5 * std::fabs(corner[1][0] - corner[0][0]) * std::fabs(corner[2][1] - corner[0][1]);
    const double entry =
        0.5 * std::fabs(corner[2][1] - corner[0][1]) * std::fabs(corner[3][2] - corner[0][2]);
    // Molecules per second of the entry gas through a unit area, at rest: n f_L vmp_L / (2 sqrt(pi)).
    double flux = 0.0;
    for (int L = 1; L <= 3; ++L)
        flux +=
            double(c.entry.density) * c.entry.fraction[L] * vmp(c, L, c.entry.temp) / (2.0 * std::sqrt(PI));
    // Every solid triangle of body 1 outgasses where its faces are not covered (corners 1 3 2, 1 2 4 and
    // 2 3 4).
    const auto area = [&](int a, int b, int d) {
        double u[3], v[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = corner[b][i] - corner[a][i];
            v[i] = corner[d][i] - corner[a][i];
        }
        return 0.5 *
               std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
    };
    const double outgassing = area(0, 2, 1) + area(0, 1, 3) + area(1, 2, 3);
    const double emitted_outgas = double(c.outgas) * outgassing * run / (c.species[3].mass * c.fnum);
    const double entered = flux * entry * run / c.fnum;
    if (c.covered) {
        const double bring = c.target / run * c.fnum;  // molecules (real) per second of each exposed part
        c.outgas = static_cast<float>(bring * c.species[3].mass / (bottom * (1.0 - c.outgas_covered)));
        if (flux > 0.0)
            c.entry.density =
                static_cast<float>(c.entry.density * bring / (flux * entry * (1.0 - c.entry_covered)));
        return;
    }
    c.fnum = static_cast<float>(c.fnum * (1.0 - (c.plate_to - c.plate_from)));
    const double most = 0.05 * c.target * (1.0 - (c.plate_to - c.plate_from));
    if (emitted_outgas > most)
        c.outgas = static_cast<float>(c.outgas * most / emitted_outgas);
    if (entered > most)
        c.entry.density = static_cast<float>(c.entry.density * most / entered);
}

// Case `number` of the pass: the side codes turn through every code on every side as the number grows
// (side 1 through 1..7, the others through 1..6), the rest is drawn from the case's own seed over the
// range the flow-data and surface-data readers accept, scales over orders of magnitude. Case 0 is a
// short duct (2 m): a stream inlet at side 1, a constant-pressure outlet at side 2, planes of symmetry
// around, the stream filling it at the start, so that a long pass sends many box transits through the
// outlet.
SoundCase make_case(int number, int outputs)
{
    SoundCase c;
    c.seed = 1000u + unsigned(number);
    c.outputs = outputs;
    std::mt19937 random(c.seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto log_uniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    auto sign = [&] { return chance(0.5) ? 1.0 : -1.0; };

    c.side[1] = 1 + number % 7;
    for (int k = 2; k <= 6; ++k)
        c.side[k] = 1 + (number + 2 * k + number / 7) % 6;

    // The box and its grid: coarse (one cell) to fine (some 10,000 elements).
    c.length = static_cast<float>(chance(0.5) ? 1.0 : log_uniform(1.0e-3, 1.0e3));
    c.xrel = chance(0.7) ? 20.0f : 2.0f;
    static const int grids[][6] = {{1, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1},  {10, 1, 2, 4, 3, 2},
                                   {5, 2, 2, 2, 2, 2}, {30, 3, 6, 2, 2, 2}, {60, 2, 4, 3, 3, 3}};
    const int* grid = grids[pick(6)];
    std::copy(grid, grid + 3, c.divisions);
    std::copy(grid + 3, grid + 6, c.elements);

    // The species: hard spheres (0.5) to the softest power law the reader takes (2), diameters and
    // reference temperatures over a decade and more, rotation 0 to 3, vibrational modes 0 to 2.
    c.max_modes = pick(3);
    c.species[1] = {4.17e-10f, 273.0f, 0.74f, 4.65e-26f, 2, 5, 1, 3371.0f, 9.1f, 220.0f};
    c.species[2] = {3.0e-10f, 273.0f, 0.75f, 2.325e-26f, 0, 0, 0, 0.0f, 0.0f, 0.0f};
    c.species[3] = {3.96e-10f, 273.0f, 0.77f, 5.312e-26f, 2, 5, 1, 2270.0f, 50.0f, 0.0f};
    for (int L = 1; L <= 3; ++L) {
        Species& s = c.species[L];
        if (chance(0.5)) {
            static const float omegas[] = {0.0f, 0.5f, 1.0f, 2.0f};
            s.omega = chance(0.5) ? omegas[pick(4)] : static_cast<float>(uniform(0.0, 2.0));
        }
        s.diameter = static_cast<float>(s.diameter * log_uniform(0.5, 2.0));
        if (chance(0.25))
            s.ref_temp = static_cast<float>(log_uniform(1.0, 1.0e4));
        if (L == 2)
            continue;
        if (chance(0.3)) {
            static const int rotations[] = {0, 1, 3};
            s.rotation = rotations[pick(3)];
        }
        static const int relaxations[] = {0, 1, 5, 1000};
        s.relaxation = relaxations[pick(4)];
        s.modes = std::min(pick(3), c.max_modes);
        s.vib_temp = static_cast<float>(log_uniform(10.0, 1.0e5));
        if (chance(0.5)) {
            s.c1 = static_cast<float>(log_uniform(1.0, 1.0e4));  // a constant collision number
            s.c2 = 0.0f;
        } else {
            s.c1 = static_cast<float>(log_uniform(0.1, 100.0));
            s.c2 = static_cast<float>(log_uniform(1.0, 1.0e4));
        }
    }
    c.gas_reactions = chance(0.5);
    c.reaction_scale = static_cast<float>(log_uniform(1.0e-2, 300.0));
    c.reaction_rate = static_cast<float>(log_uniform(1.0e-3, 1.0e3));
    c.surface_reactions = pick(3) != 0;
    c.surface_energy = static_cast<float>(log_uniform(1.0e-2, 1.0e3));

    // The stream: 0.1 K to 1E7 K, at rest or moving at up to 30 times species 2's most probable speed.
    auto fractions = [&](Gas& g) {
        switch (pick(4)) {
        case 0: g.fraction[1] = 0.5f, g.fraction[2] = 0.25f, g.fraction[3] = 0.25f; break;
        case 1:  // any fractions the reader takes: they need not add up to 1
            for (int L = 1; L <= 3; ++L)
                g.fraction[L] = static_cast<float>(uniform(0.0, 1.0));
            break;
        case 2: {  // one species and traces of the others
            const int main = 1 + pick(3);
            for (int L = 1; L <= 3; ++L)
                g.fraction[L] = L == main ? 1.0f : chance(0.5) ? 1.0e-6f : 0.0f;
            break;
        }
        default: g.fraction[1] = g.fraction[2] = g.fraction[3] = 1.0f;
        }
    };
    auto velocity = [&](Gas& g) {
        const double v2 = vmp(c, 2, g.temp);
        g.u = chance(0.4) ? 0.0f : static_cast<float>(sign() * log_uniform(1.0e-2, 30.0) * v2);
        g.v = chance(0.8) ? 0.0f : static_cast<float>(sign() * log_uniform(1.0e-2, 3.0) * v2);
        g.w = chance(0.8) ? 0.0f : static_cast<float>(sign() * log_uniform(1.0e-2, 3.0) * v2);
    };
    const double T = chance(0.1) ? 1.0e7 : chance(0.05) ? 0.1 : log_uniform(1.0, 1.0e7);
    c.stream.temp = static_cast<float>(T);
    c.stream.density = static_cast<float>(log_uniform(1.0e12, 1.0e24));
    velocity(c.stream);
    fractions(c.stream);

    // A moving wall at up to 100 times species 2's most probable speed.
    c.wall_speed = chance(0.2) ? 0.0f : static_cast<float>(log_uniform(1.0e-2, 100.0) * vmp(c, 2, T));
    static const int initial_states[] = {1, 1, 2, 0, -1};
    c.initial_state = initial_states[pick(5)];
    static const int initial_gases[] = {0, 1, 1, 1, 2, -1};
    c.initial_gas = initial_gases[pick(6)];

    // The secondary stream: density ratios 1E-6 to 1E6 (or none), temperature ratios 1E-4 to 1E4.
    const double X = double(c.length) * c.xrel;
    c.separation_x = static_cast<float>(uniform(-0.25, 1.25) * X);
    c.secondary.density =
        chance(0.1) ? 0.0f : static_cast<float>(c.stream.density * log_uniform(1.0e-6, 1.0e6));
    c.secondary.temp = static_cast<float>(T * log_uniform(1.0e-4, 1.0e4));
    velocity(c.secondary);
    fractions(c.secondary);

    // A heavy trace: species 1 far heavier than the others and all but absent, in a closed box of thin
    // gas, so that the cells' steps (formed with species 1's mass) span many box widths.
    if (number != 0 && chance(0.12)) {
        c.heavy_trace = true;
        c.species[1].mass = static_cast<float>(c.species[1].mass * std::pow(10.0, uniform(2.0, 5.0)));
        c.stream.fraction[1] = c.secondary.fraction[1] = chance(0.5) ? 1.0e-6f : 0.0f;
        c.gas_reactions = false;
        for (int k = 1; k <= 6; ++k)
            c.side[k] = k == 2 && chance(0.5) ? 4 : 2;
        c.initial_state = 1;
        // A mean free path of some box lengths to some hundred.
        c.stream.density = static_cast<float>(log_uniform(1.0e12, 1.0e15) / c.length);
        c.secondary.density = static_cast<float>(c.stream.density * log_uniform(1.0e-3, 1.0));
    }

    // The surfaces: far from the stream's temperature, some adiabatic.
    c.touch = pick(3);
    c.wall_temp = static_cast<float>(T * log_uniform(1.0e-4, 1.0e4) * (chance(0.2) ? -1.0 : 1.0));
    c.specular = static_cast<float>(chance(0.3) ? pick(2) : uniform(0.0, 1.0));
    c.adiabatic_temp = static_cast<float>(T * log_uniform(1.0e-4, 1.0e4));
    c.outgas = static_cast<float>(log_uniform(1.0e-9, 1.0e-3));
    c.entry.temp = static_cast<float>(T * log_uniform(1.0e-4, 1.0e4));
    c.entry.density = static_cast<float>(c.stream.density * log_uniform(1.0e-3, 1.0e3));
    velocity(c.entry);
    fractions(c.entry);

    // The sampling: unsteady with an averaging fraction down to 1E-3, or steady (mode 1 or another
    // value) from the start or after some outputs.
    static const int samplings[] = {0, 0, 1, 1, 2};
    c.sampling = samplings[pick(5)];
    c.averaging = chance(0.3) ? 1.0f : static_cast<float>(log_uniform(1.0e-3, 1.0));
    c.samples = 1 + pick(20);
    c.steady_after = pick(5) - 1;
    c.ends_at_stop = chance(0.15);
    c.moves_coll = 1 + pick(8);
    c.moves_transit = 1 + pick(8);
    c.index_mode = pick(2);
    static const int subcell_modes[] = {0, 1, 1, 2};
    c.subcell_mode = subcell_modes[pick(4)];

    // A constant-pressure balance at speed ratios of some 1E4: sides 1 and 2 of code 6 with a separation,
    // the stream and the secondary gas at 3E3 to 3E4 times species 2's most probable speed (below that
    // of light), either way. Drawn from a sequence of its own, so that every other draw of a case stays.
    std::mt19937 far(c.seed + 7919u);
    auto far_uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(far); };
    if (number != 0 && !c.heavy_trace && far_uniform(0.0, 1.0) < 0.1) {
        c.side[1] = c.side[2] = 6;
        c.initial_gas = 1;
        for (Gas* g : {&c.stream, &c.secondary}) {
            const double ratio = std::exp(far_uniform(std::log(3.0e3), std::log(3.0e4)));
            const double u = (far_uniform(0.0, 1.0) < 0.5 ? 1.0 : -1.0) * ratio * vmp(c, 2, g->temp);
            g->u = static_cast<float>(std::clamp(u, -2.9e8, 2.9e8));
        }
    }

    if (number == 0) {
        const int duct[7] = {0, 3, 6, 2, 2, 2, 2};
        std::copy(duct, duct + 7, c.side);
        c.length = 1.0f;
        c.xrel = 2.0f;
        c.stream = Gas{1.0e19f, 200.0f, 300.0f, 0.0f, 0.0f, {0.0f, 0.5f, 0.25f, 0.25f}};
        c.initial_state = 1;
        c.initial_gas = 0;
        c.ends_at_stop = false;
        const int grid[6] = {10, 1, 2, 4, 3, 2};
        std::copy(grid, grid + 3, c.divisions);
        std::copy(grid + 3, grid + 6, c.elements);
    }
    // Case 0 holds about 2000 molecules at the start, more in a long pass (some 170,000 with 200
    // outputs, some 4300 passes), so that the counts of its outlet grow with every transit.
    double target = number == 0 ? 2000.0 * std::max(1.0, outputs / 2.0) : log_uniform(100.0, 2000.0);
    draw_range_edges(c);
    // The shapes below, each from a sequence of its own; draw_cover's range draws none of them.
    const bool shaped = number != 0 && number < COVER_FIRST;
    std::mt19937 shapes(c.seed ^ 0x85ebca6bu);
    if (shaped)
        draw_shapes_before_sizing(c, shapes, target);
    std::mt19937 pistons(c.seed ^ 0x27d4eb2fu);
    if (shaped)
        draw_piston_before_sizing(c, pistons);
    std::mt19937 edges(c.seed ^ 0x61c88647u);
    if (shaped)
        draw_edges_before_sizing(c, edges, target);
    std::mt19937 reaches(c.seed ^ 0x7f4a7c15u);
    if (shaped)
        draw_reaches_before_sizing(c, reaches, target);
    std::mt19937 geometry(c.seed ^ 0x2545f491u);
    if (number >= GEOMETRY_FIRST && number < COVER_FIRST)
        draw_geometry(c, geometry);
    std::mt19937 covers(c.seed ^ 0x165667b1u);
    if (number >= COVER_FIRST)
        draw_cover_before_sizing(c, covers);
    // A stream the run uses holds some species: the heavy trace's species 1 taken from a gas of species 1
    // alone left every fraction 0, which the readers refuse (the secondary stream only where it fills its
    // part of the box). Species 2 then makes the gas; no draw is taken, so every other case stays.
    for (Gas* g : {&c.stream, &c.secondary})
        if (fraction_sum(*g) <= 0.0 && (g == &c.stream || (c.initial_gas == 1 && g->density > 0.0f)))
            g->fraction[2] = 1.0f;
    // A heavy trace moves every molecule across the box many times in a step: a fifth of the molecules.
    size_case(c, random, number == 0 ? 20.0 : log_uniform(5.0, 40.0),
              std::max(c.heavy_trace ? target / 5.0 : target, c.reach == Reach::LATTICE_WALL ? 60.0 : 100.0));
    // Drawn after the sizing, from the times it set, so that the draws before stay as they were. A run
    // that ends at its stop time has its first output beyond it in a third of the cases (the stop time,
    // in seconds, where it was): its only output is the one at its end.
    if (c.ends_at_stop && chance(1.0 / 3.0)) {
        c.output_interval = static_cast<float>(100000.0 * uniform(1.2, 3.0));
        c.output_beyond_stop = true;
    }
    draw_shapes_after_sizing(c, shapes);
    draw_piston_after_sizing(c, pistons);
    draw_edges_after_sizing(c, edges);
    // A moving wall that reaches the far side between 30 and 90 % of the run's time, where that speed
    // lies within the range of the wall speeds drawn above (up to 100 times species 2's most probable
    // speed): the run ends there. (Faster, a wall at 1.7E8 m/s into a 0.1 K gas beside a dense 10 K one
    // made a third pass that had not ended after five minutes.)
    if (c.side[1] == 7 && chance(0.5) && !c.piston)
        wall_to_far_side(c, uniform(0.3, 0.9));
    draw_reaches_after_sizing(c, reaches);
    draw_cover_after_sizing(c);
    return c;
}

// Writes a real so that the reader reads it back as the same 4-byte value.
std::string real(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", static_cast<float>(v));
    std::string s = text;
    if (s.find_first_of(".eEn") == std::string::npos)
        s += ".";
    return s;
}

// The flow data of a case.
std::string flow_data(const SoundCase& c)
{
    std::ostringstream f;
    const double* o = c.offset;
    float limits[6];
    box_limits(c, limits);
    for (const float v : limits)
        f << real(v) << "\n";
    for (int d = 0; d < 3; ++d)
        f << c.divisions[d] << "\n";
    for (int d = 0; d < 3; ++d)
        f << c.elements[d] << "\n";
    f << "3\n" << c.max_modes << "\n" << (c.gas_reactions ? "3\n1\n" : "0\n") << "2\n";
    for (int L2 = 1; L2 <= 3; ++L2) {
        const Species& s = c.species[L2];
        f << real(s.diameter) << "\n"
          << real(s.ref_temp) << "\n"
          << real(s.omega) << "\n"
          << real(s.mass) << "\n"
          << s.rotation << "\n";
        if (s.rotation <= 0)
            continue;
        f << s.relaxation << "\n";
        if (c.max_modes <= 0)
            continue;
        f << s.modes << "\n";
        for (int K = 1; K <= s.modes; ++K)
            f << real(s.vib_temp * K) << "\n" << real(s.c1) << "\n" << real(s.c2) << "\n";
    }
    if (c.gas_reactions) {
        const double e = 1.56e-18 * c.reaction_scale, r = c.reaction_rate;
        f << "1\n2\n2\n2\n2\n1.\n" << real(e) << "\n" << real(1.5 * r) << "\n-1.6\n" << real(-e) << "\n";
        f << "1\n3\n0\n2\n3\n0.\n"
          << real(0.064 * e) << "\n"
          << real(0.5 * r) << "\n0.\n"
          << real(-0.064 * e) << "\n";
        f << "2\n2\n-1\n1\n-1\n0.\n0.\n" << real(3.0e-4 * r) << "\n-0.5\n" << real(e) << "\n";
        f << "1.\n0.5\n1.5\n";  // third-body table 1
    }
    const double se = c.surface_energy;
    f << "2\n2\n1\n0\n0\n0\n0\n0\n" << real(1.5e-19 * se) << "\n";  // two atoms of species 2 recombine
    f << "3\n0\n3\n2\n0\n0\n0\n1\n" << real(-2.0e-20 * se) << "\n";
    auto gas = [&](const Gas& g) {
        f << real(g.density) << "\n"
          << real(g.temp) << "\n"
          << real(g.u) << "\n"
          << real(g.v) << "\n"
          << real(g.w) << "\n";
        for (int L2 = 1; L2 <= 3; ++L2)
            f << real(g.fraction[L2]) << "\n";
    };
    gas(c.stream);
    for (int k = 1; k <= 6; ++k)
        f << c.side[k] << "\n";
    if (c.side[1] == 7)
        f << real(c.wall_speed) << "\n";
    f << c.initial_state << "\n" << c.initial_gas << "\n";
    if (c.initial_gas != 0) {
        f << real(o[0] + c.separation_x) << "\n";
        gas(c.secondary);
    }
    f << real(c.fnum) << "\n"
      << real(c.ref_time) << "\n"
      << c.sampling << "\n"
      << real(c.output_interval) << "\n";
    if (c.sampling == 0)
        f << real(c.averaging) << "\n";
    f << c.samples << "\n";
    if (c.sampling == 1)
        f << c.steady_after << "\n";
    f << c.mnm << "\n"
      << c.moves_coll << "\n"
      << c.moves_transit << "\n"
      << c.index_mode << "\n"
      << c.subcell_mode << "\n";
    return f.str();
}

// The third surface of a case with a strip (strip_side): two diffuse triangles at the stream's
// temperature lying on that side of the box, their flow side into the box, from a quarter to three
// quarters of the box along x (the whole side in a third of the cases, drawn from the seed) and across
// the whole side.
std::string side_strip(const SoundCase& c)
{
    const double L = c.length, X = L * c.xrel;
    const double lo[3] = {c.offset[0], c.offset[1], c.offset[2] - L};
    const double hi[3] = {c.offset[0] + X, c.offset[1] + 0.5 * L, c.offset[2] + L};
    const bool whole = c.seed % 3 == 0;
    const double x0 = whole ? lo[0] : lo[0] + 0.25 * X, x1 = whole ? hi[0] : lo[0] + 0.75 * X;
    const int k = c.strip_side, axis = (k - 1) / 2, across = axis == 1 ? 2 : 1;  // y sides span z
    const double at = k % 2 == 1 ? lo[axis] : hi[axis];
    // Corners 1 to 4 in the order that makes the flow side (the right-handed normal of 1 2 3) face +y
    // on side 3 and +z on side 5; the opposite sides take them the other way round.
    double p[4][3];
    const double corner[4][2] = {{x0, lo[across]}, {x0, hi[across]}, {x1, hi[across]}, {x1, lo[across]}};
    for (int i = 0; i < 4; ++i) {
        p[i][0] = corner[i][0];
        p[i][axis] = at;
        p[i][across] = corner[i][1];
    }
    if (axis == 2)  // x then y turns the normal to +z the other way: swap corners 2 and 4
        std::swap(p[1], p[3]);
    std::ostringstream s;
    for (const auto& q : p)
        s << real(q[0]) << " " << real(q[1]) << " " << real(q[2]) << "\n";
    const bool inward = k % 2 == 1;
    s << (inward ? "1 2 3" : "1 3 2") << "\n1\n"
      << real(c.stream.temp) << "\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n"
      << (inward ? "1 3 4" : "1 4 3") << "\n0\n";
    return s.str();
}

// The half-model's block (HALF_MODEL): its lower and upper x, y, z (m).
void half_model_block(const SoundCase& c, double block[2][3])
{
    const double L = c.length, X = L * c.xrel;
    const double lo[3] = {c.offset[0], c.offset[1], c.offset[2] - L};
    const double hi[3] = {c.offset[0] + X, c.offset[1] + 0.5 * L, c.offset[2] + L};
    block[0][0] = lo[0] + 0.6 * X;
    block[1][0] = lo[0] + 0.8 * X;
    for (const int k : {c.half_plane, c.half_floor}) {
        const int d = (k - 1) / 2;
        const double depth = 0.4 * (hi[d] - lo[d]);
        block[0][d] = k % 2 == 1 ? lo[d] : hi[d] - depth;
        block[1][d] = k % 2 == 1 ? lo[d] + depth : hi[d];
    }
}

// The limits of a half-model's block as molecules_in_solid reads them, "" for a case without one.
std::string half_model_solid(const SoundCase& c)
{
    if (c.reach != Reach::HALF_MODEL)
        return "";
    double block[2][3];
    half_model_block(c, block);
    std::ostringstream s;
    s.precision(17);
    for (const auto& corner : block)
        for (const double v : corner)
            s << v << " ";
    return s.str();
}

// The surfaces of a half-model (HALF_MODEL): a block from 60 to 80 % of the box along x, from its plane
// of symmetry 40 % of the box into it along that axis and from the face it rests on 40 % of the box up,
// diffuse at the stream's temperature; no triangles on the plane, its bottom as half_bottom says. Each
// face's corners run so that its flow side (the right-handed normal of corners 1 2 3) faces out of the
// block: the bottom's out of the box. `counts` takes the surfaces' points, solid and entry triangles,
// the text returned their points and triangles.
std::string half_model(const SoundCase& c, std::string& counts)
{
    double block[2][3];
    half_model_block(c, block);
    // Corner i (1 to 8) lies at the upper x of the block where bit 0 of i - 1 is set, y bit 1, z bit 2.
    auto point = [&](int i) {
        return real(block[(i - 1) & 1][0]) + " " + real(block[((i - 1) >> 1) & 1][1]) + " " +
               real(block[((i - 1) >> 2) & 1][2]) + "\n";
    };
    // The two triangles of the face of the block on side k (1 to 6), block corner i - 1 numbered
    // number[i - 1] (the bottom of a surface of its own has its four corners only, in the block's order).
    auto face = [&](int k, const int* number) {
        const int d = (k - 1) / 2, u = (d + 1) % 3, v = (d + 2) % 3;  // u x v is +d
        const int at = k % 2 == 0 ? 1 << d : 0;
        int q[4] = {at, at | 1 << u, at | 1 << u | 1 << v, at | 1 << v};
        if (k % 2 == 1)  // the lower face's flow side faces -d
            std::swap(q[1], q[3]);
        auto n = [&](int corner) { return std::to_string(number[corner]); };
        return n(q[0]) + " " + n(q[1]) + " " + n(q[2]) + "\n" + n(q[0]) + " " + n(q[2]) + " " + n(q[3]) +
               "\n";
    };
    int all[8];
    for (int i = 0; i < 8; ++i)
        all[i] = i + 1;
    const bool bottom_in_shell = c.half_bottom == HalfBottom::IN_SURFACE;
    std::vector<std::string> shell;
    for (int k = 1; k <= 6; ++k)
        if (k != c.half_plane && (k != c.half_floor || bottom_in_shell))
            shell.push_back(face(k, all));
    const std::string properties = "1\n" + real(c.stream.temp) + "\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n";
    auto surface = [&](const std::vector<std::string>& faces) {
        std::string text;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            const std::size_t split = faces[f].find('\n') + 1;
            text +=
                faces[f].substr(0, split) + (f == 0 ? properties : "0\n") + faces[f].substr(split) + "0\n";
        }
        return text;
    };
    std::string text;
    for (int i = 1; i <= 8; ++i)
        text += point(i);
    text += surface(shell);
    counts = "8\n" + std::to_string(2 * shell.size()) + "\n0\n";
    if (c.half_bottom == HalfBottom::OWN_SURFACE) {
        // The bottom's four corners, numbered 1 to 4 in its own surface.
        const int d = (c.half_floor - 1) / 2, at = c.half_floor % 2 == 0 ? 1 << d : 0;
        int own[8] = {};
        int n = 0;
        for (int i = 0; i < 8; ++i)
            if ((i & (1 << d)) == at) {
                own[i] = ++n;
                text += point(i + 1);
            }
        text += surface({face(c.half_floor, own)});
        counts += "4\n2\n0\n";
    }
    return text;
}

// The first solid triangle of a surface with its properties: diffuse at temperature T, no wall speed, no
// adsorption, outgassing or reaction; the rest of the surface's triangles take the same ("0").
std::string diffuse_triangle(const std::string& corners, float T)
{
    return corners + "\n1\n" + real(T) + "\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n";
}

// A closed block from lo to hi (m), its faces' flow sides (the right-handed normal of corners 1 2 3)
// out of it, diffuse at temperature T: its points and triangles, its counts appended to `counts`.
std::string block_surface(const double lo[3], const double hi[3], float T, std::string& counts)
{
    std::ostringstream s;
    double p[8][3];
    for (int n = 0; n < 8; ++n) {
        for (int i = 0; i < 3; ++i)
            p[n][i] = (n >> i) & 1 ? hi[i] : lo[i];
        s << real(p[n][0]) << " " << real(p[n][1]) << " " << real(p[n][2]) << "\n";
    }
    bool first = true;
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, d = (a + 2) % 3;
        for (int h = 0; h < 2; ++h) {
            // The face's corners round it, then turned where their normal points into the block.
            int q[4];
            const int cycle[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k)
                q[k] = (h << a) | (cycle[k][0] << b) | (cycle[k][1] << d);
            double u[3], v[3];
            for (int i = 0; i < 3; ++i) {
                u[i] = p[q[1]][i] - p[q[0]][i];
                v[i] = p[q[2]][i] - p[q[0]][i];
            }
            const double normal = u[b] * v[d] - u[d] * v[b];  // component a of u x v
            if ((normal > 0.0) != (h == 1))
                std::swap(q[1], q[3]);
            for (const auto& t :
                 {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
                const std::string corners = std::to_string(t[0] + 1) + " " + std::to_string(t[1] + 1) + " " +
                                            std::to_string(t[2] + 1);
                s << (first ? diffuse_triangle(corners, T) : corners + "\n0\n");
                first = false;
            }
        }
    }
    counts += "8\n12\n0\n";
    return s.str();
}

// A block from lo to hi (m), as geometry_blocks gives it.
struct Block {
    double lo[3], hi[3];
};

// The blocks of draw_cover that cover body 1's outgassing bottom (under it, a quarter of the box's height
// deep) and its entry triangle (beside it along -x, half of body 1's x extent deep), each over the
// rectangle of the face's legs that `outgas_cover` and `entry_cover` give. Body 1's corner 1 is the
// right-angled corner of both faces, its legs run to corners 2 (x) and 3 (y) on the bottom, 3 (y) and 4
// (z) on the entry triangle; a block's face on body 1's face takes its coordinate from body 1's corners,
// so that the two lie in the same plane in 4-byte reals.
std::vector<Block> cover_blocks(const SoundCase& c)
{
    double p[2][4][3];
    tetrahedra(c, p);
    const double* o = p[0][0];
    // The point at share s of the leg from corner 1 to corner `to`, along axis i.
    const auto leg = [&](int to, int i, double s) { return o[i] + s * (p[0][to][i] - o[i]); };
    const double(&b)[2][2] = c.outgas_cover;
    const double(&e)[2][2] = c.entry_cover;
    return {Block{{leg(1, 0, b[0][0]), leg(2, 1, b[1][0]), o[2] - 0.25 * c.length},
                  {leg(1, 0, b[0][1]), leg(2, 1, b[1][1]), o[2]}},
            Block{{o[0] - 0.5 * (p[0][1][0] - o[0]), leg(2, 1, e[0][0]), leg(3, 2, e[1][0])},
                  {o[0], leg(2, 1, e[0][1]), leg(3, 2, e[1][1])}}};
}

// The blocks of draw_geometry (c.geometry), in the order of their surfaces: the block resting on a stream
// side or on the floor plate, two blocks touching or close, a block nearly filling its division, the
// thin plate across the box; or those of draw_cover (cover_blocks).
std::vector<Block> geometry_blocks(const SoundCase& c)
{
    if (c.covered)
        return cover_blocks(c);
    const double L = c.length, X = L * c.xrel;
    const double lo[3] = {c.offset[0], c.offset[1], c.offset[2] - L};
    const double hi[3] = {c.offset[0] + X, c.offset[1] + 0.5 * L, c.offset[2] + L};
    // The point at shares f of the box along each axis.
    auto at = [&](int i, double f) { return lo[i] + f * (hi[i] - lo[i]); };
    const int rest = (c.rest_side - 1) / 2, across = rest == 1 ? 2 : 1;
    switch (c.geometry) {
    case Geometry::FLOOR_PLATE:
    case Geometry::ON_STREAM_SIDE: {
        Block k;
        k.lo[0] = at(0, 0.5);
        k.hi[0] = at(0, 0.7);
        k.lo[rest] = lo[rest];
        k.hi[rest] = at(rest, 0.3);
        k.lo[across] = at(across, 0.3);
        k.hi[across] = at(across, 0.7);
        return {k};
    }
    case Geometry::TOUCHING:
    case Geometry::CLOSE: {
        const double gap = c.geometry == Geometry::CLOSE ? c.gap * 0.15 : 0.0;
        return {
            Block{{at(0, 0.45), at(1, 0.3), at(2, 0.3)}, {at(0, 0.6), at(1, 0.7), at(2, 0.7)}},
            Block{{at(0, 0.6 + gap), at(1, 0.3), at(2, 0.3)}, {at(0, 0.75 + gap), at(1, 0.7), at(2, 0.7)}}};
    }
    case Geometry::NEAR_FILL: {
        const int index[3] = {int(0.6 * c.divisions[0]), c.divisions[1] / 2, c.divisions[2] / 2};
        Block k;
        for (int i = 0; i < 3; ++i) {
            const double w = (hi[i] - lo[i]) / c.divisions[i];
            k.lo[i] = lo[i] + (index[i] + c.inset) * w;
            k.hi[i] = lo[i] + (index[i] + 1 - c.inset) * w;
        }
        return {k};
    }
    case Geometry::PLATE_ACROSS:
        return {Block{{at(0, 0.6), at(1, 0.1), at(2, 0.1)}, {at(0, 0.605), at(1, 0.9), at(2, 0.9)}}};
    case Geometry::NONE: break;
    }
    return {};
}

// The bodies of draw_geometry (c.geometry), their counts appended to `counts`; `surfaces` takes their
// number.
std::string geometry_bodies(const SoundCase& c, std::string& counts, int& surfaces)
{
    surfaces = 0;
    if (c.geometry == Geometry::NONE && !c.covered)
        return "";
    const double L = c.length, X = L * c.xrel;
    const double lo[3] = {c.offset[0], c.offset[1], c.offset[2] - L};
    const double hi[3] = {c.offset[0] + X, c.offset[1] + 0.5 * L, c.offset[2] + L};
    std::string text;
    if (c.geometry == Geometry::FLOOR_PLATE) {
        // The plate on the side, its flow side into the box (+y or +z), over x 0.4 to 0.9 of the box
        // and the whole side across.
        const int rest = (c.rest_side - 1) / 2, across = rest == 1 ? 2 : 1;
        const int n = c.plate_squares;
        std::ostringstream s;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                double q[3];
                q[0] = lo[0] + (0.4 + 0.5 * i / n) * (hi[0] - lo[0]);
                q[rest] = lo[rest];
                q[across] = lo[across] + double(j) / n * (hi[across] - lo[across]);
                s << real(q[0]) << " " << real(q[1]) << " " << real(q[2]) << "\n";
            }
        // Corners (i, j), (i+1, j), (i+1, j+1): x then y turns the normal to +z, x then z to -y.
        const bool turn = rest == 1;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int a = j * (n + 1) + i + 1, b = a + 1, d = a + n + 2, e = a + n + 1;
                for (const auto& t : {std::array<int, 3>{a, b, d}, std::array<int, 3>{a, d, e}}) {
                    const std::string corners = std::to_string(t[0]) + " " +
                                                std::to_string(turn ? t[2] : t[1]) + " " +
                                                std::to_string(turn ? t[1] : t[2]);
                    s << (i == 0 && j == 0 && t[1] == b ? diffuse_triangle(corners, c.body_temp)
                                                        : corners + "\n0\n");
                }
            }
        text += s.str();
        counts += std::to_string((n + 1) * (n + 1)) + "\n" + std::to_string(2 * n * n) + "\n0\n";
        ++surfaces;
    }
    for (const Block& k : geometry_blocks(c)) {
        text += block_surface(k.lo, k.hi, c.body_temp, counts);
        ++surfaces;
    }
    return text;
}

// The plate of draw_cover lying on stream side `plate_side`, its flow side into the box: from
// `plate_from` to `plate_to` of the side along its first axis across (the next axis after the side's
// normal, x y z in turn) and the whole of the second, in stream_plate_squares[0] x stream_plate_squares[1]
// squares of two triangles, diffuse at `body_temp`; its counts in `counts`. "" where the case has none.
std::string stream_plate(const SoundCase& c, std::string& counts)
{
    if (c.plate_side == 0)
        return "";
    const double L = c.length, X = L * c.xrel;
    const double lo[3] = {c.offset[0], c.offset[1], c.offset[2] - L};
    const double hi[3] = {c.offset[0] + X, c.offset[1] + 0.5 * L, c.offset[2] + L};
    const int k = c.plate_side, d = (k - 1) / 2, u = (d + 1) % 3, v = (d + 2) % 3;  // u x v is +d
    const int nu = c.stream_plate_squares[0], nv = c.stream_plate_squares[1];
    std::ostringstream s;
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            double q[3];
            q[d] = k % 2 == 1 ? lo[d] : hi[d];
            q[u] = lo[u] + (c.plate_from + (c.plate_to - c.plate_from) * i / nu) * (hi[u] - lo[u]);
            q[v] = lo[v] + double(j) / nv * (hi[v] - lo[v]);
            s << real(q[0]) << " " << real(q[1]) << " " << real(q[2]) << "\n";
        }
    // Corners (i, j), (i+1, j), (i+1, j+1) turn the normal to +d: into the box on the lower side, and
    // listed the other way round on the upper.
    const bool up = k % 2 == 1;
    bool first = true;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const int a = j * (nu + 1) + i + 1, b = a + 1, e = a + nu + 2, f = a + nu + 1;
            for (const auto& t : {std::array<int, 3>{a, b, e}, std::array<int, 3>{a, e, f}}) {
                const std::string corners = std::to_string(t[0]) + " " + std::to_string(up ? t[1] : t[2]) +
                                            " " + std::to_string(up ? t[2] : t[1]);
                s << (first ? diffuse_triangle(corners, c.body_temp) : corners + "\n0\n");
                first = false;
            }
        }
    counts = std::to_string((nu + 1) * (nv + 1)) + "\n" + std::to_string(2 * nu * nv) + "\n0\n";
    return s.str();
}

// The surface data: two tetrahedra, the first with an outgassing solid triangle, surface reactions and
// a flow-entry triangle, the second with a stream-boundary element. `touch` puts the first on a box
// face, so that its entry triangle and its outgassing triangle meet the face. Their positions follow
// the box.
std::string surface_data(const SoundCase& c)
{
    double p[2][4][3];
    tetrahedra(c, p);
    auto corners = [&](const char* a, const char* b, const char* d) {
        return c.near_plane ? std::string(a) + " " + d + " " + b : std::string(a) + " " + b + " " + d;
    };
    const char* reactions = c.surface_reactions ? "0.5\n0.25\n" : "0.\n0.\n";
    if (c.reach == Reach::LATTICE_WALL || c.bare)
        return "0\n";
    std::string half_counts, half;
    if (c.reach == Reach::HALF_MODEL)
        half = half_model(c, half_counts);
    std::string geometry_counts;
    int geometry_surfaces = 0;
    const std::string bodies = geometry_bodies(c, geometry_counts, geometry_surfaces);
    std::string plate_counts;
    const std::string plate = stream_plate(c, plate_counts);
    const int surfaces = 2 + geometry_surfaces + (c.strip_side != 0 ? 1 : 0) + (plate.empty() ? 0 : 1) +
                         (half.empty()                               ? 0
                          : c.half_bottom == HalfBottom::OWN_SURFACE ? 2
                                                                     : 1);
    std::ostringstream s;
    s << surfaces << (c.sealed ? "\n4\n4\n0\n4\n4\n0\n" : "\n4\n3\n1\n4\n2\n2\n")
      << (c.strip_side != 0 ? "4\n2\n0\n" : "") << half_counts << geometry_counts << plate_counts;
    const auto points = [&](int b) {
        for (const auto& q : p[b])
            s << real(q[0]) << " " << real(q[1]) << " " << real(q[2]) << "\n";
    };
    points(0);
    s << corners("1", "3", "2") << "\n1\n"
      << real(c.wall_temp) << "\n"
      << real(c.specular) << "\n0.\n0.\n0.1\n0.\n0.\n"
      << real(c.sealed ? 0.0f : c.outgas) << "\n"
      << reactions;
    // Where its faces are covered, the bottom is its only outgassing triangle.
    if (c.covered)
        s << corners("1", "2", "4") << "\n1\n"
          << real(c.wall_temp) << "\n"
          << real(c.specular) << "\n0.\n0.\n0.1\n0.\n0.\n0.\n"
          << reactions;
    else
        s << corners("1", "2", "4") << "\n0\n";
    s << corners("2", "3", "4") << "\n0\n";
    const Gas& e = c.entry;
    if (c.sealed) {
        s << corners("1", "4", "3") << "\n0\n";
        points(1);
        s << diffuse_triangle("1 4 3", -c.adiabatic_temp) << "1 3 2\n0\n1 2 4\n0\n2 3 4\n0\n";
    } else {
        s << corners("1", "4", "3") << "\n2\n"
          << real(e.u) << "\n"
          << real(e.v) << "\n"
          << real(e.w) << "\n"
          << real(e.temp) << "\n"
          << real(e.density) << "\n"
          << real(e.fraction[1]) << "\n"
          << real(e.fraction[2]) << "\n"
          << real(e.fraction[3]) << "\n";
        points(1);
        s << "1 3 2\n3\n1 2 4\n0\n1 4 3\n1\n"
          << real(-c.adiabatic_temp) << "\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n0.\n2 3 4\n0\n";
    }
    if (c.strip_side != 0)
        s << side_strip(c);
    s << half << bodies << plate;
    return s.str();
}

// ---------------------------------------------------------------------------------------------------
// The children: a run, a continued run, a reading of one set

// The files of a restart set and the data files beside it: everything in the run's folder but its
// logs and the tool's own files.
void copy_set(const fs::path& to)
{
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(fs::current_path())) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name == "DIAG.TXT" || name == "stderr.txt" || name == "stdout.txt")
            continue;
        if (name.rfind("QR4", 0) != 0)
            continue;
        fs::copy_file(e.path(), to / name, fs::copy_options::overwrite_existing);
    }
    // The flow time to the last bit, so that a continued run is compared with the set of the same time.
    char time[40];
    std::snprintf(time, sizeof time, "%.17g", RUN.TIME);
    write_text(to / "nm.txt",
               std::to_string(MOLECULES.NM) + " " + std::to_string(RUN.OUTPUT_COUNT) + " " + time + "\n");
}

fs::path sets_folder;  // of the child: where each set it writes is copied
int sets_written = 0;
int last_output = 0;          // of the child: the run closes when OUTPUT_COUNT reaches it
double last_time = INFINITY;  // or when a pass would take the flow time beyond this

void write_and_keep_set()
{
    WRITE_RESTART();
    copy_set(sets_folder / std::to_string(sets_written++));
}

// The cells with a volume of the layer next to box side k: those whose extent on that side lies within
// half an element of it (the cells' extents are formed from rounded positions).
std::vector<int> layer_cells(int k)
{
    const float limit[7] = {0.0f, BOX.XMIN, BOX.XMAX, BOX.YMIN, BOX.YMAX, BOX.ZMIN, BOX.ZMAX};
    const double element[3] = {
        (double(BOX.XMAX) - BOX.XMIN) / (double(BOX.DIVISIONS_X) * BOX.ELEMENTS_PER_DIVISION_X),
        (double(BOX.YMAX) - BOX.YMIN) / (double(BOX.DIVISIONS_Y) * BOX.ELEMENTS_PER_DIVISION_Y),
        (double(BOX.ZMAX) - BOX.ZMIN) / (double(BOX.DIVISIONS_Z) * BOX.ELEMENTS_PER_DIVISION_Z)};
    const int row = CELL_LOW_X + 2 * ((k - 1) / 2) + (k - 1) % 2;  // the cell's extent on that side
    std::vector<int> cells;
    for (int c = 1; c <= CELLS.CELL_COUNT; ++c)
        if (std::fabs(double(CELLS.CELL_DATA(row, c)) - limit[k]) < 0.5 * element[(k - 1) / 2] &&
            CELLS.CELL_DATA(CELL_VOLUME, c) > 0.0f)
            cells.push_back(c);
    return cells;
}

// The sums of the present sample on which the comparison with the same case at the origin measures its
// noise (compare_with_origin), written by the child of a run to "series.txt" at each poll after a pass
// that took a flowfield sample: the outputs made, the samples taken and the flow time at which the
// present sample began; the molecules sampled in the layer next to each stream side (layer_cells); for
// each surface the incident molecules, their normal momentum and their incident and reflected energy.
// `series_layers` holds each layer's cells once the run has formed them.
bool record_series = false;
std::vector<std::vector<int>> series_layers;
int series_count = -1;
float series_start = 0.0f;

void record_sample_sums()
{
    if (CELLS.CELL_COUNT < 1 ||
        (SAMPLES.SAMPLE_COUNT == series_count && SAMPLES.SAMPLE_START_TIME == series_start))
        return;
    if (series_count < 0)
        for (int k = 1; k <= BOX_SIDES; ++k)
            if (BOX.BOUNDARY_CODE(k) == BOUNDARY_STREAM)
                series_layers.push_back(layer_cells(k));
    series_count = SAMPLES.SAMPLE_COUNT;
    series_start = SAMPLES.SAMPLE_START_TIME;
    std::ostringstream line;
    line.precision(17);
    line << RUN.OUTPUT_COUNT << " " << series_count << " " << series_start << " " << RUN.TIME;
    const int species = GAS.SPECIES_COUNT;
    for (const std::vector<int>& cells : series_layers) {
        double sum = 0.0;
        for (const int c : cells)
            for (int s = 1; s <= species; ++s)
                sum += SAMPLES.CELL_SAMPLE(CS_COUNT, c, s);
        line << " " << sum;
    }
    std::vector<double> surface(4 * std::size_t(SURFACE.SURFACE_COUNT), 0.0);
    for (int t = 1; t <= SURFACE.TRIANGLE_COUNT; ++t) {
        double* sum = &surface[4 * std::size_t(SURFACE.TRIANGLE_SURFACE(t) - 1)];
        for (int s = 1; s <= species; ++s) {
            sum[0] += SAMPLES.SURF_SAMPLE(1, t, s);
            sum[1] += SAMPLES.SURF_SAMPLE(2, t, s);
            sum[2] += SAMPLES.SURF_SAMPLE(5, t, s);
            sum[3] += SAMPLES.SURF_SAMPLE(6, t, s);
        }
    }
    for (const double v : surface)
        line << " " << v;
    line << "\n";
    std::ofstream("series.txt", std::ios::app) << line.str();
}

// The program on the headless toolkit in `folder`: run type 3 (a new run of QR4TD.DM1 and QR4SD.DM1)
// or 1 (the continued run of the set in the folder), closed at the first poll once OUTPUT_COUNT has
// reached `outputs`, or at the poll of a pass that takes the flow time beyond `until` (the poll comes
// after the pass has advanced the time, before it moves a molecule). Every set written is copied to
// `sets`/0, 1, ...
[[noreturn]] void run_program_in(const fs::path& folder, int run_type, int outputs, const fs::path& sets,
                                 double until = INFINITY)
{
    fs::current_path(folder);
    std::freopen("stderr.txt", "w", stderr);
    std::freopen("stdout.txt", "w", stdout);
    sets_folder = sets;
    last_output = outputs;
    last_time = until;
    HEADLESS.reset();
    HEADLESS.record_calls = false;
    HEADLESS.answers.push_back({116, 1005, run_type});
    HEADLESS.peek_hook = [] {
        if (!HEADLESS.loaded_dialogs.count(IDD_LOG))
            return static_cast<int>(MsgNone);
        if (record_series)
            record_sample_sums();
        const bool done = RUN.OUTPUT_COUNT >= last_output || RUN.TIME > last_time;
        return static_cast<int>(done ? MsgCloseRequest : MsgNone);
    };
    set_fatal_handler([](const std::string&) {
        unit_close_all_unchecked();
        std::_Exit(1);
    });
    set_restart_disk_flush(false);
    bind_run_phases();
    RUN_PHASES.WRITE_RESTART = write_and_keep_set;
    const int status = MAIN_PROGRAM();
    std::fflush(stderr);
    std::_Exit(status);
}

// Status 3 of the reading child: the set read, but holds what no sound run writes (its message in
// "check.txt").
constexpr int UNSOUND_SET = 3;

// A NaN in any element of `a`.
template <class A>
bool has_nan(const A& a)
{
    for (const auto& v : a)
        if (std::isnan(v))
            return true;
    return false;
}

// The layer of cells next to each stream side of the box read, a line each: the side, the layer's
// molecule samples, its mean number density over its volume, its cells and those of them with a result
// (the comparison with the same case at the origin takes a layer whose cells all hold one), and the
// volume of those (scaled).
std::string inflow_layers()
{
    std::ostringstream s;
    s.precision(9);
    for (int k = 1; k <= BOX_SIDES; ++k) {
        if (BOX.BOUNDARY_CODE(k) != BOUNDARY_STREAM)
            continue;
        double samples = 0.0, molecules = 0.0, volume = 0.0;
        int cells = 0, with_result = 0;
        for (const int c : layer_cells(k)) {
            ++cells;
            if (!(RESULTS.VAR(VAR_SAMPLE_SIZE, c) > 0.0f))
                continue;
            ++with_result;
            const float v = CELLS.CELL_DATA(CELL_VOLUME, c);
            samples += RESULTS.VAR(VAR_SAMPLE_SIZE, c);
            molecules += double(RESULTS.VAR(VAR_NUMBER_DENSITY, c)) * v;
            volume += v;
        }
        s << k << " " << samples << " " << (volume > 0.0 ? molecules / volume : 0.0) << " " << cells << " "
          << with_result << " " << volume << "\n";
    }
    return s.str();
}

// The surface results of the set read that a user reads, summed over each surface's solid triangles, a
// line each: the surface, its incident molecules (the sample size), the number flux, the pressure and the
// incident and reflected heat fluxes each times the triangle's area, and its area (scaled).
std::string surface_results()
{
    const int rows[5] = {VARS_SAMPLE_SIZE, VARS_NUMBER_FLUX, VARS_PRESSURE, VARS_INCIDENT_HEAT,
                         VARS_REFLECTED_HEAT};
    std::vector<std::vector<double>> sums(SURFACE.SURFACE_COUNT + 1, std::vector<double>(6, 0.0));
    for (int i = 1; i <= SURFACE.SOLID_TRIANGLE_COUNT; ++i) {
        const int t = SURFACE.SOLID_TRIANGLE(1, i);
        const double area = SURFACE.TRIANGLE_GEOMETRY(5, t);
        std::vector<double>& sum = sums[SURFACE.TRIANGLE_SURFACE(t)];
        sum[0] += RESULTS.VARS(rows[0], i);
        for (int r = 1; r < 5; ++r)
            sum[r] += area * RESULTS.VARS(rows[r], i);
        sum[5] += area;
    }
    std::ostringstream s;
    s.precision(9);
    for (int n = 1; n <= SURFACE.SURFACE_COUNT; ++n) {
        s << n;
        for (const double v : sums[n])
            s << " " << v;
        s << "\n";
    }
    return s.str();
}

// The molecules of the set read that lie inside a solid block, its limits in metres in `block` (lower
// x, y, z, upper x, y, z), more than a thousandth of its size inside its faces; "" where none does.
std::string molecules_in_solid(const std::string& block)
{
    std::istringstream in(block);
    double lo[3], hi[3];
    in >> lo[0] >> lo[1] >> lo[2] >> hi[0] >> hi[1] >> hi[2];
    const double sf = BOX.SCALE_FACTOR;
    int inside = 0;
    char first[200] = "";
    for (int n = 1; n <= MOLECULES.NM; ++n) {
        bool in_block = true;
        for (int i = 0; i < 3; ++i) {
            const double x = MOLECULES.MOL_POS(i + 1, n) / sf, margin = 1.0e-3 * (hi[i] - lo[i]);
            in_block = in_block && x > lo[i] + margin && x < hi[i] - margin;
        }
        if (in_block && inside++ == 0)
            std::snprintf(first, sizeof first, "molecule %d at (%.9g, %.9g, %.9g) m", n,
                          MOLECULES.MOL_POS(1, n) / sf, MOLECULES.MOL_POS(2, n) / sf,
                          MOLECULES.MOL_POS(3, n) / sf);
    }
    return inside == 0 ? ""
                       : std::to_string(inside) +
                             " molecules lie inside the solid block of the half-model, the first " + first;
}

// The program's reader on the set in `folder`, read only; then the molecules it holds against the
// count the run had, and every molecule and result checked for NaN.
[[noreturn]] void read_set_in(const fs::path& folder)
{
    fs::current_path(folder);
    std::freopen("read_stderr.txt", "w", stderr);
    std::freopen("/dev/null", "w", stdout);
    HEADLESS.reset();
    HEADLESS.record_calls = false;
    set_fatal_handler([](const std::string&) {
        unit_close_all_unchecked();
        std::_Exit(1);
    });
    unit_open(UNIT_DIAG, "READ_DIAG.TXT", UnitMode::WRITE_TEXT);
    set_restart_read_only(true);
    READ_RESTART();
    unit_close_all_unchecked();
    std::istringstream nm(read_text("nm.txt"));
    int written = -1;
    nm >> written;
    std::string wrong;
    const auto& M = MOLECULES;
    if (M.NM != written)
        wrong =
            "the set holds " + std::to_string(M.NM) + " molecules, the run had " + std::to_string(written);
    for (int n = 1; n <= M.NM && wrong.empty(); ++n) {
        for (int i = 1; i <= 3; ++i)
            if (std::isnan(M.MOL_POS(i, n)) || std::isnan(M.PV(i, n)))
                wrong = "molecule " + std::to_string(n) + " has a NaN position or velocity";
    }
    const auto& V = RESULTS;
    if (wrong.empty() && (has_nan(V.VAR) || has_nan(V.VARS) || has_nan(V.SPECIES_VAR)))
        wrong = "a NaN in the results";
    if (wrong.empty() && fs::exists("solid.txt"))
        wrong = molecules_in_solid(read_text("solid.txt"));
    if (!wrong.empty()) {
        write_text("check.txt", wrong);
        std::_Exit(UNSOUND_SET);
    }
    // The cells that hold a result (a sample size above 0), for the comparison of a final output with
    // the output before it.
    int with_result = 0;
    for (int c = 1; c <= CELLS.CELL_COUNT; ++c)
        with_result += V.VAR(VAR_SAMPLE_SIZE, c) > 0.0f ? 1 : 0;
    write_text("result_cells.txt",
               std::to_string(with_result) + " " + std::to_string(CELLS.CELL_COUNT) + "\n");
    write_text("layers.txt", inflow_layers());
    write_text("surfaces.txt", surface_results());
    // With a moving wall: the molecules behind it, each at its own clock with the wall where the kernel
    // puts it then, the first of them, and where the wall stands at the set's flow time against the end
    // of its travel and the end margin (scaled lengths).
    if (BOX.BOUNDARY_CODE(1) == BOUNDARY_MOVING_WALL) {
        int behind = 0;
        char first[200] = "";
        for (int n = 1; n <= M.NM; ++n) {
            const float wall = moving_wall_position(M.MOL_TIME(n));
            if (!(M.MOL_POS(1, n) < wall))
                continue;
            if (behind++ == 0)
                std::snprintf(first, sizeof first,
                              "molecule %d at x = %.9g, the wall at %.9g at its clock %.9g", n,
                              M.MOL_POS(1, n), wall, M.MOL_TIME(n));
        }
        // The cells wholly behind the wall at the flow time in "window.txt" (the set before's, where the
        // samples of an unsteady output began or later), which no molecule entered in the output's window
        // and so show no gas, and the first of them that shows some.
        int emptied_with_gas = 0;
        char emptied[200] = "-";
        if (fs::exists("window.txt")) {
            std::istringstream in(read_text("window.txt"));
            double since = 0.0;
            in >> since;
            const float wall = moving_wall_position(since);
            for (int c = 1; c <= CELLS.CELL_COUNT; ++c) {
                // A cell without volume (no element nearest its node) shows the stream's values.
                if (!(CELLS.CELL_DATA(CELL_VOLUME, c) > 0.0f) || !(CELLS.CELL_DATA(CELL_HIGH_X, c) <= wall) ||
                    !(V.VAR(VAR_NUMBER_DENSITY, c) > 0.0f))
                    continue;
                if (emptied_with_gas++ == 0)
                    std::snprintf(
                        emptied, sizeof emptied,
                        "cell %d (x %.9g to %.9g) shows %.4g /m^3 at %.4g K, the wall at %.9g at %.9g", c,
                        CELLS.CELL_DATA(CELL_LOW_X, c), CELLS.CELL_DATA(CELL_HIGH_X, c),
                        V.VAR(VAR_NUMBER_DENSITY, c), V.VAR(VAR_TEMP, c), wall, since);
            }
        }
        char stands[200];
        std::snprintf(stands, sizeof stands, "%.9g %.9g %.9g %.9g %.9g\n", moving_wall_position(RUN.TIME),
                      moving_wall_end_x(), moving_wall_margin(), BOX.XMIN, BOX.XMAX);
        write_text("wall.txt", std::to_string(behind) + " " + stands + std::to_string(emptied_with_gas) +
                                   " " + emptied + "\n" + first);
    }
    std::_Exit(0);
}

struct Outcome {
    int status = -1;  // exit status; -1 when the child did not exit
    int signal = 0;
    bool hung = false;
};

template <class F>
Outcome in_child(F body)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        body();
    Outcome o;
    if (pid < 0) {
        o.status = -2;
        return o;
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int ws = 0;
        if (waitpid(pid, &ws, WNOHANG) == pid) {
            if (WIFEXITED(ws))
                o.status = WEXITSTATUS(ws);
            else if (WIFSIGNALED(ws))
                o.signal = WTERMSIG(ws);
            return o;
        }
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            LONGEST_SECONDS) {
            kill(pid, SIGKILL);
            waitpid(pid, &ws, 0);
            o.hung = true;
            return o;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The lines of a run's standard error but those that say why the run is finished (its stop time or its
// moving wall at the far side), which a run that ends by itself writes, and the initial fill's report that
// it placed no molecule, which a box whose every element a body cuts gives (the fill places molecules
// only in elements wholly in the flow; one element cut by the bodies, round-trip cases 20012 and 20023,
// at the origin as far out, where the molecule counts are compared); `finished` tells whether there was
// one of the first.
std::string other_lines(const std::string& err, bool& finished)
{
    std::istringstream lines(err);
    std::string line, rest;
    finished = false;
    while (std::getline(lines, line)) {
        if (line.find(": the run is finished") != std::string::npos)
            finished = true;
        else if (line.rfind("The initial fill placed no molecule where the flow data ask for", 0) != 0)
            rest += line + "\n";
    }
    return rest;
}

// Whether the run in `folder` ended with status 1 because the cells' steps adapted at an output are too
// short for its box so far from the origin, naming the distance within which the same case is read: the
// far-box rule on the adapted steps, a sound stop with the last set whole. Whether a run meets it, and at
// which output, its random history decides: the new run, a continued run and a far history each may
// (round-trip cases 20014, 20027 and 20032).
bool far_steps_refused(const Outcome& o, const fs::path& folder)
{
    if (o.hung || o.signal || o.status != 1)
        return false;
    const std::string err = read_text(folder / "stderr.txt");
    return err.find("are too short for the box so far from the origin") != std::string::npos &&
           err.find("the same case is read with every limit of the box within") != std::string::npos;
}

// What a run's outcome says, "" when it ended with status 0 and nothing on standard error but the line
// of its end; `finished` tells whether it ended by itself.
std::string judge_run(const Outcome& o, const fs::path& folder, bool& finished)
{
    const std::string err = other_lines(read_text(folder / "stderr.txt"), finished);
    if (o.hung)
        return "the run did not end within " + std::to_string(int(LONGEST_SECONDS)) + " s";
    if (o.signal)
        return "the run was killed by signal " + std::to_string(o.signal) + ": " + err.substr(0, 1500);
    if (far_steps_refused(o, folder))
        return "";
    if (o.status != 0)
        return "the run ended with status " + std::to_string(o.status) + ": " + err.substr(0, 600);
    if (!err.empty())
        return "the run wrote to standard error: " + err.substr(0, 1500);
    return "";
}

// The sets in `sets` (0, 1, ... in the order written), with the molecule count, output and flow time
// (scaled) of each, and once read, the cells with a result and all cells.
struct KeptSet {
    fs::path folder;
    int nm = 0, output = 0;
    double time = 0.0;
    int result_cells = -1, cells = 0;
    // With a moving wall, once read: the molecules behind it at their own clocks (-1: no wall, or not
    // read) and the first of them; the wall at the set's flow time, the end of its travel, the end
    // margin and the box's x limits (scaled).
    int behind = -1;
    std::string first_behind;
    // With a moving wall and unsteady samples, once read: the cells wholly behind the wall at the set
    // before's flow time that show gas, and the first of them.
    int emptied_with_gas = 0;
    std::string first_emptied;
    double wall = 0.0, wall_end = 0.0, margin = 0.0, xmin = 0.0, xmax = 0.0;
    // Once read: the layer of cells next to each stream side (inflow_layers).
    struct Layer {
        int side = 0, cells = 0, with_result = 0;
        double samples = 0.0, density = 0.0, volume = 0.0;
        // The molecules the layer holds (its density times its volume): what the comparison with the same
        // case at the origin compares, since the set-up may take a cut cell's volume otherwise in the
        // other box (a body's face halfway between two tenth planes), which changes the density the
        // cell shows for the same molecules.
        double molecules() const { return density * volume; }
    };
    std::vector<Layer> layers;
    // Once read: each surface's results (surface_results): the surface, its incident molecules, the
    // number flux, pressure, incident and reflected heat fluxes each times the area, and its area.
    struct Surface {
        int number = 0;
        double hits = 0.0, value[4] = {}, area = 0.0;
    };
    std::vector<Surface> surfaces;
};
std::vector<KeptSet> kept_sets(const fs::path& sets)
{
    std::vector<KeptSet> list;
    for (int n = 0; fs::exists(sets / std::to_string(n)); ++n) {
        KeptSet k;
        k.folder = sets / std::to_string(n);
        std::istringstream in(read_text(k.folder / "nm.txt"));
        in >> k.nm >> k.output >> k.time;
        list.push_back(k);
    }
    return list;
}

// The molecule count of set k of a continued run against the new run's `sets` from set `from` (where
// the continuation began) on, at the same flow time: k's count must lie in the range of the new run's
// two sets whose times enclose k's (the one set of k's time, or the last where k lies beyond it), the
// same flow drawn again. The comparison is made by flow time, not by output number: an output is made
// at the first pass past its time, so a run whose step exceeds the output interval makes one at every
// pass, and a continuation whose step was formed anew (its mean cell step is not saved) covers another
// flow time in its outputs (seed 1026 in a pass of 10 outputs: the step grew at output 6, and outputs
// 7-10 of the continuation covered 4.3 times the flow time of the new run's, 1188 molecules against
// 125 to 424; at the same flow times 1153-1442 against 1258). Up to twice the higher count and half the
// lower, with a margin of 5 standard deviations: where a few dozen molecules set the steps, the
// continuation's step can differ a hundredfold from the new run's (seed 1104 in a pass of 40 outputs:
// 2E-7 s where the new run took 1.4E-9 s), and the gas it holds with it. "" when it lies within.
std::string count_at_same_time(const std::vector<KeptSet>& sets, std::size_t from, const KeptSet& k)
{
    std::size_t before = from;  // the last set of the new run at or before k's time
    while (before + 1 < sets.size() && sets[before + 1].time <= k.time)
        ++before;
    const std::size_t after = before + 1 < sets.size() && sets[before].time < k.time ? before + 1 : before;
    const int lo = std::min(sets[before].nm, sets[after].nm), hi = std::max(sets[before].nm, sets[after].nm);
    const double slack = 5.0 * std::sqrt(double(hi)) + 20.0;
    if (k.nm >= 0.5 * lo - slack && k.nm <= 2.0 * hi + slack)
        return "";
    char times[120];
    std::snprintf(times, sizeof times,
                  " at the scaled flow time %.6g, the run held %d to %d between %.6g and %.6g", k.time, lo,
                  hi, sets[before].time, sets[after].time);
    return "holds " + std::to_string(k.nm) + " molecules" + times;
}

// Reads every kept set, with the cells of each that hold a result; the refusals and faults, one line
// each.
std::vector<std::string> read_every_set(std::vector<KeptSet>& sets, int& read, bool unsteady,
                                        const std::string& solid = "")
{
    std::vector<std::string> faults;
    for (KeptSet& k : sets) {
        if (!solid.empty())
            write_text(k.folder / "solid.txt", solid);
        if (unsteady && &k != &sets.front()) {
            char since[40];
            std::snprintf(since, sizeof since, "%.17g\n", (&k - 1)->time);
            write_text(k.folder / "window.txt", since);
        }
        const Outcome o = in_child([&] { read_set_in(k.folder); });
        ++read;
        const std::string name =
            k.folder.parent_path().filename().string() + "/" + k.folder.filename().string();
        if (o.status == 0) {
            std::istringstream in(read_text(k.folder / "result_cells.txt"));
            in >> k.result_cells >> k.cells;
            std::istringstream layers(read_text(k.folder / "layers.txt"));
            for (KeptSet::Layer l;
                 layers >> l.side >> l.samples >> l.density >> l.cells >> l.with_result >> l.volume;)
                k.layers.push_back(l);
            std::istringstream surfaces(read_text(k.folder / "surfaces.txt"));
            for (KeptSet::Surface f; surfaces >> f.number >> f.hits >> f.value[0] >> f.value[1] >>
                                     f.value[2] >> f.value[3] >> f.area;)
                k.surfaces.push_back(f);
            if (fs::exists(k.folder / "wall.txt")) {
                std::istringstream w(read_text(k.folder / "wall.txt"));
                w >> k.behind >> k.wall >> k.wall_end >> k.margin >> k.xmin >> k.xmax >> k.emptied_with_gas;
                std::getline(w >> std::ws, k.first_emptied);
                std::getline(w >> std::ws, k.first_behind);
            }
            continue;
        }
        std::string why;
        if (o.status == 1) {
            const std::string err = read_text(k.folder / "read_stderr.txt");
            why = "refused: " + err.substr(0, err.find('\n'));
        } else if (o.status == UNSOUND_SET) {
            why = "unsound: " + read_text(k.folder / "check.txt");
        } else {
            why = "the reader ended with status " + std::to_string(o.status) + ", signal " +
                  std::to_string(o.signal) + (o.hung ? " (hung)" : "") + ": " +
                  read_text(k.folder / "read_stderr.txt").substr(0, 1500);
        }
        faults.push_back("set " + name + " (output " + std::to_string(k.output) + "): " + why);
    }
    return faults;
}

// The moves that the run in `folder` cut short at their sub-step budget, as its log says at each output.
// A sound move needs far fewer sub-steps than the budget allows (it covers the faces, the divisions and
// the wall along the whole path); a move that uses them up repeats a sub-step that makes no headway,
// as a molecule left on a face that it reflects at every sub-step does.
long long cut_short_moves(const fs::path& folder)
{
    static const std::string said = "Moves that used up their sub-step budget since the last output:";
    std::istringstream lines(read_text(folder / "DIAG.TXT"));
    std::string line;
    long long count = 0;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find(said);
        if (at != std::string::npos)
            count += std::atoll(line.c_str() + at + said.size());
    }
    return count;
}

// The final output of a finished run (its last set, made at the stop time or with the wall at the far
// side) against the output before it: a final set that shows a result in no cell, where the output
// before showed one in several and the box holds the molecules it held then within three standard
// deviations, threw its flow field away (a final window of one sample, under the 50 molecules a cell
// needs for a result, keeps the field of the output before for the same gas). A gas that has drained
// or filled beyond that shows no result in such a window, as an output before the run's last does in
// any window without one. "" otherwise.
std::string final_field_lost(const std::vector<KeptSet>& sets)
{
    if (sets.size() < 2)
        return "";
    const KeptSet &last = sets.back(), &before = sets[sets.size() - 2];
    const double change = double(last.nm) - before.nm;
    if (before.output < 1 || last.result_cells != 0 ||
        before.result_cells < std::max(1, std::min(3, before.cells)) || change * change > 9.0 * before.nm)
        return "";
    return "the final set of output " + std::to_string(last.output) + " shows a result in none of its " +
           std::to_string(last.cells) + " cells with " + std::to_string(last.nm) + " molecules, output " +
           std::to_string(before.output) + " in " + std::to_string(before.result_cells) + " with " +
           std::to_string(before.nm);
}

// The faults of the flow that a run in `folder` wrote besides its sets' refusals, each line begun with
// `who`: a finished run's final set without the flow field the output before it held, and moves cut
// short.
void flow_faults(const std::vector<KeptSet>& sets, bool finished, const fs::path& folder,
                 const std::string& who, std::vector<std::string>& faults)
{
    const std::string lost = finished ? final_field_lost(sets) : "";
    if (!lost.empty())
        faults.push_back(who + ": " + lost);
    if (const long long cut = cut_short_moves(folder); cut > 0)
        faults.push_back(who + ": its log says " + std::to_string(cut) +
                         " moves used up their sub-step budget and were cut short");
}

// Where a run that its moving wall finished says the wall stands: more than half an element and at most
// an element short of XMAX (an element of the x lattice: the x extent over the divisions and elements
// along x), the margin the end rule keeps. Before, the largest step of any cell decided the end, and a
// piston could end a tenth of the way across or with its gas squeezed into 4.7E-5 m. "" otherwise.
std::string wall_end_wrong(const SoundCase& c, const fs::path& folder)
{
    static const std::string said = "The moving wall has come near the far side of the box: the wall at x = ";
    const std::string err = read_text(folder / "stderr.txt");
    const std::size_t at = err.find(said);
    if (at == std::string::npos)
        return "";
    // "... x = A m, G m from XMAX = B m, ..."
    char* end = nullptr;
    std::strtod(err.c_str() + at + said.size(), &end);
    const double gap = std::strtod(end + std::string(" m, ").size(), nullptr);
    const double element = double(c.length) * c.xrel / (double(c.divisions[0]) * c.elements[0]);
    // The wall stands at a 4-byte position: within two of their spacings at the box's farther x limit (a
    // wall 7.5 mm from XMAX = 20 m, on elements of 7.5 mm, stood 1.3E-6 m more than an element short).
    float limits[6];
    box_limits(c, limits);
    const double slack = 2.0 * spacing_at(std::max(std::fabs(limits[0]), std::fabs(limits[1])));
    if (gap > 0.5 * element * (1.0 - 1e-5) - slack && gap <= element * (1.0 + 1e-5) + slack)
        return "";
    return "its moving wall ended " + std::to_string(gap) + " m from XMAX, not within an element (" +
           std::to_string(element) + " m) and beyond half of one";
}

// Where the moving wall stands in the sets of a run in `folder` (read by read_every_set), each fault
// begun with `who`: no molecule behind it at its own clock in any set; in every set it stands more than
// half the end margin (an element along x) short of the end of its travel (the far side or the first
// surface in its path, less the distance by which a molecule is kept short of a surface: the kernel's
// moving_wall_end_x), where the run ends before the pass that could bring a molecule to it nearer; and
// in the last set of a run it finished, within the margin of that end, the end line naming which end
// it is (a wall whose travel is shorter than half the margin stands at XMIN). The wall is formed as the
// kernel forms it (moving_wall_position, a 4-byte real): positions agree to a few of its spacings at the
// box's farther x limit. Before, y and z sides let gas in behind the wall, a periodic side 2 brought
// molecules back in there, 157 molecules stayed on a body's front face 0.99 m behind the wall, a cold gas
// ahead of the wall ended a piston a tenth of the way across and a squeezed hot gas let it come to 4.7E-5 m
// of XMAX.
void wall_faults(const std::vector<KeptSet>& sets, bool finished, const fs::path& folder,
                 const std::string& who, std::vector<std::string>& faults)
{
    static const std::string said = "The moving wall has come near ";
    const std::string err = read_text(folder / "stderr.txt");
    const std::size_t line = err.find(said);
    const bool wall_ended = finished && line != std::string::npos;
    char text[400];
    for (const KeptSet& k : sets) {
        if (k.behind < 0)
            continue;
        const std::string name =
            who + " set " + k.folder.filename().string() + " (output " + std::to_string(k.output) + ")";
        if (k.behind > 0)
            faults.push_back(name + ": " + std::to_string(k.behind) + " of " + std::to_string(k.nm) +
                             " molecules lie behind the moving wall at their own clocks, the first " +
                             k.first_behind);
        if (k.emptied_with_gas > 0)
            faults.push_back(
                name + ": " + std::to_string(k.emptied_with_gas) +
                " cells wholly behind the moving wall since the output before show gas, the first " +
                k.first_emptied);
        const double spacing =
            std::ldexp(1.0, std::ilogb(std::max(std::fabs(k.xmin), std::fabs(k.xmax))) - 23);
        const double slack = 4.0 * spacing + 1.0e-5 * k.margin, gap = k.wall_end - k.wall;
        const bool last = wall_ended && &k == &sets.back();
        // A wall whose travel is shorter than half the margin ends the run before its first pass, where
        // it started.
        const bool started = k.wall > k.xmin;
        if ((gap > 0.5 * k.margin - slack || !started) && (!last || gap <= k.margin + slack))
            continue;
        std::snprintf(text, sizeof text,
                      ": the moving wall stands at x = %.9g, %.6g from the end of its travel at %.9g, "
                      "%s (the end margin %.6g, scaled lengths)",
                      k.wall, gap, k.wall_end,
                      gap <= 0.5 * k.margin - slack ? "less than half the end margin"
                                                    : "more than the end margin",
                      k.margin);
        faults.push_back(name + text);
    }
    if (!wall_ended || sets.empty() || sets.back().behind < 0)
        return;
    const std::string end =
        sets.back().wall_end < sets.back().xmax ? "a surface in its path" : "the far side";
    if (err.compare(line + said.size(), end.size(), end) != 0)
        faults.push_back(who + ": its end line does not name " + end +
                         " as the end of the wall's travel: " + err.substr(line, 300));
}

// Case c with its box (and the bodies in it) at the origin, to compare a box moved far out with.
SoundCase at_origin(const SoundCase& c)
{
    SoundCase o = c;
    std::fill(o.offset, o.offset + 3, 0.0);
    return o;
}

bool moved(const SoundCase& c)
{
    return std::any_of(c.offset, c.offset + 3, [](double o) { return o != 0.0; });
}

// Case c drawn again after the readers refused it (their message `err`), where the sizing's model of
// the refusal is rough: a box far from the origin whose positions are too coarse for its elements or its
// least move (the resolution rules: the model follows the readers' formulas, but not every rounding of
// the gases' steps) a quarter as far out, and at the origin once within a few widths of it; a weight that
// leaves a cell, or one time step's entering gas, more molecules than the store can hold (a separation
// boundary outside the box fills it with the stream; an entry triangle's gas enters at its own temperature)
// raised until they are the molecules the case was sized for. Whether it was.
bool redraw_refused(SoundCase& c, const std::string& err)
{
    // A fast stream along the far axis is placed where the rule's model refuses it, and stays there; but
    // the gas its walls re-emit or its entry triangles enter (refused by the surface data, "QR4SD.DAT") is
    // not the stream's, and the case is drawn nearer for it as any other.
    const bool surface_gas = err.find("QR4SD.DAT item") != std::string::npos;
    // A dense inflow's surfaces, whose gas moves little in the dense gas's short steps, would bring its
    // box near the origin (to some 1E-3 of its place, where a stream side's entries never round back
    // onto their face): it is drawn again without them, where it stands.
    if (c.reach == Reach::DENSE_INFLOW && surface_gas && !c.bare &&
        err.find("the 4-byte reals that hold positions lie") != std::string::npos && moved(c)) {
        c.bare = true;
        return true;
    }
    if (err.find("the 4-byte reals that hold positions lie") != std::string::npos && moved(c) &&
        (c.reach != Reach::FAR_STREAM || surface_gas)) {
        bring_nearer(c);
        return true;
    }
    // "... about N molecules would enter in each time step, more than the M that ... can hold: the
    // molecule weight is too small ...": the entering gas the sizing models only for the sides.
    static const std::string entering = "about ";
    const std::size_t per_step = err.find(" molecules would enter in each time step");
    if (per_step != std::string::npos) {
        const std::size_t at = err.rfind(entering, per_step);
        const double take =
            at == std::string::npos ? 0.0 : std::strtod(err.c_str() + at + entering.size(), nullptr);
        if (!(take > 0.0))
            return false;
        c.fnum = static_cast<float>(c.fnum * std::min(take / std::max(c.target, 1.0), 1.0e30));
        return true;
    }
    static const std::string store = " molecules of species ";
    const std::size_t at = err.find("would take about ");
    if (at == std::string::npos || err.find(store, at) == std::string::npos ||
        err.find("that the molecule store can hold") == std::string::npos)
        return false;
    const double take = std::strtod(err.c_str() + at + std::string("would take about ").size(), nullptr);
    if (!(take > 0.0))
        return false;
    c.fnum = static_cast<float>(c.fnum * std::min(take / std::max(c.target, 1.0), 1.0e30));
    c.mnm = std::max(c.mnm, int(2.0 * c.target) + 50);
    return true;
}

// Where a case with a strip on a side of the box (strip_side) says its wall's travel ends, in its first
// set: no nearer than body 1's front less twice the end margin (beyond_wall_margin), since the wall slides
// along a surface parallel to x. Before, the strip's least x ended the travel, and a strip along the whole
// side ended the run before its first pass. "" otherwise.
std::string strip_ends_wall(const SoundCase& c, const std::vector<KeptSet>& sets)
{
    if (c.strip_side == 0 || sets.empty() || sets.front().behind < 0)
        return "";
    const KeptSet& k = sets.front();
    const double X = double(c.length) * c.xrel, scale = (k.xmax - k.xmin) / X;
    const double front = std::min(c.body_x > 0.0f ? double(c.body_x) : X / 20.0, X);
    const double least = k.xmin + scale * (front - beyond_wall_margin(c));
    if (!(k.wall_end < least))
        return "";
    char text[300];
    std::snprintf(text, sizeof text,
                  "its moving wall's travel ends at x = %.9g, short of body 1's front at %.9g less twice the "
                  "end margin (scaled lengths): the strip on side %d ended it",
                  k.wall_end, k.xmin + scale * front, c.strip_side);
    return text;
}

// A solid that case c's surfaces close (m, its corners the 4-byte reals the surface data holds): its
// faces' triangles and its extent.
struct Solid {
    std::vector<std::array<std::array<double, 3>, 3>> triangles;
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
};

// The solids of case c: the two tetrahedra, a half-model's block (closed by the box face where its bottom
// is none of its triangles) and draw_geometry's blocks; a floor plate and a strip lie on a box face and
// close nothing. None where the case has no surfaces.
std::vector<Solid> solids(const SoundCase& c)
{
    std::vector<Solid> all;
    if (c.reach == Reach::LATTICE_WALL || c.bare)
        return all;
    using Point = std::array<double, 3>;
    const auto solid = [&](const std::vector<Point>& corners, const std::vector<std::array<int, 3>>& faces) {
        Solid k;
        for (const auto& f : faces) {
            std::array<Point, 3> t;
            for (int i = 0; i < 3; ++i)
                for (int d = 0; d < 3; ++d) {
                    t[i][d] = double(static_cast<float>(corners[f[i]][d]));
                    k.lo[d] = std::min(k.lo[d], t[i][d]);
                    k.hi[d] = std::max(k.hi[d], t[i][d]);
                }
            k.triangles.push_back(t);
        }
        all.push_back(k);
    };
    double p[2][4][3];
    tetrahedra(c, p);
    for (const auto& body : p)
        solid({{body[0][0], body[0][1], body[0][2]},
               {body[1][0], body[1][1], body[1][2]},
               {body[2][0], body[2][1], body[2][2]},
               {body[3][0], body[3][1], body[3][2]}},
              {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}});
    std::vector<Block> blocks = geometry_blocks(c);
    if (c.reach == Reach::HALF_MODEL) {
        double block[2][3];
        half_model_block(c, block);
        blocks.push_back(
            Block{{block[0][0], block[0][1], block[0][2]}, {block[1][0], block[1][1], block[1][2]}});
    }
    for (const Block& b : blocks) {
        // Corner n at the upper limit along the axes of its set bits; each face two triangles.
        std::vector<Point> corners;
        for (int n = 0; n < 8; ++n)
            corners.push_back(
                {n & 1 ? b.hi[0] : b.lo[0], n & 2 ? b.hi[1] : b.lo[1], n & 4 ? b.hi[2] : b.lo[2]});
        std::vector<std::array<int, 3>> faces;
        for (int a = 0; a < 3; ++a)
            for (int h = 0; h < 2; ++h) {
                const int u = 1 << ((a + 1) % 3), v = 1 << ((a + 2) % 3), at = h << a;
                faces.push_back({at, at | u, at | u | v});
                faces.push_back({at, at | u | v, at | v});
            }
        solid(corners, faces);
    }
    return all;
}

// The flow volume that case c's set-up finds where it is right (m^3, as "Total Flow Volume is" gives
// it): its box, as the reader holds it (the limits times the scale factor, in 4-byte reals), less its
// solids, and in `allowed` what the sub-elements (tenths of an element along each axis) resolve of it:
// a layer a quarter of an element thick (along each face's normal) over every face of the bodies,
// plates and strips included, and one of the 4-byte spacings at the box's farthest scaled limit (where
// the bodies' corners lie to that spacing); a hundredth of the solids' volume; and the rounding of the
// set-up's 4-byte sum over the elements. Measured over cases 0 to 41 and 20000 to 20059 at the origin,
// the set-up departs from the exact volume by up to 1.8 layers of a tenth, 0.72 of this allowance
// (cases 5 and 20014, whose tetrahedra cut elements of 135 x 45 x 135 m, far out and at the origin
// alike). NaN where the union of the solids is not known exactly: two of them whose extents overlap, or
// one that reaches out of the box. Each twin of a far case is held to it; compared only with each other,
// within a hundredth of the box and a tenth of an element, the twins could both lose the same bodies, or
// one of them bodies of up to 11 % of a box of one element. A body smaller than the layer over its
// faces still goes unseen: case 20036's two blocks, 5.4 % of its box of one element, which its far
// set-up reads as flow.
double expected_flow_volume(const SoundCase& c, double& allowed)
{
    float limits[6];
    box_limits(c, limits);
    const float sf = scale_factor(limits);
    double box = 1.0, element[3], elements = 1.0, spacing = 0.0;
    for (int d = 0; d < 3; ++d) {
        const float low = static_cast<float>(double(limits[2 * d]) * sf),
                    high = static_cast<float>(double(limits[2 * d + 1]) * sf);
        const double scaled = (double(high) - low) / sf;
        box *= scaled;
        element[d] = scaled / (c.divisions[d] * c.elements[d]);
        elements *= c.divisions[d] * c.elements[d];
        spacing = std::max({spacing, spacing_at(low) / sf, spacing_at(high) / sf});
    }
    const std::vector<Solid> all = solids(c);
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (int d = 0; d < 3; ++d)
            if (all[i].lo[d] < limits[2 * d] || all[i].hi[d] > limits[2 * d + 1])
                return NAN;
        for (std::size_t j = 0; j < i; ++j) {
            bool apart = false;
            for (int d = 0; d < 3; ++d)
                apart = apart || all[i].hi[d] <= all[j].lo[d] || all[j].hi[d] <= all[i].lo[d];
            if (!apart)
                return NAN;
        }
    }
    double solid_volume = 0.0, layer = 0.0;
    // A face of area `area` with unit normal n: the layer over it.
    const auto face_layer = [&](double area, const double n[3]) {
        double across = 0.0;  // an element's extent along the face's normal
        for (int d = 0; d < 3; ++d)
            across += std::fabs(n[d]) * element[d];
        layer += area * (0.25 * across + spacing);
    };
    for (const Solid& k : all) {
        // A convex solid's volume: each face's area times its distance from a point inside, over 3.
        double centre[3] = {};
        for (int d = 0; d < 3; ++d)
            centre[d] = 0.5 * (k.lo[d] + k.hi[d]);
        if (k.triangles.size() == 4)  // a tetrahedron: the mean of its corners
            for (int d = 0; d < 3; ++d)
                centre[d] = (k.triangles[0][0][d] + k.triangles[0][1][d] + k.triangles[0][2][d] +
                             k.triangles[3][2][d]) /
                            4.0;
        for (const auto& t : k.triangles) {
            double u[3], v[3], n[3];
            for (int d = 0; d < 3; ++d) {
                u[d] = t[1][d] - t[0][d];
                v[d] = t[2][d] - t[0][d];
            }
            for (int d = 0; d < 3; ++d)
                n[d] = u[(d + 1) % 3] * v[(d + 2) % 3] - u[(d + 2) % 3] * v[(d + 1) % 3];
            const double twice_area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (!(twice_area > 0.0))
                continue;
            double distance = 0.0;
            for (int d = 0; d < 3; ++d) {
                n[d] /= twice_area;
                distance += n[d] * (t[0][d] - centre[d]);
            }
            solid_volume += std::fabs(distance) * twice_area / 6.0;
            face_layer(0.5 * twice_area, n);
        }
    }
    // The plates that lie on a box face: a floor plate (x 0.4 to 0.9 of the box, the whole side across),
    // a strip (a half or the whole of the box along x, the whole side across) and a plate over a
    // stream side (stream_plate).
    const auto plate = [&](int side, double share) {
        const int d = (side - 1) / 2;
        double n[3] = {}, area = share;
        n[d] = 1.0;
        for (int a = 0; a < 3; ++a)
            if (a != d)
                area *= double(limits[2 * a + 1]) - limits[2 * a];
        face_layer(area, n);
    };
    if (c.geometry == Geometry::FLOOR_PLATE && !c.bare && c.reach != Reach::LATTICE_WALL)
        plate(c.rest_side, 0.5);
    if (c.strip_side != 0 && !c.bare && c.reach != Reach::LATTICE_WALL)
        plate(c.strip_side, c.seed % 3 == 0 ? 1.0 : 0.5);
    if (c.plate_side != 0)
        plate(c.plate_side, c.plate_to - c.plate_from);
    allowed = layer + 1e-2 * solid_volume + elements * std::ldexp(box, -24);
    return box - solid_volume;
}

// The fault of the flow volume that the set-up of case c (`where`: "far out" or "at the origin") found,
// against expected_flow_volume; "" where within it or not known.
std::string flow_volume_wrong(const SoundCase& c, double volume, const char* where)
{
    double allowed = 0.0;
    const double expected = expected_flow_volume(c, allowed);
    if (std::isnan(expected) || std::isnan(volume) || std::fabs(volume - expected) <= allowed)
        return "";
    char text[300];
    std::snprintf(
        text, sizeof text,
        "the flow volume %s is %.7g, the box less the bodies %.7g: more apart than the sub-elements "
        "resolve (%.4g)",
        where, volume, expected, allowed);
    return text;
}

// The flow volume that the run in `folder` logged (scaled units), 0 where it logged none.
double flow_volume(const fs::path& folder)
{
    static const std::string said = "Total Flow Volume is";
    const std::string log = read_text(folder / "DIAG.TXT");
    const std::size_t at = log.find(said);
    return at == std::string::npos ? NAN : std::strtod(log.c_str() + at + said.size(), nullptr);
}

// The sums a run recorded at its samples (record_sample_sums), a record per poll after a sample: the
// outputs made then, the samples taken into the present sample, the flow time at which it began, and the
// sums (each layer's molecules, then four per surface).
struct SampleSeries {
    struct Record {
        int output = 0, count = 0;
        double start = 0.0, time = 0.0;
        std::vector<double> sums;
    };
    std::vector<Record> records;
};
SampleSeries read_series(const fs::path& folder)
{
    SampleSeries series;
    std::istringstream in(read_text(folder / "series.txt"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        SampleSeries::Record r;
        fields >> r.output >> r.count >> r.start >> r.time;
        for (double v; fields >> v;)
            r.sums.push_back(v);
        series.records.push_back(r);
    }
    return series;
}

// The noise of the mean that output `output` shows of sum `column` of `series`, relative to that mean:
// the output's sample (from where the present sample began to the first record at the output) taken in
// batches of 1, 2, 4, ... consecutive records as long as there are 8 batches or more, the spread of the
// batches' sums about the mean times their weight (samples or flow time), from one batch to the next,
// giving the noise of their mean. A layer's sum grows at each sample, its mean is per sample; a
// surface's grows with the flow time (`by_time`), its mean is per unit time. Steady samples count the
// same molecules sample after sample, so that batches of few samples spread less than the samples'
// correlation makes their mean spread; the spread grows with the batch until a batch spans the
// correlation time, from which on the batches are nearly independent and it holds. Where it holds over
// the last two batch lengths, the largest spread is taken (what a change of the flow along the sample
// adds takes the noise larger, never smaller; measured from one batch to the next, a slow change adds
// little). `mean` takes the mean. NaN where fewer than 16 records (or no sum) make it, or where the
// spread still grows: the run is too short for its correlation time.
double measured_noise(const SampleSeries& series, int output, std::size_t column, bool by_time, double& mean)
{
    // The output's sample: each record's samples (or flow time) and sum since the record before.
    std::vector<double> weight, value;
    int count = 0;
    double sum = 0.0, start = NAN, time = 0.0;
    for (const SampleSeries::Record& r : series.records) {
        if (r.output > output || r.sums.size() <= column)
            break;
        if (r.start != start || r.count < count) {  // a new sample began
            if (r.output == output && !weight.empty())
                break;  // after the output's (an unsteady output begins the next at once)
            weight.clear();
            value.clear();
            count = 0;
            sum = 0.0;
            start = r.start;
            time = r.start;
        }
        if (r.count > count && (!by_time || r.time > time)) {
            weight.push_back(by_time ? r.time - time : r.count - count);
            value.push_back(r.sums[column] - sum);
        }
        count = r.count;
        sum = r.sums[column];
        time = r.time;
        if (r.output == output)
            break;
    }
    double total = 0.0, all = 0.0;
    for (std::size_t i = 0; i < weight.size(); ++i) {
        total += weight[i];
        all += value[i];
    }
    mean = total > 0.0 ? all / total : 0.0;
    if (weight.size() < 8 || !(std::fabs(mean) > 0.0))
        return NAN;
    std::vector<double> spreads;  // at each batch length
    for (std::size_t size = 1; weight.size() / size >= 8; size *= 2) {
        // Batches of `size` records, the last `size` from the end; each batch's sum less the mean times
        // its weight (its residual), whose sum over the batches is the sum's deviation.
        const std::size_t batches = weight.size() / size, first = weight.size() - batches * size;
        std::vector<double> residual(batches, 0.0);
        for (std::size_t i = first; i < weight.size(); ++i)
            residual[(i - first) / size] += value[i] - mean * weight[i];
        // Half the mean square of the differences of successive residuals is their variance, but for a
        // flow that changes along the sample (a slow change adds the square of its change from batch to
        // batch alone); the deviation of their sum, of independent batches, has the sum of them.
        double squares = 0.0;
        for (std::size_t k = 0; k + 1 < batches; ++k)
            squares += (residual[k + 1] - residual[k]) * (residual[k + 1] - residual[k]);
        spreads.push_back(std::sqrt(0.5 * squares / (batches - 1.0) * batches) / total);
    }
    // Resolved where the spread holds from the last batch length but one to the last (within 30 %);
    // where it still grows, the batches are shorter than the samples' correlation and their spread
    // tells too little.
    const std::size_t levels = spreads.size();
    if (levels < 2 || !(spreads[levels - 1] <= 1.3 * spreads[levels - 2]))
        return NAN;
    const double widest = *std::max_element(spreads.begin(), spreads.end());
    if (!(widest > 0.0))
        return NAN;
    return widest / std::fabs(mean);
}

// A result of one output that one far/origin pair cannot judge soundly: its noise was not measured on
// the runs' own samples (a set's molecules, a layer whose run is too short for its correlation), so that
// the pair was judged against a loose bound, and the two lie more apart than that bound's one standard
// deviation (two for the molecules, whose Poisson bound is near their noise). Such a result is judged
// again over further random histories of the far case and of its origin twin (judge_by_histories).
// `side` 0 is the molecules (or the surface result that `surface` and `quantity` name), else the layer
// next to that stream side; `systematic` what the far box's
// 4-byte limits and the outputs' flow times may set apart beyond the noise.
// A pair's fault of the molecules, of a layer or of a surface is a doubt too (`pair_fault`, its text): a
// dense inflow's count can spread across histories several times its Poisson noise (case 12: 165 molecules of
// 1400 a run), and a layer's several times the noise each run measures on its own samples (round-trip
// case 20154, a heavy trace beside a block on a stream side: single runs 25 to 35 % apart, either twin
// the higher, where each measured 2.5 %), so that the histories judge it; where fewer than 3 histories
// of a twin read, the pair's verdict stands.
struct Doubt {
    int output = 0, side = 0;
    double systematic = 0.0;
    std::string pair_fault;
    int surface = 0, quantity = 0;  // a surface's result (SURFACE_RESULTS), where `surface` is above 0
};

// The surface results that the comparison with the same case at the origin compares, each times the area:
// the series hold four sums per surface after the layers (incident molecules, normal momentum, incident
// and reflected energy) for them.
const char* const SURFACE_RESULTS[4] = {"number flux", "pressure", "incident heat flux",
                                        "reflected heat flux"};

// A far case's sets read, with the sums its run recorded at its samples.
struct ReadRun {
    const std::vector<KeptSet>& sets;
    SampleSeries series;
};

// The flow volumes that the set-up of case c found far out and at the origin (`volume`, scaled units;
// NaN where a run logged none), each held to the box less the bodies (flow_volume_wrong), and the two
// to each other: the surfaces close the same region in both boxes, and the set-up measures it in tenths
// of an element along each axis. The far box's 4-byte corners move a face by a spacing or so, which may
// carry it across a tenth's plane: a layer a tenth of an element thick may change sides in every element
// a body cuts, over all its surfaces (seen: 0.6 % of the box where bodies cut many elements of a small
// lattice, seeds 1017 and 1035). A hundredth of the box, plus such a layer through the largest element,
// holds that; half the box taken for solid (a division read inside a body, seed 1021 before its fix)
// does not.
void flow_volume_faults(const SoundCase& c, const double volume[2], std::vector<std::string>& faults)
{
    if (!std::isnan(volume[0]) && !std::isnan(volume[1])) {
        float lo[6];
        box_limits(at_origin(c), lo);
        double box = 1.0, element = 1.0;
        for (int d = 0; d < 3; ++d) {
            const double extent = double(lo[2 * d + 1]) - lo[2 * d];
            box *= extent;
            element *= extent / (c.divisions[d] * c.elements[d]);
        }
        const double volumes_allowed = 1e-2 * box + 0.1 * element;
        if (std::fabs(volume[0] - volume[1]) > volumes_allowed) {
            char text[300];
            std::snprintf(text, sizeof text,
                          "the flow volume far out is %.7g, at the origin %.7g: more apart than the "
                          "sub-elements resolve (%.4g)",
                          volume[0], volume[1], volumes_allowed);
            faults.push_back(text);
        }
    }
    for (int which = 0; which < 2; ++which)
        if (const std::string w = flow_volume_wrong(which == 0 ? c : at_origin(c), volume[which],
                                                    which == 0 ? "far out" : "at the origin");
            !w.empty())
            faults.push_back(w);
}

// Case c far out (`far`) against the same case with its box at the origin (`origin`), set by set at the
// same output: what a user reads, each within 5 standard deviations of the difference:
//  - the molecules (the counts' Poisson noise: a set holds the molecules of one moment; a fault of the
//    pair is judged again over random histories, judge_by_histories);
//  - the molecules that the layer of cells next to each stream side holds (its sampled number density
//    times its volume), where every cell of the layer holds a result in both (a fault of the pair is
//    judged again over random histories);
//  - where a body is present, each surface's incident molecules times its number flux, pressure and
//    incident and reflected heat fluxes (summed over its triangles, each times its area), where both
//    runs measured their noise.
// The noise of a sampled result is measured on each run's own samples (measured_noise): steady samples
// count the same molecules sample after sample, so that their count is no measure of it (case 12's
// density next to side 6 came out 1.357E23 to 1.421E23 in four random histories, 1.3123E23 in a fifth,
// against 5 standard deviations of 6.7E21 over the molecule samples). It is taken at least the samples'
// Poisson noise, and for a layer at most that of the molecules the layer holds at one moment (a mean
// over correlated samples spreads no more than one of them). A layer whose output rests on too few
// samples to measure takes that bound.
// Widened by what the far box's 4-byte limits change: its extents (the whole box's share), a spacing
// there over the layer's depth for the layer, a surface's area, and by the molecules that enter or
// leave in the flow time between the two sets (an output comes at the first pass past its time, and the
// far box's steps are formed from its rounded extents), and by what the two flow volumes differ by
// (volumes_share). Before, an entering molecule's first part of a step, rounded to the 4-byte reals at a
// stream side a few metres out, put it back on the face it came in through, and a dense inflow lost about
// a fifth of its molecules at once. Before, too, the layers' densities were compared as if their volumes
// were equal: case 20197 (one element, a plate across the box whose face lies halfway between two tenth
// planes) found 19.96 m^3 at the origin and 19.36 far out, and its layers, the one cell, 3.1 % denser far
// out for the same molecules, beyond what 8 histories of each resolve.
// `compared` takes the last output compared and the flow volumes the two runs logged (`volume`), as the
// test's output shows them.
void compare_with_origin(const SoundCase& c, const ReadRun& far_run, const ReadRun& origin_run,
                         const double volume[2], std::vector<std::string>& faults, std::string& compared,
                         std::vector<Doubt>& doubts)
{
    const std::vector<KeptSet>&far = far_run.sets, &origin = origin_run.sets;
    float lf[6], lo[6];
    box_limits(c, lf);
    box_limits(at_origin(c), lo);
    double rounding = 0.0;  // the relative change of the box's volume, at most
    for (int d = 0; d < 3; ++d)
        rounding +=
            std::fabs((double(lf[2 * d + 1]) - lf[2 * d]) / (double(lo[2 * d + 1]) - lo[2 * d]) - 1.0);
    char text[500];
    flow_volume_faults(c, volume, faults);
    // What the twins' own flow volumes differ by, relative to the larger: a body's face that lies halfway
    // between two tenth planes of the sub-elements lies on one side of them in one box and on the other
    // in the other (a micrometre turns the flow volume by a tenth of an element on a lattice of one or two
    // elements), so that a cut cell's volume, and a fill's molecules, which follow the flow volume the
    // set-up found, differ by as much. flow_volume_faults holds each volume to the box less the bodies.
    const double volumes_share = volume[0] > 0.0 && volume[1] > 0.0
                                     ? std::fabs(volume[0] - volume[1]) / std::max(volume[0], volume[1])
                                     : 0.0;
    for (const KeptSet& f : far) {
        const auto at = std::find_if(origin.begin(), origin.end(),
                                     [&](const KeptSet& o) { return o.output == f.output; });
        if (at == origin.end())
            continue;
        const KeptSet& o = *at;
        // The origin's molecules per unit flow time (scaled), over the sets on either side of o.
        double rate = 0.0;
        for (auto n = at == origin.begin() ? at : at - 1; n != origin.end() && n <= at; ++n) {
            const auto next = n + 1;
            if (next != origin.end() && next->time > n->time)
                rate = std::max(rate, std::fabs(double(next->nm) - n->nm) / (next->time - n->time));
        }
        const double drift = rate * std::fabs(f.time - o.time);
        const double largest = std::max(f.nm, o.nm);
        const double systematic = (rounding + volumes_share) * largest + drift + 1.0;
        const double allowed = 5.0 * std::sqrt(double(f.nm) + o.nm) + systematic;
        std::snprintf(
            text, sizeof text,
            "output %d: %d molecules far out, %d at the origin (%.4g apart at most), flow volumes %.7g "
            "and %.7g",
            f.output, f.nm, o.nm, allowed, volume[0], volume[1]);
        compared = text;
        if (std::fabs(double(f.nm) - o.nm) > allowed) {
            std::snprintf(text, sizeof text,
                          "set %s (output %d) holds %d molecules at the scaled flow time %.6g, the same case "
                          "at the origin %d at %.6g: more apart than the noise allows (%.4g)",
                          f.folder.filename().string().c_str(), f.output, f.nm, f.time, o.nm, o.time,
                          allowed);
            doubts.push_back({f.output, 0, systematic, text});
        } else if (std::fabs(double(f.nm) - o.nm) > 0.4 * allowed) {
            doubts.push_back({f.output, 0, systematic, ""});
        }
        // The layers, in the order of the stream sides, as the series hold them.
        std::size_t column = 0;
        for (const KeptSet::Layer& lf_ : f.layers) {
            const std::size_t at_column = column++;
            const auto lo_ = std::find_if(o.layers.begin(), o.layers.end(),
                                          [&](const KeptSet::Layer& l) { return l.side == lf_.side; });
            if (lo_ == o.layers.end() || lf_.cells == 0 || lf_.with_result != lf_.cells ||
                lo_->with_result != lo_->cells || !(lf_.samples > 0.0 && lo_->samples > 0.0))
                continue;
            const int d = (lf_.side - 1) / 2;
            const double depth = (double(lf[2 * d + 1]) - lf[2 * d]) / c.divisions[d];
            const double share = spacing_at(lf[lf_.side - 1]) / depth + rounding + volumes_share +
                                 drift / std::max(largest, 1.0);
            // Each run's relative noise: measured, within the Poisson noise of the samples and that of
            // the molecules the layer holds at one moment (the samples over the samples taken).
            bool bounded = false;  // a run's noise not measured: the bound taken
            const auto relative = [&](const ReadRun& r, double samples) {
                double per_sample = 0.0;
                const double measured = measured_noise(r.series, f.output, at_column, false, per_sample);
                bounded = bounded || std::isnan(measured);
                const double poisson = 1.0 / std::sqrt(samples);
                const double moment = per_sample > 0.0 ? 1.0 / std::sqrt(per_sample) : poisson;
                return std::isnan(measured) ? std::max(moment, poisson)
                                            : std::max(poisson, std::min(measured, moment));
            };
            const double n1 = lf_.molecules(), n2 = lo_->molecules();
            const double r1 = relative(far_run, lf_.samples), r2 = relative(origin_run, lo_->samples);
            const double noise = std::hypot(n1 * r1, n2 * r2);
            const double layer_allowed = 5.0 * noise + share * std::max(n1, n2);
            std::snprintf(text, sizeof text,
                          "; the layer next to side %d holds %.5g far out, %.5g at the origin (%.3g)",
                          lf_.side, n1, n2, layer_allowed);
            compared += text;
            if (std::fabs(n1 - n2) <= layer_allowed) {
                if (bounded && std::fabs(n1 - n2) > 0.2 * layer_allowed)
                    doubts.push_back({f.output, lf_.side, share * std::max(n1, n2), ""});
                continue;
            }
            std::snprintf(
                text, sizeof text,
                "set %s (output %d): the layer of cells next to stream side %d holds %.5g molecules (its "
                "number density %.5g times its volume %.5g; %.0f molecule samples, noise %.2g), the same "
                "case at the origin %.5g (%.5g times %.5g; %.0f, noise %.2g): more apart than the noise "
                "allows (%.3g)",
                f.folder.filename().string().c_str(), f.output, lf_.side, n1, lf_.density, lf_.volume,
                lf_.samples, r1 * n1, n2, lo_->density, lo_->volume, lo_->samples, r2 * n2, layer_allowed);
            doubts.push_back({f.output, lf_.side, share * std::max(n1, n2), text});
        }
        // The surfaces (SURFACE_RESULTS).
        for (const KeptSet::Surface& sf : f.surfaces) {
            const auto so = std::find_if(o.surfaces.begin(), o.surfaces.end(),
                                         [&](const KeptSet::Surface& x) { return x.number == sf.number; });
            if (so == o.surfaces.end() || !(sf.hits > 0.0 && so->hits > 0.0 && so->area > 0.0))
                continue;
            const double share = std::fabs(sf.area / so->area - 1.0) + rounding + volumes_share +
                                 drift / std::max(largest, 1.0);
            for (int q = 0; q < 4; ++q) {
                const std::size_t col = f.layers.size() + 4 * std::size_t(sf.number - 1) + std::size_t(q);
                double mean1 = 0.0, mean2 = 0.0;
                const double m1 = measured_noise(far_run.series, f.output, col, true, mean1),
                             m2 = measured_noise(origin_run.series, f.output, col, true, mean2);
                if (std::isnan(m1) || std::isnan(m2))
                    continue;
                const double v1 = sf.value[q], v2 = so->value[q];
                const double r1 = std::max(m1, 1.0 / std::sqrt(sf.hits)),
                             r2 = std::max(m2, 1.0 / std::sqrt(so->hits));
                const double surface_allowed =
                    5.0 * std::hypot(v1 * r1, v2 * r2) + share * std::max(std::fabs(v1), std::fabs(v2));
                if (q == 0) {
                    std::snprintf(text, sizeof text,
                                  "; surface %d: %.0f hits far out, %.0f at the origin, number flux x area "
                                  "%.5g and %.5g (%.3g)",
                                  sf.number, sf.hits, so->hits, v1, v2, surface_allowed);
                    compared += text;
                }
                if (std::fabs(v1 - v2) <= surface_allowed)
                    continue;
                std::snprintf(text, sizeof text,
                              "set %s (output %d): surface %d's %s times its area is %.5g (%.0f incident "
                              "molecules, noise %.2g), the same case at the origin %.5g (%.0f, noise %.2g): "
                              "more apart than the noise allows (%.3g)",
                              f.folder.filename().string().c_str(), f.output, sf.number, SURFACE_RESULTS[q],
                              v1, sf.hits, r1 * std::fabs(v1), v2, so->hits, r2 * std::fabs(v2),
                              surface_allowed);
                doubts.push_back(
                    {f.output, 0, share * std::max(std::fabs(v1), std::fabs(v2)), text, sf.number, q});
            }
        }
    }
}

// The probability that Student's t with `nu` degrees of freedom (2 or more) exceeds t: half the
// regularized incomplete beta function I_x(nu/2, 1/2) at x = nu/(nu + t^2), its integral taken over
// w = u^(nu/2), where the integrand is smooth.
double student_tail(double t, double nu)
{
    const double a = 0.5 * nu, x = nu / (nu + t * t), top = std::pow(x, a);
    const int steps = 2000;  // Simpson's rule
    double sum = 0.0;
    for (int i = 0; i <= steps; ++i) {
        const double w = top * i / steps;
        const double f = 1.0 / std::sqrt(std::max(1.0 - std::pow(w, 1.0 / a), 1e-300));
        sum += f * (i == 0 || i == steps ? 1.0 : i % 2 == 1 ? 4.0 : 2.0);
    }
    const double integral = sum * top / steps / 3.0 / a;
    const double beta = std::exp(std::lgamma(a) + std::lgamma(0.5) - std::lgamma(a + 0.5));
    return 0.5 * integral / beta;
}

// The t beyond which Student's t with `nu` degrees of freedom (2 or more) lies, either way, with the
// probability `beyond`.
double t_quantile(double nu, double beyond)
{
    double lo = 1.0, hi = 1.0e7;
    for (int i = 0; i < 200 && hi / lo > 1.0 + 1e-9; ++i) {
        const double mid = std::sqrt(lo * hi);
        (2.0 * student_tail(mid, nu) > beyond ? lo : hi) = mid;
    }
    return hi;
}

// The state of the random sequence at the start of history h of run `which` of the case of `seed` (0
// the far case, 1 its origin twin; `origin_history` another history of the twin's, as
// QR4T_ROUND_TRIP_ORIGIN_HISTORY asks): drawn from a sequence of its own, so that no two histories
// share a stretch of the run's sequence. Skipping h draws of one sequence instead made histories that
// repeat with a period of 2 or 3 (case 22015: far 200 199 200 199 ... molecules, origin 247 234 247
// 234 ...), and Welch's test counted 15 histories where there were 2 distinct runs.
RandomState history_state(unsigned seed, int which, int h, int origin_history)
{
    std::seed_seq words{seed, unsigned(which), unsigned(h), unsigned(origin_history)};
    std::mt19937 random(words);
    RandomState s;
    s.s1 = std::uniform_int_distribution<int32_t>(1, 2147483562)(random);
    s.s2 = std::uniform_int_distribution<int32_t>(1, 2147483398)(random);
    return s;
}

// The probability with which the histories of one case may find a sound case's results apart, over all
// its results in doubt and all the looks of the sequential rule: that of a normal deviate beyond 5
// standard deviations either way (5.7E-7).
const double FALSE_ALARM = std::erfc(5.0 / std::sqrt(2.0));
// The sequential rule's looks: the histories of each run (the first pair's included) after which the
// results in doubt are judged; the last is the most a case runs.
constexpr int HISTORY_LOOKS[] = {4, 8, 16};
constexpr int LOOKS = sizeof HISTORY_LOOKS / sizeof HISTORY_LOOKS[0];
// A result in doubt is settled where its histories resolve a difference of this share of it (the
// difference they would find at the false-alarm rate), or find it apart: a far box that loses one in ten
// of the molecules entering at its sides (round-trip case 10055: its layer next to the stream side 8 %
// thinner far out) is found over 16 histories, where 8 resolved a quarter and passed it.
constexpr double RESOLVED_SHARE = 0.1;

// One result in doubt judged over the histories run so far (`values`, far out and at the origin): the
// means compared with the spread measured across the histories, Welch's t at the real degrees of freedom
// beyond which a sound case lies with the probability `beyond`, past the systematic allowance.
struct HistoryVerdict {
    double n[2] = {}, mean[2] = {}, se = 0.0, nu = 0.0, limit = 0.0;
    bool judged = false, apart = false, resolved = false;
};
HistoryVerdict judge_histories(const std::vector<double> values[2], double systematic, double beyond)
{
    HistoryVerdict v;
    double variance[2] = {};
    for (int w = 0; w < 2; ++w)
        v.n[w] = double(values[w].size());
    if (v.n[0] < 3 || v.n[1] < 3)
        return v;
    for (int w = 0; w < 2; ++w) {
        for (double x : values[w])
            v.mean[w] += x / v.n[w];
        for (double x : values[w])
            variance[w] += (x - v.mean[w]) * (x - v.mean[w]) / (v.n[w] - 1.0) / v.n[w];  // of the mean
    }
    const double se2 = variance[0] + variance[1];
    v.se = std::sqrt(se2);
    v.nu = se2 > 0.0
               ? se2 * se2 /
                     (variance[0] * variance[0] / (v.n[0] - 1.0) + variance[1] * variance[1] / (v.n[1] - 1.0))
               : std::min(v.n[0], v.n[1]) - 1.0;
    v.limit = t_quantile(std::max(v.nu, 2.0), beyond) * v.se + systematic;
    v.judged = true;
    v.apart = std::fabs(v.mean[0] - v.mean[1]) > v.limit;
    v.resolved = v.apart || v.limit <= RESOLVED_SHARE * std::max(std::fabs(v.mean[0]), std::fabs(v.mean[1]));
    return v;
}

// The results in doubt (compare_with_origin) judged over random histories: further runs of the far case
// (`far_case`) and of its origin twin (`twin`), each from a random state of its own (history_state), in
// pairs, as many as the doubt asks: after 4, 8 and 16 runs of each (the first pair included) every
// result in doubt is judged (judge_histories), and the histories stop where each is settled, found apart
// or resolved to a tenth of its value, or at the last look. A steady sample's noise and a frozen gas's
// one draw are both in the spread across histories, whatever their correlation. The false-alarm rate
// FALSE_ALARM is shared out over the results in doubt and the looks, each judged at the t of its own
// degrees of freedom: with 3 histories a side, Welch's t at the 5-standard-deviation level of 2.6 to 4
// degrees of freedom is 57 to 1300 standard errors, and seed 15033's outgassing fault (1.57 times the
// origin's molecules) passed. The number of histories does not hang on a clock: before, a machine that
// ran no further history left the pair's verdict (case 12: 3 of 8 origin histories failed on the
// molecules alone). Where fewer than 3 histories of either run read, the pair's verdict stands. A run of
// a history that fails is a fault of its own. `far_sets` and `origin_sets` are the first pair's sets.
void judge_by_histories(const SoundCase& far_case, const SoundCase& twin, int origin_history,
                        const std::vector<Doubt>& doubts, const std::vector<KeptSet>& far_sets,
                        const std::vector<KeptSet>& origin_sets, const fs::path& folder, int& sets_read,
                        std::vector<std::string>& faults, std::string& compared)
{
    if (doubts.empty())
        return;
    std::vector<std::vector<KeptSet>> runs[2] = {{far_sets}, {origin_sets}};
    // Each result in doubt's values over the histories read.
    const auto values_of = [&](const Doubt& d, std::vector<double> values[2]) {
        for (int which = 0; which < 2; ++which)
            for (const std::vector<KeptSet>& sets : runs[which])
                for (const KeptSet& k : sets) {
                    if (k.output != d.output)
                        continue;
                    if (d.surface > 0) {
                        for (const KeptSet::Surface& sf : k.surfaces)
                            if (sf.number == d.surface && sf.hits > 0.0)
                                values[which].push_back(sf.value[d.quantity]);
                    } else if (d.side == 0) {
                        values[which].push_back(k.nm);
                    }
                    for (const KeptSet::Layer& l : k.layers)
                        if (l.side == d.side && l.cells > 0 && l.with_result == l.cells && l.samples > 0.0)
                            values[which].push_back(l.molecules());
                    break;
                }
    };
    const double beyond = FALSE_ALARM / (double(doubts.size()) * LOOKS);
    int h = 1;
    for (const int look : HISTORY_LOOKS) {
        for (; h < look; ++h) {
            for (int which = 0; which < 2; ++which) {
                const SoundCase& c = which == 0 ? far_case : twin;
                const std::string name =
                    (which == 0 ? "far_history_" : "origin_history_") + std::to_string(h);
                const fs::path there = folder / name;
                fs::create_directories(there);
                write_text(there / "QR4TD.DM1", flow_data(c));
                write_text(there / "QR4SD.DM1", surface_data(c));
                const Outcome o = in_child([&] {
                    RANDOM_STATE = history_state(far_case.seed, which, h, which == 0 ? 0 : origin_history);
                    run_program_in(there, 3, c.outputs, folder / (name + "_sets"));
                });
                bool done = false;
                const std::string wrong = judge_run(o, there, done);
                if (!wrong.empty()) {
                    faults.push_back(name + ": " + wrong);
                    continue;
                }
                std::vector<KeptSet> sets = kept_sets(folder / (name + "_sets"));
                for (const std::string& f :
                     read_every_set(sets, sets_read, c.sampling == 0, half_model_solid(c)))
                    faults.push_back(name + ": " + f);
                runs[which].push_back(std::move(sets));
            }
        }
        const bool settled = std::all_of(doubts.begin(), doubts.end(), [&](const Doubt& d) {
            std::vector<double> values[2];
            values_of(d, values);
            return judge_histories(values, d.systematic, beyond).resolved;
        });
        if (settled)
            break;
    }
    char text[600];
    for (const Doubt& d : doubts) {
        std::vector<double> values[2];
        values_of(d, values);
        const HistoryVerdict v = judge_histories(values, d.systematic, beyond);
        if (!v.judged) {
            if (!d.pair_fault.empty())
                faults.push_back(d.pair_fault);
            continue;
        }
        const std::string what = d.surface > 0 ? "surface " + std::to_string(d.surface) + "'s " +
                                                     SURFACE_RESULTS[d.quantity] + " times its area"
                                 : d.side == 0
                                     ? std::string("molecules")
                                     : "the molecules of the layer next to side " + std::to_string(d.side);
        std::snprintf(text, sizeof text,
                      "; over %.0f and %.0f histories at output %d, %s %.5g far out, %.5g at the origin "
                      "(standard error %.3g, %.3g degrees of freedom, %.3g apart at most)",
                      v.n[0], v.n[1], d.output, what.c_str(), v.mean[0], v.mean[1], v.se, v.nu, v.limit);
        compared += text;
        if (!v.apart)
            continue;
        std::snprintf(text, sizeof text,
                      "output %d: %s over %.0f random histories far out %.5g, over %.0f at the origin %.5g, "
                      "standard error of the difference %.3g (%.3g degrees of freedom): more apart than "
                      "the noise allows (%.3g)",
                      d.output, what.c_str(), v.n[0], v.mean[0], v.n[1], v.mean[1], v.se, v.nu, v.limit);
        faults.push_back(text);
    }
}

// Whether the run in `folder` of case c, a moving wall near the fastest that its x lattice holds (its
// speed times the elements along x at least 1E10 m/s), ended with status 1 naming the wall's speed: a
// refusal of a speed that the sets cannot hold. (A molecule shuttling in the closing gap gains twice the
// wall's speed at each hit; from some 6E11 m/s on, the final set held a speed beyond its range.) A
// refusal of a slower wall stays a fault.
bool wall_speed_refused(const SoundCase& c, const Outcome& o, const fs::path& folder)
{
    if (c.side[1] != 7 || o.status != 1 || double(c.wall_speed) * c.divisions[0] * c.elements[0] < 1.0e10)
        return false;
    const std::string err = read_text(folder / "stderr.txt");
    return err.find("moving wall") != std::string::npos && err.find("speed") != std::string::npos;
}

// Whether the run in `folder` of case c, a fast stream along the axis along which its box stands far
// out, ended with status 1 because the stream's travel along that axis rounds to whole spacings there by
// more than STREAM_ROUNDING_MOST of it, where the round trip's own estimate (stream_rounding) puts that
// rounding near the bound or beyond (two thirds of it: the estimate's steps are the readers' within some
// per cent). The refusal of a stream that travels many spacings in a move stays a fault.
bool stream_rounding_refused(const SoundCase& c, const Outcome& o, const fs::path& folder)
{
    if (c.reach != Reach::FAR_STREAM || o.status != 1 || !moved(c))
        return false;
    const std::string err = read_text(folder / "stderr.txt");
    if (err.find("the 4-byte reals that hold positions lie") == std::string::npos ||
        err.find(std::string("stream's own travel along ") + "xyz"[c.reach_axis]) == std::string::npos ||
        err.find("rounds to whole spacings there by") == std::string::npos)
        return false;
    // The move and the spacing the refusal names: the readers' first step follows the fractions as given,
    // where least_move_and_step takes their shares (fractions adding up to 3 made it 2.7 times shorter
    // than the estimate, case 20051), so the estimate is formed again in the refusal's own move.
    const std::string apart = " m apart there",
                      travel = std::string("stream's own travel along ") + "xyz"[c.reach_axis] + " at ";
    const std::size_t at_apart = err.find(apart), at_travel = err.find(travel);
    const std::size_t at_spacing = at_apart == std::string::npos ? at_apart : err.rfind("lie ", at_apart);
    const std::size_t at_speed = at_travel == std::string::npos ? at_travel : at_travel + travel.size();
    const std::size_t at_move = at_speed == std::string::npos ? at_speed : err.find(" m/s, ", at_speed);
    if (at_spacing != std::string::npos && at_move != std::string::npos) {
        const double spacing = std::strtod(err.c_str() + at_spacing + 4, nullptr);
        const double speed = std::strtod(err.c_str() + at_speed, nullptr);
        const double move = std::strtod(err.c_str() + at_move + 6, nullptr);
        if (spacing > 0.0 && speed > 0.0 && move > 0.0)
            return stream_rounding(c, c.reach_axis, move / speed, spacing).error >=
                   STREAM_ROUNDING_MOST / 1.5;
    }
    return stream_rounding(c, c.reach_axis).error >= STREAM_ROUNDING_MOST / 1.5;
}

// Whether the run in `folder` ended with status 1 and its standard error says both `first` and `second`.
bool stopped_saying(const Outcome& o, const fs::path& folder, const char* first, const char* second)
{
    if (o.status != 1)
        return false;
    const std::string err = read_text(folder / "stderr.txt");
    return err.find(first) != std::string::npos && err.find(second) != std::string::npos;
}

// Whether the run in `folder` ended with status 1 right after its initial fill placed no molecule, in a box
// that no gas can ever enter (no stream or constant-pressure side, no flow-entry triangle, no outgassing):
// a run that would hold no molecule to its end, stopped as the program should (a body cutting every
// element of a closed box).
bool empty_closed_box_stop(const Outcome& o, const fs::path& folder)
{
    return stopped_saying(o, folder, "The initial fill placed no molecule where the flow data ask for",
                          "no gas can enter the box later");
}

// Far case c's twin at the origin, run as a new run in `folder`/origin past its outputs (its sets in
// `folder`/origin_sets), with the sums of its samples recorded; `origin_history` another random history
// of it (QR4T_ROUND_TRIP_ORIGIN_HISTORY).
Outcome run_origin_twin(const SoundCase& c, int origin_history, const fs::path& folder)
{
    const SoundCase twin = at_origin(c);
    const fs::path there = folder / "origin";
    fs::create_directories(there);
    write_text(there / "QR4TD.DM1", flow_data(twin));
    write_text(there / "QR4SD.DM1", surface_data(twin));
    record_series = true;
    const Outcome to = in_child([&] {
        if (origin_history != 0)
            RANDOM_STATE = history_state(c.seed, 1, 0, origin_history);
        run_program_in(there, 3, c.outputs, folder / "origin_sets");
    });
    record_series = false;
    return to;
}

// The faults of case c, whose run in `folder`/run stopped after an initial fill that placed no molecule
// (empty_closed_box_stop): its flow volume against the box less the bodies, and where its box stands
// off the origin, its twin at the origin, which must stop alike, its flow volume held too and the two
// compared (flow_volume_faults). Before, such a far case counted as sound with neither: a far set-up
// that took every element for cut, or its origin twin that filled the box and ran, passed.
// The test's output names the case and the flow volumes.
std::vector<std::string> empty_fill_faults(int number, const SoundCase& c, int origin_history,
                                           const fs::path& folder)
{
    std::vector<std::string> faults;
    const fs::path run = folder / "run";
    if (!moved(c)) {
        std::printf("case %d stopped after an initial fill that placed no molecule, flow volume %.7g\n",
                    number, flow_volume(run));
        if (const std::string w = flow_volume_wrong(c, flow_volume(run), "at the origin"); !w.empty())
            faults.push_back("run: " + w);
        return faults;
    }
    const Outcome to = run_origin_twin(c, origin_history, folder);
    const fs::path there = folder / "origin";
    if (!empty_closed_box_stop(to, there)) {
        bool finished = false;
        const std::string wrong = judge_run(to, there, finished);
        faults.push_back("the same case at the origin did not stop after an initial fill that placed no "
                         "molecule, as the run far out did: " +
                         (wrong.empty() ? std::string("it ran to its end") : wrong));
    }
    const double volume[2] = {flow_volume(run), flow_volume(there)};
    std::printf("case %d stopped after an initial fill that placed no molecule far out, flow volumes %.7g "
                "far out and %.7g at the origin\n",
                number, volume[0], volume[1]);
    std::vector<std::string> apart;
    flow_volume_faults(c, volume, apart);
    for (const std::string& f : apart)
        faults.push_back("far from the origin: " + f);
    return faults;
}

// Whether the run in `folder` ended with status 1 at the check before an entry phase, whose pass would
// ask more entering molecules than the machine holds beside those in the store: a stop before the store
// passes the machine, its sets whole, as sound an outcome as the set-up's refusal of such a weight.
bool store_stop(const Outcome& o, const fs::path& folder)
{
    return stopped_saying(o, folder,
                          "A pass of the time step DTM = ", "molecules to enter: the store would hold");
}

// The kind of a fault for the summary: its text after the set's name, with every number replaced by #.
std::string kind_of(const std::string& fault)
{
    const std::size_t at = fault.find("): ");
    std::istringstream words(at == std::string::npos ? fault : fault.substr(at + 3, 200));
    std::string kind, word;
    while (words >> word) {
        while (word.size() > 1 && (word.back() == ':' || word.back() == ',' || word.back() == ')'))
            word.pop_back();
        char* end = nullptr;
        std::strtod(word.c_str(), &end);
        kind +=
            (kind.empty() ? "" : " ") +
            (end != word.c_str() && std::isdigit(static_cast<unsigned char>(word.back())) ? std::string("#")
                                                                                          : word);
    }
    return kind;
}

// The cases that QR4T_ROUND_TRIP_GUARDS names, "case:outputs" apart by blanks (outputs 3 where none is
// given): cases of the long pass in which the far rules' known faults show, run beside CI's range.
std::vector<std::pair<int, int>> guard_cases(const std::string& text)
{
    std::vector<std::pair<int, int>> cases;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        const std::size_t colon = word.find(':');
        cases.push_back(
            {std::atoi(word.c_str()), colon == std::string::npos ? 3 : std::atoi(word.c_str() + colon + 1)});
    }
    return cases;
}

}  // namespace

TEST(SoundCaseRoundTrip, EverySetReadsAndContinues)
{
    const int cases = env_int("QR4T_ROUND_TRIP_CASES", 42);
    const int outputs = env_int("QR4T_ROUND_TRIP_OUTPUTS", 3);
    const int first = env_int("QR4T_ROUND_TRIP_FIRST", 0);
    // Another random history of the runs at the origin (history_state), to see that the comparison with
    // the far case allows for its noise.
    const int origin_history = env_int("QR4T_ROUND_TRIP_ORIGIN_HISTORY", 0);
    const bool keep = env_int("QR4T_ROUND_TRIP_KEEP", 0) != 0;  // the folders of cases without a fault too
    // The cases drawn: the range, then the guards that QR4T_ROUND_TRIP_GUARDS names ("case:outputs ...",
    // FAR_RULE_GUARDS), each with its own outputs.
    std::vector<std::pair<int, int>> draw;
    for (int number = first; number < first + cases; ++number)
        draw.push_back({number, outputs});
    if (const char* guards = std::getenv("QR4T_ROUND_TRIP_GUARDS"))
        for (const std::pair<int, int>& g : guard_cases(guards))
            draw.push_back(g);
    const fs::path work = fs::current_path() / "round_trip";
    int runs = 0, sets_read = 0, continued = 0, fault_count = 0, pistons = 0, redrawn = 0, twins = 0,
        walls_refused = 0, streams_refused = 0, stores_stopped = 0, steps_refused = 0, empty_closed = 0;
    std::map<std::string, int> kinds;
    // A case's faults, each a failure of the test; its folder kept where it has one (or where asked).
    const auto report = [&](int number, const SoundCase& c, const fs::path& folder,
                            const std::vector<std::string>& faults,
                            std::chrono::steady_clock::time_point started) {
        for (const std::string& f : faults) {
            ++kinds[kind_of(f)];
            ++fault_count;
            ADD_FAILURE() << "case " << number << " (" << c.describe() << "; files kept in " << folder
                          << "): " << f;
        }
        if (faults.empty() && !keep)
            fs::remove_all(folder);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (seconds > 5.0)
            std::printf("case %d took %.0f s (%s)\n", number, seconds, c.describe().c_str());
    };
    for (const std::pair<int, int>& drawn : draw) {
        const int number = drawn.first, case_outputs = drawn.second;
        LONGEST_SECONDS = 600.0 * std::max(1.0, case_outputs / 20.0);
        SoundCase c = make_case(number, case_outputs);
        pistons += c.piston ? 1 : 0;
        const auto started = std::chrono::steady_clock::now();
        const fs::path folder = work / std::to_string(number);
        const fs::path run = folder / "run";
        std::vector<std::string> faults;

        // The new run, past its outputs. A run that ends by itself (at its stop time, or with its moving
        // wall at the far side) has an output at its end, its first where its first lay beyond its stop
        // time. A case that the readers refuse for what the sizing models only roughly (the resolution
        // rules of a box far from the origin, the store's capacity) is drawn again nearer the origin or
        // with heavier molecules (redraw_refused), so that every case runs.
        Outcome o;
        for (int attempt = 0;; ++attempt) {
            fs::remove_all(folder);
            fs::create_directories(run);
            write_text(run / "QR4TD.DM1", flow_data(c));
            write_text(run / "QR4SD.DM1", surface_data(c));
            record_series = moved(c);
            o = in_child([&] { run_program_in(run, 3, c.outputs, folder / "sets"); });
            record_series = false;
            if (o.status != 1 || attempt == 8 || !redraw_refused(c, read_text(run / "stderr.txt")))
                break;
            ++redrawn;
        }
        ++runs;
        if (wall_speed_refused(c, o, run)) {
            ++walls_refused;
            fs::remove_all(folder);
            continue;
        }
        if (stream_rounding_refused(c, o, run)) {
            ++streams_refused;
            fs::remove_all(folder);
            continue;
        }
        if (store_stop(o, run)) {
            ++stores_stopped;
            fs::remove_all(folder);
            continue;
        }
        if (far_steps_refused(o, run)) {
            ++steps_refused;
            fs::remove_all(folder);
            continue;
        }
        if (empty_closed_box_stop(o, run)) {
            ++empty_closed;
            twins += moved(c) ? 1 : 0;
            report(number, c, folder, empty_fill_faults(number, c, origin_history, folder), started);
            continue;
        }
        bool finished = false;
        std::string wrong = judge_run(o, run, finished);
        // A case drawn at the origin has no twin to compare its flow volume with: it is held to the box
        // less the bodies alone (a far case's, with its twin's, in compare_with_origin).
        if (!moved(c))
            if (const std::string w = flow_volume_wrong(c, flow_volume(run), "at the origin"); !w.empty())
                faults.push_back("run: " + w);
        std::vector<KeptSet> sets = kept_sets(folder / "sets");
        if (wrong.empty() && (sets.empty() || sets.back().output < (finished ? 1 : 2)))
            wrong = finished ? "the finished run wrote no set of an output"
                             : "the run wrote no set past its second output";
        if (!wrong.empty())
            faults.push_back("run: " + wrong);

        // A finished run's last set, continued, makes no pass and writes no set.
        if (finished && !sets.empty()) {
            const fs::path last = folder / "finished";
            fs::create_directories(last);
            for (const auto& e : fs::directory_iterator(sets.back().folder))
                fs::copy_file(e.path(), last / e.path().filename());
            const Outcome fo =
                in_child([&] { run_program_in(last, 1, sets.back().output + 1, folder / "finished_sets"); });
            bool done = false;
            std::string fw = judge_run(fo, last, done);
            if (fw.empty() &&
                (!done || read_text(last / "stderr.txt").find("makes no pass") == std::string::npos))
                fw = "it made a pass: " + read_text(last / "stderr.txt").substr(0, 600);
            if (fw.empty() && fs::exists(folder / "finished_sets"))
                fw = "it wrote a set";
            if (!fw.empty())
                faults.push_back("continued finished set: " + fw);
        }

        // Every set it wrote, read; a finished run's final set holds a flow field where the output before
        // it held one; no move cut short.
        const std::string solid = half_model_solid(c);
        for (const std::string& f : read_every_set(sets, sets_read, c.sampling == 0, solid))
            faults.push_back(f);
        flow_faults(sets, finished, run, "run", faults);
        if (const std::string w = wall_end_wrong(c, run); !w.empty())
            faults.push_back("run: " + w);
        wall_faults(sets, finished, run, "run", faults);
        if (const std::string w = strip_ends_wall(c, sets); !w.empty())
            faults.push_back("run: " + w);

        // A box moved off the origin that the readers took: the same case at the origin, its sets read,
        // and the two compared.
        if (o.status == 0 && moved(c)) {
            const SoundCase twin = at_origin(c);
            const fs::path there = folder / "origin";
            const Outcome to = run_origin_twin(c, origin_history, folder);
            ++twins;
            bool twin_finished = false;
            const std::string tw = judge_run(to, there, twin_finished);
            if (!tw.empty())
                faults.push_back("the same case at the origin: " + tw);
            std::vector<KeptSet> at_home = kept_sets(folder / "origin_sets");
            for (const std::string& f :
                 read_every_set(at_home, sets_read, c.sampling == 0, half_model_solid(twin)))
                faults.push_back(f);
            std::vector<std::string> apart;
            std::string compared;
            const double volume[2] = {flow_volume(run), flow_volume(there)};
            std::vector<Doubt> doubts;
            compare_with_origin(c, {sets, read_series(run)}, {at_home, read_series(there)}, volume, apart,
                                compared, doubts);
            judge_by_histories(c, twin, origin_history, doubts, sets, at_home, folder, sets_read, apart,
                               compared);
            for (const std::string& f : apart)
                faults.push_back("far from the origin: " + f);
            std::printf("case %d far out and at the origin, %s\n", number, compared.c_str());
        }

        // The run continued from a set before its last, as far as the new run went.
        if (sets.size() >= 2) {
            std::mt19937 random(c.seed);
            const std::size_t from = std::uniform_int_distribution<std::size_t>(0, sets.size() - 2)(random);
            const fs::path again = folder / "continued";
            fs::create_directories(again);
            for (const auto& e : fs::directory_iterator(sets[from].folder))
                fs::copy_file(e.path(), again / e.path().filename());
            const Outcome co = in_child([&] {
                run_program_in(again, 1, sets.back().output, folder / "continued_sets", sets.back().time);
            });
            ++continued;
            bool ended = false;
            const std::string cw = judge_run(co, again, ended);
            if (!cw.empty())
                faults.push_back("continued run from set " + std::to_string(from) + ": " + cw);
            std::vector<KeptSet> more = kept_sets(folder / "continued_sets");
            for (const std::string& f : read_every_set(more, sets_read, c.sampling == 0, solid))
                faults.push_back(f);
            flow_faults(more, ended, again, "continued run", faults);
            if (const std::string w = wall_end_wrong(c, again); !w.empty())
                faults.push_back("continued run: " + w);
            wall_faults(more, ended, again, "continued run", faults);
            for (const KeptSet& k : more) {
                const std::string wrong_count = count_at_same_time(sets, from, k);
                if (!wrong_count.empty())
                    faults.push_back("continued set " + k.folder.filename().string() + " " + wrong_count);
            }
        }

        report(number, c, folder, faults, started);
    }
    std::printf(
        "round trip: %d cases (%d pistons, %d drawn again after a refusal, %d moving walls refused for "
        "their speed, %d far streams refused for their travel's rounding, %d stopped before a pass "
        "beyond the store), %d far out run again at the origin, %d continued, %d sets read, %d faults\n",
        runs, pistons, redrawn, walls_refused, streams_refused, stores_stopped, twins, continued, sets_read,
        fault_count);
    std::printf("  %d far cases stopped at an output for the steps their cells adapted to\n", steps_refused);
    std::printf("  %d closed boxes stopped after an initial fill that placed no molecule\n", empty_closed);
    for (const auto& [kind, count] : kinds)
        std::printf("  %4d x %s\n", count, kind.c_str());
}

// The sizing leaves every case whose gas fills the box or enters at its sides the molecules it was sized
// for, also far from the origin. Before, a case whose least move an element's transit bounded (the
// thermal move across a fast stream) was thinned 0.3^59-fold and held none: 69 of the 1000 cases of
// seeds 11000-11499 and 13000-13499 tested nothing far out.
TEST(SoundCaseRoundTrip, SizingLeavesNoGasWithoutMolecules)
{
    int empty = 0;
    std::string first;
    for (const int from : {0, 10000, 12000}) {
        for (int number = from; number < from + 500; ++number) {
            const SoundCase c = make_case(number, 3);
            if (c.expected_molecules >= 20.0 || c.expected_molecules == 0.0)
                continue;
            if (empty++ == 0)
                first = "case " + std::to_string(number) + " (" + c.describe() + ") expects " +
                        std::to_string(c.expected_molecules) + " molecules, sized for " +
                        std::to_string(c.target);
        }
    }
    EXPECT_EQ(empty, 0) << "the first: " << first;
}

// The geometry cases whose bodies touch element faces, lattice lines or each other (draw_geometry), set
// up far out and at the origin: the two flow volumes within what flow_volume_faults allows (a
// hundredth of the box and a tenth of an element), each within its box less the bodies
// (flow_volume_wrong), and the initial fills within their Poisson noise.
// Before: 20001 (a tetrahedron's apex on an element's face, 0.08 m out) 9.06E-12 against 1.036E-11
// m^3; 20018 (its corner on the next element's face) 7.92E-5 against 8.01E-5; 20036 (two touching
// blocks) 1.5E-5 against 4.75E-3; 20059 (two touching blocks 1070 m out, the marking's line shifts below
// the spacing there) 10021 against 9739. 20027 (a plate across the box, lattice lines through its faces'
// diagonals) gave 5.24 and 5.49 of 10.3, wrong alike far out and at the origin (now 10.3 in both).
TEST(SoundCaseRoundTrip, GeometryCasesSetUpFarOutAsAtTheOrigin)
{
    // A folder of this process's own: both round-trip tests of ctest run this test, in one folder.
    const fs::path work = fs::current_path() / ("geometry_twins_" + std::to_string(getpid()));
    for (const int number : {20001, 20018, 20027, 20036, 20059}) {
        // Drawn as a pass of 10 outputs draws it, and drawn again where the readers refuse it.
        SoundCase c = make_case(number, 10);
        double volume[2], molecules[2];
        for (int which = 0; which < 2; ++which) {
            const fs::path folder = work / std::to_string(number) / (which == 0 ? "far" : "origin");
            for (int attempt = 0;; ++attempt) {
                const SoundCase k = which == 0 ? c : at_origin(c);
                fs::remove_all(folder);
                fs::create_directories(folder);
                write_text(folder / "QR4TD.DM1", flow_data(k));
                write_text(folder / "QR4SD.DM1", surface_data(k));
                const Outcome o = in_child([&] { run_program_in(folder, 3, 0, folder / "sets"); });
                if (which == 0 && o.status == 1 && attempt < 8 &&
                    redraw_refused(c, read_text(folder / "stderr.txt")))
                    continue;
                EXPECT_EQ(o.status, 0) << number << ": " << read_text(folder / "stderr.txt");
                break;
            }
            ASSERT_TRUE(moved(c)) << number;
            volume[which] = flow_volume(folder);
            const std::string log = read_text(folder / "DIAG.TXT");
            const std::string said = "INITIAL STATE SET WITH";
            const std::size_t at = log.find(said);
            molecules[which] =
                at == std::string::npos ? NAN : std::strtod(log.c_str() + at + said.size(), nullptr);
        }
        std::vector<std::string> wrong;
        flow_volume_faults(c, volume, wrong);
        for (const std::string& w : wrong)
            ADD_FAILURE() << "case " << number << " (" << c.describe() << "): " << w;
        if (!std::isnan(molecules[0]) || !std::isnan(molecules[1])) {
            EXPECT_NEAR(molecules[0], molecules[1], 5.0 * std::sqrt(molecules[0] + molecules[1]) + 1.0)
                << "case " << number << " (" << c.describe() << ")";
        }
    }
    fs::remove_all(work);
}

// A far case whose bodies cut the one element of a closed box that no gas can enter stops after its
// initial fill placed no molecule: its twin at the origin must stop alike and each flow volume lie within
// its box less the bodies (empty_fill_faults), where before such a stop counted as sound unseen, a far
// set-up that lost the flow region included. Case 20197's lattice is one element, which its plate across
// the box cuts: here every side a plane of symmetry, the box filled with the stream at the start, the
// tetrahedra's triangles all solid and none outgassing.
TEST(SoundCaseRoundTrip, EmptyFillStopsAlikeFarOutAndAtTheOrigin)
{
    const fs::path work = fs::current_path() / ("empty_fill_" + std::to_string(getpid()));
    SoundCase c = make_case(20197, 3);
    c.sealed = true;
    std::fill(c.side + 1, c.side + 7, 2);
    c.initial_state = 1;
    c.initial_gas = 0;
    ASSERT_TRUE(moved(c));
    const fs::path run = work / "run";
    fs::remove_all(work);
    fs::create_directories(run);
    write_text(run / "QR4TD.DM1", flow_data(c));
    write_text(run / "QR4SD.DM1", surface_data(c));
    const Outcome o = in_child([&] { run_program_in(run, 3, c.outputs, work / "sets"); });
    ASSERT_TRUE(empty_closed_box_stop(o, run))
        << "status " << o.status << ": " << read_text(run / "stderr.txt").substr(0, 1500);
    for (const std::string& f : empty_fill_faults(20197, c, 0, work))
        ADD_FAILURE() << f;
    fs::remove_all(work);
}
