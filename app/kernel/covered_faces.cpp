// Where a face that puts gas into the box is covered (covered_faces.h).
//
// A flow-entry or outgassing triangle puts its gas in at a uniformly drawn point of it. Where a body
// lies on its flow side there (the part of an outgassing floor under a block standing on it, the faces
// by which two outgassing blocks touch), the point was drawn again until its molecule found a cell, so
// the exposed part of the triangle emitted the whole triangle's rate (a floor under a block 19 % above
// its rate times its exposed area, two touching blocks 25 %), and the molecules that found a cell in an
// element the body cuts started inside the body. A covered point now emits nothing: the triangle's rate
// times its exposed share is what it puts in, and its samples hold only what it emitted.
//
// The side of the point is the geometry's: the lines of the surfaces (line_sides.h) that the set-up reads
// to tell the flow from the bodies, so that the entry and the set-up's flow region agree. They are made
// once for the surfaces and the box of the run, and made again where those change.
#include "app/kernel/covered_faces.h"

#include "app/geometry/line_sides.h"
#include "app/kernel/kernel_move.h"
#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/surface.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// A 64-bit digest of what the lines of the surfaces are made from: the box limits, the tolerance, the
// surfaces' triangles (their surface, corners and normals). Formed word by word (a multiply-xor mix);
// two sets of surfaces that differ give one digest only by chance (about 2^-64).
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

// The lines of the present surfaces, with the digest they were made for.
struct CoverLines {
    std::unique_ptr<SurfaceLines> lines;
    std::uint64_t digest = 0;
    bool checked = false;  // the digest was checked since the last begin_cover_checks()
};
CoverLines COVER;

SurfaceLines& cover_lines()
{
    CoverLines& C = COVER;
    if (!C.checked) {
        const std::uint64_t digest = surfaces_digest();
        if (!C.lines || digest != C.digest) {
            C.lines = std::make_unique<SurfaceLines>();
            C.digest = digest;
        }
        C.checked = true;
    }
    return *C.lines;
}

// The axis (0 x, 1 y, 2 z) of the largest component of triangle t's unit normal.
int normal_axis(int t)
{
    const auto& TG = SURFACE.TRIANGLE_GEOMETRY;
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (std::fabs(TG(a + 1, t)) > std::fabs(TG(axis + 1, t)))
            axis = a;
    return axis;
}

}  // namespace

// begin_cover_checks: see the header.
void begin_cover_checks()
{
    COVER.checked = false;
}

// triangle_point_covered: see the header. Going up the axis, the crossings within the tolerance of P (t's
// own among them, and a face lying on t) are passed where the flow side faces up, and not reached where
// it faces down: the depth read there is that of the gas side of t at P.
bool triangle_point_covered(int t, const float P[3])
{
    SurfaceLines& L = cover_lines();
    const int axis = normal_axis(t);
    static LineSides line;  // kept from call to call for its room
    L.along(axis, {P[across(axis, 0)], P[across(axis, 1)]}, line);
    if (!line.crossed)
        return false;
    const bool up = SURFACE.TRIANGLE_GEOMETRY(axis + 1, t) > 0.0f;
    return line.depth_beside(P[axis], L.tolerance(), up) > 0;
}

// box_face_point_covered: see the header.
bool box_face_point_covered(int side, int ix, int iy, int iz, const float P[3])
{
    const auto& D = DIVISIONS;
    const auto& S = SURFACE;
    const int code = D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix);
    if (code >= 0)
        return false;
    const int axis = (side - 1) / 2;
    const double face = box_side_limit(side);
    const Point2 q = {P[across(axis, 0)], P[across(axis, 1)]};
    const int first = D.SURFACE_INDEX(SURFACE_INDEX_START, -code);
    for (int i = 1; i <= D.SURFACE_INDEX(SURFACE_INDEX_COUNT, -code); ++i) {
        const int t = D.TOTAL_SURFACE_INDEX(first + i);
        bool on_face = true;
        for (int c = 1; c <= 3 && on_face; ++c)
            on_face =
                std::fabs(double(point_coordinate(S.TRIANGLE(c, t), axis)) - face) < D.GEOMETRY_TOLERANCE;
        double w[3];
        if (on_face && covers(t, axis, q, w))
            return true;
    }
    return false;
}
