/*
 * Expands composite format text in one left-to-right scan that copies plain characters, turns
 * doubled braces into single ones and has each item's FormatArg write its value. Alignment is
 * applied afterwards, to the text the item has just added. The scan stops at the first problem and
 * returns a message. AppendComposite then takes back the partial output, appends the raw format
 * text instead and logs the message.
 */
#include "platform/text/composite_format.h"

#include "platform/core/log.h"

namespace platform::text {
namespace {

// .NET's limits on an item's index and alignment.
constexpr int kIndexLimit = 1'000'000;
constexpr int kWidthLimit = 1'000'000;

// Length in UTF-16 units of UTF-8 text: one per character, two for those beyond the BMP.
size_t Utf16Length(std::string_view text) {
    size_t length = 0;
    for (unsigned char ch : text) {
        // Continuation bytes (10xxxxxx) are skipped, and a lead byte from 0xF0 up counts twice. So
        // C3 A9 gives 1 and F0 9F 98 80 gives 2.
        if ((ch & 0xC0) != 0x80) ++length;
        if (ch >= 0xF0) ++length;
    }
    return length;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Reads digits at format[pos] into value, false when there are none or they pass the limit.
bool ReadNumber(std::string_view format, size_t& pos, int limit, int& value) {
    if (pos >= format.size() || !IsDigit(format[pos])) return false;
    value = 0;
    for (; pos < format.size() && IsDigit(format[pos]); ++pos) {
        value = value * 10 + (format[pos] - '0');
        // Checking after every digit keeps the value small enough that the next multiplication
        // cannot overflow an int. With a limit of 1,000,000, "999999" passes and "1000000" fails.
        if (value >= limit) return false;
    }
    return true;
}

void SkipSpaces(std::string_view format, size_t& pos) {
    while (pos < format.size() && format[pos] == ' ') ++pos;
}

// Appends the whole composite format, or returns a message saying what is wrong with it.
const char* AppendItems(std::string& out, const Culture& culture, std::string_view format,
                        std::span<const FormatArg> args) {
    // On an error return, out still holds whatever was written before the problem, and the caller
    // has to cut it off.
    size_t pos = 0;
    while (pos < format.size()) {
        const char ch = format[pos++];
        if (ch == '}') {
            if (pos < format.size() && format[pos] == '}') {
                out += '}';
                ++pos;
                continue;
            }
            return "unexpected '}'";
        }
        if (ch != '{') {
            out += ch;
            continue;
        }
        // Doubled braces are handled before any item is parsed, so "{{0}}" comes out as the text
        // "{0}" and uses no argument.
        if (pos < format.size() && format[pos] == '{') {
            out += '{';
            ++pos;
            continue;
        }

        int index = 0;
        // A digit must follow the brace directly: "{ 0}" is rejected, while spaces after the index
        // are skipped.
        if (!ReadNumber(format, pos, kIndexLimit, index)) return "invalid item index";
        SkipSpaces(format, pos);
        int width = 0;
        bool leftAlign = false;
        if (pos < format.size() && format[pos] == ',') {
            ++pos;
            SkipSpaces(format, pos);
            if (pos < format.size() && format[pos] == '-') {
                leftAlign = true;
                ++pos;
            }
            // The sign is already consumed, so width is never negative, and a space between the
            // minus and the digits is an error.
            if (!ReadNumber(format, pos, kWidthLimit, width)) return "invalid item alignment";
            SkipSpaces(format, pos);
        }
        std::string_view itemFormat;
        if (pos < format.size() && format[pos] == ':') {
            // The item format is taken verbatim, spaces included, up to the first closing brace.
            // Braces cannot be escaped in it: in "{0:a}}" the first one ends the item and the
            // second is reported as unexpected.
            const size_t start = ++pos;
            while (pos < format.size() && format[pos] != '}') {
                if (format[pos] == '{') return "unexpected '{' in an item format";
                ++pos;
            }
            itemFormat = format.substr(start, pos - start);
        }
        if (pos >= format.size() || format[pos] != '}') return "unclosed item";
        ++pos;
        if (static_cast<size_t>(index) >= args.size()) return "item index beyond the arguments";

        // Remembering where the item starts lets its length be measured and padding be inserted in
        // front of it without a temporary string.
        const size_t itemStart = out.size();
        args[static_cast<size_t>(index)].AppendTo(out, itemFormat, culture);
        const size_t length = Utf16Length(std::string_view(out).substr(itemStart));
        // Text that already fills the width is left whole. For 42, "{0,5}" adds three spaces
        // before it and "{0,-5}" adds them after it.
        if (length < static_cast<size_t>(width)) {
            const size_t padding = static_cast<size_t>(width) - length;
            if (leftAlign)
                out.append(padding, ' ');
            else
                out.insert(itemStart, padding, ' ');
        }
    }
    return nullptr;
}

}  // namespace

void FormatArg::AppendTo(std::string& out, std::string_view format, const Culture& culture) const {
    // kind_ tells which union member was set by the constructor, and only that member may be read.
    switch (kind_) {
        // The integer is stored as unsigned bits of its own width, so a 32-bit -1 is held as
        // 4294967295. The sign flag and byte width are needed to read it back.
        case Kind::Integer: detail::AppendInteger(out, integer_, isSigned_, byteWidth_, format, culture); break;
        case Kind::Double: AppendNumber(out, double_, format, culture); break;
        case Kind::Float: AppendNumber(out, float_, format, culture); break;
        case Kind::Bool: out += ToString(bool_); break;
        case Kind::Char: out += char_; break;
        case Kind::Text: out += text_; break;
        case Kind::Object: object_.append(out, object_.object, format, culture); break;
    }
}

void AppendComposite(std::string& out, const Culture& culture, std::string_view format,
                     std::span<const FormatArg> args) {
    // The caller's out may already hold text, so a failure cuts back only to this point: "Hi "
    // with the format "{5}" and one argument becomes "Hi {5}".
    const size_t start = out.size();
    if (const char* problem = AppendItems(out, culture, format, args)) {
        out.resize(start);
        out += format;
        std::string message = "[Format] FormatComposite: ";
        message += problem;
        message += " in \"";
        message += format;
        message += '"';
        Log::Error(message);
    }
}

std::string FormatComposite(const Culture& culture, std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    AppendComposite(out, culture, format, std::span<const FormatArg>(args.begin(), args.size()));
    return out;
}

std::string FormatComposite(std::string_view format, std::initializer_list<FormatArg> args) {
    return FormatComposite(Culture::Current(), format, args);
}

}  // namespace platform::text
