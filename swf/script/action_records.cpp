/*
 * Turns raw action bytes into decoded_record entries, one per offset, which the run loop
 * dispatches on without parsing the bytes again. decode writes the entry for one offset; for a
 * Push, decode_push first appends the items to the block's push_items, then decode_run may widen
 * the entry over the records that follow. A widened entry can still run as its first record alone,
 * because the loop takes the shortcut only under certain conditions. Entries refer to items by
 * index, not by pointer, so the item array can grow between decodes.
 */
#include "swf/script/action_records.h"

#include "swf/script/action_code.h"

namespace swfplayer
{

// Needs pc inside the bytes and a records table already sized to them, which run sees to before
// its loop. The table must not be resized here: run keeps a pointer into it.
void action_buffer::code_block::decode(int pc)
{
    const int size = bytes.size();
    const uint8_t* code = &bytes[0];
    decoded_record r;
    r.code = code[pc];
    r.offset = 0;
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
                    // next stays at the If, so the compare can run alone. With the compare at 20
                    // and two bytes of If data, next is 21, the branch offset is read from 24 and
                    // count is 26, the place the offset is measured from.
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
        // The header is tested before its length bytes are read, so a code in the last two bytes
        // of the buffer ends up here too.
        r.form = FORM_PAST_END;
    } else {
        const int n = code[pc + 1] | (code[pc + 2] << 8);
        r.next = pc + 3 + n;
        record_reader data(code + pc + 3, n);
        switch (r.code) {
        case ACTION_PUSH:
            r.form = FORM_PUSH;
            decode_push(code + pc + 3, n, &r);
            // A single item gets a form that skips the item loop. A dictionary entry or an unknown
            // type stays a plain FORM_PUSH.
            if (r.count == 1) {
                const push_item& item = push_items[r.operand];
                if (item.kind == push_item::VALUE && item.value.get_type() == as_value::NUMBER) {
                    r.form = FORM_PUSH_NUMBER;
                    // This overwrites operand and count with the number's eight bytes; from here
                    // on neither may be read as an index or a count.
                    r.set_number(item.value.to_number());
                } else if (item.kind == push_item::VALUE) {
                    r.form = FORM_PUSH_VALUE;
                } else if (item.kind == push_item::REGISTER) {
                    r.form = FORM_PUSH_REGISTER;
                    r.operand = item.index;
                }
            }
            decode_run(code, size, &r);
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
    // Stored last and whole: a form other than FORM_UNDECODED tells the loop that the entry is
    // ready.
    records[pc] = r;
}

void action_buffer::code_block::decode_run(const uint8_t* code, int size, decoded_record* r)
{
    // The form must be tested before operand or count is used, since their meaning depends on it.
    const int at = r->next;
    if ((r->form == FORM_PUSH || r->form == FORM_PUSH_VALUE) && r->count > 0 && at < size &&
        (code[at] == ACTION_GET_MEMBER || code[at] == ACTION_CALL_METHOD ||
         code[at] == ACTION_GET_VARIABLE)) {
        // A member or variable named by a constant: the next record may take
        // the name from the push without it going onto the stack.
        const push_item& name = push_items[r->operand + r->count - 1];
        // Only the last item matters: it would be on top of the stack, where the next record looks
        // for its name.
        if (name.kind == push_item::DICTIONARY ||
            (name.kind == push_item::VALUE && name.value.get_type() == as_value::STRING)) {
            r->form = FORM_PUSH_MEMBER;
            r->code = code[at];
        }
    } else if (r->form == FORM_PUSH_REGISTER) {
        // i = i + 1 kept in a register: Increment or Decrement, then a
        // StoreRegister record of one byte naming the same register.
        if (at + 5 <= size && (code[at] == ACTION_INCREMENT || code[at] == ACTION_DECREMENT) &&
            code[at + 1] == ACTION_STORE_REGISTER && code[at + 2] == 1 && code[at + 3] == 0 &&
            code[at + 4] == r->operand) {
            // For a Push at 30 with one register item, at is 35. next becomes 40, past the whole
            // run, while count keeps 35 for when the Push has to run alone.
            r->form = FORM_STEP_REGISTER;
            r->offset = code[at] == ACTION_INCREMENT ? 1 : -1;
            r->count = at;
            r->next = at + 5;
        }
    } else if (r->form == FORM_PUSH_NUMBER) {
        // A loop's test against a constant: Less2 or Greater, then an If.
        if (at + 4 <= size && (code[at] == ACTION_LESS2 || code[at] == ACTION_GREATER) &&
            code[at + 1] == ACTION_IF) {
            const int n = code[at + 2] | (code[at + 3] << 8);
            // At least two data bytes are required because the offset is read directly, without a
            // record_reader to supply zeros.
            if (n >= 2 && at + 4 + n <= size) {
                r->form = FORM_PUSH_NUMBER_IF;
                r->code = code[at];
                r->offset = static_cast<int16_t>(code[at + 4] | (code[at + 5] << 8));
                // The branch is measured from here: with at 50, n 2 and offset bytes EC FF (-20),
                // next is 56 and a taken branch goes to 36. The number fills the operand words, so
                // the Push's own successor is not kept and run works it out from the bytes.
                r->next = at + 4 + n;
            }
        }
    }
}

void action_buffer::code_block::decode_push(const uint8_t* bytes_in, int size, decoded_record* r)
{
    record_reader data(bytes_in, size);
    r->operand = push_items.size();
    while (!data.at_end()) {
        // The reference below holds for this pass only, as the next resize may move the items.
        push_items.resize(push_items.size() + 1);
        push_item& item = push_items.back();
        const uint8_t type = *data.take(1);
        // The length of an unknown item cannot be known, so only its type byte is consumed and the
        // next byte is taken as a type.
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
            // The high word comes first, each word low byte first: 00 00 F0 3F 00 00 00 00 gives
            // 0x3FF00000 and 0, which is 1.0. Separate statements fix the order of the two reads.
            const uint64_t hi = data.u32();
            const uint64_t lo = data.u32();
            const uint64_t bits = (hi << 32) | lo;
            double d;
            std::memcpy(&d, &bits, 8);
            item.value.set_double(d);
            break;
        }
        case 7:
            // With fewer than four bytes left, u32 supplies zeros for the rest: 05 01 alone gives
            // 261.
            if (const uint8_t* p = data.take(4))
                item.value.set_double(static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                                           (static_cast<uint32_t>(p[3]) << 24)));
            else
                item.value.set_double(static_cast<int32_t>(data.u32()));
            break;
        default: {
            // Type 8 has a one-byte index, type 9 a two-byte one. Only the index is kept, since
            // the dictionary may be filled or replaced before the push runs.
            const uint8_t* p = type == 8 ? data.take(1) : nullptr;
            item.kind = push_item::DICTIONARY;
            item.index = p ? *p : type == 8 ? 0 : data.u16();
            break;
        }
        }
    }
    // Zero for an empty Push, whose operand may then equal the size of push_items and must not be
    // used to index it.
    r->count = push_items.size() - r->operand;
}

} // namespace swfplayer
