// Faults mended in the field operations, on the test dialog 9101: the kinds of static texts and what
// clearing does with them, the exact match of a typed combo text, and an integer too large for its
// field when the focus leaves it.
#include "tests/win/win_test_support.h"
#include "toolkit/common/error_state.h"
#include "toolkit/win/dialogs.h"
#include "toolkit/win/dialogs_win.h"
#include "toolkit/win/entry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

constexpr int FAULTS_DIALOG = 9101;
constexpr int LEFT_TEXT = 9111, CENTRED_TEXT = 9112, SIMPLE_TEXT = 9113, RIGHT_TEXT = 9114;
constexpr int UNWRAPPED_TEXT = 9115, FRAME = 9116, COMBO = 9117, INTEGER = 9118, EDIT = 9119;

using FieldFaults = LoadedDialogs<FAULTS_DIALOG>;

// Fault: right-aligned and unwrapped static texts were reported as kind 1, so clearing the fields of a
// dialog emptied them as well. Only left, centred and simple texts are kind 1; clearing a field of
// kind 2 gives -1 and leaves its text.
TEST_F(FieldFaults, RightAlignedAndUnwrappedTextsAreOtherStatics)
{
    const struct {
        int field;
        const char* text;
        int kind;
    } cases[] = {
        {LEFT_TEXT, "Left", 1},   {CENTRED_TEXT, "Centred", 1},     {SIMPLE_TEXT, "Simple", 1},
        {RIGHT_TEXT, "Right", 2}, {UNWRAPPED_TEXT, "Unwrapped", 2}, {FRAME, "", 2},
    };
    for (const auto& c : cases) {
        int kind = -1;
        WDialogFieldKind(c.field, kind);
        EXPECT_EQ(kind, c.kind) << c.text;
        int id = c.field;
        WDialogFieldClear(id);
        EXPECT_EQ(id, c.kind == 1 ? c.field : -1) << c.text;
        EXPECT_EQ(text(c.field), c.kind == 1 ? "" : c.text) << c.text;
    }
}

// Fault: the system's exact search of a combo box ignores case, so a typed "oxygen" read as the
// option "Oxygen" and selecting the text "oxygen" chose it. An option matches only when its text is
// the typed text, case included.
TEST_F(FieldFaults, TypedComboTextMatchesAnOptionCaseIncluded)
{
    WDialogListAdd(COMBO, "Oxygen");
    WDialogListAdd(COMBO, "Nitrogen");
    const struct {
        const char* typed;
        int option;  // WDialogGetMenu with no selection: the matching option, 0 for none
    } cases[] = {
        {"Oxygen", 1}, {"Nitrogen", 2}, {"oxygen", 0}, {"NITROGEN", 0}, {"Oxy", 0}, {"Oxygen ", 0},
    };
    for (const auto& c : cases) {
        SendMessageA(field(COMBO), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SetWindowTextA(field(COMBO), c.typed);
        int option = -1;
        std::string typed;
        WDialogGetMenu(COMBO, option, typed);
        EXPECT_EQ(option, c.option) << c.typed;
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(IErrorInfo(1), 0) << c.typed;

        WDialogComboSelectText(COMBO, c.typed);
        EXPECT_EQ(SendMessageA(field(COMBO), CB_GETCURSEL, 0, 0), c.option - 1) << c.typed;
        EXPECT_EQ(text(COMBO), c.typed);
    }
}

// Fault: an integer that no 32-bit integer holds was clamped when the focus left its field, so eleven
// typed nines became "2147483647" and read as that without an error. The field now shows "0", reads 0
// and error 4 is reported; every 32-bit integer stays as typed.
TEST_F(FieldFaults, IntegerTooLargeForItsFieldIsReportedWhenTheFocusLeaves)
{
    WDialogSelect(FAULTS_DIALOG);
    WDialogShow(-1, -1, INTEGER, 2);
    const struct {
        const char* typed;
        const char* shown;
        int value;
        int error;
    } cases[] = {
        {"99999999999", "0", 0, 4},
        {"-9999999999", "0", 0, 4},
        {"1E39", "0", 0, 4},  // pasted: the field takes no letter from the keyboard
        {"2147483647", "2147483647", 2147483647, 0},
        {"-2147483648", "-2147483648", -2147483647 - 1, 0},
        {"123456789", "123456789", 123456789, 0},
    };
    for (const auto& c : cases) {
        SetFocus(field(INTEGER));
        SetWindowTextA(field(INTEGER), c.typed);
        SendMessageA(field(INTEGER), EM_SETMODIFY, TRUE, 0);
        IErrorInfo(1);
        SetFocus(field(EDIT));
        EXPECT_EQ(IErrorInfo(1), c.error) << c.typed;
        EXPECT_EQ(text(INTEGER), c.shown) << c.typed;
        int value = -1;
        WDialogGetInteger(INTEGER, value);
        EXPECT_EQ(value, c.value) << c.typed;
        EXPECT_EQ(IErrorInfo(1), 0) << c.typed;
    }
    WDialogHide();
}

}  // namespace
