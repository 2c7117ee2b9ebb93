#pragma once

#include "swf/as_value.h"
#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/base/ref_counted.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/weak_ptr.h"

namespace swfplayer
{

class as_object;
class movie_definition;
class player_context;
class root;

//! One running movie player: the global object, the heap of every
//! ActionScript object made for it, the garbage collector's epoch and the
//! working directory. Movie loading and the installed globals come with the
//! movie reader and the built-in classes.
class player : public ref_counted
{
public:
    explicit player(player_context* context = nullptr);
    ~player() override;

    as_object* get_global() { return m_global.get_ptr(); }
    //! The root, or null once it is gone.
    root* get_root() { return m_current_root.get_ptr(); }
    void set_root(root* movie_root);

    const char* get_workdir() const { return m_workdir.c_str(); }
    void set_workdir(const char* dir);

    const as_value& get_function_prototype() const { return m_function_prototype; }

    //! The heap holds a strong reference to every object of this player.
    void register_object(as_object* obj);
    int get_heap_size() const { return m_heap.size(); }

    // The collector: advance the epoch, mark, then sweep what is unmarked.
    void set_as_garbage() { ++m_alive_epoch; }
    void set_alive(as_object* obj);
    bool is_garbage(as_object* obj);
    void clear_garbage();
    void clear_heap();

    //! The movie definition of a file, or null when it cannot be loaded.
    movie_definition* create_movie(const char* path);

private:
    array<smart_ptr<as_object>> m_heap;
    int m_alive_epoch;
    smart_ptr<as_object> m_global;
    weak_ptr<root> m_current_root;
    bq_string m_workdir;
    as_value m_function_prototype;
    player_context* m_context;
};

} // namespace swfplayer
