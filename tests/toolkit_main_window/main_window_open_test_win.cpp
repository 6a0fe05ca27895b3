// Opening the main window: a combined dialog that holds numeric and grid fields before any dialog was
// loaded. Each test opens the main window itself and closes everything down.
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
constexpr int SYSTEM_MENU_MINIMISE_FIXED = 0x43;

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

}  // namespace
