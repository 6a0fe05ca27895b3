// Every position the kernel stores for a molecule lies within the box's 4-byte limits, the range the
// restart reader takes, on every path that forms one: the initial fill, the entry at the box sides, the
// outgassing and flow-entry triangles, the move with its surface hits. Far from the origin a position
// formed from a cell's or a division's limits rounds a spacing of the 4-byte reals past a face: a box at
// z = 273090.75 to 273093.72 m with a body filled a molecule a spacing above ZMAX (a cell's upper limit
// lay there), and its first restart set was refused ("Restart file QR4TM1.RES item MOL_POS(3, 105):
// value 273093.75: outside 273090.75 to 273093.72").
#include "tests/kernel_physics/physics_case.h"

#include "tests/kernel_physics/run_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using BoxLimits = KernelRunTest;

// The molecules whose stored position lies outside the box's limits (a face included); the first of them
// reported.
int molecules_outside_box(const std::string& when)
{
    const auto& M = MOLECULES;
    const float low[3] = {BOX.XMIN, BOX.YMIN, BOX.ZMIN};
    const float high[3] = {BOX.XMAX, BOX.YMAX, BOX.ZMAX};
    int outside = 0;
    for (int n = 1; n <= M.NM; ++n)
        for (int a = 0; a < 3; ++a) {
            const float c = M.MOL_POS(a + 1, n);
            if (c >= low[a] && c <= high[a])
                continue;
            if (++outside == 1)
                ADD_FAILURE() << when << ": MOL_POS(" << a + 1 << ", " << n << ") = " << value_text(c)
                              << " outside " << value_text(low[a]) << " to " << value_text(high[a]);
            break;
        }
    return outside;
}

// A box 29.8 x 0.744 x 2.98 m moved `z0` m along z with a block body 1 m high and 0.75 m under ZMAX at
// 1E9 K, outgassing, in a hot fast stream (7.5E6 K, 1.78E5 m/s along x) that enters at the x sides and
// at max z; planes of symmetry at the y sides and at min z. One division of `elements` elements.
PhysicsCase far_body_case(double z0, const int elements[3])
{
    PhysicsCase c;
    c.high[0] = 29.8, c.high[1] = 0.744;
    c.low[2] = z0, c.high[2] = z0 + 2.97;
    c.digits = 9;
    for (int a = 0; a < 3; ++a) {
        c.divisions[a] = 1;
        c.elements[a] = elements[a];
    }
    c.temperature = 7.5e6;
    c.density = 8.53e12;
    c.velocity[0] = 1.78e5;
    const int codes[6] = {BOUNDARY_STREAM, BOUNDARY_STREAM, BOUNDARY_PLANE,
                          BOUNDARY_PLANE,  BOUNDARY_PLANE,  BOUNDARY_STREAM};
    for (int k = 0; k < 6; ++k)
        c.codes[k] = codes[k];
    c.fnum = 2.0e11;  // some 2800 molecules
    c.ref_time = 2.04e-5;
    c.output_interval = 1.0e4;
    c.body = true;
    c.body_low[0] = 10.0, c.body_high[0] = 14.0;
    c.body_low[1] = 0.2, c.body_high[1] = 0.5;
    c.body_low[2] = z0 + 1.22, c.body_high[2] = z0 + 2.22;
    // Hot enough that the gas the body re-emits and outgasses moves 12 spacings of ZMAX far out in the
    // least step of every lattice below (at 9.4E6 K it moved 2.5, and the surface-data reader refuses
    // such a case).
    c.wall_temperature = 1.0e9;
    c.outgas_flux = 2.0e-8;  // some 1.5 molecules a step from each of the 12 triangles
    return c;
}

// The far box and the same box at the origin, on lattices whose one element along z gives the cells an
// upper limit a spacing above ZMAX far out (1 x 1 elements: 273093.75 against 273093.72) and on lattices
// whose limits meet the box's: after the fill and after each of 20 passes (the stream entering at three
// sides, the body outgassing some 360 molecules, the moves with their surface hits) every molecule lies
// within the box's limits.
TEST_F(BoxLimits, EveryStoredPositionLiesWithinTheBoxFarAndAtTheOrigin)
{
    const int lattices[][3] = {{3, 2, 1}, {5, 1, 1}, {4, 2, 2}, {7, 3, 2}};
    for (double z0 : {273090.75, 0.0})
        for (const auto& e : lattices) {
            SCOPED_TRACE("box at z = " + value_text(z0) + " m, elements " + std::to_string(e[0]) + " x " +
                         std::to_string(e[1]) + " x " + std::to_string(e[2]));
            set_up_case(far_body_case(z0, e));
            ASSERT_GT(MOLECULES.NM, 2000);
            EXPECT_EQ(molecules_outside_box("filled"), 0);
            PhaseRun run;
            run.run(20,
                    [&](int pass) { EXPECT_EQ(molecules_outside_box("pass " + std::to_string(pass)), 0); });
            EXPECT_GT(RUN.ENTRY_COUNT, 4000.0);
        }
}

}  // namespace
