/*
 * Stores and edits text that moves between the object's own 16 bytes and a heap buffer, and reads
 * it as UTF-8 characters. Edits go through assign and append, which let resize choose the storage
 * form and then copy the bytes. Since resize and assign leave the cached hash alone, whoever
 * changes an existing string's characters must reset it, or name lookups would use a stale hash.
 */
#include "swf/base/bq_string.h"

#include <cctype>
#include <cstring>

#include "swf/base/swf_memory.h"
#include "swf/base/utf8.h"

namespace swfplayer
{

// Delegating first makes a valid empty string, which assign needs because it reads the current
// text and length.
bq_string::bq_string(const char* text) : bq_string()
{
    if (text)
        assign(text, static_cast<int>(std::strlen(text)));
}

void bq_string::free_heap()
{
    SwfFree(m_storage.heap.buffer);
}

bq_string& bq_string::operator=(const char* text)
{
    if (!text)
        text = "";
    assign(text, static_cast<int>(std::strlen(text)));
    m_hash = -1;
    return *this;
}

bq_string& bq_string::operator+=(const char* text)
{
    append(text, static_cast<int>(std::strlen(text)));
    return *this;
}

bq_string& bq_string::operator+=(const bq_string& other)
{
    append(other.c_str(), other.length());
    return *this;
}

bool bq_string::operator==(const bq_string& other) const
{
    return std::strcmp(c_str(), other.c_str()) == 0;
}

bool bq_string::operator==(const char* text) const
{
    return std::strcmp(c_str(), text) == 0;
}

int bq_string::capacity() const
{
    return is_heap() ? heap_capacity(length()) : max_inline_length + 1;
}

// Handles four cases: heap to inline, heap to heap, inline to inline and inline to heap. A
// negative length counts as 0. Pointers from c_str() or data() may be stale afterwards.
void bq_string::resize(int n)
{
    if (n < 0)
        n = 0;
    const int old_length = length();
    if (n == old_length)
        return;
    if (is_heap()) {
        char* buffer = m_storage.heap.buffer;
        if (n <= max_inline_length) {
            // The local copy of the pointer is essential: these inline bytes overlay the heap
            // fields, so the copy overwrites m_storage.heap.buffer.
            std::memcpy(m_storage.local + 1, buffer, max_inline_length + 1);
            m_storage.first = static_cast<int8_t>(n + 1);
            m_storage.local[1 + n] = 0;
            SwfFree(buffer);
            return;
        }
        const int wanted = heap_capacity(n);
        const int current = heap_capacity(old_length);
        // Capacity follows from the length in steps of 16, so going from 20 to 30 characters keeps
        // the 32-byte block, while 40 needs 48.
        if (wanted != current)
            buffer = static_cast<char*>(SwfRealloc(buffer, wanted, current, swf::EMH_DEFAULT));
        m_storage.heap.buffer = buffer;
        m_storage.heap.size = n + 1;
        buffer[n] = 0;
        return;
    }
    if (n <= max_inline_length) {
        m_storage.first = static_cast<int8_t>(n + 1);
        m_storage.local[1 + n] = 0;
        return;
    }
    const int wanted = heap_capacity(n);
    char* buffer = static_cast<char*>(SwfAlloc(wanted, swf::EMH_DEFAULT));
    std::memset(buffer, 0, wanted);
    // The old characters must be copied out before the heap fields are written over them.
    std::memcpy(buffer, m_storage.local + 1, old_length);
    m_storage.heap.marker = heap_marker;
    m_storage.heap.size = n + 1;
    m_storage.heap.buffer = buffer;
}

// Takes an explicit length, so the text need not end there; utf8_substring relies on this.
void bq_string::assign(const char* text, int length)
{
    const char* own = c_str();
    if (text >= own && text <= own + this->length()) {
        // A text inside our own characters would move under the resize.
        bq_string copy;
        copy.assign(text, length);
        assign(copy.c_str(), length);
        return;
    }
    resize(length);
    std::memcpy(data(), text, length);
    data()[length] = 0;
}

// As in assign, a text within this string is copied first, so that s += s does not read a block
// that resize has released.
void bq_string::append(const char* text, int added)
{
    const char* own = c_str();
    if (text >= own && text <= own + length()) {
        bq_string copy;
        copy.assign(text, added);
        append(copy.c_str(), added);
        return;
    }
    const int old_length = length();
    resize(old_length + added);
    std::memcpy(data() + old_length, text, added);
    data()[old_length + added] = 0;
    m_hash = -1;
}

// With case_fold, "A" and "a" both give (5381 * 33) ^ 0x61 = 177604. Bytes are taken unsigned, so
// the result does not depend on the signedness of char.
uint32_t bq_string::compute_hash(const char* text, int length, bool case_fold)
{
    uint32_t h = 5381;
    for (int i = length - 1; i >= 0; --i) {
        uint32_t c = static_cast<uint8_t>(text[i]);
        if (case_fold && c >= 'A' && c <= 'Z')
            c += 0x20;
        h = (h * 33) ^ c;
    }
    return h;
}

// The end of the shorter text shows up as a difference against 0, so neither text is read past its
// terminator.
int bq_string::stricmp(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        int ca = static_cast<uint8_t>(*a);
        int cb = static_cast<uint8_t>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca += 0x20;
        if (cb >= 'A' && cb <= 'Z')
            cb += 0x20;
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int bq_string::utf8_char_count(const char* text, int len)
{
    if (len <= 0)
        return 0;
    int count = 0;
    const char* cursor = text;
    while (decode_next_unicode_character(&cursor) != 0) {
        ++count;
        if (cursor - text >= len)
            break;
    }
    return count;
}

// Counts from 0: for n = 1 the first character lowers n to 0 and the second to -1, which returns
// it.
uint32_t bq_string::utf8_char_at(int n) const
{
    const char* cursor = c_str();
    uint32_t code = 0;
    while ((code = decode_next_unicode_character(&cursor)) != 0) {
        if (--n < 0)
            return code;
    }
    return 0;
}

// Finds both byte positions in one pass. In "héllo", 1 to 3 covers bytes 1 to 4 and gives "él". A
// start that is negative or above end counts as 0, an end past the text is cut to its end, and an
// end below 1 gives the empty string.
bq_string bq_string::utf8_substring(int start, int end) const
{
    bq_string result;
    if (start == end)
        return result;
    const char* text = c_str();
    const bool start_counts = start >= 0 && start < end;
    const char* start_pos = text;
    const char* end_pos = text;
    const char* cursor = text;
    int index = 0;
    for (;;) {
        // cursor stands at the start of character `index` (or the terminator).
        if (start_counts && index == start)
            start_pos = cursor;
        if (end >= 1 && index == end)
            end_pos = cursor;
        if (decode_next_unicode_character(&cursor) == 0)
            break;
        ++index;
    }
    if (end > index)
        end_pos = cursor; // the terminator
    if (end_pos > start_pos)
        result.assign(start_pos, static_cast<int>(end_pos - start_pos));
    return result;
}

void bq_string::append_wide_char(uint32_t code)
{
    char bytes[8];
    int count = 0;
    encode_unicode_character(bytes, &count, code);
    bytes[count] = 0;
    // Measured with strlen instead of count, so a zero byte encoded for code 0 adds nothing.
    append(bytes, static_cast<int>(std::strlen(bytes)));
    m_hash = -1;
}

// The first pass adds up the encoded bytes, terminator included, hence total - 1 for the length;
// the second writes them in place. Units 'a', 0x00E9 and 0 take 1 + 2 + 1 bytes, a length of 3.
// Surrogate pairs are not joined.
void bq_string::encode_utf8_from_wchar(bq_string* dest, const uint16_t* units)
{
    char scratch[8];
    int total = 0;
    for (const uint16_t* u = units;; ++u) {
        int count = 0;
        encode_unicode_character(scratch, &count, *u);
        total += count;
        if (*u == 0)
            break;
    }
    dest->resize(total - 1);
    char* out = dest->data();
    int index = 0;
    for (const uint16_t* u = units;; ++u) {
        encode_unicode_character(out, &index, *u);
        if (*u == 0)
            break;
    }
    dest->m_hash = -1;
}

namespace
{

// Decodes, maps and encodes each character again, so the byte length may change. Codes from 256 up
// pass unchanged; the lower ones follow the current C locale.
template <int (*Map)(int)> bq_string map_characters(const bq_string& source)
{
    bq_string result;
    const char* cursor = source.c_str();
    uint32_t code;
    while ((code = decode_next_unicode_character(&cursor)) != 0) {
        // The C library maps only values a byte can hold.
        if (code < 256)
            code = static_cast<uint32_t>(Map(static_cast<int>(code)));
        result.append_wide_char(code);
    }
    return result;
}

int to_lower(int c)
{
    return std::tolower(c);
}

int to_upper(int c)
{
    return std::toupper(c);
}

} // namespace

bq_string bq_string::utf8_to_lower() const
{
    return map_characters<to_lower>(*this);
}

bq_string bq_string::utf8_to_upper() const
{
    return map_characters<to_upper>(*this);
}

} // namespace swfplayer
