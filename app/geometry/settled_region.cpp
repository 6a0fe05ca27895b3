// The flow region that the set-up settled, kept for the lines read after it (settled_region.h).
#include "app/geometry/settled_region.h"

#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/surface.h"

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

// The region the set-up settled: the lines that lowered its probes, with the digest of the surfaces and
// box it was settled for (none kept while `kept` is false).
struct KeptRegion {
    bool kept = false;
    std::uint64_t digest = 0;
    std::vector<GasFound> found;
};
KeptRegion KEPT;

}  // namespace

std::uint64_t surfaces_digest()
{
    const auto& S = SURFACE;
    const auto& B = BOX;
    Digest d;
    const float limits[6] = {B.XMIN, B.XMAX, B.YMIN, B.YMAX, B.ZMIN, B.ZMAX};
    d.add(limits);
    d.add(DIVISIONS.GEOMETRY_TOLERANCE);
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
    const bool same = KEPT.kept && KEPT.digest == surfaces_digest();
    L.settle(same ? KEPT.found : std::vector<GasFound>{});
}
