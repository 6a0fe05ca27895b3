// Bodies resting on a side through which molecules enter: a stream side, and one side of a periodic x
// pair. A molecule entering there must start in the gas and never inside the body standing on the side.
#include "tests/kernel_physics/physics_case.h"

#include "tests/kernel_physics/run_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

using BodyOnEntrySide = KernelRunTest;

// A closed half-sphere of radius r whose base, a disc about (x, cy, cz) on the plane x = `x`, faces
// down x (`up` false: the dome rises along +x) or up x (the dome reaches down x): `sectors` around the
// axis and `rings` from the base's rim to the pole, the pole as a fan; the base as a fan of `sectors`
// triangles about its centre. Normals point out of the body.
Body half_sphere(float x, float cy, float cz, float r, int rings, int sectors, bool up)
{
    Body b;
    const double pi = std::numbers::pi;
    const double sign = up ? -1.0 : 1.0;
    for (int k = 0; k < rings; ++k) {
        const double theta = 0.5 * pi * k / rings;
        for (int s = 0; s < sectors; ++s) {
            const double phi = 2.0 * pi * s / sectors;
            b.points.push_back({static_cast<float>(x + sign * r * std::sin(theta)),
                                static_cast<float>(cy + r * std::cos(theta) * std::cos(phi)),
                                static_cast<float>(cz + r * std::cos(theta) * std::sin(phi))});
        }
    }
    b.points.push_back({static_cast<float>(x + sign * r), cy, cz});  // pole
    const int pole = static_cast<int>(b.points.size());
    b.points.push_back({x, cy, cz});  // base centre
    const int centre = pole + 1;
    auto ring = [&](int k, int s) { return 1 + k * sectors + s % sectors; };
    // Each triangle listed so that its normal points out of the dome rising along +x; mirrored for `up`.
    auto add = [&](int a, int c1, int c2) {
        if (up)
            b.triangles.push_back({a, c2, c1});
        else
            b.triangles.push_back({a, c1, c2});
    };
    for (int s = 0; s < sectors; ++s) {
        for (int k = 0; k + 1 < rings; ++k) {
            add(ring(k, s), ring(k, s + 1), ring(k + 1, s + 1));
            add(ring(k, s), ring(k + 1, s + 1), ring(k + 1, s));
        }
        add(ring(rings - 1, s), ring(rings - 1, s + 1), pole);
        add(centre, ring(0, s + 1), ring(0, s));  // the base, facing down x
    }
    return b;
}

// The headless run's case cut to the box 2 x 1 x 1 m (4 x 2 x 2 divisions of 5 elements of 0.1 m), its
// gas streaming at `speed` along x; sides 1 and 2 `code1` and `code2`, planes of symmetry
// elsewhere; FNUM 2.5E16 (8000 molecules in the empty box), reference time 1E-5 s.
PhysicsCase entry_side_case(int code1, int code2, double speed, const Body& shape)
{
    PhysicsCase c = headless_run_case();
    c.high[2] = 1.0;
    c.divisions[2] = 2;
    c.velocity[0] = speed;
    c.codes[0] = code1, c.codes[1] = code2;
    c.fnum = 2.5e16;
    c.ref_time = 1.0e-5;
    c.mnm = 20001;
    c.body = true;
    c.shape = shape;
    return c;
}

// A body of the table: its surface, and whether a point (m) lies inside it, clear of its faces.
struct EntrySideRow {
    const char* name;
    int code1, code2;  // sides 1 and 2
    double speed;      // of the stream along x (m/s)
    Body shape;
    bool (*inside)(const float p[3]);
};

// Inside the half-sphere of radius 0.3 m on x = 0 about (0.5, 0.5), or its mirror on x = 2: beyond the
// base's plane and within the sphere inscribed in the facets (24 sectors, 8 rings: the facets lie at
// least 0.987 of the radius from the centre).
bool inside_half_sphere(const float p[3], float base)
{
    const double dx = double(p[0]) - base, dy = double(p[1]) - 0.5, dz = double(p[2]) - 0.5;
    return dx != 0.0 && std::sqrt(dx * dx + dy * dy + dz * dz) < 0.98 * 0.3;
}

bool inside_low_half_sphere(const float p[3])
{
    return p[0] > 0.0f && inside_half_sphere(p, 0.0f);
}

bool inside_high_half_sphere(const float p[3])
{
    return p[0] < 2.0f && inside_half_sphere(p, 2.0f);
}

// Inside the block x 0-0.4, y 0.3-0.7, z 0.35-0.65 m (on the element planes along x, off them across).
bool inside_block(const float p[3])
{
    return p[0] > 0.0f && p[0] < 0.4f && p[1] > 0.3f && p[1] < 0.7f && p[2] > 0.35f && p[2] < 0.65f;
}

int molecules_inside(bool (*inside)(const float p[3]))
{
    const auto& M = MOLECULES;
    const float scale = BOX.SCALE_FACTOR;
    int count = 0;
    for (int n = 1; n <= M.NM; ++n) {
        const float p[3] = {M.MOL_POS(1, n) / scale, M.MOL_POS(2, n) / scale, M.MOL_POS(3, n) / scale};
        count += inside(p);
    }
    return count;
}

// Fault: a molecule entering through a side where a body rests its face on it was placed on that face,
// which lies on the side, and its first move from there met no triangle of the body: a half-sphere
// resting its base on the stream side held 13 of 6886 molecules inside its dome after 300 passes, and a
// body on one side of a periodic x pair let the molecules that came in at that side into it.
TEST_F(BodyOnEntrySide, NoMoleculeEntersABodyRestingOnTheSide)
{
    const EntrySideRow rows[] = {
        {"half-sphere on the stream side", 3, 4, 1000.0, half_sphere(0.0f, 0.5f, 0.5f, 0.3f, 8, 24, false),
         inside_low_half_sphere},
        {"block on the stream side", 3, 4, 1000.0, block(0.0f, 0.4f, 0.3f, 0.7f, 0.35f, 0.65f), inside_block},
        {"half-sphere on the low periodic side", 5, 5, 0.0, half_sphere(0.0f, 0.5f, 0.5f, 0.3f, 8, 24, false),
         inside_low_half_sphere},
        {"half-sphere on the high periodic side", 5, 5, 0.0, half_sphere(2.0f, 0.5f, 0.5f, 0.3f, 8, 24, true),
         inside_high_half_sphere},
    };
    for (const EntrySideRow& row : rows) {
        SCOPED_TRACE(row.name);
        set_up_case(entry_side_case(row.code1, row.code2, row.speed, row.shape));
        ASSERT_GT(MOLECULES.NM, 7000);
        EXPECT_EQ(molecules_inside(row.inside), 0) << "at the fill";
        PhaseRun r;
        int most = 0, pass = 0;
        r.run(30, [&](int p) {
            const int inside = molecules_inside(row.inside);
            if (inside > most)
                most = inside, pass = p;
        });
        EXPECT_EQ(most, 0) << "molecules inside the body after pass " << pass << " of 30";
        if (row.code1 == 3) {
            EXPECT_GT(RUN.ENTRY_COUNT, 150.0) << "the molecules that entered";
        }
    }
}

}  // namespace
