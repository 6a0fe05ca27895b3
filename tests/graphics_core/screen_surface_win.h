// The fixture of the screen driver's tests: a 24-bit DIB section in a memory context, bound as the
// screen's drawing surface (off-screen bitmap 1), cleared to colour 0 (white) with colour 223 (black)
// current and colour 0 the previous one; read back pixel by pixel. The size is the test's: the
// driver's pictures are drawn on 120 x 90 pixels, the text cases on 200 x 100.
#ifndef QR4T_TESTS_GRAPHICS_CORE_SCREEN_SURFACE_WIN_H
#define QR4T_TESTS_GRAPHICS_CORE_SCREEN_SURFACE_WIN_H

#include "toolkit/common/error_state.h"
#include "toolkit/graphics/colour_table.h"
#include "toolkit/graphics/gdi_context_win.h"
#include "toolkit/graphics/gdi_drawers_win.h"
#include "toolkit/graphics/gr_area.h"
#include "toolkit/graphics/gr_driver.h"
#include "toolkit/graphics/gr_state.h"
#include "toolkit/graphics/hardcopy_dispatch.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

constexpr int SURFACE_WIDTH = 120;
constexpr int SURFACE_HEIGHT = 90;
constexpr COLORREF SURFACE_WHITE = RGB(255, 255, 255);
constexpr COLORREF SURFACE_BLACK = RGB(0, 0, 0);

template <int Width, int Height>
class ScreenSurfaceOf : public ::testing::Test {
protected:
    static constexpr int W = Width;
    static constexpr int H = Height;

    void SetUp() override
    {
        dc_ = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc_, nullptr);
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 24, BI_RGB, 0, 0, 0, 0, 0};  // top-down
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap_, nullptr);
        old_ = SelectObject(dc_, bitmap_);
        gr_records_clear();
        GrTarget.kind = TARGET_BITMAP;
        GrTarget.number = 1;
        GrOutputSwitch.screen = 1;
        GrOutputSwitch.hardcopy = 0;
        GrGdiContext.display_colours = 1 << 24;
        GrGdiContext.rop2 = R2_COPYPEN;
        GrGdiContext.pen_kind = 0;
        GrGdiContext.pen_width = 1;
        IGrColourTableInit();
        gr_gdi_bind(dc_, 1);
        IGrSurfaceSetup(TARGET_BITMAP, 1, W, H);
        IGrScreenDriver(GrOpClear);
        gr_colour_n(0);
        gr_colour_n(223);
        ERROR_STATE = ErrorState{};
    }
    void TearDown() override
    {
        IGrGdiRelease();
        gr_gdi_unbind();
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        GrOutputSwitch = GrOutputSwitchRecord{};
    }
    // Pixel at column x, row y counted from the bottom of the surface.
    COLORREF pixel(int x, int y) const { return GetPixel(dc_, x, H - 1 - y); }
    // Every pixel, bottom row first.
    std::vector<COLORREF> snapshot() const
    {
        std::vector<COLORREF> p;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                p.push_back(pixel(x, y));
        return p;
    }
    // The box of the pixels of colour c (rows from the bottom); empty (left > right) when there are none.
    RECT ink(COLORREF c) const
    {
        RECT r = {W, H, -1, -1};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (pixel(x, y) == c) {
                    r.left = std::min<LONG>(r.left, x);
                    r.right = std::max<LONG>(r.right, x);
                    r.top = std::min<LONG>(r.top, y);  // the lowest row
                    r.bottom = std::max<LONG>(r.bottom, y);
                }
        return r;
    }
    // Op 22 with the text from (x1, y1) to (x3, y3), in device units with y upward.
    static void text_op(const std::string& text, float x1, float y1, float x3, float y3)
    {
        auto& B = GrPrimitiveBlock;
        B.TEXT.fill(' ');
        std::copy(text.begin(), text.end(), B.TEXT.begin());
        B.IX(1) = static_cast<int>(text.size());
        B.X(1) = x1;
        B.Y(1) = y1;
        B.X(3) = x3;
        B.Y(3) = y3;
        IGrScreenDriver(GrOpText);
    }
    HDC dc() const { return dc_; }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// The driver's pictures.
using ScreenSurface = ScreenSurfaceOf<SURFACE_WIDTH, SURFACE_HEIGHT>;
// The text cases: room for a line of letters at the driver's cell sizes.
using TextSurface = ScreenSurfaceOf<200, 100>;

#endif
