#pragma once

#include <climits>
#include <cstdint>

#include "swf/base/array.h"

namespace swfplayer
{

class bq_file;
class bq_string;

//! The SWF reader: packed bit fields (most significant bit first), aligned
//! little-endian values and a stack of open tags. Reads never pass the end
//! of the innermost open tag or of the input: such a read answers 0 (an
//! empty string) and marks the stream as failed. A read past a tag's end
//! moves to that end; when the input runs out, every open tag ends where the
//! input did, so loops bounded by the tag end or stopping on 0 end.
class stream
{
public:
    explicit stream(bq_file* input);
    stream(const stream&) = delete;
    stream& operator=(const stream&) = delete;
    ~stream();

    uint32_t read_uint(int bits)
    {
        // The common case: the bits lie in the current byte.
        if (bits > 0 && bits < m_pending_bits) {
            m_pending_bits = static_cast<uint8_t>(m_pending_bits - bits);
            const uint32_t value = static_cast<uint32_t>(m_current_byte) >> m_pending_bits;
            m_current_byte &= static_cast<uint8_t>((1u << m_pending_bits) - 1);
            return value;
        }
        return read_uint_any(bits);
    }
    int32_t read_sint(int bits);
    bool read_bool() { return read_uint(1) != 0; }
    //! Drops the bits left of the current byte.
    void align();

    uint8_t read_u8()
    {
        align();
        const int offset = m_position - m_window_start;
        if (m_position < m_limit && offset < m_window_size) {
            ++m_position;
            return m_window[offset];
        }
        return static_cast<uint8_t>(read_le(1));
    }
    int8_t read_s8();
    uint16_t read_u16();
    int16_t read_s16();
    uint32_t read_u32();
    int32_t read_s32();
    //! 16.16 fixed point.
    float read_fixed();
    float read_float();
    //! SWF's half float: exponent bias 16, no infinities, no subnormal scaling.
    float read_float16();
    //! Eight bytes, low word first; 0 unless all eight are there.
    double read_double();
    //! Variable-length unsigned integer of one to five bytes; 0 when cut short.
    uint32_t read_vu32();

    //! n aligned bytes copied whole; false, with the stream failed and the
    //! destination's contents undefined, when they are not all there.
    bool read_bytes(void* destination, int n);

    //! A zero-terminated string; the zero is consumed. A string cut off by
    //! the end reads as empty.
    void read_string(bq_string& out);
    //! A length byte, then that many bytes; zero bytes are skipped.
    void read_string_with_length(bq_string& out);
    //! n bytes; zero bytes are skipped. A length beyond the tag fails.
    void read_string_with_length(int n, bq_string& out);

    int get_position() const { return m_position; }
    //! Aligns and moves the input there.
    void set_position(int position);

    //! Reads a tag header, opens the tag and answers its type (0 when the
    //! header cannot be read). A tag never reaches past its enclosing tag.
    int open_tag();
    //! Moves forward to the end of the innermost tag and closes it; never
    //! moves backwards.
    void close_tag();
    //! End of the innermost open tag; the position when none is open.
    int get_tag_end_position() const;
    //! Bytes before the end of the innermost open tag (or of everything, when
    //! none is open); counts read from the file are checked against it before
    //! anything is allocated.
    int get_bytes_left() const;

    //! Whether a read went past the end of the open tag or of the input.
    //! Closing a tag puts back the mark of the level around it, unless the
    //! input ran out.
    bool has_failed() const { return m_failed; }

private:
    //! An aligned little-endian value of n (1 to 4) bytes, 0 past the end.
    uint32_t read_le(int n);
    uint32_t read_uint_any(int bits);
    //! Moves the unread bytes of the window to its front and reads more
    //! input after them.
    void fill_window();
    //! Recomputes the read limit after the tags or the input end changed.
    void update_limit();
    //! Reads n bytes within the limits, or fails and answers false.
    bool read_checked(void* destination, int n);
    //! Moves the input to position; answers false when it ended first.
    bool seek_input(int position);
    void fail_past_tag_end();
    void fail_at_input_end();
    int limit() const { return m_limit; }

    bq_file* m_input;
    uint8_t m_current_byte = 0;
    uint8_t m_pending_bits = 0;
    array<int> m_tag_stack;
    //! The failure mark of the enclosing level, for each open tag.
    array<bool> m_failed_outside;
    int m_position = 0;
    int m_input_end = INT_MAX; // where the input ran out, once it did
    bool m_failed = false;
    int m_limit = INT_MAX;
    //! Read-ahead of the input: window_size bytes from input position
    //! window_start, which the input has read up to the window's end.
    static const int s_window_capacity = 4096;
    int m_window_start = 0;
    int m_window_size = 0;
    uint8_t m_window[s_window_capacity];
};

} // namespace swfplayer
