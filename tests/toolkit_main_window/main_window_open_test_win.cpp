// Opening the main window: a combined dialog that holds numeric and grid fields before any dialog was
// loaded, the place of a centred frame with a status bar, a number pasted into the combined dialog's
// integer grid column, and the two failures that end the start-up. Each test opens the main window
// itself and closes everything down.
#include "tests/toolkit_win/box_driver_win.h"
#include "tests/win/win_test_support.h"
#include "toolkit/common/error_state.h"
#include "toolkit/common/sentinels.h"
#include "toolkit/grid/grid.h"
#include "toolkit/grid/grid_win.h"
#include "toolkit/win/dialogs.h"
#include "toolkit/win/dialogs_win.h"
#include "toolkit/win/window_table_win.h"
#include "toolkit/win/window_utilities.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

constexpr int COMBINED_DIALOG = 9301;
constexpr int INTEGER_FIELD = 9311, REAL_SPIN = 9312, GRID = 9313;
constexpr int SYSTEM_MENU_MINIMISE_FIXED = 0x43, MAXIMISED = 8, STATUS_BAR = 32, HIDDEN = 128;

void open_main(int flags, int dialog)
{
    WWinOpenMain(flags, WIN_UNSET, WIN_UNSET, 400, 300, 0, dialog, "QR4T main window test");
}

// Fault: the main window registered neither the numeric field classes nor the grid's, so a dialog
// holding such fields could not be combined with it (error 1007) unless some dialog had been loaded
// (or the grid registered) before. This test runs first in its program: nothing is registered yet.
TEST(MainWindowOpen, RegistersTheFieldClassesOfACombinedDialog)
{
    WNDCLASSA probe;
    ASSERT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "INTEGEREDIT", &probe)) << "registered before";
    ASSERT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "ZAVAZER", &probe)) << "registered before";
    IErrorInfo(1);
    open_main(SYSTEM_MENU_MINIMISE_FIXED, COMBINED_DIALOG);
    EXPECT_EQ(IErrorInfo(1), 0);
    EXPECT_EQ(WIN_CURRENT.dialog, COMBINED_DIALOG);
    const struct {
        int field;
        int kind;
    } fields[] = {{INTEGER_FIELD, FK_INTEGER}, {REAL_SPIN, FK_REAL}, {GRID, FK_GRID}};
    for (const auto& f : fields) {
        int kind = -1;
        WDialogFieldKind(f.field, kind);
        EXPECT_EQ(kind, f.kind) << f.field;
    }
    int grid = GRID, columns = 0;
    WGridInfo(grid, 1, columns);
    EXPECT_EQ(columns, 1) << "the grid was set up from its companion text";
    WWinCloseDown();
}

// The top edge of the main frame opened centred and hidden with a status bar, and the bar's height.
void frame_top_and_bar(int flags, int& top, int& bar)
{
    open_main(flags | STATUS_BAR | HIDDEN, 0);
    RECT frame, status;
    GetWindowRect(WIN_TABLE.slot[0].frame, &frame);
    GetWindowRect(WIN_TABLE.slot[0].status_bar, &status);
    top = frame.top;
    bar = status.bottom - status.top;
    WWinCloseDown();
}

// Fault: the status bar moved a centred frame up by half its height even when the window opens
// maximised (flag 8). Only a frame that does not open maximised is moved; the maximised one keeps the
// centred place it had before the bar was added.
TEST(MainWindowOpen, StatusBarMovesACentredFrameUnlessItOpensMaximised)
{
    int top = 0, bar = 0, top_maximised = 0, bar_maximised = 0;
    frame_top_and_bar(SYSTEM_MENU_MINIMISE_FIXED, top, bar);
    frame_top_and_bar(SYSTEM_MENU_MINIMISE_FIXED | MAXIMISED, top_maximised, bar_maximised);
    ASSERT_GT(bar, 0);
    EXPECT_EQ(bar_maximised, bar);
    EXPECT_EQ(top_maximised - top, bar / 2);
}

// Fault: a number pasted into an integer grid cell that no 32-bit integer holds was shown clamped to
// 2147483647 and stored as pasted, without an error. The cell shows and holds 0, and error 4 is
// reported; every 32-bit integer is kept exactly.
TEST(MainWindowOpen, IntegerTooLargeForAGridCellIsReportedWhenPasted)
{
    open_main(SYSTEM_MENU_MINIMISE_FIXED, COMBINED_DIALOG);
    HWND grid = GetDlgItem(current_dialog_window(), GRID);
    GridRecord* g = grid_record(grid);
    ASSERT_NE(g, nullptr);
    const struct {
        const char* pasted;
        const char* shown;
        double value;
        int error;
    } cases[] = {
        {"99999999999", "0", 0.0, 4},
        {"-2147483649", "0", 0.0, 4},
        {"2147483647", "2147483647", 2147483647.0, 0},
        {"123456789", "123456789", 123456789.0, 0},
    };
    for (const auto& c : cases) {
        set_clipboard(c.pasted);
        g->current_column = 0;
        g->current_row = 0;
        IErrorInfo(1);
        WGridPaste(grid);
        EXPECT_EQ(IErrorInfo(1), c.error) << c.pasted;
        int field = GRID;
        std::string shown;
        WGridGetText(field, 0, 0, shown, 20);
        EXPECT_EQ(shown, c.shown) << c.pasted;
        double value = -1.0;
        WGridGetValue(field, 0, 0, value);
        EXPECT_EQ(value, c.value) << c.pasted;
    }
    WWinCloseDown();
}

// Children: the opening of the main window fails at one of its two checks; the exit with 7 below comes
// only when the opening goes on.
TEST(MainWindowStartUpChild, DISABLED_ClassRegistrationFails)
{
    // The client class registered by this module already: registering it again fails.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WINTCLIENT";
    ASSERT_NE(RegisterClassA(&wc), 0);
    open_main(SYSTEM_MENU_MINIMISE_FIXED, 0);
    ExitProcess(7);
}

// Refuses the creation of every window of the main frame's class.
LRESULT CALLBACK refuse_main_frame(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_CREATEWND) {
        char cls[32] = {};
        GetClassNameA(reinterpret_cast<HWND>(wp), cls, sizeof cls);
        if (lstrcmpA(cls, "VUVUZUVODER") == 0)
            return 1;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST(MainWindowStartUpChild, DISABLED_FrameCreationFails)
{
    ASSERT_NE(SetWindowsHookExA(WH_CBT, refuse_main_frame, nullptr, GetCurrentThreadId()), nullptr);
    open_main(SYSTEM_MENU_MINIMISE_FIXED, 0);
    ExitProcess(7);
}

// Fault: both failures ended the process with status 0 and their message in a box alone; without a
// display the box returns at once, and a start that failed looked like a person closing the program.
// Each shows its box, writes its message to standard error and ends with status 1.
TEST(MainWindowOpen, StartUpFailuresEndWithStatusOneAndTheirMessageOnStandardError)
{
    const struct {
        const char* child;
        std::string message;
    } cases[] = {
        {"MainWindowStartUpChild.DISABLED_ClassRegistrationFails", "Failed to register class - aborting."},
        {"MainWindowStartUpChild.DISABLED_FrameCreationFails", "Failed to create window - aborting."},
    };
    for (const auto& c : cases) {
        ChildRun run = run_child_answering(c.child, "Vuvuzuvoder Window", IDOK);
        EXPECT_TRUE(run.box.found) << c.child;
        EXPECT_EQ(run.box.text, c.message) << c.child;
        EXPECT_EQ(run.exit_code, 1) << c.child;
        EXPECT_NE(run.standard_error.find(c.message), std::string::npos)
            << c.child << ": " << run.standard_error;
    }
}

}  // namespace
