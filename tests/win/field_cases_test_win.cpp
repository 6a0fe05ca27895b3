// Edge cases of the field reads, puts and clears on the test dialog 9062: a combo's typed text without a
// selection, a radio group with nothing checked, a real put through the field's own format, and
// clearing every kind of field but grids, lists and combos.
#include "tests/win/win_test_support.h"
#include "toolkit/common/error_state.h"
#include "toolkit/common/sentinels.h"
#include "toolkit/win/dialogs.h"
#include "toolkit/win/dialogs_win.h"
#include "toolkit/win/entry.h"
#include "toolkit/win/window_table_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

namespace {

constexpr int CASES_DIALOG = 9062;
constexpr int COMBO = 6201;
constexpr int RADIO_ONE = 6202, RADIO_TWO = 6203, RADIO_THREE = 6204;
constexpr int REAL_F83 = 6205, REAL_PLAIN = 6206, REAL_SPIN_F83 = 6207, PLAIN_EDIT = 6208;
constexpr int DOUBLE_E103 = 6209, DOUBLE_SPIN_F61 = 6220, INTEGER = 6214;
constexpr int LEFT_TEXT = 6210, CHECK = 6211, PROGRESS = 6212, TREE = 6213;
constexpr int PUSH = 6215, GROUP_BOX = 6216, TRACKBAR = 6217, TAB = 6218, BLACK_RECT = 6219;

// The dialog is loaded for each test and current; its fields by id, and a field's text as its window
// holds it (a combo's is that of its edit part).
class FieldCases : public LoadedDialogs<CASES_DIALOG> {
protected:
    static std::string text(int id) { return window_text(field(id)); }
};

// A combo with no selection reports the item its typed text matches exactly, 0 when none matches, and
// FIELD_EMPTY with 1010 when it has no text either; the text is always that of its edit part.
TEST_F(FieldCases, ComboTextWithoutASelection)
{
    for (const char* item : {"Nitrogen", "Oxygen", "Argon"})
        WDialogListAdd(COMBO, item);
    struct Case {
        const char* typed;  // nullptr: the item selected below
        int select;         // 0-based item selected, -1 none
        int option;
        int error;
    } cases[] = {
        {"Oxygen", -1, 2, 0},                             // the whole text of the second item
        {"Argon", -1, 3, 0},         {"Neon", -1, 0, 0},  // no item has it
        {"Oxy", -1, 0, 0},                                // a beginning is not a match
        {"", -1, FIELD_EMPTY, 1010}, {nullptr, 0, 1, 0},  // a selection comes first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(selected)");
        HWND combo = field(COMBO);
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(c.select), 0);
        if (c.typed)
            SetWindowTextA(combo, c.typed);  // as typed into the edit part
        ASSERT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.select < 0 ? CB_ERR : c.select);
        drain_messages();
        IErrorInfo(1);
        int option = 12345;
        std::string t = "old";
        WDialogGetMenu(COMBO, option, t);
        EXPECT_EQ(option, c.option);
        EXPECT_EQ(IErrorInfo(1), c.error);
        EXPECT_EQ(t, c.typed ? c.typed : "Nitrogen");
    }
}

// Nothing checked in a radio group: asked through any of its buttons, FIELD_EMPTY and 1010. A checked
// button counts from the group's first; clearing a button unchecks its whole group.
TEST_F(FieldCases, RadioGroupWithNothingChecked)
{
    struct Case {
        int check;  // button checked first, 0 none, -1 cleared after checking the third
        int asked;
        int position;
        int error;
    } cases[] = {
        {0, RADIO_ONE, FIELD_EMPTY, 1010},   {0, RADIO_TWO, FIELD_EMPTY, 1010},
        {0, RADIO_THREE, FIELD_EMPTY, 1010}, {RADIO_THREE, RADIO_ONE, 3, 0},
        {-1, RADIO_TWO, FIELD_EMPTY, 1010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "check " << c.check << " asked " << c.asked);
        if (c.check > 0) {
            WDialogPutRadioButton(c.check);
        } else if (c.check < 0) {
            WDialogPutRadioButton(RADIO_THREE);
            int id = RADIO_ONE;
            WDialogFieldClear(id);
            EXPECT_EQ(id, RADIO_ONE);
        }
        IErrorInfo(1);
        int position = 12345;
        WDialogGetRadioButton(c.asked, position);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(IErrorInfo(1), c.error);
    }
}

// A real put without a format is written with the field's own: the "[Formats]" one of a real or double
// edit field, "(G15.5E2)" for one without, for spin fields (whatever their "[Formats]" says) and for
// plain edit fields. A format given with the put replaces the field's own. Read back without an edit,
// the value is the one put, not the text read again.
TEST_F(FieldCases, RealPutThroughTheFieldsOwnFormat)
{
    struct Case {
        int field;
        double value;
        bool eight_byte;     // WDialogPutDouble, else WDialogPutReal
        const char* format;  // "" for none
        const char* text;
    } cases[] = {
        {REAL_F83, 1.5, false, "", "1.500"},         {REAL_PLAIN, 1.5, false, "", "1.5000"},
        {REAL_SPIN_F83, 1.5, false, "", "1.5000"},   {PLAIN_EDIT, 1.5, false, "", "1.5000"},
        {PLAIN_EDIT, 120.0, false, "", "120.00"},    {DOUBLE_E103, 1500.0, true, "", "0.150E+04"},
        {DOUBLE_SPIN_F61, 2.25, true, "", "2.2500"}, {REAL_F83, 1.5, false, "(F6.1)", "1.5"},
        {REAL_F83, 2.5, false, "", "2.5"},  // the format of the put before is now the field's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " value " << c.value << " " << c.format);
        if (c.eight_byte)
            WDialogPutDouble(c.field, c.value, c.format);
        else
            WDialogPutReal(c.field, static_cast<float>(c.value), c.format);
        EXPECT_EQ(IErrorInfo(1), 0);
        EXPECT_EQ(text(c.field), c.text);
        double back = 0.0;
        WDialogGetDouble(c.field, back);
        EXPECT_EQ(back, c.value);
    }
}

// Clearing by kind: text and numeric fields emptied and unmodified, a check box and a radio group
// unchecked, a progress bar at its lower bound, a tree emptied; the value 0.0 and undefined. Push
// buttons, group boxes, trackbars, tabs and picture statics are left as they are, with -1 in the id.
TEST_F(FieldCases, ClearingEachKind)
{
    WDialogPutString(PLAIN_EDIT, "abc");
    SendMessageA(field(PLAIN_EDIT), EM_SETMODIFY, TRUE, 0);  // as after typing
    WDialogPutInteger(INTEGER, 5);
    WDialogPutReal(REAL_F83, 2.0f, "");
    WDialogPutDouble(DOUBLE_E103, 3.0, "");
    WDialogPutString(LEFT_TEXT, "Left");
    WDialogPutCheckBox(CHECK, 1);
    WDialogPutRadioButton(RADIO_TWO);
    WDialogRangeProgressBar(PROGRESS, 10, 50);
    WDialogPutProgressBar(PROGRESS, 30);
    int status = 0;
    WDialogTreeInsert(TREE, 1, "Gas", 0, 0, status);
    WDialogTreeInsert(TREE, 2, "Nitrogen", 1, 0, status);
    ASSERT_EQ(IErrorInfo(1), 0);

    auto emptied = [](int id) {
        return text(id).empty() && SendMessageA(field(id), EM_GETMODIFY, 0, 0) == 0;
    };
    auto checked = [](int id) { return SendMessageA(field(id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
    struct Case {
        int field;
        bool cleared;                 // false: -1 in the id, the field as it was
        std::function<bool()> after;  // what the field shows afterwards
    } cases[] = {
        {PLAIN_EDIT, true, [&] { return emptied(PLAIN_EDIT); }},
        {INTEGER, true, [&] { return emptied(INTEGER); }},
        {REAL_F83, true, [&] { return emptied(REAL_F83); }},
        {DOUBLE_E103, true, [&] { return emptied(DOUBLE_E103); }},
        {LEFT_TEXT, true, [] { return text(LEFT_TEXT).empty(); }},
        {CHECK, true, [&] { return !checked(CHECK); }},
        {RADIO_THREE, true,
         [&] { return !checked(RADIO_ONE) && !checked(RADIO_TWO) && !checked(RADIO_THREE); }},
        {PROGRESS, true, [] { return SendMessageA(field(PROGRESS), PBM_GETPOS, 0, 0) == 10; }},
        {TREE, true, [] { return SendMessageA(field(TREE), TVM_GETCOUNT, 0, 0) == 0; }},
        {PUSH, false, [] { return text(PUSH) == "Press"; }},
        {GROUP_BOX, false, [] { return text(GROUP_BOX) == "Frame"; }},
        {TRACKBAR, false, [] { return true; }},
        {TAB, false, [] { return true; }},
        {BLACK_RECT, false, [] { return WDialogFieldKindOf(field(BLACK_RECT)) == 2; }},  // a picture static
        {4242, false, [] { return true; }},                                              // no such field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        int id = c.field;
        WDialogFieldClear(id);
        EXPECT_EQ(id, c.cleared ? c.field : -1);
        EXPECT_TRUE(c.after());
        if (c.cleared) {
            if (const FieldRecord* r = field_record(field(c.field))) {
                EXPECT_EQ(r->value, 0.0);
                EXPECT_EQ(r->defined, 0);
            }
        }
    }
    // A cleared numeric field reads as empty.
    int value = 0;
    WDialogGetInteger(INTEGER, value);
    EXPECT_EQ(value, FIELD_EMPTY);
    EXPECT_EQ(IErrorInfo(1), 1010);
}

}  // namespace
