// Generated set-ups of closed blocks that meet or nearly meet, judged element by element against an
// independent count of the sub-element centres (sub_element_count.h): blocks touching face to face (two,
// or three in a row), blocks a gap inside one element apart, a smaller block standing on a larger one
// (its footprint inside the larger one's face or overhanging it) and blocks crossing each other, along
// each axis, with faces on the element planes and off them, on the box faces and inside the box, at the
// origin and far from it, set up in every listing order of the blocks, each block's faces in an order of
// its own.
// Fault: where two faces met or nearly met, the element analysis took the inside of a block for gas or a
// gas region for solid, often in one listing order and not the other (two blocks touching along x: 304
// of 7739 molecules inside them listed one way, none the other; a block standing on another: a whole
// element layer of gas inside them in both orders).
#include "sub_element_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <sstream>

namespace {

// A block in element units: from lo to hi along each axis, the element (gx, gy, gz) being the unit cube
// at (gx, gy, gz).
struct UnitBlock {
    double lo[3], hi[3];
};

struct GeneratedCase {
    std::string family;             // what kind of meeting, and along which axis
    MetreBox box;                   // the box (m) and its lattice
    std::vector<UnitBlock> blocks;  // in element units
};

constexpr double THINNEST = 0.3;   // the least block, in elements: thinner ones the tenths cannot resolve
constexpr double NARROWEST = 0.3;  // the least gap, in elements: two tenths once rounded
constexpr double LONGEST = 1.5;    // the largest block, in elements: the analysis of a cut element is slow

// Draws from the standard engine alone, so that every standard library draws the same set-ups.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine(seed) {}
    int below(int n) { return static_cast<int>(engine() % std::uint32_t(n)); }
    bool one_in(int n) { return below(n) == 0; }
    // A face position in [lo, hi] (element units): on an element plane a third of the time where one lies
    // in the range, else at a hundredth of an element (on a tenth plane, on a sub-element centre, or
    // between). Where the range is empty, lo.
    double face(double lo, double hi)
    {
        if (hi < lo)
            return lo;
        const double whole_lo = std::ceil(lo), whole_hi = std::floor(hi);
        if (whole_lo <= whole_hi && one_in(3))
            return whole_lo + below(int(whole_hi - whole_lo) + 1);
        const double first = std::ceil(lo * 100.0 - 1e-9) / 100.0;
        const int steps = int(std::floor((hi - first) * 100.0 + 1e-9));
        return steps < 0 ? lo : first + below(steps + 1) / 100.0;
    }
    // A range of THINNEST to `longest` within [lo, hi], its ends on lo or hi (the box faces) now and then.
    bool range(double lo, double hi, double longest, double& a, double& b)
    {
        a = one_in(6) ? lo : face(lo, hi - THINNEST);
        b = one_in(6) && hi - a <= longest ? hi : face(a + THINNEST, std::min(hi, a + longest));
        return b - a >= THINNEST - 1e-9 && b <= hi;
    }

private:
    std::mt19937 engine;
};

// The axes other than `along`.
std::array<int, 2> across(int along)
{
    return {(along + 1) % 3, (along + 2) % 3};
}

// The ranges across the contact of two blocks that meet: the same range (full contact), or each its own,
// overlapping by THINNEST at least.
bool contact_ranges(Draw& draw, double n, bool full, UnitBlock& a, UnitBlock& b, int axis)
{
    if (!draw.range(0.0, n, LONGEST, a.lo[axis], a.hi[axis]))
        return false;
    if (full) {
        b.lo[axis] = a.lo[axis], b.hi[axis] = a.hi[axis];
        return true;
    }
    if (!draw.range(std::max(0.0, a.lo[axis] - 1.0), std::min(n, a.hi[axis] + 1.0), LONGEST, b.lo[axis],
                    b.hi[axis]))
        return false;
    return std::min(a.hi[axis], b.hi[axis]) - std::max(a.lo[axis], b.lo[axis]) >= THINNEST;
}

// The families. Each draws its blocks on the lattice of n elements per axis, meeting along `axis`, and
// says whether it could.

// Blocks in a row along the axis, each face to face with the next.
bool touching(Draw& draw, const std::array<int, 3>& n, int axis, int count, std::vector<UnitBlock>& blocks)
{
    const double m = n[std::size_t(axis)];
    blocks.assign(std::size_t(count), UnitBlock{});
    double at = draw.one_in(6) ? 0.0 : draw.face(0.0, m - THINNEST * count);  // the first block's low face
    for (int k = 0; k < count; ++k) {
        UnitBlock& b = blocks[std::size_t(k)];
        b.lo[axis] = at;
        at = draw.face(at + THINNEST, std::min(at + LONGEST, m - THINNEST * (count - 1 - k)));
        b.hi[axis] = at;
    }
    const bool full = draw.one_in(2);
    for (int c : across(axis))
        for (std::size_t k = 1; k < blocks.size(); ++k)
            if (!contact_ranges(draw, n[std::size_t(c)], full, blocks[k - 1], blocks[k], c))
                return false;
    return blocks.back().hi[axis] <= m;
}

// Two blocks whose facing faces lie a gap of NARROWEST or more apart inside one element.
bool close(Draw& draw, const std::array<int, 3>& n, int axis, std::vector<UnitBlock>& blocks)
{
    const double m = n[std::size_t(axis)];
    blocks.assign(2, UnitBlock{});
    UnitBlock &a = blocks[0], &b = blocks[1];
    const int element = draw.below(n[std::size_t(axis)]);
    const double first = element + (draw.one_in(3) ? 0.0 : draw.face(0.1, 1.0 - NARROWEST - 0.05));
    a.hi[axis] = first;
    b.lo[axis] = draw.face(first + NARROWEST, element + 1.0);
    if (a.hi[axis] < THINNEST || b.lo[axis] > m - THINNEST)
        return false;
    a.lo[axis] = draw.face(std::max(0.0, a.hi[axis] - LONGEST), a.hi[axis] - THINNEST);
    b.hi[axis] = draw.face(b.lo[axis] + THINNEST, std::min(m, b.lo[axis] + LONGEST));
    const bool full = draw.one_in(2);
    for (int c : across(axis))
        if (!contact_ranges(draw, n[std::size_t(c)], full, a, b, c))
            return false;
    return true;
}

// A smaller block standing on a larger one along the axis, its footprint inside the larger one's face or
// overhanging one of its edges.
bool stacked(Draw& draw, const std::array<int, 3>& n, int axis, std::vector<UnitBlock>& blocks)
{
    const double m = n[std::size_t(axis)];
    blocks.assign(2, UnitBlock{});
    UnitBlock &large = blocks[0], &small = blocks[1];
    const double top = draw.face(THINNEST, m - THINNEST);
    large.lo[axis] = draw.one_in(2) ? std::max(0.0, top - LONGEST)
                                    : draw.face(std::max(0.0, top - LONGEST), top - THINNEST);
    large.hi[axis] = small.lo[axis] = top;
    small.hi[axis] = draw.face(top + THINNEST, std::min(m, top + LONGEST));
    const bool overhanging = draw.one_in(2);
    for (int c : across(axis)) {
        const double w = n[std::size_t(c)];
        if (!draw.range(0.0, w, LONGEST + 1.0, large.lo[c], large.hi[c]) ||
            large.hi[c] - large.lo[c] < THINNEST + NARROWEST)
            return false;
        double& lo = small.lo[c];
        double& hi = small.hi[c];
        lo = draw.face(large.lo[c], large.hi[c] - THINNEST);
        if (overhanging && c == across(axis)[0]) {
            // One side beyond the larger block's edge, by a gap that the tenths resolve.
            hi = draw.face(large.hi[c] + NARROWEST, std::min(w, lo + LONGEST));
            if (hi > w || hi - large.hi[c] < NARROWEST - 1e-9)
                return false;
        } else {
            hi = draw.face(lo + THINNEST, large.hi[c]);
        }
    }
    return true;
}

// Two blocks through each other, the first standing out of the second along the axis, the second out of
// the first across it.
bool crossing(Draw& draw, const std::array<int, 3>& n, int axis, std::vector<UnitBlock>& blocks)
{
    blocks.assign(2, UnitBlock{});
    UnitBlock &a = blocks[0], &b = blocks[1];
    for (int c = 0; c < 3; ++c) {
        const double m = n[std::size_t(c)];
        if (!draw.range(0.0, m, LONGEST, a.lo[c], a.hi[c]) ||
            !draw.range(std::max(0.0, a.lo[c] - 1.0), std::min(m, a.hi[c] + 1.0), LONGEST, b.lo[c], b.hi[c]))
            return false;
        if (std::min(a.hi[c], b.hi[c]) - std::max(a.lo[c], b.lo[c]) < THINNEST)
            return false;
        // No face of one a gap too narrow for the tenths from a face of the other.
        for (double u : {a.lo[c], a.hi[c]})
            for (double v : {b.lo[c], b.hi[c]})
                if (std::fabs(u - v) > 1e-9 && std::fabs(u - v) < NARROWEST)
                    return false;
    }
    const int side = across(axis)[0];
    return (a.lo[axis] < b.lo[axis] || a.hi[axis] > b.hi[axis]) &&
           (b.lo[side] < a.lo[side] || b.hi[side] > a.hi[side]);
}

enum class Family {
    TWO_TOUCHING,
    THREE_TOUCHING,
    GAP,
    STACKED,
    CROSSING
};

const char* family_name(Family f)
{
    switch (f) {
    case Family::TWO_TOUCHING: return "two blocks touching";
    case Family::THREE_TOUCHING: return "three blocks touching in a row";
    case Family::GAP: return "two blocks a gap inside one element apart";
    case Family::STACKED: return "a block standing on a larger one";
    case Family::CROSSING: return "two blocks crossing";
    }
    return "";
}

// The set-ups of a family along each axis, on lattices of 1 to 3 divisions of 1 to 5 elements per axis,
// in boxes of 0.5 to 2 m a side, a quarter of them far from the origin.
std::vector<GeneratedCase> generated_cases(Family family, int per_axis)
{
    const char* axis_name[3] = {"x", "y", "z"};
    Draw draw(20261215u + static_cast<std::uint32_t>(family));
    std::vector<GeneratedCase> cases;
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < per_axis; ++k) {
            GeneratedCase c;
            bool drawn = false;
            while (!drawn) {
                std::array<int, 3> n{};
                const float sizes[4] = {1.0f, 1.0f, 2.0f, 0.5f};
                const float out = draw.one_in(4) ? (draw.one_in(2) ? 1000.0f : -700.0f) : 0.0f;
                for (int a = 0; a < 3; ++a) {
                    c.box.divisions[a] = 1 + draw.below(3);
                    c.box.elements[a] = 1 + draw.below(5);
                    n[std::size_t(a)] = c.box.divisions[a] * c.box.elements[a];
                    c.box.lo[a] = out;
                    c.box.hi[a] = out + sizes[draw.below(4)];
                }
                switch (family) {
                case Family::TWO_TOUCHING: drawn = touching(draw, n, axis, 2, c.blocks); break;
                case Family::THREE_TOUCHING: drawn = touching(draw, n, axis, 3, c.blocks); break;
                case Family::GAP: drawn = close(draw, n, axis, c.blocks); break;
                case Family::STACKED: drawn = stacked(draw, n, axis, c.blocks); break;
                case Family::CROSSING: drawn = crossing(draw, n, axis, c.blocks); break;
                }
            }
            c.family = std::string(family_name(family)) + " along " + axis_name[axis];
            cases.push_back(c);
        }
    return cases;
}

// The block in metres.
Body metre_block(const GeneratedCase& c, const UnitBlock& u, const std::array<int, 6>& faces)
{
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        const double n = c.box.divisions[a] * c.box.elements[a];
        const double w = (double(c.box.hi[a]) - c.box.lo[a]) / n;
        lo[a] = static_cast<float>(c.box.lo[a] + u.lo[a] * w);
        hi[a] = static_cast<float>(c.box.lo[a] + u.hi[a] * w);
    }
    return block(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2], 0, faces);
}

std::string described(const GeneratedCase& c, const std::vector<Body>& bodies, const std::vector<int>& order)
{
    std::ostringstream s;
    s << c.family << ": " << described(c.box) << "; blocks listed";
    for (int i : order) {
        const Body& b = bodies[std::size_t(i)];
        s << " [" << char('A' + i) << ": x " << b.points[0][0] << "-" << b.points[7][0] << " y "
          << b.points[0][1] << "-" << b.points[7][1] << " z " << b.points[0][2] << "-" << b.points[7][2]
          << "]";
    }
    return s.str();
}

struct FamilyRow {
    Family family;
    int per_axis;  // set-ups along each axis
};

class GeneratedBodiesTest : public SubElementTest, public ::testing::WithParamInterface<FamilyRow> {};

// Every set-up of the family, in every listing order of its blocks (each block's faces in a drawn order),
// against the count: the elements' sub-elements in flow within the centres near a face, exact where no
// face is near, and no element wholly in the flow with a centre deep in a block. The count of a set-up
// does not depend on the order: it is made once.
TEST_P(GeneratedBodiesTest, AgreeWithTheSubElementCountInEveryOrder)
{
    const FamilyRow& row = GetParam();
    const std::vector<GeneratedCase> cases = generated_cases(row.family, row.per_axis);
    std::mt19937 face_orders(7u);
    std::map<std::string, int> wrong_by_axis;
    std::string first_wrong;
    for (const GeneratedCase& c : cases) {
        std::vector<Body> bodies;
        for (const UnitBlock& b : c.blocks) {
            std::array<int, 6> faces = {1, 2, 3, 4, 5, 6};
            for (std::size_t k = faces.size() - 1; k > 0; --k)  // a shuffle of the engine's own draws
                std::swap(faces[k], faces[face_orders() % (k + 1)]);
            bodies.push_back(metre_block(c, b, faces));
        }
        set_box_in_metres(c.box);
        const SubElementCount count(in_scaled_units(bodies));
        for (const std::vector<int>& order : every_order(int(bodies.size()))) {
            const std::string refused = set_up(c.box, bodies, order);
            std::ostringstream where;
            const int bad = refused.empty() ? elements_against_the_count(count, true, where) : 1;
            if (bad == 0)
                continue;
            ++wrong_by_axis[c.family];
            if (first_wrong.empty())
                first_wrong =
                    described(c, bodies, order) + "\n  " +
                    (refused.empty() ? std::to_string(bad) + " elements wrong:" + where.str() : refused);
            break;
        }
    }
    for (const auto& [family, wrong] : wrong_by_axis)
        ADD_FAILURE() << family << ": " << wrong << " of " << row.per_axis << " set-ups wrong in some order";
    EXPECT_TRUE(first_wrong.empty()) << "the first:\n" << first_wrong;
}

// 105 set-ups, 246 with their orders: the analysis of a cut element takes some milliseconds in the
// sanitized build, and each set-up cuts some 20 to 50 elements.
const FamilyRow FAMILIES[] = {{Family::TWO_TOUCHING, 8},
                              {Family::THREE_TOUCHING, 3},
                              {Family::GAP, 8},
                              {Family::STACKED, 8},
                              {Family::CROSSING, 8}};
INSTANTIATE_TEST_SUITE_P(Families, GeneratedBodiesTest, ::testing::ValuesIn(FAMILIES));

}  // namespace
