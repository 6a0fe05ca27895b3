// Faces parallel to an axis only up to a spacing of the 4-byte reals, as meshes exported from other
// programs, or turned in 4-byte reals, carry them: each is read as the face it is.
#include "sub_element_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The faces of the block x0..x1, y0..y1, z0..z1 but the two across axis `open` (-1: none) meshed `cells` x
// `cells` squares a face (two triangles each), normals out of it, its faces sharing the points along their
// edges: one surface, as a mesher leaves it (closed, or a square tube open at its ends).
Body meshed_faces(float x0, float x1, float y0, float y1, float z0, float z1, int cells, int open = -1)
{
    const Point3 lo = {x0, y0, z0}, hi = {x1, y1, z1};
    Body b;
    std::map<Point3, int> number;
    for (int axis = 0; axis < 3; ++axis)
        for (int high = 0; high <= 1 && axis != open; ++high) {
            const Body face =
                plate(axis, high ? hi[std::size_t(axis)] : lo[std::size_t(axis)], lo, hi, high, cells);
            for (const auto& t : face.triangles) {
                std::array<int, 3> corners{};
                for (std::size_t c = 0; c < 3; ++c) {
                    const Point3& p = face.points[std::size_t(t[c] - 1)];
                    const auto found = number.find(p);
                    if (found == number.end()) {
                        b.points.push_back(p);
                        number[p] = int(b.points.size());
                    }
                    corners[c] = number[p];
                }
                b.triangles.push_back(corners);
            }
        }
    return b;
}

// The noise that a set-up's points carry.
enum class Noise {
    NONE,         // the sound twin
    ONE_CORNER,   // the corner of least x and y and greatest z moved a spacing up every axis
    ONE_FACE,     // the points of the body's high-z face moved a spacing up or down z, in turn
    EVERY_POINT,  // every coordinate moved by -1, 0 or +1 spacing
    TURNED_X,     // every point turned 1E-7 rad about the box's centre line along x
    TURNED_Y,
    TURNED_Z,
};

const char* const NOISE_NAME[] = {"exact",
                                  "one corner moved",
                                  "one face moved",
                                  "every coordinate moved",
                                  "turned 1E-7 rad about x",
                                  "turned 1E-7 rad about y",
                                  "turned 1E-7 rad about z"};

// The value v moved by `by` (-1, 0 or +1) spacings of the 4-byte reals.
float moved(float v, int by)
{
    return by == 0 ? v : std::nextafter(v, by > 0 ? INFINITY : -INFINITY);
}

// The bodies with `noise` on every coordinate that lies off the box's faces (a duct's ends stay on the
// faces that they end on, as in the data of such a set-up); `draw` varies the moves of EVERY_POINT.
std::vector<Body> with_noise(std::vector<Body> bodies, const MetreBox& box, Noise noise, unsigned draw)
{
    unsigned state = 12345u + 977u * draw;
    auto next_move = [&state] {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % 3u) - 1;
    };
    for (Body& b : bodies) {
        float top = -INFINITY;
        for (const Point3& p : b.points)
            top = std::max(top, p[2]);
        std::size_t corner = 0;
        for (std::size_t n = 1; n < b.points.size(); ++n) {
            const Point3 &p = b.points[n], &c = b.points[corner];
            if (std::make_tuple(p[0], p[1], -p[2]) < std::make_tuple(c[0], c[1], -c[2]))
                corner = n;
        }
        int on_top = 0;
        for (std::size_t n = 0; n < b.points.size(); ++n) {
            Point3& p = b.points[n];
            Point3 q = p;
            switch (noise) {
            case Noise::NONE: break;
            case Noise::ONE_CORNER:
                if (n == corner)
                    for (float& v : q)
                        v = moved(v, 1);
                break;
            case Noise::ONE_FACE:
                if (p[2] == top)
                    q[2] = moved(p[2], on_top++ % 2 == 0 ? 1 : -1);
                break;
            case Noise::EVERY_POINT:
                for (float& v : q)
                    v = moved(v, next_move());
                break;
            case Noise::TURNED_X:
            case Noise::TURNED_Y:
            case Noise::TURNED_Z: {
                const int axis = int(noise) - int(Noise::TURNED_X);
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                const double angle = 1e-7, cu = 0.5 * (double(box.lo[u]) + box.hi[u]),
                             cv = 0.5 * (double(box.lo[v]) + box.hi[v]);
                const double du = double(p[std::size_t(u)]) - cu, dv = double(p[std::size_t(v)]) - cv;
                q[std::size_t(u)] = float(cu + du * std::cos(angle) - dv * std::sin(angle));
                q[std::size_t(v)] = float(cv + du * std::sin(angle) + dv * std::cos(angle));
                break;
            }
            }
            for (int a = 0; a < 3; ++a)
                if (p[std::size_t(a)] != box.lo[a] && p[std::size_t(a)] != box.hi[a])
                    p[std::size_t(a)] = q[std::size_t(a)];
        }
    }
    return bodies;
}

// One set-up: its surfaces (m) as exact, and its flow volume (m^3).
struct Shape {
    std::string what;
    std::vector<Body> surfaces;
    double flow;
};

// Where the shapes' faces lie on the lattice of `box`: on element planes (0), on tenth planes between
// them (1), off both (2). The coordinate of element e's plane, moved that way.
float placed(const MetreBox& box, int axis, double elements, int placing)
{
    const double width = (double(box.hi[axis]) - box.lo[axis]) / (box.divisions[axis] * box.elements[axis]);
    const double off = placing == 0 ? 0.0 : placing == 1 ? 0.3 : 0.3717;
    return float(box.lo[axis] + (elements + off) * width);
}

// The shapes of the table on `box` (a unit cube, wherever it stands), their faces placed by `placing`.
std::vector<Shape> shapes(const MetreBox& box, int placing)
{
    const int n = box.divisions[0] * box.elements[0];  // elements along each axis
    // The element planes nearest below 0.25 and 0.45 (x), 0.35 and 0.55 (y, z) of the box, at least an
    // element apart, moved as `placing` says.
    auto low = [&](double fraction) { return std::floor(fraction * n); };
    auto high = [&](double from, double fraction) { return std::max(low(from) + 1.0, low(fraction)); };
    const float x0 = placed(box, 0, low(0.25), placing), x1 = placed(box, 0, high(0.25, 0.45), placing),
                y0 = placed(box, 1, low(0.35), placing), y1 = placed(box, 1, high(0.35, 0.55), placing),
                z0 = placed(box, 2, low(0.35), placing), z1 = placed(box, 2, high(0.35, 0.55), placing);
    const float floor = box.lo[2], ground = placed(box, 2, low(0.25), placing);
    const Point3 lo = {box.lo[0], box.lo[1], box.lo[2]}, hi = {box.hi[0], box.hi[1], box.hi[2]};
    const double box_volume = 1.0;
    const Body duct = reversed(block_faces(box.lo[0], box.hi[0], y0, y1, z0, z1, {3, 4, 5, 6}));
    return {
        {"a block floating", {block(x0, x1, y0, y1, z0, z1)}, box_volume - volume(x0, x1, y0, y1, z0, z1)},
        {"a block floating, 4 x 4 squares a face",
         {meshed_faces(x0, x1, y0, y1, z0, z1, 4)},
         box_volume - volume(x0, x1, y0, y1, z0, z1)},
        {"a block standing on the floor",
         {block(x0, x1, y0, y1, floor, z1)},
         box_volume - volume(x0, x1, y0, y1, floor, z1)},
        {"a square duct of walls facing in along x",
         {duct},
         (double(box.hi[0]) - box.lo[0]) * (double(y1) - y0) * (double(z1) - z0)},
        {"a chamber of walls facing in",
         {reversed(block(x0, x1, y0, y1, z0, z1))},
         volume(x0, x1, y0, y1, z0, z1)},
        {"a ground facing up, a block standing on it",
         {plate(2, ground, lo, hi, true, 2), block(x0, x1, y0, y1, ground, z1)},
         (double(box.hi[2]) - ground) - volume(x0, x1, y0, y1, ground, z1)},
    };
}

// The lattices of the table: 1 to 10 elements a division, 4 to 10 elements along each axis.
MetreBox lattice(int k)
{
    static const int divisions[10] = {4, 3, 2, 2, 2, 1, 1, 1, 1, 1};
    return box_1(divisions[k], k + 1);
}

using NoisyFacesTest = SubElementTest;

// Fault: a face parallel to an axis only up to a spacing of the 4-byte reals turned the whole gas into
// solid, status 0. The lines passed over a triangle whose normal along them was at most 1E-6, so that a
// line lying in such a face's plane (the element lines run on the tenth planes, where users' faces lie)
// passed inside one end of the body and outside the other, read a stretch one body below the gas, and
// that one line lowered the anchor of every line: a block x 0.25-0.45, y 0.35-0.55, z 0-0.25 with one top
// corner at z = 0.25000003 read 9.9000004E-05 m^3 for 0.99; the same block floating, meshed 4 x 4 squares a
// face, every coordinate moved by a spacing, read 7.8E-07 to 1.5E-04; turned 8.74E-8 rad about z 9.9E-05
// for 0.992. Blocks floating, meshed and standing on the floor, a duct and a chamber of walls facing in and
// a ground with a block on it, their faces on element planes, tenth planes and off both, on 1 to 10
// elements a division, at the origin and 1000 m out, with one corner, one face or every coordinate moved
// by a spacing or turned by 1E-7 rad about each axis, each read with its flow volume, the sound twins
// beside them.
TEST_F(NoisyFacesTest, AFaceParallelToAnAxisUpToTheRoundingIsReadAsTheFaceItIs)
{
    const Noise noises[] = {Noise::NONE,     Noise::ONE_CORNER, Noise::ONE_FACE, Noise::EVERY_POINT,
                            Noise::TURNED_X, Noise::TURNED_Y,   Noise::TURNED_Z};
    int row = 0;
    for (int placing = 0; placing < 3; ++placing)
        for (int far_out = 0; far_out <= 1; ++far_out)
            for (std::size_t s = 0; s < 6; ++s) {
                MetreBox box = lattice(row++ % 10);
                if (far_out)
                    for (int a = 0; a < 3; ++a)
                        box.lo[a] += 1000.0f, box.hi[a] += 1000.0f;
                const Shape shape = shapes(box, placing)[s];
                const double allowance = flow_allowance(box, shape.surfaces);
                static const char* const PLACING[] = {"on element planes", "on tenth planes", "off both"};
                for (const Noise noise : noises)
                    for (unsigned draw = 0; draw < (noise == Noise::EVERY_POINT ? 2u : 1u); ++draw) {
                        const std::string what = shape.what + ", faces " + PLACING[placing] + ", " +
                                                 NOISE_NAME[int(noise)] + (draw > 0 ? " (second draw)" : "") +
                                                 ", " + described(box);
                        SCOPED_TRACE(what);
                        std::vector<int> order(shape.surfaces.size());
                        for (std::size_t i = 0; i < order.size(); ++i)
                            order[i] = int(i);
                        const std::string refused =
                            set_up(box, with_noise(shape.surfaces, box, noise, draw), order);
                        EXPECT_EQ(refused, "");
                        if (refused.empty()) {
                            EXPECT_NEAR(total_flow_volume(diag()), shape.flow, allowance + sum_rounding(box))
                                << "the flow volume (m^3)";
                        }
                    }
            }
}

// A set-up far out along one axis, its shape meshed as exported: the box, its surfaces (m) and its flow
// volume (m^3).
struct FarShape {
    std::string what;
    MetreBox box;
    std::vector<Body> surfaces;
    double flow;
};

// The shapes of the far table in the unit cube of `box` moved by `by` (m) along each axis, their faces at
// `low` and `high` of the cube (the fractions of its side): a square duct of walls facing in along each
// axis, 4 x 4 squares a wall, its ends on the box faces; a chamber of walls facing in, 2 x 2 a face; a
// ground facing +z at `low`, 8 x 8 squares, the solid below it; a plate 5 cm thick floating at 0.4 in z,
// 4 x 4 a face.
std::vector<FarShape> far_shapes(MetreBox box, const std::array<double, 3>& by, double low, double high,
                                 const std::string& planes)
{
    for (int a = 0; a < 3; ++a) {
        box.lo[a] = float(box.lo[a] + by[std::size_t(a)]);
        box.hi[a] = float(box.hi[a] + by[std::size_t(a)]);
    }
    auto at = [&](int a, double fraction) { return float(by[std::size_t(a)] + fraction); };
    const float x0 = at(0, low), x1 = at(0, high), y0 = at(1, low), y1 = at(1, high), z0 = at(2, low),
                z1 = at(2, high);
    const double side = double(x1) - x0;  // the same along every axis
    std::vector<FarShape> out;
    for (int axis = 0; axis < 3; ++axis) {
        float lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
        lo[axis] = box.lo[axis], hi[axis] = box.hi[axis];
        out.push_back({std::string("a square duct of walls facing in along ") + "xyz"[axis] + ", " + planes,
                       box,
                       {reversed(meshed_faces(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2], 4, axis))},
                       (double(hi[0]) - lo[0]) * (double(hi[1]) - lo[1]) * (double(hi[2]) - lo[2])});
    }
    out.push_back({"a chamber of walls facing in, " + planes,
                   box,
                   {reversed(meshed_faces(x0, x1, y0, y1, z0, z1, 2))},
                   volume(x0, x1, y0, y1, z0, z1)});
    const Point3 lo = {box.lo[0], box.lo[1], box.lo[2]}, hi = {box.hi[0], box.hi[1], box.hi[2]};
    out.push_back(
        {"a ground facing +z, " + planes,
         box,
         {plate(2, z0, lo, hi, true, 8)},
         (double(box.hi[2]) - z0) * (double(box.hi[0]) - box.lo[0]) * (double(box.hi[1]) - box.lo[1])});
    const float p0 = at(2, 0.4), p1 = at(2, 0.45);
    out.push_back({"a plate 5 cm thick, " + planes,
                   box,
                   {meshed_faces(x0, x1, y0, y1, p0, p1, 4)},
                   1.0 - side * side * (double(p1) - p0)});
    return out;
}

// The places of the far table: the origin and 100 to 400 m out along each axis (within the 409.6 m out to
// which the flow-data reader takes these boxes).
const std::array<double, 3> FAR_PLACES[] = {{0.0, 0.0, 0.0},   {150.0, 0.0, 0.0}, {300.0, 0.0, 0.0},
                                            {0.0, 114.4, 0.0}, {0.0, 307.6, 0.0}, {0.0, 0.0, 200.0},
                                            {0.0, 0.0, 400.0}};

// The plane of probe m of the lines' probe lattice across a unit side of n elements (m from 0): the
// probes lie at 0.4617953 of their steps, one an element (at least 8 and at most 64 to the side).
double probe_plane(int n, int m)
{
    return (m + 0.4617953) / std::clamp(n, 8, 64);
}

// Fault: far out a mesh whose faces are parallel to an axis only up to a spacing of the 4-byte reals there
// read unlike its twin at the origin. A square duct of walls facing in along z, x and y 0.3-0.7 of the
// unit box on 2 x 2 x 2 divisions of 5, 4 x 4 squares a wall, every coordinate moved by a spacing, 307.6 m
// out along y, read 0.8149931 m^3 for 0.16, the solid behind the walls as gas, status 0: a wall on an
// element plane, its corners rounded to 3E-5 m there, turns its normal by that over its size, and its
// plane constant (formed from that normal and the corners' distance from the origin) missed the element's
// face by more than the tolerance, so that the face was left open and the duct's gas flooded the solid
// behind it. Faces on probe planes out along their normal were refused as giving the region two sides (a
// plate 5 cm thick 400 m out along z): the rounding turned them by more than a line along them takes
// for grazing. Ducts along each axis, chambers, grounds and plates, their faces on element, tenth and
// probe planes, at the origin and 100 to 400 m out along each axis, two draws of the noise each, read
// their flow volumes as their exact twins beside them do.
TEST_F(NoisyFacesTest, AFarMeshWithNoiseReadsAsItsTwinAtTheOrigin)
{
    const MetreBox unit = box_1(2, 5);
    struct Planes {
        double low, high;
        const char* what;
    };
    const Planes planes[] = {{0.3, 0.7, "faces on element planes"},
                             {0.33, 0.67, "faces on tenth planes"},
                             {probe_plane(10, 3), probe_plane(10, 6), "faces on probe planes"}};
    for (const auto& by : FAR_PLACES)
        for (const Planes& p : planes)
            for (const FarShape& shape : far_shapes(unit, by, p.low, p.high, p.what))
                for (int draw = -1; draw < 2; ++draw) {
                    const Noise noise = draw < 0 ? Noise::NONE : Noise::EVERY_POINT;
                    SCOPED_TRACE(shape.what + ", " + NOISE_NAME[int(noise)] +
                                 (draw > 0 ? " (second draw)" : "") + ", " + described(shape.box));
                    const std::vector<Body> noisy =
                        with_noise(shape.surfaces, shape.box, noise, unsigned(std::max(draw, 0)));
                    // Far out the noise moves a face on an element plane off it by a spacing or two: it is
                    // resolved as a face off the planes is, to within half a tenth.
                    const double allowance = flow_allowance(shape.box, noisy);
                    const std::string refused = set_up(shape.box, noisy, {0});
                    EXPECT_EQ(refused, "");
                    if (refused.empty()) {
                        EXPECT_NEAR(total_flow_volume(diag()), shape.flow,
                                    allowance + sum_rounding(shape.box))
                            << "the flow volume (m^3)";
                    }
                }
}

// Fault: a lone ground plate whose corners carry a spacing of noise, lying on a probe plane, was refused as
// giving the flow region two sides: 5 x 5 x 5 divisions of 10, the box 114.4 m out along y, a plate of
// 16 x 16 squares facing +z at z = 0.3492359 (the solid below it), status 1, "the surfaces give the flow
// region two sides at x 0.18923591, y 115.42852, z 0.3492359 m: the lines along y and x through it count a
// different number of bodies there". The probe lines along x and y in the plate's plane meet its
// triangles all along them, each where the rounding of its corners puts it, and each counted the depth at
// the probe points between them its own way. The plate is open only on the box's faces and every triangle
// faces its neighbours' way: it is read as its exact twin is, at the origin and out along each axis.
TEST_F(NoisyFacesTest, ALoneNoisyGroundOnAProbePlaneIsReadNotRefusedAsTwoSided)
{
    const MetreBox unit = box_1(5, 10);
    const std::array<double, 3> places[] = {
        {0.0, 0.0, 0.0}, {100.0, 0.0, 0.0}, {0.0, 114.4, 0.0}, {0.0, 0.0, 100.0}};
    for (const auto& by : places) {
        MetreBox box = unit;
        for (int a = 0; a < 3; ++a) {
            box.lo[a] = float(box.lo[a] + by[std::size_t(a)]);
            box.hi[a] = float(box.hi[a] + by[std::size_t(a)]);
        }
        const float z = float(by[2] + probe_plane(50, 17));  // 0.3492359 m up the box
        const Point3 lo = {box.lo[0], box.lo[1], box.lo[2]}, hi = {box.hi[0], box.hi[1], box.hi[2]};
        const std::vector<Body> ground = {plate(2, z, lo, hi, true, 16)};
        const double flow =
            (double(box.hi[2]) - z) * (double(box.hi[0]) - box.lo[0]) * (double(box.hi[1]) - box.lo[1]);
        for (int draw = -1; draw < 2; ++draw) {
            const Noise noise = draw < 0 ? Noise::NONE : Noise::EVERY_POINT;
            SCOPED_TRACE(std::string("a ground facing +z on a probe plane, 16 x 16 squares, ") +
                         NOISE_NAME[int(noise)] + (draw > 0 ? " (second draw)" : "") + ", " + described(box));
            const std::vector<Body> noisy = with_noise(ground, box, noise, unsigned(std::max(draw, 0)));
            const double allowance = flow_allowance(box, noisy);
            const std::string refused = set_up(box, noisy, {0});
            EXPECT_EQ(refused, "");
            if (refused.empty()) {
                EXPECT_NEAR(total_flow_volume(diag()), flow, allowance + sum_rounding(box))
                    << "the flow volume (m^3)";
            }
        }
    }
}

}  // namespace
