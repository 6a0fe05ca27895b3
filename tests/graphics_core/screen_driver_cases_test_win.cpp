// Cases of the screen driver that one picture each cannot show: the op gate, op 18's reset of the
// device facts and caches, the small-sector rule in every quadrant, op 34's two outlines, op 23 for
// every way a block can move, and a deferred palette batch realised once, when it closes.
#include "tests/graphics_core/screen_surface_win.h"
#include "toolkit/graphics/colour_table.h"
#include "toolkit/graphics/gdi_context_win.h"
#include "toolkit/graphics/gr_driver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int W = SURFACE_WIDTH;
constexpr int H = SURFACE_HEIGHT;
constexpr int RED = 31;
constexpr int INK = 223;  // black; colour 0 is white, the fill of a moved block
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF RED_RGB = RGB(255, 0, 0);

class ScreenDriverCases : public ScreenSurface {
protected:
    int count(COLORREF c) const
    {
        int n = 0;
        for (COLORREF p : snapshot())
            n += p == c ? 1 : 0;
        return n;
    }
    // Op 10 over the block box x1..x2, y1..y2 in a colour number.
    static void box(int colour, int x1, int y1, int x2, int y2)
    {
        gr_colour_n(colour);
        auto& B = GrPrimitiveBlock;
        B.IX(1) = x1;
        B.IY(1) = y1;
        B.IX(2) = x2;
        B.IY(2) = y2;
        IGrScreenDriver(GrOpRectangleSolid);
    }
    // A sector or arc op about (cx, cy) of radius r from angle a (radians) over a sweep (radians).
    static void sector(int op, int cx, int cy, float r, double a, double sweep)
    {
        auto& B = GrPrimitiveBlock;
        B.IX(1) = cx;
        B.IY(1) = cy;
        B.X(2) = r;
        B.Y(2) = r;
        B.X(3) = static_cast<float>(a);
        B.Y(3) = static_cast<float>(a + sweep);
        B.X(4) = static_cast<float>(a * 180.0 / std::numbers::pi);
        B.Y(4) = static_cast<float>(sweep * 180.0 / std::numbers::pi);
        IGrScreenDriver(op);
    }
};

// Codes outside 2..38 and the hardcopy-only codes 1, 36 and 37 leave the surface untouched, and so does
// every code while the screen output is off.
TEST_F(ScreenDriverCases, OpGate)
{
    box(RED, 10, 10, 40, 30);
    const std::vector<COLORREF> before = snapshot();
    auto& B = GrPrimitiveBlock;
    B.IX(1) = 0;  // a box over the whole surface, for any code read as a fill
    B.IY(1) = 0;
    B.IX(2) = W - 1;
    B.IY(2) = H - 1;
    const int outside[] = {-1, 0, GrOpInitialise, GrOpLineJoin, GrOpLineCap, 39, 1000};
    for (int op : outside) {
        IGrScreenDriver(op);
        EXPECT_EQ(snapshot(), before) << "op " << op;
    }
    GrOutputSwitch.screen = 0;
    const int drawing[] = {GrOpRectangleSolid, GrOpClear, GrOpPoint};
    for (int op : drawing) {
        IGrScreenDriver(op);
        EXPECT_EQ(snapshot(), before) << "op " << op << " with the screen output off";
    }
}

// Op 18 sets the screen's device facts and forgets the font and the open palette batch, so that the
// next op 21 creates a font.
TEST_F(ScreenDriverCases, OpenResetsFactsAndCaches)
{
    auto& G = GrGdiContext;
    GrTextState.hardware_face = 2;
    GrTextState.family = 2;
    GrTextState.char_width = 0.1f;
    GrTextState.char_height = 0.2f;
    IGrScreenDriver(GrOpFont);
    const std::array<int, 5> made = G.font_cache;
    ASSERT_NE(made[0], -1);
    struct Case {
        int display_colours;
        int true_colour;
    } cases[] = {{1 << 24, 1}, {256, 0}, {65536, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display_colours);
        G.display_colours = c.display_colours;
        G.palette_pending = 1;
        GrDeviceInfo = GrDeviceInfoRecord{};
        GrDeviceInfo.angle_resolution[0] = GrDeviceInfo.platform[0] = GrDeviceInfo.true_colour[0] = 7;
        GrDeviceInfo.text_real[0] = 0.0f;
        GrDeviceInfo.text_word[0] = 0;
        IGrScreenDriver(GrOpOpen);
        EXPECT_EQ(GrDeviceInfo.angle_resolution[0], 360);
        EXPECT_EQ(GrDeviceInfo.platform[0], 2);
        EXPECT_EQ(GrDeviceInfo.true_colour[0], c.true_colour);
        EXPECT_EQ(GrDeviceInfo.text_real[0], 1.7e38f);
        EXPECT_EQ(GrDeviceInfo.text_word[0], 8);
        EXPECT_EQ(G.font_cache, (std::array<int, 5>{-1, -1, -1, -1, -1}));
        EXPECT_EQ(std::string(G.font_cache_name.data(), G.font_cache_name.size()), std::string(100, ' '));
        EXPECT_EQ(G.palette_pending, 0);
        // Unchanged text settings, yet a font is made again: the cache takes the settings back.
        IGrScreenDriver(GrOpFont);
        EXPECT_EQ(G.font_cache, made);
    }
}

// A sector of a small sweep whose two boundary points fall on one pixel is a thin wedge in every
// quadrant: the end point moves one pixel along the sweep, so that the device does not draw the full
// ellipse. Solid sectors (op 14) and arcs with their radii (op 34) alike.
TEST_F(ScreenDriverCases, SmallSectorInEveryQuadrant)
{
    constexpr int CX = 50, CY = 40;
    constexpr float R = 30.0f;
    const double starts[] = {0.323, 1.894, 3.465, 5.035};  // one angle in each quadrant
    for (int op : {GrOpPieSolid, GrOpArc}) {
        for (double a : starts) {
            SCOPED_TRACE(testing::Message() << "op " << op << " start " << a);
            constexpr double SWEEP = 0.001;
            // Both boundary points truncate to one pixel.
            ASSERT_EQ(std::trunc(CX + R * std::cos(a)), std::trunc(CX + R * std::cos(a + SWEEP)));
            ASSERT_EQ(std::trunc(CY + R * std::sin(a)), std::trunc(CY + R * std::sin(a + SWEEP)));
            IGrScreenDriver(GrOpClear);
            gr_colour_n(INK);
            GrPrimitiveBlock.FILL(FILL_STYLE) = 0;
            GrPrimitiveBlock.FILL(FILL_DENSITY) = 1;  // op 34: the curve and both radii
            sector(op, CX, CY, R, a, SWEEP);
            const int ink = count(BLACK);
            EXPECT_GT(ink, 0);
            // A full ellipse has some 2800 pixels filled, or 240 on its outline with the radii.
            EXPECT_LT(ink, op == GrOpArc ? 130 : 200);
            // The side of the centre away from the wedge stays white.
            EXPECT_EQ(pixel(CX - static_cast<int>(20 * std::cos(a)), CY - static_cast<int>(20 * std::sin(a))),
                      WHITE);
        }
    }
}

// Op 34 draws an unfilled pie (curve and both radii) when the hatch density is below 3 or the fill
// style is at least 1, else the bare arc; the inside is never filled.
TEST_F(ScreenDriverCases, ArcWithOrWithoutItsRadii)
{
    constexpr int CX = 40, CY = 30;
    struct Case {
        int style, density;
        bool radii;
    } cases[] = {{0, 1, true}, {0, 2, true}, {0, 3, false}, {0, 5, false}, {1, 3, true}, {4, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " density " << c.density);
        IGrScreenDriver(GrOpClear);
        gr_colour_n(INK);
        GrPrimitiveBlock.FILL(FILL_STYLE) = c.style;
        GrPrimitiveBlock.FILL(FILL_DENSITY) = c.density;
        sector(GrOpArc, CX, CY, 30.0f, 0.0, std::numbers::pi / 2);  // the quarter from +x to +y
        EXPECT_EQ(pixel(CX + 10, CY) == BLACK, c.radii) << "on the radius along +x";
        EXPECT_EQ(pixel(CX, CY + 10) == BLACK, c.radii) << "on the radius along +y";
        int curve = 0;  // the curve near 45 degrees, at (CX + 21.2, CY + 21.2)
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                curve += pixel(CX + 21 + dx, CY + 21 + dy) == BLACK ? 1 : 0;
        EXPECT_GT(curve, 0);
        EXPECT_EQ(pixel(CX + 8, CY + 8), WHITE) << "inside the quarter";
    }
}

// Op 23 in each of its cases: a block moved along one axis, along both, or away from itself. The
// destination holds the block; with the fill flag the part of the source it leaves is colour 0, without
// it that part keeps the block; nothing else changes. (A block moved by nothing is left out here.)
TEST_F(ScreenDriverCases, BlockMoveInEachDirection)
{
    constexpr int X1 = 40, Y1 = 30, X2 = 69, Y2 = 49;  // the source block, 30 x 20
    struct Case {
        const char* what;
        int dx, dy;
        int fill;
    } cases[] = {
        {"up", 0, 6, 1},
        {"down", 0, -6, 1},
        {"left", -8, 0, 1},
        {"right", 8, 0, 1},
        {"left and up", -8, 6, 1},
        {"left and down", -8, -6, 1},
        {"right and up", 8, 6, 1},
        {"right and down", 8, -6, 1},
        {"clear of itself", -40, -30, 1},
        {"above, overlapping in x", 8, 25, 1},
        {"beside, overlapping in y", 30, 5, 1},
        {"right and up, no fill", 8, 6, 0},
    };
    auto inside = [](int x, int y, int x1, int y1, int x2, int y2) {
        return x >= x1 && x <= x2 && y >= y1 && y <= y2;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box(RED, 0, 0, W - 1, H - 1);
        box(INK, X1, Y1, X2, Y2);
        ASSERT_EQ(count(BLACK), 30 * 20);
        auto& B = GrPrimitiveBlock;
        B.IX(1) = X1;
        B.IY(1) = Y1;
        B.IX(2) = X2;
        B.IY(2) = Y2;
        B.IX(3) = X1 + c.dx;
        B.IY(3) = Y1 + c.dy;
        B.NVAL = c.fill;
        IGrScreenDriver(GrOpMoveBlock);
        int wrong = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                COLORREF want = RED_RGB;
                if (inside(x, y, X1 + c.dx, Y1 + c.dy, X2 + c.dx, Y2 + c.dy))
                    want = BLACK;
                else if (inside(x, y, X1, Y1, X2, Y2))
                    want = c.fill ? WHITE : BLACK;
                if (pixel(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// On a palette display a deferred batch of colour definitions changes the palette's entries without
// realising it; the definition without the defer flag that closes the batch realises it once. A
// definition outside a batch realises at once, an unchanged colour not at all.
TEST_F(ScreenDriverCases, PaletteRealisedOncePerBatch)
{
    auto& G = GrGdiContext;
    GrColourState.screen_class = 16;
    G.display_colours = 16;
    IGrPaletteBuild(1);
    ASSERT_NE(G.palette, nullptr);
    const HGDIOBJ stock = GetStockObject(DEFAULT_PALETTE);
    // The palette is selected into the context when it is realised: the stock palette put back in
    // between shows each realisation.
    auto realised = [&] {
        const bool was = GetCurrentObject(dc_, OBJ_PAL) == G.palette;
        SelectPalette(dc_, static_cast<HPALETTE>(stock), FALSE);
        return was;
    };
    realised();
    for (int k = 0; k < 50; ++k) {
        SCOPED_TRACE(k);
        IGrPaletteRGB(16 + k, k + 1, 2 * k + 1, 3 * k + 1, 1);
        EXPECT_FALSE(realised());
        EXPECT_EQ(G.palette_pending, 1);
    }
    IGrPaletteRGB(20, 200, 100, 50, 0);
    EXPECT_TRUE(realised()) << "the closing definition realises the batch";
    EXPECT_EQ(G.palette_pending, 0);
    IGrPaletteRGB(21, 10, 20, 30, 0);
    EXPECT_TRUE(realised()) << "a single definition realises at once";
    IGrPaletteRGB(21, 10, 20, 30, 0);
    EXPECT_FALSE(realised()) << "the palette holds that colour already";
    IGrGdiRelease();
}

}  // namespace
