#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "swf/base/array.h"
#include "swf/script/action_buffer.h"
#include "swf/script/action_records.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_object.h"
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
    //! The object of S(i) when it is a plain object and S(i - 1) a string
    //! name: the operands of a member action that the plain paths answer.
    as_object* plain_target(int i)
    {
        as_object* o = S(i).to_object();
        return o && S(i - 1).get_type() == as_value::STRING && o->is_plain_object() ? o : nullptr;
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
        if (n > 4 || n > m_stack.size())
            return drop_many(n);
        array<as_value>& stack = m_stack;
        for (; n > 0; --n)
            stack.pop_back();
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
    //! Pushes a value that does not live on the stack, copying it as bytes
    //! where that makes the same copy.
    [[gnu::always_inline]] void push_copy(const as_value& v)
    {
        if (!v.copies_as_bytes())
            return push_value(v);
        as_value* slot = m_stack.push_back_raw();
        std::memcpy(static_cast<void*>(slot), static_cast<const void*>(&v), sizeof(as_value));
        if (as_object* o = v.to_object())
            o->add_ref();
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
    as_value& push_slot() { return *new (static_cast<void*>(m_stack.push_back_raw())) as_value(); }
    //! A count operand, limited to the values that are on the stack.
    int count_operand(double v, int used)
    {
        // A small count that the stack holds, the usual case, at once.
        if (v >= 0 && v <= depth() - used)
            return static_cast<int>(v);
        return limited_count(v, used);
    }
    int limited_count(double v, int used);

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
    //! The value a constant push item holds, the dictionary entry looked up;
    //! null for an entry the dictionary does not have.
    const as_value* constant_of(push_item* item)
    {
        if (item->kind == push_item::VALUE ||
            item->version == m_buffer.get_block()->dictionary_version)
            return &item->value;
        return dictionary_constant(item);
    }
    const as_value* dictionary_constant(push_item* item);
    //! The member or variable record of a Push-member run with the name taken from the
    //! push: true when it ran, false with nothing done.
    bool do_named_member(uint8_t code, const bq_stringi& name);
    //! GetVariable of a local of the running frames, the value pushed; false
    //! with nothing done where the lookup could take another road.
    bool push_plain_local(const bq_stringi& name);
    //! GetMember of a plain object's own member, the object at S(named):
    //! named is 1 with the name on the stack above it, else 0.
    bool get_plain_member(as_object* plain, const bq_stringi& name, int named);
    //! CallMethod of a function member of a plain object, the object at
    //! S(named) and the count below it.
    bool call_plain_method(as_object* plain, const bq_stringi& name, int named);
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
    int m_size = 0;         // the buffer's length
    bool m_stopped = false; // End: leave without restoring the target
};

} // namespace swfplayer
