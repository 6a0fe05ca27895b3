// Outgassing from the face of a body that rests on a box side, with the box at the origin and far from
// it. The bottom of the body lies on the side with its flow side facing out of the box: every molecule it
// emits leaves the box at once, through that side. Far out, the short step by which an outgassed molecule
// starts off its triangle rounds back onto the face, and the molecule stayed there, moving out of the box.
#include "tests/kernel_physics/physics_case.h"

#include "tests/kernel_physics/run_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

using OutgassingOnFace = KernelRunTest;

// A box 0.4 m wide, 2 divisions of one element on each axis, `y0` m up the y axis, vacuum on every side,
// empty at the start; argon's properties for the cells' steps (1E20 per m^3 at 300 K); a closed slab x
// 0.1-0.3, y 0-0.02, z 0.1-0.3 m above y0 (its bottom on the side y = YMIN, facing out of the box) at 300 K
// outgassing 2E-6 kg/(m^2 s) from every face, FNUM 1E11: some 50 molecules emitted a pass, two fifths of
// them by the bottom.
PhysicsCase slab_case(double y0)
{
    PhysicsCase c;
    c.high[0] = c.high[2] = 0.4;
    c.low[1] = y0, c.high[1] = y0 + 0.4;
    for (int a = 0; a < 3; ++a)
        c.divisions[a] = 2, c.elements[a] = 1;
    for (int& code : c.codes)
        code = 4;
    c.initial_state = 0;
    c.fnum = 1.0e11;
    c.moves_per_transit = 1;
    c.body = true;
    c.body_low[0] = c.body_low[2] = 0.1, c.body_high[0] = c.body_high[2] = 0.3;
    c.body_low[1] = y0, c.body_high[1] = y0 + 0.02;
    c.outgas_flux = 2.0e-6;
    c.digits = 10;
    return c;
}

// The molecules that the outgassing admitted into the box in 40 passes, and those in the box after them.
struct Counts {
    double admitted = 0, in_box = 0;
};

Counts run_slab(const PhysicsCase& c)
{
    set_up_case(c);
    PhaseRun r;
    r.run(40);
    return {RUN.ENTRY_COUNT, double(MOLECULES.NM)};
}

// Fault: far up the y axis the molecules that the bottom emits, a step of a few micrometres off it,
// rounded back onto the face and were admitted into the box, moving out of it: 10160 m out (4-byte
// spacing 1E-3 m there) 2168 molecules admitted in 40 passes against 1268 at the origin. The case is
// run 300 m out, where the spacing (3E-5 m) still swallows that step, within the distance at which the
// far-box rule reads the gas the slab's 300 K walls re-emit.
TEST_F(OutgassingOnFace, BottomOnAVacuumSideEmitsNothingIntoTheBoxFarOut)
{
    const Counts origin = run_slab(slab_case(0.0));
    const Counts far = run_slab(slab_case(300.0));
    std::printf("admitted %.0f, in the box %.0f at the origin; %.0f, %.0f at 300 m\n", origin.admitted,
                origin.in_box, far.admitted, far.in_box);
    ASSERT_GT(origin.admitted, 1000.0);
    // Counts of molecules emitted independently: Poisson, within four standard deviations of the difference.
    EXPECT_NEAR(far.admitted, origin.admitted, 4.0 * std::sqrt(far.admitted + origin.admitted));
    EXPECT_NEAR(far.in_box, origin.in_box, 4.0 * std::sqrt(far.in_box + origin.in_box));
}

}  // namespace
