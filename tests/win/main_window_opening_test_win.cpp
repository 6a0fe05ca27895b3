// Opening the main window from the application's record: where the frame lands for defaulted and given
// positions, the client size for a defaulted size, the status bar keeping a centred frame centred, no
// expose from the opening itself; and the frame's timer and non-client click messages.
#include "tests/win/win_test_support.h"
#include "toolkit/win/entry.h"
#include "toolkit/win/message_codes.h"
#include "toolkit/win/window_table_win.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

constexpr int FIXED_FRAME = 0x43;  // system menu, minimise box, fixed frame
constexpr int STATUS_BAR = 32;

// Each test opens the main window its own way; the shared one of the other suites comes back after.
class MainWindowOpening : public ::testing::Test {
protected:
    void SetUp() override
    {
        WWinCloseDown();
        read_screen_info();
    }
    void TearDown() override
    {
        WWinCloseDown();
        WMsgEnableReset();
        open_test_main_window();
    }
    static void open(int flags, int x, int y, int width, int height)
    {
        WinOpenRecord r;
        r.flags = flags;
        r.x = x;
        r.y = y;
        r.width = width;
        r.height = height;
        r.title = "QR4T opening test";
        WWinOpen(r);
    }
    static RECT rect_of(HWND w)
    {
        RECT r = {0, 0, 0, 0};
        GetWindowRect(w, &r);
        return r;
    }
    // Polls (with short sleeps, so that a system timer can expire) until a message of the type comes.
    static bool wait_for(int wanted, WinMessage& m)
    {
        int type = MsgNone;
        for (int i = 0; i < 200; ++i) {
            WMsgPeek(type, m);
            if (type == wanted)
                return true;
            if (type == MsgNone)
                Sleep(5);
        }
        return false;
    }
};

// A negative x or y centres the frame on the screen, 0 puts it at the screen's edge, and a width or
// height of 0 gives a client of 80 % of the screen's; the size asked for is the client's, not the
// frame's.
TEST_F(MainWindowOpening, PlacementAndSizeFromTheRecord)
{
    const int sw = WIN_SCREEN.width, sh = WIN_SCREEN.height;
    constexpr int CENTRED = -1;  // expected position: (screen - frame) / 2
    struct Case {
        const char* what;
        int x, y, width, height;  // the record
        int want_x, want_y;       // the frame's corner, or CENTRED
        int want_width, want_height;
    } cases[] = {
        {"-5 centres both ways", -5, -5, 400, 300, CENTRED, CENTRED, 400, 300},
        {"any negative centres", -1, -200, 400, 300, CENTRED, CENTRED, 400, 300},
        {"0 is the screen's edge", 0, 0, 400, 300, 0, 0, 400, 300},
        {"x centred, y given", -5, 17, 400, 300, CENTRED, 17, 400, 300},
        {"x given, y centred", 23, -5, 400, 300, 23, CENTRED, 400, 300},
        {"size 0 is 80 % of the screen", -5, -5, 0, 0, CENTRED, CENTRED, sw * 80 / 100, sh * 80 / 100},
        {"a negative size too", 0, 0, -3, 150, 0, 0, sw * 80 / 100, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WWinCloseDown();
        open(FIXED_FRAME, c.x, c.y, c.width, c.height);
        ASSERT_NE(WIN_TABLE.slot[0].frame, nullptr);
        RECT client = {0, 0, 0, 0};
        GetClientRect(WIN_TABLE.slot[0].client, &client);
        EXPECT_EQ(client.right, c.want_width);
        EXPECT_EQ(client.bottom, c.want_height);
        const RECT frame = rect_of(WIN_TABLE.slot[0].frame);
        const int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
        EXPECT_GT(fw, c.want_width) << "the frame's borders lie around the client";
        EXPECT_EQ(frame.left, c.want_x == CENTRED ? (sw - fw) / 2 : c.want_x);
        EXPECT_EQ(frame.top, c.want_y == CENTRED ? (sh - fh) / 2 : c.want_y);
    }
}

// The status bar grows the frame by its height; with a defaulted y the frame moves up by half of it,
// so that it stays centred, while a given y stays where it is. The client keeps the size asked for.
// (A status bar with flag 8, open maximised, is left out here.)
TEST_F(MainWindowOpening, StatusBarKeepsACentredFrameCentred)
{
    const int sh = WIN_SCREEN.height;
    struct Case {
        int y;
        bool centred;
    } cases[] = {{-5, true}, {40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        WWinCloseDown();
        open(FIXED_FRAME | STATUS_BAR, -5, c.y, 400, 300);
        const WinSlot& s = WIN_TABLE.slot[0];
        ASSERT_NE(s.status_bar, nullptr);
        const RECT bar = rect_of(s.status_bar);
        const int grow = bar.bottom - bar.top;
        ASSERT_GT(grow, 0);
        RECT client = {0, 0, 0, 0};
        GetClientRect(s.client, &client);
        EXPECT_EQ(client.right, 400);
        EXPECT_EQ(client.bottom, 300);
        const RECT frame = rect_of(s.frame);
        const int without_bar = frame.bottom - frame.top - grow;
        EXPECT_EQ(frame.top, c.centred ? (sh - without_bar) / 2 - grow / 2 : c.y);
        RECT inside = {0, 0, 0, 0};
        GetClientRect(s.frame, &inside);
        POINT bottom = {0, inside.bottom};
        ClientToScreen(s.frame, &bottom);
        EXPECT_EQ(bar.bottom, bottom.y) << "the bar lies at the bottom of the frame's client area";
    }
}

// The opening paints the client itself: no expose reaches the application from it.
TEST_F(MainWindowOpening, OpeningRaisesNoExpose)
{
    open(FIXED_FRAME, -5, -5, 300, 200);
    ASSERT_TRUE(IsWindowVisible(WIN_TABLE.slot[0].frame));
    WinMessage m;
    EXPECT_FALSE(poll_for(MsgExpose, m));
    // An invalidated client does raise one: the poll above would have seen it.
    InvalidateRect(WIN_TABLE.slot[0].client, nullptr, FALSE);
    EXPECT_TRUE(poll_for(MsgExpose, m));
}

// A timer of the frame raises MsgTimer with its id once: the frame kills the system timer.
TEST_F(MainWindowOpening, FrameTimerRaisesItsIdOnce)
{
    open(FIXED_FRAME, -5, -5, 300, 200);
    drain_messages();
    HWND frame = WIN_TABLE.slot[0].frame;
    ASSERT_NE(SetTimer(frame, 42, 1, nullptr), 0u);
    WinMessage m;
    ASSERT_TRUE(wait_for(MsgTimer, m));
    EXPECT_EQ(m.value1, 42);
    EXPECT_EQ(m.window, 0);
    EXPECT_FALSE(KillTimer(frame, 42)) << "the timer was killed when it expired";
    EXPECT_FALSE(wait_for(MsgTimer, m));
}

// A mouse button pressed on the frame outside the client raises MsgNonClientClick with the button,
// except on the minimise button. (Hit codes whose default handling starts no tracking loop.)
TEST_F(MainWindowOpening, NonClientClicksNameTheirButton)
{
    open(FIXED_FRAME, -5, -5, 300, 200);
    WMsgEnableSet(MsgNonClientClick, 1);
    drain_messages();
    HWND frame = WIN_TABLE.slot[0].frame;
    struct Case {
        UINT message;
        WPARAM hit;
        int button;  // 0: no message
    } cases[] = {
        {WM_NCLBUTTONDOWN, HTNOWHERE, 1}, {WM_NCMBUTTONDOWN, HTNOWHERE, 2}, {WM_NCRBUTTONDOWN, HTNOWHERE, 3},
        {WM_NCMBUTTONDOWN, HTCAPTION, 2}, {WM_NCMBUTTONDOWN, HTREDUCE, 0},  {WM_NCRBUTTONDOWN, HTREDUCE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " hit " << c.hit);
        PostMessageA(frame, c.message, c.hit, MAKELPARAM(5, 5));  // through the queue, as a click comes
        WinMessage m;
        const bool raised = poll_for(MsgNonClientClick, m);
        EXPECT_EQ(raised, c.button != 0);
        if (raised) {
            EXPECT_EQ(m.value1, c.button);
            EXPECT_EQ(m.window, 0);
        }
        drain_messages();
    }
    // Switched off (as after the toolkit's start), the clicks raise nothing.
    WMsgEnableSet(MsgNonClientClick, 0);
    PostMessageA(frame, WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(5, 5));
    WinMessage m;
    EXPECT_FALSE(poll_for(MsgNonClientClick, m));
}

}  // namespace
