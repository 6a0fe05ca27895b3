// Opening the main window: a combined dialog that holds numeric and grid fields before any dialog was
// loaded, the place of a centred frame with a status bar, and a number pasted into the combined
// dialog's integer grid column. Each test opens the main window itself and closes everything down.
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

}  // namespace
