/*
 * Presents a compressed bq_file as a new bq_file whose reads, seeks and close run through
 * callbacks on a heap-allocated inflater_state. Compressed chunks go from the source into input,
 * are inflated straight into the caller's buffer and are counted in logical_position, the position
 * in the inflated data. A forward seek inflates and discards, and a backward one first rewinds to
 * initial_position. Nothing else may move the source meanwhile, since each refill reads on from
 * wherever it stands.
 */
#include "swf/base/zlib_adapter.h"

#include <zlib.h>

#include "swf/base/bq_file.h"
#include "swf/base/swf_memory.h"

namespace swfplayer
{
namespace zlib_adapter
{

namespace
{

const int s_chunk = 4096;

struct inflater_state
{
    bq_file* source = nullptr;
    z_stream zstream = {};
    int initial_position = 0;
    int logical_position = 0;
    bool at_end = false;
    int error = 0;
    unsigned char input[s_chunk];

    static inflater_state* of(const void* data)
    {
        return static_cast<inflater_state*>(const_cast<void*>(data));
    }

    //! Inflates up to bytes into destination; what it produced.
    int inflate_into(void* destination, int bytes)
    {
        // A finished or failed stream stays that way until rewind() clears the flags, so further
        // reads return 0 without touching the source.
        if (error || at_end || bytes <= 0)
            return 0;
        zstream.next_out = static_cast<Bytef*>(destination);
        zstream.avail_out = static_cast<uInt>(bytes);
        while (zstream.avail_out > 0) {
            // Input left from the previous call is used up first; zstream carries it between
            // calls.
            if (zstream.avail_in == 0) {
                const int got = source->read_bytes(input, s_chunk);
                if (got <= 0)
                    break;
                zstream.next_in = input;
                zstream.avail_in = static_cast<uInt>(got);
            }
            const int result = inflate(&zstream, Z_SYNC_FLUSH);
            if (result == Z_STREAM_END) {
                at_end = true;
                break;
            }
            if (result != Z_OK) {
                error = 1;
                break;
            }
        }
        // Bytes delivered before an end or an error still count: 1000 asked for with 300 of
        // avail_out left gives 700.
        const int produced = bytes - static_cast<int>(zstream.avail_out);
        logical_position += produced;
        return produced;
    }

    void rewind()
    {
        error = 0;
        at_end = false;
        if (inflateReset(&zstream) != Z_OK)
            error = 1;
        // Unused input belongs to the old position and must not be fed to the restarted stream.
        zstream.next_in = nullptr;
        zstream.avail_in = 0;
        zstream.next_out = nullptr;
        zstream.avail_out = 0;
        source->set_position(initial_position);
        logical_position = 0;
    }

    static int read(void* destination, int bytes, void* data)
    {
        return of(data)->inflate_into(destination, bytes);
    }

    static int write(const void*, int, void*) { return 0; }

    static int seek(int target, void* data)
    {
        inflater_state* s = of(data);
        // Only a backward seek restarts an inflater in error.
        if (target < s->logical_position)
            s->rewind();
        else if (s->error)
            return s->logical_position;
        unsigned char scratch[s_chunk];
        // Skips by inflating into scratch: from 0 to 10000 takes pieces of 4096, 4096 and 1808. A
        // stream that ends early leaves the position short of the target.
        while (s->logical_position < target && !s->error) {
            const int left = target - s->logical_position;
            if (s->inflate_into(scratch, left < s_chunk ? left : s_chunk) == 0)
                break;
        }
        return s->logical_position;
    }

    static int seek_to_end(void* data)
    {
        inflater_state* s = of(data);
        unsigned char scratch[s_chunk];
        while (s->inflate_into(scratch, s_chunk) > 0) {
        }
        return s->logical_position;
    }

    static int tell(const void* data) { return of(data)->logical_position; }

    static bool get_eof(void* data) { return of(data)->at_end; }

    static int close(void* data)
    {
        inflater_state* s = of(data);
        // The source was read ahead in whole chunks, so the unused tail is given back: at position
        // 4096 with 96 bytes left it returns to 4000.
        if (s->zstream.avail_in > 0)
            s->source->set_position(s->source->get_position() -
                                    static_cast<int>(s->zstream.avail_in));
        const int result = inflateEnd(&s->zstream);
        delete s;
        return result == Z_OK ? bq_file::NO_ERROR : bq_file::CLOSE_ERROR;
    }
};

} // namespace

bq_file* make_inflater(bq_file* source)
{
    inflater_state* state = SWF_NEW inflater_state();
    state->source = source;
    state->initial_position = source->get_position();
    // A failed set-up still yields a file, but one whose reads deliver nothing.
    if (inflateInit(&state->zstream) != Z_OK)
        state->error = 1;
    return SWF_NEW bq_file(state, inflater_state::read, inflater_state::write, inflater_state::seek,
                           inflater_state::seek_to_end, inflater_state::tell,
                           inflater_state::get_eof, inflater_state::close);
}

} // namespace zlib_adapter
} // namespace swfplayer
