/*
 * Splits separated text into views and turns single fields into bounded strings and numbers.
 * splitFields and fieldAt return views into the caller's text, which must outlive them unchanged,
 * while the string helpers return copies.
 */
#include "online/service/CorvixFields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace corvix
{

std::vector<std::string_view> splitFields(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // Empty fields are kept, so positions stay fixed: "a||b" gives "a", "" and "b".
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string_view fieldAt(const std::vector<std::string_view>& fields, size_t i)
{
    return i < fields.size() ? fields[i] : std::string_view();
}

std::string cutText(std::string_view field, size_t max)
{
    if (field.size() <= max)
        return std::string(field);
    // A cut inside a character drops the character's leading bytes too.
    size_t end = max;
    // field[end] is the first byte dropped. For "abc" plus a two-byte character and max 4, it is a
    // continuation byte, so end steps back to 3 and "abc" remains.
    while (end > 0 && (static_cast<unsigned char>(field[end]) & 0xC0) == 0x80)
        --end;
    return std::string(field.substr(0, end));
}

namespace
{

//! The field's first characters as a terminated text for strtol/strtod.
void numberText(std::string_view field, char (&out)[32])
{
    // A view has no terminator, so strtol on it could run into the next field. At most 31
    // characters are copied.
    const size_t n = std::min(field.size(), sizeof(out) - 1);
    if (n)
        std::memcpy(out, field.data(), n);
    out[n] = 0;
}

} // namespace

int toInt(std::string_view field)
{
    char text[32];
    numberText(field, text);
    const long value = std::strtol(text, nullptr, 10);
    // Where long has 64 bits, "3000000000" is held at 2147483647 instead of wrapping.
    return int(std::clamp<long>(value, -2147483647L - 1, 2147483647L));
}

double toDouble(std::string_view field)
{
    char text[32];
    numberText(field, text);
    return std::strtod(text, nullptr);
}

int toCount(std::string_view field)
{
    return std::clamp(toInt(field), 0, MaxCount);
}

std::string completeAvatarId(std::string_view id, std::string_view suffix, size_t max)
{
    std::string out(id);
    if (!out.empty() && out[0] == 's') {
        out.append("-").append(suffix);
        // Runs after the suffix is added, so colons there change too: "s1:2" with "a:b" gives
        // "s1@2-a@b".
        std::replace(out.begin(), out.end(), ':', '@');
    }
    return cutText(out, max);
}

std::string stockAvatarRequestId(const char* id)
{
    std::string out = id ? id : "";
    if (!out.empty() && out[0] == 's') {
        const size_t dash = out.find('-', 1);
        if (dash != std::string::npos)
            out.resize(dash);
    }
    return out;
}

} // namespace corvix
