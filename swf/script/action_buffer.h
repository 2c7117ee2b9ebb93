#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/bq_string.h"

namespace swfplayer
{

class as_environment;
class as_object;
class as_value;
class player;
class stream;
struct with_stack_entry;

//! A block of version-1 bytecode: the action records of one DoAction or
//! DoInitAction tag, a button condition or a clip event, shared with the
//! script functions defined in it, and the strings of its constant pool.
class action_buffer
{
public:
    action_buffer();
    action_buffer(const action_buffer& other);
    ~action_buffer();
    action_buffer& operator=(const action_buffer& other);

    //! Appends records from the stream up to and including the End code.
    void read(stream* in);
    //! Takes the records from memory (movies embed them the same way).
    void append(const uint8_t* data, int size);

    //! Fills the dictionary from the ConstantPool record at start, whose next
    //! record is at stop.
    void process_decl_dict(int start, int stop) const;

    //! Runs the records in [start, start + length).
    void execute(as_environment* env, int start, int length, as_value* result,
                 const array<with_stack_entry>& initial_with_stack, bool is_function2) const;
    //! Runs the whole buffer.
    void execute(as_environment* env) const;

    //! Pushes the for-in marker and the object's enumerable member names.
    static void enumerate(as_environment* env, as_object* object);
    //! An object of a class that no variable names, from the extension
    //! library of a plug-in class the application registered.
    static as_object* load_as_plugin(player* p, const bq_string& class_name,
                                     const array<as_value>& args);
    //! Lets scripts construct objects of the plug-in class name: only the
    //! classes registered here are looked up as extension libraries. False,
    //! with a log line, for a name that is not 1 to 64 letters, digits and
    //! underscores.
    static bool register_plugin_class(const char* name);
    //! Forgets every registered plug-in class.
    static void clear_plugin_classes();

    int get_length() const;
    const uint8_t* get_code() const;
    int get_first_action_offset() const { return m_first_action_offset; }
    bool shares_code_with(const action_buffer& other) const { return m_block == other.m_block; }

    //! Nested runs of execute allowed at once; deeper calls end with a log line.
    static const int s_max_call_depth = 200;
    //! Records that may still run in this process; negative means no limit.
    //! Tests and the fuzzer bound runaway scripts with it.
    static void set_instruction_budget(long budget);
    static long get_instruction_budget();
    //! Takes n units of work from the budget (records, pushed values,
    //! elements built by natives); false when not enough was left, which
    //! then ends the running scripts.
    static bool use_budget(long n);

    //! Actions each entry into the interpreter (a frame's actions, an event
    //! handler, a host call) may run, nested calls included, unless a
    //! setting changes it. Past them the entry ends with a log line, and the
    //! movie goes on at its next frame.
    static const long s_default_entry_budget = 10000000;
    //! The budget of every later entry; negative means no limit.
    static void set_entry_budget(long budget);
    static long get_entry_budget();

    //! Counts a call made by another interpreter against the nesting cap:
    //! false, with the log line of a call too deep, when the cap is reached;
    //! each true is paired with leave_call.
    static bool enter_call();
    static void leave_call();

    //! The longest text the string actions build; longer results are cut.
    static const int s_max_string_length = 1 << 20;
    //! Appends tail to s within that limit.
    static void append_text(bq_string& s, const bq_string& tail);

    //! The shared bytes, with their records as decoded on first run.
    struct code_block;
    code_block* get_block() const { return m_block; }

private:
    code_block* m_block;
    mutable int m_decl_dict_processed_at;
    int m_first_action_offset;
};

} // namespace swfplayer
