// The screen channels of the error report: the status bar of the main window (mode 3) and the
// "Library Error" box (mode 4), and the abnormal exit's "Vuvuzuvoder" box.
#include "toolkit/common/error_state.h"
#include "toolkit/win/dialogs_win.h"
#include "toolkit/win/os_utilities.h"
#include "toolkit/win/window_info.h"
#include "toolkit/win/window_table_win.h"

#include "box_driver_win.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <future>
#include <string>

namespace {

// A visible main window of the toolkit's frame class with a status bar, as the window layer makes it.
struct TestMainWindow {
    HWND frame = nullptr;
    HWND status = nullptr;

    TestMainWindow()
    {
        InitCommonControls();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "VUVUZUVODER";
        RegisterClassA(&wc);  // may exist already
        frame = CreateWindowA("VUVUZUVODER", "error mode test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400,
                              200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        status = CreateWindowA(STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame,
                               reinterpret_cast<HMENU>(STATUS_BAR_ID), GetModuleHandleA(nullptr), nullptr);
    }
    ~TestMainWindow() { DestroyWindow(frame); }
    TestMainWindow(const TestMainWindow&) = delete;
    TestMainWindow& operator=(const TestMainWindow&) = delete;

    std::string status_text() const
    {
        char text[256] = {};
        SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }
};

}  // namespace

TEST(ErrorModeWin, StatusBarModeWritesPartOneOfTheMainWindow)
{
    TestMainWindow window;
    ASSERT_NE(window.status, nullptr);
    ERROR_STATE = ErrorState{};
    IErrorModeSet(3);
    IErrorReport(1001);
    EXPECT_EQ(window.status_text(), "Error=1001:Invalid menu item");
    IErrorReport(6);
    EXPECT_EQ(window.status_text(), "Error=   6:");
    EXPECT_EQ(ERROR_STATE.last_error, 6);
    EXPECT_EQ(ERROR_STATE.error_mode, 3);
    IErrorModeSet(0);
}

TEST(ErrorModeWin, StatusBarModeWithoutMainWindowShowsNothing)
{
    ERROR_STATE = ErrorState{};
    IErrorModeSet(3);
    IErrorReport(13);
    EXPECT_EQ(IErrorInfo(1), 13);
    IErrorModeSet(0);
}

TEST(ErrorModeWin, BoxModeOkReturnsToTheCaller)
{
    ERROR_STATE = ErrorState{};
    IErrorModeSet(4);
    // The box is the toolkit's message box: its answer replaces the one of an earlier box (2, No).
    DIALOG_RESULTS.message_box_answer = 2;
    auto answer = std::async(std::launch::async, [] { return answer_box("Library Error", IDOK); });
    IErrorReport(1001);
    BoxSeen seen = answer.get();
    IErrorModeSet(0);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, "Error=1001:Invalid menu item");
    EXPECT_TRUE(seen.has_icon);
    EXPECT_EQ(ERROR_STATE.last_error, 1001);
    EXPECT_EQ(WDialogInfo(4), 1);
}

// Child: reports in box mode; Cancel must end the process with code 0 before the exit with 7 below.
TEST(ErrorModeWin, DISABLED_ChildBoxCancel)
{
    IErrorModeSet(4);
    IErrorReport(55);
    IOsExit(7);
}

TEST(ErrorModeWin, BoxModeCancelEndsTheProgramWithCodeZero)
{
    ChildRun run = run_child_answering("ErrorModeWin.DISABLED_ChildBoxCancel", "Library Error", IDCANCEL);
    ASSERT_TRUE(run.box.found);
    EXPECT_EQ(run.box.text, "Error=  55:Source and target file names same in copy command");
    EXPECT_EQ(run.exit_code, 0);
    // No second box: the abnormal exit with a blank message shows nothing.
    EXPECT_EQ(FindWindowA("#32770", "Vuvuzuvoder"), nullptr);
}

// Child: the abnormal exit with a message and code 3.
TEST(ErrorModeWin, DISABLED_ChildAbnormalExit)
{
    IErrorAbnormalExit("  disk on fire  ", 3);
}

// Fault: the text went to the box alone, so a process whose box could not show (no display) ended
// without a word.
TEST(ErrorModeWin, AbnormalExitShowsTheStopBoxThenEnds)
{
    ChildRun run = run_child_answering("ErrorModeWin.DISABLED_ChildAbnormalExit", "Vuvuzuvoder", IDOK);
    ASSERT_TRUE(run.box.found);
    EXPECT_EQ(run.box.text, "Abnormal exit (code 3) : disk on fire");
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_NE(run.standard_error.find("Abnormal exit (code 3) : disk on fire"), std::string::npos)
        << run.standard_error;
}
