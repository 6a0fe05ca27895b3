// Faults mended in the screen driver: a block move that does not move, and a deferred palette batch
// closed by a definition that changes nothing.
#include "tests/graphics_core/screen_surface_win.h"

#include "toolkit/graphics/fill_shapes.h"

namespace {

using ScreenDriverFaults = TextSurface;

// Fault: op 23 with the fill flag and a zero move painted the block's top row with colour 0, since the
// uncovered part of the source was taken as the strip above the destination. A block that does not
// move uncovers nothing: the picture stays as it was, with the fill flag or without.
TEST_F(ScreenDriverFaults, BlockMovedOntoItselfFillsNothing)
{
    gr_fill_pattern(4);
    gr_rectangle(0.1f, 0.1f, 0.6f, 0.6f);
    const std::vector<COLORREF> before = snapshot();
    auto& B = GrPrimitiveBlock;
    for (int fill : {1, 0}) {
        B.IX(1) = 10;  // a source box whose top rows lie inside the rectangle (rows 9 to 59)
        B.IY(1) = 20;
        B.IX(2) = 150;
        B.IY(2) = 50;
        B.IX(3) = 10;  // destination lower-left = source lower-left
        B.IY(3) = 20;
        B.NVAL = fill;
        IGrScreenDriver(GrOpMoveBlock);
        EXPECT_EQ(snapshot(), before) << "fill flag " << fill;
    }
}

// Fault: a deferred palette batch closed by a definition (defer flag 0) whose colour the palette
// already held was left open: that definition returned before anything, so the batch was never
// realised. It closes the batch now; the entries set while it was open stay.
TEST_F(ScreenDriverFaults, UnchangedColourClosesADeferredBatch)
{
    GrColourState.screen_class = 16;
    GrGdiContext.display_colours = 16;
    IGrPaletteBuild(1);
    ASSERT_NE(GrGdiContext.palette, nullptr);
    IGrPaletteRGB(40, 9, 9, 9, 1);  // deferred: colour 40 lies in standard slot 4
    EXPECT_EQ(GrGdiContext.palette_pending, 1);
    int unchanged = 0;
    IGrColourStdRGBGet(IGrColourDeviceIndex(56), unchanged);
    IGrColourDefine(56, unchanged, 0);
    EXPECT_EQ(GrGdiContext.palette_pending, 0) << "the batch is closed";
    PALETTEENTRY e = {};
    GetPaletteEntries(GrGdiContext.palette, 4, 1, &e);
    EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), RGB(9, 9, 9));
    // An unchanged colour with no batch open changes nothing either.
    IGrColourDefine(56, unchanged, 0);
    EXPECT_EQ(GrGdiContext.palette_pending, 0);
    IGrGdiRelease();
}

}  // namespace
