// The move-resolution rule of the flow-data and restart readers (case_ranges.h).
#include "app/state/case_ranges.h"

#include "app/state/gas.h"
#include "app/state/run.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

bool MoveResolution::holds() const
{
    if (!std::isfinite(first.step) || !(first.step / 2.0f >= FLT_MIN))
        return true;
    return !(move() < MOVE_SPACINGS_LEAST * spacing);
}

namespace {

// The spacing of the 4-byte reals at a magnitude.
double spacing_at(float at)
{
    at = std::fabs(at);
    return double(std::nextafter(at, FLT_MAX)) - at;
}

// r takes the move `speed` x `step` where it is less than r's: true when it does.
bool take_least(MoveResolution& r, LeastStep least, int gas, double speed, double step)
{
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
    r.axis = 0;
    r.spacing = 0.0;
    for (int d = 0; d < 3; ++d) {
        const AxisResolution a = element_resolution(limits[2 * d], limits[2 * d + 1], elements[d]);
        const bool off_origin = limits[2 * d] > 0.0f || limits[2 * d + 1] < 0.0f;
        if (off_origin && a.spacing > r.spacing) {
            r.axis = d;
            r.high_is_far = a.high_is_far;
            r.spacing = a.spacing;
        }
        const float extent = static_cast<float>(double(limits[2 * d + 1]) - limits[2 * d]);
        r.origin_spacing = std::max(r.origin_spacing, spacing_at(extent));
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
    if (G.INITIAL_GAS == 1 && G.SECONDARY_DENSITY > 0.0f)
        gas_moves(2, r);
    return r;
}
