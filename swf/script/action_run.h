#pragma once

#include <climits>
#include <cstdint>

#include "swf/base/array.h"
#include "swf/script/action_buffer.h"
#include "swf/script/action_records.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_value.h"

namespace swfplayer
{

class as_function;
class character;

//! One run of execute: the position, the local with-stack and the operand
//! helpers. Operands missing from the stack read as undefined.
class action_run
{
public:
    action_run(const action_buffer& buffer, as_environment* env, as_value* result,
               bool is_function2)
        : m_buffer(buffer), m_env(env), m_stack(env->get_stack()), m_result(result),
          m_function2(is_function2)
    {}

    void run(int start, int length, const array<with_stack_entry>& initial_with_stack);

private:
    int depth() const { return m_stack.size(); }
    int with_block_end() const
    {
        const int n = m_with_stack.size();
        return n > 0 ? m_with_stack[n - 1].block_end : INT_MAX;
    }
    as_value& S(int i) { return m_stack[m_stack.size() - 1 - i]; }
    //! Makes sure n operands exist; missing ones are undefined values below
    //! the present ones.
    //! Makes the top n operands plain values: missing ones read as
    //! undefined, and a property is read here, before an action holds
    //! references into a stack that its getter might move.
    void need(int n)
    {
        if (depth() < n)
            pad(n);
        for (int i = 0; i < n; ++i)
            if (S(i).is_property())
                read_property(i);
    }
    //! need(1) and need(2) with the common case, plain operands on the
    //! stack, checked inline.
    void need1()
    {
        if (depth() < 1 || S(0).is_property())
            need(1);
    }
    void need2()
    {
        if (depth() < 2 || S(0).is_property() || S(1).is_property())
            need(2);
    }
    void need3()
    {
        if (depth() < 3 || S(0).is_property() || S(1).is_property() || S(2).is_property())
            need(3);
    }
    void read_property(int i)
    {
        const as_value v = S(i);
        S(i) = v;
    }
    void pad(int n);
    void drop(int n)
    {
        // A few values, the usual count, leave one by one without a call.
        if (n > 4)
            return drop_many(n);
        for (; n > 0 && m_stack.size() > 0; --n)
            m_stack.pop_back();
    }
    void drop_many(int n);
    void push(const as_value& v) { m_stack.push_back(v); }
    //! dst = src, with numbers, the usual register contents, copied inline.
    static void copy_value(as_value& dst, const as_value& src)
    {
        if (src.get_type() == as_value::NUMBER) {
            dst.set_double(src.to_number());
            dst.set_flags(src.get_flags());
        } else if (src.get_type() == as_value::OBJECT) {
            dst.set_as_object(src.to_object());
            dst.set_flags(src.get_flags());
        } else {
            dst = src;
        }
    }
    //! Pushes a value that does not live on the stack.
    void push_value(const as_value& v)
    {
        // Text is copied straight into the new slot, without the general
        // assignment.
        if (v.get_type() == as_value::STRING)
            push_slot().set_bq_string(v.to_bq_string());
        else
            push_slot() = v;
    }
    //! A new undefined value on top of the stack.
    as_value& push_slot()
    {
        m_stack.resize(m_stack.size() + 1);
        return m_stack.back();
    }
    //! A count operand, limited to the values that are on the stack.
    int count_operand(double v, int used);

    void do_short(uint8_t code);
    void do_long(uint8_t code, record_reader data);
    [[gnu::always_inline]] inline void do_step(int delta);
    void do_add2();
    [[gnu::always_inline]] inline void do_compare2(uint8_t code);
    void do_set_member();
    //! The position after an If record whose successor is at next.
    [[gnu::always_inline]] inline int do_branch_if(int offset, int next);
    //! Where a taken If by offset from next lands, with a log line when
    //! outside the section; -1, which ends the run, past the buffer's end.
    int branch_target(int offset, int next);
    [[gnu::always_inline]] inline void do_push(push_item* item, int count);
    [[gnu::always_inline]] inline void do_register_store(int r);
    [[gnu::always_inline]] inline void do_push_register(int r);
    [[gnu::always_inline]] inline as_value* find_register(int r);
    void do_define_function(uint8_t code, record_reader data);
    void do_get_url(const char* url, const char* target);
    void do_goto_frame2(uint8_t flags);
    void do_call_function();
    void do_call_method();
    void do_new_object();
    void do_new_method();
    void do_get_member();
    void do_start_drag();
    void do_delete2();
    //! Calls f with n arguments whose first is at stack index first; the
    //! function's answer goes to *result, which starts undefined.
    void call(const as_value& f, const as_value& this_value, int n, int first, as_value* result);
    //! Constructs with a script function: a new object of the player whose
    //! prototype comes from the function.
    as_object* construct(as_function* f, int n, int first, bool record_ctor);

    const action_buffer& m_buffer;
    as_environment* m_env;
    array<as_value>& m_stack;
    as_value* m_result;
    bool m_function2;
    array<with_stack_entry> m_with_stack;
    character* m_original_target = nullptr;
    int m_pc = 0;
    int m_next = 0;
    int m_end = 0;
    int m_size = 0; // the buffer's length
    bool m_stopped = false; // End: leave without restoring the target
};

} // namespace swfplayer
