// The GDI primitives of the Windows printer (device 10) and the metafile driver (device 11). Both draw
// the same way, each on its own drawing record; the printer's primitives first start a page that an
// earlier op 20 left pending, the metafile's have one page only.
#include "toolkit/drivers/hc_printer_win.h"

#include "toolkit/graphics/gdi_drawers_win.h"
#include "toolkit/graphics/gdi_owners_win.h"
#include "toolkit/graphics/hardcopy_dispatch.h"

#include <algorithm>
#include <string>

namespace {

// The drawing record of device 10. Its primitives go through printer_page, which may start a page
// first.
HcGdiDraw printer_draw;
// The drawing record of the metafile device. Its primitives use it directly and never start a
// page.
HcGdiDraw metafile_draw;

// The brush of the current colour and, with edge, the thin pen of the current colour (else the null
// pen), selected for one primitive and selected out and deleted when it returns.
ShapeObjects filled(HcGdiDraw& d, bool edge)
{
    // These objects are made fresh from the current colour for each call and ignore pen style and
    // width, unlike the lasting pen of pen_ensure.
    return ShapeObjects(d.dc, CreateSolidBrush(d.colour), edge ? CreatePen(PS_SOLID, 1, d.colour) : nullptr,
                        nullptr);
}

// The hollow brush for an outline drawn with the lasting pen.
Selection hollow(HcGdiDraw& d)
{
    // A stock brush: Selection only selects it for the primitive, and it is never deleted.
    return Selection(d.dc, GetStockObject(HOLLOW_BRUSH));
}

// Keeps one lasting pen per record and rebuilds it only when colour, style or width differ from
// what it was made with. For example, a colour change is picked up at the next line.
void pen_ensure(HcGdiDraw& d)
{
    const int colour = static_cast<int>(d.colour);
    if (d.pen && d.pen_colour_made == colour && d.pen_style_made == d.pen_style &&
        d.pen_width_made == d.pen_width)
        return;
    // The old pen is selected back in before the delete, because GDI cannot delete a pen still
    // selected into a DC.
    if (d.pen) {
        SelectObject(d.dc, d.pen_replaced);
        DeleteObject(d.pen);
        d.pen = nullptr;
    }
    // CreatePen draws styles other than solid only at width 1, so a wide dashed geometric pen goes
    // through ExtCreatePen with square ends and bevel joins.
    if (d.geometric && d.pen_style != PS_SOLID && d.pen_width >= 2) {
        LOGBRUSH brush = {BS_SOLID, d.colour, 0};
        d.pen =
            ExtCreatePen(static_cast<DWORD>(d.pen_style) | PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL,
                         static_cast<DWORD>(d.pen_width), &brush, 0, nullptr);
    } else {
        d.pen = CreatePen(d.pen_style, d.pen_width, d.colour);
    }
    // A failed creation leaves pen null, so the cache check above fails and the next call tries
    // again.
    d.pen_replaced = d.pen ? SelectObject(d.dc, d.pen) : nullptr;
    d.pen_colour_made = colour;
    d.pen_style_made = d.pen_style;
    d.pen_width_made = d.pen_width;
}

// The bounding box of an ellipse of centre (x, y) and radii rx, ry as the printer draws it.
RECT ellipse_box(int x, int y, int rx, int ry)
{
    // Right and bottom are exclusive in GDI. Centre 100,100 with radii 10,5 gives 89,94 to
    // 112,107.
    return {x - rx - 1, y - ry - 1, x + rx + 2, y + ry + 2};
}

void line(HcGdiDraw& d, int x1, int y1, int x2, int y2)
{
    pen_ensure(d);
    MoveToEx(d.dc, x1, y1, nullptr);
    LineTo(d.dc, x2, y2);
    // GDI leaves out a line's last pixel; a solid line gets it.
    if (d.pen_style == PS_SOLID)
        SetPixel(d.dc, x2, y2, d.colour);
}

// The colour before the change is kept, and text uses it as the background of opaque text.
void colour(HcGdiDraw& d, int red, int green, int blue)
{
    d.previous = d.colour;
    d.colour = RGB(red, green, blue);
}

void ellipse(HcGdiDraw& d, int x, int y, int rx, int ry, int fill_style)
{
    const RECT b = ellipse_box(x, y, rx, ry);
    // Fill styles below 3 draw an outline with the lasting pen over a hollow brush. Styles 3 and
    // above fill with the current colour and a thin edge.
    if (fill_style < 3) {
        pen_ensure(d);
        const Selection brush = hollow(d);
        Ellipse(d.dc, b.left, b.top, b.right, b.bottom);
        return;
    }
    const ShapeObjects objects = filled(d, true);
    Ellipse(d.dc, b.left, b.top, b.right, b.bottom);
}

void rectangle(HcGdiDraw& d, int x1, int y1, int x2, int y2)
{
    const ShapeObjects objects = filled(d, false);
    // The given corners are widened by two before the call. For example, 10..20 reaches Rectangle
    // as 10..22.
    Rectangle(d.dc, x1, y1, x2 + 2, y2 + 2);
}

void pie(HcGdiDraw& d, int x, int y, int rx, int ry, int sx, int sy, int ex, int ey)
{
    const ShapeObjects objects = filled(d, true);
    const RECT b = ellipse_box(x, y, rx, ry);
    Pie(d.dc, b.left, b.top, b.right, b.bottom, sx, sy, ex, ey);
}

// Both devices store into the one shared GdiPointList. Indices outside 0..GR_POLYLINE_MAX-1 are
// dropped without a word.
void point_store(int x, int y, int index)
{
    if (index >= 0 && index < GR_POLYLINE_MAX)
        GdiPointList.point[static_cast<std::size_t>(index)] = {x, y};
}

// At most the list's 5000 points reach GDI.
int list_count(int count)
{
    // A negative count becomes 0, and a count above the list size becomes the size.
    return std::clamp(count, 0, GR_POLYLINE_MAX);
}

void polygon(HcGdiDraw& d, int count, bool edge)
{
    const int n = list_count(count);
    // Fewer than two points draw nothing.
    if (n < 2)
        return;
    const ShapeObjects objects = filled(d, edge);
    Polygon(d.dc, GdiPointList.point.data(), n);
}

void polyline(HcGdiDraw& d, int count)
{
    const int n = list_count(count);
    if (n < 2)
        return;
    pen_ensure(d);
    Polyline(d.dc, GdiPointList.point.data(), n);
    const POINT& first = GdiPointList.point[0];
    const POINT& last = GdiPointList.point[static_cast<std::size_t>(n - 1)];
    // A closed solid polyline already has its last pixel from the first segment. Only an open one
    // gets the pixel added, as line does.
    if (d.pen_style == PS_SOLID && (last.x != first.x || last.y != first.y))
        SetPixel(d.dc, last.x, last.y, d.colour);
}

void arc(HcGdiDraw& d, int x, int y, int rx, int ry, int sx, int sy, int ex, int ey, int closure)
{
    const Selection brush = hollow(d);
    pen_ensure(d);
    const RECT b = ellipse_box(x, y, rx, ry);
    // Closure 3 and above draws an open arc. Below 3 draws a pie outline, with the hollow brush
    // leaving it unfilled.
    if (closure >= 3)
        Arc(d.dc, b.left, b.top, b.right, b.bottom, sx, sy, ex, ey);
    else
        Pie(d.dc, b.left, b.top, b.right, b.bottom, sx, sy, ex, ey);
}

// All text sits on the baseline. Justification 0 anchors the left end at x1,y1, 1 centres at the
// midpoint (100..300 and 50,50 give 200,50), 2 anchors the right end at x2,y2, and others draw
// nothing.
void text(HcGdiDraw& d, int x1, int y1, int x2, int y2, int justification, int opaque, const char* s, int n)
{
    SetTextColor(d.dc, d.colour);
    // The opaque background is the colour that was current before the last colour call.
    SetBkColor(d.dc, d.previous);
    SetBkMode(d.dc, opaque != 0 ? OPAQUE : TRANSPARENT);
    const int length = std::max(n, 0);
    switch (justification) {
    case 0:
        SetTextAlign(d.dc, TA_BASELINE | TA_LEFT);
        TextOutA(d.dc, x1, y1, s, length);
        break;
    case 1:
        SetTextAlign(d.dc, TA_BASELINE | TA_CENTER);
        TextOutA(d.dc, (x1 + x2) / 2, (y1 + y2) / 2, s, length);
        break;
    case 2:
        SetTextAlign(d.dc, TA_BASELINE | TA_RIGHT);
        TextOutA(d.dc, x2, y2, s, length);
        break;
    default: break;
    }
}

void clip(HcGdiDraw& d, int x1, int y1, int x2, int y2)
{
    // The region of an earlier clip is deleted before a new one is made.
    if (d.clip)
        DeleteObject(d.clip);
    // Clip regions are given in device units, unlike the drawing calls, so the window origin is
    // subtracted. With origin 50,50, a clip from 50 to 150 becomes 0..100.
    d.clip = CreateRectRgn(x1 - d.origin.x, y1 - d.origin.y, x2 - d.origin.x, y2 - d.origin.y);
    SelectClipRgn(d.dc, d.clip);
}

void text_width(HcGdiDraw& d, int& width, const char* s, int n)
{
    SIZE size = {0, 0};
    // A negative length is measured as zero characters, giving width 0.
    GetTextExtentPoint32A(d.dc, s, std::max(n, 0), &size);
    width = size.cx;
}

void line_type(HcGdiDraw& d, int type)
{
    // Types 5 and 6 reuse the dash-dot and dash styles. A type outside 0..6 keeps the current
    // style, which takes effect at the next pen_ensure.
    constexpr int STYLE[7] = {PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT, PS_DASHDOT, PS_DASH};
    if (type >= 0 && type <= 6)
        d.pen_style = STYLE[type];
}

void colour_invert(int& red, int& green, int& blue)
{
    // Mode 1 inverts every colour. Mode 2 inverts only near-black (all channels below 10) or
    // near-white (all above 245), so 0,0,0 becomes 255,255,255 while 128,0,0 stays.
    const int mode = HcOptions(HC_OPT_INVERSION);
    const bool near_black = red < 10 && green < 10 && blue < 10;
    const bool near_white = red > 245 && green > 245 && blue > 245;
    if (mode == 1 || (mode == 2 && (near_black || near_white))) {
        red = 255 - red;
        green = 255 - green;
        blue = 255 - blue;
    }
}

// Font faces 0..4: the user's face, then "Courier New", "Arial", "Times New Roman", "Symbol".
struct Face {
    const char* name;
    int charset;
    int family;
};
// Face 0 has no name, so make_font uses the caller's name instead.
constexpr Face FACES[5] = {{nullptr, DEFAULT_CHARSET, 0},
                           {"Courier New", ANSI_CHARSET, FF_MODERN},
                           {"Arial", ANSI_CHARSET, FF_SWISS},
                           {"Times New Roman", ANSI_CHARSET, FF_ROMAN},
                           {"Symbol", SYMBOL_CHARSET, FF_ROMAN}};

HFONT make_font(int height, int width, int angle, int face, int style, std::string_view name)
{
    // Out-of-range faces are clamped; for example, 9 becomes face 4.
    const Face& f = FACES[std::clamp(face, 0, 4)];
    // The string copy gives a NUL-terminated name, which a string_view does not promise.
    const std::string user(name);
    // Angle is in degrees, times 10 for GDI's tenths. Style bit 1 selects bold, 2 italic and 4
    // underline.
    return CreateFontA(height, width, angle * 10, angle * 10, (style & 1) ? FW_BOLD : FW_NORMAL,
                       (style & 2) != 0, (style & 4) != 0, FALSE, static_cast<DWORD>(f.charset),
                       OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY,
                       static_cast<DWORD>(f.family | VARIABLE_PITCH), f.name ? f.name : user.c_str());
}

// Selects back what the previous font replaced before deleting it. A null font leaves none of this
// record's fonts selected, which release relies on.
void font_replace(HcGdiDraw& d, HFONT font)
{
    if (d.font) {
        SelectObject(d.dc, d.font_replaced);
        DeleteObject(d.font);
    }
    d.font = font;
    d.font_replaced = font ? SelectObject(d.dc, font) : nullptr;
}

// The printer starts the page that op 20 left pending before it draws.
HcGdiDraw& printer_page()
{
    // page_pending is set by IHcPrnEndPage and cleared by IHcPrnStartPage, so a new page begins
    // only when something is drawn on it.
    if (printer_draw.page_pending)
        IHcPrnStartPage();
    return printer_draw;
}

// The metrics of a font, selected into the context for the measuring only.
TEXTMETRICA font_metrics(HDC dc, HFONT font)
{
    TEXTMETRICA m = {};
    // Selection selects the font out again at scope end, before the caller deletes the probe.
    Selection selected(dc, font);
    GetTextMetricsA(dc, &m);
    return m;
}

}  // namespace

// Any device other than the printer gets the metafile record.
HcGdiDraw& hc_gdi_draw(int device)
{
    return device == HC_WINDOWS_PRINTER ? printer_draw : metafile_draw;
}

// Deselects and deletes the clip, font and pen. The made values of -1 match no real pen, so the
// next pen_ensure builds afresh.
void hc_gdi_release(HcGdiDraw& d)
{
    if (d.clip) {
        SelectClipRgn(d.dc, nullptr);
        DeleteObject(d.clip);
        d.clip = nullptr;
    }
    font_replace(d, nullptr);
    if (d.pen) {
        SelectObject(d.dc, d.pen_replaced);
        DeleteObject(d.pen);
        d.pen = nullptr;
    }
    d.pen_colour_made = d.pen_style_made = d.pen_width_made = -1;
}

//--- printer primitives

void IHcPrnLine(int x1, int y1, int x2, int y2)
{
    line(printer_page(), x1, y1, x2, y2);
}
void IHcPrnColour(int red, int green, int blue)
{
    colour(printer_draw, red, green, blue);
}
void IHcPrnEllipse(int x, int y, int rx, int ry, int fill_style)
{
    ellipse(printer_page(), x, y, rx, ry, fill_style);
}
void IHcPrnRectangle(int x1, int y1, int x2, int y2)
{
    rectangle(printer_page(), x1, y1, x2, y2);
}
void IHcPrnPie(int x, int y, int rx, int ry, int sx, int sy, int ex, int ey)
{
    pie(printer_page(), x, y, rx, ry, sx, sy, ex, ey);
}
void IHcPrnPointStore(int x, int y, int index)
{
    point_store(x, y, index);
}
void IHcPrnPolygon(int count, int edge)
{
    polygon(printer_page(), count, edge != 0);
}
void IHcPrnStartPage()
{
    HcGdiDraw& d = printer_draw;
    StartPage(d.dc);
    // The window origin and extent and the lasting font are applied again at each page start.
    SetWindowOrgEx(d.dc, d.origin.x, d.origin.y, nullptr);
    SetWindowExtEx(d.dc, d.extent.cx, d.extent.cy, nullptr);
    if (d.font)
        SelectObject(d.dc, d.font);
    d.page_pending = false;
}
void IHcPrnEndPage()
{
    EndPage(printer_draw.dc);
    printer_draw.page_pending = true;
}
void IHcPrnFont(int width, int& height, int& ascent, int angle, int face, int style, std::string_view name)
{
    HcGdiDraw& d = printer_draw;
    // The previous font is released first, so the probe is the only font of this record on the DC
    // while measuring.
    font_replace(d, nullptr);
    // Measure a first font, then make the lasting one with the measured cell height.
    if (HFONT probe = make_font(-height, width, 0, face, style, name)) {
        const TEXTMETRICA m = font_metrics(d.dc, probe);
        DeleteObject(probe);
        height = m.tmHeight;
        ascent = m.tmAscent;
    }
    font_replace(d, make_font(-height, width, angle, face, style, name));
}
void IHcPrnText(int x1, int y1, int x2, int y2, int justification, int opaque, const char* s, int length)
{
    text(printer_page(), x1, y1, x2, y2, justification, opaque, s, length);
}
void IHcPrnClip(int x1, int y1, int x2, int y2)
{
    clip(printer_draw, x1, y1, x2, y2);
}
void IHcPrnTextWidth(int& width, const char* s, int length)
{
    text_width(printer_draw, width, s, length);
}
void IHcPrnPoint(int x, int y)
{
    HcGdiDraw& d = printer_page();
    // Draws a square of the pen width centred on the point. Width 3 at 10,10 gives Rectangle(9, 9,
    // 13, 13).
    const int w = d.pen_width, h = w / 2;
    const ShapeObjects objects = filled(d, false);
    Rectangle(d.dc, x - h, y - h, x - h + w + 1, y - h + w + 1);
}
void IHcPrnLineType(int type)
{
    line_type(printer_draw, type);
}
void IHcPrnLineWidth(int width)
{
    // Takes effect at the next pen_ensure, since the width no longer matches the made one.
    printer_draw.pen_width = width;
}
void IHcPrnPolyline(int count)
{
    polyline(printer_page(), count);
}
void IHcPrnArc(int x, int y, int rx, int ry, int sx, int sy, int ex, int ey, int closure)
{
    arc(printer_page(), x, y, rx, ry, sx, sy, ex, ey, closure);
}
void IHcPrnPenEnsure()
{
    pen_ensure(printer_draw);
}
void IHcPrnColourInvert(int& red, int& green, int& blue)
{
    colour_invert(red, green, blue);
}

//--- metafile primitives

void IHcMetaLine(int x1, int y1, int x2, int y2)
{
    line(metafile_draw, x1, y1, x2, y2);
}
void IHcMetaColour(int red, int green, int blue)
{
    colour(metafile_draw, red, green, blue);
}
void IHcMetaEllipse(int x, int y, int rx, int ry, int fill_style)
{
    ellipse(metafile_draw, x, y, rx, ry, fill_style);
}
void IHcMetaRectangle(int x1, int y1, int x2, int y2)
{
    rectangle(metafile_draw, x1, y1, x2, y2);
}
void IHcMetaPie(int x, int y, int rx, int ry, int sx, int sy, int ex, int ey)
{
    pie(metafile_draw, x, y, rx, ry, sx, sy, ex, ey);
}
void IHcMetaPointStore(int x, int y, int index)
{
    point_store(x, y, index);
}
void IHcMetaPolygon(int count)
{
    // Metafile polygons are always drawn without an edge.
    polygon(metafile_draw, count, false);
}
void IHcMetaFont(int width, int height, int angle, int face, int style, std::string_view name)
{
    // Unlike the printer's, the metafile font is not measured; the height is used as given.
    font_replace(metafile_draw, make_font(-height, width, angle, face, style, name));
}
void IHcMetaText(int x1, int y1, int x2, int y2, int justification, int opaque, const char* s, int length)
{
    text(metafile_draw, x1, y1, x2, y2, justification, opaque, s, length);
}
void IHcMetaClip(int x1, int y1, int x2, int y2)
{
    clip(metafile_draw, x1, y1, x2, y2);
}
void IHcMetaTextWidth(int& width, const char* s, int length)
{
    text_width(metafile_draw, width, s, length);
}
void IHcMetaPoint(int x, int y)
{
    // A metafile point is one pixel, whatever the pen width.
    SetPixel(metafile_draw.dc, x, y, metafile_draw.colour);
}
void IHcMetaLineType(int type)
{
    line_type(metafile_draw, type);
}
void IHcMetaLineWidth(int width)
{
    metafile_draw.pen_width = width;
}
void IHcMetaPolyline(int count)
{
    polyline(metafile_draw, count);
}
void IHcMetaArc(int x, int y, int rx, int ry, int sx, int sy, int ex, int ey, int closure)
{
    arc(metafile_draw, x, y, rx, ry, sx, sy, ex, ey, closure);
}
void IHcMetaPenEnsure()
{
    pen_ensure(metafile_draw);
}
void IHcMetaColourInvert(int& red, int& green, int& blue)
{
    colour_invert(red, green, blue);
}
