#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/base/hash.h"
#include "swf/base/ref_counted.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/weak_ptr.h"
#include "swf/script/as_value.h"

namespace swfplayer
{

class as_object;
class bq_file;
class bq_loadlib;
class character;
class movie_definition;
class player_context;
class root;

typedef bq_file* (*file_opener_callback)(const char* path);
typedef void (*fscommand_callback)(character* source, const char* command, const char* args);

void register_file_opener_callback(file_opener_callback opener);
file_opener_callback get_file_opener_callback();
void register_fscommand_callback(fscommand_callback handler);
fscommand_callback get_fscommand_callback();

//! The player's version text, "LINUX".
const char* get_swfplayer_version();

typedef hash<bq_string, bq_loadlib*, string_hash_functor<bq_string>> shared_lib_hash;
//! The table of extension libraries by name, created on first use.
shared_lib_hash* get_shared_libs();
//! Destroys every library and the table.
void clear_shared_libs();

//! The clock the players read: milliseconds for GetTime and whole seconds
//! for the random draws discarded at construction. Tests fix it; null
//! arguments put the system clock back.
void set_player_clock(uint64_t (*ticks)(), int64_t (*systime)());

//! One running SWF player: the global object with the built-in classes, the
//! heap of every ActionScript object for the collector, the loaded movie
//! definitions and the working directory.
class player : public ref_counted
{
public:
    explicit player(player_context* context = nullptr);
    ~player() override;

    as_object* get_global() const { return m_global.get_ptr(); }
    //! The root while it lives; a dead one is forgotten.
    root* get_root();
    void set_root(root* r);

    void set_workdir(const char* dir);
    const char* get_workdir() const { return m_workdir.c_str(); }

    player_context* get_context() const { return m_context; }
    uint64_t get_start_ticks() const { return m_start_ticks; }
    //! Milliseconds of the players' clock.
    static uint64_t get_ticks();
    //! Whole seconds since the epoch on the players' clock.
    static int64_t get_systime();
    const as_value& get_function_prototype() const { return m_function_prototype; }
    const as_value& get_movieclip_constructor() const { return m_movieclip_constructor; }
    void set_movieclip_constructor(const as_value& ctor) { m_movieclip_constructor = ctor; }
    const char* get_flash_vars() const { return m_flash_vars.c_str(); }
    void* get_userdata() const { return m_userdata; }
    void set_userdata(void* data) { m_userdata = data; }
    bool use_text_cache() const { return m_text_cache; }
    array<int>& get_blend_mode_stack() { return m_blend_mode_stack; }

    // The heap and the collector.
    void register_object(as_object* obj);
    int get_heap_size() const { return m_heap.size(); }
    void set_as_garbage() { ++m_alive_epoch; }
    void set_alive(as_object* obj);
    bool is_garbage(as_object* obj) const;
    //! Stamps obj and everything its members reach, without recursion.
    void mark_alive(as_object* obj);
    //! The sweep: marks from the global object, cuts the cycles among the
    //! unmarked objects and drops them from the heap.
    void clear_garbage();
    void clear_heap();

    //! The definition of a movie file, loaded on first use; null when it
    //! cannot be loaded. The library keeps it alive.
    movie_definition* create_movie(const char* path);
    //! The movie's root with frame 0 executed, or null.
    smart_ptr<root> load_file(const char* path);
    void clear_library();

private:
    void action_init();

    array<smart_ptr<as_object>> m_heap;
    int m_alive_epoch;
    //! The objects mark_alive has still to visit, kept between collections.
    array<as_object*> m_gc_work;
    smart_ptr<as_object> m_global;
    uint64_t m_start_ticks;
    weak_ptr<root> m_current_root;
    bq_string m_workdir;
    hash<bq_stringi, smart_ptr<movie_definition>, stringi_hash_functor<bq_stringi>> m_movie_library;
    bq_string m_flash_vars;
    as_value m_function_prototype;
    as_value m_movieclip_constructor;
    void* m_userdata;
    bool m_text_cache;
    array<int> m_blend_mode_stack;
    player_context* m_context;
};

} // namespace swfplayer
