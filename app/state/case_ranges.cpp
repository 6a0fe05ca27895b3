// The move-resolution rule of the flow-data and restart readers (case_ranges.h).
#include "app/state/case_ranges.h"

#include "app/state/gas.h"
#include "app/state/real_spacing.h"
#include "app/state/run.h"
#include "app/state/surface.h"
#include "base/fatal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

double rounding_error_rms(double spread)
{
    if (!(spread > 0.0))
        return 0.5;
    constexpr double PI = std::numbers::pi;
    double sum = 1.0 / 12.0;
    for (int k = 1; k <= 10000; ++k) {
        const double term = std::exp(-2.0 * PI * PI * k * k * spread * spread) / (PI * PI * k * k);
        sum += term;
        if (!(term > 1e-15))
            break;
    }
    return std::sqrt(std::min(sum, 0.25));
}

double staying_share(double q)
{
    return q > 0.0 ? -std::expm1(-1.0 / (std::numbers::pi * q * q)) : 1.0;
}

double MoveResolution::least_spacings() const
{
    return gas > 2 ? SURFACE_MOVE_SPACINGS_LEAST : MOVE_SPACINGS_LEAST;
}

bool MoveResolution::holds() const
{
    if (!std::isfinite(first.step) || !(first.step / 2.0f >= FLT_MIN))
        return true;
    return !(move() < least_spacings() * spacing);
}

namespace {

// r takes the move `speed` x `step` where it is less than r's: true when it does; and the step where
// it is less than r's least step.
bool take_least(MoveResolution& r, LeastStep least, int gas, double speed, double step)
{
    if (step < r.least_step) {
        r.least_step = step;
        r.least_step_kind = least;
    }
    if (!(speed * step < r.move()))
        return false;
    r.least = least;
    r.gas = gas;
    r.speed = speed;
    r.step = step;
    return true;
}

// The mean thermal speed of a gas at `temp` whose species have the shares `fraction`; 0 for a gas
// without molecules (every fraction 0).
double mean_thermal_speed(double temp, const Array<float, 1>& fraction)
{
    double fractions = 0.0, speed = 0.0;
    for (int s = 1; s <= GAS.SPECIES_COUNT; ++s) {
        fractions += fraction(s);
        speed += fraction(s) * double(1.128379f) * most_probable_speed(temp, s);
    }
    return fractions > 0.0 ? speed / fractions : 0.0;
}

// The mean thermal speed of the stream (gas 1) or the secondary stream (gas 2).
double mean_thermal_speed(int gas)
{
    const auto& G = GAS;
    return gas == 1 ? mean_thermal_speed(G.STREAM_TEMP, G.STREAM_FRACTION)
                    : mean_thermal_speed(G.SECONDARY_TEMP, G.SECONDARY_FRACTION);
}

// The stream (gas 1) or the secondary stream (gas 2): its moves at its mean thermal speed in the first
// step, whatever sets it (where the transit of an x division does, it is sized for a stream that may be
// faster than the gas's thermal motion across it), and in its collision step, into r.
void gas_moves(int gas, MoveResolution& r)
{
    const auto& G = GAS;
    const bool stream = gas == 1;
    const double density = stream ? G.STREAM_DENSITY : G.SECONDARY_DENSITY;
    const double temp = stream ? G.STREAM_TEMP : G.SECONDARY_TEMP;
    const Array<float, 1>& fraction = stream ? G.STREAM_FRACTION : G.SECONDARY_FRACTION;
    const double speed = mean_thermal_speed(gas);
    if (!(speed > 0.0))
        return;
    take_least(r, LeastStep::FIRST, gas, speed, r.first.step / 2.0);
    const double time = gas_collisions(density, temp, fraction).time;
    take_least(r, LeastStep::COLLISIONS, gas, speed,
               BOX.SCALE_FACTOR * time / (2.0 * RUN.MOVES_PER_COLL_TIME));
}

// The velocity component along axis d (m/s) of the stream (gas 1) or the secondary stream (gas 2).
double gas_velocity(int gas, int d)
{
    const auto& G = GAS;
    const float velocity[2][3] = {{G.STREAM_U, G.STREAM_V, G.STREAM_W},
                                  {G.SECONDARY_U, G.SECONDARY_V, G.SECONDARY_W}};
    return velocity[gas - 1][d];
}

// The root mean square of the rounding to `spacing` of the travels along axis d, in a move of twice
// `step`, of a gas at `temp` whose species have the shares `fraction` and whose velocity component along
// d is `velocity`, over the gas's travel there (STREAM_ROUNDING_MOST): the species' mean squares in
// their shares of the gas. Infinite for a gas that does not travel along d; `empty` for a gas without
// molecules.
double carried_error(double temp, const Array<float, 1>& fraction, double velocity, double step,
                     double spacing, double empty)
{
    const double move = 2.0 * step;
    double fractions = 0.0, square = 0.0;
    for (int s = 1; s <= GAS.SPECIES_COUNT; ++s) {
        fractions += fraction(s);
        const double spread = most_probable_speed(temp, s) / std::numbers::sqrt2 * move / spacing;
        const double error = rounding_error_rms(spread);
        square += fraction(s) * error * error;
    }
    if (!(fractions > 0.0))
        return empty;
    const double travel = std::fabs(velocity) * move;
    return travel > 0.0 ? std::sqrt(square / fractions) * spacing / travel : INFINITY;
}

// carried_error of the stream (gas 1) or the secondary stream (gas 2). A stream without molecules
// carries none (the axis stays bounded as for a gas at rest); a secondary stream without molecules makes
// no move (0).
double carried_error(int gas, int d, double step, double spacing)
{
    const auto& G = GAS;
    const bool stream = gas == 1;
    return carried_error(stream ? G.STREAM_TEMP : G.SECONDARY_TEMP,
                         stream ? G.STREAM_FRACTION : G.SECONDARY_FRACTION, gas_velocity(gas, d), step,
                         spacing, stream ? INFINITY : 0.0);
}

// The coolest temperature of the streams that fill the box and of the gas that the flow-entry triangles
// enter and the isothermal walls re-emit: what an adiabatic wall re-emits is the energy of the gas it
// receives, at its minimum temperature or above.
double coolest_gas_temperature(bool secondary)
{
    const auto& G = GAS;
    const auto& S = SURFACE;
    double coolest = G.STREAM_TEMP;
    if (secondary)
        coolest = std::min(coolest, double(G.SECONDARY_TEMP));
    for (int e = 1; e <= S.ENTRY_TRIANGLE_COUNT; ++e)
        if (S.ENTRY_PROPERTIES(5, e) > 0.0f)
            coolest = std::min(coolest, double(S.ENTRY_PROPERTIES(4, e)));
    for (int k = 1; k <= S.SOLID_TRIANGLE_COUNT; ++k)
        if (S.SOLID_PROPERTIES(1, k) > 0.0f)
            coolest = std::min(coolest, double(S.SOLID_PROPERTIES(1, k)));
    return coolest;
}

// The gas that solid triangle k puts into the flow at its temperature (re-emitted where it reflects
// diffusely, outgassed where it outgasses): none (0) for a wall that reflects every molecule
// specularly and outgasses nothing.
double wall_gas_temperature(int k, double coolest)
{
    const auto& S = SURFACE;
    bool emits = S.SOLID_PROPERTIES(2, k) < 1.0f;
    for (int s = 1; s <= GAS.SPECIES_COUNT; ++s)
        emits = emits || S.SOLID_SPECIES_PROPERTIES(2, s, k) > 0.0f;
    if (!emits)
        return 0.0;
    const double wall = S.SOLID_PROPERTIES(1, k);
    return wall > 0.0 ? wall : std::max(-wall, coolest);
}

// One gas of the surfaces, against the spacings at the far limits of the axes along which the box
// stands off the origin: its move at its mean thermal speed in the least step must span
// SURFACE_MOVE_SPACINGS_LEAST spacings along each of them. No stream carries it where it leaves the
// surface: a wall's gas leaves at rest, and an entry triangle's velocity is not taken as carrying it
// either, since the flow initialisation turns the velocity the surface data give into the triangle's
// own frame, which the restart set holds, and the rule must read a set as it read its case. Taken into
// w where it fails by more than what w holds.
void surface_gas_moves(MoveResolution& w, int gas, int triangle, double temp, const Array<float, 1>& fraction,
                       const AxisResolution axes[3], const bool off_origin[3])
{
    const double speed = mean_thermal_speed(temp, fraction);
    if (!(speed > 0.0))
        return;
    const double move = speed * w.least_step;
    for (int d = 0; d < 3; ++d) {
        const AxisResolution& a = axes[d];
        if (!off_origin[d] || !(move < SURFACE_MOVE_SPACINGS_LEAST * a.spacing))
            continue;
        // The worst shortfall: the move against the spacing.
        if (w.spacing > 0.0 && !(move * w.spacing < w.move() * a.spacing))
            continue;
        w.axis = d;
        w.high_is_far = a.high_is_far;
        w.spacing = a.spacing;
        w.gas = gas;
        w.triangle = triangle;
        w.temperature = temp;
        w.speed = speed;
        w.step = w.least_step;
        w.least = w.least_step_kind;
        w.carrier = gas;
        w.carried_speed = 0.0;
        w.carried_error = INFINITY;
    }
}

}  // namespace

MoveResolution move_resolution(bool surfaces, double cells_step)
{
    const auto& B = BOX;
    const auto& G = GAS;
    const float limits[6] = {B.XMIN, B.XMAX, B.YMIN, B.YMAX, B.ZMIN, B.ZMAX};
    const double elements[3] = {double(B.DIVISIONS_X) * B.ELEMENTS_PER_DIVISION_X,
                                double(B.DIVISIONS_Y) * B.ELEMENTS_PER_DIVISION_Y,
                                double(B.DIVISIONS_Z) * B.ELEMENTS_PER_DIVISION_Z};
    const double stream_u[3] = {G.STREAM_U, G.STREAM_V, G.STREAM_W};
    const double w = most_probable_speed(G.STREAM_TEMP, 1);
    const double thermal = mean_thermal_speed(1);
    MoveResolution r{};
    r.speed = 1.0;
    r.step = INFINITY;
    r.least_step = INFINITY;
    AxisResolution axes[3];
    for (int d = 0; d < 3; ++d) {
        const AxisResolution a = element_resolution(limits[2 * d], limits[2 * d + 1], elements[d]);
        axes[d] = a;
        const float extent = static_cast<float>(double(limits[2 * d + 1]) - limits[2 * d]);
        r.origin_spacing = std::max(r.origin_spacing, real4_spacing_at(extent));
        // An element's transit over 2 MOVES_PER_TRANSIT, at the larger of the stream's velocity component
        // and species 1's most probable speed: the move is the element's width over 2 MOVES_PER_TRANSIT
        // at that speed, less at the stream's mean thermal speed where the stream is the faster.
        const double speed = std::max(std::fabs(stream_u[d]), w);
        const double step = a.width / (2.0 * RUN.MOVES_PER_TRANSIT) / speed;
        const double mover = thermal > 0.0 ? std::min(speed, thermal) : speed;
        if (take_least(r, LeastStep::TRANSIT, 1, mover, step)) {
            r.transit_axis = d;
            r.transit_width = a.width;
            r.transit_speed = speed;
        }
    }
    r.first = initial_time_step(stream_collisions());
    if (r.first.transit)  // 0.02 of an x division at the speed that sets the step
        take_least(r, LeastStep::FIRST, 1, r.first.transit_speed, r.first.step / 2.0);
    gas_moves(1, r);
    // A secondary stream beyond a separation boundary fills its part of the box at the start.
    const bool secondary = G.INITIAL_GAS == 1 && G.SECONDARY_DENSITY > 0.0f;
    if (secondary)
        gas_moves(2, r);
    if (std::isfinite(cells_step)) {
        for (int gas = 1; gas <= (secondary ? 2 : 1); ++gas) {
            const double speed = mean_thermal_speed(gas);
            if (speed > 0.0)
                take_least(r, LeastStep::CELLS, gas, speed, cells_step);
        }
        if (cells_step < r.least_step) {  // a stream of no species makes no move, the surfaces do
            r.least_step = cells_step;
            r.least_step_kind = LeastStep::CELLS;
        }
    }
    // The axis the least move must span half a spacing of: of those along which the box stands off the
    // origin and not every gas is carried, the one whose far limit has the widest spacing.
    r.axis = 0;
    r.spacing = 0.0;
    r.carrier = 1;
    r.carried_speed = 0.0;
    r.carried_error = INFINITY;
    for (int d = 0; d < 3; ++d) {
        const AxisResolution& a = axes[d];
        const bool off_origin = stands_off_origin(limits[2 * d], limits[2 * d + 1]);
        if (!off_origin || !(a.spacing > r.spacing))
            continue;
        int carrier = 1;
        double error = carried_error(1, d, r.least_step, a.spacing);
        if (secondary) {
            const double second = carried_error(2, d, r.least_step, a.spacing);
            if (!(second <= error))
                carrier = 2, error = second;
        }
        if (error <= STREAM_ROUNDING_MOST)
            continue;
        r.axis = d;
        r.high_is_far = a.high_is_far;
        r.spacing = a.spacing;
        r.carrier = carrier;
        r.carried_speed = std::fabs(gas_velocity(carrier, d));
        r.carried_error = error;
    }
    if (!surfaces || !r.holds())
        return r;
    // The gas of the surfaces, which the stream does not carry where it leaves them: what each wall
    // re-emits or outgasses at its temperature, and what each flow-entry triangle enters. Its move in the
    // least step must span the spacing's part along every axis along which the box stands off the origin.
    MoveResolution s = r;
    s.spacing = 0.0;
    s.speed = 1.0;
    s.step = INFINITY;
    bool off_origin[3];
    for (int d = 0; d < 3; ++d)
        off_origin[d] = stands_off_origin(limits[2 * d], limits[2 * d + 1]);
    const auto& S = SURFACE;
    const double coolest = coolest_gas_temperature(secondary);
    for (int k = 1; k <= S.SOLID_TRIANGLE_COUNT; ++k) {
        const double temp = wall_gas_temperature(k, coolest);
        if (temp > 0.0)
            surface_gas_moves(s, 3, k, temp, G.STREAM_FRACTION, axes, off_origin);
    }
    Array<float, 1> fraction;
    if (S.ENTRY_TRIANGLE_COUNT > 0 && !fraction.allocate(G.SPECIES_COUNT))
        return r;
    for (int e = 1; e <= S.ENTRY_TRIANGLE_COUNT; ++e) {
        if (!(S.ENTRY_PROPERTIES(5, e) > 0.0f))
            continue;  // enters nothing
        for (int sp = 1; sp <= G.SPECIES_COUNT; ++sp)
            fraction(sp) = S.ENTRY_SPECIES_PROPERTIES(1, sp, e);
        surface_gas_moves(s, 4, e, S.ENTRY_PROPERTIES(4, e), fraction, axes, off_origin);
    }
    return s.spacing > 0.0 ? s : r;
}

double MoveResolution::read_within() const
{
    // Below 2^(e+1) the spacing is at most 2^(e-23): the e for which that is at most the move over
    // least_spacings().
    const int e = int(std::floor(std::log2(move() / least_spacings()))) + 23;
    return std::ldexp(1.0, std::clamp(e + 1, -126, 128));
}

std::string MoveResolution::outcome(double per_length, const char* unit) const
{
    if (gas > 2)
        return "of the flux leaving the " + std::string(gas == 3 ? "wall" : "triangle") + ", " +
               value_text(100.0 * staying_share(move() / spacing)) +
               " % moves less than half a spacing off it in a step, rounds back onto it and stays there "
               "until a collision moves it (at most " +
               value_text(100.0 * staying_share(SURFACE_MOVE_SPACINGS_LEAST)) +
               " % keeps its hits the origin's)";
    const double travel = 2.0 * least_step * carried_speed;
    if (!(travel >= MOVE_SPACINGS_LEAST * spacing))
        return "such moves round back to where they start and the gas stands still";
    return std::string("such moves round back to where they start, and the ") +
           (carrier == 2 ? "secondary stream" : "stream") + "'s own travel along " + "xyz"[axis] + " at " +
           value_text(carried_speed) + " m/s, " + value_text(travel / per_length) + unit +
           " in a move (twice the least step), rounds to whole spacings there by " +
           value_text(100.0 * carried_error) +
           " % of it (root mean square over its molecules), more than the " +
           value_text(100.0 * STREAM_ROUNDING_MOST) + " % that keeps its transport along " + "xyz"[axis] +
           " the origin's";
}

std::string MoveResolution::read_within_text(double per_length, const char* unit) const
{
    return "the same case is read with every limit of the box within " +
           value_text(read_within() / per_length) + unit +
           " of the origin, or with its limits reaching 0 along each axis";
}
