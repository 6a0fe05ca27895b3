// The ranges of the flow data's items, and the conditions under which an item is given, that both the
// flow-data reader (when a new run starts) and the restart reader (when a run is continued) check: one
// definition for both, so that a set written by a run that the flow data started is never refused for
// an item that the run took as it was read, and a set is refused where the flow data would be.
//
// Items whose every value has a meaning are checked by neither reader:
// - the initial state: 1 the stream fills the box at the start, any other value starts it empty;
// - the initial gas: 0 one homogeneous gas; 1 a separation boundary with a secondary stream; any other
//   value reads the secondary stream's items but keeps the gas homogeneous;
// - the output intervals before steady flow: 0 or less samples steadily from the start;
// - the sampling mode (0 unsteady, any other value steady) and the sub-cell mode (1 transient
//   sub-cells, any other value none).
#ifndef QR4T_APP_STATE_CASE_RANGES_H
#define QR4T_APP_STATE_CASE_RANGES_H

#include "app/state/box.h"
#include "app/state/gas.h"
#include "app/state/real_spacing.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

// The values from low to high.
struct ItemRange {
    int low;
    int high;
    constexpr bool holds(long long value) const { return value >= low && value <= high; }
};

// The code of a side of the box: the axis of symmetry (1) to the moving wall (7).
inline constexpr ItemRange BOUNDARY_CODE_RANGE{1, 7};

// The moving wall: only side 1 at XMIN can move (code 7 on another side is refused), from XMIN into the
// flow, so its speed is 0 or more. The flow data give the speed only when side 1 moves; a case whose
// side 1 does not move keeps whatever speed it holds, which nothing reads.
inline constexpr int MOVING_WALL_SIDE = 1;
inline constexpr double WALL_SPEED_LEAST = 0.0;
constexpr bool code_allowed_at_side(int code, int side)
{
    return code != BOUNDARY_MOVING_WALL || side == MOVING_WALL_SIDE;
}
constexpr bool wall_speed_given(int side1_code)
{
    return side1_code == BOUNDARY_MOVING_WALL;
}

// The averaging fraction: given only for unsteady sampling (sampling type 0), a positive fraction of
// at most 1 there; steady sampling takes 1 without reading it.
inline constexpr double AVERAGING_FRACTION_MOST = 1.0;
constexpr bool averaging_fraction_given(int sampling_mode)
{
    return sampling_mode == 0;
}

// The reference diameter of a species (m). The least keeps the cross-section of every species pair,
// pi/4 (d_p + d_q)^2, a positive 4-byte real (1.4E-45 m^2 at the least: below 1.5E-23 m it rounded to
// 0, and the gas reactions' rate factors divide by it, giving infinities that every set then held); the
// most keeps that cross-section times any relative speed a run holds (twice the molecules' speed limit
// of 1E12 m/s) within the reals: the cells' collision bounds are formed from it.
inline constexpr double REFERENCE_DIAMETER_LEAST = double(2.0e-23f);
inline constexpr double REFERENCE_DIAMETER_MOST = double(1.0e12f);

// The rotational degrees of freedom of a species.
inline constexpr ItemRange ROTATION_RANGE{0, 3};

// The rotational relaxation collision number of a species: any count of 0 or more. The pair constants
// sum two of them in 8 bytes, so that the relaxation probability 2 / (Z_p + Z_q) is at least 4.7E-10, a
// normal real in 0 to 2 as the restart reader takes it (the 4-byte sum of two numbers of 2E9 overflowed
// and gave a negative probability).
inline constexpr ItemRange RELAXATION_NUMBER_RANGE{0, INT32_MAX};

// The vibrational modes of a species: the vibration arrays hold the maximum number of modes of any
// species for each.
constexpr ItemRange vib_mode_range(int max_vib_modes)
{
    return {0, max_vib_modes};
}

// Counts that the set-up divides by: samples per output interval, moves per mean collision time and
// per cell transit time (a count of 0 divides by 0). The sample interval, the output interval over the
// first, is held a normal real by the flow-data reader.
inline constexpr ItemRange DIVISOR_COUNT_RANGE{1, INT32_MAX};

// The lowest species code of a surface reaction's second incident molecule or reflected molecules: 0
// or below is "none", but the surface interaction takes the magnitude of the second incident code,
// which the lowest 4-byte integer does not have.
inline constexpr int OPTIONAL_SPECIES_LEAST = -INT32_MAX;

// The 4-byte reals that hold the molecules' positions lie a spacing apart at the box's farthest limit,
// and a position there is its true value rounded to that spacing. An element's width must span at least
// this many spacings there, for what the run resolves within an element:
// - the faces put a molecule back one spacing inside the box where GEOMETRY_TOLERANCE rounds away
//   (face_tolerance), and an entering molecule whose first travel rounds back onto its face starts
//   there: with 32 spacings that stays within the tenth of the element at the face (a sub-element,
//   which the cells' adaption and the sub-cells tell apart, and which then spans more than 3 spacings);
// - rounding moves the molecules near an element's boundaries across them: an element's share of the
//   molecules, and so the density sampled in its cell, departs from its width's share by at most one
//   spacing over the width, a thirty-second (3 %) at the least resolution, far less for most elements,
//   and nothing summed over a column of elements.
// A coarser lattice is refused: at 8 spacings an element's sub-elements are no longer told apart, and
// a box of 2 m at x = 1E7 m, 20 elements along x (a spacing of 8 elements' widths) rounded its cells'
// extents to 0 and a set held a step DTM of 0. The rule holds a box of 1 to 100 m with elements of 1 cm
// anywhere within 1E3 m of the origin (84 spacings or more).
inline constexpr double ELEMENT_SPACINGS_LEAST = 32.0;

// One axis of the box, its limits (scaled) cut into `elements` elements: the spacing of the 4-byte
// reals at the limit farther from the origin, and an element's width.
struct AxisResolution {
    bool high_is_far;  // the upper limit lies farther from the origin than the lower one
    double spacing;
    double width;
    bool holds() const { return spacing * ELEMENT_SPACINGS_LEAST <= width; }
};
inline AxisResolution element_resolution(float low, float high, double elements)
{
    const bool high_is_far = std::fabs(high) >= std::fabs(low);
    const float at = std::fabs(high_is_far ? high : low);
    return {high_is_far, real4_spacing_at(at), (double(high) - low) / elements};
}

// A molecule's move is its position plus its velocity times its cell's time step, rounded to the 4-byte
// reals: a move of less than half their spacing rounds back to where it started. A dense gas in a box of
// 1 cm elements (128 spacings each) 1000 m from the origin, whose moves were under a tenth of a spacing,
// stood still: a fiftieth of the molecules that entered at its stream side left at the other, and the
// cells next to the stream side held 65 % more gas than at the origin. The least move of a case is the least
// of the moves its cells' steps are sized for:
// - the cells' first step, half the initial DTM (initial_time_step), which holds until the first output
//   however long its interval: where a mean free path or collision time sets it, the mean thermal speed
//   of the stream (or of a secondary stream, where that is less) times it; where the transit of an x
//   division sets it, the 0.02 of the division that a molecule at the speed that sets it crosses;
// - the step each output then sets from the cells' gas: its mean collision time over 2
//   MOVES_PER_COLL_TIME at its mean thermal speed, at most an element's transit over 2
//   MOVES_PER_TRANSIT at the speed that sets it (so that element's width over 2 MOVES_PER_TRANSIT).
// The least move is taken at the gas's mean thermal speed in each of these steps too: an element's transit
// step is sized for the stream's velocity along the axis where that is the faster, and across a fast
// stream the molecules move at their thermal speed (a 1E5 m/s stream far out, read when its least move
// was taken at the stream's speed, thinned the layer next to a vacuum y side less than at the
// origin: 0.25 % against 0.73 %).
// It must span at least this part of the spacing at the farthest limit of every axis along which the box
// stands off the origin (its limits both above 0 or both below) and the stream does not carry its
// molecules (STREAM_ROUNDING_MOST): a molecule at the speed the step is sized for then leaves its place.
// A dense ring 320 and 640 m out (0.96 and 0.48 spacings) moved as at the origin; at 1000 m (0.24
// spacings) its molecules travelled 14 % less and spread 80 % more. An axis along which the box reaches 0
// (a limit at 0, or one on each side of it) bounds nothing: the spacing grows with
// the distance from 0, so the part of such a box where moves round back is no longer than in the same box
// put at the origin (its lower limit at 0), and the case stands as still there as the box's own size and
// gas make it. Off the origin every point of the box lies farther out than the matching point of the box
// at the origin, and where a move fails at the far limit it fails over more of the box: no such case gives
// the flow of the box at the origin, however dense its gas. (The rule once also read every case whose
// least move failed at the far limit of the box at the origin: the box 1000 m out then read 1.5E24 per m^3
// and refused 1E24, and at 1.5E24 its first layer held 16 % more gas than the rest.)
inline constexpr double MOVE_SPACINGS_LEAST = 0.5;

// Along an axis that the stream runs along, its molecules travel with it, and their moves there do not
// round back: in a move (a molecule's clock advances by twice its cell's step) each travels the stream's
// component times the move plus a thermal part that spreads normally, with a standard deviation of
// sqrt(kT/m) times the move. The 4-byte position rounds that travel to a whole number of spacings (the
// start lies on a spacing): what rounds away is the thermal spread along the axis where it is narrower
// than a spacing. Over the normal spread the rounding error's mean square is 1/12 plus the sum over
// k >= 1 of (-1)^k cos(2 pi k t) exp(-2 pi^2 k^2 d^2) / (pi^2 k^2) spacings squared (the Fourier series of
// the error, t the mean travel and d the spread in spacings): at most 1/12 plus that sum without its signs
// and cosines, and never more than 1/4 (a cold stream, whose molecules all round alike). Where its root
// mean square is at most this part of the stream's travel, for every gas that fills the box (the stream,
// and a secondary stream beyond a separation boundary), the stream carries its molecules along the axis:
// their mean travel there, so the stream's transport and its density, and their spread about it are the
// origin's within as much as the element-resolution rule lets rounding move an element's share of the
// molecules (ELEMENT_SPACINGS_LEAST), whatever their thermal move, and the axis bounds nothing. Gas that
// the stream's collisions bring to rest (before a body, a closed side) is heated by it, to a thermal speed
// of the order of the stream's speed. Nitrogen at 200 K streaming at 7500 m/s along x through a box
// 1 x 0.4 x 0.4 m of 1 cm elements 3000 m out (moves of 0.28 spacings across the stream; 10.7 spacings of
// travel along it, rounded by 2.9 %) past a plate across it, refused before, gave the origin's drag
// (10.42 N, six runs each) and its gas ahead of the plate within 0.7 %, 0.45 % of which
// shows 100 m out as well, where the spacing is 32 times finer; a 1 K stream at 1E4 m/s 1000 m out (42.7
// spacings, 1.1 %) likewise. A 1 K stream 1000 m out in cells of one element, whose first step gave a
// travel of 6.4 spacings, rounded every travel to 6: it went 6.25 % slower and its box held 6.7 % more
// gas than at the origin.
inline constexpr double STREAM_ROUNDING_MOST = 1.0 / ELEMENT_SPACINGS_LEAST;

// The gas a wall re-emits diffusely, outgasses or enters leaves it with normal speeds whose flux is
// distributed as v exp(-v^2 / 2 sigma^2), sigma = sqrt(kT/m): a molecule whose move off the surface in
// its step is under half a spacing rounds back onto the surface and stays there, however fast it moves
// along it, until a collision moves it. Of the flux leaving the surface the share 1 - exp(-1 / (pi q^2))
// stays so, q being the gas's mean thermal move in the step over the spacing. The stream, which the
// move-resolution rule lets through along the axis it is carried along, does not carry it where it
// leaves: a plate across a 7500 m/s stream 3000 m out took fewer hits than at the origin, 17 % with
// walls at 30 K (q 0.11, all of the flux staying), 7 % at 300 K (q 0.34), 2 to 3 % at 3000 K (q 1.07,
// 24 %), 6 % 1000 m out at 30 K (q 0.43); 80 m out at 30 K (q 6.9 at the plate, 0.67 %) its front
// face's number flux and reflected heat flux were 0.9 % short of the origin's (four runs each, 4 and 5
// standard errors), 40 m out (q 13.7 at the plate, 0.17 %) they were the origin's within 0.3 % and 1.4
// standard errors. A gas of the surfaces must move at least this many spacings of the box's far limit in
// the least step: at most 0.22 % of its flux stays.
inline constexpr double SURFACE_MOVE_SPACINGS_LEAST = 12.0;

// The share of the flux leaving a surface that stays on it (SURFACE_MOVE_SPACINGS_LEAST), for a gas
// whose mean thermal move is `q` spacings.
double staying_share(double q);

// The root mean square of the error of rounding to whole spacings the travels that spread normally
// with standard deviation `spread` spacings about any mean: at most half a spacing (STREAM_ROUNDING_MOST).
double rounding_error_rms(double spread);

// The least move of a case, from the box (scaled limits, divisions and elements), the stream and the
// secondary stream (a separation boundary), the species and the moves per collision time and per transit
// as the state holds them; scaled lengths and times.
enum class LeastStep {
    FIRST,       // the cells' first step, half the initial DTM
    COLLISIONS,  // a mean collision time over 2 MOVES_PER_COLL_TIME
    TRANSIT,     // an element's transit over 2 MOVES_PER_TRANSIT
    CELLS        // the least step the run has adapted the cells to
};
struct MoveResolution {
    int axis;               // 0 x, 1 y, 2 z: of the axes along which the box stands off the origin and
                            // no gas is carried (STREAM_ROUNDING_MOST), the one whose farthest limit has
                            // the widest spacing
    bool high_is_far;       // its upper limit lies farther from the origin than its lower one
    double spacing;         // the 4-byte reals' spacing at that limit; 0 where the box reaches 0 along
                            // every axis
    double origin_spacing;  // the widest spacing at the farthest limits of the same box at the origin
    InitialTimeStep first;  // the initial DTM, whose half is the cells' first step
    LeastStep least;        // the step of the least move
    int gas;                // the gas whose speed makes it: 1 the stream, 2 the secondary stream, 3 the
                            // gas solid triangle `triangle` re-emits or outgasses at its temperature, 4
                            // the gas flow-entry triangle `triangle` enters
    int triangle;           // for gas 3 the solid triangle, for gas 4 the flow-entry triangle
    double temperature;     // for gas 3 and 4 the gas's temperature (K)
    double speed;      // that speed (m/s): the gas's mean thermal speed, or the speed the step is sized for
    double step;       // the step
    int transit_axis;  // 0 x, 1 y, 2 z: for an element's transit, its axis
    double transit_width;       // and the element's width along it
    double transit_speed;       // and the speed its step is sized for (m/s): more than `speed` where the move
                                // is the thermal move across a faster stream
    double least_step;          // the least of the steps, whatever the speed of its move
    LeastStep least_step_kind;  // and the step it is
    int carrier;                // the gas that `axis` is least carried along: 1 the stream, 2 the secondary
    double carried_speed;       // that gas's velocity component along `axis` (m/s)
    double carried_error;       // the root mean square of the rounding of its travels along `axis` in a move,
                                // over its travel there: infinite where it does not travel along it
    double move() const { return speed * step; }
    // What the least move comes to at the spacing: its moves round back to where they start, or, where
    // the carrier travels along `axis` at least half a spacing in a move, that travel rounds to whole
    // spacings; lengths divided by `per_length` and named with `unit` (" m", or " (scaled)").
    std::string outcome(double per_length, const char* unit) const;
    // A first step that is no positive normal real is refused by the flow initialisation, and a gas
    // without molecules (every fraction 0) makes no move to hold.
    bool holds() const;
    // The part of the spacing the least move must span: MOVE_SPACINGS_LEAST for the streams,
    // SURFACE_MOVE_SPACINGS_LEAST for the gas of the surfaces.
    double least_spacings() const;
    // The distance from the origin (scaled) below which every limit of the box must lie for its least move
    // to span least_spacings() there: the same case is read with the box so placed.
    double read_within() const;
    // "the same case is read with every limit of the box within D m of the origin, ...": read_within
    // divided by `per_length` and named with `unit`.
    std::string read_within_text(double per_length, const char* unit) const;
};
// With `surfaces`, the gas of the surfaces is bounded too (SURFACE as the surface-data reader or the
// restart reader leaves it): each wall re-emits the molecules it reflects diffusely, and outgasses, at
// its own temperature (an adiabatic wall at its minimum temperature or that of the coolest gas it can
// receive, whichever is the higher), and neither is carried by the stream where it leaves the wall; each
// flow-entry triangle enters its own gas, which its velocity is not taken to carry (its restart set holds
// that velocity in the triangle's own frame) (SURFACE_MOVE_SPACINGS_LEAST).
// With a finite `cells_step` (scaled), the least step the run has adapted the cells to is taken besides
// the set-up's: where the gas forms denser regions than the streams, or cells sample shorter collision
// times, the steps fall below those the readers judged, and the same rule bounds every gas in them.
MoveResolution move_resolution(bool surfaces, double cells_step = INFINITY);

#endif
