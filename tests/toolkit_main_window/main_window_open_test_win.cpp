// Opening the main window: a combined dialog that holds numeric and grid fields before any dialog was
// loaded, and the place of a centred frame with a status bar. Each test opens the main window itself
// and closes everything down.
#include "toolkit/common/error_state.h"
#include "toolkit/common/sentinels.h"
#include "toolkit/grid/grid.h"
#include "toolkit/win/dialogs.h"
#include "toolkit/win/dialogs_win.h"
#include "toolkit/win/window_table_win.h"
#include "toolkit/win/window_utilities.h"

#include <gtest/gtest.h>
#include <windows.h>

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

}  // namespace
