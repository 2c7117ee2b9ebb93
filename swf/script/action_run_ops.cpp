/*
 * Carries out single actions of a script run against the operand stack that the run shares with
 * its environment. do_short takes the codes that need nothing but the stack, do_long those that
 * also read fields from their record, and both pass the longer jobs to helpers. An action first
 * calls need, which pads missing operands and resolves properties, then reads them, and leaves its
 * answer, if it has one, in their place. Control flow is a change to m_next, the position of the
 * next record. Calls leave the arguments on the stack and pass a count with the stack index of the
 * first.
 */
#include "swf/script/action_run.h"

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

//! The root movie of the environment's player, or null.
character* root_movie_of(as_environment* env)
{
    root* r = env->get_root();
    return r ? r->get_root_movie() : nullptr;
}

} // namespace

// Operands count down from the top, so S(0) is the one pushed last. Two-operand actions mostly
// work out the answer first, write it into S(1) and drop one value, which leaves the answer on
// top. A code without a case changes nothing.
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
        // Both operands become numbers before S(1) is overwritten. The left one was pushed first:
        // pushing 7 and then 2 gives 5 for a subtraction. Division has no check for zero and
        // follows floating-point rules, so 1 / 0 is infinity.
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
        // The value pushed first is the left side. An operand that converts to NaN makes the
        // answer false, whichever side it is on.
        const bool r = S(1).to_number() < S(0).to_number();
        S(1).set_bool(r);
        drop(1);
        break;
    }
    case ACTION_AND: {
        need(2);
        // Both operands are already on the stack, so the short circuit saves a conversion and no
        // script code; both values are consumed in either case.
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
        // The comparison goes byte by byte and is case-sensitive, with the first pushed text on
        // the left: "abc" then "abd" gives a negative c, so less is true.
        const int c = std::strcmp(S(1).to_string(), S(0).to_string());
        S(1).set_bool(code == ACTION_STRING_EQUALS ? c == 0
                      : code == ACTION_STRING_LESS ? c < 0
                                                   : c > 0);
        drop(1);
        break;
    }
    case ACTION_STRING_LENGTH: {
        need(1);
        // s may refer to text inside the slot, so the count has to be finished before set_double
        // replaces the slot's content, as the argument order here ensures.
        const bq_string& s = S(0).to_bq_string();
        S(0).set_double(bq_string::utf8_char_count(s.c_str(), s.length()));
        break;
    }
    case ACTION_STRING_EXTRACT: {
        need(3);
        // Operands from the top are count, index and text. The text is copied because its slot
        // later takes the answer.
        const int count = to_int32(S(0).to_number());
        const int index = to_int32(S(1).to_number());
        const bq_string s = S(2).to_bq_string();
        const int len = s.length();
        // Indices count from 1; any below that start at the first character.
        int from = index > 0 ? index - 1 : 0;
        if (from > len)
            from = len;
        int take = len - from;
        // With "hello", index 2 and count 3, from is 1, four bytes remain and take becomes 3,
        // giving "ell". A count beyond the end is cut to what remains, and a negative count gives
        // an empty text.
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
        // Rounding down comes before the conversion, so -1.5 gives -2, where the conversion alone
        // would cut towards zero.
        S(0).set_double(to_int32(std::floor(S(0).to_number())));
        break;
    }
    case ACTION_GET_VARIABLE: {
        need(1);
        // The name's slot takes the answer, so its text moves out uncopied.
        bq_stringi name;
        S(0).take_bq_string(&name);
        // The answer waits in a local until the lookup is over. A lookup can run code that moves
        // the stack, so S(0) must be found again afterwards and no reference to it held across the
        // call.
        const as_value v = m_env->get_variable(name, m_with_stack);
        S(0) = v;
        break;
    }
    case ACTION_SET_VARIABLE: {
        need(2);
        bq_stringi name;
        S(1).take_bq_string(&name);
        // Value and name are moved to locals and popped before the variable is set, so nothing in
        // this case refers to the stack while set_variable runs.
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
        // The left text is copied and extended apart from the stack, so the right operand is still
        // intact while it is appended.
        bq_string s = S(1).to_bq_string();
        action_buffer::append_text(s, S(0).to_bq_string());
        S(1).set_bq_string(s);
        drop(1);
        break;
    }
    case ACTION_GET_PROPERTY: {
        need(2);
        // The property number is on top and the target path below it. A path that leads to no
        // character leaves v undefined, and that is the answer.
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
        // From the top: value, property number, path. All three are gone before the property is
        // set, and a path that leads to no character is passed over without a message.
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
        // From the top: depth, new name, source. Inside this block the local depth hides the
        // depth() method.
        const int depth = to_int32(S(0).to_number());
        const bq_string name = S(1).to_bq_string();
        as_value source = S(2);
        drop(3);
        as_object* o = source.to_object();
        // The source may be the character itself or a name for it. Anything that is not a
        // character is turned into text and looked up as a variable, through the with-stack too.
        // Assigning the result to source also keeps the found object referenced during the
        // cloning.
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
            // Removal goes through the parent's display list, so a character without a parent, or
            // whose parent is not a sprite, stays where it is.
            if (parent && parent->is(AS_SPRITE))
                parent->remove_display_object(c);
        }
        break;
    }
    case ACTION_TRACE: {
        need(1);
        const as_value undefined_this;
        as_value ignored;
        // The traced value stays on the stack as the single argument, at index depth() - 1, and is
        // dropped only after the call has read it.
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
        // drop(1) releases the stack's reference to the object, which might be the last one. The
        // hold keeps o valid until it is stored again in the slot that had the function. A failed
        // cast answers with a null object.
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
        // Raising n to at least 1 avoids a modulo by zero. An operand of 5 gives 0 to 4; zero or a
        // negative one gives 0.
        if (n < 1)
            n = 1;
        S(0).set_double(static_cast<double>(bq_random::next_random() % static_cast<uint32_t>(n)));
        break;
    }
    case ACTION_CHAR_TO_ASCII: {
        need(1);
        const char* s = S(0).to_string();
        // Only the first byte counts. The unsigned cast keeps bytes above 127 positive, and an
        // empty text gives 0 from its terminator.
        S(0).set_double(static_cast<unsigned char>(s[0]));
        break;
    }
    case ACTION_ASCII_TO_CHAR: {
        need(1);
        // Only the low eight bits are kept: 321 is 0x141, which leaves 0x41, the letter A. A
        // result of 0 gives an empty text.
        char s[2] = {static_cast<char>(to_int32(S(0).to_number()) & 0xFF), 0};
        S(0).set_string(s);
        break;
    }
    case ACTION_GET_TIME: {
        player* p = m_env->get_player();
        const uint64_t now = player::get_ticks();
        // The answer is the number of ticks since the player started, or 0 when the environment
        // has no player.
        push(as_value(p ? static_cast<double>(now - p->get_start_ticks()) : 0.0));
        break;
    }
    case ACTION_DELETE: {
        need(2);
        const bq_stringi name(S(0).to_bq_string());
        as_object* o = S(1).to_object();
        // The name is on top and the object below. The hold keeps the object alive on its own
        // while its member is changed, whatever happens to the stack slot.
        smart_ptr<as_object> hold(o);
        drop(1);
        as_value member;
        if (o && o->get_member(name, &member)) {
            // The member is set to undefined and not taken out of the object. The answer is true
            // only when get_member found it beforehand.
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
        bq_string name;
        S(1).take_bq_string(&name);
        const as_value v = S(0);
        drop(2);
        m_env->set_local(&name, v);
        break;
    }
    case ACTION_CALL_FUNCTION:
        do_call_function();
        break;
    case ACTION_RETURN:
        need(1);
        // The caller may not want an answer, so m_result can be null. The operand is popped either
        // way, and moving m_next to m_end leaves no further record of this section to run.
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
        // The sign follows the left operand, as fmod has it: -7 modulo 3 is -1. A zero divisor
        // gives undefined, not NaN.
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
        // The limited count is written back to the stack for the array constructor. The call
        // record has -1 for both argument count and first index, so the elements are not described
        // there as ordinary arguments.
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
        // The smart pointer owns the new object until the pushed value takes its own reference.
        smart_ptr<as_object> obj(SWF_NEW as_object(p));
        if (p)
            p->set_alive(obj.get_ptr());
        for (int i = 0; i < n; ++i) {
            // In each pair the value is above its name. The loop works down from the top, so the
            // pair pushed last is stored first.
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
        // This form gets a variable name and looks up the object, while ACTION_ENUMERATE2 gets the
        // object itself; the work after that is the same.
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
        // The text needs a copy of its own, because set_bq_string writes to the very slot it was
        // read from.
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
        // The tested value was pushed first and the class is on top.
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
        // Just the low eight bits of the count are used, so -1 becomes 255. Shifting a 32-bit
        // value by 32 or more is undefined in C++, so those counts are answered separately: 0 for
        // the left and unsigned shifts, and a shift by 31 for the signed one, which turns -8 into
        // -1 and 8 into 0.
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
        // The superclass is on top. Both operands are consumed even when one of them is not an
        // object and nothing gets linked.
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
        // The subclass gets a fresh prototype object that has the superclass's prototype as its
        // own, so members added to the subclass prototype later do not land in the superclass.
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

// m_next already points past the record when this runs; block ends, jumps and function bodies are
// measured from there. Fields must be read from data in the order they are stored, since each read
// moves the reader on.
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
        // The dictionary is built from the buffer itself, between the record's start and its end,
        // and not from data.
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
        // At most eight scopes are kept. A with block nested deeper adds no entry, but its operand
        // is still popped, so the stack stays balanced.
        if (m_with_stack.size() < 8) {
            m_with_stack.push_back(with_stack_entry(S(0).to_object(), block_end));
        }
        drop(1);
        break;
    }
    case ACTION_JUMP:
        // The offset is signed and counts from the end of the jump record: with m_next at 20, an
        // offset of -8 leads to 12. Landing exactly on the buffer's length is accepted without a
        // message.
        m_next += data.s16();
        if (m_next < 0 || m_next > m_buffer.get_length())
            log_error("error: jump to %d outside the action buffer\n", m_next);
        break;
    case ACTION_GET_URL2: {
        need(2);
        // The texts are copied because the pointers passed on must outlive the two stack slots.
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

// Texts with the prefix "FSCommand:" are commands for the host and never reach load_file, even if
// no callback is set. The match is case-sensitive, and the ten characters are cut off:
// "FSCommand:quit" calls the handler with "quit". Without a current target the handler gets a null
// movie.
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

// Bit 0 of flags chooses between playing and stopping after the move. The play state changes only
// if a move was made, so an unknown label leaves the target as it was.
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
        // A text is tried as a label before it is read as a number, so a frame labelled "12" wins
        // over frame number 12.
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

// The target is on top, then the lock flag, then the constraint flag, and four bounds below these
// only if the flag is set. Operands are popped even for an invalid target, seven or three in all,
// so that later actions find the stack in order.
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
        // The bounds are asked for only now: without the constraint, the values below belong to
        // other actions. They were pushed as x0, y0, x1, y1, so y1 is nearest the top at S(3).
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

// Reads the function's header from the record, makes a function object for the body that follows
// at m_next, and moves m_next past that body so that defining it does not run it. A named function
// becomes a member of the environment and pushes nothing; an unnamed one is pushed.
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
    // The declared count is not enough to end the loop: at_end stops it when the record has fewer
    // arguments than it claims. Registers are stored only in the newer form, and 0 stands in for
    // the older one.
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
        // With m_next at 90 in a buffer of 100 bytes, a body of 20 is cut to 10. The shortened
        // length serves both the function and the skip.
        body = m_buffer.get_length() - m_next;
    }

    if (name.length() > 0) {
        as_value existing;
        if (m_env->get_member(bq_stringi(name), &existing)) {
            as_object* o = existing.to_object();
            if (o && o->is(AS_S_FUNCTION)) {
                as_s_function* f = static_cast<as_s_function*>(o);
                // Running the same definition again keeps the existing function when it starts at
                // the same place in the same code. The object then keeps its identity, its members
                // and the scope it was first given.
                if (f->get_action_buffer().shares_code_with(m_buffer) &&
                    f->get_start_pc() == m_next) {
                    m_next += body;
                    return;
                }
            }
        }
    }

    player* p = m_env->get_player();
    // The function takes the with-stack in force at its definition, along with the current target
    // set below.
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

// From the top: the function or its name, the argument count, then the arguments. Whatever
// happens, these are replaced by one value, which is undefined if nothing could be called.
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
        // When a name leads to an object that has a constructor, the constructor is what gets
        // called.
        if (o && o->get_ctor(&ctor))
            f = ctor;
    }
    if (looked_up && !f.is_function())
        log_error("error in call_function: '%s' is not a function\n", name.c_str());
    const int n = count_operand(S(1).to_number(), 2);
    const as_value no_this(false);
    as_value result;
    if (f.is_function()) {
        // The first argument is just below the two control operands and the others follow
        // downwards. With five values on the stack, first is 2, and the second argument is at
        // index 1.
        const int first = depth() - 3;
        as_function* func = f.to_function();
        fn_call call_record(&result, nullptr, &no_this, m_env, n, first);
        (*func)(call_record);
    }
    // This counts from the top, so it removes the right values only if the callee has left the
    // stack as deep as it found it.
    drop(n + 2);
    push(result);
}

// Looks the class up by name and has three ways to build the object: a native function gives it as
// its result, a script function goes through construct, and any other name is tried as a plugin.
// The name and the count are popped first, so the first argument is then on top.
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
        // construct returns a reference that belongs to the caller. It is given up only after
        // result has taken its own, since the object could otherwise be destroyed in between.
        obj->drop_ref();
    } else {
        array<as_value> args;
        // S(0) is the first argument, so the array gets them in call order.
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

// From the top: method, object, argument count, arguments. The method may be a function already,
// which is used directly, or a name to look up on the object. If neither gives a function, nothing
// is called, but the arguments are still popped and one value is pushed.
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

    // callee is a value and not just a pointer, so it keeps the function referenced during the
    // call although its operands have left the stack.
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
        // created takes its reference here, before result goes out of scope and releases the one
        // it has.
        created = result.to_object();
    } else if (callee_obj && callee_obj->is(AS_S_FUNCTION)) {
        as_object* obj = construct(static_cast<as_function*>(callee_obj), n, first, false);
        created = obj;
        obj->drop_ref();
    }
    if (created && p)
        p->set_alive(created.get_ptr());
    // The arguments stay on the stack until the constructor is done, because the call reads them
    // there by index.
    drop(n);
    push(as_value(created.get_ptr()));
}

} // namespace swfplayer
