/*
 * Turns a field's markup into calls that append text and images to that same field. parse walks
 * the text once, handing each run between tags to the field with the attributes on top of the
 * stack. An opening tag's content is copied into a small buffer, split into a name and attributes,
 * and may push a changed copy of the top level. Numbers and sizes go through helpers that saturate
 * instead of overflowing.
 */
#include "swf/text/html_reader.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "swf/base/hash.h"

namespace swfplayer
{

namespace
{

//! Tag contents of this size or more are outside the subset.
const int s_tag_buffer_size = 512;

int saturate(int64_t v)
{
    // Callers do their arithmetic in 64 bits and narrow here, so a huge value from markup ends at
    // an int limit instead of wrapping.
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

//! A C-style decimal integer: leading spaces, a sign, digits; 0 when there
//! are none. Values past the int range saturate.
int read_int(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Capping at INT_MAX + 1 keeps a long run of digits from overflowing, and the extra one
        // lets -2147483648 come out exactly; without the minus sign it saturates to INT_MAX.
        v = v * 10 + (*text - '0');
        if (v > static_cast<int64_t>(INT_MAX) + 1)
            v = static_cast<int64_t>(INT_MAX) + 1;
    }
    return saturate(negative ? -v : v);
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // A character that is no hex digit counts as zero but still takes its place, so "#1G" reads as
    // 0x10.
    return 0;
}

//! "#RRGGBB" read from its last digit back, four bits a character; a value
//! wider than 32 bits saturates. Any other text is a decimal number.
uint32_t read_color(const char* value)
{
    if (value[0] != '#')
        return static_cast<uint32_t>(read_int(value));
    uint32_t color = 0;
    int shift = 0;
    // "#FF8000" yields 0xFF8000, while "#F00" yields 0x000F00, with no widening of short forms.
    // Index 0 is the '#', so the loop stops at 1.
    for (int i = static_cast<int>(std::strlen(value)) - 1; i >= 1; --i, shift += 4) {
        const int digit = hex_digit(value[i]);
        // Shifting a 32-bit value by 32 or more is undefined, so digits this far up are only
        // checked: leading zeros are skipped, anything else saturates.
        if (shift >= 32) {
            if (digit != 0)
                return 0xFFFFFFFFu;
            continue;
        }
        color |= static_cast<uint32_t>(digit) << shift;
    }
    return color;
}

//! A font size (twips) from a "size" value over the current size.
int read_size(const char* value, int current)
{
    const size_t length = std::strlen(value);
    // The last character is dropped and the rest scales the current size: "150%" over 240 gives
    // 240 * 150 / 100 = 360.
    if (std::strchr(value, '%')) {
        bq_string number;
        number.resize(static_cast<int>(length > 0 ? length - 1 : 0));
        std::memcpy(number.data(), value, static_cast<size_t>(number.length()));
        return saturate(static_cast<int64_t>(current) * read_int(number.c_str()) / 100);
    }
    // A signed value is a step in points of 20 twips: "+2" over 240 gives 280, "-2" gives 200.
    if (value[0] == '+')
        return saturate(current + static_cast<int64_t>(read_int(value + 1)) * 20);
    if (value[0] == '-')
        return saturate(current - static_cast<int64_t>(read_int(value + 1)) * 20);
    const int number = read_int(value);
    // "12" gives 240; zero or text without a number keeps the current size.
    return number > 0 ? saturate(static_cast<int64_t>(number) * 20) : current;
}

bq_string substring(const char* text, size_t n)
{
    bq_string s;
    s.resize(static_cast<int>(n));
    std::memcpy(s.data(), text, n);
    // The bytes were written through data(), so a hash taken earlier must not be used when the
    // string becomes a map key.
    s.invalidate_hash();
    return s;
}

// Attribute names match without regard to case, so FACE and face are one entry.
typedef hash<bq_stringi, bq_string, stringi_hash_functor<bq_stringi>> attribute_map;

//! Reads name="value" and name='value' pairs of a tag's content.
void read_attributes(const char* content, attribute_map* attributes)
{
    const char* equals = std::strchr(content, '=');
    while (equals) {
        // The name runs back to the nearest space, never past the tag's start.
        const char* name = equals;
        while (name > content && name[-1] != ' ')
            --name;
        const char* double_quote = std::strchr(equals + 1, '"');
        const char* single_quote = std::strchr(equals + 1, '\'');
        const char* open = double_quote;
        // Whichever quote comes first opens the value and only the same kind closes it, so the
        // other kind can stand inside.
        if (!open || (single_quote && single_quote < open))
            open = single_quote;
        if (!open)
            return;
        const char* close = std::strchr(open + 1, *open);
        // A missing quote ends the reading, but the pairs found so far are kept.
        if (!close)
            return;
        attributes->set(substring(name, static_cast<size_t>(equals - name)),
                        substring(open + 1, static_cast<size_t>(close - open - 1)));
        // Searching on from the closing quote skips equals signs inside the value: face="A=B" is
        // one pair.
        equals = std::strchr(close, '=');
    }
}

//! A copy of the font with another name or style.
smart_ptr<font> copy_font(const font* f)
{
    smart_ptr<font> copy = SWF_NEW font(f->get_player());
    copy->copy_from(f);
    return copy;
}

} // namespace

void html_reader::parse(array<edit_text_character::text_attributes>* stack,
                        edit_text_character* field)
{
    // A copy, because s points into it while the loop appends to the same field.
    const bq_string text = field->get_text();
    const char* s = text.c_str();
    const size_t length = static_cast<size_t>(text.length());
    if (length == 0)
        return;
    stack->push_back(field->base_attributes());
    int paragraphs = 0;
    size_t i = 0;
    while (i < length) {
        if (s[i] != '<') {
            const char* next = std::strchr(s + i, '<');
            const size_t end = next ? static_cast<size_t>(next - s) : length;
            field->append_text(substring(s + i, end - i).c_str(), stack->back(), true);
            if (!next)
                break;
            i = end;
            continue;
        }
        const char* close = std::strchr(s + i, '>');
        // A '<' that is never closed ends the parse, and the rest of the text is not appended.
        if (!close)
            break;
        const size_t after = static_cast<size_t>(close - s) + 1;
        if (s[i + 1] == '/') {
            // The tag's name is not looked at. The base level stays, since text that follows still
            // needs stack->back().
            if (stack->size() > 1)
                stack->pop_back();
            i = after;
            continue;
        }
        const size_t content_length = static_cast<size_t>(close - s) - i - 1;
        // At most 511 characters are copied, so the zero-filled buffer still ends in a zero for
        // the string calls below.
        if (content_length >= s_tag_buffer_size) {
            i = after;
            continue;
        }
        char content[s_tag_buffer_size] = {};
        std::memcpy(content, s + i + 1, content_length);

        attribute_map attributes;
        size_t name_length = std::strcspn(content, " ");
        // Without a space the name may be followed by a slash: "p/" gives "p".
        if (name_length == content_length)
            name_length = std::strcspn(content, "/");
        const bq_string name = substring(content, name_length);
        attributes.set("name", name);
        read_attributes(content, &attributes);

        edit_text_character::text_attributes level = stack->back();
        bq_string value;
        if (name == "p") {
            // The break goes between paragraphs, so the first one adds no empty line at the top.
            if (paragraphs > 0)
                field->append_text("\n", stack->back(), true);
            ++paragraphs;
        } else if (name == "font") {
            if (attributes.get("face", &value)) {
                // Levels share fonts by pointer, so naming the current font in place would change
                // the outer levels too.
                level.m_font = copy_font(level.m_font.get_ptr());
                level.m_font->m_name = value;
            }
            if (attributes.get("color", &value)) {
                const uint32_t color = read_color(value.c_str());
                // The bytes are taken from the top down, so 0xFF8000 becomes red 255, green 128,
                // blue 0; bits above the low 24 are ignored.
                level.m_color = rgba(static_cast<uint8_t>(color >> 16),
                                     static_cast<uint8_t>(color >> 8),
                                     static_cast<uint8_t>(color), 255);
            }
            if (attributes.get("size", &value))
                level.m_size = read_size(value.c_str(), level.m_size);
            // Pushed even when no attribute was given, so that the closing tag has a level to pop.
            stack->push_back(level);
        } else if (name == "b" || name == "i") {
            level.m_font = copy_font(level.m_font.get_ptr());
            if (name == "b")
                level.m_font->m_is_bold = true;
            else
                level.m_font->m_is_italic = true;
            stack->push_back(level);
        } else if (name == "u") {
            level.m_underline = true;
            stack->push_back(level);
        } else if (name == "img") {
            bq_string src, width, height;
            attributes.get("src", &src);
            attributes.get("width", &width);
            attributes.get("height", &height);
            // read_int stops at the first character that is no digit, so "40px" counts as 40. An
            // image pushes no level.
            field->append_image(src, read_int(width.c_str()), read_int(height.c_str()));
        }
        i = after;
    }
    // Lets go of the levels and the fonts they hold, and leaves the stack empty for the next
    // parse.
    stack->clear();
}

} // namespace swfplayer
