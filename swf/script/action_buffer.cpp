/*
 * Keeps bytecode in a block that copies of a buffer share by reference count, and fills it from a
 * stream or from memory. Either way of adding bytes drops the decoded records, as those are tied
 * to the old bytes. process_decl_dict fills the block's dictionary from a constant pool among the
 * bytes and raises its version, so that pushes which cached a string look it up again. The static
 * helpers at the end serve running scripts, for instance by building text within a length limit.
 */
#include "swf/script/action_buffer.h"

#include <cstring>

#include "swf/base/bq_loadlib.h"
#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/player.h"
#include "swf/script/action_code.h"
#include "swf/script/action_records.h"
#include "swf/script/action_run.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_object.h"
#include "swf/script/as_value.h"

namespace swfplayer
{

// The new block's count of one stands for this buffer. The marker starts at -1 because 0 is a
// valid record offset.
action_buffer::action_buffer()
    : m_block(SWF_NEW code_block), m_decl_dict_processed_at(-1), m_first_action_offset(0)
{}

action_buffer::action_buffer(const action_buffer& other)
    : m_block(other.m_block), m_decl_dict_processed_at(other.m_decl_dict_processed_at),
      m_first_action_offset(other.m_first_action_offset)
{
    ++m_block->ref_count;
}

action_buffer::~action_buffer()
{
    // The count is a plain int, so buffers sharing a block must stay on one thread.
    if (--m_block->ref_count == 0)
        delete m_block;
}

action_buffer& action_buffer::operator=(const action_buffer& other)
{
    if (m_block != other.m_block) {
        ++other.m_block->ref_count;
        if (--m_block->ref_count == 0)
            delete m_block;
        m_block = other.m_block;
    }
    // Copied even when the block is the same: the marker belongs to each buffer, while the
    // dictionary it speaks of belongs to the block.
    m_decl_dict_processed_at = other.m_decl_dict_processed_at;
    m_first_action_offset = other.m_first_action_offset;
    return *this;
}

int action_buffer::get_length() const
{
    return m_block->bytes.size();
}

const uint8_t* action_buffer::get_code() const
{
    return m_block->bytes.size() > 0 ? &m_block->bytes[0] : nullptr;
}

void action_buffer::read(stream* in)
{
    array<uint8_t>& out = m_block->bytes;
    m_block->forget_records();
    for (;;) {
        if (in->get_bytes_left() <= 0 || in->has_failed()) {
            // A block without its End code ends with its tag.
            out.push_back(0);
            break;
        }
        const int position = in->get_position();
        const uint8_t code = in->read_u8();
        // Zero doubles as "not set yet", so only the first code other than ConstantPool is noted.
        // The value is a stream position, not an index into the bytes.
        if (m_first_action_offset == 0 && code != ACTION_CONSTANT_POOL)
            m_first_action_offset = position;
        out.push_back(code);
        if (code == ACTION_END)
            break;
        if (code >= ACTION_LONG_FORM) {
            const int length = in->read_u16();
            if (in->has_failed() || length > in->get_bytes_left()) {
                log_error("error: action record of %d bytes runs past its tag\n", length);
                // The code is already stored, so End replaces it: a record claiming 10 bytes with
                // 4 left becomes a single 0.
                out[out.size() - 1] = 0;
                break;
            }
            // Low byte first, the order decode reads: a length of 300 is stored as 44, 1.
            out.push_back(static_cast<uint8_t>(length & 0xFF));
            out.push_back(static_cast<uint8_t>(length >> 8));
            if (length > 0) {
                const int at = out.size();
                // New bytes start as zeros: those the input no longer had stay so.
                out.resize(at + length);
                in->read_bytes(&out[at], length);
            }
        }
    }
    out.reserve(out.size());
}

// Adds no End code and checks no record lengths; decode marks a record that runs past the bytes.
void action_buffer::append(const uint8_t* data, int size)
{
    array<uint8_t>& out = m_block->bytes;
    m_block->forget_records();
    for (int i = 0; i < size; ++i)
        out.push_back(data[i]);
}

void action_buffer::process_decl_dict(int start, int stop) const
{
    if (m_decl_dict_processed_at == start)
        return;
    // One buffer takes its strings from one pool only: a second start is logged and leaves the
    // dictionary as it was.
    if (m_decl_dict_processed_at != -1) {
        log_error("error: process_decl_dict(%d, %d): decl_dict was already processed at %d\n",
                  start, stop, m_decl_dict_processed_at);
        return;
    }
    m_decl_dict_processed_at = start;
    ++m_block->dictionary_version;
    const uint8_t* code = get_code();
    array<bq_string>& dict = m_block->dictionary;
    // A record too short for its count holds no strings.
    const int count = stop >= start + 5 ? code[start + 3] | (code[start + 4] << 8) : 0;
    dict.resize(count);
    // The strings follow the code, a two-byte length and a two-byte count: for a record at 10, the
    // count is at 13 and the first string at 15.
    int i = start + 5;
    for (int entry = 0; entry < count; ++entry) {
        const int begin = i;
        while (i < stop && code[i])
            ++i;
        // No terminator before stop: this entry and the rest get a placeholder, so each index
        // below count stays valid. With a count of 3 and the data "a", 0, "b", entry 0 is "a" and
        // entries 1 and 2 are invalid.
        if (i >= stop) {
            log_error("error: action buffer dict length exceeded\n");
            for (; entry < count; ++entry)
                dict[entry] = "<invalid>";
            return;
        }
        dict[entry] = reinterpret_cast<const char*>(code + begin);
        ++i;
    }
}

void action_buffer::execute(as_environment* env) const
{
    const array<with_stack_entry> empty;
    execute(env, 0, get_length(), nullptr, empty, false);
}

void action_buffer::enumerate(as_environment* env, as_object* object)
{
    // Pushed first, the null lies under the names and so ends the list for a loop that pops them.
    // A null object leaves just this marker.
    env->push(as_value(static_cast<as_object*>(nullptr)));
    if (object)
        object->enumerate(env);
}

as_object* action_buffer::load_as_plugin(player* p, const bq_string& class_name,
                                         const array<as_value>& args)
{
    shared_lib_hash* libs = get_shared_libs();
    bq_loadlib* lib = nullptr;
    if (!libs->get(class_name, &lib)) {
        lib = SWF_NEW bq_loadlib(class_name.c_str());
        libs->add(class_name, lib);
    }
    typedef as_object* (*module_init)(player*, const array<as_value>&);
    module_init init = reinterpret_cast<module_init>(lib->get_function("swfplayer_module_init"));
    return init ? init(p, args) : nullptr;
}

void action_buffer::append_text(bq_string& s, const bq_string& tail)
{
    if (s.length() + tail.length() <= s_max_string_length) {
        s += tail;
        return;
    }
    log_error("error: text of more than %d bytes cut\n", s_max_string_length);
    // With 1048570 bytes in s and a tail of 10, 6 still fit. The tail is longer than keep here, so
    // the copy stays inside it; a full s is left alone.
    const int keep = s_max_string_length - s.length();
    if (keep > 0) {
        bq_string part;
        part.resize(keep);
        std::memcpy(part.data(), tail.c_str(), keep);
        s += part;
    }
}

} // namespace swfplayer
