// The move-resolution rule of the flow-data and restart readers (case_ranges.h).
#include "app/state/case_ranges.h"

#include "app/state/gas.h"
#include "app/state/real_spacing.h"
#include "app/state/run.h"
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

bool MoveResolution::holds() const
{
    if (!std::isfinite(first.step) || !(first.step / 2.0f >= FLT_MIN))
        return true;
    return !(move() < MOVE_SPACINGS_LEAST * spacing);
}

namespace {

// r takes the move `speed` x `step` where it is less than r's: true when it does; and the step where
// it is less than r's least step.
bool take_least(MoveResolution& r, LeastStep least, int gas, double speed, double step)
{
    if (step < r.least_step)
        r.least_step = step;
    if (!(speed * step < r.move()))
        return false;
    r.least = least;
    r.gas = gas;
    r.speed = speed;
    r.step = step;
    return true;
}

// The mean thermal speed of the stream (gas 1) or the secondary stream (gas 2), over the species in
// their shares of it; 0 for a gas without molecules (every fraction 0).
double mean_thermal_speed(int gas)
{
    const auto& G = GAS;
    const double temp = gas == 1 ? G.STREAM_TEMP : G.SECONDARY_TEMP;
    const Array<float, 1>& fraction = gas == 1 ? G.STREAM_FRACTION : G.SECONDARY_FRACTION;
    double fractions = 0.0, speed = 0.0;
    for (int s = 1; s <= G.SPECIES_COUNT; ++s) {
        fractions += fraction(s);
        speed += fraction(s) * double(1.128379f) * most_probable_speed(temp, s);
    }
    return fractions > 0.0 ? speed / fractions : 0.0;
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

// The root mean square of the rounding to `spacing` of the travels of the stream (gas 1) or the
// secondary stream (gas 2) along axis d in a move of twice `step`, over the gas's travel there
// (STREAM_ROUNDING_MOST): the species' mean squares in their shares of the gas. Infinite for a gas that
// does not travel along d, and for a stream without molecules, which carries none (the axis stays bounded
// as for a gas at rest); 0 for a secondary stream without molecules, which makes no move.
double carried_error(int gas, int d, double step, double spacing)
{
    const auto& G = GAS;
    const bool stream = gas == 1;
    const double temp = stream ? G.STREAM_TEMP : G.SECONDARY_TEMP;
    const Array<float, 1>& fraction = stream ? G.STREAM_FRACTION : G.SECONDARY_FRACTION;
    const double move = 2.0 * step;
    double fractions = 0.0, square = 0.0;
    for (int s = 1; s <= G.SPECIES_COUNT; ++s) {
        fractions += fraction(s);
        const double spread = most_probable_speed(temp, s) / std::numbers::sqrt2 * move / spacing;
        const double error = rounding_error_rms(spread);
        square += fraction(s) * error * error;
    }
    if (!(fractions > 0.0))
        return stream ? INFINITY : 0.0;
    const double travel = std::fabs(gas_velocity(gas, d)) * move;
    return travel > 0.0 ? std::sqrt(square / fractions) * spacing / travel : INFINITY;
}

}  // namespace

MoveResolution move_resolution()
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
    // The axis the least move must span half a spacing of: of those along which the box stands off the
    // origin and not every gas is carried, the one whose far limit has the widest spacing.
    r.axis = 0;
    r.spacing = 0.0;
    r.carrier = 1;
    r.carried_speed = 0.0;
    r.carried_error = INFINITY;
    for (int d = 0; d < 3; ++d) {
        const AxisResolution& a = axes[d];
        const bool off_origin = limits[2 * d] > 0.0f || limits[2 * d + 1] < 0.0f;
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
    return r;
}

std::string MoveResolution::outcome(double per_length, const char* unit) const
{
    const double travel = 2.0 * least_step * carried_speed;
    if (!(travel >= MOVE_SPACINGS_LEAST * spacing))
        return "such moves round back to where they start and the gas stands still";
    return std::string("such moves round back to where they start, and the ") +
           (carrier == 2 ? "secondary " : "") + "stream's own travel along " + "xyz"[axis] + " at " +
           value_text(carried_speed) + " m/s, " + value_text(travel / per_length) + unit +
           " in a move (twice the least step), rounds to whole spacings there by " +
           value_text(100.0 * carried_error) +
           " % of it (root mean square over its molecules), more than the " +
           value_text(100.0 * STREAM_ROUNDING_MOST) + " % that keeps its transport along " + "xyz"[axis] +
           " the origin's";
}
