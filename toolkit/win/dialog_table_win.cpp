// The table of loaded dialogs: loading from the program's templates with their companion texts,
// selecting, hiding and unloading.
#include "toolkit/common/error_numbers.h"
#include "toolkit/common/error_state.h"
#include "toolkit/win/dialog_rcdata.h"
#include "toolkit/win/dialogs_win.h"
#include "toolkit/win/entry.h"
#include "toolkit/win/grid_fields_win.h"
#include "toolkit/win/message_layer_win.h"
#include "toolkit/win/window_table_win.h"

#include <commctrl.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The table's slot 0 is never stored in loaded; it stands for the running modal dialog (modal),
// while loaded[1..count] hold the other dialogs with no gaps, which WDialogDestroy keeps by
// shifting later slots down.
DialogTable DIALOG_TABLE;
DialogResults DIALOG_RESULTS;

namespace {

// Field records keyed by field window and owned by the map: make_field_record creates one on first
// use, free_field_record erases (and so destroys) it, and field_record returns null for a window
// that never got one.
std::map<HWND, std::unique_ptr<FieldRecord>> FIELD_RECORDS;

// A class name longer than the buffer is cut short, and a failed call leaves the zeroed buffer, so
// the result is then an empty string.
std::string class_of(HWND w)
{
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}

// The comparison ignores case, so "listbox" and "LISTBOX" match.
bool same_class(HWND w, const char* name)
{
    return lstrcmpiA(class_of(w).c_str(), name) == 0;
}

// Applies the lines of a companion text to the fields of a new dialog.
class ApplyRcdata : public RcdataSink {
public:
    // Slot -1 marks a grid's template dialog; menu uses it to force the first item to be selected.
    ApplyRcdata(HWND dialog, int slot) : dialog_(dialog), slot_(slot) {}

    // Progress bars get both ends cut to int and then to their low 16 bits, as PBM_SETRANGE packs
    // them into one LPARAM; trackbars take the full int ends. Both then take their position from
    // the number that leads the field's text (text "42%" gives 42). Other fields only store the
    // range in their record, and only when they have one.
    void range(int id, double lo, double hi) override
    {
        HWND f = GetDlgItem(dialog_, id);
        if (!f)
            return;
        if (same_class(f, PROGRESS_CLASSA)) {
            SendMessageA(f, PBM_SETRANGE, 0,
                         MAKELPARAM(static_cast<int>(lo) & 0xFFFF, static_cast<int>(hi) & 0xFFFF));
            SendMessageA(f, PBM_SETPOS, leading_digits(f), 0);
        } else if (same_class(f, TRACKBAR_CLASSA)) {
            SendMessageA(f, TBM_SETRANGEMIN, FALSE, static_cast<int>(lo));
            SendMessageA(f, TBM_SETRANGEMAX, FALSE, static_cast<int>(hi));
            SendMessageA(f, TBM_SETPOS, TRUE, leading_digits(f));
        } else if (FieldRecord* r = field_record(f)) {
            r->minimum = lo;
            r->maximum = hi;
        }
    }
    // Fields that are not list boxes are sent combo box messages. The selection is 1-based: 3
    // selects index 2, and 0 or less sends -1, which leaves nothing selected.
    void menu(int id, int selection, const std::vector<std::string>& items) override
    {
        HWND f = GetDlgItem(dialog_, id);
        if (!f)
            return;
        bool list = same_class(f, "LISTBOX");
        SendMessageA(f, list ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
        for (const std::string& item : items)
            SendMessageA(f, list ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        int sel = slot_ == -1 ? 1 : selection;
        SendMessageA(f, list ? LB_SETCURSEL : CB_SETCURSEL, sel > 0 ? sel - 1 : static_cast<WPARAM>(-1), 0);
    }
    void check(int id, int state) override { CheckDlgButton(dialog_, id, static_cast<UINT>(state)); }
    // Each tab keeps its page dialog id in its data word, which page_ids reads back. The tab
    // selected is one whose page id equals def, or tab 0 when none does.
    void tabs(int id, int def, const std::vector<std::pair<int, std::string>>& pages) override
    {
        HWND f = GetDlgItem(dialog_, id);
        if (!f)
            return;
        int selected = 0;
        for (size_t i = 0; i < pages.size(); ++i) {
            TCITEMA item = {};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            // The label is copied because pszText takes a writable char pointer.
            std::string label = pages[i].second;
            item.pszText = label.data();
            item.lParam = pages[i].first;
            SendMessageA(f, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
            if (pages[i].first == def && selected == 0)
                selected = static_cast<int>(i);
        }
        SendMessageA(f, TCM_SETCURSEL, selected, 0);
        // Loading a page through WDialogLoad makes it the current dialog, so the slot and id are
        // saved and put back afterwards. The dialog being built already holds its slot, so its
        // pages take later slots.
        int keep_slot = DIALOG_TABLE.current_slot;
        int keep_id = DIALOG_TABLE.current_id;
        for (const auto& page : pages)
            if (WDialogSlotFromId(page.first) < 0)
                WDialogLoad(page.first);
        DIALOG_TABLE.current_slot = keep_slot;
        DIALOG_TABLE.current_id = keep_id;
    }
    // The grid reads its own set-up line (and row labels) and says how much of the text it used.
    size_t grid(int id, std::string_view text) override
    {
        // Returns 0 (nothing of the text used) when the field is not a grid or no hook is set.
        HWND f = GetDlgItem(dialog_, id);
        if (!is_grid_field(f) || !GRID_FIELD_HOOKS.from_resource)
            return 0;
        return GRID_FIELD_HOOKS.from_resource(f, text.data(), text.size());
    }
    // v[0..2] are the foreground red, green and blue and v[3..5] the background; only fields that
    // already have a record are coloured.
    void colours(int id, const int v[6]) override
    {
        HWND f = GetDlgItem(dialog_, id);
        if (!f || !field_record(f))
            return;
        WDialogFieldColour(f, 1, v[0], v[1], v[2]);
        WDialogFieldColour(f, 2, v[3], v[4], v[5]);
    }
    // v[0] tic frequency, v[1] line size, v[2] page size; v[3] and v[4] are the selection's ends,
    // used only when the trackbar allows a selection range, and equal ends clear it.
    void trackbar(int id, const int v[5]) override
    {
        HWND f = GetDlgItem(dialog_, id);
        if (!f || !same_class(f, TRACKBAR_CLASSA))
            return;
        SendMessageA(f, TBM_SETTICFREQ, v[0], 0);
        SendMessageA(f, TBM_SETLINESIZE, 0, v[1]);
        SendMessageA(f, TBM_SETPAGESIZE, 0, v[2]);
        if (GetWindowLongA(f, GWL_STYLE) & TBS_ENABLESELRANGE) {
            if (v[3] == v[4])
                SendMessageA(f, TBM_CLEARSEL, TRUE, 0);
            else
                SendMessageA(f, TBM_SETSEL, TRUE, MAKELPARAM(v[3], v[4]));
        }
    }
    // The record's max_length is stored for any field that has a record, whether or not its class
    // took the limit.
    void length(int id, int n) override
    {
        HWND f = GetDlgItem(dialog_, id);
        if (!f)
            return;
        if (same_class(f, "COMBOBOX"))
            SendMessageA(f, CB_LIMITTEXT, n, 0);
        else if (same_class(f, "EDIT") || is_numeric_class(f))
            SendMessageA(f, EM_LIMITTEXT, n, 0);
        if (FieldRecord* r = field_record(f))
            r->max_length = n;
    }
    void dialog_flag(int flag) override
    {
        if (DialogRecord* d = dialog_record(dialog_))
            d->dialog_flag = flag;
    }
    void format(int id, const std::string& text) override
    {
        HWND f = GetDlgItem(dialog_, id);
        if (FieldRecord* r = f ? field_record(f) : nullptr)
            r->format = text;
    }
    void treeview(int id, int menu, int selected) override
    {
        HWND f = GetDlgItem(dialog_, id);
        if (f && same_class(f, WC_TREEVIEWA))
            fill_tree_from_menu(f, menu, selected);
    }

private:
    // Reads at most 17 characters and adds digits only while the value is below 100000000, so the
    // largest result, 999999999, fits in an int. "075abc" gives 75; text that starts with no digit
    // gives 0.
    static int leading_digits(HWND f)
    {
        char t[18] = {};
        GetWindowTextA(f, t, sizeof t);
        int v = 0;
        for (const char* p = t; *p >= '0' && *p <= '9' && v < 100000000; ++p)
            v = v * 10 + (*p - '0');
        return v;
    }
    HWND dialog_;
    int slot_;
};

}  // namespace

// The companion text is the RCDATA resource with the dialog's own id; with none, the dialog keeps
// its template's settings. Resource memory needs no freeing, and the whole resource is handed to
// the parser.
void WDialogApplyRcdata(HWND dialog, int id, int slot)
{
    HRSRC res = FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!res)
        return;
    HGLOBAL g = LoadResource(nullptr, res);
    const char* data = g ? static_cast<const char*>(LockResource(g)) : nullptr;
    if (!data)
        return;
    ApplyRcdata sink(dialog, slot);
    parse_dialog_rcdata(std::string_view(data, SizeofResource(nullptr, res)), sink);
}

// The record is created before the -1 check, so even a call that keeps the colour leaves the field
// with a record.
void WDialogFieldColour(HWND field, int which, int red, int green, int blue)
{
    FieldRecord& r = make_field_record(field);
    if (red == -1)
        return;
    int& colour = which == 1 ? r.foreground : r.background;
    // Packs to COLORREF order, red in the low byte: (255, 128, 0) gives 0x0080FF; red 256 stores
    // -1, the system default.
    colour = red == 256 ? -1 : (red & 255) | (green & 255) << 8 | (blue & 255) << 16;
}

// A field counts as hidden only if it is neither shown on screen nor has its own WS_VISIBLE style.
// A field inside a dialog that is not yet shown keeps WS_VISIBLE and so is not called hidden. The
// order of the tests makes hidden win over disabled, and disabled over read-only.
int field_state_of(HWND f)
{
    if (!IsWindowVisible(f) && !(GetWindowLongA(f, GWL_STYLE) & WS_VISIBLE))
        return 3;
    if (!IsWindowEnabled(f))
        return 0;
    if ((same_class(f, "EDIT") || is_numeric_class(f)) && (GetWindowLongA(f, GWL_STYLE) & ES_READONLY))
        return 2;
    constexpr LONG READ_ONLY_GRID = 0x0800;  // the grid's read-only style bit
    if (WDialogFieldKindOf(f) == FK_GRID && (GetWindowLongA(f, GWL_STYLE) & READ_ONLY_GRID))
        return 2;
    return 1;
}

namespace {

// Creates a dialog from its template; id becomes -1 (full or failed) or -2 (no template).
void WDialogCreate(int& id, int window)
{
    // An already loaded id only becomes current and keeps its value. A match in the modal dialog's
    // slot 0 sets current_slot to 0.
    int slot = WDialogSlotFromId(id);
    if (slot >= 0) {
        DIALOG_TABLE.current_slot = slot;
        return;
    }
    if (DIALOG_TABLE.count + 1 > DIALOG_SLOTS) {
        id = -1;
        return;
    }
    if (!FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5))) {  // RT_DIALOG
        id = -2;
        return;
    }
    // The show settings are reset for the new dialog, and creating is 1 only while
    // CreateDialogParamA runs.
    register_field_classes();
    HWND keep_active = DIALOG_TABLE.active;
    auto* record = new DialogRecord{};
    record->id = id;
    DIALOG_TABLE.show_focus = 0;
    DIALOG_TABLE.show_x = DIALOG_TABLE.show_y = -1;
    DIALOG_TABLE.creating = 1;
    // Window slots out of range, including any negative one, leave the dialog without an owner.
    HWND owner = window >= 0 && window < WIN_SLOTS ? WIN_TABLE.slot[window].frame : nullptr;
    // The record goes to the dialog procedure as the creation parameter; dialog_record later reads
    // it back from DWLP_USER.
    HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(id), owner, WDialogProc,
                                  reinterpret_cast<LPARAM>(record));
    DIALOG_TABLE.creating = 0;
    if (!dlg) {
        delete record;
        id = -1;
        return;
    }
    // The dialog takes its slot before its companion text is applied, so the page dialogs that
    // tabs load land after it.
    ++DIALOG_TABLE.count;
    DIALOG_TABLE.loaded[DIALOG_TABLE.count] = dlg;
    DIALOG_TABLE.current_slot = DIALOG_TABLE.count;
    WDialogApplyRcdata(dlg, id, DIALOG_TABLE.count);
    // Each field with a record gets its first state. A spin field's up-down control is skipped,
    // since it comes right after the field among the children.
    for (HWND f = GetWindow(dlg, GW_CHILD); f; f = GetWindow(f, GW_HWNDNEXT)) {
        FieldRecord* r = field_record(f);
        if (!r)
            continue;
        r->state = field_state_of(f);
        if (r->spin)
            f = GetWindow(f, GW_HWNDNEXT);  // the spin's up-down control follows its field
    }
    // Restores the active dialog, which creating and loading pages may have changed.
    DIALOG_TABLE.active = keep_active;
}

// Gives every page embedded in the dialog back to the main window's client, hidden, so that destroying
// the dialog does not destroy the pages with it (WDialogDetachPages).
void detach_pages(HWND dlg)
{
    // The next sibling is fetched before SetParent, because reparenting takes f out of this
    // dialog's child list.
    HWND next = nullptr;
    for (HWND f = GetWindow(dlg, GW_CHILD); f; f = next) {
        next = GetWindow(f, GW_HWNDNEXT);
        if (same_class(f, "#32770")) {
            ShowWindow(f, SW_HIDE);
            SetParent(f, WIN_TABLE.slot[0].client);
        }
    }
}

// The page dialogs named by the tab controls of a dialog.
std::vector<int> page_ids(HWND dlg)
{
    // The ids come from every tab control of the dialog, in tab order, so the same page can appear
    // more than once.
    std::vector<int> ids;
    for (HWND f = GetWindow(dlg, GW_CHILD); f; f = GetWindow(f, GW_HWNDNEXT)) {
        if (!same_class(f, WC_TABCONTROLA))
            continue;
        int n = static_cast<int>(SendMessageA(f, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            TCITEMA item = {};
            item.mask = TCIF_PARAM;
            if (SendMessageA(f, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item)))
                ids.push_back(static_cast<int>(item.lParam));
        }
    }
    return ids;
}

// Destroys the dialog of a slot (0: the current one) and closes the gap in the table; with flag 0 the
// dialogs shown as its tab pages are destroyed first, recursively.
void WDialogDestroy(int flag, int slot)
{
    // Slot 0 means the current slot; when no dialog is current, the call does nothing.
    if (slot == 0)
        slot = DIALOG_TABLE.current_slot;
    if (slot < 1 || slot > DIALOG_TABLE.count)
        return;
    HWND dlg = DIALOG_TABLE.loaded[slot];
    // Pages are always detached first. With a nonzero flag they survive, hidden under the main
    // window's client.
    detach_pages(dlg);
    if (flag == 0) {
        for (int id : page_ids(dlg)) {
            int page = WDialogSlotFromId(id);
            // A page that is the dialog itself is skipped, so a tab naming its own dialog does not
            // recurse forever.
            if (page >= 1 && DIALOG_TABLE.loaded[page] != dlg)
                WDialogDestroy(0, page);
        }
        // Destroying the pages moved the later slots down.
        for (slot = 1; slot <= DIALOG_TABLE.count && DIALOG_TABLE.loaded[slot] != dlg; ++slot) {
        }
    }
    // The record is fetched before DestroyWindow, because the window's data cannot be read once
    // the window is gone.
    DialogRecord* record = dialog_record(dlg);
    DestroyWindow(dlg);
    delete record;
    if (DIALOG_TABLE.active == dlg)
        DIALOG_TABLE.active = nullptr;
    // A destroyed dialog cannot own the next box or dialog: the main window takes its place.
    if (DIALOG_TABLE.default_owner == dlg)
        DIALOG_TABLE.default_owner = WIN_TABLE.slot[0].frame;
    // Closing the gap: with count 3 and slot 2 destroyed, slot 3 moves to 2 and count becomes 2. A
    // current slot of 3 becomes 2, and a current slot of 2 becomes 0.
    for (int s = slot; s < DIALOG_TABLE.count; ++s)
        DIALOG_TABLE.loaded[s] = DIALOG_TABLE.loaded[s + 1];
    DIALOG_TABLE.loaded[DIALOG_TABLE.count] = nullptr;
    --DIALOG_TABLE.count;
    if (DIALOG_TABLE.current_slot == slot)
        DIALOG_TABLE.current_slot = 0;
    else if (DIALOG_TABLE.current_slot > slot)
        --DIALOG_TABLE.current_slot;
    if (DIALOG_TABLE.count == 0 && !WIN_TABLE.slot[0].frame)
        DIALOG_TABLE.default_owner = nullptr;
}

// Hides the dialog of a slot (0: current); -1 when it is combined with a window.
int WDialogHideSlot(int slot)
{
    if (slot == 0)
        slot = DIALOG_TABLE.current_slot;
    if (slot < 1 || slot > DIALOG_TABLE.count)
        return 0;
    HWND dlg = DIALOG_TABLE.loaded[slot];
    DialogRecord* r = dialog_record(dlg);
    // A dialog combined with a window is neither hidden nor changed.
    if (r->combined)
        return -1;
    // The semi-modeless count drops only for a dialog that was shown; the windows it disabled are
    // enabled again.
    if (r->shown && r->mode == DIALOG_SEMI_MODELESS) {
        --DIALOG_TABLE.semi_modeless;
        WWinEnableOthers(DIALOG_TABLE.active == dlg ? r->reenable : nullptr, true);
    }
    // Dialogs owned or re-enabled by this one now point to its own owner and re-enable window, so
    // the chain skips the hidden dialog.
    for (int s = 1; s <= DIALOG_TABLE.count; ++s) {
        DialogRecord* o = dialog_record(DIALOG_TABLE.loaded[s]);
        if (o && o->owner == dlg)
            o->owner = r->owner;
        if (o && o->reenable == dlg)
            o->reenable = r->reenable;
    }
    ShowWindow(dlg, SW_HIDE);
    r->shown = 0;
    if (DIALOG_TABLE.last_semi_modeless == dlg)
        DIALOG_TABLE.last_semi_modeless = DIALOG_TABLE.semi_modeless > 0 ? r->reenable : nullptr;
    // The focus goes back to the owner, which becomes the active dialog only if it is a dialog
    // with a record.
    if (DIALOG_TABLE.active == dlg) {
        DIALOG_TABLE.active = nullptr;
        if (r->owner && IsWindow(r->owner)) {
            SetFocus(r->owner);
            if (dialog_record(r->owner))
                DIALOG_TABLE.active = r->owner;
        }
    }
    return 0;
}

}  // namespace

DialogRecord* dialog_record(HWND dialog)
{
    // A null window gives null without asking the system.
    return dialog ? reinterpret_cast<DialogRecord*>(GetWindowLongPtrA(dialog, DWLP_USER)) : nullptr;
}

FieldRecord* field_record(HWND field)
{
    auto it = FIELD_RECORDS.find(field);
    return it == FIELD_RECORDS.end() ? nullptr : it->second.get();
}

FieldRecord& make_field_record(HWND field)
{
    // operator[] inserts an empty pointer for a new window, which is then filled, so repeated
    // calls return the same record.
    auto& p = FIELD_RECORDS[field];
    if (!p)
        p = std::make_unique<FieldRecord>();
    return *p;
}

void free_field_record(HWND field)
{
    FIELD_RECORDS.erase(field);
}

HWND current_dialog_window()
{
    int s = DIALOG_TABLE.current_slot;
    return s >= 1 && s <= DIALOG_TABLE.count ? DIALOG_TABLE.loaded[s] : nullptr;
}

int WDialogSlotFromId(int id)
{
    // Slot 0 is searched too, so the id of the running modal dialog gives 0; the lowest matching
    // slot wins.
    for (int s = 0; s <= DIALOG_TABLE.count; ++s) {
        HWND w = s == 0 ? DIALOG_TABLE.modal : DIALOG_TABLE.loaded[s];
        DialogRecord* r = dialog_record(w);
        if (r && r->id == id)
            return s;
    }
    return -1;
}

void dialog_unload_combined(HWND dlg)
{
    DialogRecord* r = dialog_record(dlg);
    if (!r)
        return;
    // The combined link is cleared first, and the dialog is destroyed with its pages only if it is
    // in a loaded slot.
    r->combined = nullptr;
    for (int slot = 1; slot <= DIALOG_TABLE.count; ++slot) {
        if (DIALOG_TABLE.loaded[slot] != dlg)
            continue;
        if (DIALOG_TABLE.current_id == r->id)
            DIALOG_TABLE.current_id = 0;
        WDialogDestroy(0, slot);
        return;
    }
}

void dialogs_close_down()
{
    // Pages first go back under the main window, so that each dialog is destroyed exactly once.
    for (int s = 1; s <= DIALOG_TABLE.count; ++s)
        detach_pages(DIALOG_TABLE.loaded[s]);
    // Destroyed from the last slot down; the table is then reset whole rather than shifted slot by
    // slot.
    for (int s = DIALOG_TABLE.count; s >= 1; --s) {
        HWND dlg = DIALOG_TABLE.loaded[s];
        DialogRecord* record = dialog_record(dlg);
        DestroyWindow(dlg);
        delete record;
    }
    DIALOG_TABLE = DialogTable{};
    WIN_ACTIVE_DIALOG = nullptr;
}

void WDialogLoad(int dialog)
{
    // A copy is passed because WDialogCreate overwrites the id with -1 or -2; both failures give
    // the same error.
    int id = dialog;
    WDialogCreate(id, 0);
    if (id < 0) {
        IErrorReport(ERR_DIALOG_LOAD);
        return;
    }
    DIALOG_TABLE.current_id = dialog;
}

void WDialogSelect(int dialog)
{
    int slot = WDialogSlotFromId(dialog);
    // A dialog found only as the running modal one (slot 0) counts as not loaded here.
    if (slot < 1) {
        IErrorReport(ERR_DIALOG_SELECT);
        return;
    }
    DIALOG_TABLE.current_slot = slot;
    DIALOG_TABLE.current_id = dialog;
}

void WDialogHide()
{
    if (!current_dialog_window()) {
        IErrorReport(ERR_NO_DIALOG);
        return;
    }
    if (WDialogHideSlot(0) == -1)
        IErrorReport(ERR_DIALOG_COMBINED);
}

void WDialogUnload(int flag)
{
    if (!current_dialog_window()) {
        IErrorReport(ERR_NO_DIALOG);
        return;
    }
    // Unloading hides the dialog first, so a combined dialog is refused before anything is
    // destroyed.
    if (WDialogHideSlot(0) == -1) {
        IErrorReport(ERR_DIALOG_COMBINED);
        return;
    }
    WDialogDestroy(flag, 0);
    DIALOG_TABLE.current_id = 0;
}

bool is_numeric_class(HWND field)
{
    bool spin = false;
    return numeric_kind(field, spin) != 0;
}

int numeric_kind(HWND field, bool& spin)
{
    std::string c = class_of(field);
    // Unlike the other class tests, these compare case-sensitively. "INTEGERSPIN" gives FK_INTEGER
    // with spin set; an unknown "FOOSPIN" gives 0 and spin is reset to false.
    spin = c.size() > 4 && c.compare(c.size() - 4, 4, "SPIN") == 0;
    if (c == "INTEGEREDIT" || c == "INTEGERSPIN")
        return FK_INTEGER;
    if (c == "REALEDIT" || c == "REALSPIN")
        return FK_REAL;
    if (c == "DOUBLEEDIT" || c == "DOUBLESPIN")
        return FK_DOUBLE;
    spin = false;
    return 0;
}

int WDialogFieldKindOf(HWND f)
{
    bool spin = false;
    // Numeric classes are checked first, since their own class names match none of the system
    // classes below.
    if (int k = numeric_kind(f, spin))
        return k;
    std::string c = class_of(f);
    LONG style = GetWindowLongA(f, GWL_STYLE);
    if (lstrcmpiA(c.c_str(), "STATIC") == 0) {
        // Left, centred and simple texts are static texts; a right-aligned or unwrapped text counts
        // with the other statics (pictures, frames), which clearing leaves alone.
        int t = style & SS_TYPEMASK;
        return (t == SS_LEFT || t == SS_CENTER || t == SS_SIMPLE) ? FK_STATIC_TEXT : FK_STATIC;
    }
    if (lstrcmpiA(c.c_str(), "EDIT") == 0)
        return FK_EDIT;
    if (lstrcmpiA(c.c_str(), "BUTTON") == 0) {
        // Push buttons, default buttons and every other button type fall through to FK_BUTTON.
        int t = style & BS_TYPEMASK;
        if (t == BS_GROUPBOX)
            return FK_GROUP;
        if (t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE)
            return FK_CHECK;
        if (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON)
            return FK_RADIO;
        return FK_BUTTON;
    }
    if (lstrcmpiA(c.c_str(), "COMBOBOX") == 0)
        return FK_COMBO;
    if (lstrcmpiA(c.c_str(), "LISTBOX") == 0)
        return FK_LIST;
    if (lstrcmpiA(c.c_str(), WC_TABCONTROLA) == 0)
        return FK_TAB;
    if (lstrcmpiA(c.c_str(), PROGRESS_CLASSA) == 0)
        return FK_PROGRESS;
    if (lstrcmpiA(c.c_str(), TRACKBAR_CLASSA) == 0)
        return FK_TRACKBAR;
    if (lstrcmpiA(c.c_str(), WC_TREEVIEWA) == 0)
        return FK_TREE;
    if (is_grid_field(f))
        return FK_GRID;
    return FK_NONE;
}
