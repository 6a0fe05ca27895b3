// The toolkit's error state, its number-to-text table and the report by error mode.
#include "toolkit/common/error_state.h"

#include "base/edit_format.h"
#include "base/list_io.h"
#include "toolkit/common/debug_log.h"
#include "toolkit/common/text_utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

// The one shared error state. IErrorReport writes last_error, IErrorInfo reads and clears it, and
// IErrorModeSet changes error_mode.
ErrorState ERROR_STATE;
// Every pointer is empty until the window layer fills it, and each one is checked before it is
// called.
ErrorScreenHooks ERROR_SCREEN_HOOKS;

namespace {

// One table entry. IErrorText finds entries by number with a binary search, so numbers must rise
// strictly through ERROR_MESSAGES.
struct ErrorMessage {
    int number;
    const char* text;
};

// Every error number with a message, in increasing order. Numbers in 1..66 and 1001..1058 that are not
// listed have no message.
constexpr ErrorMessage ERROR_MESSAGES[] = {
    {1, "Error opening file or device"},
    {2, "Error reading/writing file or device"},
    {3, "Error closing file or device"},
    {4, "Number too large in string to numeric conversion"},
    {5, "Graphics not supported on requested printer"},
    {10, "No substring found"},
    {11, "More than one decimal point in number"},
    {12, "Invalid character detected"},
    {13, "Operating system command error in an OS routine"},
    {16, "X or Y graphics unit range is invalid"},
    {18, "Numeric to string conversion error"},
    {20, "Circle/ellipse radius <=0, height ratio<=0 or arc angle=0"},
    {21, "Length of axis-parallel side of a parallelogram is =<0"},
    {22, "Width/height=0 for a rectangle/triangle/parallelogram"},
    {23, "No program name specified to IOsExecute"},
    {24, "Too many data values specified for a stacked plot"},
    {25, "Too many bytes in char set during conversion from ASCII"},
    {27, "Image file format not supported"},
    {28, "Borders cross in IGrPolygonSimple - unable to fill polygon"},
    {34, "Requested page size too large for raster image buffer"},
    {40, "Number of files matched by IOsDirInfo/List exceeds array size"},
    {42, "Unknown colour name/number specified to IGrColour/IGrColourN"},
    {43, "Contour heights must increase monotonically"},
    {44, "Invalid X and/or Y range in IGrArea/IGrViewport/IGrReplayArea"},
    {46, "No graphics hardcopy driver currently selected"},
    {49, "Fill too complex in IGrPolygonComplex"},
    {51, "A search box contains too many points in IPgXYZToGrid"},
    {54, "Mismatched driver/device in hardcopy options file"},
    {55, "Source and target file names same in copy command"},
    {58, "Min value greater than max value in IPgHighLow"},
    {63, "Windows printer not available"},
    {64, "Bit image transfer failed in IGrPrintImage"},
    {66, "Invalid character code in WGrTextWidth"},
    {1001, "Invalid menu item"},
    {1002, "Unable to load menu from resource"},
    {1003, "Invalid window handle"},
    {1004, "General error in common dialog"},
    {1005, "No dialogs currently loaded"},
    {1006, "Invalid field identifier"},
    {1007, "Unable to load dialog from resource"},
    {1008, "Unable to select specified dialog"},
    {1009, "Attempt to store an out of range dialog field value"},
    {1010, "Field value undefined"},
    {1011, "Option number out of range or invalid item ID"},
    {1012, "Invalid tab number specified"},
    {1013, "Invalid range specified for progress bar"},
    {1014, "Invalid dialog mode requested"},
    {1015, "Invalid bitmap/icon identifier"},
    {1016, "Unable to display window/dialog. Parent window hidden"},
    {1017, "Cell co-ordinates out of range"},
    {1018, "Too many rows for grid field to hold"},
    {1019, "Invalid target drawing surface"},
    {1020, "Bitmap creation failed"},
    {1021, "Invalid bitmap handle"},
    {1022, "Only child windows can be converted into editors or viewers"},
    {1023, "Variable too small to receive text"},
    {1024, "Invalid editor mode requested"},
    {1025, "Editor can't have menu in InsideParent child window"},
    {1026, "User menu not supported with modal editor or grid window"},
    {1027, "General problem initializing editor"},
    {1028, "Current window is not a text editor"},
    {1029, "Invalid range specified for trackbar"},
    {1030, "General help viewer error"},
    {1031, "Not a valid help file extension"},
    {1032, "Editor does not have a command line"},
    {1033, "Editor can't have command line in InsideParent child window"},
    {1034, "External process timed out before completion"},
    {1035, "Failed to enable OpenGL graphics"},
    {1036, "Can't destroy bitmap while in use by bitmap viewer"},
    {1037, "Specified bitmap is already in use"},
    {1038, "Child window is already converted to a different type"},
    {1039, "Invalid bitmap viewer mode requested"},
    {1040, "General problem initializing bitmap viewer"},
    {1041, "X server modal dialog/window pixmap resources are low"},
    {1042, "X server modal dialog/window pixmap resources are exhausted"},
    {1043, "Invalid bitmap bitwise mode requested"},
    {1044, "Zlib compression/decompression failed"},
    {1045, "Specified dialog has wrong style to be combined with a window"},
    {1046, "Parent window is combined with a dialog"},
    {1047, "Current dialog which is combined with a window"},
    {1048, "Item identifier already exists in treeview field"},
    {1049, "Treeview item is not a branch"},
    {1050, "Invalid pre-defined registry key"},
    {1051, "Grid window can't have menu in InsideParent child window"},
    {1052, "Invalid grid window mode requested"},
    {1053, "General problem initializing grid window"},
    {1054, "Data file contains more row or columns than grid field"},
    {1055, "Unable to match value from file with menu cell option"},
    {1056, "Parent window is converted to a special type"},
    {1057, "Cannot convert window when, InsideParent windows exist"},
    {1058, "No name specified for user-defined font"},
};

// Drops trailing blanks only. For example, "Error=1003:Invalid window handle" padded to 73 comes
// back ending at "handle".
std::string_view trim_right(std::string_view s)
{
    size_t n = s.find_last_not_of(' ');
    // find_last_not_of gives npos when the view is empty or all blanks, and then the result is the
    // empty view.
    return n == std::string_view::npos ? std::string_view() : s.substr(0, n + 1);
}

// Mode 1: one list-directed record on standard output (a leading blank, then the text).
void write_standard_output(std::string_view text)
{
    // Formats the single text as a list-directed record.
    std::string line = list_directed_text({text});
    // The record ends in CR LF; standard output is a text stream, which makes its own line end.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // Writes the text and exactly one '\n', then flushes so that the line appears even if an
    // abnormal exit follows at once.
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

// Binary-searches the sorted table, then pads with blanks or cuts to length. Number 12 with length
// 10 gives "Invalid ch", and unlisted 7 gives 10 blanks.
std::string IErrorText(int number, int length)
{
    std::string text;
    const auto* end = std::end(ERROR_MESSAGES);
    // Finds the first entry whose number is not below the one asked for. For 7 that is the entry
    // for 10.
    const auto* e = std::lower_bound(std::begin(ERROR_MESSAGES), end, number,
                                     [](const ErrorMessage& m, int n) { return m.number < n; });
    // The equality check rejects the neighbour found for a missing number. The text then stays
    // empty and ends up all blanks.
    if (e != end && e->number == number)
        text = e->text;
    // A negative length would become a huge size_t in the cast below, so it counts as 0 and gives
    // an empty string.
    if (length < 0)
        length = 0;
    text.resize(static_cast<size_t>(length), ' ');
    return text;
}

std::string error_report_text(int number)
{
    // "Error=" (6), the number in I4 (4), ":" (1) and the 62-character message make the 73 of
    // ERROR_REPORT_LENGTH when the number fits four places. An example is "Error=1003:Invalid
    // window handle" followed by blanks.
    return "Error=" + format_integer(number, "I4") + ":" + IErrorText(number, ERROR_MESSAGE_LENGTH);
}

// Records the number, then sends the trimmed report text to the channel that the error mode
// chooses. Mode 0 or below only records.
void IErrorReport(int number)
{
    // Set before the mode check, so a silent mode still keeps the number for IErrorInfo(1).
    ERROR_STATE.last_error = number;
    int mode = ERROR_STATE.error_mode;
    if (mode <= 0)
        return;
    // A failure inside the report is kept as the last error but not reported again.
    ERROR_STATE.error_mode = 0;
    // The padding blanks are cut off before output. For 1003 the line is "Error=1003:Invalid
    // window handle".
    std::string text(trim_right(error_report_text(number)));
    switch (mode) {
    case 1: write_standard_output(text); break;
    case 2: IErrorToDebugFile(text); break;
    case 3:
        // With no status-bar hook, mode 3 shows nothing.
        if (ERROR_SCREEN_HOOKS.status_bar_write)
            ERROR_SCREEN_HOOKS.status_bar_write(text);
        break;
    case 4:
        // Cancel ends the program without a second box.
        if (ERROR_SCREEN_HOOKS.box_answer && ERROR_SCREEN_HOOKS.box_answer(text) == 0)
            IErrorAbnormalExit("", 0);
        break;
    default: break;
    }
    // The mode is put back only after the output, so the next failure is reported again, and the
    // reported number is written once more as the last error.
    ERROR_STATE.error_mode = mode;
    ERROR_STATE.last_error = number;
}

// Values outside 0..4 are ignored. For example, 5 or -1 keeps the current mode.
void IErrorModeSet(int mode)
{
    if (mode >= 0 && mode <= 4)
        ERROR_STATE.error_mode = mode;
}

// Options 1..3 return a stored code and reset it to 0, so two reads in a row give the code and
// then 0. Option 4 reads the mode without changing it.
int IErrorInfo(int option)
{
    int value = 0;
    switch (option) {
    case 1:
        value = ERROR_STATE.last_error;
        ERROR_STATE.last_error = 0;
        break;
    case 2:
        value = ERROR_STATE.last_file_error;
        ERROR_STATE.last_file_error = 0;
        break;
    case 3:
        value = ERROR_STATE.last_os_error;
        ERROR_STATE.last_os_error = 0;
        break;
    case 4: value = ERROR_STATE.error_mode; break;
    default: break;
    }
    return value;
}

void IErrorToDebugFile(std::string_view text)
{
    // The text goes through str_trim before it becomes one line of the debug log.
    IOsDebugWriteText(str_trim(text));
}

std::string abnormal_exit_text(std::string_view message, int code)
{
    // "Abnormal exit (code " then the I4 code left-justified, so that the digits follow directly.
    std::string digits(str_trim(format_integer(code, "I4")));
    std::string text = "Abnormal exit (code " + digits + ") : " + std::string(str_trim(message));
    // The whole text is cut to at most 254 characters.
    if (text.size() > 254)
        text.resize(254);
    return text;
}

void IErrorAbnormalExit(std::string_view message, int code)
{
    // A message that trims to empty produces no output at all; the process just ends with the
    // code.
    if (!str_trim(message).empty()) {
        // Standard error as well as the box: a box that cannot show (no display) returns at once, and
        // the process would end without a word.
        std::string text = abnormal_exit_text(message, code);
        // Flushed before the box appears, because the process ends right after it.
        std::fputs((text + "\n").c_str(), stderr);
        std::fflush(stderr);
        if (ERROR_SCREEN_HOOKS.stop_box)
            ERROR_SCREEN_HOOKS.stop_box("Vuvuzuvoder", text);
    }
    // Reached whether or not anything was shown, so every call ends the process with code.
    IOsExit(code);
}
