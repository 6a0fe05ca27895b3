// Print job and printer set-up: the default printer, the page query, printer contexts with their
// settings record, and the one-page job that prints the screen's graphics area (IGrPrintImage).
#include "toolkit/common/error_numbers.h"
#include "toolkit/drivers/hc_front_end.h"
#include "toolkit/drivers/hc_printer_win.h"
#include "toolkit/common/error_state.h"
#include "toolkit/graphics/gdi_owners_win.h"
#include "toolkit/graphics/gdi_context_win.h"
#include "toolkit/graphics/hardcopy_dispatch.h"
#include "toolkit/win/common_dialogs.h"
#include "toolkit/win/os_utilities.h"
#include "toolkit/win/window_table_win.h"

#include <winspool.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Buffer length for the profile's "Device" entry that IHcPrinterDefault reads; a longer entry is
// cut to fit.
constexpr int PROFILE_DEVICE_LENGTH = 552;
// Printer escapes of the 16-bit platform.
constexpr int ESCAPE_PRINTING_OFFSET = 13;
constexpr int ESCAPE_PHYSICAL_PAGE_SIZE = 12;
// Settings-record modes of the driver call: size, out, in and out.
constexpr int RECORD_SIZE = 0;
// RECORD_OUT has the driver fill the record with its current settings. RECORD_MERGE merges the
// edited fields of the input record and writes the result back into the same record.
constexpr int RECORD_OUT = DM_OUT_BUFFER;
constexpr int RECORD_MERGE = DM_IN_BUFFER | DM_OUT_BUFFER;

// The 16-bit platform's settings-record entry of a printer driver library.
using ExtDeviceModeEntry = int(WINAPI*)(HWND, HMODULE, DEVMODEA*, LPSTR, LPSTR, DEVMODEA*, LPSTR, WORD);

// The screen print path's job.
struct ScreenJob {
    // Set by IHcPrinterOpen, drawn into by IHcPrinterBitmap and cleared by IHcPrinterClose. Null
    // means no job is open.
    HDC dc = nullptr;
    // Points times printer pixels per inch over 72; e.g. 540 points at 600 dpi gives 4500.
    // IHcPrinterBitmap stretches the captured area to exactly this size.
    int extent_x = 0;  // page extent in printer pixels
    int extent_y = 0;
} screen_job;

// True when IOsPlatform reports code 2. That sends the printable offset, page size and context
// creation through the 16-bit escapes and driver entry instead of GetDeviceCaps and
// DocumentProperties.
bool win32s()
{
    int code = 0;
    IOsPlatform(code);
    return code == 2;
}

// A failure's status: the system's last error, or "invalid printer name" when the system set none, so
// that a failed query is never taken for a successful one.
int failure_status()
{
    // Callers clear the last error with SetLastError(0) before the call that failed, so zero here
    // means that call set no error.
    const DWORD e = GetLastError();
    return e != 0 ? static_cast<int>(e) : ERROR_INVALID_PRINTER_NAME;
}

HWND main_window()
{
    // The frame of window-table slot 0, passed as the owner window of the driver's settings calls.
    return WIN_TABLE.slot[0].frame;
}

}  // namespace

// Returns the offset in device pixels from the paper's corner to the printable area's corner.
// IHcPrinterOpen shifts the window origin by it so margins are measured from the paper edge.
POINT hc_printable_offset(HDC dc)
{
    POINT p{0, 0};
    if (win32s())
        Escape(dc, ESCAPE_PRINTING_OFFSET, 0, nullptr, &p);
    else
        p = {GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY)};
    return p;
}

namespace {

// A zero-filled movable block that holds a settings record.
struct RecordBlock {
    // Null when size is zero or negative, or when allocation fails, so callers check it before
    // locking. The destructor frees the block, so a record locked from it must be unlocked before
    // the block leaves scope.
    HGLOBAL handle = nullptr;
    explicit RecordBlock(LONG size)
    {
        handle = size > 0 ? GlobalAlloc(GHND, static_cast<SIZE_T>(size)) : nullptr;
    }
    ~RecordBlock()
    {
        if (handle)
            GlobalFree(handle);
    }
    RecordBlock(const RecordBlock&) = delete;
    RecordBlock& operator=(const RecordBlock&) = delete;
};

}  // namespace

// Loads the default printer's device, driver and port names into HcPrinterSetup and returns 1.
// Returns 0 when the entry is empty or missing, and then leaves the record unchanged.
int IHcPrinterDefault()
{
    char text[PROFILE_DEVICE_LENGTH] = {};
    if (GetProfileStringA("windows", "Device", "", text, PROFILE_DEVICE_LENGTH) == 0)
        return 0;
    // "device,driver,port": each name ends at a comma; blanks after a comma are skipped.
    std::string names[3];
    const char* p = text;
    // Stops when the text runs out, so fewer than three names leave the rest empty; e.g. "A,B"
    // gives device "A", driver "B" and port "".
    for (int k = 0; k < 3 && *p; ++k) {
        while (*p == ' ')
            p = CharNextA(p);
        const char* start = p;
        // The third name (k == 2) runs to the end of the text, commas included. CharNextA steps by
        // whole characters, so multibyte names are not split.
        while (*p && (*p != ',' || k == 2))
            p = CharNextA(p);
        names[k].assign(start, p);
        if (*p == ',')
            ++p;
    }
    HcPrinterSetupRecord& S = HcPrinterSetup;
    S.device = names[0];
    S.driver = names[1];
    S.port = names[2];
    S.names_loaded = 1;
    return 1;
}

// Sizes are in points: long_side and short_side are the physical page's sides, and page_width and
// page_height are those sides less 144 points. status is 0 or a system error code. A successful
// query also resets every override of the setup record.
void IHcPrinterPageInfo(int& long_side, int& short_side, int& page_width, int& page_height, int& margin_x,
                        int& margin_y, int& orientation, int& copies, int& colours, int& status)
{
    long_side = short_side = page_width = page_height = margin_x = margin_y = 0;
    orientation = copies = colours = 0;
    HcPrinterSetupRecord& S = HcPrinterSetup;
    if (S.names_loaded == 0) {
        SetLastError(0);
        if (IHcPrinterDefault() == 0) {
            status = failure_status();
            return;
        }
        S.dialog_choice = 0;
    }
    SetLastError(0);
    HDC ic = CreateICA(S.driver.c_str(), S.device.c_str(), nullptr, nullptr);
    if (!ic) {
        status = failure_status();
        return;
    }
    status = 0;
    const int rx = GetDeviceCaps(ic, LOGPIXELSX);
    const int ry = GetDeviceCaps(ic, LOGPIXELSY);
    // One-inch margins and orientation 1, changed only by the fallback below.
    margin_x = 72;
    margin_y = 72;
    orientation = 1;
    int width = 0, height = 0;
    if (win32s()) {
        POINT size{0, 0};
        Escape(ic, ESCAPE_PHYSICAL_PAGE_SIZE, 0, nullptr, &size);
        width = size.x;
        height = size.y;
        if (width == 0) {
            // A driver that does not tell its page: 7.5 by 5.625 inches, small margins, portrait.
            width = rx * 7500 / 1000;
            height = ry * 5625 / 1000;
            margin_x = 15;
            margin_y = 5;
            orientation = 0;
        }
    } else {
        width = GetDeviceCaps(ic, PHYSICALWIDTH);
        height = GetDeviceCaps(ic, PHYSICALHEIGHT);
    }
    // Pixels become points. With the fallback at 300 dpi, 2250 by 1687 pixels give 540 by 404
    // points, so page_width is 396 and page_height is 260. A zero resolution gives zero rather
    // than a division by zero.
    const int w = rx > 0 ? width * 72 / rx : 0;
    const int h = ry > 0 ? height * 72 / ry : 0;
    long_side = w > h ? w : h;
    short_side = w > h ? h : w;
    // page_width always comes from the long side and page_height from the short side, whatever the
    // printer's orientation.
    page_width = long_side - 144;
    page_height = short_side - 144;
    copies = 1;
    colours = GetDeviceCaps(ic, NUMCOLORS);
    DeleteDC(ic);
    S.overrides.fill(HC_OVERRIDE_UNSET);
    S.media_type = HC_OVERRIDE_LONG_UNSET;
    S.dither_type = HC_OVERRIDE_LONG_UNSET;
}

// Writes orientation, copies and each set override, but only into fields the driver listed in
// dmFields. dmFields is then replaced by just the fields written, so the merge changes only those.
// Returns false when none was written, and callers then skip the merge.
bool hc_printer_record_edit(DEVMODEA& record, int orientation, int copies)
{
    const DWORD offered = record.dmFields;
    DWORD fields = 0;
    if (offered & DM_ORIENTATION) {
        fields |= DM_ORIENTATION;
        record.dmOrientation = orientation != 0 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    }
    if (offered & DM_COPIES) {
        fields |= DM_COPIES;
        record.dmCopies = static_cast<short>(copies);
    }
    const HcPrinterSetupRecord& S = HcPrinterSetup;
    struct Field {
        short* value;
        DWORD bit;
    };
    // The order must follow S.overrides, because table entry k receives overrides[k].
    const Field table[HC_OVERRIDE_COUNT] = {
        {&record.dmPaperSize, DM_PAPERSIZE},
        {&record.dmPaperLength, DM_PAPERLENGTH},
        {&record.dmPaperWidth, DM_PAPERWIDTH},
        {&record.dmScale, DM_SCALE},
        {&record.dmDefaultSource, DM_DEFAULTSOURCE},
        {&record.dmPrintQuality, DM_PRINTQUALITY},
        {&record.dmColor, DM_COLOR},
        {&record.dmDuplex, DM_DUPLEX},
        {&record.dmYResolution, DM_YRESOLUTION},
        {&record.dmTTOption, DM_TTOPTION},
        {&record.dmCollate, DM_COLLATE},
    };
    for (int k = 0; k < HC_OVERRIDE_COUNT; ++k) {
        const short v = S.overrides[static_cast<std::size_t>(k)];
        if (v != HC_OVERRIDE_UNSET && (offered & table[k].bit)) {
            *table[k].value = v;
            fields |= table[k].bit;
        }
    }
    if (S.media_type != HC_OVERRIDE_LONG_UNSET && (offered & DM_MEDIATYPE)) {
        record.dmMediaType = static_cast<DWORD>(S.media_type);
        fields |= DM_MEDIATYPE;
    }
    if (S.dither_type != HC_OVERRIDE_LONG_UNSET && (offered & DM_DITHERTYPE)) {
        record.dmDitherType = static_cast<DWORD>(S.dither_type);
        fields |= DM_DITHERTYPE;
    }
    record.dmFields = fields;
    return fields != 0;
}

HDC IHcPrinterDC(int orientation, int copies)
{
    HcPrinterSetupRecord& S = HcPrinterSetup;
    std::string device = S.device;
    std::string port = S.port;
    HDC dc = nullptr;
    if (win32s()) {
        const std::string library = S.driver + ".drv";
        HMODULE module = LoadLibraryA(library.c_str());
        // On the 16-bit platform LoadLibrary returns a value below 32 as an error code, so such
        // values count as failure.
        if (reinterpret_cast<UINT_PTR>(module) <= 31)
            return nullptr;
        auto entry = reinterpret_cast<ExtDeviceModeEntry>(
            reinterpret_cast<void*>(GetProcAddress(module, "EXTDEVICEMODE")));
        // The RECORD_SIZE call asks for the record's byte size. A missing entry or -1 ends with no
        // context.
        const int size = entry ? entry(main_window(), module, nullptr, device.data(), port.data(), nullptr,
                                       nullptr, RECORD_SIZE)
                               : -1;
        if (size == -1) {
            FreeLibrary(module);
            return nullptr;
        }
        RecordBlock block(size);
        auto* record = block.handle ? static_cast<DEVMODEA*>(GlobalLock(block.handle)) : nullptr;
        if (record) {
            entry(main_window(), module, record, device.data(), port.data(), nullptr, nullptr, RECORD_OUT);
            if (hc_printer_record_edit(*record, orientation, copies))
                entry(main_window(), module, record, device.data(), port.data(), record, nullptr,
                      RECORD_MERGE);
        }
        // A record that could not be allocated or locked is passed as null, so the context gets
        // the driver's defaults. The record is unlocked only after the context is created.
        dc = CreateDCA(S.driver.c_str(), S.device.c_str(), S.port.c_str(), record);
        if (record)
            GlobalUnlock(block.handle);
        FreeLibrary(module);
        return dc;
    }
    HANDLE printer = nullptr;
    if (!OpenPrinterA(device.data(), &printer, nullptr))
        return nullptr;
    // Mode 0 returns the size in bytes, or a negative value on failure, which RecordBlock turns
    // into a null handle.
    const LONG size =
        DocumentPropertiesA(main_window(), printer, device.data(), nullptr, nullptr, RECORD_SIZE);
    RecordBlock block(size);
    auto* record = block.handle ? static_cast<DEVMODEA*>(GlobalLock(block.handle)) : nullptr;
    if (record &&
        DocumentPropertiesA(main_window(), printer, device.data(), record, nullptr, RECORD_OUT) >= 0) {
        if (hc_printer_record_edit(*record, orientation, copies))
            DocumentPropertiesA(main_window(), printer, device.data(), record, record, RECORD_MERGE);
        dc = CreateDCA(S.driver.c_str(), S.device.c_str(), S.port.c_str(), record);
    }
    if (record)
        GlobalUnlock(block.handle);
    ClosePrinter(printer);
    return dc;
}

// Opens the printer context, starts the document and its single page, and places the window origin
// so that logical (0,0) falls margin_x by margin_y points from the paper's corner.
void IHcPrinterOpen(int page_width, int page_height, int margin_x, int margin_y, int& status, int orientation,
                    int copies, std::string_view document)
{
    ScreenJob& J = screen_job;
    J.dc = IHcPrinterDC(orientation, copies);
    if (!J.dc) {
        status = 1;
        return;
    }
    const std::string name(document);
    DOCINFOA info = {};
    info.cbSize = sizeof info;
    info.lpszDocName = name.c_str();
    StartDocA(J.dc, &info);
    status = 0;
    const int rx = GetDeviceCaps(J.dc, LOGPIXELSX);
    const int ry = GetDeviceCaps(J.dc, LOGPIXELSY);
    const POINT offset = hc_printable_offset(J.dc);
    J.extent_x = page_width * rx / 72;
    J.extent_y = page_height * ry / 72;
    StartPage(J.dc);
    // Example: a 72-point margin at 600 dpi with a 50-pixel offset gives origin -550. Logical 0
    // then lands 550 pixels into the printable area, which is 600 pixels, one inch, from the paper
    // edge.
    SetWindowOrgEx(J.dc, offset.x - margin_x * rx / 72, offset.y - margin_y * ry / 72, nullptr);
    SetWindowExtEx(J.dc, J.extent_x, J.extent_y, nullptr);
    SetBkMode(J.dc, TRANSPARENT);
}

// Returns the colour table's size in bytes: 3 per entry for a core header and 4 otherwise. A
// nonzero biClrUsed overrides the count implied by the depth. Depths other than 1, 4 or 8 give 0;
// e.g. 8 bits with biClrUsed 0 gives 1024.
int IHcDibColourTableSize(const BITMAPINFOHEADER& header)
{
    auto entries = [](int bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; };
    if (header.biSize == sizeof(BITMAPCOREHEADER)) {
        const auto& core = reinterpret_cast<const BITMAPCOREHEADER&>(header);
        return entries(static_cast<std::uint16_t>(core.bcBitCount)) * 3;
    }
    const int used = static_cast<std::uint16_t>(header.biClrUsed);
    return (used != 0 ? used : entries(static_cast<std::uint16_t>(header.biBitCount))) * 4;
}

// Copies the inclusive screen rectangle into a bitmap, converts it to a device-independent bitmap
// and stretches it over the whole open job page. status stays 1 unless both the pixel fetch and
// the stretch succeed. IHcPrinterOpen must run first.
void IHcPrinterBitmap(int x1, int y1, int x2, int y2, int& status)
{
    status = 1;
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    HDC screen = GrGdiContext.dc;
    MemoryDc memory(screen);
    // No bitmap of that size: nothing can be transferred.
    if (!memory.get() || w <= 0 || h <= 0)
        return;
    CompatibleBitmap bitmap(screen, w, h);
    if (!bitmap.get())
        return;
    {
        // Scoped so the bitmap is deselected before GetDIBits, which needs it not selected in a
        // context.
        Selection copy(memory.get(), bitmap.get());
        BitBlt(memory.get(), 0, 0, w, h, screen, x1, y1, SRCCOPY);
    }
    // The screen's palette (or the default one) converts the pixels to colours; selected back at the end.
    const PaletteSelection palette(
        memory.get(),
        GrGdiContext.palette ? GrGdiContext.palette : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
    BITMAP facts = {};
    GetObjectA(bitmap.get(), sizeof facts, &facts);
    const int bits = facts.bmPlanes * facts.bmBitsPixel;
    // 1 bit stays 1, 2 to 4 become 4, 5 to 8 become 8, and anything deeper becomes 24, which has
    // no colour table.
    const int depth = bits < 2 ? 1 : bits < 5 ? 4 : bits > 8 ? 24 : 8;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = facts.bmWidth;
    header.biHeight = facts.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(depth);
    const int table = IHcDibColourTableSize(header);
    // Rows are padded to 32 bits; e.g. w = 101 at depth 24 gives (2424 + 31) / 32 = 76 words,
    // which is 304 bytes.
    const SIZE_T row = static_cast<SIZE_T>((w * depth + 31) / 32) * 4;
    HGLOBAL block =
        GlobalAlloc(GHND, sizeof header + static_cast<SIZE_T>(table) + row * static_cast<SIZE_T>(h));
    if (!block)
        return;
    auto* info = static_cast<BITMAPINFO*>(GlobalLock(block));
    info->bmiHeader = header;
    // With a null pixel pointer this call fills only the header, so the block can be resized to
    // the reported image size before the pixels are fetched.
    GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(h), nullptr, info, DIB_RGB_COLORS);
    if (info->bmiHeader.biSizeImage == 0)
        info->bmiHeader.biSizeImage = static_cast<DWORD>(row * static_cast<SIZE_T>(h));
    const SIZE_T total = sizeof header + static_cast<SIZE_T>(table) + info->bmiHeader.biSizeImage;
    GlobalUnlock(block);
    // If reallocation fails, status stays 1 and the original block is still freed below.
    if (HGLOBAL grown = GlobalReAlloc(block, total, GMEM_MOVEABLE)) {
        block = grown;
        info = static_cast<BITMAPINFO*>(GlobalLock(block));
        unsigned char* pixels = reinterpret_cast<unsigned char*>(info) + sizeof header + table;
        if (GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(h), pixels, info, DIB_RGB_COLORS) !=
                0 &&
            StretchDIBits(screen_job.dc, 0, 0, screen_job.extent_x, screen_job.extent_y, 0, 0, w, h, pixels,
                          info, DIB_RGB_COLORS, SRCCOPY) != static_cast<int>(GDI_ERROR))
            status = 0;
        GlobalUnlock(block);
    }
    GlobalFree(block);
}

// Ends the page and document and deletes the context. It does nothing when no job is open.
void IHcPrinterClose()
{
    ScreenJob& J = screen_job;
    if (!J.dc)
        return;
    EndPage(J.dc);
    EndDoc(J.dc);
    DeleteDC(J.dc);
    J.dc = nullptr;
}

// A page that cannot be printed reports error 1 with the file-error code 0 (no system code goes with
// it), as the screen driver does without a printer path. The plot status belongs to the hardcopy file
// and is left alone: zeroing it would report a failed plot file as a good one.
void IGrPrintImage()
{
    // printer_available is set by hc_screen_print_query, so printing needs a successful query
    // first.
    if (HcDeviceBlock.printer_available == 0) {
        IErrorReport(ERR_OPEN_FILE);
        ERROR_STATE.last_file_error = 0;
        return;
    }
    const HcScreenPrintRecord& P = HcScreenPrint;
    std::string title = HcTitle;
    title.erase(title.find_last_not_of(' ') + 1);
    int status = 0;
    IHcPrinterOpen(P.page_width, P.page_height, P.margin_x, P.margin_y, status, P.orientation, P.copies,
                   title);
    if (status == 1) {
        IErrorReport(ERR_OPEN_FILE);
        ERROR_STATE.last_file_error = 0;
        return;
    }
    const auto& D = GrDeviceArea;
    const int top = GrSurface.max_row;
    // Screen rows count down from max_row, so the y range flips; e.g. max_row 479 with iy1 10 and
    // iy2 200 gives rows 279 to 469.
    IHcPrinterBitmap(D.ix1, top - D.iy2, D.ix2, top - D.iy1, status);
    if (status == 1)
        IErrorReport(GR_ERR_PRINT_IMAGE);
    // Runs even when the bitmap failed, so the started page and document are always ended.
    IHcPrinterClose();
}

// Fills HcScreenPrint from the page query and sets printer_available for IGrPrintImage. The
// floating-point state is saved before the query's system calls and restored after them.
void hc_screen_print_query()
{
    HcScreenPrintRecord& P = HcScreenPrint;
    IOsFpuSave();
    IHcPrinterPageInfo(P.long_side, P.short_side, P.page_width, P.page_height, P.margin_x, P.margin_y,
                       P.orientation, P.copies, P.colours, P.status);
    IOsFpuRestore();
    HcDeviceBlock.printer_available = P.status == 0 ? 1 : 0;
}
