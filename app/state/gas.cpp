// The process-wide gas state.
#include "app/state/gas.h"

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
