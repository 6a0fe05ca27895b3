// CellEnteringTimes: the least collision time of the gas entering each cell at the faces it meets,
// formed once for the cells and faces of a run, each cell's at its first ask, and kept until the cells (a
// set-up, a cell adaption, a restart) or the faces change.
//
// The step bound walked every face for every cell without a measured collision time at every output: a
// vacuum box lined with outgassing walls (bench/outgassing_walls_bench.cpp: 43,200 triangles, 44,200
// cells, a gas too thin to collide) spent about half its run there, and a cell's own faces are a few.
#include "app/kernel/entering_faces.h"

#include "app/state/cells.h"
#include "base/fatal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {

// The cell's extent along axis a (0 to 2): its lowest and highest coordinate (scaled).
inline double cell_low(int c, int a)
{
    return CELLS.CELL_DATA(CELL_LOW_X + 2 * a, c);
}
inline double cell_high(int c, int a)
{
    return CELLS.CELL_DATA(CELL_HIGH_X + 2 * a, c);
}

// Whether cell c meets face f: their extents come within half an element of each other along every axis.
inline bool meets(const EnteringFace& f, int c, const double half_element[3])
{
    for (int a = 0; a < 3; ++a)
        if (!(f.low[a] - cell_high(c, a) < half_element[a] && cell_low(c, a) - f.high[a] < half_element[a]))
            return false;
    return true;
}

// The bin of coordinate x along axis a: monotonic in x.
int bin_of(const FaceBins& bins, int a, double x)
{
    const double t = std::floor((x - bins.lo[a]) / bins.width[a]);
    if (!(t > 0.0))
        return 0;
    return t >= bins.n[a] - 1 ? bins.n[a] - 1 : static_cast<int>(t);
}

int bin_index(const FaceBins& bins, int i, int j, int k)
{
    return i + bins.n[0] * (j + bins.n[1] * k);
}

// The bins' lattice: the cells' extent in bins of about the mean width of the cells that hold elements
// along each axis, at most four bins a cell. A cell whose node no element joined keeps its low at the
// box's high limit and its high at the low one (35,843 of the 44,200 cells of a box lined with 43,200
// triangles, each with a node of its own).
void lay_out_bins(FaceBins& bins, int cells)
{
    double hi[3];
    for (int a = 0; a < 3; ++a) {
        bins.lo[a] = cell_low(1, a), hi[a] = cell_high(1, a);
        double sum = 0.0;
        int counted = 0;
        for (int c = 1; c <= cells; ++c) {
            bins.lo[a] = std::min({bins.lo[a], cell_low(c, a), cell_high(c, a)});
            hi[a] = std::max({hi[a], cell_low(c, a), cell_high(c, a)});
            if (cell_high(c, a) > cell_low(c, a)) {
                sum += cell_high(c, a) - cell_low(c, a);
                ++counted;
            }
        }
        const double span = hi[a] - bins.lo[a];
        const double count = counted > 0 ? span / (sum / counted) : 1.0;
        bins.n[a] = count >= 1024.0 ? 1024 : count >= 1.0 ? static_cast<int>(count) : 1;
    }
    while (double(bins.n[0]) * bins.n[1] * bins.n[2] > 4.0 * cells + 8.0) {
        int* most = std::max_element(bins.n, bins.n + 3);
        *most = std::max(1, *most / 2);
    }
    for (int a = 0; a < 3; ++a) {
        const double span = hi[a] - bins.lo[a];
        bins.width[a] = span > 0.0 ? span / bins.n[a] : 1.0;
    }
}

// The bins of face f along axis a that a cell meeting it may reach. A cell meets the face where its high
// exceeds f.low - h and its low lies below f.high + h (each difference rounded once in double, which the
// margin covers); the cell then holds a point of that range, and the bins of the two share that point's.
void face_bin_range(const FaceBins& bins, const EnteringFace& f, int a, double h, int& from, int& to)
{
    const double margin = 1e-9 * (std::fabs(double(f.low[a])) + std::fabs(double(f.high[a])) +
                                  std::fabs(bins.lo[a]) + bins.width[a] * bins.n[a] + h);
    from = bin_of(bins, a, f.low[a] - h - margin);
    to = bin_of(bins, a, f.high[a] + h + margin);
}

// Notes every face in the bins it may reach: counted, then placed.
void note_faces(FaceBins& bins, const std::vector<EnteringFace>& faces, const double half_element[3])
{
    const int count = bins.n[0] * bins.n[1] * bins.n[2];
    bins.first.assign(std::size_t(count) + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < faces.size(); ++i) {
            int from[3], to[3];
            for (int a = 0; a < 3; ++a)
                face_bin_range(bins, faces[i], a, half_element[a], from[a], to[a]);
            for (int k = from[2]; k <= to[2]; ++k)
                for (int j = from[1]; j <= to[1]; ++j)
                    for (int b = bin_index(bins, from[0], j, k); b <= bin_index(bins, to[0], j, k); ++b) {
                        if (pass == 0)
                            ++bins.first[std::size_t(b) + 1];
                        else
                            bins.face[bins.first[std::size_t(b)]++] = static_cast<int>(i);
                    }
        }
        if (pass == 0) {
            for (int b = 0; b < count; ++b)
                bins.first[std::size_t(b) + 1] += bins.first[std::size_t(b)];
            bins.face.resize(bins.first[std::size_t(count)]);
        } else {
            // Each bin's start moved to its end while it was filled: shift them back.
            for (int b = count; b > 0; --b)
                bins.first[std::size_t(b)] = bins.first[std::size_t(b) - 1];
            bins.first[0] = 0;
        }
    }
}

}  // namespace

// Whether the cells' extents, the half element and the faces (extents and times, bit by bit) are those
// of the last update.
bool CellEnteringTimes::unchanged(const std::vector<EnteringFace>& faces, const double half_element[3]) const
{
    const int cells = CELLS.CELL_COUNT;
    if (!(made_ && extents_.size() == 6 * std::size_t(cells) && faces_.size() == faces.size() &&
          std::equal(half_element, half_element + 3, half_) &&
          std::memcmp(faces.data(), faces_.data(), faces.size() * sizeof(EnteringFace)) == 0))
        return false;
    for (int c = 1; c <= cells; ++c)
        if (std::memcmp(&extents_[6 * std::size_t(c - 1)], &CELLS.CELL_DATA(CELL_LOW_X, c),
                        6 * sizeof(float)) != 0)
            return false;
    return true;
}

void CellEnteringTimes::update(const std::vector<EnteringFace>& faces, const double half_element[3])
{
    const int cells = std::max(CELLS.CELL_COUNT, 0);
    if (!faces.empty() && unchanged(faces, half_element))
        return;
    made_ = false;
    try {
        // Without faces no cell meets one, whatever the cells: nothing to keep.
        least_.assign(std::size_t(cells), faces.empty() ? FLT_MAX : -1.0f);
        extents_.resize(faces.empty() ? 0 : 6 * std::size_t(cells));
        for (int c = 1; c <= cells && !faces.empty(); ++c)
            std::memcpy(&extents_[6 * std::size_t(c - 1)], &CELLS.CELL_DATA(CELL_LOW_X, c),
                        6 * sizeof(float));
        faces_ = faces;
    } catch (const std::bad_alloc&) {
        fatal_stop("OUTPUT_PROPERTIES: cannot allocate the least entering collision times of " +
                   std::to_string(cells) + " cells and " + std::to_string(faces.size()) + " entering faces");
    }
    if (faces.empty() || cells == 0)
        return;
    std::copy(half_element, half_element + 3, half_);
    made_ = true;
    try {
        lay_out_bins(bins_, cells);
        note_faces(bins_, faces_, half_);
        tested_.assign(faces_.size(), 0);
        binned_ = true;
    } catch (const std::bad_alloc&) {
        bins_ = FaceBins{};
        tested_.clear();
        binned_ = false;
    }
}

// Cell c's least time: from the faces of the bins it reaches, each tested once; without bins, from every
// face.
float CellEnteringTimes::form(int c)
{
    float least = FLT_MAX;
    if (!binned_) {
        for (const EnteringFace& f : faces_)
            if (meets(f, c, half_))
                least = std::min(least, f.time);
        return least;
    }
    const FaceBins& bins = bins_;
    int from[3], to[3];
    for (int a = 0; a < 3; ++a) {
        // A cell whose low lies above its high (one without elements) meets a face only where the face
        // reaches both, so the bin of its high holds every face it meets.
        to[a] = bin_of(bins, a, cell_high(c, a));
        from[a] = cell_low(c, a) > cell_high(c, a) ? to[a] : bin_of(bins, a, cell_low(c, a));
    }
    for (int k = from[2]; k <= to[2]; ++k)
        for (int j = from[1]; j <= to[1]; ++j)
            for (int b = bin_index(bins, from[0], j, k); b <= bin_index(bins, to[0], j, k); ++b)
                for (std::size_t at = bins.first[std::size_t(b)]; at < bins.first[std::size_t(b) + 1]; ++at) {
                    const int i = bins.face[at];
                    if (tested_[std::size_t(i)] == c)
                        continue;
                    tested_[std::size_t(i)] = c;
                    if (meets(faces_[std::size_t(i)], c, half_))
                        least = std::min(least, faces_[std::size_t(i)].time);
                }
    return least;
}
