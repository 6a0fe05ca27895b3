// The process-wide gas state.
#include "app/state/gas.h"

#include "app/state/box.h"
#include "app/state/constants.h"

#include <algorithm>
#include <cmath>

// The one gas state that every function below reads; none of them writes it.
GasState GAS;

// Constants of the species pair p, q from their SPECIES_DATA: diameter, reference temperature and
// viscosity power are the two species' means, the cross-section is pi/4 (d_p + d_q)^2, and the
// result is the same for (q, p).
PairConstants pair_constants(int p, int q)
{
    const auto& SD = GAS.SPECIES_DATA;
    const double dp = SD(SPECIES_DIAMETER, p), dq = SD(SPECIES_DIAMETER, q);
    const double mp = SD(SPECIES_MASS, p), mq = SD(SPECIES_MASS, q);
    PairConstants c;
    c.reduced_mass = mp * mq / (mp + mq);
    c.cross_section = double(0.7853982f) * (dp + dq) * (dp + dq);
    c.visc_power = (double(SD(SPECIES_VISC_POWER, p)) + SD(SPECIES_VISC_POWER, q)) / 2.0;
    c.diameter = (dp + dq) / 2.0;
    c.ref_temp = (double(SD(SPECIES_REF_TEMP, p)) + SD(SPECIES_REF_TEMP, q)) / 2.0;
    return c;
}

// Stream constants from the fraction-weighted mean mass and degrees of freedom (3 translational
// plus the species' rotational ones): the sound speed uses the ratio (dof + 2) / dof, so a
// diatomic stream with dof 5 takes 1.4.
StreamConstants stream_constants()
{
    const auto& G = GAS;
    double mean_mass = 0.0, dof = 0.0;
    for (int s = 1; s <= G.SPECIES_COUNT; ++s) {
        const double f = G.STREAM_FRACTION(s);
        mean_mass += f * G.SPECIES_DATA(SPECIES_MASS, s);
        dof += f * (3 + G.SPECIES_ROTATION(1, s));
    }
    StreamConstants c;
    c.mass_density = static_cast<float>(G.STREAM_DENSITY * mean_mass);
    c.pressure = static_cast<float>(double(G.STREAM_DENSITY) * BOLTZ * G.STREAM_TEMP);
    c.speed = static_cast<float>(std::sqrt(double(G.STREAM_U) * G.STREAM_U + double(G.STREAM_V) * G.STREAM_V +
                                           double(G.STREAM_W) * G.STREAM_W));
    const double sound = std::sqrt((dof + 2.0) / dof * BOLTZ * G.STREAM_TEMP / mean_mass);
    c.mach = static_cast<float>(c.speed / sound);
    return c;
}

float most_probable_speed(double T, int s)
{
    return static_cast<float>(std::sqrt(T * BOLTZ2 / GAS.SPECIES_DATA(SPECIES_MASS, s)));
}

// The stream's collision time and free path, from its own density, temperature and fractions.
StreamCollisions stream_collisions()
{
    return gas_collisions(GAS.STREAM_DENSITY, GAS.STREAM_TEMP, GAS.STREAM_FRACTION);
}

// The rate nu_p sums species p's collisions with every partner q; nu weights those rates by the
// fractions, and its inverse is the returned mean collision time, while the free path sums each
// present species' weighted speed over its own nu_p.
StreamCollisions gas_collisions(double density, double temp, const Array<float, 1>& fraction)
{
    const auto& G = GAS;
    double nu = 0.0, lambda = 0.0;
    for (int p = 1; p <= G.SPECIES_COUNT; ++p) {
        double nu_p = 0.0;
        for (int q = 1; q <= G.SPECIES_COUNT; ++q) {
            const PairConstants c = pair_constants(p, q);
            // The pair constants are rounded to 4-byte reals before they are used.
            const double d = static_cast<float>(c.diameter), tref = static_cast<float>(c.ref_temp);
            const double power = static_cast<float>(c.visc_power), mr = static_cast<float>(c.reduced_mass);
            nu_p += double(3.544908f) * d * d * density * fraction(q) * std::pow(temp / tref, 1.0 - power) *
                    std::sqrt(double(BOLTZ2) * tref / mr);
        }
        const double f = fraction(p);
        nu += f * nu_p;
        if (f > 0.0)  // a species absent from the stream adds nothing (and no 0 x infinity)
            lambda += f * double(1.128379f) * most_probable_speed(temp, p) / nu_p;
    }
    return {static_cast<float>(1.0 / nu), static_cast<float>(lambda)};
}

// Three candidate steps, the least kept: 0.04 of the x division's width at the faster of the
// stream speed and the largest most probable speed, 0.05 of the scaled free path at that largest
// speed, and 0.1 of the scaled collision time. Width 0.01, stream 1000 and most probable speed 400
// give 4E-7 for the first.
InitialTimeStep initial_time_step(const StreamCollisions& sc)
{
    const auto& G = GAS;
    const auto& B = BOX;
    const double sf = B.SCALE_FACTOR;
    // The x division's width as the lattice forms it (DIVISION_WIDTH_X), the stream speed and the
    // largest most probable speed as the flow initialisation stores them (STREAM_SPEED, MAX_SPECIES_VMP).
    const float extent = static_cast<float>(double(B.XMAX) - double(B.XMIN));
    const double width = static_cast<float>(double(extent) / B.DIVISIONS_X);
    const float speed = stream_constants().speed;
    float vmax = 0.0f;
    for (int s = 1; s <= G.SPECIES_COUNT; ++s)
        vmax = std::max(vmax, most_probable_speed(G.STREAM_TEMP, s));
    InitialTimeStep r;
    r.transit_speed = speed / vmax > 1.0f ? speed : vmax;
    r.step = static_cast<float>(0.04 * width / r.transit_speed);
    r.transit = true;
    const float path = static_cast<float>(0.05 * sc.free_path * sf / vmax);
    if (path < r.step) {
        r.step = path;
        r.transit = false;
    }
    // Records the lesser of the transit and free-path steps before the collision time can lower
    // the step.
    r.transit_or_path = r.step;
    const float collisions = static_cast<float>(0.1 * sc.time * sf);
    if (collisions < r.step) {
        r.step = collisions;
        r.transit = false;
    }
    return r;
}
