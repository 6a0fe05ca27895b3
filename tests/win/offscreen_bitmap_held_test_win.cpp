// An off-screen bitmap that the OpenGL surface holds cannot be selected by the pixel routines.
#include "tests/win/win_test_support.h"
#include "toolkit/common/error_state.h"
#include "toolkit/win/entry.h"
#include "toolkit/win/gl_surface.h"
#include "toolkit/win/offscreen_bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Fault: while the OpenGL surface held the bitmap the pixel routines did nothing and returned error 0,
// so a caller took the untouched array for the picture. They now return 1019, as selecting the bitmap
// as drawing target reports, and work again once the surface lets the bitmap go.
TEST(OffscreenBitmapHeld, PixelRoutinesReportABitmapTheGlSurfaceHolds)
{
    open_test_main_window();
    int handle = 0;
    WBitmapCreate(handle, 4, 3);
    ASSERT_GE(handle, 1);
    WGlSelectTarget(2, handle, 0);
    ASSERT_EQ(IErrorInfo(1), 0);
    ASSERT_EQ(gl_surface_kind(), 2);

    const std::vector<uint32_t> red(12, 0x0000FF);
    std::vector<uint32_t> got(12, 0xABCDEF);
    int error = -1;
    IGrBitmapPixelsSet(handle - 1, red, error);
    EXPECT_EQ(error, 1019);
    IGrBitmapPixelsGet(handle - 1, got, error);
    EXPECT_EQ(error, 1019);
    EXPECT_EQ(got, std::vector<uint32_t>(12, 0xABCDEF)) << "nothing read";

    WGlSelectTarget(0);
    IGrBitmapPixelsSet(handle - 1, red, error);
    EXPECT_EQ(error, 0);
    IGrBitmapPixelsGet(handle - 1, got, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(got, red);
    WBitmapDestroy(handle);
}

}  // namespace
