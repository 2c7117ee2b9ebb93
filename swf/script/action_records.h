#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/script/action_buffer.h"
#include "swf/script/as_value.h"

namespace swfplayer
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
    FORM_LONG,
    // Runs of records that loops use, run as one where they may be:
    FORM_STEP_REGISTER, // Push register r, Increment or Decrement, StoreRegister r
    FORM_PUSH_NUMBER_IF // Push number, Less2 or Greater, If
};

//! One action record read once: its code, where the next one starts and
//! the operand the frequent records use. A run of records read as one
//! keeps where the run ends in next, and the fields its first record
//! alone needs where the run cannot go as one.
struct decoded_record
{
    uint8_t code;   // the record's code; in a Push-compare-If run, the compare's
    uint8_t form;
    int16_t offset; // a run's branch offset, or its register step
    int32_t next;
    int32_t operand; // register, branch offset or first push item
    int32_t count;   // push items; after a compare, where its If's successor is;
                     // in a register step, where its Push's successor is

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
    //! Turns a one-item Push into the run it starts, when the records after
    //! it make one.
    static void decode_run(const uint8_t* code, int size, decoded_record* r);
};

} // namespace swfplayer
