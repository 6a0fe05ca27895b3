// Test equipment of the screen driver: a 24-bit DIB section bound as the drawing surface, read back
// pixel by pixel, and the text ops' block filled in one call.
#ifndef QR4T_TESTS_GRAPHICS_CORE_SCREEN_SURFACE_H
#define QR4T_TESTS_GRAPHICS_CORE_SCREEN_SURFACE_H

#include "toolkit/graphics/colour_table.h"
#include "toolkit/graphics/gdi_context.h"
#include "toolkit/graphics/gdi_drawers_win.h"
#include "toolkit/graphics/gr_area.h"
#include "toolkit/graphics/gr_driver.h"
#include "toolkit/graphics/gr_state.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

// The surface: cleared to colour 0 (white); the current colour 223 (black), the previous colour 0.
class ScreenSurface : public ::testing::Test {
protected:
    static constexpr int W = 200;
    static constexpr int H = 100;

    void SetUp() override
    {
        dc_ = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc_, nullptr);
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 24, BI_RGB, 0, 0, 0, 0, 0};  // top-down
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap_, nullptr);
        replaced_ = SelectObject(dc_, bitmap_);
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
    }
    void TearDown() override
    {
        IGrGdiRelease();
        gr_gdi_unbind();
        SelectObject(dc_, replaced_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        GrOutputSwitch = GrOutputSwitchRecord{};
    }
    // Pixel at column x, row y counted from the bottom of the surface.
    COLORREF pixel(int x, int y) const { return GetPixel(dc_, x, H - 1 - y); }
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

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ replaced_ = nullptr;
};

constexpr COLORREF SURFACE_WHITE = RGB(255, 255, 255);
constexpr COLORREF SURFACE_BLACK = RGB(0, 0, 0);

#endif
