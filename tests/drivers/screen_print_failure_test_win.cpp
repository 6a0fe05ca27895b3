// A page that the screen cannot print (op 20): one rule on every path.
#include "driver_fixture.h"

#include "toolkit/common/error_state.h"
#include "toolkit/drivers/hc_front_end.h"
#include "toolkit/drivers/hc_plot_file.h"
#include "toolkit/drivers/hc_printer_win.h"
#include "toolkit/graphics/gdi_context_win.h"
#include "toolkit/graphics/gr_area.h"
#include "toolkit/graphics/hardcopy_dispatch.h"
#include "toolkit/win/common_dialogs.h"

#include <windows.h>

namespace {

// The screen: a 64 x 48 memory surface whose whole area op 20 would print.
class ScreenPrintFailure : public DriverFixture {
protected:
    void SetUp() override
    {
        DriverFixture::SetUp();
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 64, 48);
        replaced = SelectObject(dc, bitmap);
        gr_gdi_bind(dc, -1);
        GrOutputSwitch.screen = 1;
        IGrSurfaceSetup(2, 99, 64, 48);
        gr_area(0.0f, 0.0f, 1.0f, 1.0f);
        HcPrinterSetup = HcPrinterSetupRecord{};
        HcPrinterSetup.driver = "wineps.drv";
        HcPrinterSetup.device = "No Such Printer";
        HcPrinterSetup.names_loaded = 1;
    }
    void TearDown() override
    {
        gr_gdi_unbind();
        SelectObject(dc, replaced);
        DeleteObject(bitmap);
        DeleteDC(dc);
        HcPlotStatus = 0;
        DriverFixture::TearDown();
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ replaced = nullptr;
};

// Fault: two rules for one failure. The print path set the hardcopy file's plot status to 0 (which
// reports a failed plot file as a good one) and left the file-error code as it was; the screen driver
// without a print path set the file-error code to 0. Every path now reports error 1 with the
// file-error code 0 and leaves the plot status alone.
TEST_F(ScreenPrintFailure, ErrorOneWithFileErrorZeroAndThePlotStatusKept)
{
    const struct {
        const char* what;
        int printer_available;
        bool print_path;
    } cases[] = {
        {"no printer takes graphics", 0, true},
        {"the print job does not open", 1, true},
        {"no print path installed", 1, false},
    };
    for (const auto& c : cases) {
        IHcDriversInstall();
        if (!c.print_path)
            HcFrontEnd.print_image = nullptr;
        HcDeviceBlock.printer_available = c.printer_available;
        HcPlotStatus = -1;  // a hardcopy file that failed earlier
        ERROR_STATE.last_error = 0;
        ERROR_STATE.last_file_error = 5;
        IGrScreenDriver(GrOpHardcopyPage);
        EXPECT_EQ(ERROR_STATE.last_error, 1) << c.what;
        EXPECT_EQ(ERROR_STATE.last_file_error, 0) << c.what;
        EXPECT_EQ(HcPlotStatus, -1) << c.what;
    }
}

}  // namespace
