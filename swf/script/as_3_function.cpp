/*
 * Loads one ActionScript 3 method from a DoABC block and interprets its bytecode. The signature
 * and the body are parsed separately by read() and read_body(); a call then builds the locals, the
 * operand stack and the scope chain and hands them to execute(), which walks the code bytes from
 * start to end. Operands are variable-length integers that index the pools and multinames of the
 * block. The block is held weakly, so parsing and execution each fetch it first and give up when
 * it is gone. Running code also draws on the call depth and instruction budget kept by
 * action_buffer.
 */
#include "swf/script/as_3_function.h"

#include "swf/base/hash.h"
#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/movie/player.h"
#include "swf/script/action_buffer.h"
#include "swf/script/as_environment.h"
#include "swf/script/call_method.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

//! An entry of the bytecode listing's table: a name and its operand kinds.
struct instr_info
{
    bq_string m_name;
    array<int> m_operands;
};

hash<int, instr_info*>* s_instr = nullptr;

//! The value popped from the stack; undefined from an empty one.
as_value pop(array<as_value>& stack)
{
    if (stack.size() == 0)
        return as_value();
    as_value v = stack.back();
    stack.pop_back();
    return v;
}

} // namespace

// Each byte adds seven bits, and a clear top bit marks the last one. For E5 8E 26 the groups are
// 0x65, 0x0E and 0x26, so the value is 101 + (14 << 7) + (38 << 14) = 624485 and the result is 3.
// When the bytes run out first, *out is left unwritten, so callers must test for 0 before using
// it.
int read_vu30(uint32_t* out, const uint8_t* p, const uint8_t* end)
{
    uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        if (p + i >= end)
            return 0;
        const uint32_t byte = p[i];
        // The fifth byte is not masked, but only its low four bits fit at bit 28; the shift drops
        // the rest. It ends the integer even if its top bit is set, which is why the loop never
        // needs a sixth byte.
        value |= (i < 4 ? byte & 0x7F : byte) << (7 * i);
        if (i == 4 || !(byte & 0x80)) {
            *out = value;
            return i + 1;
        }
    }
    return 0;
}

// For callers that know the integer is complete in memory. As the limit lies five bytes on and the
// fifth byte always ends the integer, this form never returns 0.
int read_vu30(uint32_t* out, const uint8_t* p)
{
    return read_vu30(out, p, p + 5);
}

void clear_disasm()
{
    if (!s_instr)
        return;
    // The table holds plain pointers, so the entries must be deleted before the table that leads
    // to them. Resetting s_instr afterwards makes a repeated call return at once.
    for (hash<int, instr_info*>::iterator it = s_instr->begin(); it != s_instr->end(); ++it)
        delete it->second;
    delete s_instr;
    s_instr = nullptr;
}

as_3_function::as_3_function(abc_def* abc, int method_index, player* owner)
    : as_function(owner), m_abc(abc), m_return_type(0), m_name(0), m_flags(0),
      m_method_index(method_index), m_max_stack(0), m_local_count(0), m_init_scope_depth(0),
      m_max_scope_depth(0)
{
    // Each method gets a prototype object of its own, so members set on one are not shared with
    // another.
    builtin_member("prototype", as_value(SWF_NEW as_object(owner)));
}

// The parameter count comes first in the stream, but the types it counts follow only after the
// return type. A false result can leave the fields partly filled, so such a method should not be
// used.
bool as_3_function::read(stream* in)
{
    abc_def* abc = m_abc.get_ptr();
    int count;
    if (!abc || !abc->read_count(in, 1, &count))
        return false;
    m_return_type = static_cast<int>(in->read_vu32());
    m_param_types.resize(count);
    for (int i = 0; i < count; ++i)
        m_param_types[i] = static_cast<int>(in->read_vu32());
    m_name = static_cast<int>(in->read_vu32());
    m_flags = in->read_u8();
    // Defaults are present in the stream only when this flag bit is set. Reading them without it
    // would consume bytes that belong to the next item.
    if (m_flags & 0x08) {
        // An option takes at least two bytes, an index of one or more and a kind byte, which
        // matches the 2 passed here.
        if (!abc->read_count(in, 2, &count))
            return false;
        m_options.resize(count);
        for (int i = 0; i < count; ++i) {
            m_options[i].m_index = static_cast<int>(in->read_vu32());
            m_options[i].m_kind = in->read_u8();
        }
    }
    // The single reads above are not tested one by one; a stream that failed in any of them is
    // caught here.
    return !in->has_failed();
}

bool as_3_function::read_body(stream* in)
{
    abc_def* abc = m_abc.get_ptr();
    if (!abc)
        return false;
    // The casts turn values above 0x7FFFFFFF into negative numbers. That is why operator() tests
    // m_local_count for being negative before it sizes the locals.
    m_max_stack = static_cast<int>(in->read_vu32());
    m_local_count = static_cast<int>(in->read_vu32());
    m_init_scope_depth = static_cast<int>(in->read_vu32());
    m_max_scope_depth = static_cast<int>(in->read_vu32());
    int count;
    if (!abc->read_count(in, 1, &count))
        return false;
    m_code.resize(count);
    for (int i = 0; i < count; ++i)
        m_code.data()[i] = in->read_u8();
    if (!abc->read_count(in, 5, &count))
        return false;
    m_exception.resize(count);
    for (int i = 0; i < count; ++i) {
        m_exception[i] = SWF_NEW except_info;
        m_exception[i]->read(in, abc);
    }
    // The traits follow the exception table directly, so they can be read only after every entry
    // above. The stream is tested last to cover the code bytes and the exceptions as well.
    return read_traits(in, abc, &m_traits) && !in->has_failed();
}

void as_3_function::operator()(const fn_call& fn)
{
    // The block and this method stay alive while the code runs.
    smart_ptr<as_3_function> keep(this);
    as_environment* env = fn.env;
    if (fn.this_ptr && fn.this_ptr->get_environment())
        env = fn.this_ptr->get_environment();

    as_value this_value;
    if (fn.this_ptr) {
        as_object* self = fn.this_ptr->get_this_ptr();
        this_value.set_as_object(self ? self : fn.this_ptr);
    } else if (env) {
        this_value.set_as_object(env->get_target());
    }

    array<as_value> locals;
    // Only locals 0 to 3 are ever read, whatever the body declares.
    locals.resize(m_local_count >= 0 && m_local_count < s_max_locals - 1 ? m_local_count + 1
                                                                         : s_max_locals);
    locals[0] = this_value;
    array<as_value> stack;
    array<as_value> scope;
    player* owner = get_player();
    as_object* global = owner ? owner->get_global() : nullptr;
    // Lookups walk this array from its end, so the flash.Events object is tried before the global
    // one, and scopes pushed by the code are tried before both. The second entry is pushed even if
    // the package was not found and is then undefined.
    scope.push_back(as_value(global));
    as_value flash;
    as_value events;
    if (global && global->get_member("flash", &flash))
        flash.get_member("Events", &events);
    scope.push_back(events);

    // A refused call returns without leave_call(), since only a successful enter_call() is to be
    // balanced. Because the pair sits outside execute(), its many early returns cannot skip the
    // second half.
    if (!action_buffer::enter_call())
        return;
    execute(locals, stack, scope, fn.result);
    action_buffer::leave_call();
}

void as_3_function::execute(array<as_value>& locals, array<as_value>& stack, array<as_value>& scope,
                            as_value* result)
{
    // This reference keeps the block, and so its pools, alive while called methods run. The
    // pointers below go into m_code, which must therefore not be resized during the run.
    smart_ptr<abc_def> abc = m_abc.get_ptr();
    if (!abc)
        return;
    const uint8_t* code = m_code.data();
    const uint8_t* end = code + m_code.size();
    const uint8_t* ip = code;
    // Reads an operand; false (ending the run) when it passes the code's end.
    const auto operand = [&](uint32_t* out) {
        // On a truncated operand used is 0 and ip stays put, so the opcode must return on false;
        // going on would take the operand's bytes for instructions.
        const int used = read_vu30(out, ip, end);
        ip += used;
        return used > 0;
    };
    // The name of multiname n; false when an index is out of range.
    const auto name_of = [&](uint32_t n, bq_stringi* out) {
        bq_string text;
        if (!abc->get_multiname(static_cast<int>(n), &text))
            return false;
        *out = text;
        return true;
    };

    // Pushes the pool entry its operand names; undefined outside the pool.
    const auto push_pool = [&](const auto& pool) {
        // An index outside the pool still pushes a value, which keeps the stack depth right for
        // the instructions that follow. Only a truncated operand gives false.
        uint32_t i;
        if (!operand(&i))
            return false;
        stack.push_back(i < static_cast<uint32_t>(pool.size()) ? as_value(pool[i]) : as_value());
        return true;
    };

    while (ip < end) {
        // Each instruction costs one unit, charged before it is decoded. When the budget runs out
        // the run ends where it is, and effects already made on objects remain.
        if (!action_buffer::use_budget(1)) {
            log_error("error: instruction budget used up; script stopped\n");
            return;
        }
        const uint8_t op = *ip++;
        uint32_t a = 0;
        uint32_t b = 0;
        bq_stringi name;
        switch (op) {
        case 0x24: // pushbyte
            if (ip >= end)
                return;
            // The byte is signed: 0xFF pushes -1 and 0x7F pushes 127. Without the int8_t cast,
            // 0xFF would push 255.
            stack.push_back(as_value(static_cast<int>(static_cast<int8_t>(*ip++))));
            break;
        case 0x2C: // pushstring
            if (!push_pool(abc->m_string))
                return;
            break;
        case 0x2D: // pushint
            if (!push_pool(abc->m_integer))
                return;
            break;
        case 0x2F: // pushdouble
            if (!push_pool(abc->m_double))
                return;
            break;
        case 0x30: // pushscope
            scope.push_back(pop(stack));
            break;
        case 0x47: // returnvoid
            if (result)
                result->set_undefined();
            break;
        case 0x49: { // constructsuper: its operands are dropped
            if (!operand(&a))
                return;
            // The instruction takes a arguments and the object below them, so a = 2 shrinks a
            // stack of five to two. The comparison catches a + 1 wrapping to 0 for the largest a,
            // which would otherwise drop nothing.
            const uint32_t n = a + 1 < a ? a : a + 1;
            stack.resize(n < static_cast<uint32_t>(stack.size()) ? stack.size() - n : 0);
            break;
        }
        case 0x4F: { // callpropvoid
            if (!operand(&a) || !operand(&b))
                return;
            // A count larger than the stack is cut to what is there. The pop for self then finds
            // the stack empty and yields undefined.
            const int n =
                b < static_cast<uint32_t>(stack.size()) ? static_cast<int>(b) : stack.size();
            as_environment env(get_player());
            // Arguments are copied from the last to the first, so the first one ends on top of
            // env, at the index handed to call_method(). With obj, 1, 2 on the stack and b = 2,
            // env receives 2 and then 1, and the pop below yields obj.
            for (int i = 0; i < n; ++i)
                env.push(stack[stack.size() - 1 - i]);
            stack.resize(stack.size() - n);
            const as_value self = pop(stack);
            as_value method;
            if (self.to_object() && name_of(a, &name) &&
                self.to_object()->get_member(name, &method))
                call_method(method, &env, self, n, env.get_top_index());
            break;
        }
        case 0x5D:   // findpropstrict
        case 0x5E: { // findproperty
            if (!operand(&a))
                return;
            // What is pushed is the scope entry that has the name, not the member's value, so a
            // later call or property access can use it as its target. If no scope has the name, a
            // null object is pushed.
            as_value found(static_cast<as_object*>(nullptr));
            if (name_of(a, &name))
                for (int i = scope.size() - 1; i >= 0; --i) {
                    as_value member;
                    if (scope[i].get_member(name, &member)) {
                        found = scope[i];
                        break;
                    }
                }
            stack.push_back(found);
            break;
        }
        case 0x60: { // getlex
            if (!operand(&a))
                return;
            // Does the search of findproperty and the read of getproperty in one step: the value
            // itself is pushed, taken from the innermost scope that has it.
            as_value found;
            if (name_of(a, &name))
                for (int i = scope.size() - 1; i >= 0; --i)
                    if (scope[i].get_member(name, &found))
                        break;
            stack.push_back(found);
            break;
        }
        case 0x66: { // getproperty
            if (!operand(&a))
                return;
            const as_value top = pop(stack);
            as_value member;
            // One value is popped and one pushed whatever happens. The reset makes a failed lookup
            // yield undefined, regardless of what it may have left in member.
            if (as_object* obj = top.to_object())
                if (!name_of(a, &name) || !obj->get_member(name, &member))
                    member.set_undefined();
            stack.push_back(member);
            break;
        }
        case 0x68: { // initproperty
            if (!operand(&a))
                return;
            // The value lies above its target, so it has to be popped first. Both are removed even
            // when the target is not an object and nothing is stored.
            const as_value value = pop(stack);
            const as_value target = pop(stack);
            if (as_object* obj = target.to_object())
                if (name_of(a, &name))
                    obj->set_member(name, value);
            break;
        }
        case 0xD0:
        case 0xD1:
        case 0xD2:
        case 0xD3: { // getlocal_0 to getlocal_3
            // The low two bits of the opcode are the local's number, so 0xD2 reads local 2. A
            // method that declares no locals has only local 0, and the other three opcodes push
            // undefined there.
            const int i = op & 3;
            stack.push_back(i < locals.size() ? locals[i] : as_value());
            break;
        }
        default:
            // The operand length of an unknown opcode is not known either, so the start of the
            // next instruction cannot be found and the run has to end.
            log_error("TODO opcode 0x%02X\n", op);
            return;
        }
    }
}

} // namespace swfplayer
