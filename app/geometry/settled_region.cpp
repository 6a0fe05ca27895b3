// The flow region that the set-up settled, kept for the lines read after it (settled_region.h).
#include "app/geometry/settled_region.h"

#include "app/geometry/cut_element.h"
#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/surface.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A digest formed word by word (a multiply-xor mix).
class Digest {
public:
    void add(const void* data, std::size_t bytes)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        while (bytes >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            mix(w);
            p += 8, bytes -= 8;
        }
        std::uint64_t w = 0;
        std::memcpy(&w, p, bytes);
        mix(w ^ (std::uint64_t(bytes) << 56));
    }
    template <class T>
    void add(const T& value)
    {
        add(&value, sizeof(T));
    }
    std::uint64_t value() const { return h_; }

private:
    void mix(std::uint64_t w)
    {
        h_ ^= w + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2);
        h_ *= 0xff51afd7ed558ccdULL;
        h_ ^= h_ >> 33;
    }
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

// The region the set-up settled: the lines that lowered its probes, with the digest of the surfaces, box
// and lattice it was settled for (none kept while `kept` is false).
struct KeptRegion {
    bool kept = false;
    std::uint64_t digest = 0;
    std::vector<GasFound> found;
};
KeptRegion KEPT;

// Whether the lattice holds the cells of a set-up made for the present box (one read from the restart
// set): every element a cell or none, the surface divisions coded.
bool lattice_has_cells()
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    const std::size_t elements = std::size_t(B.DIVISIONS_X) * B.DIVISIONS_Y * B.DIVISIONS_Z *
                                 B.ELEMENTS_PER_DIVISION_X * B.ELEMENTS_PER_DIVISION_Y *
                                 B.ELEMENTS_PER_DIVISION_Z;
    return SURFACE.SURFACE_COUNT > 0 && elements > 0 && D.ELEMENT_CELL.allocated() &&
           D.ELEMENT_CELL.size() == elements && D.DIVISION_INFO.allocated() &&
           D.DIVISION_INFO.size() == 3 * std::size_t(B.DIVISIONS_X) * B.DIVISIONS_Y * B.DIVISIONS_Z;
}

// The x-lines of the element analysis (element_line_positions) of every column of elements whose
// elements in a surface division hold gas by the cells the lattice gives them (a cell above 0), in the
// order the analysis reads them. The set-up read the lines of every column that holds a cut element, and
// the lines that lowered its probes (gas that only the element lines reach, between the probe lines)
// cross that gas, and with it the cut elements that bound it, which hold gas and so a cell. Read on
// the same probes, these lines lower them to the same least depth: no further where the set-up read
// them too, since it read each once more on its final anchor without lowering it.
std::vector<GasFound> element_lines_of_the_cells(double tol)
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    std::vector<GasFound> lines;
    std::vector<char> gas(std::size_t(B.ELEMENTS_PER_DIVISION_Y) * B.ELEMENTS_PER_DIVISION_Z);
    for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
        for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy) {
            std::fill(gas.begin(), gas.end(), 0);
            for (int ix = 1; ix <= B.DIVISIONS_X; ++ix) {
                if (D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix) >= 0)
                    continue;
                for (int ez = 1; ez <= B.ELEMENTS_PER_DIVISION_Z; ++ez)
                    for (int ey = 1; ey <= B.ELEMENTS_PER_DIVISION_Y; ++ey)
                        for (int ex = 1; ex <= B.ELEMENTS_PER_DIVISION_X; ++ex)
                            if (D.ELEMENT_CELL(iz, iy, ix, ez, ey, ex) > 0)
                                gas[std::size_t((ez - 1) * B.ELEMENTS_PER_DIVISION_Y + ey - 1)] = 1;
            }
            for (int ez = 1; ez <= B.ELEMENTS_PER_DIVISION_Z; ++ez)
                for (int ey = 1; ey <= B.ELEMENTS_PER_DIVISION_Y; ++ey) {
                    if (!gas[std::size_t((ez - 1) * B.ELEMENTS_PER_DIVISION_Y + ey - 1)])
                        continue;
                    double lo[3], hi[3];
                    element_limits(1, iy, iz, 1, ey, ez, lo, hi);
                    const auto ya = element_line_positions(lo[1], D.ELEMENT_WIDTH_Y, tol);
                    const auto zb = element_line_positions(lo[2], D.ELEMENT_WIDTH_Z, tol);
                    for (double y : ya)
                        for (double z : zb)
                            lines.push_back({0, {y, z}});
                }
        }
    return lines;
}

}  // namespace

std::uint64_t surfaces_digest()
{
    const auto& S = SURFACE;
    const auto& B = BOX;
    Digest d;
    const float limits[6] = {B.XMIN, B.XMAX, B.YMIN, B.YMAX, B.ZMIN, B.ZMAX};
    d.add(limits);
    d.add(DIVISIONS.GEOMETRY_TOLERANCE);
    // The lattice whose element lines settle the region: the divisions and their widths, and the elements
    // per division that the cells were laid on (their widths follow from these). The elements are read
    // from the cells' array where it is laid, since the empty fill's advice holds other counts in BOX while
    // it reads lines settled on the run's region.
    const auto& D = DIVISIONS;
    const bool laid = D.ELEMENT_CELL.allocated();
    const int lattice[6] = {B.DIVISIONS_X,
                            B.DIVISIONS_Y,
                            B.DIVISIONS_Z,
                            laid ? D.ELEMENT_CELL.extent(6) : B.ELEMENTS_PER_DIVISION_X,
                            laid ? D.ELEMENT_CELL.extent(5) : B.ELEMENTS_PER_DIVISION_Y,
                            laid ? D.ELEMENT_CELL.extent(4) : B.ELEMENTS_PER_DIVISION_Z};
    d.add(lattice);
    const float widths[3] = {D.DIVISION_WIDTH_X, D.DIVISION_WIDTH_Y, D.DIVISION_WIDTH_Z};
    d.add(widths);
    d.add(S.SURFACE_COUNT);
    for (int n = 1; n <= S.SURFACE_COUNT; ++n) {
        d.add(S.SURFACE_FIRST_TRIANGLE(n));
        d.add(S.SURFACE_TRIANGLE_COUNT(n));
    }
    d.add(S.TRIANGLE_COUNT);
    for (int t = 1; t <= S.TRIANGLE_COUNT; ++t) {
        float corners[12];
        for (int c = 1; c <= 3; ++c) {
            const int p = S.TRIANGLE(c, t);
            corners[3 * (c - 1)] = S.POINT_X(p);
            corners[3 * (c - 1) + 1] = S.POINT_Y(p);
            corners[3 * (c - 1) + 2] = S.POINT_Z(p);
        }
        for (int a = 1; a <= 3; ++a)
            corners[8 + a] = S.TRIANGLE_GEOMETRY(a, t);
        d.add(corners);
    }
    return d.value();
}

void keep_settled_region(const SurfaceLines& L)
{
    KEPT.kept = true;
    KEPT.digest = surfaces_digest();
    KEPT.found = L.gas_found();
}

void settle_on_set_up_region(SurfaceLines& L)
{
    const std::uint64_t digest = surfaces_digest();
    if (KEPT.kept && KEPT.digest == digest) {
        L.settle(KEPT.found);
        return;
    }
    if (!lattice_has_cells()) {
        L.settle({});
        return;
    }
    // No set-up ran in this process for these surfaces (a run continued from the restart set): the
    // region is formed again from the lines of the set-up that lowered its probes, found among the
    // element lines through the gas of the cells, and kept for every later reader.
    L.settle(element_lines_of_the_cells(L.tolerance()));
    KEPT.kept = true;
    KEPT.digest = digest;
    KEPT.found = L.gas_found();
}

void forget_settled_region()
{
    KEPT = KeptRegion{};
}
