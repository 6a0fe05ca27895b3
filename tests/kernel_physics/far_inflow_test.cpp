// Molecules entering through a stream side stay in the box however far from the origin it stands. An
// entering molecule crosses its face at a random time of the step and is moved at once for the rest of
// the step; where that travel across the face was less than half a spacing of the 4-byte reals at the
// face, its first sub-step ended on the face, which removed it. A dense gas moves little in its short
// step: a chamber 3 m out with 3E23 per m^3 at 1000 m/s lost about a fifth of its entries at once (its
// first 4 cm layer held 2.59E23 per m^3 against 3.04E23 at the origin), 1E23 per m^3 some 7 %, while the
// same chamber at the origin, whose inflow face lies at 0, lost none.
#include "tests/kernel_physics/physics_case.h"

#include "tests/kernel_physics/run_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using FarInflow = KernelRunTest;

// A chamber 2 x 0.4 x 0.4 m, long along `axis`, 50 divisions of one element along it and 2 of 2 across
// (scale factor 25), moved `offset` m along that axis: one species of its own (3.5E-10 m, 4.65E-26 kg,
// viscosity index 0.75) at `density` and 300 K streaming at 1000 m/s along the axis into the chamber
// through its lower side (a stream side) towards a vacuum at its upper side, planes of symmetry
// elsewhere; FNUM 1.6E19 (6000 molecules filled), reference time 2.2E-6 s.
PhysicsCase chamber_case(int axis, double offset, double density, int initial_state, double fnum)
{
    PhysicsCase c;
    for (int a = 0; a < 3; ++a) {
        const bool along = a == axis;
        c.low[a] = along ? offset : 0.0;
        c.high[a] = along ? offset + 2.0 : 0.4;
        c.divisions[a] = along ? 50 : 2;
        c.elements[a] = along ? 1 : 2;
    }
    c.diameter = 3.5e-10;
    c.mass = 4.65e-26;
    c.omega = 0.75;
    c.density = density;
    c.temperature = 300.0;
    c.velocity[axis] = 1000.0;
    c.codes[2 * axis] = BOUNDARY_STREAM;
    c.codes[2 * axis + 1] = BOUNDARY_VACUUM;
    c.initial_state = initial_state;
    c.fnum = fnum;
    c.ref_time = 2.2e-6;
    c.mnm = 60000;
    return c;
}

// The entries of a chamber over a number of entry phases (the entry alone, a step apart, so that only
// the entering molecules move): the molecules entered (ENTRY_COUNT), those of them still in the store
// after their first part of a step, the mean and standard error of the kept ones' depth inside their
// face, and the spacing of the 4-byte reals at the face (m).
struct Inflow {
    double entered = 0;
    double kept = 0;
    double depth = 0, depth_se = 0;
    double spacing = 0;
};

Inflow run_inflow(const PhysicsCase& c, int axis, int phases)
{
    set_up_case(c);
    Inflow out;
    const float face = axis == 0 ? BOX.XMIN : axis == 1 ? BOX.YMIN : BOX.ZMIN;
    out.spacing = (double(std::nextafter(face, HUGE_VALF)) - face) / BOX.SCALE_FACTOR;
    const double entered0 = RUN.ENTRY_COUNT;
    const int NM0 = MOLECULES.NM;
    for (int p = 0; p < phases; ++p) {
        RUN.TIME += RUN.DTM;
        enter_at_box_sides();
    }
    out.entered = RUN.ENTRY_COUNT - entered0;
    out.kept = MOLECULES.NM - NM0;
    double sum = 0, sum2 = 0;
    for (int m = NM0 + 1; m <= MOLECULES.NM; ++m) {
        const double d = (MOLECULES.MOL_POS(axis + 1, m) - face) / BOX.SCALE_FACTOR;
        sum += d, sum2 += d * d;
    }
    if (out.kept > 1) {
        out.depth = sum / out.kept;
        out.depth_se = std::sqrt((sum2 / out.kept - out.depth * out.depth) / (out.kept - 1));
    }
    return out;
}

// The chamber 3 m out against the same chamber at the origin, side by side, along each axis, dense and
// thin, started full and empty: every molecule entered is still in the box after its first part of a
// step, in both; the far chamber admits the origin's entries (within four Poisson deviations of their
// difference) and its molecules lie as deep inside the face, within four standard errors and the spacing
// of the 4-byte reals at the far face (0.3 um, which the positions there are rounded to and the
// molecules that would round onto the face are started at: the molecules lie some 0.4 um deep in the
// dense gas), so that its inflow is the origin's. Started full the entries are few a step (about 0.0024 at
// 3E23 per m^3, 0.0014 at 1E23), and the run takes many entry phases; started empty FNUM is a hundredth, a
// hundred times as many a step.
TEST_F(FarInflow, EveryEnteringMoleculeStaysAsAtTheOrigin)
{
    struct Start {
        const char* name;
        int initial_state;
        double fnum;
        int phases;
    };
    const Start starts[] = {{"full", 1, 1.6e19, 200000}, {"empty", 0, 1.6e17, 2000}};
    for (int axis = 0; axis < 3; ++axis)
        for (double density : {3.0e23, 1.0e23})
            for (const Start& s : starts) {
                const std::string name = std::string("xyz").substr(axis, 1) + " " + value_text(density) +
                                         " per m^3, started " + s.name;
                SCOPED_TRACE(name);
                const Inflow origin =
                    run_inflow(chamber_case(axis, 0.0, density, s.initial_state, s.fnum), axis, s.phases);
                const Inflow far =
                    run_inflow(chamber_case(axis, 3.0, density, s.initial_state, s.fnum), axis, s.phases);
                std::printf("%-34s entered %6.0f kept %6.0f (origin %6.0f of %6.0f), depth %.3g m (origin "
                            "%.3g m)\n",
                            name.c_str(), far.entered, far.kept, origin.kept, origin.entered, far.depth,
                            origin.depth);
                // The statistics the comparisons rest on: a loss of a twentieth shows.
                ASSERT_GT(origin.entered, 400.0);
                EXPECT_EQ(origin.kept, origin.entered);
                EXPECT_EQ(far.kept, far.entered);
                EXPECT_NEAR(far.entered, origin.entered, 4.0 * std::sqrt(far.entered + origin.entered));
                EXPECT_NEAR(far.depth, origin.depth,
                            4.0 * std::hypot(far.depth_se, origin.depth_se) + far.spacing);
            }
}

}  // namespace
