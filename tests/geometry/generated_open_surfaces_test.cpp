// The flow region of generated set-ups of one-sided walls: ducts, pipes and half ducts (a U open on a box
// face) facing in along each axis, chambers with their normals in, ground plates across each axis facing
// up or down with a block resting on them or sunk into them, posts between a floor and a ceiling plate,
// slabs open at their ends with a block sunk into them, two-sided sheets whose sides are meshed apart and
// tilted, and tetrahedra with a vertex on a lattice line; their walls on the element planes, on the tenth
// planes or off both, in boxes at the origin and far from it, each set up in every listing order of its
// surfaces. Every element must agree with the count of its sub-element centres against the solid the
// set-up means (sub_element_count.h), and the flow volume must be the exact one.
// Fault: the side of a point that no straight line along an axis crossed a wall to tell was taken for gas,
// and a line's depth was counted from a start guessed so that it never fell below 0, so that the solid
// behind one-sided walls read as gas (a square duct of walls facing in: 1.52 m^3 for 0.72); a body sunk
// into such a solid left it gas; a sheet whose two sides were meshed apart lost its element layer; a line
// through a tetrahedron's vertex shifted its depth for the rest of the box.
#include "sub_element_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <sstream>

namespace {

enum class Family {
    DUCT,
    PIPE,
    HALF_DUCT,
    CHAMBER,
    GROUND,
    POST,
    OPEN_SLAB,
    SHEET,
    TETRAHEDRON
};

const char* family_name(Family f)
{
    switch (f) {
    case Family::DUCT: return "a square duct of walls facing in";
    case Family::PIPE: return "an octagonal pipe of walls facing in";
    case Family::HALF_DUCT: return "a half duct (a U open on a box face)";
    case Family::CHAMBER: return "a chamber (a closed block with its normals in)";
    case Family::GROUND: return "a ground plate with a block resting on or sunk into it";
    case Family::POST: return "a post between a floor and a ceiling plate";
    case Family::OPEN_SLAB: return "a slab open at its ends with a block sunk into it";
    case Family::SHEET: return "a two-sided sheet meshed apart and tilted";
    case Family::TETRAHEDRON: return "a tetrahedron with a vertex on a lattice line";
    }
    return "";
}

// Where a wall lies: on an element plane, on a tenth plane between them, or off both.
enum class Place {
    ELEMENT,
    TENTH,
    OFF
};

struct GeneratedCase {
    std::string what;               // the family, the axis, the place and the shape's numbers
    MetreBox box;                   // the box (m) and its lattice
    std::vector<Body> surfaces;     // (m) as listed, run in every order
    std::vector<Body> solids;       // (m) the closed solids
    std::vector<Body> gas_regions;  // (m) the regions the walls face into, reaching beyond the box
    double flow = 0.0;              // the exact flow volume (m^3)
};

// Draws from the standard engine alone, so that every standard library draws the same set-ups.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine(seed) {}
    int below(int n) { return static_cast<int>(engine() % std::uint32_t(n)); }
    bool one_in(int n) { return below(n) == 0; }
    // A fraction of [lo, hi].
    double between(double lo, double hi) { return lo + (hi - lo) * double(engine() % 10001u) / 10000.0; }

private:
    std::mt19937 engine;
};

// The set-up under construction: its box and lattice, and positions along each axis in element units
// (the element planes whole numbers) turned into metres.
class Builder {
public:
    Builder(Draw& draw, Place place) : draw(draw), place(place)
    {
        const float sizes[3] = {1.0f, 2.0f, 0.5f};
        const float out = draw.one_in(4) ? (draw.one_in(2) ? 1000.0f : -1000.0f) : 0.0f;
        for (int a = 0; a < 3; ++a) {
            box.divisions[a] = 1 + draw.below(3);
            box.elements[a] = 1 + draw.below(5);
            n[a] = box.divisions[a] * box.elements[a];
            box.lo[a] = out;
            box.hi[a] = out + sizes[draw.below(3)];
        }
    }

    // A position along axis a near the fraction f of the box, at the set-up's place: an element plane
    // (where one lies inside the box), a tenth plane that is no element plane, or neither (element units).
    double at(int a, double f)
    {
        const double u = f * n[a];
        if (place == Place::ELEMENT && n[a] >= 3)
            return std::clamp(std::round(u), 1.0, double(n[a] - 1));
        const double whole = std::floor(u);
        if (place != Place::OFF) {
            const int tenth = std::clamp(int(std::round((u - whole) * 10.0)), 1, 9);
            return whole + tenth / 10.0;
        }
        return whole + (1 + draw.below(8)) / 10.0 + 0.037;
    }

    // A range along axis a between the fractions f0 and f1 of the box, its ends at the set-up's place and
    // at least 0.3 of an element apart.
    std::array<double, 2> range(int a, double f0, double f1)
    {
        const double lo = at(a, draw.between(f0, 0.5 * (f0 + f1)));
        double hi = at(a, draw.between(0.5 * (f0 + f1), f1));
        if (hi < lo + 0.3)
            hi = lo + (place == Place::ELEMENT && n[a] >= 3 ? 1.0 : 0.3);
        return {lo, std::min(hi, double(n[a]))};
    }

    // Element units along axis a in metres.
    float m(int a, double u) const
    {
        return static_cast<float>(box.lo[a] + u * (double(box.hi[a]) - box.lo[a]) / n[a]);
    }
    // Beyond the box on either side along axis a by its extent (m): where a gas region's ends lie.
    float below(int a) const { return static_cast<float>(2.0 * box.lo[a] - box.hi[a]); }
    float above(int a) const { return static_cast<float>(2.0 * box.hi[a] - box.lo[a]); }
    double extent(int a) const { return double(box.hi[a]) - box.lo[a]; }

    // The block of the ranges (m) along each axis.
    static Body block_of(const std::array<std::array<float, 2>, 3>& r, int skip_face = 0)
    {
        return block(r[0][0], r[0][1], r[1][0], r[1][1], r[2][0], r[2][1], skip_face);
    }
    static double volume_of(const std::array<std::array<float, 2>, 3>& r)
    {
        return volume(r[0][0], r[0][1], r[1][0], r[1][1], r[2][0], r[2][1]);
    }
    double box_volume() const { return extent(0) * extent(1) * extent(2); }
    // The whole box along every axis (m), as ranges to change.
    std::array<std::array<float, 2>, 3> whole() const
    {
        return {{{box.lo[0], box.hi[0]}, {box.lo[1], box.hi[1]}, {box.lo[2], box.hi[2]}}};
    }
    // The ranges reaching beyond the box on every axis.
    std::array<std::array<float, 2>, 3> beyond() const
    {
        return {{{below(0), above(0)}, {below(1), above(1)}, {below(2), above(2)}}};
    }

    Draw& draw;
    Place place;
    MetreBox box{};
    int n[3] = {};
};

// The faces across axis a (1..6 as the box sides).
int low_face(int a)
{
    return 2 * a + 1;
}
int high_face(int a)
{
    return 2 * a + 2;
}

std::string place_name(Place p)
{
    return p == Place::ELEMENT ? "on the element planes" : p == Place::TENTH ? "on tenth planes" : "off both";
}

// One set-up of the family across or along axis a; false where the draw does not fit the lattice.
bool generate(Family family, int a, Builder& b, GeneratedCase& c)
{
    Draw& draw = b.draw;
    const int u = (a + 1) % 3, v = (a + 2) % 3;  // the axes across a
    std::ostringstream what;
    what << family_name(family);
    if (family != Family::TETRAHEDRON)  // whose vertex lies on a line along x whatever the axis drawn
        what << " along "
             << "xyz"[a];
    what << ", " << place_name(b.place);
    switch (family) {
    case Family::DUCT:
    case Family::HALF_DUCT:
    case Family::CHAMBER: {
        auto r = b.whole(), region = b.beyond();
        for (int k : {u, v}) {
            const auto e = b.range(k, 0.15, 0.85);
            r[k] = region[k] = {b.m(k, e[0]), b.m(k, e[1])};
        }
        std::vector<int> faces = {low_face(u), high_face(u), low_face(v), high_face(v)};
        if (family == Family::HALF_DUCT) {
            // Open on the box's low face across v: its wall there left out, its side walls reaching it.
            r[v][0] = b.box.lo[v];
            region[v][0] = b.below(v);
            faces = {low_face(u), high_face(u), high_face(v)};
        }
        if (family == Family::CHAMBER) {
            const auto e = b.range(a, 0.15, 0.85);
            r[a] = region[a] = {b.m(a, e[0]), b.m(a, e[1])};
            faces = {1, 2, 3, 4, 5, 6};
        }
        c.surfaces = {reversed(block_faces(r[0][0], r[0][1], r[1][0], r[1][1], r[2][0], r[2][1], faces))};
        c.gas_regions = {Builder::block_of(region)};
        c.flow = Builder::volume_of(r);
        what << ", walls " << r[u][0] << "-" << r[u][1] << " and " << r[v][0] << "-" << r[v][1];
        break;
    }
    case Family::PIPE: {
        Point3 centre{};
        const double least = std::min(b.extent(u), b.extent(v));
        const float radius = static_cast<float>(least * draw.between(0.25, 0.4));
        centre[u] = b.m(u, b.at(u, 0.5)), centre[v] = b.m(v, b.at(v, 0.5));
        if (std::fabs(centre[u] - b.box.lo[u]) < radius * 1.1 ||
            std::fabs(b.box.hi[u] - centre[u]) < radius * 1.1 ||
            std::fabs(centre[v] - b.box.lo[v]) < radius * 1.1 ||
            std::fabs(b.box.hi[v] - centre[v]) < radius * 1.1)
            return false;
        const double turn = draw.one_in(2) ? 0.0 : 0.39269908169872414;  // a corner or a flat towards u
        c.surfaces = {reversed(tube(a, b.box.lo[a], b.box.hi[a], centre, radius, 8, turn))};
        c.gas_regions = {tube(a, b.below(a), b.above(a), centre, radius, 8, turn, true)};
        c.flow = std::fabs(closed_volume(tube(a, b.box.lo[a], b.box.hi[a], centre, radius, 8, turn, true)));
        what << ", corner radius " << radius << " about " << centre[u] << ", " << centre[v] << " turned "
             << turn;
        break;
    }
    case Family::GROUND:
    case Family::POST: {
        // The gas between a floor facing up a and, for a post, a ceiling facing down it; a ground may face
        // down instead, its gas below it.
        const bool up = family == Family::POST || draw.one_in(2);
        const double h = b.at(a, draw.between(0.25, 0.45));
        const double top = family == Family::POST ? b.at(a, draw.between(0.6, 0.8)) : b.n[a];
        if (top < h + 0.6)
            return false;
        auto region = b.beyond();
        const Point3 lo = {b.box.lo[0], b.box.lo[1], b.box.lo[2]},
                     hi = {b.box.hi[0], b.box.hi[1], b.box.hi[2]};
        auto mirror = [&](double e) { return up ? e : b.n[a] - e; };
        if (family == Family::POST)
            region[a] = {b.m(a, h), b.m(a, top)};
        else if (up)
            region[a] = {b.m(a, h), b.above(a)};
        else
            region[a] = {b.below(a), b.m(a, mirror(h))};
        c.surfaces = {plate(a, b.m(a, mirror(h)), lo, hi, up, 1)};
        if (family == Family::POST)
            c.surfaces.push_back(plate(a, b.m(a, top), lo, hi, false, 1));
        // The block across: resting on the floor (and reaching the ceiling) or sunk into them.
        const double sinks[4] = {0.0, 0.3, 1.0, 2.0};
        const double sink = std::min(sinks[draw.below(4)], h);
        const double end = family == Family::POST ? std::min(top + sink, double(b.n[a]))
                                                  : b.at(a, std::min(0.9, (h + 0.5 * (b.n[a] - h)) / b.n[a]));
        if (end < h + 0.3)
            return false;
        auto r = b.whole();
        for (int k : {u, v}) {
            const auto e = b.range(k, 0.3, 0.7);
            r[k] = {b.m(k, e[0]), b.m(k, e[1])};
        }
        r[a] = {b.m(a, std::min(mirror(h - sink), mirror(end))),
                b.m(a, std::max(mirror(h - sink), mirror(end)))};
        auto in_gas = r;
        in_gas[a] = {std::max(r[a][0], region[a][0]), std::min(r[a][1], region[a][1])};
        c.surfaces.push_back(Builder::block_of(r));
        c.solids = {Builder::block_of(r)};
        c.gas_regions = {Builder::block_of(region)};
        auto gas = b.whole();
        gas[a] = {std::max(region[a][0], b.box.lo[a]), std::min(region[a][1], b.box.hi[a])};
        c.flow = Builder::volume_of(gas) - Builder::volume_of(in_gas);
        what << ", facing " << (up ? "up" : "down") << " at " << b.m(a, mirror(h));
        if (family == Family::POST)
            what << ", ceiling at " << b.m(a, top);
        what << ", block " << r[a][0] << "-" << r[a][1] << " (sunk " << sink << " elements)";
        break;
    }
    case Family::OPEN_SLAB: {
        // The slab along a, its thickness along u, open on the box faces across a; a block sunk into its top.
        auto slab = b.whole();
        const auto t = b.range(u, 0.2, 0.5);
        const auto w = b.range(v, 0.15, 0.85);
        slab[u] = {b.m(u, t[0]), b.m(u, t[1])};
        slab[v] = {b.m(v, w[0]), b.m(v, w[1])};
        auto r = slab;
        const auto along = b.range(a, 0.3, 0.7);
        r[a] = {b.m(a, along[0]), b.m(a, along[1])};
        const double top = b.at(u, std::min(0.9, (t[1] + 0.3 * b.n[u]) / b.n[u]));
        if (top < t[1] + 0.3 || top > b.n[u])
            return false;
        r[u] = {b.m(u, 0.5 * (t[0] + t[1])), b.m(u, top)};
        const double inset = 0.25 * (w[1] - w[0]);
        r[v] = {b.m(v, w[0] + inset), b.m(v, w[1] - inset)};
        c.surfaces = {block_faces(slab[0][0], slab[0][1], slab[1][0], slab[1][1], slab[2][0], slab[2][1],
                                  {low_face(u), high_face(u), low_face(v), high_face(v)}),
                      Builder::block_of(r)};
        auto closed = slab;
        closed[a] = {b.below(a), b.above(a)};
        c.solids = {Builder::block_of(closed), Builder::block_of(r)};
        auto above_slab = r;
        above_slab[u][0] = slab[u][1];
        c.flow = b.box_volume() - Builder::volume_of(slab) - Builder::volume_of(above_slab);
        what << ", slab " << slab[u][0] << "-" << slab[u][1] << ", block to " << r[u][1];
        break;
    }
    case Family::SHEET: {
        // Across a, rising along u (and now and then along v) by a few hundredths or by 0.29 degrees.
        const double h = b.at(a, draw.between(0.3, 0.7));
        Point3 slope{};
        const double off_axis = 0.0050616;  // tan(0.29 degrees)
        const double rise = draw.one_in(2) ? off_axis : draw.between(0.01, 0.06);
        slope[u] = static_cast<float>(draw.one_in(2) ? rise : -rise);
        if (draw.one_in(3))
            slope[v] = static_cast<float>(off_axis);
        const double span = std::fabs(slope[u]) * b.extent(u) + std::fabs(slope[v]) * b.extent(v);
        const float at = b.m(a, h);
        if (at + span + 0.01 * b.extent(a) > b.box.hi[a] || at - span - 0.01 * b.extent(a) < b.box.lo[a])
            return false;
        const float start = slope[u] < 0.0f ? static_cast<float>(at + std::fabs(slope[u]) * b.extent(u)) : at;
        const Point3 lo = {b.box.lo[0], b.box.lo[1], b.box.lo[2]},
                     hi = {b.box.hi[0], b.box.hi[1], b.box.hi[2]};
        const int fine = draw.one_in(2) ? 4 : 8;
        const bool fine_up = draw.one_in(2);
        c.surfaces = {plate(a, start, lo, hi, true, fine_up ? fine : 1, slope),
                      plate(a, start, lo, hi, false, fine_up ? 1 : fine, slope)};
        c.flow = b.box_volume();
        what << ", at " << start << " rising " << slope[u] << " along "
             << "xyz"[u] << " and " << slope[v] << " along "
             << "xyz"[v] << ", " << (fine_up ? fine * fine * 2 : 2) << " triangles up, "
             << (fine_up ? 2 : fine * fine * 2) << " down";
        break;
    }
    case Family::TETRAHEDRON: {
        // The vertex on the line along x through a lattice point of its element's x-min face (its y and z
        // on tenth planes), the other corners beyond it up x, so that its line only touches it; the
        // mirror twin along x now and then.
        Point3 corner[4];
        double e[3];
        for (int k = 0; k < 3; ++k)
            e[k] = b.extent(k) / b.n[k];  // element widths (m)
        const double x0 = draw.between(0.1, 0.4) * b.n[0];
        corner[0] = {b.m(0, x0), b.m(1, std::round(draw.between(0.25, 0.45) * b.n[1] * 10.0) / 10.0),
                     b.m(2, std::round(draw.between(0.25, 0.45) * b.n[2] * 10.0) / 10.0)};
        const double offsets[3][3] = {{0.3, 0.2, 0.04}, {0.25, 0.05, 0.25}, {0.45, 0.16, 0.15}};
        const double grow = draw.between(1.0, 3.0);
        for (int k = 0; k < 3; ++k)
            for (int q = 0; q < 3; ++q)
                corner[k + 1][q] = static_cast<float>(corner[0][q] + grow * offsets[k][q] *
                                                                         std::min({e[0], e[1], e[2]}) / 0.1);
        if (draw.one_in(2))
            for (Point3& p : corner)
                p[0] = static_cast<float>(double(b.box.lo[0]) + b.box.hi[0] - p[0]);
        for (const Point3& p : corner)
            for (int q = 0; q < 3; ++q)
                if (p[q] <= b.box.lo[q] || p[q] >= b.box.hi[q])
                    return false;
        Body t;
        t.points = {corner[0], corner[1], corner[2], corner[3]};
        t.triangles = {{1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}};
        t = facing_out(t);
        c.surfaces = c.solids = {t};
        c.flow = b.box_volume() - closed_volume(t);
        what << ", vertex at " << corner[0][0] << " " << corner[0][1] << " " << corner[0][2];
        break;
    }
    }
    c.box = b.box;
    c.what = what.str();
    return true;
}

// The set-ups of a family along each axis at each place, on lattices of 1 to 3 divisions of 1 to 5
// elements per axis, in boxes of 0.5 to 2 m a side, a quarter of them 1000 m from the origin.
std::vector<GeneratedCase> generated_cases(Family family, int per_axis)
{
    Draw draw(20270105u + static_cast<std::uint32_t>(family));
    std::vector<GeneratedCase> cases;
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < per_axis; ++k) {
            const Place place = static_cast<Place>((k + a) % 3);
            GeneratedCase c;
            for (bool drawn = false; !drawn;) {
                Builder b(draw, place);
                drawn = generate(family, a, b, c);
            }
            cases.push_back(std::move(c));
        }
    return cases;
}

struct FamilyRow {
    Family family;
    int per_axis;  // set-ups along each axis
};

class GeneratedOpenSurfacesTest : public SubElementTest, public ::testing::WithParamInterface<FamilyRow> {};

// Every set-up of the family in every listing order of its surfaces: read, its flow volume the exact one
// within half a tenth of an element on each face off the element planes, and every element in agreement
// with the count.
TEST_P(GeneratedOpenSurfacesTest, AgreeWithTheSubElementCountInEveryOrder)
{
    const FamilyRow& row = GetParam();
    int wrong = 0;
    std::string first_wrong;
    for (const GeneratedCase& c : generated_cases(row.family, row.per_axis)) {
        const bool no_solid = c.solids.empty() && c.gas_regions.empty();
        const double allowance = no_solid ? 0.0 : flow_allowance(c.box, c.surfaces);
        set_box_in_metres(c.box);
        const SubElementCount count(in_scaled_units(c.solids), in_scaled_units(c.gas_regions));
        for (const std::vector<int>& order : every_order(int(c.surfaces.size()))) {
            const std::string refused = set_up(c.box, c.surfaces, order);
            std::ostringstream where;
            const double flow = refused.empty() ? total_flow_volume(diag()) : -1.0;
            const int bad = refused.empty() ? elements_against_the_count(count, true, where) : 1;
            const bool volume_wrong = std::fabs(flow - c.flow) > allowance + sum_rounding(c.box);
            if (bad == 0 && !volume_wrong)
                continue;
            ++wrong;
            if (first_wrong.empty()) {
                std::ostringstream s;
                s << c.what << ": " << described(c.box) << ", " << listed(order) << "\n  ";
                if (!refused.empty())
                    s << refused;
                else
                    s << "flow volume " << flow << " for " << c.flow << " (within " << allowance << "); "
                      << bad << " elements wrong:" << where.str();
                first_wrong = s.str();
            }
            break;
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << 3 * row.per_axis << " set-ups wrong in some order; the first:\n"
                        << first_wrong;
}

const FamilyRow FAMILIES[] = {{Family::DUCT, 5},      {Family::PIPE, 5},   {Family::HALF_DUCT, 4},
                              {Family::CHAMBER, 4},   {Family::GROUND, 5}, {Family::POST, 3},
                              {Family::OPEN_SLAB, 4}, {Family::SHEET, 6},  {Family::TETRAHEDRON, 5}};
INSTANTIATE_TEST_SUITE_P(Families, GeneratedOpenSurfacesTest, ::testing::ValuesIn(FAMILIES));

}  // namespace
