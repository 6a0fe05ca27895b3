// The process-wide gas state.
#include "app/state/gas.h"

#include "app/state/constants.h"

#include <cmath>

GasState GAS;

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
