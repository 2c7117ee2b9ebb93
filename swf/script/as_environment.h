#pragma once

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/weak_ptr.h"
#include "swf/script/as_object.h"
#include "swf/script/as_value.h"

namespace swfplayer
{

class character;
class player;
class root;

//! One With block: its object and the offset at which the block ends.
struct with_stack_entry
{
    smart_ptr<as_object> object;
    int block_end = 0;

    with_stack_entry() {}
    with_stack_entry(as_object* obj, int end) : object(obj), block_end(end) {}
};

//! The execution context of version-1 bytecode: the value stack, the
//! registers, the local variables of the running calls, the current target
//! and the player. Variables are resolved here through with-stacks, slash and
//! dot paths, locals, the target and the global object.
class as_environment
{
public:
    //! One local variable; an empty name is the barrier a script call pushes.
    struct frame_slot
    {
        bq_string name;
        as_value value;

        frame_slot() {}
        frame_slot(const bq_string& name_in, const as_value& value_in)
            : name(name_in), value(value_in)
        {}
    };

    explicit as_environment(player* owner);
    ~as_environment();

    player* get_player();
    root* get_root();

    //! The target when it is a character, else null.
    character* get_target();
    void set_target(character* target);
    //! The SetTarget actions: a path or object, and the character the block
    //! started in, which the empty path restores.
    void set_target(const as_value& target, character* start_target);

    bool get_member(const bq_stringi& name, as_value* val);
    void set_member(const bq_stringi& name, const as_value& val);
    as_object* find_target(const as_value& target);

    as_value get_variable(const bq_stringi& varname, const array<with_stack_entry>& with_stack);
    as_value get_variable_raw(const bq_stringi& varname, const array<with_stack_entry>& with_stack);
    void set_variable(const bq_stringi& path, const as_value& val,
                      const array<with_stack_entry>& with_stack);
    void set_variable_raw(const bq_stringi& path, const as_value& val,
                          const array<with_stack_entry>& with_stack);

    //! Splits "path:var" or "path.var"; false for a plain name.
    static bool parse_path(const bq_string& var_path, bq_string* path, bq_string* var);

    int find_local(const bq_string& varname, bool ignore_barrier);
    void declare_local(const bq_string& varname);
    void set_local(const bq_string& varname, const as_value& val);
    //! set_local for a name the caller gives up: a new slot takes its text.
    void set_local(bq_string* varname, const as_value& val);
    void add_local(const bq_string& varname, const as_value& val);

    //! Opens a script call's frame of locals and answers where it starts.
    int push_frame_barrier();
    int get_local_frame_size() const { return m_local_frames.size(); }
    //! Removes every local slot from index size on.
    void set_local_frame_size(int size);
    const frame_slot& get_local_slot(int index) const { return m_local_frames[index]; }
    frame_slot& get_local_slot(int index) { return m_local_frames[index]; }

    //! Register i of the innermost DefineFunction2 call. Register numbers come
    //! from the movie: one outside the registers reads as undefined and takes
    //! no value.
    as_value& get_register(int i)
    {
        const int index = m_local_register.size() - 1 - i;
        if (i < 0 || index < 0)
            return no_register();
        return m_local_register[index];
    }
    void set_register(int i, const as_value& val) { get_register(i) = val; }
    as_value& global_register(int i) { return m_global_register[i]; }
    int get_local_register_count() const { return m_local_register.size(); }
    void set_local_register_count(int count) { m_local_register.resize(count); }
    //! Registers of the innermost DefineFunction2 call alone: the records of
    //! its body reach no further, whatever the calls around it hold.
    int get_register_frame_size() const { return m_register_frame_size; }
    void set_register_frame_size(int size) { m_register_frame_size = size; }

    // The value stack; its top is the last element.
    void push(const as_value& val) { m_stack.push_back(val); }
    //! The top value, removed; undefined on an empty stack.
    as_value pop();
    as_value& top(int dist) { return m_stack[m_stack.size() - 1 - dist]; }
    as_value& bottom(int index) { return m_stack[index]; }
    void drop(int count) { m_stack.resize(count < m_stack.size() ? m_stack.size() - count : 0); }
    int get_top_index() const { return m_stack.size() - 1; }
    int get_stack_size() const { return m_stack.size(); }
    void set_stack_size(int size) { m_stack.resize(size); }
    //! The value stack itself, for the interpreter's inner loop.
    array<as_value>& get_stack() { return m_stack; }

    void clear_refs(as_object::visited_set* visited, as_object* target);
    //! Shows the collector the values, registers, locals and target held here.
    void visit_refs(gc_visitor* visitor);

    //! GetURL and loadMovie: replaces or unloads the character named by the
    //! target value.
    void load_file(const char* url, const as_value& target);

private:
    //! The undefined stand-in for a register that does not exist.
    as_value& no_register();

    as_environment(const as_environment&) = delete;
    as_environment& operator=(const as_environment&) = delete;

    array<as_value> m_stack;
    as_value m_global_register[4];
    array<as_value> m_local_register;
    int m_register_frame_size = 0;
    smart_ptr<as_object> m_target;
    array<frame_slot> m_local_frames;
    weak_ptr<player> m_player;
    as_value m_no_register;
};

//! The url alone when it is absolute, else the base followed by it.
bq_string get_full_url(const bq_string& base, const char* url);

//! 1 for ".swf", 2 for ".jpg", 3 for ".3ds" (any letter case), else 0.
int get_file_type(const char* url);

} // namespace swfplayer
