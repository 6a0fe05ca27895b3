// The OpenGL surface clears to a colour that glReadPixels reads back, on a window and on a bitmap; a
// picture drawn into a bitmap keeps its top in the bitmap's top rows.
#include "toolkit/common/error_state.h"
#include "toolkit/win/entry.h"
#include "toolkit/win/gl_surface.h"
#include "toolkit/win/offscreen_bitmap.h"
#include "toolkit/win/window_table_win.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

namespace {

void open_main()
{
    if (WIN_CURRENT.main_open == -1)
        return;
    WinOpenRecord r;
    r.flags = 0x43;
    r.width = 400;
    r.height = 300;
    r.title = "QR4T GL test";
    WWinOpen(r);
}

}  // namespace

TEST(GlSurface, WindowClearsToAColourThatReadsBack)
{
    open_main();
    int h = -1;
    WWinOpenChild(h, 7, 50, 50, 64, 48, "gl");
    ASSERT_GE(h, 1);
    IErrorInfo(1);
    WGlSelectTarget(1, h, 0);
    ASSERT_EQ(IErrorInfo(1), 0);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    unsigned char px[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);
    WGlSelectTarget(0);
    EXPECT_EQ(gl_surface_kind(), 0);
    WWinCloseChild(h);
}

TEST(GlSurface, BitmapOfTheTableClearsToAColourThatReadsBack)
{
    open_main();
    int handle = 0;
    WBitmapCreate(handle, 32, 32);
    ASSERT_GE(handle, 1);
    IErrorInfo(1);
    WGlSelectTarget(2, handle, 0);
    ASSERT_EQ(IErrorInfo(1), 0);
    EXPECT_EQ(gl_surface_kind(), 2);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    unsigned char px[4] = {};
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    WGlSelectTarget(0);
    WBitmapDestroy(handle);
    // An empty slot is no surface.
    WGlSelectTarget(2, handle, 0);
    EXPECT_EQ(IErrorInfo(1), 1019);
    WGlSelectTarget(0);
}

// Fault: the live surface picture showed the body upside down (the STS tail fin pointing down) while
// the views in windows showed it upright: under Wine, OpenGL drew into the bitmap's rows bottom-up while
// the bitmap holds them top-down. A rectangle in the upper left quarter of the picture, drawn with the
// identity transforms, must land in the upper left quarter of the bitmap, read row by row from the top
// once OpenGL has let the bitmap go; a bitmap wider than high catches rows and columns swapped.
TEST(GlSurface, BitmapHoldsThePictureUprightWithItsTopInTheTopRows)
{
    open_main();
    constexpr int width = 40, height = 30;
    int handle = 0;
    WBitmapCreate(handle, width, height);
    ASSERT_GE(handle, 1);
    IErrorInfo(1);
    WGlSelectTarget(2, handle, 0);
    ASSERT_EQ(IErrorInfo(1), 0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(255, 0, 0);
    glBegin(GL_TRIANGLES);  // x -1..0 (the left half), y 0..1 (the upper half)
    glVertex2f(-1.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 0.0f);
    glVertex2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    WGlSelectTarget(0);
    std::vector<uint32_t> rgb(width * height);
    int error = -1;
    IGrBitmapPixelsGet(handle - 1, rgb, error);
    ASSERT_EQ(error, 0);
    const uint32_t red = 0x0000FF, black = 0;
    const struct {
        int x, y;  // pixels, rows counted downwards
        uint32_t colour;
    } cases[] = {
        {2, 2, red},                             // upper left
        {width / 2 - 3, height / 2 - 3, red},    // upper left, near the centre
        {width - 3, 2, black},                   // upper right
        {2, height - 3, black},                  // lower left
        {width - 3, height - 3, black},          // lower right
        {width / 2 - 3, height / 2 + 3, black},  // just below the rectangle
    };
    for (const auto& c : cases)
        EXPECT_EQ(rgb[size_t(c.y) * width + size_t(c.x)], c.colour) << c.x << ", " << c.y;
    WBitmapDestroy(handle);
}

TEST(GlSurface, WindowThatIsNotOpenIsError1019)
{
    open_main();
    IErrorInfo(1);
    WGlSelectTarget(1, 19, 0);
    EXPECT_EQ(IErrorInfo(1), 1019);
    EXPECT_EQ(gl_surface_kind(), 1);
    WGlSelectTarget(0);
}
