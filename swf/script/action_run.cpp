#include "swf/script/action_run.h"

#include <climits>
#include <cstring>

#include "swf/base/log.h"
#include "swf/base/smart_ptr.h"
#include "swf/movie/character.h"
#include "swf/script/action_code.h"
#include "swf/script/as_function.h"
#include "swf/script/as_number.h"
#include "swf/script/as_object.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

// The limits every run shares: the process's instruction budget, the
// nesting depth, and the running entry's budget and actions left (set when
// the entry starts).
long s_instruction_budget = -1;
int s_call_depth = 0;
long s_entry_budget = action_buffer::s_default_entry_budget;
long s_entry_left = 0;
bool s_entry_stopped = false;

[[gnu::noinline]] bool entry_ran_out()
{
    s_entry_left = 0;
    if (!s_entry_stopped) {
        s_entry_stopped = true;
        log_error("error: script ran %ld actions; stopped until the next frame\n", s_entry_budget);
    }
    return false;
}

//! Takes one action from the running entry; false, with one log line per
//! entry, once it has none left.
inline bool take_entry_action()
{
    if (--s_entry_left >= 0)
        return true;
    return entry_ran_out();
}

} // namespace

void action_run::pad(int n)
{
    const int have = depth();
    const int missing = n - have;
    m_env->set_stack_size(n);
    for (int i = n - 1; i >= missing; --i)
        m_env->bottom(i) = m_env->bottom(i - missing);
    for (int i = 0; i < missing; ++i)
        m_env->bottom(i).set_undefined();
}

void action_run::drop_many(int n)
{
    const int size = m_stack.size();
    m_stack.resize(n >= size ? 0 : size - n);
}

int action_run::limited_count(double v, int used)
{
    // Small counts, the usual ones, convert without the general rule.
    const int n = v >= 0 && v < 65536 ? static_cast<int>(v) : to_int32(v);
    const int available = depth() - used;
    if (n < 0)
        return 0;
    return n > available ? (available > 0 ? available : 0) : n;
}

as_value* action_run::find_register(int r)
{
    if (m_function2) {
        if (r < 0 || r >= m_env->get_register_frame_size())
            return nullptr;
        return &m_env->get_register(r);
    }
    if (r < 0 || r > 3)
        return nullptr;
    return &m_env->global_register(r);
}

void action_run::call(const as_value& f, const as_value& this_value, int n, int first,
                      as_value* result)
{
    as_function* func = f.to_function();
    if (!func)
        return;
    smart_ptr<as_function> hold(func);
    fn_call call_record(result, this_value.to_object(), &this_value, m_env, n, first);
    (*func)(call_record);
}

as_object* action_run::construct(as_function* f, int n, int first, bool record_ctor)
{
    player* p = m_env->get_player();
    as_object* obj = SWF_NEW as_object(p);
    smart_ptr<as_object> hold(obj);
    as_value ctor(f);
    as_object* proto = obj->create_proto(ctor);
    proto->set_this_ptr(obj);
    as_value this_value(obj);
    as_value ignored;
    fn_call call_record(&ignored, obj, &this_value, m_env, n, first);
    (*f)(call_record);
    if (record_ctor)
        obj->set_ctor(ctor);
    obj->add_ref();
    return obj;
}

void action_run::run(int start, int length, const array<with_stack_entry>& initial_with_stack)
{
    m_with_stack = initial_with_stack;
    m_original_target = m_env->get_target();
    smart_ptr<as_object> hold_target(m_original_target);
    const int size = m_buffer.get_length();
    m_size = size;
    const uint8_t* code = m_buffer.get_code();
    m_pc = start;
    m_end = start + length;
    if (m_end > size || m_end < start)
        m_end = size;

    // The position lives in locals while the frequent records run; the
    // other handlers see it in m_pc and m_next.
    const int end = m_end;
    int pc = start;
    // Where the innermost with block ends; only the general handlers open one.
    int with_end = with_block_end();
    action_buffer::code_block* block = m_buffer.get_block();
    if (block->records.size() != size) {
        block->forget_records();
        block->records.resize(size);
    }
    // The table keeps its size, and so its place, while the bytes stay.
    decoded_record* const records = block->records.begin();
    // One unsigned comparison checks the run's end, a negative position
    // and the innermost with block's end.
    const auto limit_of = [end](int with_end) {
        const int l = end < with_end ? end : with_end;
        return l > 0 ? static_cast<unsigned>(l) : 0u;
    };
    unsigned limit = limit_of(with_end);
    for (;;) {
        if (static_cast<unsigned>(pc) >= limit) {
            if (pc < 0 || pc >= end)
                break;
            while (m_with_stack.size() > 0 && pc >= m_with_stack[m_with_stack.size() - 1].block_end)
                m_with_stack.resize(m_with_stack.size() - 1);
            with_end = with_block_end();
            limit = limit_of(with_end);
        }

        if (s_instruction_budget >= 0 && !action_buffer::use_budget(1)) {
            log_error("error: instruction budget used up; script stopped\n");
            break;
        }
        if (!take_entry_action())
            break;

        // Records are decoded on their first run, then dispatched from there.
        const decoded_record& r = records[pc];
    dispatch:
        switch (r.form) {
        case FORM_UNDECODED:
            block->decode(pc);
            goto dispatch;
        case FORM_END:
            m_stopped = true;
            break;
        case FORM_PAST_END:
            log_error("error: action record at %d runs past the end of the buffer\n", pc);
            break;
        case FORM_PUSH:
            // The items by pointer: a Push without any has none to point at.
            do_push(block->push_items.begin() + r.operand, r.count);
            pc = r.next;
            continue;
        case FORM_PUSH_VALUE:
            if (s_instruction_budget < 0 || action_buffer::use_budget(1))
                push_copy(block->push_items[r.operand].value);
            pc = r.next;
            continue;
        case FORM_PUSH_NUMBER:
            if (s_instruction_budget < 0 || action_buffer::use_budget(1))
                push_slot().set_double(r.number());
            pc = r.next;
            continue;
        case FORM_PUSH_REGISTER:
            if (s_instruction_budget < 0 || action_buffer::use_budget(1))
                do_push_register(r.operand);
            pc = r.next;
            continue;
        case FORM_STEP_REGISTER:
            // The three records at once while nothing could tell them apart:
            // a number in the register, every action left to take, and no
            // with block ending inside.
            if (static_cast<unsigned>(r.next) <= limit && s_instruction_budget < 0 &&
                s_entry_left >= 2) {
                as_value* reg = find_register(r.operand);
                if (reg && reg->get_type() == as_value::NUMBER) {
                    s_entry_left -= 2;
                    const double v = reg->to_number() + r.offset;
                    reg->set_double(v);
                    const unsigned char flags = reg->get_flags();
                    as_value& slot = push_slot();
                    slot.set_double(v);
                    slot.set_flags(flags);
                    pc = r.next;
                    continue;
                }
            }
            if (s_instruction_budget < 0 || action_buffer::use_budget(1))
                do_push_register(r.operand);
            pc = r.count;
            continue;
        case FORM_PUSH_NUMBER_IF:
            if (static_cast<unsigned>(r.next) <= limit && s_instruction_budget < 0 &&
                s_entry_left >= 2 && depth() >= 1 && S(0).get_type() == as_value::NUMBER) {
                s_entry_left -= 2;
                const double x = S(0).to_number();
                const double y = r.number();
                const bool taken = r.code == ACTION_LESS2 ? x < y : x > y;
                m_stack.pop_back();
                pc = taken ? branch_target(r.offset, r.next) : r.next;
                continue;
            }
            if (s_instruction_budget < 0 || action_buffer::use_budget(1))
                push_slot().set_double(r.number());
            pc += 3 + (code[pc + 1] | (code[pc + 2] << 8));
            continue;
        case FORM_PUSH_MEMBER: {
            push_item* items = block->push_items.begin() + r.operand;
            // The member record runs here when the loop would run it next
            // unchanged: no with block ends at it and only the entry counts.
            if (static_cast<unsigned>(r.next) < limit && s_instruction_budget < 0 &&
                s_entry_left >= 1) {
                if (const as_value* name = constant_of(items + r.count - 1)) {
                    do_push(items, r.count - 1);
                    if (do_named_member(r.code, name->to_bq_stringi())) {
                        --s_entry_left;
                        pc = r.next + 1;
                        continue;
                    }
                    push_copy(*name);
                    pc = r.next;
                    continue;
                }
            }
            do_push(items, r.count);
            pc = r.next;
            continue;
        }
        case FORM_STORE_REGISTER:
            do_register_store(r.operand);
            pc = r.next;
            continue;
        case FORM_IF:
            pc = do_branch_if(r.operand, r.next);
            continue;
        case FORM_POP:
            if (depth() == 0)
                log_error("error: empty stack\n");
            else
                drop(1);
            ++pc;
            continue;
        case FORM_ADD2:
            do_add2();
            ++pc;
            continue;
        case FORM_COMPARE2:
            do_compare2(r.code);
            ++pc;
            continue;
        case FORM_COMPARE2_IF:
            ++pc;
            // Two numbers, the usual loop test: the bool the compare would
            // leave is taken by the If at once.
            if (static_cast<unsigned>(pc) < limit && s_instruction_budget < 0 && depth() >= 2 &&
                S(0).get_type() == as_value::NUMBER && S(1).get_type() == as_value::NUMBER) {
                const double x = S(1).to_number();
                const double y = S(0).to_number();
                const bool taken = r.code == ACTION_LESS2 ? x < y : x > y;
                m_stack.pop_back();
                if (!take_entry_action()) {
                    S(0).set_bool(taken);
                    pc = -1;
                    continue;
                }
                m_stack.pop_back();
                pc = taken ? branch_target(r.operand, r.count) : r.count;
                continue;
            }
            do_compare2(r.code);
            // The If runs here when the loop would run it next unchanged:
            // no with block ends at it and only the entry counts actions.
            if (static_cast<unsigned>(pc) >= limit || s_instruction_budget >= 0)
                continue;
            if (!take_entry_action()) {
                pc = -1;
                continue;
            }
            pc = do_branch_if(r.operand, r.count);
            continue;
        case FORM_GET_MEMBER:
            do_get_member();
            ++pc;
            continue;
        case FORM_SET_MEMBER:
            do_set_member();
            ++pc;
            continue;
        case FORM_INCREMENT:
            do_step(1);
            ++pc;
            continue;
        case FORM_DECREMENT:
            do_step(-1);
            ++pc;
            continue;
        case FORM_CALL_METHOD:
            do_call_method();
            ++pc;
            continue;
        case FORM_SHORT:
            m_pc = pc;
            m_next = pc + 1;
            do_short(r.code);
            break;
        case FORM_LONG:
            m_pc = pc;
            m_next = r.next;
            do_long(r.code, record_reader(code + pc + 3, r.next - pc - 3));
            with_end = with_block_end();
            limit = limit_of(with_end);
            break;
        default:
            // decode writes no other form.
            __builtin_unreachable();
        }
        if (r.form <= FORM_PAST_END || m_stopped)
            break;
        // A jump outside the buffer ends the run.
        if (m_next < 0 || m_next > size)
            break;
        pc = m_next;
    }

    if (!m_stopped)
        m_env->set_target(m_original_target);
    m_with_stack.clear();
}

void action_run::do_push(push_item* item, int count)
{
    for (; count > 0; --count, ++item) {
        // Every value pushed counts as work, so one record cannot fill the
        // memory with a few bytes of items.
        if (s_instruction_budget >= 0 && !action_buffer::use_budget(1))
            return;
        switch (item->kind) {
        case push_item::VALUE:
            push_copy(item->value);
            break;
        case push_item::REGISTER:
            do_push_register(item->index);
            break;
        case push_item::DICTIONARY: {
            action_buffer::code_block* block = m_buffer.get_block();
            if (item->version == block->dictionary_version) {
                push_copy(item->value);
                break;
            }
            const int i = item->index;
            const array<bq_string>& dict = block->dictionary;
            if (i < dict.size()) {
                // A copy: a borrowed reference could outlive the block in a
                // variable or member. The entry's cached hash comes along.
                item->value.set_bq_string(dict[i]);
                item->version = block->dictionary_version;
                push_copy(item->value);
            } else {
                log_error("error: dict_lookup(%d) is out of bounds!\n", i);
                push_slot().set_double(0);
            }
            break;
        }
        case push_item::SKIP:
            break;
        }
    }
}

const as_value* action_run::dictionary_constant(push_item* item)
{
    action_buffer::code_block* block = m_buffer.get_block();
    if (item->index >= block->dictionary.size())
        return nullptr;
    item->value.set_bq_string(block->dictionary[item->index]);
    item->version = block->dictionary_version;
    return &item->value;
}

bool action_run::do_named_member(uint8_t code, const bq_stringi& name)
{
    if (code == ACTION_GET_VARIABLE)
        return push_plain_local(name);
    // The operands the record would make plain must be plain already.
    if (code == ACTION_GET_MEMBER) {
        if (depth() < 1 || S(0).is_property())
            return false;
        as_object* plain = S(0).to_object();
        return plain && plain->is_plain_object() && get_plain_member(plain, name, 0);
    }
    if (depth() < 2 || S(0).is_property() || S(1).is_property())
        return false;
    as_object* plain = S(0).to_object();
    return plain && plain->is_plain_object() && call_plain_method(plain, name, 0);
}

bool action_run::push_plain_local(const bq_stringi& name)
{
    // Only where GetVariable would find the local first and no script could
    // run on the way: no with block, no path in the name, no property.
    if (m_with_stack.size() != 0 || std::strpbrk(name.c_str(), ":."))
        return false;
    const int local = m_env->find_local(name, true);
    if (local < 0)
        return false;
    const as_value& value = m_env->get_local_slot(local).value;
    if (value.get_type() == as_value::PROPERTY)
        return false;
    push_slot() = value;
    return true;
}

bool action_run::get_plain_member(as_object* plain, const bq_stringi& name, int named)
{
    const as_value* member = plain->find_plain_member(name);
    if (!member)
        return false;
    as_value& slot = S(named);
    if (member->copies_as_bytes() && slot.copies_as_bytes()) {
        // The slot holds the object's reference and no text of its own: the
        // copy replaces its bytes, and the reference goes after it.
        std::memcpy(static_cast<void*>(&slot), static_cast<const void*>(member), sizeof(as_value));
        if (as_object* o = slot.to_object())
            o->add_ref();
    } else {
        // The object lives through the copy over its stack slot.
        plain->add_ref();
        slot = *member;
    }
    plain->drop_ref();
    drop(named);
    return true;
}

bool action_run::call_plain_method(as_object* plain, const bq_stringi& name, int named)
{
    const as_value* member = plain->find_plain_member(name);
    as_function* func = member ? member->to_function() : nullptr;
    if (!func)
        return false;
    as_value obj_value(plain);
    obj_value.set_flags(S(named).get_flags());
    const int n = count_operand(S(named + 1).to_number(), named + 2);
    const int first = depth() - 3 - named;
    smart_ptr<as_function> hold(func);
    as_value result;
    fn_call call_record(&result, plain, &obj_value, m_env, n, first);
    (*func)(call_record);
    // The result takes the place of the deepest operand.
    drop(n + 1 + named);
    if (depth() > 0)
        S(0) = result;
    else
        push(result);
    return true;
}

void action_run::do_push_register(int r)
{
    as_value* reg = find_register(r);
    if (reg && reg->copies_as_bytes())
        return push_copy(*reg);
    // The value is made in its new stack slot.
    as_value& slot = push_slot();
    if (reg) {
        copy_value(slot, *reg);
    } else if (!m_function2) {
        log_error("push register[%d] -- register out of bounds!\n", r);
    }
}

void action_run::do_register_store(int r)
{
    need1();
    if (as_value* reg = find_register(r)) {
        copy_value(*reg, S(0));
    } else if (!m_function2) {
        log_error("store_register[%d] -- register out of bounds!", r);
    }
}

void action_run::do_delete2()
{
    need(1);
    const bq_stringi name = S(0).to_bq_string();
    const as_value found = m_env->get_variable_raw(name, m_with_stack);
    if (found.is_undefined()) {
        S(0).set_bool(false);
        return;
    }
    const int local = m_env->find_local(name, true);
    if (local >= 0) {
        m_env->get_local_slot(local).value.set_undefined();
        S(0).set_bool(true);
        return;
    }
    as_value member;
    if (m_env->get_member(bq_stringi(name), &member)) {
        m_env->set_member(bq_stringi(name), as_value());
        S(0).set_bool(true);
        return;
    }
    S(0).set_bool(false);
}

void action_run::do_step(int delta)
{
    need1();
    as_value& v = S(0);
    const double stepped = v.to_number() + delta;
    // A conversion may have run a script that moved the stack.
    S(0).set_double(stepped);
}

void action_run::do_add2()
{
    need2();
    if (S(0).is_string() || S(1).is_string()) {
        bq_string s = S(1).to_bq_string();
        action_buffer::append_text(s, S(0).to_bq_string());
        S(1).set_bq_string(s);
    } else {
        S(1).set_double(S(0).to_number() + S(1).to_number());
    }
    drop(1);
}

void action_run::do_compare2(uint8_t code)
{
    need2();
    as_value& a = S(1);
    const as_value& b = S(0);
    if (a.get_type() == as_value::NUMBER && b.get_type() == as_value::NUMBER) {
        const double x = a.to_number();
        const double y = b.to_number();
        a.set_bool(code == ACTION_LESS2 ? x < y : x > y);
        m_stack.pop_back();
        return;
    }
    bool r;
    if (S(1).is_string()) {
        const int c = std::strcmp(S(1).to_string(), S(0).to_string());
        r = code == ACTION_LESS2 ? c < 0 : c > 0;
    } else {
        const double a = S(1).to_number();
        const double b = S(0).to_number();
        r = code == ACTION_LESS2 ? a < b : a > b;
    }
    S(1).set_bool(r);
    drop(1);
}

void action_run::do_set_member()
{
    need3();
    // A plain object's own member takes the value straight from the stack.
    if (as_object* plain = plain_target(2))
        if (plain->set_plain_member(S(1).to_bq_stringi(), S(0))) {
            drop(3);
            return;
        }
    const as_value value = S(0);
    const bq_stringi name(S(1).to_bq_string());
    as_object* o = S(2).to_object();
    smart_ptr<as_object> hold(o);
    drop(3);
    if (o)
        o->set_member(name, value);
}

void action_run::do_get_member()
{
    need2();
    if (as_object* plain = plain_target(1))
        if (get_plain_member(plain, S(0).to_bq_stringi(), 1))
            return;
    if (as_object* o = S(1).to_object()) {
        smart_ptr<as_object> hold(o);
        // Looked up straight into S1; S0's text is the name.
        as_value& out = S(1);
        out.set_undefined();
        if (o->get_member(S(0).to_bq_stringi(), &out)) {
            if (out.is_property()) {
                const as_value read = out;
                out = read;
            }
        } else {
            as_value resolve;
            if (o->get_member(bq_stringi("__resolve"), &resolve) && resolve.is_function()) {
                // The name is the one argument, on top of the stack.
                as_value result;
                call(resolve, as_value(o), 1, depth() - 1, &result);
                S(1) = result;
            }
        }
        drop(1);
        return;
    }
    const as_value target = S(1);
    as_value result;
    as_value member;
    if (target.get_member(S(0).to_bq_string(), &member)) {
        if (member.is_property())
            member.get_property(target, &result);
        else
            result = member;
    }
    S(1) = result;
    drop(1);
}

void action_run::do_call_method()
{
    need3();
    // The usual call: a function member of a plain object.
    if (as_object* plain = plain_target(1))
        if (call_plain_method(plain, S(0).to_bq_stringi(), 1))
            return;
    const as_value obj_value = S(1);
    const int n = count_operand(S(2).to_number(), 3);
    const int first = depth() - 4;
    as_value result;
    as_value method;
    const bool found = obj_value.is_object() && obj_value.to_object()
                           ? obj_value.to_object()->get_member(S(0).to_bq_stringi(), &method)
                           : obj_value.get_member(S(0).to_bq_string(), &method);
    if (found) {
        if (method.is_property()) {
            as_value read;
            method.get_property(obj_value, &read);
            method = read;
        }
        // method holds the function through the call.
        if (as_function* func = method.to_function()) {
            fn_call call_record(&result, obj_value.to_object(), &obj_value, m_env, n, first);
            (*func)(call_record);
        }
        // The result takes the place of the deepest operand.
        drop(n + 2);
        if (depth() > 0)
            S(0) = result;
        else
            push(result);
        return;
    }
    const bq_string& name = S(0).to_bq_string();
    if (name.length() > 0 && std::strcmp(name.c_str(), "undefined") != 0) {
        log_error("error: can't find method %s\n", name.c_str());
    } else {
        as_object* o = obj_value.to_object();
        as_object* constructing = o ? o->get_this_ptr() : nullptr;
        as_value ctor;
        if (constructing && o->get_ctor(&ctor)) {
            o->create_proto(ctor);
            call(ctor, obj_value, n, first, &result);
        } else {
            log_error("error: call_method can't call constructor 0x%p.%s\n", static_cast<void*>(o),
                      name.c_str());
        }
    }
    drop(n + 3);
    push(result);
}

int action_run::do_branch_if(int offset, int next)
{
    need1();
    const bool taken = S(0).to_bool();
    m_stack.pop_back();
    return taken ? branch_target(offset, next) : next;
}

int action_run::branch_target(int offset, int next)
{
    next += offset;
    if (next > m_end || next < 0)
        log_error("branch to offset %d -- this section only runs to %d\n", next, m_end);
    // decode keeps every fall-through inside the buffer: only a taken branch
    // can leave it, which ends the run.
    return next > m_size ? -1 : next;
}

// The calls of action_buffer that start runs and keep the limits.

void action_buffer::execute(as_environment* env, int start, int length, as_value* result,
                            const array<with_stack_entry>& initial_with_stack,
                            bool is_function2) const
{
    if (!enter_call())
        return;
    // Holds the block while a nested call might drop its owner.
    action_buffer keep(*this);
    action_run run(keep, env, result, is_function2);
    run.run(start, length, initial_with_stack);
    leave_call();
}

bool action_buffer::use_budget(long n)
{
    // Inside a script, the work counts against its entry too.
    if (s_call_depth > 0) {
        if (s_entry_left < n) {
            s_entry_left = 0;
            take_entry_action(); // logs the stop
            return false;
        }
        s_entry_left -= n;
    }
    if (s_instruction_budget < 0)
        return true;
    if (s_instruction_budget < n) {
        s_instruction_budget = 0;
        return false;
    }
    s_instruction_budget -= n;
    return true;
}

void action_buffer::set_entry_budget(long budget)
{
    s_entry_budget = budget;
}

long action_buffer::get_entry_budget()
{
    return s_entry_budget;
}

void action_buffer::set_instruction_budget(long budget)
{
    s_instruction_budget = budget;
}

long action_buffer::get_instruction_budget()
{
    return s_instruction_budget;
}

bool action_buffer::enter_call()
{
    if (s_call_depth >= s_max_call_depth) {
        log_error("error: scripts nested %d deep; call skipped\n", s_max_call_depth);
        return false;
    }
    // A call from outside every script is an entry with a budget of its own.
    if (s_call_depth == 0) {
        s_entry_left = s_entry_budget < 0 ? LONG_MAX : s_entry_budget;
        s_entry_stopped = false;
    }
    ++s_call_depth;
    return true;
}

void action_buffer::leave_call()
{
    --s_call_depth;
}

} // namespace swfplayer
