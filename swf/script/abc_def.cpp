/*
 * Reads a DoABC block from a tag into the tables of an abc_def and answers lookups in them. read
 * takes the constant pools first, then methods, metadata, instances, classes, scripts and method
 * bodies, each starting where the one before it ended, so the order cannot change. Counts pass
 * through read_count or read_pool_count; one that does not fit sets m_broken, after which both
 * refuse every further count. What was read by then stays in the tables.
 */
#include "swf/script/abc_def.h"

#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/script/as_3_function.h"

namespace swfplayer
{

namespace
{

// Values of 2^31 and above come out negative, so an index has to be checked at both ends, as
// get_method does.
int read_u30(stream* in)
{
    return static_cast<int>(in->read_vu32());
}

//! Reads count u30 values into the array.
bool read_indices(stream* in, abc_def* abc, array<int>* out)
{
    int count;
    if (!abc->read_count(in, 1, &count))
        return false;
    out->resize(count);
    for (int i = 0; i < count; ++i)
        (*out)[i] = read_u30(in);
    return !in->has_failed();
}

} // namespace

bool abc_def::read_count(stream* in, int min_bytes, int* count)
{
    *count = 0;
    if (m_broken)
        return false;
    const uint32_t n = in->read_vu32();
    // Dividing the bytes left avoids the overflow that n * min_bytes could have: with 10 bytes
    // left and entries of 4, at most 2 fit.
    if (in->has_failed() || n > static_cast<uint32_t>(in->get_bytes_left() / min_bytes)) {
        log_error("error: abc count %u does not fit in the tag\n", n);
        m_broken = true;
        return false;
    }
    *count = static_cast<int>(n);
    return true;
}

bool abc_def::read_pool_count(stream* in, int min_bytes, int* count)
{
    *count = 0;
    if (m_broken)
        return false;
    const uint32_t n = in->read_vu32();
    // Counts 0 and 1 both mean that no entry is stored. The n > 0 test keeps 0 - 1 from wrapping
    // round to a huge number; with 5 bytes left and entries of 1, n may be 6.
    if (in->has_failed() ||
        (n > 0 && n - 1 > static_cast<uint32_t>(in->get_bytes_left() / min_bytes))) {
        log_error("error: abc count %u does not fit in the tag\n", n);
        m_broken = true;
        return false;
    }
    *count = static_cast<int>(n);
    return true;
}

bool read_traits(stream* in, abc_def* abc, array<smart_ptr<traits_info>>* traits)
{
    int count;
    // The least a trait takes is a one-byte name and the kind byte.
    if (!abc->read_count(in, 2, &count))
        return false;
    traits->resize(count);
    for (int i = 0; i < count; ++i) {
        (*traits)[i] = SWF_NEW traits_info;
        if (!(*traits)[i]->read(in, abc)) {
            // Cuts off the entries not reached, which have no object yet.
            traits->resize(i + 1);
            return false;
        }
    }
    return true;
}

bool traits_info::read(stream* in, abc_def* abc)
{
    m_name = read_u30(in);
    const uint8_t kind = in->read_u8();
    // The low half is the kind, the high half holds flags: 0x46 is a constant (6) whose flag 4
    // announces a metadata list at the end.
    m_kind = kind & 0x0F;
    m_attr = kind >> 4;
    switch (m_kind) {
    case TRAIT_SLOT:
    case TRAIT_CONST:
        m_id = in->read_vu32();
        m_index = in->read_vu32();
        m_vindex = in->read_vu32();
        // This byte is in the stream only for a non-zero m_vindex; reading it regardless would
        // shift everything after it.
        if (m_vindex != 0)
            m_vkind = in->read_u8();
        break;
    case TRAIT_METHOD:
    case TRAIT_GETTER:
    case TRAIT_SETTER:
    case TRAIT_CLASS:
    case TRAIT_FUNCTION:
        m_id = in->read_vu32();
        m_index = in->read_vu32();
        break;
    default:
        break;
    }
    if ((m_attr & 0x4) && !read_indices(in, abc, &m_metadata))
        return false;
    return !in->has_failed();
}

void except_info::read(stream* in, abc_def*)
{
    m_from = read_u30(in);
    m_to = read_u30(in);
    m_target = read_u30(in);
    m_exc_type = read_u30(in);
    m_var_name = read_u30(in);
}

bool instance_info::read(stream* in, abc_def* abc)
{
    m_name = read_u30(in);
    m_super_name = read_u30(in);
    m_flags = in->read_u8();
    if (m_flags & 0x08)
        m_protected_ns = read_u30(in);
    if (!read_indices(in, abc, &m_interface))
        return false;
    m_iinit = read_u30(in);
    return read_traits(in, abc, &m_trait);
}

bool class_info::read(stream* in, abc_def* abc)
{
    m_cinit = read_u30(in);
    return read_traits(in, abc, &m_trait);
}

bool script_info::read(stream* in, abc_def* abc)
{
    m_init = read_u30(in);
    return read_traits(in, abc, &m_trait);
}

abc_def::abc_def(player*)
{}

// Empties the tables in the reverse of the order they were read.
abc_def::~abc_def()
{
    m_script.clear();
    m_class.clear();
    m_instance.clear();
    m_metadata.clear();
    m_method.clear();
    m_multiname.clear();
    m_ns_set.clear();
    m_namespace.clear();
    m_string.clear();
    m_double.clear();
    m_uinteger.clear();
    m_integer.clear();
}

// Each pool leaves entry 0 at its default and fills from 1. After a bad count an early return is
// enough, because m_broken makes read stop at its next read_count.
void abc_def::read_cpool(stream* in)
{
    int n;
    if (!read_pool_count(in, 1, &n))
        return;
    m_integer.resize(n);
    for (int i = 1; i < n; ++i)
        m_integer[i] = static_cast<int32_t>(in->read_vu32());

    if (!read_pool_count(in, 1, &n))
        return;
    m_uinteger.resize(n);
    for (int i = 1; i < n; ++i)
        m_uinteger[i] = in->read_vu32();

    if (!read_pool_count(in, 8, &n))
        return;
    m_double.resize(n);
    for (int i = 1; i < n; ++i)
        m_double[i] = in->read_double();

    if (!read_pool_count(in, 1, &n))
        return;
    m_string.resize(n);
    for (int i = 1; i < n && !in->has_failed(); ++i) {
        const uint32_t length = in->read_vu32();
        if (length > static_cast<uint32_t>(in->get_bytes_left())) {
            log_error("error: abc string of %u bytes does not fit in the tag\n", length);
            m_broken = true;
            return;
        }
        in->read_string_with_length(static_cast<int>(length), m_string[i]);
    }

    if (!read_pool_count(in, 2, &n))
        return;
    m_namespace.resize(n);
    for (int i = 1; i < n; ++i) {
        m_namespace[i].m_kind = in->read_u8();
        m_namespace[i].m_name = read_u30(in);
    }

    if (!read_pool_count(in, 1, &n))
        return;
    m_ns_set.resize(n);
    for (int i = 1; i < n; ++i)
        if (!read_indices(in, this, &m_ns_set[i]))
            return;

    if (!read_pool_count(in, 1, &n))
        return;
    m_multiname.resize(n);
    for (int i = 1; i < n; ++i) {
        multiname& name = m_multiname[i];
        name.m_kind = in->read_u8();
        // The kind decides which fields follow and in what order: the first pair has the namespace
        // before the name, the second the name before the set. With 0x1B and 0x1C m_name stays 0,
        // so get_multiname looks up string 0.
        switch (name.m_kind) {
        case 0x07:
        case 0x0D:
            name.m_ns = read_u30(in);
            name.m_name = read_u30(in);
            break;
        case 0x09:
        case 0x0E:
            name.m_name = read_u30(in);
            name.m_ns_set = read_u30(in);
            break;
        case 0x1B:
        case 0x1C:
            name.m_ns_set = read_u30(in);
            break;
        default:
            break;
        }
    }
}

void abc_def::read(stream* in, movie_definition_sub* m)
{
    in->get_tag_end_position();
    in->read_u16(); // minor version
    in->read_u16(); // major version
    read_cpool(in);
    player* owner = m ? m->get_player() : nullptr;

    int n;
    if (!read_count(in, 4, &n))
        return;
    m_method.resize(n);
    for (int i = 0; i < n; ++i) {
        m_method[i] = SWF_NEW as_3_function(this, i, owner);
        if (!m_method[i]->read(in)) {
            // The table ends with the last method begun.
            m_method.resize(i + 1);
            // A method may fail without read_count noticing, so the fault is recorded here.
            m_broken = true;
            return;
        }
    }

    // Metadata entries are read past: a name and pairs of keys and values.
    if (!read_count(in, 2, &n))
        return;
    for (int i = 0; i < n; ++i) {
        m_metadata.push_back(SWF_NEW metadata_info);
        read_u30(in);
        int items;
        if (!read_count(in, 2, &items))
            return;
        // items is at most half the bytes left, so doubling it cannot overflow.
        for (int j = 0; j < 2 * items; ++j)
            read_u30(in);
    }

    // One count serves the instances and the classes.
    if (!read_count(in, 8, &n))
        return;
    // An instance takes at least 6 bytes and a class 2, hence the 8 per pair. All instances come
    // first, then the classes, so entry i of one table goes with entry i of the other.
    for (int i = 0; i < n; ++i) {
        m_instance.push_back(SWF_NEW instance_info);
        if (!m_instance.back()->read(in, this))
            return;
    }
    for (int i = 0; i < n; ++i) {
        m_class.push_back(SWF_NEW class_info);
        if (!m_class.back()->read(in, this))
            return;
    }

    if (!read_count(in, 2, &n))
        return;
    for (int i = 0; i < n; ++i) {
        m_script.push_back(SWF_NEW script_info);
        if (!m_script.back()->read(in, this))
            return;
    }

    if (!read_count(in, 8, &n))
        return;
    for (int i = 0; i < n && !in->has_failed(); ++i) {
        const uint32_t index = in->read_vu32();
        if (index < static_cast<uint32_t>(m_method.size())) {
            if (!m_method[index]->read_body(in))
                return;
            continue;
        }
        // A body for no method is read into a stand-in and dropped.
        smart_ptr<as_3_function> stray = SWF_NEW as_3_function(this, -1, nullptr);
        // The body must still be consumed, as the next one follows directly.
        if (!stray->read_body(in))
            return;
    }
}

as_3_function* abc_def::get_class_constructor(const char*) const
{
    if (m_instance.size() == 0)
        return nullptr;
    return get_method(m_instance[0]->m_iinit);
}

as_3_function* abc_def::get_method(int i) const
{
    return i >= 0 && i < m_method.size() ? m_method[i].get_ptr() : nullptr;
}

// Goes from the multiname through its m_name to the string pool; out is left alone on failure.
bool abc_def::get_multiname(int i, bq_string* out) const
{
    if (i < 0 || i >= m_multiname.size())
        return false;
    const int s = m_multiname[i].m_name;
    if (s < 0 || s >= m_string.size())
        return false;
    *out = m_string[s];
    return true;
}

void define_abc_loader(stream* in, int, movie_definition_sub* m)
{
    in->read_u32(); // flags
    bq_string name;
    in->read_string(name);
    // m has to be non-null here, though read accepts null.
    smart_ptr<abc_def> abc = SWF_NEW abc_def(m->get_player());
    abc->read(in, m);
    // Handed over even when reading stopped early; is_broken tells.
    m->add_abc(name, abc.get_ptr());
}

} // namespace swfplayer
