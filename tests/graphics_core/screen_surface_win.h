// The fixture of the screen driver's tests: a 24-bit DIB section in a memory context, bound as the
// screen's drawing surface (off-screen bitmap 1), cleared to colour 0 with colour 223 current.
#ifndef QR4T_TESTS_GRAPHICS_CORE_SCREEN_SURFACE_WIN_H
#define QR4T_TESTS_GRAPHICS_CORE_SCREEN_SURFACE_WIN_H

#include "toolkit/common/error_state.h"
#include "toolkit/graphics/colour_table.h"
#include "toolkit/graphics/gdi_context.h"
#include "toolkit/graphics/gr_area.h"
#include "toolkit/graphics/gr_driver.h"
#include "toolkit/graphics/gr_state.h"
#include "toolkit/graphics/hardcopy_dispatch.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

constexpr int SURFACE_WIDTH = 120;
constexpr int SURFACE_HEIGHT = 90;

class ScreenSurface : public ::testing::Test {
protected:
    void SetUp() override
    {
        dc_ = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc_, nullptr);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = SURFACE_WIDTH;
        bi.bmiHeader.biHeight = -SURFACE_HEIGHT;  // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap_, nullptr);
        old_ = SelectObject(dc_, bitmap_);
        gr_records_clear();
        GrTarget.kind = 2;
        GrTarget.number = 1;
        GrOutputSwitch.screen = 1;
        GrOutputSwitch.hardcopy = 0;
        GrGdiContext.display_colours = 1 << 24;
        GrGdiContext.rop2 = R2_COPYPEN;
        GrGdiContext.pen_kind = 0;
        GrGdiContext.pen_width = 1;
        IGrColourTableInit();
        gr_gdi_bind(dc_, 1);
        IGrSurfaceSetup(2, 1, SURFACE_WIDTH, SURFACE_HEIGHT);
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
    COLORREF pixel(int x, int y) const { return GetPixel(dc_, x, SURFACE_HEIGHT - 1 - y); }
    std::vector<COLORREF> snapshot() const
    {
        std::vector<COLORREF> p;
        for (int y = 0; y < SURFACE_HEIGHT; ++y)
            for (int x = 0; x < SURFACE_WIDTH; ++x)
                p.push_back(GetPixel(dc_, x, y));
        return p;
    }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

#endif
