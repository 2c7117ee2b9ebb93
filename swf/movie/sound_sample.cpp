/*
 * Turns sound tags into samples held by the installed sound handler. define_sound_loader() loads a
 * whole sound at once, decoding ADPCM itself and passing other known formats on as bytes, then
 * registers a sound_sample that frees the handle when destroyed. Streamed sound takes two steps:
 * the head loader opens an empty sample and leaves its handle and format in the movie definition,
 * and the block loader appends data to that handle. A head must therefore come before its blocks.
 */
#include "swf/movie/sound_sample.h"

#include "swf/base/log.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/movie/sound_handler.h"

namespace swfplayer
{

namespace
{

// Quantizer steps by index. The index has to stay within 0 to 88, which decode() ensures after
// every change.
const int s_step_table[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Index changes by code magnitude, for 2, 3, 4 and 5-bit codes.
const int s_index_2[2] = {-1, 2};
const int s_index_3[4] = {-1, -1, 2, 4};
const int s_index_4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
const int s_index_5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
// Selected by code width minus 2. Each table has one entry for every code value without its sign
// bit, so a 4-bit code needs 8.
const int* const s_index_tables[4] = {s_index_2, s_index_3, s_index_4, s_index_5};

// A movie's 4-bit format code becomes a format_type only when the
// enumeration names it; the handler knows no other.
bool is_known_format(int format)
{
    switch (format) {
    case sound_handler::FORMAT_RAW:
    case sound_handler::FORMAT_ADPCM:
    case sound_handler::FORMAT_MP3:
    case sound_handler::FORMAT_UNCOMPRESSED:
    case sound_handler::FORMAT_NELLYMOSER:
    case sound_handler::FORMAT_NATIVE16:
        return true;
    default:
        return false;
    }
}

// Samples per channel in one packet, counting the uncompressed one that opens it.
const int s_packet_samples = 4096;

//! One channel's decoder state.
struct adpcm_channel
{
    int sample = 0;
    int index = 0;

    // Adds the code's scaled difference to the last sample, then adapts the step index. A 4-bit
    // code 5 at index 0 has step 7: the base is 7 >> 3 = 0, bit 2 adds 7 and bit 0 adds 7 >> 2 =
    // 1, so the sample rises by 8 and the index by 4.
    void decode(uint32_t code, int bits)
    {
        const int step = s_step_table[index];
        const uint32_t sign = 1u << (bits - 1);
        // Starts from half the weight of the lowest magnitude bit, so even a code of zero can move
        // the sample.
        int diff = step >> (bits - 1);
        for (int b = bits - 2, shift = 0; b >= 0; --b, ++shift)
            if (code & (1u << b))
                diff += step >> shift;
        sample += (code & sign) ? -diff : diff;
        // The sum is held in an int so that it can pass the 16-bit range before being limited.
        if (sample > 32767)
            sample = 32767;
        else if (sample < -32768)
            sample = -32768;
        // Masking with sign - 1 removes the sign bit: the index change depends on the magnitude
        // alone.
        index += s_index_tables[bits - 2][code & (sign - 1)];
        if (index < 0)
            index = 0;
        else if (index > 88)
            index = 88;
    }
};

} // namespace

sound_sample::~sound_sample()
{
    // Tests only that a handler is installed, so the handle is given back even while the handler
    // is not ready.
    if (s_sound_handler)
        s_sound_handler->free_sample(m_sound_handler_id);
}

bool decode_adpcm(stream* in, int sample_count, bool stereo, array<int16_t>* out)
{
    const int channels = stereo ? 2 : 1;
    // The two stored bits give code widths of 2 to 5.
    const int bits = static_cast<int>(in->read_uint(2)) + 2;
    if (in->has_failed() || sample_count < 0)
        return false;
    // Each packet opens with 22 bits a channel; every further sample takes
    // one code a channel.
    const int64_t packets = (int64_t(sample_count) + s_packet_samples - 1) / s_packet_samples;
    // For 5000 mono samples of 4 bits there are 2 packets, so 2 * 22 + 4998 * 4 = 20036 bits are
    // needed. The 64-bit type keeps large counts from overflowing.
    const int64_t needed = packets * channels * 22 + (sample_count - packets) * channels * bits;
    // The 6 are the bits left in the byte whose first two gave the code width.
    const int64_t available = int64_t(in->get_bytes_left()) * 8 + 6;
    if (needed > available) {
        log_error("define_sound_loader: %d ADPCM samples do not fit the tag\n", sample_count);
        return false;
    }
    out->resize(sample_count * channels);
    adpcm_channel state[2];
    int done = 0;
    while (done < sample_count) {
        for (int c = 0; c < channels; ++c) {
            // Each packet resets the channel's state, and its opening sample is output as it
            // stands.
            state[c].sample = in->read_sint(16);
            state[c].index = static_cast<int>(in->read_uint(6));
            if (state[c].index > 88)
                state[c].index = 88;
            (*out)[done * channels + c] = static_cast<int16_t>(state[c].sample);
        }
        ++done;
        // k starts at 1 because the packet's opening sample is already stored.
        for (int k = 1; k < s_packet_samples && done < sample_count; ++k, ++done) {
            for (int c = 0; c < channels; ++c) {
                state[c].decode(in->read_uint(bits), bits);
                (*out)[done * channels + c] = static_cast<int16_t>(state[c].sample);
            }
        }
    }
    return !in->has_failed();
}

void define_sound_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    const int format = static_cast<int>(in->read_uint(4));
    const int rate = static_cast<int>(in->read_uint(2));
    const bool sample_16bit = in->read_bool();
    const bool stereo = in->read_bool();
    const uint32_t sample_count = in->read_u32();
    if (!s_sound_handler || in->has_failed())
        return;
    // The decoder and the handler both take the count as an int, so a larger one cannot be passed
    // on.
    if (sample_count > 0x7FFFFFFF) {
        log_error("define_sound_loader: sound %d has %u samples\n", id, sample_count);
        return;
    }
    if (!is_known_format(format)) {
        log_error("define_sound_loader: sound %d has the unknown format %d\n", id, format);
        return;
    }
    const int count = static_cast<int>(sample_count);
    int handle = -1;
    if (format == sound_handler::FORMAT_ADPCM) {
        array<int16_t> samples;
        if (!decode_adpcm(in, count, stereo, &samples))
            return;
        // The size is in bytes but the count is per channel: 100 stereo samples are 200 values and
        // 400 bytes.
        handle = s_sound_handler->load_sample(samples.begin(), samples.size() * 2, count,
                                              sound_handler::FORMAT_NATIVE16, get_sample_rate(rate),
                                              stereo);
    } else {
        const int size = in->get_bytes_left();
        array<uint8_t> data;
        data.resize(size);
        for (int i = 0; i < size; ++i)
            data[i] = in->read_u8();
        // Uncompressed 16-bit data changes only its label here; the bytes go to the handler as
        // read.
        const sound_handler::format_type type =
            format == sound_handler::FORMAT_UNCOMPRESSED && sample_16bit
                ? sound_handler::FORMAT_NATIVE16
                : static_cast<sound_handler::format_type>(format);
        handle = s_sound_handler->load_sample(data.begin(), size, count, type,
                                              get_sample_rate(rate), stereo);
    }
    smart_ptr<sound_sample> sample = SWF_NEW sound_sample(m->get_player(), handle);
    m->add_sound_sample(id, sample.get_ptr());
}

void sound_stream_head_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    in->read_u8(); // playback settings
    const int format = static_cast<int>(in->read_uint(4));
    const int rate = static_cast<int>(in->read_uint(2));
    in->read_uint(1); // sample size
    const bool stereo = in->read_bool();
    const int sample_count = in->read_u16();
    if (format == sound_handler::FORMAT_MP3)
        in->read_s16(); // latency seek
    sound_handler* handler = get_sound_handler();
    if (!handler || in->has_failed())
        return;
    if (!is_known_format(format)) {
        log_error("sound_stream_head_loader: the stream has the unknown format %d\n", format);
        return;
    }
    // Opens the sample without data; the blocks that follow fill it through append_sample().
    const int handle = handler->load_sample(nullptr, 0, sample_count,
                                            static_cast<sound_handler::format_type>(format),
                                            get_sample_rate(rate), stereo);
    // Blocks carry neither handle nor format, so both are kept in the movie definition for them.
    m->set_stream_sound(handle, format);
}

void sound_stream_block_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    if (m->get_stream_sound_id() < 0)
        return;
    // The first block fixes the frame at which the stream starts; -1 means it is not set yet, and
    // later blocks leave it alone.
    if (m->get_stream_sound_start_frame() == -1)
        m->set_stream_sound_start_frame(m->get_loading_frame());
    // MP3 blocks open with four bytes of their own. They are consumed before the size is taken, so
    // they are not appended as sound data.
    if (m->get_stream_sound_format() == sound_handler::FORMAT_MP3) {
        in->read_u16();
        in->read_s16();
    }
    const int size = in->get_bytes_left();
    if (size <= 0)
        return;
    array<uint8_t> data;
    data.resize(size);
    for (int i = 0; i < size; ++i)
        data[i] = in->read_u8();
    // The handler is asked for again because it may have stopped being ready since the head was
    // read; the block is then dropped.
    if (sound_handler* handler = get_sound_handler())
        handler->append_sample(m->get_stream_sound_id(), data.begin(), size);
}

} // namespace swfplayer
