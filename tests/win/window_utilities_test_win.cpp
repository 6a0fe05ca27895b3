// Window utilities on a child window (scrolling, placement, title, cursor, clearing to the text
// background) and the held field change of the wait and poll.
#include "tests/win/win_test_support.h"
#include "toolkit/common/error_state.h"
#include "toolkit/common/sentinels.h"
#include "toolkit/graphics/entry.h"
#include "toolkit/graphics/gdi_context_win.h"
#include "toolkit/graphics/gr_state.h"
#include "toolkit/graphics/window_text.h"
#include "toolkit/win/dialogs_win.h"
#include "toolkit/win/entry.h"
#include "toolkit/win/message_codes.h"
#include "toolkit/win/offscreen_bitmap.h"
#include "toolkit/win/window_table_win.h"
#include "toolkit/win/window_utilities.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Gives each test a fresh 300 by 200 child window. SetUp opens it and TearDown closes it, while
// the main window is opened once for the whole suite.
class WindowUtilitiesTest : public ::testing::Test {
protected:
    // Runs once before any SetUp, so every child opened below has a main window to belong to.
    static void SetUpTestSuite() { open_test_main_window(); }
    void SetUp() override
    {
        // Stores the new handle in window_. The tests then draw and read pixels through
        // WIN_CURRENT.dc, which they take to be this child's.
        WWinOpenChild(window_, 7, 40, 40, 300, 200, "utilities");
        ASSERT_GE(window_, 1);
        // Flushes the messages the open produced, so later polls (the expose check in the scroll
        // test) see only what the test itself caused.
        drain_messages();
    }
    void TearDown() override
    {
        // Closes only while the slot still has a frame, so a window that a test already closed is
        // not closed twice.
        if (WIN_TABLE.slot[window_].frame)
            WWinCloseChild(window_);
        drain_messages();
    }
    // The client area that the placement and cursor checks measure against, as distinct from the
    // frame that carries the title and the maximised state.
    HWND client() const { return WIN_TABLE.slot[window_].client; }

    // Stays -1 until SetUp opens the window.
    int window_ = -1;
};

// Clears the whole client to red, moves the contents 20 pixels left with blue as the fill, and
// checks one pixel that moved, one pixel in the uncovered strip, and that no expose message
// follows.
TEST_F(WindowUtilitiesTest, ScrollFillsTheUncoveredStripWithoutAnExpose)
{
    WWinClear(0, 0, 299, 199, RGB(255, 0, 0));
    // Moving 20 pixels left uncovers columns 280..299 on the right. Column 290 lies in that strip,
    // and column 150 still shows red content moved in from column 170.
    WWinScroll(-20, 0, RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(WIN_CURRENT.dc, 150, 100), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(WIN_CURRENT.dc, 290, 100), RGB(0, 0, 255)) << "the strip the move uncovered";
    WinMessage m;
    // A false result shows that the scroll painted the strip itself instead of asking for a
    // repaint.
    EXPECT_FALSE(poll_for(MsgExpose, m));
}

TEST_F(WindowUtilitiesTest, ClearWithoutColourUsesTheTextBackground)
{
    // Selects entry 12 of WGrTextColours, which the clear with no colour is expected to paint
    // with.
    WGrTextColourSet(0, 12);
    WWinClear();
    EXPECT_EQ(GetPixel(WIN_CURRENT.dc, 10, 10), static_cast<COLORREF>(WGrTextColours[12]));
    // Resets the setting to 15, so later tests on the shared graphics state do not start from 12.
    WGrTextColourSet(0, 15);
}

TEST_F(WindowUtilitiesTest, PlacementSizesTheClientAndKeepsWhatIsNotGiven)
{
    int w = 250, h = 150;
    // w and h are in-out. Given sizes come back unchanged and size the client area, while
    // WIN_UNSET position and a last argument of -1 leave the rest as it was.
    WWinPlacement(WIN_UNSET, WIN_UNSET, w, h, -1);
    EXPECT_EQ(w, 250);
    EXPECT_EQ(h, 150);
    RECT r;
    GetClientRect(client(), &r);
    EXPECT_EQ(r.right, 250);
    EXPECT_EQ(r.bottom, 150);
    w = WIN_UNSET;
    h = WIN_UNSET;
    // With both sizes WIN_UNSET nothing is resized, and a last argument of 2 is expected to
    // maximise the frame.
    WWinPlacement(WIN_UNSET, WIN_UNSET, w, h, 2);
    EXPECT_TRUE(IsZoomed(WIN_TABLE.slot[window_].frame));
    w = WIN_UNSET;
    h = WIN_UNSET;
    // Restoring with 1 brings back the 250 by 150 set before the maximise, and writes it into the
    // unset w and h.
    WWinPlacement(WIN_UNSET, WIN_UNSET, w, h, 1);
    EXPECT_FALSE(IsZoomed(WIN_TABLE.slot[window_].frame));
    EXPECT_EQ(w, 250);
    EXPECT_EQ(h, 150);
}

TEST_F(WindowUtilitiesTest, TitleCursorAndInsideParent)
{
    // The view holds 14 characters with a NUL after the ninth. The frame's title is expected to
    // end at that NUL.
    WWinSetTitle(std::string_view("Molecules\0rest", 14));
    char text[64] = {};
    GetWindowTextA(WIN_TABLE.slot[window_].frame, text, sizeof text);
    EXPECT_STREQ(text, "Molecules");
    // Starting at -1 proves that the call wrote the 0, meaning that this child is not inside its
    // parent.
    int flag = -1;
    WWinIsInsideParent(flag);
    EXPECT_EQ(flag, 0);
    // Shape 3 is expected to be the system cross cursor, kept in WIN_TABLE.client_cursor. Shape 0
    // then puts it back for later tests.
    WCursorShape(3);
    EXPECT_EQ(WIN_TABLE.client_cursor, LoadCursor(nullptr, IDC_CROSS));
    WCursorShape(0);
    // The move takes client coordinates, so the expected point is 5,6 converted to screen
    // coordinates and compared with the real cursor position.
    WCursorMoveTo(5, 6);
    POINT want = {5, 6};
    ClientToScreen(client(), &want);
    POINT at;
    GetCursorPos(&at);
    EXPECT_EQ(at.x, want.x);
    EXPECT_EQ(at.y, want.y);
}

// A procedure that completes a button message and then a field change in one dispatch, as a dialog
// does when a push button takes the focus from a changed field.
LRESULT CALLBACK two_messages_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    // Both messages are posted inside the single dispatch of WM_APP, with window 77 and the
    // distinct values 5..8 so that each field can be checked on arrival.
    if (msg == WM_APP) {
        post_dialog_message(MsgButton, 77, 1, 0, -1, -1);
        post_dialog_message(MsgFieldChanged, 77, 5, 6, 7, 8);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

// Makes a button message and a field change appear within one dispatch, then checks that peeks
// return the button, then the held field change, then nothing.
TEST_F(WindowUtilitiesTest, FieldChangeAfterAnotherMessageIsHeldForTheNextPoll)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = two_messages_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QR4T two messages";
    RegisterClassA(&wc);
    HWND w =
        CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(w, nullptr);
    // Turns field-change messages on for this test; they are turned off again before the window is
    // destroyed.
    WMessageEnable(MsgFieldChanged, 1);
    PostMessageA(w, WM_APP, 0, 0);
    int type = 0;
    WinMessage m;
    // This first peek dispatches WM_APP, so both messages arise within it. The button is returned
    // and the field change is held.
    WMsgPeek(type, m);
    EXPECT_EQ(type, MsgButton);
    WMsgPeek(type, m);
    EXPECT_EQ(type, MsgFieldChanged) << "delivered before anything of the queue";
    EXPECT_EQ(m.window, 77);
    EXPECT_EQ(m.value1, 5);
    EXPECT_EQ(m.value2, 6);
    EXPECT_EQ(m.x, 7);
    EXPECT_EQ(m.y, 8);
    // With the held change used up and the queue empty, a third peek gives MsgNone.
    WMsgPeek(type, m);
    EXPECT_EQ(type, MsgNone);
    WMessageEnable(MsgFieldChanged, 0);
    DestroyWindow(w);
}

// A caption-less child-style dialog fills a child window that it is combined with; it cannot be hidden
// on its own, keeps the window's size, and goes when the window closes.
TEST(CombinedDialog, FillsItsWindowAndClosesWithIt)
{
    // This plain TEST has no fixture, so it opens the main window itself.
    open_test_main_window();
    // Reading option 1 returns the last error and clears it. This clears anything left over, so
    // each later read sees only this test's errors.
    IErrorInfo(1);
    int h = -1;
    // Opening with dialog id 9003 combines that dialog with the new window. The read that follows
    // expects that no error was reported.
    WWinOpenChild(h, 7 | 8, 10, 10, 500, 400, 9003, "combined", 0);
    ASSERT_GE(h, 1);
    EXPECT_EQ(IErrorInfo(1), 0);
    // The combined frame carries a record; its inner handle is the dialog, a child of the window's
    // client area.
    const WinRecord* r = win_record(WIN_TABLE.slot[h].frame);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, 3);
    HWND dialog = r->inner;
    EXPECT_EQ(GetParent(dialog), WIN_TABLE.slot[h].client);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_FALSE(IsZoomed(WIN_TABLE.slot[h].frame)) << "a combined window does not open maximised";
    RECT d, c;
    GetWindowRect(dialog, &d);
    GetClientRect(WIN_TABLE.slot[h].client, &c);
    // GetClientRect's left and top are 0, so right and bottom are the client's width and height,
    // compared with the dialog's outer size.
    EXPECT_EQ(c.right, d.right - d.left);
    EXPECT_EQ(c.bottom, d.bottom - d.top);
    EXPECT_EQ(dialog_record(current_dialog_window())->id, 9003);
    // Hiding the current dialog is refused with 1047, "Current dialog which is combined with a
    // window".
    WDialogHide();
    EXPECT_EQ(IErrorInfo(1), 1047);
    int w = 10, hh = 10;
    // Asking for 10 by 10 is expected to leave the width at the dialog's, written back into w.
    WWinPlacement(WIN_UNSET, WIN_UNSET, w, hh, -1);
    EXPECT_EQ(w, c.right) << "the size stays the dialog's";
    int inside = -1;
    // The last argument names h as the parent. The open fails, leaves inside at -1 and reports
    // 1046.
    WWinOpenChild(inside, 7 | 16, 0, 0, 5000, 5000, 0, "inside", h);
    EXPECT_EQ(inside, -1);
    EXPECT_EQ(IErrorInfo(1), 1046) << "no window inside a window combined with a dialog";
    // Closing the window destroys the dialog and frees its slot, so id 9003 no longer finds a
    // slot.
    WWinCloseChild(h);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(WDialogSlotFromId(9003), -1);

    // Dialog 9001 is expected to have a caption. The window still opens, but with error 1045 and
    // without a combined record.
    WWinOpenChild(h, 7, 10, 10, 200, 100, 9001, "framed dialog", 0);
    EXPECT_EQ(IErrorInfo(1), 1045) << "a dialog with a caption cannot be combined";
    ASSERT_GE(h, 1);
    EXPECT_EQ(win_record(WIN_TABLE.slot[h].frame), nullptr);
    WWinCloseChild(h);
    drain_messages();
}

// The main window combined with a dialog takes the dialog's size and drops the maximise box.
TEST(CombinedDialog, MainWindowTakesTheDialogsSize)
{
    // Everything is closed first, since the main window is to be reopened combined with dialog
    // 9003.
    WWinCloseDown();
    WWinOpenMain(0x43 | 4, WIN_UNSET, WIN_UNSET, 900, 700, 0, 9003, "QR4T combined main");
    ASSERT_EQ(WIN_CURRENT.main_open, -1);
    const WinRecord* r = win_record(WIN_TABLE.slot[0].frame);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, 3);
    RECT d, c;
    GetWindowRect(r->inner, &d);
    GetClientRect(WIN_TABLE.slot[0].client, &c);
    EXPECT_EQ(c.right, d.right - d.left);
    EXPECT_EQ(c.bottom, d.bottom - d.top);
    EXPECT_FALSE(GetWindowLongA(WIN_TABLE.slot[0].frame, GWL_STYLE) & WS_MAXIMIZEBOX);
    // Closing down changes the enable words, so they are reset, and a plain main window is
    // reopened for the tests that follow.
    WWinCloseDown();
    WMsgEnableReset();
    open_test_main_window();
}

// The close-down takes everything down: windows, loaded dialogs, off-screen bitmaps; afterwards no
// bitmap is selected and the enable words are those of the close-down.
TEST(WindowCloseDown, DestroysWindowsDialogsAndBitmaps)
{
    open_test_main_window();
    int child = -1;
    WWinOpenChild(child, 7, 10, 10, 100, 80, "closing");
    ASSERT_GE(child, 1);
    HWND child_frame = WIN_TABLE.slot[child].frame;
    WDialogLoad(9001);
    ASSERT_GT(DIALOG_TABLE.count, 0);
    HWND dialog = current_dialog_window();
    int bitmap = 0;
    WBitmapCreate(bitmap, 20, 20);
    ASSERT_GE(bitmap, 1);
    // Makes the bitmap the drawing target, so the close-down must also deselect it.
    IGrSelectTarget(2, bitmap);
    ASSERT_EQ(GrTarget.kind, 2);

    WWinCloseDown();
    EXPECT_FALSE(IsWindow(child_frame));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(DIALOG_TABLE.count, 0);
    EXPECT_EQ(current_dialog_window(), nullptr);
    // Each of the 20 slots must report width 0 after the close-down, meaning that no bitmap is
    // left.
    for (int slot = 0; slot < 20; ++slot) {
        int w = -1, h = -1;
        IGrBitmapSize(slot, w, h);
        EXPECT_EQ(w, 0) << "slot " << slot;
    }
    EXPECT_EQ(GrGdiContext.bitmap, -1);
    for (const WinSlot& s : WIN_TABLE.slot)
        EXPECT_EQ(s.frame, nullptr);
    // The enable words after a close-down: mouse-up is off and key is on. The reset after them
    // restores the defaults for later tests.
    EXPECT_EQ(WMsgEnableGet(MsgMouseUp), 0);
    EXPECT_EQ(WMsgEnableGet(MsgKey), 1);
    WMsgEnableReset();
    open_test_main_window();
}

}  // namespace
