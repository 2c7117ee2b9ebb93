/*
 * Converts between UTF-8 text and character codes, in the old form of up to six bytes and 31 bits.
 */
#include "swf/base/utf8.h"

namespace swfplayer
{

namespace
{

const uint32_t s_replacement = 0xFFFD;

struct SLeadForm
{
    uint8_t mask;
    uint8_t value;
    int length;
    uint32_t smallest;
};

// Leading bytes of two- to six-byte sequences; the smallest code of each
// length rejects overlong forms.
const SLeadForm s_lead_forms[] = {
    {0xE0, 0xC0, 2, 0x80},     {0xF0, 0xE0, 3, 0x800},     {0xF8, 0xF0, 4, 0x10000},
    {0xFC, 0xF8, 5, 0x200000}, {0xFE, 0xFC, 6, 0x4000000},
};

} // namespace

uint32_t decode_next_unicode_character(const char** cursor)
{
    const uint8_t lead = static_cast<uint8_t>(**cursor);
    if (lead == 0)
        return 0;
    ++*cursor;
    if (lead < 0x80)
        return lead;

    const SLeadForm* form = nullptr;
    for (const SLeadForm& f : s_lead_forms) {
        if ((lead & f.mask) == f.value) {
            form = &f;
            break;
        }
    }
    // Stray continuation bytes and 0xFE or 0xFF match no form; the byte is already consumed, so
    // the caller moves on.
    if (!form)
        return s_replacement;

    const int payload_bits = 6 - form->length; // bits the leading byte keeps
    // The mask keeps payload_bits + 1 bits: a two-byte form has 4 there and keeps five. 0xC3 0xA9
    // thus gives 3, then 3 * 64 + 41 = 233.
    uint32_t code = lead & ((1u << (payload_bits + 1)) - 1);
    for (int i = 1; i < form->length; ++i) {
        const uint8_t c = static_cast<uint8_t>(**cursor);
        // The cursor stays on a terminator inside a sequence, so the next call answers 0 again and
        // never runs past the text.
        if (c == 0)
            return 0;
        // The offending byte is not consumed, as it may begin the next character.
        if ((c & 0xC0) != 0x80)
            return s_replacement;
        ++*cursor;
        code = (code << 6) | (c & 0x3F);
    }
    if (code < form->smallest)
        return s_replacement;
    // The length test matters: without it the last comparison would reject every longer form too.
    if (form->length == 3 && ((code >= 0xD800 && code <= 0xDFFF) || code >= 0xFFFE))
        return s_replacement;
    return code;
}

void encode_unicode_character(char* buffer, int* index, uint32_t code)
{
    if (code >= 0x80000000u)
        return;
    if (code < 0x80) {
        buffer[(*index)++] = static_cast<char>(code);
        return;
    }
    // Continuation bytes after the leading one, and the leading byte's marker.
    int following;
    uint32_t marker;
    if (code < 0x800) {
        following = 1;
        marker = 0xC0;
    } else if (code < 0x10000) {
        following = 2;
        marker = 0xE0;
    } else if (code < 0x200000) {
        following = 3;
        marker = 0xF0;
    } else if (code < 0x4000000) {
        following = 4;
        marker = 0xF8;
    } else {
        following = 5;
        marker = 0xFC;
    }
    // 233 has one following byte: 0xC0 | 3 gives 0xC3, then 0x80 | 41 gives 0xA9.
    buffer[(*index)++] = static_cast<char>(marker | (code >> (6 * following)));
    for (int i = following - 1; i >= 0; --i)
        buffer[(*index)++] = static_cast<char>(0x80 | ((code >> (6 * i)) & 0x3F));
}

} // namespace swfplayer
