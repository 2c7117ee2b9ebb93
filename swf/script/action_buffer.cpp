#include "swf/script/action_buffer.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "swf/base/bq_loadlib.h"
#include "swf/base/bq_random.h"
#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/movie/sound_handler.h"
#include "swf/script/action_code.h"
#include "swf/script/as_array.h"
#include "swf/script/as_c_function.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_global.h"
#include "swf/script/as_number.h"
#include "swf/script/as_object.h"
#include "swf/script/as_s_function.h"
#include "swf/script/as_value.h"
#include "swf/script/fn_call.h"
#include "swf/script/standard_members.h"
#include "swf/script/string_to_number.h"

namespace swfplayer
{

namespace
{

//! How the run loop handles a decoded record.
enum record_form : uint8_t
{
    FORM_UNDECODED,
    FORM_END,
    FORM_PAST_END, // a long record that runs past the buffer
    FORM_PUSH,
    FORM_PUSH_VALUE,    // one ready value
    FORM_PUSH_NUMBER,   // one number, kept in the record
    FORM_PUSH_REGISTER, // one register
    FORM_STORE_REGISTER,
    FORM_IF,
    FORM_POP,
    FORM_ADD2,
    FORM_COMPARE2,
    FORM_COMPARE2_IF, // followed by an If, which may run with it
    FORM_GET_MEMBER,
    FORM_SET_MEMBER,
    FORM_INCREMENT,
    FORM_DECREMENT,
    FORM_CALL_METHOD,
    FORM_SHORT,
    FORM_LONG
};

//! One action record read once: its code, where the next one starts and
//! the operand the frequent records use.
struct decoded_record
{
    uint8_t code;
    uint8_t form;
    int32_t next;
    int32_t operand; // register, branch offset or first push item
    int32_t count;   // push items; after a compare, where its If's successor is

    //! The one number a Push holds, kept in the operand words.
    double number() const
    {
        double d;
        std::memcpy(&d, reinterpret_cast<const char*>(this) + offsetof(decoded_record, operand),
                    sizeof(d));
        return d;
    }
    void set_number(double d)
    {
        std::memcpy(reinterpret_cast<char*>(this) + offsetof(decoded_record, operand), &d,
                    sizeof(d));
    }
};
static_assert(offsetof(decoded_record, count) == offsetof(decoded_record, operand) + 4 &&
                  sizeof(decoded_record) == 16,
              "a number fits the operand words");

//! One item of a Push record: a ready value, or a register or dictionary
//! entry looked up when pushed.
struct push_item
{
    enum kind_t : uint8_t
    {
        VALUE,
        REGISTER,
        DICTIONARY,
        SKIP // an unknown type byte, which still counts as work
    };
    kind_t kind = SKIP;
    int index = 0;
    //! For a dictionary entry, the dictionary version its value was read
    //! from; -1 before the first read.
    int version = -1;
    as_value value;
};

} // namespace

struct action_buffer::code_block
{
    array<uint8_t> bytes;
    int ref_count = 1;
    array<bq_string> dictionary;
    //! Per byte offset, the record that starts there once it has run;
    //! sized to the bytes when a run starts.
    array<decoded_record> records;
    array<push_item> push_items;
    //! Counts the fillings of the dictionary, so that pushed entries kept
    //! with the items are looked up again after one.
    int dictionary_version = 0;

    //! Forgets the decoded records; the bytes changed.
    void forget_records()
    {
        records.clear();
        push_items.clear();
    }
    void decode(int pc);
    void decode_push(const uint8_t* data, int size, decoded_record* r);
};

namespace
{

long s_instruction_budget = -1;
int s_call_depth = 0;
long s_entry_budget = action_buffer::s_default_entry_budget;
// Actions left to the running entry; set when it starts.
long s_entry_left = 0;
bool s_entry_stopped = false;

//! Takes one action from the running entry; false, with one log line per
//! entry, once it has none left.
bool take_entry_action()
{
    if (--s_entry_left >= 0)
        return true;
    s_entry_left = 0;
    if (!s_entry_stopped) {
        s_entry_stopped = true;
        log_error("error: script ran %ld actions; stopped until the next frame\n", s_entry_budget);
    }
    return false;
}

//! Reads the data of one action record without leaving it.
class record_reader
{
public:
    record_reader(const uint8_t* data, int size) : m_p(data), m_end(data + size) {}

    bool at_end() const { return m_p >= m_end; }
    //! The next n bytes when the record still holds them, else null; they
    //! count as read.
    const uint8_t* take(int n)
    {
        if (m_end - m_p < n)
            return nullptr;
        const uint8_t* p = m_p;
        m_p += n;
        return p;
    }
    int left() const { return static_cast<int>(m_end - m_p); }
    uint8_t u8() { return m_p < m_end ? *m_p++ : 0; }
    uint16_t u16()
    {
        const uint8_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u32()
    {
        const uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    //! A zero-terminated string; one that runs to the end of the record is
    //! cut there.
    bq_string str()
    {
        const uint8_t* start = m_p;
        while (m_p < m_end && *m_p)
            ++m_p;
        bq_string s;
        s.resize(static_cast<int>(m_p - start));
        if (m_p > start)
            std::memcpy(s.data(), start, m_p - start);
        if (m_p < m_end)
            ++m_p;
        return s;
    }

private:
    const uint8_t* m_p;
    const uint8_t* m_end;
};

} // namespace

void action_buffer::code_block::decode(int pc)
{
    const int size = bytes.size();
    const uint8_t* code = &bytes[0];
    decoded_record r;
    r.code = code[pc];
    r.operand = 0;
    r.count = 0;
    r.next = pc + 1;
    if (r.code < ACTION_LONG_FORM) {
        switch (r.code) {
        case ACTION_END:
            r.form = FORM_END;
            break;
        case ACTION_POP:
            r.form = FORM_POP;
            break;
        case ACTION_ADD2:
            r.form = FORM_ADD2;
            break;
        case ACTION_LESS2:
        case ACTION_GREATER:
            r.form = FORM_COMPARE2;
            if (pc + 4 <= size && code[pc + 1] == ACTION_IF) {
                const int n = code[pc + 2] | (code[pc + 3] << 8);
                if (pc + 4 + n <= size) {
                    r.form = FORM_COMPARE2_IF;
                    r.operand = record_reader(code + pc + 4, n).s16();
                    r.count = pc + 4 + n;
                }
            }
            break;
        case ACTION_GET_MEMBER:
            r.form = FORM_GET_MEMBER;
            break;
        case ACTION_SET_MEMBER:
            r.form = FORM_SET_MEMBER;
            break;
        case ACTION_INCREMENT:
            r.form = FORM_INCREMENT;
            break;
        case ACTION_DECREMENT:
            r.form = FORM_DECREMENT;
            break;
        case ACTION_CALL_METHOD:
            r.form = FORM_CALL_METHOD;
            break;
        default:
            r.form = FORM_SHORT;
            break;
        }
    } else if (pc + 3 > size || pc + 3 + (code[pc + 1] | (code[pc + 2] << 8)) > size) {
        r.form = FORM_PAST_END;
    } else {
        const int n = code[pc + 1] | (code[pc + 2] << 8);
        r.next = pc + 3 + n;
        record_reader data(code + pc + 3, n);
        switch (r.code) {
        case ACTION_PUSH:
            r.form = FORM_PUSH;
            decode_push(code + pc + 3, n, &r);
            if (r.count == 1) {
                const push_item& item = push_items[r.operand];
                if (item.kind == push_item::VALUE && item.value.get_type() == as_value::NUMBER) {
                    r.form = FORM_PUSH_NUMBER;
                    r.set_number(item.value.to_number());
                } else if (item.kind == push_item::VALUE) {
                    r.form = FORM_PUSH_VALUE;
                } else if (item.kind == push_item::REGISTER) {
                    r.form = FORM_PUSH_REGISTER;
                    r.operand = item.index;
                }
            }
            break;
        case ACTION_STORE_REGISTER:
            r.form = FORM_STORE_REGISTER;
            r.operand = data.u8();
            break;
        case ACTION_IF:
            r.form = FORM_IF;
            r.operand = data.s16();
            break;
        default:
            r.form = FORM_LONG;
            break;
        }
    }
    records[pc] = r;
}

void action_buffer::code_block::decode_push(const uint8_t* bytes_in, int size, decoded_record* r)
{
    record_reader data(bytes_in, size);
    r->operand = push_items.size();
    while (!data.at_end()) {
        push_items.resize(push_items.size() + 1);
        push_item& item = push_items.back();
        const uint8_t type = *data.take(1);
        if (type > 9)
            continue;
        item.kind = push_item::VALUE;
        switch (type) {
        case 0:
            item.value.set_bq_string(data.str());
            break;
        case 1: {
            const uint32_t bits = data.u32();
            float f;
            std::memcpy(&f, &bits, 4);
            item.value.set_double(f);
            break;
        }
        case 2:
            item.value.set_as_object(nullptr);
            break;
        case 3:
            break;
        case 4: {
            const uint8_t* p = data.take(1);
            item.kind = push_item::REGISTER;
            item.index = p ? *p : 0;
            break;
        }
        case 5:
            item.value.set_bool(data.u8() != 0);
            break;
        case 6: {
            const uint64_t hi = data.u32();
            const uint64_t lo = data.u32();
            const uint64_t bits = (hi << 32) | lo;
            double d;
            std::memcpy(&d, &bits, 8);
            item.value.set_double(d);
            break;
        }
        case 7:
            if (const uint8_t* p = data.take(4))
                item.value.set_double(static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                                           (static_cast<uint32_t>(p[3]) << 24)));
            else
                item.value.set_double(static_cast<int32_t>(data.u32()));
            break;
        default: {
            const uint8_t* p = type == 8 ? data.take(1) : nullptr;
            item.kind = push_item::DICTIONARY;
            item.index = p ? *p : type == 8 ? 0 : data.u16();
            break;
        }
        }
    }
    r->count = push_items.size() - r->operand;
}

namespace
{

//! The root movie of the environment's player, or null.
character* root_movie_of(as_environment* env)
{
    root* r = env->get_root();
    return r ? r->get_root_movie() : nullptr;
}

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
    void drop(int n);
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
    bool m_stopped = false; // End: leave without restoring the target
};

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

void action_run::drop(int n)
{
    // A few values, the usual count, leave one by one without a call.
    if (n <= 4) {
        for (; n > 0 && m_stack.size() > 0; --n)
            m_stack.pop_back();
        return;
    }
    const int size = m_stack.size();
    m_stack.resize(n >= size ? 0 : size - n);
}

int action_run::count_operand(double v, int used)
{
    const int n = to_int32(v);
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
            // A push of no values may sit past the last item, even in an empty list.
            do_push(block->push_items.begin() + r.operand, r.count);
            pc = r.next;
            continue;
        case FORM_PUSH_VALUE:
            if (s_instruction_budget < 0 || action_buffer::use_budget(1))
                push_value(block->push_items[r.operand].value);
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
            push_value(item->value);
            break;
        case push_item::REGISTER:
            do_push_register(item->index);
            break;
        case push_item::DICTIONARY: {
            action_buffer::code_block* block = m_buffer.get_block();
            if (item->version == block->dictionary_version) {
                push_value(item->value);
                break;
            }
            const int i = item->index;
            const array<bq_string>& dict = block->dictionary;
            if (i < dict.size()) {
                // A copy: a borrowed reference could outlive the block in a
                // variable or member. The entry's cached hash comes along.
                item->value.set_bq_string(dict[i]);
                item->version = block->dictionary_version;
                push_value(item->value);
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

void action_run::do_push_register(int r)
{
    // The value is made in its new stack slot.
    as_value& slot = push_slot();
    if (as_value* reg = find_register(r)) {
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
    const bq_string name = S(0).to_bq_string();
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
    const as_value value = S(0);
    const bq_stringi name(S(1).to_bq_string());
    as_object* o = S(2).to_object();
    smart_ptr<as_object> hold(o);
    drop(3);
    if (o)
        o->set_member(name, value);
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
    return next > m_buffer.get_length() ? -1 : next;
}

void action_run::do_short(uint8_t code)
{
    switch (code) {
    // Movie control.
    case ACTION_NEXT_FRAME:
    case ACTION_PREVIOUS_FRAME:
        if (character* t = m_env->get_target())
            t->goto_frame(t->get_current_frame() + (code == ACTION_NEXT_FRAME ? 1 : -1));
        break;
    case ACTION_PLAY:
    case ACTION_STOP:
        if (character* t = m_env->get_target())
            t->set_play_state(code == ACTION_PLAY ? character::PLAY : character::STOP);
        break;
    case ACTION_STOP_SOUNDS:
        if (sound_handler* handler = get_sound_handler())
            handler->stop_all_samples();
        break;
    // Arithmetic.
    case ACTION_ADD:
    case ACTION_SUBTRACT:
    case ACTION_MULTIPLY:
    case ACTION_DIVIDE: {
        need(2);
        const double b = S(0).to_number();
        const double a = S(1).to_number();
        const double r = code == ACTION_ADD        ? a + b
                         : code == ACTION_SUBTRACT ? a - b
                         : code == ACTION_MULTIPLY ? a * b
                                                   : a / b;
        S(1).set_double(r);
        drop(1);
        break;
    }
    case ACTION_EQUALS:
    case ACTION_EQUALS2:
    case ACTION_STRICT_EQUALS: {
        need(2);
        const bool r = S(1) == S(0);
        S(1).set_bool(r);
        drop(1);
        break;
    }
    case ACTION_LESS: {
        need(2);
        const bool r = S(1).to_number() < S(0).to_number();
        S(1).set_bool(r);
        drop(1);
        break;
    }
    case ACTION_AND: {
        need(2);
        const bool r = S(1).to_bool() && S(0).to_bool();
        S(1).set_bool(r);
        drop(1);
        break;
    }
    case ACTION_OR: {
        need(2);
        const bool r = S(1).to_bool() || S(0).to_bool();
        S(1).set_bool(r);
        drop(1);
        break;
    }
    case ACTION_NOT:
        need(1);
        S(0).set_bool(!S(0).to_bool());
        break;
    case ACTION_STRING_EQUALS:
    case ACTION_STRING_LESS:
    case ACTION_STRING_GREATER: {
        need(2);
        const int c = std::strcmp(S(1).to_string(), S(0).to_string());
        S(1).set_bool(code == ACTION_STRING_EQUALS ? c == 0
                      : code == ACTION_STRING_LESS ? c < 0
                                                   : c > 0);
        drop(1);
        break;
    }
    case ACTION_STRING_LENGTH: {
        need(1);
        const bq_string& s = S(0).to_bq_string();
        S(0).set_double(bq_string::utf8_char_count(s.c_str(), s.length()));
        break;
    }
    case ACTION_STRING_EXTRACT: {
        need(3);
        const int count = to_int32(S(0).to_number());
        const int index = to_int32(S(1).to_number());
        const bq_string s = S(2).to_bq_string();
        const int len = s.length();
        int from = index - 1;
        if (from < 0)
            from = 0;
        if (from > len)
            from = len;
        int take = len - from;
        if (count < take)
            take = count < 0 ? 0 : count;
        bq_string out;
        out.resize(take);
        if (take > 0)
            std::memcpy(out.data(), s.c_str() + from, take);
        drop(2);
        S(0).set_bq_string(out);
        break;
    }
    case ACTION_TO_INTEGER: {
        need(1);
        S(0).set_double(to_int32(std::floor(S(0).to_number())));
        break;
    }
    case ACTION_GET_VARIABLE: {
        need(1);
        const bq_string name = S(0).to_bq_string();
        const as_value v = m_env->get_variable(name, m_with_stack);
        S(0) = v;
        break;
    }
    case ACTION_SET_VARIABLE: {
        need(2);
        const bq_string name = S(1).to_bq_string();
        const as_value v = S(0);
        drop(2);
        m_env->set_variable(name, v, m_with_stack);
        break;
    }
    case ACTION_SET_TARGET2: {
        need(1);
        const as_value target = S(0);
        drop(1);
        m_env->set_target(target, m_original_target);
        break;
    }
    case ACTION_STRING_ADD: {
        need(2);
        bq_string s = S(1).to_bq_string();
        action_buffer::append_text(s, S(0).to_bq_string());
        S(1).set_bq_string(s);
        drop(1);
        break;
    }
    case ACTION_GET_PROPERTY: {
        need(2);
        const int prop = to_int32(S(0).to_number());
        const as_value path = S(1);
        as_object* t = m_env->find_target(path);
        as_value v;
        if (t && t->is(AS_CHARACTER))
            v = get_property(t, prop);
        S(1) = v;
        drop(1);
        break;
    }
    case ACTION_SET_PROPERTY: {
        need(3);
        const as_value value = S(0);
        const int prop = to_int32(S(1).to_number());
        const as_value path = S(2);
        drop(3);
        as_object* t = m_env->find_target(path);
        if (t && t->is(AS_CHARACTER))
            set_property(t, prop, value);
        break;
    }
    case ACTION_CLONE_SPRITE: {
        need(3);
        const int depth = to_int32(S(0).to_number());
        const bq_string name = S(1).to_bq_string();
        as_value source = S(2);
        drop(3);
        as_object* o = source.to_object();
        if (!o || !o->is(AS_CHARACTER)) {
            source = m_env->get_variable(source.to_bq_string(), m_with_stack);
            o = source.to_object();
        }
        if (o && o->is(AS_CHARACTER))
            static_cast<character*>(o)->clone_display_object(name, depth);
        break;
    }
    case ACTION_REMOVE_SPRITE: {
        need(1);
        const as_value path = S(0);
        drop(1);
        as_object* t = m_env->find_target(path);
        if (t && t->is(AS_CHARACTER)) {
            character* c = static_cast<character*>(t);
            character* parent = c->get_parent();
            if (parent && parent->is(AS_SPRITE))
                parent->remove_display_object(c);
        }
        break;
    }
    case ACTION_TRACE: {
        need(1);
        const as_value undefined_this;
        as_value ignored;
        fn_call call_record(&ignored, nullptr, &undefined_this, m_env, 1, depth() - 1);
        as_global_trace(call_record);
        drop(1);
        break;
    }
    case ACTION_START_DRAG:
        do_start_drag();
        break;
    case ACTION_END_DRAG:
        if (m_env->get_target())
            if (character* root_movie = root_movie_of(m_env))
                root_movie->stop_drag();
        break;
    case ACTION_CAST_OP: {
        need(2);
        as_object* o = S(0).to_object();
        as_function* f = S(1).to_function();
        smart_ptr<as_object> hold(o);
        drop(1);
        if (o && f && o->is_instance_of(f))
            S(0).set_as_object(o);
        else
            S(0).set_as_object(nullptr);
        break;
    }
    case ACTION_RANDOM_NUMBER: {
        need(1);
        int n = to_int32(S(0).to_number());
        if (n < 1)
            n = 1;
        S(0).set_double(static_cast<double>(bq_random::next_random() % static_cast<uint32_t>(n)));
        break;
    }
    case ACTION_CHAR_TO_ASCII: {
        need(1);
        const char* s = S(0).to_string();
        S(0).set_double(static_cast<unsigned char>(s[0]));
        break;
    }
    case ACTION_ASCII_TO_CHAR: {
        need(1);
        char s[2] = {static_cast<char>(to_int32(S(0).to_number()) & 0xFF), 0};
        S(0).set_string(s);
        break;
    }
    case ACTION_GET_TIME: {
        player* p = m_env->get_player();
        const uint64_t now = player::get_ticks();
        push(as_value(p ? static_cast<double>(now - p->get_start_ticks()) : 0.0));
        break;
    }
    case ACTION_DELETE: {
        need(2);
        const bq_stringi name(S(0).to_bq_string());
        as_object* o = S(1).to_object();
        smart_ptr<as_object> hold(o);
        drop(1);
        as_value member;
        if (o && o->get_member(name, &member)) {
            o->set_member(name, as_value());
            S(0).set_bool(true);
        } else {
            S(0).set_bool(false);
        }
        break;
    }
    case ACTION_DELETE2:
        do_delete2();
        break;
    case ACTION_DEFINE_LOCAL: {
        need(2);
        const bq_string name = S(1).to_bq_string();
        const as_value v = S(0);
        drop(2);
        m_env->set_local(name, v);
        break;
    }
    case ACTION_CALL_FUNCTION:
        do_call_function();
        break;
    case ACTION_RETURN:
        need(1);
        if (m_result)
            *m_result = S(0);
        drop(1);
        m_next = m_end;
        break;
    case ACTION_MODULO: {
        need(2);
        const double d = S(0).to_number();
        const double x = S(1).to_number();
        drop(2);
        if (d != 0)
            push(as_value(std::fmod(x, d)));
        else
            push(as_value());
        break;
    }
    case ACTION_NEW_OBJECT:
        do_new_object();
        break;
    case ACTION_DEFINE_LOCAL2: {
        need(1);
        const bq_string name = S(0).to_bq_string();
        drop(1);
        m_env->declare_local(name);
        break;
    }
    case ACTION_INIT_ARRAY: {
        need(1);
        // The count may not claim more values than the stack holds.
        const int n = count_operand(S(0).to_number(), 1);
        S(0).set_double(n);
        as_value result;
        as_value no_this(false);
        fn_call call_record(&result, nullptr, &no_this, m_env, -1, -1);
        as_global_array_ctor(call_record);
        push(result);
        break;
    }
    case ACTION_INIT_OBJECT: {
        need(1);
        int n = count_operand(S(0).to_number(), 1);
        drop(1);
        // Each member takes a name and a value from the stack.
        if (n > depth() / 2)
            n = depth() / 2;
        player* p = m_env->get_player();
        smart_ptr<as_object> obj(SWF_NEW as_object(p));
        if (p)
            p->set_alive(obj.get_ptr());
        for (int i = 0; i < n; ++i) {
            const bq_stringi name(S(1).to_bq_string());
            const as_value value = S(0);
            drop(2);
            obj->builtin_member(name, value);
        }
        push(as_value(obj.get_ptr()));
        break;
    }
    case ACTION_TYPE_OF: {
        need(1);
        S(0).set_string(S(0)._typeof());
        break;
    }
    case ACTION_ENUMERATE: {
        need(1);
        const bq_string name = S(0).to_bq_string();
        drop(1);
        const as_value v = m_env->get_variable(name, m_with_stack);
        action_buffer::enumerate(m_env, v.to_object());
        break;
    }
    case ACTION_TO_NUMBER:
        need(1);
        S(0).set_double(S(0).to_number());
        break;
    case ACTION_TO_STRING: {
        need(1);
        const bq_string s = S(0).to_bq_string();
        S(0).set_bq_string(s);
        break;
    }
    case ACTION_PUSH_DUPLICATE: {
        need(1);
        push(S(0));
        break;
    }
    case ACTION_STACK_SWAP: {
        need(2);
        const as_value top = S(0);
        S(0) = S(1);
        S(1) = top;
        break;
    }
    case ACTION_NEW_METHOD:
        do_new_method();
        break;
    case ACTION_INSTANCE_OF: {
        need(2);
        const bool r = S(1).is_instance_of(S(0).to_function());
        S(1).set_bool(r);
        drop(1);
        break;
    }
    case ACTION_ENUMERATE2: {
        need(1);
        const as_value v = S(0);
        drop(1);
        action_buffer::enumerate(m_env, v.to_object());
        break;
    }
    case ACTION_BIT_AND:
    case ACTION_BIT_OR:
    case ACTION_BIT_XOR: {
        need(2);
        const int32_t a = to_int32(S(0).to_number());
        const int32_t b = to_int32(S(1).to_number());
        S(1).set_double(code == ACTION_BIT_AND  ? (a & b)
                        : code == ACTION_BIT_OR ? (a | b)
                                                : (a ^ b));
        drop(1);
        break;
    }
    case ACTION_BIT_LSHIFT:
    case ACTION_BIT_RSHIFT:
    case ACTION_BIT_URSHIFT: {
        need(2);
        const int c = to_int32(S(0).to_number()) & 255;
        const int32_t v = to_int32(S(1).to_number());
        double r;
        if (code == ACTION_BIT_LSHIFT)
            r = c >= 32 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(v) << c);
        else if (code == ACTION_BIT_RSHIFT)
            r = v >> (c >= 32 ? 31 : c);
        else
            r = c >= 32 ? 0 : static_cast<double>(static_cast<uint32_t>(v) >> c);
        S(1).set_double(r);
        drop(1);
        break;
    }
    case ACTION_EXTENDS: {
        need(2);
        const as_value super_class = S(0);
        const as_value sub_class = S(1);
        drop(2);
        as_object* super_obj = super_class.to_object();
        as_object* sub_obj = sub_class.to_object();
        if (!super_obj || !sub_obj)
            break;
        as_value p;
        super_obj->get_member(bq_stringi("prototype"), &p);
        player* pl = m_env->get_player();
        smart_ptr<as_object> proto(SWF_NEW as_object(pl));
        proto->set_proto(p.to_object());
        proto->set_ctor(super_class);
        sub_obj->set_member(bq_stringi("prototype"), as_value(proto.get_ptr()));
        break;
    }
    case ACTION_TOGGLE_QUALITY:
    case ACTION_THROW:
    case ACTION_IMPLEMENTS_OP:
    case ACTION_MB_STRING_LENGTH:
    case ACTION_MB_STRING_EXTRACT:
    case ACTION_MB_ASCII_TO_CHAR:
    case ACTION_TARGET_PATH:
        log_error("todo opcode: %02X\n", code);
        break;
    default:
        break;
    }
}

void action_run::do_long(uint8_t code, record_reader data)
{
    switch (code) {
    case ACTION_GOTO_FRAME:
        if (character* t = m_env->get_target())
            t->goto_frame(data.u16());
        break;
    case ACTION_GET_URL: {
        const bq_string url = data.str();
        const bq_string target = data.str();
        do_get_url(url.c_str(), target.c_str());
        break;
    }
    case ACTION_CONSTANT_POOL:
        m_buffer.process_decl_dict(m_pc, m_next);
        break;
    case ACTION_SET_TARGET: {
        const bq_string name = data.str();
        m_env->set_target(as_value(name), m_original_target);
        break;
    }
    case ACTION_GOTO_LABEL: {
        const bq_string label = data.str();
        if (character* t = m_env->get_target())
            t->goto_labeled_frame(label.c_str());
        break;
    }
    case ACTION_WAIT_FOR_FRAME2:
        need(1);
        drop(1);
        break;
    case ACTION_DEFINE_FUNCTION2:
    case ACTION_DEFINE_FUNCTION:
        do_define_function(code, data);
        break;
    case ACTION_WITH: {
        need(1);
        const int block_end = m_next + data.u16();
        if (m_with_stack.size() < 8) {
            m_with_stack.push_back(with_stack_entry(S(0).to_object(), block_end));
        }
        drop(1);
        break;
    }
    case ACTION_JUMP:
        m_next += data.s16();
        if (m_next < 0 || m_next > m_buffer.get_length())
            log_error("error: jump to %d outside the action buffer\n", m_next);
        break;
    case ACTION_GET_URL2: {
        need(2);
        const bq_string url = S(1).to_bq_string();
        const bq_string target = S(0).to_bq_string();
        drop(2);
        do_get_url(url.c_str(), target.c_str());
        break;
    }
    case ACTION_CALL: {
        need(1);
        const as_value frame = S(0);
        drop(1);
        if (character* t = m_env->get_target())
            t->call_frame_actions(frame);
        break;
    }
    case ACTION_GOTO_FRAME2:
        do_goto_frame2(data.u8());
        break;
    default:
        break;
    }
}

void action_run::do_get_url(const char* url, const char* target)
{
    if (std::strncmp(url, "FSCommand:", 10) == 0) {
        if (fscommand_callback handler = get_fscommand_callback()) {
            handler(m_env->get_target() ? root_movie_of(m_env) : nullptr, url + 10, target);
        }
        return;
    }
    m_env->load_file(url, as_value(target));
}

void action_run::do_goto_frame2(uint8_t flags)
{
    need(1);
    const as_value frame = S(0);
    drop(1);
    character* t = m_env->get_target();
    if (!t)
        return;
    bool went = false;
    if (frame.is_string()) {
        double n;
        if (t->goto_labeled_frame(frame.to_string())) {
            went = true;
        } else if (string_to_number(&n, frame.to_string())) {
            t->goto_frame(to_int32(n));
            went = true;
        }
    } else if (frame.get_type() == as_value::NUMBER && !std::isnan(frame.to_number())) {
        t->goto_frame(to_int32(frame.to_number()));
        went = true;
    }
    if (went)
        t->set_play_state((flags & 1) ? character::PLAY : character::STOP);
}

void action_run::do_start_drag()
{
    need(3);
    const as_value path = S(0);
    const bool lock_center = S(1).to_bool();
    const bool constrained = S(2).to_bool();
    as_object* t = m_env->find_target(path);
    if (!t || !t->is(AS_CHARACTER))
        log_error("error: start_drag of invalid target '%s'.\n", path.to_string());
    drag_state state;
    state.m_character = t && t->is(AS_CHARACTER) ? static_cast<character*>(t) : nullptr;
    state.m_lock_center = lock_center;
    state.m_bound = constrained;
    if (constrained) {
        need(7);
        state.m_bound_x0 = static_cast<float>(S(6).to_number());
        state.m_bound_y0 = static_cast<float>(S(5).to_number());
        state.m_bound_x1 = static_cast<float>(S(4).to_number());
        state.m_bound_y1 = static_cast<float>(S(3).to_number());
        drop(4);
    }
    drop(3);
    if (state.m_character)
        if (m_env->get_target())
            if (character* root_movie = root_movie_of(m_env))
                root_movie->set_drag_state(state);
}

void action_run::do_define_function(uint8_t code, record_reader data)
{
    const bool function2 = code == ACTION_DEFINE_FUNCTION2;
    const bq_string name = data.str();
    const int nargs = data.u16();
    uint8_t register_count = 0;
    uint16_t flags = 0;
    if (function2) {
        register_count = data.u8();
        flags = data.u16();
    }
    array<as_s_function::arg_record> args;
    for (int i = 0; i < nargs && !data.at_end(); ++i) {
        as_s_function::arg_record a;
        a.m_register = function2 ? data.u8() : 0;
        a.m_name = data.str();
        args.push_back(a);
    }
    int body = data.u16();
    // The body may not reach past the buffer.
    if (m_next + body > m_buffer.get_length()) {
        log_error("error: function body of %d bytes runs past the action buffer\n", body);
        body = m_buffer.get_length() - m_next;
    }

    if (name.length() > 0) {
        as_value existing;
        if (m_env->get_member(bq_stringi(name), &existing)) {
            as_object* o = existing.to_object();
            if (o && o->is(AS_S_FUNCTION)) {
                as_s_function* f = static_cast<as_s_function*>(o);
                if (f->get_action_buffer().shares_code_with(m_buffer) &&
                    f->get_start_pc() == m_next) {
                    m_next += body;
                    return;
                }
            }
        }
    }

    player* p = m_env->get_player();
    smart_ptr<as_s_function> f(SWF_NEW as_s_function(p, &m_buffer, m_next, m_with_stack));
    f->set_target(m_env->get_target());
    if (function2) {
        f->set_is_function2();
        f->set_local_register_count(register_count);
        f->set_function2_flags(flags);
    }
    for (int i = 0; i < args.size(); ++i)
        f->add_arg(args[i].m_register, args[i].m_name.c_str());
    f->set_length(body);

    const as_value fv(f.get_ptr());
    if (name.length() == 0)
        push(fv);
    else
        m_env->set_member(bq_stringi(name), fv);
    m_next += body;
}

void action_run::do_call_function()
{
    need(2);
    as_value f = S(0);
    bool looked_up = false;
    bq_string name;
    if (f.is_string()) {
        looked_up = true;
        name = f.to_bq_string();
        f = m_env->get_variable(name, m_with_stack);
        as_object* o = f.to_object();
        as_value ctor;
        if (o && o->get_ctor(&ctor))
            f = ctor;
    }
    if (looked_up && !f.is_function())
        log_error("error in call_function: '%s' is not a function\n", name.c_str());
    const int n = count_operand(S(1).to_number(), 2);
    const as_value no_this(false);
    as_value result;
    if (f.is_function()) {
        const int first = depth() - 3;
        as_function* func = f.to_function();
        fn_call call_record(&result, nullptr, &no_this, m_env, n, first);
        (*func)(call_record);
    }
    drop(n + 2);
    push(result);
}

void action_run::do_call_method()
{
    need3();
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
        call(method, obj_value, n, first, &result);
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

void action_run::do_new_object()
{
    need(2);
    const bq_string class_name = S(0).to_bq_string();
    drop(1);
    const int n = count_operand(S(0).to_number(), 1);
    drop(1);
    const int first = depth() - 1;
    player* p = m_env->get_player();
    const as_value c = m_env->get_variable(class_name, m_with_stack);
    as_object* c_obj = c.to_object();
    as_value result;
    if (c_obj && c_obj->is(AS_C_FUNCTION)) {
        const as_value no_this(false);
        fn_call call_record(&result, nullptr, &no_this, m_env, n, first);
        (*static_cast<as_function*>(c_obj))(call_record);
    } else if (c_obj && c_obj->is(AS_S_FUNCTION)) {
        as_object* obj = construct(static_cast<as_function*>(c_obj), n, first, true);
        result.set_as_object(obj);
        obj->drop_ref();
    } else {
        array<as_value> args;
        for (int i = 0; i < n; ++i)
            args.push_back(S(i));
        as_object* obj = action_buffer::load_as_plugin(p, class_name, args);
        if (obj)
            result.set_as_object(obj);
        else
            log_error("can't create object with unknown class '%s'\n", class_name.c_str());
    }
    if (as_object* obj = result.to_object())
        if (p)
            p->set_alive(obj);
    drop(n);
    push(result);
}

void action_run::do_new_method()
{
    need(3);
    const as_value m = S(0);
    const as_value o_value = S(1);
    const int n = count_operand(S(2).to_number(), 3);
    drop(3);
    const int first = depth() - 1;
    player* p = m_env->get_player();
    smart_ptr<as_object> created;
    const as_value no_this(false);

    as_value callee = m;
    as_object* callee_obj = callee.to_object();
    if (!callee_obj || !callee_obj->is(AS_FUNCTION)) {
        callee.set_undefined();
        as_object* o = o_value.to_object();
        as_value member;
        if (o && o->get_member(bq_stringi(m.to_bq_string()), &member))
            callee = member;
        callee_obj = callee.to_object();
    }
    if (callee_obj && callee_obj->is(AS_C_FUNCTION)) {
        as_value result;
        fn_call call_record(&result, nullptr, &no_this, m_env, n, first);
        (*static_cast<as_function*>(callee_obj))(call_record);
        created = result.to_object();
    } else if (callee_obj && callee_obj->is(AS_S_FUNCTION)) {
        as_object* obj = construct(static_cast<as_function*>(callee_obj), n, first, false);
        created = obj;
        obj->drop_ref();
    }
    if (created && p)
        p->set_alive(created.get_ptr());
    drop(n);
    push(as_value(created.get_ptr()));
}

void action_run::do_get_member()
{
    need2();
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

} // namespace

// ---------------------------------------------------------------------------

action_buffer::action_buffer()
    : m_block(SWF_NEW code_block), m_decl_dict_processed_at(-1), m_first_action_offset(0)
{}

action_buffer::action_buffer(const action_buffer& other)
    : m_block(other.m_block), m_decl_dict_processed_at(other.m_decl_dict_processed_at),
      m_first_action_offset(other.m_first_action_offset)
{
    ++m_block->ref_count;
}

action_buffer::~action_buffer()
{
    if (--m_block->ref_count == 0)
        delete m_block;
}

action_buffer& action_buffer::operator=(const action_buffer& other)
{
    if (m_block != other.m_block) {
        ++other.m_block->ref_count;
        if (--m_block->ref_count == 0)
            delete m_block;
        m_block = other.m_block;
    }
    m_decl_dict_processed_at = other.m_decl_dict_processed_at;
    m_first_action_offset = other.m_first_action_offset;
    return *this;
}

int action_buffer::get_length() const
{
    return m_block->bytes.size();
}

const uint8_t* action_buffer::get_code() const
{
    return m_block->bytes.size() > 0 ? &m_block->bytes[0] : nullptr;
}

void action_buffer::read(stream* in)
{
    array<uint8_t>& out = m_block->bytes;
    m_block->forget_records();
    for (;;) {
        if (in->get_bytes_left() <= 0 || in->has_failed()) {
            // A block without its End code ends with its tag.
            out.push_back(0);
            break;
        }
        const int position = in->get_position();
        const uint8_t code = in->read_u8();
        if (m_first_action_offset == 0 && code != ACTION_CONSTANT_POOL)
            m_first_action_offset = position;
        out.push_back(code);
        if (code == ACTION_END)
            break;
        if (code >= ACTION_LONG_FORM) {
            const int length = in->read_u16();
            if (in->has_failed() || length > in->get_bytes_left()) {
                log_error("error: action record of %d bytes runs past its tag\n", length);
                out[out.size() - 1] = 0;
                break;
            }
            out.push_back(static_cast<uint8_t>(length & 0xFF));
            out.push_back(static_cast<uint8_t>(length >> 8));
            if (length > 0) {
                const int at = out.size();
                // New bytes start as zeros: those the input no longer had stay so.
                out.resize(at + length);
                in->read_bytes(&out[at], length);
            }
        }
    }
    out.reserve(out.size());
}

void action_buffer::append(const uint8_t* data, int size)
{
    array<uint8_t>& out = m_block->bytes;
    m_block->forget_records();
    for (int i = 0; i < size; ++i)
        out.push_back(data[i]);
}

void action_buffer::process_decl_dict(int start, int stop) const
{
    if (m_decl_dict_processed_at == start)
        return;
    if (m_decl_dict_processed_at != -1) {
        log_error("error: process_decl_dict(%d, %d): decl_dict was already processed at %d\n",
                  start, stop, m_decl_dict_processed_at);
        return;
    }
    m_decl_dict_processed_at = start;
    ++m_block->dictionary_version;
    const uint8_t* code = get_code();
    array<bq_string>& dict = m_block->dictionary;
    // A record too short for its count holds no strings.
    const int count = stop >= start + 5 ? code[start + 3] | (code[start + 4] << 8) : 0;
    dict.resize(count);
    int i = start + 5;
    for (int entry = 0; entry < count; ++entry) {
        const int begin = i;
        while (i < stop && code[i])
            ++i;
        if (i >= stop) {
            log_error("error: action buffer dict length exceeded\n");
            for (; entry < count; ++entry)
                dict[entry] = "<invalid>";
            return;
        }
        dict[entry] = reinterpret_cast<const char*>(code + begin);
        ++i;
    }
}

void action_buffer::execute(as_environment* env, int start, int length, as_value* result,
                            const array<with_stack_entry>& initial_with_stack,
                            bool is_function2) const
{
    if (s_call_depth >= s_max_call_depth) {
        log_error("error: scripts nested %d deep; call skipped\n", s_max_call_depth);
        return;
    }
    if (s_call_depth == 0) {
        s_entry_left = s_entry_budget < 0 ? LONG_MAX : s_entry_budget;
        s_entry_stopped = false;
    }
    ++s_call_depth;
    // Holds the block while a nested call might drop its owner.
    action_buffer keep(*this);
    action_run run(keep, env, result, is_function2);
    run.run(start, length, initial_with_stack);
    --s_call_depth;
}

void action_buffer::execute(as_environment* env) const
{
    const array<with_stack_entry> empty;
    execute(env, 0, get_length(), nullptr, empty, false);
}

void action_buffer::enumerate(as_environment* env, as_object* object)
{
    env->push(as_value(static_cast<as_object*>(nullptr)));
    if (object)
        object->enumerate(env);
}

as_object* action_buffer::load_as_plugin(player* p, const bq_string& class_name,
                                         const array<as_value>& args)
{
    shared_lib_hash* libs = get_shared_libs();
    bq_loadlib* lib = nullptr;
    if (!libs->get(class_name, &lib)) {
        lib = SWF_NEW bq_loadlib(class_name.c_str());
        libs->add(class_name, lib);
    }
    typedef as_object* (*module_init)(player*, const array<as_value>&);
    module_init init = reinterpret_cast<module_init>(lib->get_function("swfplayer_module_init"));
    return init ? init(p, args) : nullptr;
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

void action_buffer::append_text(bq_string& s, const bq_string& tail)
{
    if (s.length() + tail.length() <= s_max_string_length) {
        s += tail;
        return;
    }
    log_error("error: text of more than %d bytes cut\n", s_max_string_length);
    const int keep = s_max_string_length - s.length();
    if (keep > 0) {
        bq_string part;
        part.resize(keep);
        std::memcpy(part.data(), tail.c_str(), keep);
        s += part;
    }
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
