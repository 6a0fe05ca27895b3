// Text on the screen (ops 21 and 22): where a string is written for each justification and text mode,
// its base line below the text's middle line along the normal, the opaque background, and the
// character cells per surface width that op 21 leaves for graphics text.
//
// In the character modes (1 and 2) the screen writes the whole string with the font's own spacing,
// centred between the start and end point that graphics text measured, instead of one character in
// each uniform cell: a proportional string set in uniform cells misses the length it was measured
// with (the section legend's labels stood 20 pixels off their ticks).
#include "tests/graphics_core/screen_surface_win.h"

#include <cmath>

namespace {

class ScreenText : public TextSurface {
protected:
    // A proportional (2) or fixed-pitch (1) hardware face, or none (0), in a font of the family.
    static void font(int face, int family, int style = 0)
    {
        auto& T = GrTextState;
        T.hardware_face = face;
        T.family = family;
        T.style = style;
        T.char_width = 0.05f;
        T.char_height = 0.4f;
        IGrScreenDriver(GrOpFont);
    }
    static void angle(float degrees)
    {
        auto& T = GrTextState;
        T.angle = degrees;
        T.angle_cos = static_cast<float>(std::cos(degrees * 3.14159265358979 / 180.0));
        T.angle_sin = static_cast<float>(std::sin(degrees * 3.14159265358979 / 180.0));
    }
    // The base line's offset below the text's middle line: ascent less half the height.
    static double baseline_offset() { return GrTextState.font_ascent - 0.5 * GrTextState.font_height; }
};

// Whole-string mode places the string by the justification (left at the start, centred on the
// midpoint, right at the end); a fixed-pitch face is always left-aligned. The character modes centre
// the whole string on the midpoint whatever the justification.
TEST_F(ScreenText, JustificationAndTextModesPlaceTheString)
{
    enum Place {
        LEFT,
        CENTRED,
        RIGHT
    };
    const struct {
        int face, family, mode, justification;
        Place place;
    } cases[] = {
        {2, 2, 0, 0, LEFT},    {2, 2, 0, 1, CENTRED}, {2, 2, 0, 2, RIGHT},
        {1, 1, 0, 2, LEFT},    {1, 1, 0, 1, LEFT},    {2, 2, 1, 0, CENTRED},
        {2, 2, 2, 2, CENTRED}, {0, 3, 1, 0, CENTRED}, {2, 3, 0, 2, RIGHT},
    };
    for (const auto& c : cases) {
        IGrScreenDriver(GrOpClear);
        font(c.face, c.family);
        GrTextState.text_mode = c.mode;
        GrTextState.justification = c.justification;
        text_op("HIH", 40.0f, 50.0f, 160.0f, 50.0f);
        const RECT r = ink(SURFACE_BLACK);
        const std::string what = "face " + std::to_string(c.face) + " mode " + std::to_string(c.mode) +
                                 " justification " + std::to_string(c.justification);
        ASSERT_LE(r.left, r.right) << what;
        switch (c.place) {
        case LEFT:
            EXPECT_GE(r.left, 40) << what;
            EXPECT_LE(r.left, 44) << what;
            break;
        case CENTRED: EXPECT_NEAR((r.left + r.right) / 2.0, 100.0, 2.0) << what; break;
        case RIGHT:
            EXPECT_LE(r.right, 159) << what;
            EXPECT_GE(r.right, 155) << what;
            break;
        }
    }
}

// The base line lies below the text's middle line by ascent - height / 2, along the text's normal: at
// angle 0 the letters stand on the row that far below the start point, at 90 degrees they stand on
// the column that far to the right of it.
TEST_F(ScreenText, BaseLineLiesBelowTheMiddleLineAlongTheNormal)
{
    for (int mode : {0, 1}) {
        IGrScreenDriver(GrOpClear);
        angle(0.0f);
        font(2, 2);
        GrTextState.text_mode = mode;
        GrTextState.justification = 0;
        text_op("HIH", 40.0f, 50.0f, 160.0f, 50.0f);
        const double d = baseline_offset();
        ASSERT_GT(d, 0.0);
        const RECT flat = ink(SURFACE_BLACK);
        EXPECT_NEAR(flat.top, std::trunc(50.0 - d) + 1.0, 1.0) << "mode " << mode;  // the lowest ink row
        EXPECT_GT(flat.bottom, 50) << "mode " << mode;  // the letters reach above the middle line

        IGrScreenDriver(GrOpClear);
        angle(90.0f);
        font(2, 2);
        text_op("HIH", 100.0f, 10.0f, 100.0f, 90.0f);
        const RECT upright = ink(SURFACE_BLACK);
        EXPECT_NEAR(upright.right, std::trunc(100.0 + d) - 1.0, 1.0) << "mode " << mode;
        EXPECT_LT(upright.left, 100) << "mode " << mode;
    }
    angle(0.0f);
}

// Style bit 8 writes the string on a box of the previous colour, except with the fixed-pitch face and
// in the character modes, which write transparently.
TEST_F(ScreenText, OpaqueBackgroundInThePreviousColour)
{
    const COLORREF red = RGB(255, 0, 0);
    const struct {
        int face, family, style, mode;
        bool box;
    } cases[] = {
        {2, 2, 8, 0, true}, {2, 3, 9, 0, true}, {2, 2, 0, 0, false}, {1, 1, 8, 0, false}, {2, 2, 8, 1, false},
    };
    for (const auto& c : cases) {
        IGrScreenDriver(GrOpClear);
        gr_colour_n(31);  // previous red, current black
        gr_colour_n(223);
        font(c.face, c.family, c.style);
        GrTextState.text_mode = c.mode;
        GrTextState.justification = 0;
        text_op("HIH", 40.0f, 50.0f, 160.0f, 50.0f);
        const RECT box = ink(red);
        const std::string what = "face " + std::to_string(c.face) + " style " + std::to_string(c.style) +
                                 " mode " + std::to_string(c.mode);
        EXPECT_EQ(box.left <= box.right, c.box) << what;
        if (c.box) {
            const RECT letters = ink(SURFACE_BLACK);
            EXPECT_LE(box.left, letters.left) << what;
            EXPECT_GE(box.right, letters.right) << what;
        }
    }
}

// Op 21 leaves the number of average letters across the surface, (W - 0.01) x 52 / the width of the
// letters A..Z a..z in the font, for every face: graphics text measures proportional text on the
// screen in these cells, and a face without them would give every string no width.
TEST_F(ScreenText, CellsPerWidthForEveryFace)
{
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const struct {
        int face, family;
    } cases[] = {{0, 2}, {0, 3}, {1, 1}, {2, 2}, {2, 3}};
    for (const auto& c : cases) {
        GrTextState.screen_cells_x = 0.0f;
        font(c.face, c.family);
        SIZE size = {};
        ASSERT_TRUE(GetTextExtentPoint32A(dc(), letters, 52, &size));
        ASSERT_GT(size.cx, 0);
        EXPECT_FLOAT_EQ(GrTextState.screen_cells_x,
                        static_cast<float>(double(GrSurface.extent_x) * 52.0 / size.cx))
            << "face " << c.face << " family " << c.family;
    }
}

}  // namespace
