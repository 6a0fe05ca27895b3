// Find and sort on any grid over the cell interface, and the grid editor's go-to, find and sort
// commands with their dialogs.
#include "toolkit/grid/grid.h"
#include "toolkit/grid/grid_editor.h"
#include "toolkit/grid/grid_sort.h"
#include "toolkit/grid/grid_win.h"

#include "resources/dialog_ids.h"
#include "toolkit/common/error_numbers.h"
#include "toolkit/common/error_state.h"
#include "toolkit/common/text_utilities.h"
#include "toolkit/win/dialogs.h"
#include "toolkit/win/dialogs_win.h"
#include "toolkit/win/entry.h"
#include "toolkit/win/window_info.h"
#include "toolkit/win/window_snapshot_win.h"
#include "toolkit/win/window_table_win.h"

#include <algorithm>
#include <vector>

namespace {

// Column labels are cut to this many characters, after being cut at their first NUL, before they
// become sort menu entries.
constexpr int KEY_ENTRY_LENGTH = 50;

// Remembered between sort commands: direction (radio position) and match case.
int SORT_DIRECTION = 1;
// 0 means the sort ignores letter case, which WGridEdSort turns into flag 2; SORT_DIRECTION 2 (the
// descending radio button) turns into flag 1.
int SORT_MATCH_CASE = 0;

// Columns and rows in use of a grid; false after raising 1005 (field id not 0 without a dialog) or
// 1006.
bool grid_counts(int field, bool dialog_needed, int& columns, int& rows)
{
    // A non-zero field is a control id in the current dialog, so it needs one; dialog_needed lets
    // a caller demand a dialog for field 0 as well.
    if ((field != 0 || dialog_needed) && !current_dialog_window()) {
        IErrorReport(ERR_NO_DIALOG);
        return false;
    }
    // A copy, because WGridInfo takes the field by reference and writes -1 into it when no grid is
    // found.
    int f = field;
    WGridInfo(f, 1, columns);
    WGridInfo(f, 3, rows);
    // On failure WGridInfo writes nothing, so columns and rows keep the caller's values.
    if (f < 0) {
        IErrorReport(ERR_NO_FIELD);
        return false;
    }
    return true;
}

// The field-type code of a 1-based column.
int column_type(int field, int column)
{
    // type stays 0 when the column is out of range, because WGridColumnType then writes nothing.
    int f = field, type = 0;
    WGridColumnType(f, column - 1, type);
    return type;
}

// The key of one cell (1-based column and row) for a sort in the given direction.
void WGridSortKey(int field, int column, int row, int type, bool ignore_case, bool descending, int key_width,
                  GridSortKey& key)
{
    int f = field;
    if (type == GRID_TYPE_TEXT) {
        // key_width is the column length plus one, so WGridGetText, which keeps at most length-1
        // characters, returns the whole cell.
        WGridGetText(f, column - 1, row - 1, key.text, key_width);
        key.text = key.text.substr(0, key.text.find('\0'));
        // An empty cell returns before the defined mark below and takes whatever key
        // grid_empty_key gives for the type and direction.
        if (key.text.empty())
            return grid_empty_key(type, descending, key);
        // Both sides of every comparison are upper-cased, so "abc" and "ABC" compare equal.
        if (ignore_case)
            IStrUpper(key.text);
    } else if (type == GRID_TYPE_CHECK) {
        WGridGetCheckBox(f, column - 1, row - 1, key.integer);
    } else if (type == GRID_TYPE_MENU) {
        WGridGetMenu(f, column - 1, row - 1, key.integer);
    } else {
        double v = 0.0;
        WGridGetValue(f, column - 1, row - 1, v);
        // WGridGetValue writes -3 into the field for a cell whose on-screen text is all blanks.
        if (f == -3)
            return grid_empty_key(type, descending, key);
        // The clamp keeps the conversion to int in range: 3e10 becomes 2147483647, and 2.7 becomes
        // 2.
        key.integer = static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
        key.real = static_cast<float>(v);
        key.dbl = v;
    }
    key.defined = 1;
}

// The rows of a grid field for the sort. A row's key is read through the cell interface once and kept,
// and moves with its row at each exchange, so that the sort's repeated key reads cost no cell access.
class GridRowsOfField : public GridSortRows {
public:
    // Flag bits: 1 descending, 2 ignore case, 4 row labels move with their rows. Both vectors hold
    // one entry per row from first to last; with first 3 and last 7 there are 5 entries, and row 5
    // is index 2.
    GridRowsOfField(int field, HWND grid, int column, int type, int flags, int key_width, int first, int last)
        : field_(field), grid_(grid), column_(column), type_(type), descending_((flags & 1) != 0),
          ignore_case_((flags & 2) != 0), labels_((flags & 4) != 0), key_width_(key_width), first_(first),
          keys_(static_cast<size_t>(last - first + 1)), read_(static_cast<size_t>(last - first + 1), 0)
    {
    }
    void key(int row, GridSortKey& key) override
    {
        // The row must lie within first..last, or the index runs outside the vectors.
        const size_t i = static_cast<size_t>(row - first_);
        if (!read_[i]) {
            WGridSortKey(field_, column_, row, type_, ignore_case_, descending_, key_width_, keys_[i]);
            read_[i] = 1;
        }
        key = keys_[i];
    }
    // Rows are 1-based here and 0-based in grid_swap_rows. The cached keys and read marks move
    // with their rows, so each cache entry still belongs to the row now at that position.
    void swap(int a, int b) override
    {
        // Without a grid record only the keys are exchanged.
        if (GridRecord* g = grid_record(grid_))
            grid_swap_rows(grid_, *g, a - 1, b - 1, labels_ ? 4 : 0);
        std::swap(keys_[static_cast<size_t>(a - first_)], keys_[static_cast<size_t>(b - first_)]);
        std::swap(read_[static_cast<size_t>(a - first_)], read_[static_cast<size_t>(b - first_)]);
    }

private:
    const int field_;
    const HWND grid_;
    const int column_, type_;
    const bool descending_, ignore_case_, labels_;
    const int key_width_, first_;
    std::vector<GridSortKey> keys_;
    std::vector<char> read_;
};

// The frame of an editor command: the given window current, the last error kept, the dialog loaded;
// at the end the error, window and dialog as they were.
class CommandFrame {
public:
    // The current window is recorded before any switch, so the destructor can return to it.
    CommandFrame(int window, int dialog) : dialog_(dialog), window_(WIN_CURRENT.window)
    {
        previous_dialog_ = current_dialog_window() ? DIALOG_TABLE.current_id : 0;
        if (window != window_)
            WWinMakeCurrent(window, true);
        // The last error is cleared so that a non-zero value after WDialogLoad means the load
        // failed.
        kept_error_ = ERROR_STATE.last_error;
        ERROR_STATE.last_error = 0;
        WDialogLoad(dialog);
        loaded_ = ERROR_STATE.last_error == 0;
        if (!loaded_)
            WMessageBox(0, 1, 1, "Unable to load required dialog", "Error");
        else
            WDialogSelect(dialog);
    }
    ~CommandFrame()
    {
        // The dialog is unloaded only if this frame loaded it and it still has a slot.
        if (loaded_ && WDialogSlotFromId(dialog_) > 0) {
            WDialogSelect(dialog_);
            WDialogUnload();
        }
        ERROR_STATE.last_error = kept_error_;
        if (WIN_CURRENT.window != window_)
            WWinMakeCurrent(window_, true);
        // The dialog that was current before is selected again only if it is still loaded.
        if (previous_dialog_ && WDialogSlotFromId(previous_dialog_) > 0)
            WDialogSelect(previous_dialog_);
    }
    bool loaded() const { return loaded_; }

private:
    const int dialog_;
    const int window_;
    int previous_dialog_ = 0;
    int kept_error_ = 0;
    bool loaded_ = false;
};

}  // namespace

// found is 0 when nothing matches and -1 after the match is selected. Flag 1 starts after the
// current cell; flag 2 ignores case.
void WGridFind(int field, std::string_view text, int length, int flags, int& found, int first_column,
               int last_column, int first_row, int last_row)
{
    found = 0;
    int columns = 0, rows = 0;
    if (!grid_counts(field, false, columns, rows))
        return;
    // A limit of 0 or less means the whole grid in use. For example, with 5 columns, first_column
    // 0 and last_column 9 give columns 1..5.
    const int c1 = std::max(first_column, 1);
    const int c2 = last_column > 0 ? std::min(last_column, columns) : columns;
    const int r1 = std::max(first_row, 1);
    const int r2 = last_row > 0 ? std::min(last_row, rows) : rows;
    int start_column = c1, start_row = r1;
    if (flags & 1) {
        int f = field, current_column = 0, current_row = 0;
        WGridInfo(f, 4, current_column);
        WGridInfo(f, 5, current_row);
        // Example: with the current cell at column 2, row 4 and r1 1, the search starts at column
        // 2, row 5. A current column left of the range starts at c1, r1.
        if (current_column >= c1) {
            start_column = current_column;
            start_row = std::max(current_row + 1, r1);
        }
    }
    const bool ignore_case = (flags & 2) != 0;
    // Only the first column searched starts at start_row; every later column is searched from r1.
    bool first_searched = true;
    for (int column = start_column; column <= c2; ++column) {
        if (column_type(field, column) != GRID_TYPE_TEXT)
            continue;
        int f = field, width = 0;
        WGridColumnLength(f, column - 1, width);
        int row = -1;
        WGridFindInColumn(
            text, length, first_searched ? start_row : r1, r2, ignore_case,
            [&](int r) {
                // Each row's text is read into a space-filled buffer one column width long.
                std::string cell(static_cast<size_t>(std::max(width, 0)), ' ');
                WGridGetString(field, column, r, cell);
                return cell;
            },
            row);
        first_searched = false;
        if (row > 0) {
            // The first match ends the search.
            WGridSelectCell(field, column, row);
            found = -1;
            return;
        }
    }
}

// Sorts rows first..last (0: the first and last rows in use) of a grid by one 1-based column.
void WGridSort(int field, int column, int first_row, int last_row, int flags)
{
    int columns = 0, rows = 0;
    if (!grid_counts(field, field != 0, columns, rows))
        return;
    if (column < 1 || column > columns) {
        IErrorReport(ERR_CELL);
        return;
    }
    // 0 for first or last means row 1 or the last row in use.
    const int first = first_row > 0 ? first_row : 1;
    const int last = last_row > 0 ? last_row : rows;
    const int type = column_type(field, column);
    // A width of 1 is used only for non-text columns, where no text is read.
    int key_width = 1;
    if (type == GRID_TYPE_TEXT) {
        int f = field;
        WGridColumnLength(f, column - 1, key_width);
    }
    int f = field;
    HWND grid = grid_field_window(f);
    // A bad row range returns with no error raised. For example, last 12 on a grid of 10 rows.
    if (!grid || first < 1 || last > rows || first > last)
        return;
    GridRowsOfField sorted(field, grid, column, type, flags, key_width, first, last);
    WGridSortRows(first, last, type, (flags & 1) != 0, sorted);
}

// The go-to dialog over the window: mode 1 a cell, 2 a row, else a column.
void WGridEdGoto(int window, int mode)
{
    CommandFrame frame(window, mode == 1 ? IDD_GRID_GOTO_CELL : IDD_GRID_GOTO_LINE);
    if (!frame.loaded())
        return;
    // Field 0 is the grid of the current window. If there is none, WGridInfo writes nothing and
    // the starting values of 1 stay.
    int f = 0, columns = 0, rows = 0, column = 1, row = 1;
    WGridInfo(f, 1, columns);
    WGridInfo(f, 3, rows);
    WGridInfo(f, 4, column);
    WGridInfo(f, 5, row);
    if (mode == 1) {
        WDialogPutInteger(IDC_GRID_GOTO_NUMBER, column);
        WDialogPutInteger(IDC_GRID_GOTO_ROW, row);
        // The ranges limit the entries to the columns and rows in use.
        WDialogRangeInteger(IDC_GRID_GOTO_NUMBER, 1, columns);
        WDialogRangeInteger(IDC_GRID_GOTO_ROW, 1, rows);
    } else {
        const bool by_row = mode == 2;
        WDialogTitle(by_row ? "Goto Row" : "Goto Column");
        WDialogPutString(IDC_GRID_GOTO_LABEL, by_row ? "&Row" : "&Column");
        WDialogPutInteger(IDC_GRID_GOTO_NUMBER, by_row ? row : column);
        WDialogRangeInteger(IDC_GRID_GOTO_NUMBER, 1, by_row ? rows : columns);
    }
    WDialogShow(-1, -1, 0, DIALOG_MODAL);
    // Only a result of 1 from WDialogInfo(1) goes on to move the cell.
    if (WDialogInfo(1) != 1)
        return;
    if (mode == 1) {
        WDialogGetInteger(IDC_GRID_GOTO_NUMBER, column);
        WDialogGetInteger(IDC_GRID_GOTO_ROW, row);
    } else if (mode == 2) {
        WDialogGetInteger(IDC_GRID_GOTO_NUMBER, row);
    } else {
        WDialogGetInteger(IDC_GRID_GOTO_NUMBER, column);
    }
    WGridSelectCell(0, column, row);
}

// Mode 1 asks for the text first; then finds it from the current cell, "End of grid reached" when not.
void WGridEdFind(int window, int mode, int& match_case, std::string& text)
{
    const size_t nul = text.find('\0');
    std::string search = text.substr(0, nul);
    int length = static_cast<int>(search.size());
    bool run = true;
    // The frame lives only for the dialog. It restores the window and dialog before the search,
    // which makes the window current again on its own.
    if (mode == 1) {
        CommandFrame frame(window, IDD_GRID_FIND);
        if (!frame.loaded())
            return;
        WDialogPutString(IDC_GRID_FIND_TEXT, search);
        WDialogPutCheckBox(IDC_GRID_FIND_CASE, match_case);
        int error = 0;
        // Snapshots 1 and 0 bracket the time the dialog is shown.
        WWinSnapshot(1, window, error);
        WDialogShowAtOrigin(0, 3);
        // Only push buttons count while the dialog is up: the grid cannot be edited meanwhile.
        for (;;) {
            int type = 0;
            WinMessage m;
            WMsgWait(type, m);
            if (type != MsgButton)
                continue;
            // Button 1 accepts the text, but empty text only beeps and keeps the dialog open.
            // Button 2 cancels, and the text given in is still written back below.
            if (m.value1 == 1) {
                int n = 0;
                WDialogGetTextLength(IDC_GRID_FIND_TEXT, n);
                if (n == 0) {
                    IOsBeepControl(" ");
                    continue;
                }
                WDialogGetString(IDC_GRID_FIND_TEXT, search);
                length = n;
                WDialogGetCheckBox(IDC_GRID_FIND_CASE, match_case);
                break;
            }
            if (m.value1 == 2) {
                run = false;
                break;
            }
        }
        WDialogHide();
        WWinSnapshot(0, window, error);
    }
    if (run) {
        const int previous = WIN_CURRENT.window;
        if (window != previous)
            WWinMakeCurrent(window, true);
        int found = 0;
        // Match case 0 gives flags 1 + 2 = 3: start after the current cell and ignore case.
        WGridFind(0, search, std::max(length, 0), 1 + (match_case == 0 ? 2 : 0), found);
        if (found == 0)
            WMessageBox(0, 4, 1, "End of grid reached", "FIND");
        if (WIN_CURRENT.window != previous)
            WWinMakeCurrent(previous, true);
    }
    // The returned text is cut to the length, which is the dialog's text length when the dialog
    // was used.
    text = search.substr(0, static_cast<size_t>(std::max(length, 0)));
}

// The sort dialog lists the columns by label; the direction and case are kept for the next sort.
void WGridEdSort(int window, int label_flag, int& sorted)
{
    // sorted stays 0 unless the dialog is accepted.
    sorted = 0;
    int f = 0, columns = 0, current = 1;
    const int previous = WIN_CURRENT.window;
    // The labels are read with the window current. It is then given back before the frame, which
    // makes the window current again itself.
    if (window != previous)
        WWinMakeCurrent(window, true);
    WGridInfo(f, 1, columns);
    WGridInfo(f, 4, current);
    std::vector<std::string> entries;
    for (int k = 1; k <= columns; ++k) {
        std::string label;
        int g = 0;
        WGridGetColumnLabel(g, k, label);
        label = label.substr(0, label.find('\0')).substr(0, KEY_ENTRY_LENGTH);
        // An empty label becomes "Column 3" for column 3.
        entries.push_back(label.empty() ? "Column " + std::to_string(k) : label);
    }
    if (window != previous)
        WWinMakeCurrent(previous, true);
    CommandFrame frame(window, IDD_GRID_SORT);
    if (!frame.loaded())
        return;
    WDialogPutMenu(IDC_GRID_SORT_COLUMN, entries.data(), static_cast<int>(entries.size()), current);
    WDialogPutRadioButton(SORT_DIRECTION == 1 ? IDC_GRID_SORT_ASCENDING : IDC_GRID_SORT_DESCENDING);
    WDialogPutCheckBox(IDC_GRID_SORT_CASE, SORT_MATCH_CASE);
    WDialogShow(-1, -1, 0, DIALOG_MODAL);
    if (WDialogInfo(1) != 1)
        return;
    sorted = 1;
    int column = 0, rows = 0;
    std::string chosen;
    WDialogGetMenu(IDC_GRID_SORT_COLUMN, column, chosen);
    // The radio position is kept: 1 ascending, 2 descending.
    WDialogGetRadioButton(IDC_GRID_SORT_ASCENDING, SORT_DIRECTION);
    WDialogGetCheckBox(IDC_GRID_SORT_CASE, SORT_MATCH_CASE);
    f = 0;
    WGridInfo(f, 3, rows);
    // Example: descending, match case off and label_flag 1 give 1 + 2 + 4 = 7.
    const int flags =
        (SORT_DIRECTION == 2 ? 1 : 0) + (SORT_MATCH_CASE == 0 ? 2 : 0) + (label_flag == 1 ? 4 : 0);
    // With no rows in use nothing is sorted, though sorted is already 1.
    if (rows > 0)
        WGridSort(0, column, 1, rows, flags);
}
