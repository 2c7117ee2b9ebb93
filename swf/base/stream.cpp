/*
 * Turns an input file into bit fields, little-endian values, strings and nested tags. Small reads
 * are served straight from a read-ahead window when their bytes are there and within the limit;
 * the rest go through read_checked, which refills the window or reads the input directly. The
 * limit is the nearer of the innermost tag's end and the point where the input ran out, so
 * update_limit must follow a change to either. Failures set a mark that open_tag saves and
 * close_tag restores, which is why the two must be paired.
 */
#include "swf/base/stream.h"

#include <climits>
#include <cstring>

#include "swf/base/bq_file.h"
#include "swf/base/bq_string.h"

namespace swfplayer
{

// Positions are those of the input itself, so a stream may start in the middle of a file; the
// window starts there, empty.
stream::stream(bq_file* input)
    : m_input(input), m_position(input->get_position()), m_window_start(m_position)
{}

stream::~stream()
{
    m_tag_stack.resize(0);
    m_tag_stack.reserve(0);
    m_failed_outside.resize(0);
    m_failed_outside.reserve(0);
}

void stream::update_limit()
{
    const int tag_end = m_tag_stack.size() > 0 ? m_tag_stack.back() : INT_MAX;
    m_limit = tag_end < m_input_end ? tag_end : m_input_end;
}

int stream::get_tag_end_position() const
{
    return m_tag_stack.size() > 0 ? m_tag_stack.back() : m_position;
}

int stream::get_bytes_left() const
{
    return limit() - m_position;
}

bool stream::seek_input(int position)
{
    // The window's end counts as inside: no byte is left there, but the input already stands at
    // that point, so the next fill carries on correctly.
    if (position >= m_window_start && position <= m_window_start + m_window_size) {
        m_position = position;
        return true;
    }
    m_input->set_position(position);
    // The position is asked back from the input, since a seek may stop short of its target.
    m_position = m_input->get_position();
    m_window_start = m_position;
    m_window_size = 0;
    return m_position >= position;
}

void stream::fill_window()
{
    const int offset = m_position - m_window_start;
    const int kept = m_window_size - offset;
    if (kept > 0 && offset > 0)
        std::memmove(m_window, m_window + offset, kept);
    m_window_start = m_position;
    m_window_size = kept > 0 ? kept : 0;
    const int got =
        m_input->read_bytes(m_window + m_window_size, s_window_capacity - m_window_size);
    if (got > 0)
        m_window_size += got;
}

void stream::fail_at_input_end()
{
    m_failed = true;
    // The recorded end only ever moves down, so a later failure cannot give back room that was
    // already found missing.
    if (m_position < m_input_end)
        m_input_end = m_position;
    // Enclosing tags are cut as well as the innermost; otherwise a loop running to an outer tag's
    // end would wait for a position that cannot be reached.
    for (int& end : m_tag_stack) {
        if (end > m_position)
            end = m_position;
    }
    update_limit();
}

void stream::fail_past_tag_end()
{
    // The rest of the tag is skipped: with the limit at 100, a four-byte read at 98 moves to 100
    // and fails, and so does the next read.
    m_failed = true;
    if (limit() > m_position && !seek_input(limit()))
        fail_at_input_end();
}

bool stream::read_checked(void* destination, int n)
{
    // Comparing with the difference avoids adding n to the position, which could overflow for a
    // huge n.
    if (n > limit() - m_position) {
        fail_past_tag_end();
        return false;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (;;) {
        const int offset = m_position - m_window_start;
        const int available = m_window_size - offset;
        const int take = n < available ? n : available;
        if (take > 0) {
            std::memcpy(out, m_window + offset, take);
            m_position += take;
            out += take;
            n -= take;
        }
        if (n == 0)
            return true;
        if (n >= s_window_capacity) {
            // A long run goes straight from the input.
            const int got = m_input->read_bytes(out, n);
            if (got > 0)
                m_position += got;
            // The input now stands at m_position, so the empty window has to start there too;
            // later reads compute their offsets from it.
            m_window_start = m_position;
            m_window_size = 0;
            if (got == n)
                return true;
            fail_at_input_end();
            return false;
        }
        // The copy above has used up the window, so a fill that adds nothing means the input has
        // ended. Without this test the loop would never finish.
        const int before = m_window_size - (m_position - m_window_start);
        fill_window();
        if (m_window_size <= before) {
            fail_at_input_end();
            return false;
        }
    }
}

bool stream::read_bytes(void* destination, int n)
{
    align();
    if (n <= 0)
        return n == 0;
    return read_checked(destination, n);
}

void stream::align()
{
    m_pending_bits = 0;
    m_current_byte = 0;
}

uint32_t stream::read_uint_any(int bits)
{
    if (bits <= 0)
        return 0;
    // A width over 32 fails without consuming anything, so the position and the pending bits stay
    // as they were.
    if (bits > 32) {
        m_failed = true;
        return 0;
    }
    // Whole bytes from the window into one word, when they are all there.
    const int bytes = (bits - m_pending_bits + 7) / 8;
    const int offset = m_position - m_window_start;
    if (bytes <= m_limit - m_position && bytes <= m_window_size - offset) {
        // Bits already handed out were cleared from the current byte, so it can head the word as
        // it stands. With 3 bits pending and 13 wanted, two bytes make 19 bits; shifting off the
        // lowest 6 leaves the value, and those 6 become the new pending bits. Up to 39 bits can
        // gather here, hence the 64-bit word.
        uint64_t word = m_current_byte;
        for (int i = 0; i < bytes; ++i)
            word = (word << 8) | m_window[offset + i];
        m_position += bytes;
        const int left = m_pending_bits + 8 * bytes - bits;
        m_pending_bits = static_cast<uint8_t>(left);
        m_current_byte = static_cast<uint8_t>(word & ((1u << left) - 1));
        return static_cast<uint32_t>(word >> left);
    }
    // Near the window's edge or the limit the value is put together byte by byte, highest bits
    // first. If a byte is missing, the bits gathered so far are dropped and the answer is 0.
    uint32_t value = 0;
    int needed = bits;
    while (needed > 0) {
        if (m_pending_bits == 0) {
            if (!read_checked(&m_current_byte, 1)) {
                align();
                return 0;
            }
            m_pending_bits = 8;
        }
        if (needed >= m_pending_bits) {
            needed -= m_pending_bits;
            value |= static_cast<uint32_t>(m_current_byte) << needed;
            m_current_byte = 0;
            m_pending_bits = 0;
        } else {
            const int left = m_pending_bits - needed;
            value |= static_cast<uint32_t>(m_current_byte) >> left;
            m_current_byte &= static_cast<uint8_t>((1u << left) - 1);
            m_pending_bits = static_cast<uint8_t>(left);
            needed = 0;
        }
    }
    return value;
}

int32_t stream::read_sint(int bits)
{
    if (bits <= 0)
        return 0;
    uint32_t value = read_uint(bits);
    // Copies the sign bit upwards: five bits 11110 read as 30 and become -2. Width 32 needs no
    // extension, and shifting by 32 would be undefined.
    if (bits < 32 && (value & (1u << (bits - 1))))
        value |= ~0u << bits;
    return static_cast<int32_t>(value);
}

uint32_t stream::read_le(int n)
{
    align();
    const int offset = m_position - m_window_start;
    if (n <= m_limit - m_position && n <= m_window_size - offset) {
        uint32_t value = 0;
        for (int i = n - 1; i >= 0; --i)
            value = (value << 8) | m_window[offset + i];
        m_position += n;
        return value;
    }
    uint8_t b[4];
    if (!read_checked(b, n))
        return 0;
    uint32_t value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = (value << 8) | b[i];
    return value;
}

int8_t stream::read_s8()
{
    return static_cast<int8_t>(read_le(1));
}

uint16_t stream::read_u16()
{
    return static_cast<uint16_t>(read_le(2));
}

int16_t stream::read_s16()
{
    return static_cast<int16_t>(read_le(2));
}

uint32_t stream::read_u32()
{
    return read_le(4);
}

int32_t stream::read_s32()
{
    return static_cast<int32_t>(read_u32());
}

float stream::read_fixed()
{
    // The raw value 98304 gives 1.5.
    return static_cast<float>(read_s32()) / 65536.0f;
}

float stream::read_float()
{
    const uint32_t bits = read_u32();
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

float stream::read_float16()
{
    const uint32_t h = read_u16();
    const uint32_t sign = h >> 15;
    const uint32_t exponent = (h >> 10) & 0x1F;
    const uint32_t mantissa = h & 0x3FF;
    uint32_t bits = (sign << 31) | (mantissa << 13);
    // Rebasing from bias 16 to 127 adds 111, so 0x4000 with exponent 16 gives 1.0. Exponent 31
    // becomes 142, an ordinary number, and exponent 0 is left alone so that zero stays zero.
    if (exponent != 0)
        bits += (exponent + 111) << 23;
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

double stream::read_double()
{
    align();
    uint8_t b[8];
    uint64_t bits = 0;
    // Both words or neither: half a double is no value.
    if (read_checked(b, 8)) {
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | b[i];
    }
    double d;
    std::memcpy(&d, &bits, sizeof(d));
    return d;
}

uint32_t stream::read_vu32()
{
    uint32_t byte = read_u8();
    uint32_t value = byte & 0x7F;
    // Seven bits per byte, lowest group first: 0xAC 0x02 gives 44 + 256 = 300. The loop stops
    // after the fifth byte even if its top bit is set, and only the low four bits of that byte
    // fit.
    for (int shift = 7; shift <= 28 && (byte & 0x80); shift += 7) {
        byte = read_u8();
        value |= (byte & 0x7F) << shift;
    }
    // A number cut short by the end is no number.
    return m_failed ? 0 : value;
}

void stream::read_string(bq_string& out)
{
    align();
    out = "";
    char chunk[256];
    int used = 0;
    for (;;) {
        uint8_t c = 0;
        if (!read_checked(&c, 1)) {
            // Cut off before its terminator: nothing of it counts.
            out = "";
            return;
        }
        if (c == 0)
            break;
        chunk[used++] = static_cast<char>(c);
        // Flushed at 255 characters to keep the last place free for the terminator.
        if (used == static_cast<int>(sizeof(chunk)) - 1) {
            chunk[used] = 0;
            out += chunk;
            used = 0;
        }
    }
    chunk[used] = 0;
    out += chunk;
}

void stream::read_string_with_length(bq_string& out)
{
    const int n = read_u8();
    read_string_with_length(n, out);
}

void stream::read_string_with_length(int n, bq_string& out)
{
    align();
    out = "";
    if (n <= 0)
        return;
    // Checked before any byte is read, so a false length yields an empty string and not a partial
    // one.
    if (n > get_bytes_left()) {
        fail_past_tag_end();
        return;
    }
    char chunk[256];
    while (n > 0) {
        const int want = n < 255 ? n : 255;
        uint8_t bytes[255];
        if (!read_checked(bytes, want)) {
            out = "";
            return;
        }
        int used = 0;
        for (int i = 0; i < want; ++i) {
            // The chunk is appended as zero-terminated text, so a zero kept inside it would hide
            // the bytes behind it.
            if (bytes[i] != 0)
                chunk[used++] = static_cast<char>(bytes[i]);
        }
        chunk[used] = 0;
        out += chunk;
        n -= want;
    }
}

void stream::set_position(int position)
{
    align();
    seek_input(position);
}

int stream::open_tag()
{
    align();
    // Each tag starts clean; close_tag puts back the mark of the tag around it.
    m_failed_outside.push_back(m_failed);
    m_failed = false;
    // The new tag is not on the stack yet, so the header is still bounded by the enclosing tag.
    // The type is the upper ten bits and the length the lower six: 0x0043 is type 1 with 3 bytes.
    const uint16_t header = read_u16();
    int type = header >> 6;
    int64_t length = header & 0x3F;
    if (length == 0x3F)
        length = read_u32();
    // Added in 64 bits, because a 32-bit length could overflow an int before it is cut to the
    // limit.
    int64_t end = static_cast<int64_t>(m_position) + length;
    if (end > limit())
        end = limit();
    // An unreadable header still opens an empty tag, so the caller's close_tag finds its match.
    if (m_failed) {
        type = 0;
        end = m_position;
    }
    m_tag_stack.push_back(static_cast<int>(end));
    update_limit();
    return type;
}

void stream::close_tag()
{
    align();
    if (m_tag_stack.size() == 0)
        return;
    const int end = m_tag_stack.back();
    m_tag_stack.pop_back();
    // A read past this tag's end spoils this tag alone; an input that ran out
    // spoils everything after it.
    m_failed = m_failed_outside.back() || m_input_end != INT_MAX;
    m_failed_outside.pop_back();
    // The tag is already off the stack, so from here the limit and any cut made by
    // fail_at_input_end concern the enclosing tags.
    update_limit();
    if (end > m_position && !seek_input(end))
        fail_at_input_end();
}

} // namespace swfplayer
