/*
 * Serves small reads and seeks on a slow source from one block of memory. The returned file
 * carries a heap state that its callbacks get back as data; reads drain the block and refill it
 * from the source when empty, and seeks within it only move the cursor. Between calls the source
 * stands just past the buffered bytes, so nothing else may move it while the wrapper is in use.
 */
#include "swf/base/buffered_file.h"

#include <cstring>

#include "swf/base/bq_file.h"
#include "swf/base/swf_memory.h"

namespace swfplayer
{

namespace
{

//! The read-ahead state: buffer[position .. position + unread) are the
//! source's bytes from buffer_start + position on.
struct buffered_state
{
    static const int buffer_size = 4096;

    bq_file* source;
    unsigned char buffer[buffer_size];
    int buffer_start = 0;
    int unread = 0;
    int position = 0;

    static buffered_state* of(const void* data)
    {
        return static_cast<buffered_state*>(const_cast<void*>(data));
    }

    static int read(void* destination, int bytes, void* data)
    {
        buffered_state* s = of(data);
        unsigned char* out = static_cast<unsigned char*>(destination);
        int delivered = 0;
        while (bytes > 0) {
            // A request may span refills: 5000 bytes from an empty buffer take 4096, then 904 from
            // the next block.
            if (s->unread == 0) {
                // Taken before the source advances, so tell stays right even when the refill
                // yields nothing.
                s->buffer_start = s->source->get_position();
                s->position = 0;
                s->unread = s->source->read_bytes(s->buffer, buffer_size);
                if (s->unread <= 0) {
                    s->unread = 0;
                    break;
                }
            }
            const int k = s->unread < bytes ? s->unread : bytes;
            std::memcpy(out + delivered, s->buffer + s->position, k);
            s->unread -= k;
            s->position += k;
            delivered += k;
            bytes -= k;
        }
        return delivered;
    }

    static int write(const void*, int, void*) { return 0; }

    static int seek(int target, void* data)
    {
        buffered_state* s = of(data);
        const int offset = target - s->buffer_start;
        // The target must lie among the bytes already fetched; their count is position + unread,
        // which a seek leaves unchanged. From position 100 with 50 unread, going back to offset 40
        // makes 110 unread.
        if (offset >= 0 && offset < buffer_size && offset <= s->position + s->unread) {
            s->unread += s->position - offset;
            s->position = offset;
            return target;
        }
        s->source->set_position(target);
        // The position is asked back from the source, so the result is where it really landed.
        s->buffer_start = s->source->get_position();
        s->unread = 0;
        s->position = 0;
        return s->buffer_start;
    }

    static int seek_to_end(void* data)
    {
        buffered_state* s = of(data);
        s->source->go_to_end();
        s->buffer_start = s->source->get_position();
        s->unread = 0;
        s->position = 0;
        return 0;
    }

    static int tell(const void* data)
    {
        const buffered_state* s = of(data);
        return s->buffer_start + s->position;
    }

    static bool get_eof(void* data)
    {
        buffered_state* s = of(data);
        // The source can be at its end while fetched bytes still wait here.
        return s->unread == 0 && s->source->get_eof();
    }

    static int close(void* data)
    {
        // Frees only the state; the source stays open for its owner.
        delete of(data);
        return 0;
    }
};

} // namespace

bq_file* get_buffered_file(bq_file* source)
{
    buffered_state* state = SWF_NEW buffered_state();
    state->source = source;
    state->buffer_start = source->get_position();
    return SWF_NEW bq_file(state, buffered_state::read, buffered_state::write, buffered_state::seek,
                           buffered_state::seek_to_end, buffered_state::tell,
                           buffered_state::get_eof, buffered_state::close);
}

} // namespace swfplayer
