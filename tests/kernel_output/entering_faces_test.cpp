// The cells' least entering collision times (CellEnteringTimes), formed once from a lattice of bins and
// kept between outputs, against a walk of every face for every cell, as the step bound made it at every
// output before.
#include "app/kernel/entering_faces.h"

#include "app/state/cells.h"
#include "app/state/clear_state.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Every face that cell c meets (their extents within half an element along every axis), walked: the
// least of their times.
float every_face_walk(const std::vector<EnteringFace>& faces, int c, const double half_element[3])
{
    const auto& CD = CELLS.CELL_DATA;
    float least = FLT_MAX;
    for (const EnteringFace& f : faces) {
        bool meets = true;
        for (int a = 0; a < 3 && meets; ++a)
            meets = f.low[a] - double(CD(CELL_HIGH_X + 2 * a, c)) < half_element[a] &&
                    double(CD(CELL_LOW_X + 2 * a, c)) - f.high[a] < half_element[a];
        if (meets)
            least = std::min(least, f.time);
    }
    return least;
}

// n^3 cells over the cube lo .. lo + span, their walls drawn off the even lattice by up to a third of a
// cell, so that cells differ in width; the cells of `merged` (a corner block of 2^3) take the whole block,
// as joined elements do, and overlap; with `empty`, every third cell took no element, its low at the
// cube's high end and its high at the low one, as the set-up leaves a cell whose node no element joined.
void set_cells(double lo, double span, int n, bool merged, bool empty, std::mt19937& draw)
{
    std::uniform_real_distribution<double> jitter(-1.0 / 3.0, 1.0 / 3.0);
    std::vector<double> wall[3];
    for (auto& w : wall) {
        for (int i = 0; i <= n; ++i)
            w.push_back(lo + span * (i + (i > 0 && i < n ? jitter(draw) : 0.0)) / n);
    }
    auto& C = CELLS;
    C.CELL_COUNT = C.MAX_CELLS = n * n * n;
    ASSERT_TRUE(C.CELL_DATA.allocate(CELL_DATA_FIELDS, C.CELL_COUNT));
    int c = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                ++c;
                const int at[3] = {i, j, k};
                for (int a = 0; a < 3 && empty && c % 3 == 0; ++a) {
                    C.CELL_DATA(CELL_LOW_X + 2 * a, c) = static_cast<float>(lo + span);
                    C.CELL_DATA(CELL_HIGH_X + 2 * a, c) = static_cast<float>(lo);
                }
                if (empty && c % 3 == 0)
                    continue;
                for (int a = 0; a < 3; ++a) {
                    const bool block = merged && at[0] < 2 && at[1] < 2 && at[2] < 2;
                    C.CELL_DATA(CELL_LOW_X + 2 * a, c) = static_cast<float>(wall[a][block ? 0 : at[a]]);
                    C.CELL_DATA(CELL_HIGH_X + 2 * a, c) = static_cast<float>(wall[a][block ? 2 : at[a] + 1]);
                }
            }
}

// `count` faces within lo - span / 2 .. lo + 1.5 span of sizes up to `size` (times the span), some
// flat along an axis as a plate is; with `on_planes`, their coordinates on the multiples of half an
// element, where a cell's wall and a face lie exactly half an element apart.
std::vector<EnteringFace> draw_faces(int count, double lo, double span, double size, bool on_planes,
                                     double half, std::mt19937& draw)
{
    std::uniform_real_distribution<double> place(lo - 0.5 * span, lo + 1.5 * span), part(0.0, 1.0);
    std::vector<EnteringFace> faces;
    for (int i = 0; i < count; ++i) {
        EnteringFace f;
        for (int a = 0; a < 3; ++a) {
            double low = place(draw), extent = part(draw) < 0.2 ? 0.0 : size * span * part(draw);
            if (on_planes)
                low = lo + half * std::round((low - lo) / half), extent = half * std::round(extent / half);
            f.low[a] = static_cast<float>(low);
            f.high[a] = static_cast<float>(low + extent);
        }
        f.time = static_cast<float>(1.0e-6 * (1.0 + part(draw)));
        faces.push_back(f);
    }
    return faces;
}

}  // namespace

// Fault guarded: a cell that meets a face whose bins it does not reach (a face reaching it only within
// half an element, a cell larger than the bins, a face beyond the box, a box far from the origin where
// the 4-byte walls round), or a least time kept from cells or faces that have changed since (a cell
// adaption re-makes the cells; a weight change moves the outgassing times), steps past the gas that
// enters it. One object through all rows, as the output keeps it from one output to the next.
TEST(EnteringFaces, EachCellsLeastTimeIsThatOfEveryFaceItMeets)
{
    struct Row {
        const char* what;
        double lo, span;  // of the cells' cube (scaled)
        int n;            // cells along each axis
        bool merged;      // a corner block of 2^3 cells joined
        bool empty;       // every third cell without an element
        int faces;        // drawn
        double size;      // of the faces, at most, over the span
        bool on_planes;   // the faces' coordinates on multiples of half an element
        enum {
            NEW,
            SAME_CELLS,
            CELL_MOVED
        } cells;
    };
    const Row rows[] = {
        {"small faces", 0.0, 1.0, 12, false, false, 400, 0.05, false, Row::NEW},
        {"the same cells and faces, new times", 0.0, 1.0, 12, false, false, 400, 0.05, false,
         Row::SAME_CELLS},
        {"one cell moved", 0.0, 1.0, 12, false, false, 400, 0.05, false, Row::CELL_MOVED},
        {"faces on the half elements' planes", 0.0, 1.0, 12, false, false, 400, 0.1, true, Row::NEW},
        {"faces larger than the box", 0.0, 1.0, 10, false, false, 50, 2.0, false, Row::NEW},
        {"cells without elements, a face over the box", 0.0, 1.0, 10, false, true, 50, 2.0, false, Row::NEW},
        {"joined cells", 0.0, 1.0, 10, true, false, 400, 0.05, false, Row::NEW},
        {"the box 9034 m out", 9034.0, 2.0, 12, false, false, 400, 0.05, false, Row::NEW},
        {"faces on the planes 9034 m out", 9034.0, 2.0, 12, false, false, 400, 0.1, true, Row::NEW},
        {"no face", 0.0, 1.0, 8, false, false, 0, 0.05, false, Row::NEW},
    };
    clear_every_state_group();
    std::mt19937 draw(102);
    CellEnteringTimes times;
    std::vector<EnteringFace> faces;
    for (const Row& row : rows) {
        const double half = 0.5 * row.span / row.n;
        const double half_element[3] = {half, half, half};
        float moved_before = 0.0f;  // the moved cell's least time before it moved
        if (row.cells == Row::NEW) {
            set_cells(row.lo, row.span, row.n, row.merged, row.empty, draw);
            faces = draw_faces(row.faces, row.lo, row.span, row.size, row.on_planes, half, draw);
            if (row.empty) {
                // Reaching every cell, those without elements too, with the shortest time.
                EnteringFace over{};
                for (int a = 0; a < 3; ++a)
                    over.low[a] = static_cast<float>(row.lo - 0.1 * row.span),
                    over.high[a] = static_cast<float>(row.lo + 1.1 * row.span);
                over.time = 1.0e-7f;
                faces.push_back(over);
            }
        } else if (row.cells == Row::SAME_CELLS) {
            for (EnteringFace& f : faces)
                f.time *= 0.5f;
        } else {
            // Cell 1 takes the place of the cell in the middle of the far corner's faces.
            const int to = CELLS.CELL_COUNT;
            moved_before = every_face_walk(faces, 1, half_element);
            for (int field = CELL_LOW_X; field <= CELL_HIGH_Z; ++field)
                CELLS.CELL_DATA(field, 1) = CELLS.CELL_DATA(field, to);
            ASSERT_NE(every_face_walk(faces, 1, half_element), moved_before)
                << row.what << ": the row must move the cell to other faces";
        }
        times.update(faces, half_element);
        int meeting = 0, differ = 0;
        for (int c = 1; c <= CELLS.CELL_COUNT; ++c) {
            const float expected = every_face_walk(faces, c, half_element);
            meeting += expected < FLT_MAX;
            if (times.least(c) != expected && ++differ <= 5) {
                ADD_FAILURE() << row.what << ", cell " << c << ": least time " << times.least(c)
                              << ", every face's walk " << expected;
            }
        }
        EXPECT_EQ(differ, 0) << row.what;
        // The rows say what they are meant to: some cells meet faces and some (but with faces larger than
        // the box) do not.
        if (row.faces > 0 && row.size < 1.0) {
            EXPECT_GT(meeting, 0) << row.what;
            EXPECT_LT(meeting, CELLS.CELL_COUNT) << row.what;
        } else {
            EXPECT_EQ(meeting > 0, row.faces > 0) << row.what;
        }
    }
}
