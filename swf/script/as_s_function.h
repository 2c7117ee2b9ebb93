#pragma once

#include "swf/script/action_buffer.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_function.h"

namespace swfplayer
{

//! A function written in version-1 bytecode, defined by DefineFunction or
//! DefineFunction2. It shares the defining block's bytecode.
class as_s_function : public as_function
{
public:
    //! One declared argument; register 0 means a named local variable.
    struct arg_record
    {
        int m_register = 0;
        bq_string m_name;
    };

    //! DefineFunction2 preload and suppress bits.
    enum function2_flag
    {
        PRELOAD_THIS = 0x0001,
        SUPPRESS_THIS = 0x0002,
        PRELOAD_ARGUMENTS = 0x0004,
        SUPPRESS_ARGUMENTS = 0x0008,
        PRELOAD_SUPER = 0x0010,
        SUPPRESS_SUPER = 0x0020,
        PRELOAD_ROOT = 0x0040,
        PRELOAD_PARENT = 0x0080,
        PRELOAD_GLOBAL = 0x0100
    };

    as_s_function(player* owner, const action_buffer* block, int start_pc,
                  const array<with_stack_entry>& with_stack);

    bool is(int class_id) const override
    {
        return class_id == AS_S_FUNCTION || as_function::is(class_id);
    }

    bool get_member(const bq_stringi& name, as_value* val) override;
    void operator()(const fn_call& fn) override;

    // Filled by the interpreter from the defining action's operands.
    void set_target(as_object* target) { m_target = target; }
    void visit_refs(gc_visitor* visitor) override;
    void set_is_function2() { m_is_function2 = true; }
    void set_local_register_count(unsigned char count) { m_local_register_count = count; }
    void set_function2_flags(unsigned short flags) { m_function2_flags = flags; }
    void add_arg(int arg_register, const char* name);
    void set_length(int length) { m_length = length; }

    const action_buffer& get_action_buffer() const { return m_action_buffer; }
    int get_start_pc() const { return m_start_pc; }

protected:
    //! Runs the body in the prepared environment.
    virtual void execute_body(as_environment* env, as_value* result);

private:
    //! The arguments object of a call: an array of the arguments in order.
    as_object* make_arguments(const fn_call& fn, as_environment* env);
    //! The DefineFunction2 arguments and preloaded registers of a call.
    void preload_function2(const fn_call& fn, as_environment* env, as_object* this_ptr);

    action_buffer m_action_buffer;
    array<with_stack_entry> m_with_stack;
    int m_start_pc;
    int m_length;
    array<arg_record> m_args;
    bool m_is_function2;
    unsigned char m_local_register_count;
    unsigned short m_function2_flags;
    weak_ptr<as_object> m_target;
};

void as_s_function_call(const fn_call& fn);

} // namespace swfplayer
