/*
 * Builds the global object that scripts see, holds a reference to each registered script object
 * and caches movie definitions by path. Script objects can refer to each other in cycles, which
 * reference counts alone do not free, so a collection runs in steps: the caller raises the epoch,
 * marks what it still uses, then calls clear_garbage, which marks its own starting points and
 * drops the rest. Destruction cuts and releases the whole heap in the same manner. The file
 * opener, the fscommand handler, the library table and the clock are process-wide, shared by the
 * players.
 */
#include "swf/movie/player.h"

#include <cstdio>

#include "swf/base/bq_file.h"
#include "swf/base/bq_loadlib.h"
#include "swf/base/bq_random.h"
#include "swf/base/bq_timer.h"
#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/player_context.h"
#include "swf/movie/root.h"
#include "swf/movie/tag_loaders.h"
#include "swf/script/as_array.h"
#include "swf/script/as_broadcaster.h"
#include "swf/script/as_c_function.h"
#include "swf/script/as_color.h"
#include "swf/script/as_date.h"
#include "swf/script/as_flash.h"
#include "swf/script/as_global.h"
#include "swf/script/as_global_ctors.h"
#include "swf/script/as_key.h"
#include "swf/script/as_math.h"
#include "swf/script/as_mcloader.h"
#include "swf/script/as_netconnection.h"
#include "swf/script/as_number.h"
#include "swf/script/as_object.h"
#include "swf/script/as_selection.h"
#include "swf/script/as_sound.h"
#include "swf/script/as_sprite.h"
#include "swf/script/as_textformat.h"
#include "swf/script/builtin_helpers.h"
#include "swf/text/edit_text_character.h"

namespace swfplayer
{

namespace
{

file_opener_callback s_opener_function = nullptr;
fscommand_callback s_fscommand_handler = nullptr;
shared_lib_hash* s_shared_libs = nullptr;
// create_movie returns a raw pointer, and the library's reference is what keeps that definition
// alive after the local smart pointer is gone, so the cache has to stay on.
const bool s_use_cached_movie_def = true;
uint64_t (*s_ticks)() = bq_timer::get_ticks;
int64_t (*s_systime)() = bq_timer::get_systime;

typedef hash<as_object*, int, fixed_size_hash<as_object*>> index_map;

//! A visitor from a function of the object shown and whether the reference
//! holds it.
template <class F> class visitor_of : public gc_visitor
{
public:
    explicit visitor_of(F f) : m_f(f) {}
    bool visit(as_object* referee, bool strong) override { return m_f(referee, strong); }

private:
    F m_f;
};

// Lets a lambda stand in for a gc_visitor. Returning true from it drops the reference just shown,
// returning false keeps it.
template <class F> void visit_refs(as_object* obj, F f)
{
    visitor_of<F> visitor(f);
    obj->visit_refs(&visitor);
}

//! Drops every reference that one object of the set holds to another. The
//! set keeps its references from the heap, so nothing dies meanwhile.
void cut_references_within(const array<as_object*>& objects)
{
    index_map members;
    for (int i = 0; i < objects.size(); ++i)
        members.add(objects[i], i);
    for (int i = 0; i < objects.size(); ++i)
        visit_refs(objects[i], [&](as_object* referee, bool strong) {
            // Weak references and references to objects outside the set are left as they are.
            return strong && members.find(referee) >= 0;
        });
}

//! Drops the references in the list. An object that dies with its reference
//! hands what it holds to the list first, so a long chain dies one link at
//! a time instead of recursing through destructors.
void release_all(array<smart_ptr<as_object>>& dying)
{
    while (dying.size() > 0) {
        smart_ptr<as_object> obj = dying.back();
        // The list must give up its own reference before the count is read: a count of 1 then
        // means that obj is the last holder and the object dies at the end of this pass.
        dying.pop_back();
        if (obj->get_ref_count() == 1)
            visit_refs(obj.get_ptr(), [&](as_object* referee, bool strong) {
                if (!strong)
                    return false;
                // The referee joins the list before its reference is dropped, so its count cannot
                // reach zero inside the visit.
                dying.push_back(referee);
                return true;
            });
    }
}

} // namespace

void set_player_clock(uint64_t (*ticks)(), int64_t (*systime)())
{
    s_ticks = ticks ? ticks : bq_timer::get_ticks;
    s_systime = systime ? systime : bq_timer::get_systime;
}

int64_t player::get_systime()
{
    return s_systime();
}

uint64_t player::get_ticks()
{
    return s_ticks();
}

void register_file_opener_callback(file_opener_callback opener)
{
    s_opener_function = opener;
}

file_opener_callback get_file_opener_callback()
{
    return s_opener_function;
}

void register_fscommand_callback(fscommand_callback handler)
{
    s_fscommand_handler = handler;
}

fscommand_callback get_fscommand_callback()
{
    return s_fscommand_handler;
}

const char* get_swfplayer_version()
{
    return "LINUX";
}

shared_lib_hash* get_shared_libs()
{
    if (!s_shared_libs)
        s_shared_libs = SWF_NEW shared_lib_hash;
    return s_shared_libs;
}

// Safe to repeat: the pointer is reset, so a second call returns at once and a later
// get_shared_libs starts a new table.
void clear_shared_libs()
{
    if (!s_shared_libs)
        return;
    for (shared_lib_hash::iterator it = s_shared_libs->begin(); it != s_shared_libs->end(); ++it)
        delete it->second;
    delete s_shared_libs;
    s_shared_libs = nullptr;
}

player::player(player_context* context)
    : m_alive_epoch(1), m_start_ticks(0), m_userdata(nullptr), m_text_cache(false),
      m_context(context)
{
    // The global object and the function prototype must exist before action_init, which fills the
    // first and passes this player to the built-in initialisers.
    m_global = SWF_NEW as_object(this);
    m_function_prototype = as_value(SWF_NEW as_object(this));
    action_init();
    if (m_context)
        m_context->m_players.push_back(this);
    // Skips 0 to 255 draws according to the low byte of the clock, so players started at different
    // seconds tend to begin at different points of the sequence. At second 1000 it skips 1000 &
    // 0xFF = 232. A fixed clock gives the same number each time.
    const int discarded = static_cast<int>(s_systime() & 0xFF);
    for (int i = 0; i < discarded; ++i)
        bq_random::next_random();
}

player::~player()
{
    m_current_root = nullptr;
    m_global = nullptr;
    if (m_context) {
        // The context lists players by plain pointer, so the entry has to go before the player
        // does. The constructor adds one entry, hence the break after the first match.
        array<player*>& players = m_context->m_players;
        for (int i = 0; i < players.size(); ++i)
            if (players[i] == this) {
                players.remove_at(i);
                break;
            }
    }
    clear_heap();
    clear_library();
}

root* player::get_root()
{
    return m_current_root.get_ptr();
}

void player::set_root(root* r)
{
    m_current_root = r;
}

void player::set_workdir(const char* dir)
{
    // Null leaves the current directory unchanged.
    if (dir)
        m_workdir = dir;
}

void player::register_object(as_object* obj)
{
    m_heap.push_back(obj);
}

void player::set_alive(as_object* obj)
{
    obj->set_gc_stamp(m_alive_epoch);
}

// An object is garbage when its stamp is not the current epoch. Raising the epoch in
// set_as_garbage therefore turns the whole heap into garbage at once, without visiting it.
bool player::is_garbage(as_object* obj) const
{
    return obj->get_gc_stamp() != m_alive_epoch;
}

void player::mark_alive(as_object* obj)
{
    array<as_object*>& work = m_gc_work;
    work.push_back(obj);
    while (work.size() > 0) {
        as_object* o = work.back();
        work.pop_back();
        // An object can be queued twice before its first visit; the second time it is already
        // stamped and is skipped. Objects of another player are left to that player.
        if (o->get_player() != this || !is_garbage(o))
            continue;
        // Stamped before its references are followed, so that a cycle leading back here ends.
        set_alive(o);
        // Weak references are followed as well as strong ones, and returning false leaves them all
        // in place.
        visit_refs(o, [&](as_object* referee, bool) {
            if (is_garbage(referee))
                work.push_back(referee);
            return false;
        });
    }
}

// Expects set_as_garbage to have been called and the display tree marked already, as root::advance
// does; without a new epoch, objects stamped earlier still count as alive.
void player::clear_garbage()
{
    if (m_global)
        mark_alive(m_global.get_ptr());
    if (as_object* prototype = m_function_prototype.to_object())
        mark_alive(prototype);
    if (as_object* ctor = m_movieclip_constructor.to_object())
        mark_alive(ctor);

    // What native code still holds is alive too: an unmarked object with
    // more references than the heap's and the unmarked objects' own.
    index_map outside;
    array<as_object*> unmarked;
    for (int i = 0; i < m_heap.size(); ++i) {
        as_object* obj = m_heap[i].get_ptr();
        if (obj && is_garbage(obj)) {
            // One reference is the heap's own. Take A and B holding each other: each has a count
            // of 2 and starts at 1 here, and the loop below brings both to 0, so both are garbage.
            // If native code also holds A, its count is 3, it ends at 1, and A is marked together
            // with B.
            outside.add(obj, obj->get_ref_count() - 1);
            unmarked.push_back(obj);
        }
    }
    for (int i = 0; i < unmarked.size(); ++i)
        visit_refs(unmarked[i], [&](as_object* referee, bool strong) {
            int held = 0;
            // The lookup fails for referees that are already marked, so only references between
            // unmarked objects are subtracted. Weak ones are skipped because they are not part of
            // the count.
            if (strong && outside.get(referee, &held))
                outside.set(referee, held - 1);
            return false;
        });
    for (int i = 0; i < unmarked.size(); ++i) {
        int held = 0;
        if (outside.get(unmarked[i], &held) && held > 0)
            mark_alive(unmarked[i]);
    }

    // Collected only now, since marking an externally held object may have rescued others that it
    // reaches.
    array<as_object*> stale;
    for (int i = 0; i < unmarked.size(); ++i)
        if (is_garbage(unmarked[i]))
            stale.push_back(unmarked[i]);
    cut_references_within(stale);

    array<smart_ptr<as_object>> dying;
    // Walking from the end makes the swap removal work: the last entry that fills slot i has been
    // examined already. The order of the heap is not kept.
    for (int i = m_heap.size() - 1; i >= 0; --i) {
        as_object* obj = m_heap[i].get_ptr();
        if (!obj || !is_garbage(obj))
            continue;
        // The list takes its reference before the slot is overwritten, so no object is destroyed
        // while the heap is being rearranged.
        dying.push_back(m_heap[i]);
        m_heap[i] = m_heap.back();
        m_heap.pop_back();
    }
    release_all(dying);
}

void player::clear_heap()
{
    array<as_object*> all;
    for (int i = 0; i < m_heap.size(); ++i)
        if (as_object* obj = m_heap[i].get_ptr())
            all.push_back(obj);
    cut_references_within(all);
    // The copy keeps the objects alive while the heap is emptied, so they die in release_all and
    // not inside clear.
    array<smart_ptr<as_object>> dying = m_heap;
    m_heap.clear();
    release_all(dying);
}

movie_definition* player::create_movie(const char* path)
{
    if (s_use_cached_movie_def) {
        smart_ptr<movie_definition> def;
        if (m_movie_library.get(bq_stringi(path), &def)) {
            // A movie still being read (one that imports itself, directly or
            // through another) is not handed out.
            if (def->is(AS_MOVIE_DEF_IMPL) &&
                !static_cast<movie_def_impl*>(def.get_ptr())->is_multithread())
                return nullptr;
            // An entry that is no character definition is answered with null, and the file is not
            // opened again.
            return def->is(AS_CHARACTER_DEF) ? def.get_ptr() : nullptr;
        }
    }
    if (!s_opener_function) {
        log_error("error: no file opener function; can't create movie.\t"
                  "See swfplayer::register_file_opener_callback\n");
        return nullptr;
    }
    bq_file* in = s_opener_function(path);
    if (!in) {
        log_error("failed to open '%s'; can't create movie.\n", path);
        return nullptr;
    }
    // The opener may return a file object that carries an error; it is deleted here. Nothing has
    // been entered in the library yet, so a later call tries the path again.
    if (in->get_error() != 0) {
        log_error("error: file opener can't open '%s'\n", path);
        delete in;
        return nullptr;
    }
    // The tag loaders must be in place before read starts on the tags.
    ensure_loaders_registered();
    smart_ptr<movie_def_impl> def =
        SWF_NEW movie_def_impl(this, DO_LOAD_BITMAPS, DO_LOAD_FONT_SHAPES);
    // Entered before reading, so that imports of this movie find it unfinished.
    if (s_use_cached_movie_def)
        m_movie_library.set(bq_stringi(path), def.get_ptr());
    def->read(in);
    return def.get_ptr();
}

// Fails with null and a message on stderr at either step. A path loaded before reuses the
// library's definition, and only the instance is asked for anew.
smart_ptr<root> player::load_file(const char* path)
{
    movie_definition* def = create_movie(path);
    if (!def) {
        std::fprintf(stderr, "error: can't create a movie from '%s'\n", path);
        return nullptr;
    }
    smart_ptr<root> instance = def->create_instance();
    if (!instance) {
        std::fprintf(stderr, "error: can't create movie instance\n");
        return nullptr;
    }
    return instance;
}

void player::clear_library()
{
    for (auto it = m_movie_library.begin(); it != m_movie_library.end(); ++it) {
        movie_definition* def = it->second.get_ptr();
        // Held here and elsewhere: someone kept a definition past its player.
        if (def && def->get_ref_count() > 1) {
            std::printf("memory leaks is found out: on exit movie_definition_sub ref_count > 1\n");
            std::printf("this = 0x%p, ref_count = %d\n", static_cast<void*>(def),
                        def->get_ref_count());
        }
    }
    // The entries go whatever was reported above; a definition held elsewhere lives on with its
    // other holder.
    m_movie_library.clear();
}

void player::action_init()
{
    m_start_ticks = s_ticks();
    as_object* global = m_global.get_ptr();
    // Stamps the new global object with the current epoch, so that it does not count as garbage
    // before the first collection.
    set_alive(global);
    // Room for the 28 entries of the table below.
    reserve_members(global, 32);

    const struct
    {
        const char* name;
        as_value value;
    } globals[] = {
        {"trace", as_value(as_global_trace)},
        {"Object", as_value(as_global_object_ctor)},
        {"Sound", as_value(as_global_sound_ctor)},
        {"Array", as_value(as_global_array_ctor)},
        {"MovieClip", as_value(as_global_movieclip_ctor)},
        {"TextField", as_value(as_global_textfield_ctor)},
        {"TextFormat", as_value(as_global_textformat_ctor)},
        {"MovieClipLoader", as_value(as_global_mcloader_ctor)},
        {"String", as_value(as_global_string_ctor)},
        {"Number", as_value(as_global_number_ctor)},
        {"Boolean", as_value(as_global_boolean_ctor)},
        {"Color", as_value(as_global_color_ctor)},
        {"Date", as_value(as_global_date_ctor)},
        {"Selection", as_value(selection_init(this))},
        {"ASSetPropFlags", as_value(as_global_assetpropflags)},
        {"NetStream", as_value(as_global_netstream_ctor)},
        {"NetConnection", as_value(as_global_netconnection_ctor)},
        {"math", as_value(math_init(this))},
        {"Key", as_value(key_init(this))},
        {"AsBroadcaster", as_value(broadcaster_init(this))},
        {"flash", as_value(flash_init(this))},
        {"setInterval", as_value(as_global_setinterval)},
        {"clearInterval", as_value(as_global_clearinterval)},
        {"getVersion", as_value(as_global_get_version)},
        {"parseFloat", as_value(as_global_parse_float)},
        {"parseInt", as_value(as_global_parse_int)},
        {"isNaN", as_value(as_global_isnan)},
        {"$version", as_value("swfPlayer")},
    };
    for (const auto& g : globals)
        global->builtin_member(g.name, g.value);
    // Read back from the global object so that the constructor is held by the player itself:
    // clear_garbage marks from it even if a script replaces the global member.
    global->get_member("MovieClip", &m_movieclip_constructor);
}

} // namespace swfplayer
