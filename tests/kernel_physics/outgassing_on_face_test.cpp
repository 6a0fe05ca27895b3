// Outgassing from the face of a body that rests on a box side, with the box at the origin and far from
// it. The bottom of the body lies on the side with its flow side facing out of the box: it puts no
// molecule into the box, whatever the side. Far out, the short step by which an outgassed molecule
// starts off its triangle rounds back onto the face, and the molecule stayed there, moving out of the box;
// at a plane of symmetry its mirror image entered the body.
#include "tests/kernel_physics/physics_case.h"

#include "tests/kernel_physics/run_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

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

// The slab of slab_case resting on the low side of `axis` (0 x, 1 y) with the code `code` there (at both x
// sides for a periodic x), its bottom `offset` m up that axis, the other sides vacuum. A stream side brings
// in a gas at rest and 300 K of 1E13 per m^3.
PhysicsCase resting_slab_case(int axis, int code, double offset)
{
    PhysicsCase c = slab_case(0.0);
    const int across = 1 - axis;  // the slab's 0.1-0.3 m along the other of x and y
    c.low[axis] = offset, c.high[axis] = offset + 0.4;
    c.low[across] = 0.0, c.high[across] = 0.4;
    c.body_low[axis] = offset, c.body_high[axis] = offset + 0.02;
    c.body_low[across] = 0.1, c.body_high[across] = 0.3;
    c.codes[2 * axis] = code;
    if (code == 5)
        c.codes[1] = code;
    if (code == 3)
        c.density = 1.0e13;
    return c;
}

// The molecules that lie inside the slab, strictly within its 4-byte limits (positions are scaled by
// SCALE_FACTOR).
int molecules_inside_slab(const PhysicsCase& c)
{
    const auto& M = MOLECULES;
    const double sf = BOX.SCALE_FACTOR;
    int inside = 0;
    for (int n = 1; n <= M.NM; ++n) {
        bool in = true;
        for (int a = 0; a < 3; ++a) {
            const float p = M.MOL_POS(a + 1, n);
            in = in && p > float(c.body_low[a] * sf) && p < float(c.body_high[a] * sf);
        }
        inside += in ? 1 : 0;
    }
    return inside;
}

// The molecules that the slab's walls outgas in `passes` passes by their rates, the bottom's left out: every
// other face emits its rate times the time, to within the one molecule that each triangle carries over.
double outgassed_without_bottom(int axis, int passes)
{
    const auto& S = SURFACE;
    double rate = 0.0;
    for (int k = 1; k <= S.SOLID_TRIANGLE_COUNT; ++k) {
        const int t = S.SOLID_TRIANGLE(1, k);
        if (!(S.TRIANGLE_GEOMETRY(axis + 1, t) < -0.5f))
            rate += S.SOLID_SPECIES_PROPERTIES(2, 1, k);
    }
    return rate * RUN.DTM * passes;
}

// Fault: the bottom of a body resting on a box side, facing out of the box, outgassed: at a plane of
// symmetry each molecule's mirror image was put into the body (the round trip's tetrahedron on a plane
// 9034 m out held 59 of 3849 molecules inside it), at a vacuum or stream side each was drawn a thousand
// times and given up as roundoff, and at a periodic x side it came in at the opposite side. Now the bottom
// emits nothing on every kind of side, at the origin and far up the axis it rests on: no molecule lies in
// the slab, none is given up, and the outgassing admits what the other faces emit.
TEST_F(OutgassingOnFace, BottomFacingOutOfTheBoxEmitsNothingOnEverySide)
{
    struct SideCase {
        int axis, code;
        const char* name;
    };
    const SideCase sides[] = {
        {1, 2, "plane of symmetry"}, {1, 3, "stream"}, {1, 4, "vacuum"}, {0, 5, "periodic x"}};
    constexpr int PASSES = 40;
    for (const SideCase& side : sides)
        for (double offset : {0.0, 300.0}) {
            const std::string where =
                std::string(side.name) + " side, bottom at " + std::to_string(offset) + " m";
            const PhysicsCase c = resting_slab_case(side.axis, side.code, offset);
            set_up_case(c);
            const double expected = outgassed_without_bottom(side.axis, PASSES);
            PhaseRun r;
            r.run(PASSES);
            std::printf(
                "%s: %.0f admitted (%.0f by the other faces' rates), %d in the box, %d inside the slab, "
                "%d given up\n",
                where.c_str(), RUN.ENTRY_COUNT, expected, MOLECULES.NM, molecules_inside_slab(c),
                RUN.ROUNDOFF_COUNT);
            ASSERT_GT(expected, 500.0) << where;
            EXPECT_EQ(molecules_inside_slab(c), 0) << where;
            EXPECT_EQ(RUN.ROUNDOFF_COUNT, 0) << where;
            if (side.code != 3) {  // a stream side's entries are counted with them
                EXPECT_NEAR(RUN.ENTRY_COUNT, expected, double(SURFACE.SOLID_TRIANGLE_COUNT)) << where;
            }
        }
}

}  // namespace
