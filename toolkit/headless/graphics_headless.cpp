// The headless stand-in of the graphics entry operations: records the calls, draws nothing.
#include "toolkit/common/error_numbers.h"
#include "toolkit/graphics/entry.h"
#include "toolkit/graphics/window_text.h"
#include "toolkit/headless/headless.h"

#include <string>

namespace {

// Formats a float for a recorded line. std::to_string gives six decimals, then trailing zeros and
// a bare point are cut. So 2.5f gives "2.500000" and then "2.5", 100.0f keeps "100", and values
// below one millionth come out as "0".
std::string num(float v)
{
    std::string s = std::to_string(v);
    // to_string puts a decimal point in every finite value, so the cut stops at the point at the
    // latest and never removes digits before it.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// Records the line that line() makes; with the record off the line is not made (a live picture of many
// thousand elements would spend most of its time formatting lines that are thrown away).
template <class Line>
void record(Line line)
{
    // The lambdas capture the arguments by reference. This holds only because line() runs here,
    // inside the caller's call, while those arguments still exist.
    if (HEADLESS.record_calls)
        HEADLESS.calls.emplace_back(line());
}

}  // namespace

void IGrSelectTarget(int kind, int handle)
{
    // Each recorded line is the operation's name followed by its arguments, separated by single
    // spaces, so a test can compare whole lines as text.
    record([&] { return "IGrSelectTarget " + std::to_string(kind) + " " + std::to_string(handle); });
}

void IGrArea(float x1, float y1, float x2, float y2)
{
    record([&] { return "IGrArea " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2); });
}

void IGrUnits(float left, float bottom, float right, float top)
{
    record([&] { return "IGrUnits " + num(left) + " " + num(bottom) + " " + num(right) + " " + num(top); });
}

void IGrColourN(int colour)
{
    // An out-of-range colour leaves last_error set and records nothing; 0 and 255 themselves are
    // accepted.
    if (colour < 0 || colour > 255) {
        HEADLESS.last_error = GR_ERR_COLOUR;
        return;
    }
    record([&] { return "IGrColourN " + std::to_string(colour); });
}

void IGrFillPattern(int style, int density, int angle)
{
    record([&] {
        return "IGrFillPattern " + std::to_string(style) + " " + std::to_string(density) + " " +
               std::to_string(angle);
    });
}

void IGrRectangle(float x1, float y1, float x2, float y2)
{
    record([&] { return "IGrRectangle " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2); });
}

void IGrCharFont(std::optional<int> type, std::optional<int> style, std::optional<float> width,
                 std::optional<float> height, std::optional<std::string_view>, std::optional<int>)
{
    record([&] {
        // An absent value is written as -1 so it stays apart from a given one. The last two
        // arguments are ignored and never appear in the line.
        return "IGrCharFont " + std::to_string(type.value_or(-1)) + " " + std::to_string(style.value_or(-1)) +
               " " + num(width.value_or(-1.0f)) + " " + num(height.value_or(-1.0f));
    });
}

void IGrCharScale(float width_factor, float height_factor)
{
    record([&] { return "IGrCharScale " + num(width_factor) + " " + num(height_factor); });
}

void IGrCharOut(std::optional<float> x, std::optional<float> y, std::string_view text)
{
    record([&] {
        // The text sits between bars so that empty text and leading or trailing spaces stay
        // visible; an absent position is written as 0.
        return "IGrCharOut " + num(x.value_or(0.0f)) + " " + num(y.value_or(0.0f)) + " |" +
               std::string(text) + "|";
    });
}

void IGrIntegerOut(std::optional<float> x, std::optional<float> y, int value, std::optional<int> width)
{
    record([&] {
        // An absent field width is recorded as 11.
        return "IGrIntegerOut " + num(x.value_or(0.0f)) + " " + num(y.value_or(0.0f)) + " " +
               std::to_string(value) + " " + std::to_string(width.value_or(11));
    });
}

void IGrRealOut(std::optional<float> x, std::optional<float> y, float value,
                std::optional<std::string_view> format)
{
    record([&] {
        // An absent format is recorded as the default format string, so the line always has the
        // same number of fields.
        return "IGrRealOut " + num(x.value_or(0.0f)) + " " + num(y.value_or(0.0f)) + " " + num(value) + " " +
               std::string(format.value_or("(G15.5E2)"));
    });
}

void IGrMarker(float x, float y, int n)
{
    record([&] { return "IGrMarker " + num(x) + " " + num(y) + " " + std::to_string(n); });
}

void IGrSaveImage(std::string_view file)
{
    record([&] { return "IGrSaveImage " + std::string(file); });
}

void IGrMoveTo(float x, float y)
{
    record([&] { return "IGrMoveTo " + num(x) + " " + num(y); });
}

void IGrLineTo(float x, float y)
{
    record([&] { return "IGrLineTo " + num(x) + " " + num(y); });
}

void IGrLine(float x1, float y1, float x2, float y2)
{
    record([&] { return "IGrLine " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2); });
}

void IGrArrow(float x1, float y1, float x2, float y2, int style)
{
    record([&] {
        return "IGrArrow " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2) + " " +
               std::to_string(style);
    });
}

void IGrArrowPolar(float x, float y, float length, float angle, int style)
{
    record([&] {
        return "IGrArrowPolar " + num(x) + " " + num(y) + " " + num(length) + " " + num(angle) + " " +
               std::to_string(style);
    });
}

void IGrAreaClear()
{
    record([&] { return "IGrAreaClear"; });
}

// ---- window text (drawn by Win32 code; the colours and the font state stay the portable toolkit's)

void WGrTextString(int x, int y, std::string_view text)
{
    // Window text takes whole-pixel positions, so they are written with to_string rather than num.
    record([&] {
        return "WGrTextString " + std::to_string(x) + " " + std::to_string(y) + " |" + std::string(text) +
               "|";
    });
}

int WGrTextLength(std::string_view text)
{
    // No font is measured: the width is a fixed per-character width times the byte count. So "abc"
    // gives three character widths, and a multibyte UTF-8 character counts once per byte. Nothing
    // is recorded.
    return HEADLESS_TEXT_CHARACTER_WIDTH * static_cast<int>(text.size());
}

void WGrTextReal(int x, int y, float value, std::string_view format)
{
    record([&] {
        return "WGrTextReal " + std::to_string(x) + " " + std::to_string(y) + " " + num(value) + " " +
               std::string(format);
    });
}

void WGrTextInteger(int x, int y, int value, int width)
{
    record([&] {
        return "WGrTextInteger " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(value) +
               " " + std::to_string(width);
    });
}
