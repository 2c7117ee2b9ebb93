/*
 * Implements the string methods as natives that take the text from the call's this-value, read
 * index arguments as character positions and write the answer into fn.result. The text is UTF-8,
 * so a character index is turned into a byte offset before bytes are searched, and a found offset
 * is turned back, both by walking from the start of the text. A method that returns early without
 * an answer leaves fn.result as it was on entry. string_from_char_code differs in that it builds
 * its text from the arguments alone.
 */
#include "swf/script/as_string.h"

#include <cmath>
#include <cstring>

#include "swf/base/swf_memory.h"
#include "swf/base/utf8.h"
#include "swf/script/action_buffer.h"
#include "swf/script/as_array.h"
#include "swf/script/as_number.h"
#include "swf/script/as_value.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

// Answers a reference, not a copy: into the this-value's own text or cached text, or to one shared
// empty string when there is no this-value. It holds only while that value stays unchanged, so
// callers that need the text for longer copy it.
const bq_string& this_text(const fn_call& fn)
{
    static const bq_string empty;
    return fn.this_value ? fn.this_value->to_bq_string() : empty;
}

// Walks the whole text, so the cost grows with its length. "aé" is three bytes but counts as 2.
int char_count(const bq_string& s)
{
    return bq_string::utf8_char_count(s.c_str(), s.length());
}

// Needs lo <= hi. With bounds 0 and 5, -3 becomes 0 and 9 becomes 5.
int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

//! The byte offset at which character index i begins (the end for an index
//! past the last character).
int byte_offset(const bq_string& s, int index)
{
    // Characters differ in width, so the offset has to be found by decoding. In "aéb", index 2
    // steps over one byte and then two, giving 3. The test of *p keeps the walk from passing the
    // terminator.
    const char* p = s.c_str();
    for (int i = 0; i < index && *p; ++i)
        decode_next_unicode_character(&p);
    return static_cast<int>(p - s.c_str());
}

//! The character index of a byte offset.
int char_index(const bq_string& s, int offset)
{
    return bq_string::utf8_char_count(s.c_str(), offset);
}

//! Searches from character index start; answers the byte offset of the
//! starting point, or -1 when start lies outside the text.
int search_start(const fn_call& fn, const bq_string& s)
{
    // A start equal to the character count is still inside: for "abc", 3 gives the end offset,
    // where an empty needle can match, while 4 gives -1. A negative start searches from the
    // beginning.
    const int start = fn.nargs >= 2 ? to_int32(fn.arg(1).to_number()) : 0;
    if (start < 0)
        return 0;
    if (start > char_count(s))
        return -1;
    return byte_offset(s, start);
}

} // namespace

void string_length(const fn_call& fn)
{
    fn.result->set_double(char_count(this_text(fn)));
}

void string_to_string(const fn_call& fn)
{
    fn.result->set_bq_string(this_text(fn));
}

void string_concat(const fn_call& fn)
{
    // The arguments are appended to a copy, so the this-value keeps its own text.
    bq_string s = this_text(fn);
    for (int i = 0; i < fn.nargs; ++i)
        action_buffer::append_text(s, fn.arg(i).to_bq_string());
    fn.result->set_bq_string(s);
}

void string_to_uppercase(const fn_call& fn)
{
    fn.result->set_bq_string(this_text(fn).utf8_to_upper());
}

void string_to_lowercase(const fn_call& fn)
{
    fn.result->set_bq_string(this_text(fn).utf8_to_lower());
}

namespace
{

//! indexOf and lastIndexOf: the character index of the first (or last)
//! occurrence of argument 0 from the start index on, or -1.
void find_text(const fn_call& fn, bool last)
{
    // Set first, so that each early return below already answers "not found".
    fn.result->set_double(-1);
    if (fn.nargs < 1)
        return;
    // The offsets and pointers below refer to this copy, whatever converting the arguments does to
    // the this-value.
    const bq_string s = this_text(fn);
    const bq_string needle = fn.arg(0).to_bq_string();
    const int from = search_start(fn, s);
    if (from < 0)
        return;
    // An empty needle matches everywhere; its last place is the end.
    if (last && needle.length() == 0) {
        fn.result->set_double(char_count(s));
        return;
    }
    // For the first occurrence the step expression yields null and ends the loop after one match.
    // For the last it searches again one byte further on, so overlapping matches count: "aa" in
    // "aaa" is found at 0, then at 1. An empty needle must not get here with last set, because it
    // would match at the terminator and p + 1 would then lie past the end.
    const char* found = nullptr;
    for (const char* p = std::strstr(s.c_str() + from, needle.c_str()); p;
         p = last ? std::strstr(p + 1, needle.c_str()) : nullptr)
        found = p;
    if (found)
        fn.result->set_double(char_index(s, static_cast<int>(found - s.c_str())));
}

} // namespace

void string_index_of(const fn_call& fn)
{
    find_text(fn, false);
}

void string_last_index_of(const fn_call& fn)
{
    find_text(fn, true);
}

void string_char_at(const fn_call& fn)
{
    if (fn.nargs < 1)
        return;
    const bq_string& s = this_text(fn);
    const int i = to_int32(fn.arg(0).to_number());
    // The upper test is against characters, not bytes, because utf8_char_at takes a character
    // index.
    if (i < 0 || i >= char_count(s))
        return;
    bq_string out;
    out.append_wide_char(s.utf8_char_at(i));
    fn.result->set_bq_string(out);
}

void string_char_code_at(const fn_call& fn)
{
    const bq_string& s = this_text(fn);
    // The 0 for a missing argument is only a placeholder; the nargs test below turns that call
    // into NaN.
    const int i = fn.nargs >= 1 ? to_int32(fn.arg(0).to_number()) : 0;
    if (fn.nargs < 1 || i < 0 || i >= char_count(s)) {
        fn.result->set_double(NAN);
        return;
    }
    fn.result->set_double(static_cast<double>(s.utf8_char_at(i)));
}

// Each argument adds one character, in order; without arguments the answer is an empty string.
void string_from_char_code(const fn_call& fn)
{
    bq_string out;
    for (int i = 0; i < fn.nargs; ++i)
        out.append_wide_char(to_uint32(fn.arg(i).to_number()));
    fn.result->set_bq_string(out);
}

void string_substr(const fn_call& fn)
{
    if (fn.nargs < 1)
        return;
    const bq_string& s = this_text(fn);
    const int count = char_count(s);
    const int start = clamp(to_int32(fn.arg(0).to_number()), 0, count);
    const int length = fn.nargs >= 2 ? clamp(to_int32(fn.arg(1).to_number()), 0, count) : count;
    // Both terms are at most count, so the end is cut back to the text. For "hello" with start 3
    // and length 9, the length is clamped to 5, the sum 8 is cut to 5 and the answer is "lo".
    const int end = start + length > count ? count : start + length;
    if (start >= end)
        return;
    fn.result->set_bq_string(s.utf8_substring(start, end));
}

void string_substring(const fn_call& fn)
{
    const bq_string& s = this_text(fn);
    const int count = char_count(s);
    int start = 0;
    int end = count;
    if (fn.nargs >= 1) {
        start = clamp(to_int32(fn.arg(0).to_number()), 0, count);
        if (fn.nargs >= 2)
            end = clamp(to_int32(fn.arg(1).to_number()), 0, count);
    }
    // The two positions may come in either order: on "hello", (4, 1) is swapped to 1 and 4 and
    // gives "ell".
    if (end < start) {
        const int t = start;
        start = end;
        end = t;
    }
    fn.result->set_bq_string(s.utf8_substring(start, end));
}

void string_slice(const fn_call& fn)
{
    const bq_string& s = this_text(fn);
    const int count = char_count(s);
    int start = 0;
    int end = count;
    if (fn.nargs >= 1) {
        // A negative position counts back from the end. On "hello", (-3, -1) becomes 2 and 4 and
        // gives "ll".
        start = to_int32(fn.arg(0).to_number());
        if (start < 0)
            start += count;
        if (fn.nargs >= 2) {
            end = to_int32(fn.arg(1).to_number());
            if (end < 0)
                end += count;
        }
    }
    // Adding count may not have been enough: -9 on five characters is still -4 and becomes 0.
    start = clamp(start, 0, count);
    if (end > count)
        end = count;
    // Also catches an end that is still negative, since start is at least 0 by now. The slice is
    // then empty, not swapped as in string_substring.
    if (end < start)
        end = start;
    fn.result->set_bq_string(s.utf8_substring(start, end));
}

void string_split(const fn_call& fn)
{
    // The array goes into the result before any return, so a limit of zero or less answers an
    // empty array.
    smart_ptr<as_array> arr(SWF_NEW as_array(fn.get_player()));
    fn.result->set_as_object(arr.get_ptr());
    const bq_string s = this_text(fn);
    const bq_string sep = fn.nargs >= 1 ? fn.arg(0).to_bq_string() : bq_string();
    const int limit = fn.nargs >= 2 ? to_int32(fn.arg(1).to_number()) : char_count(s);
    if (limit <= 0)
        return;

    // start marks where the current piece begins and cur is the scan position. For "a,b" split at
    // ",", cur reaches the comma and "a" is stored, both move to "b", and the end of the text
    // stores "b".
    const char* text = s.c_str();
    const char* start = text;
    const char* cur = text;
    const int sep_len = sep.length();
    int n = 0;
    // n is both the next element's index and the count held against the limit. The member name is
    // the index written as text.
    const auto store = [&](const char* from, const char* to) {
        bq_string element;
        element.resize(static_cast<int>(to - from));
        if (to > from)
            std::memcpy(element.data(), from, to - from);
        arr->set_member(bq_stringi(as_value(n).to_bq_string()), as_value(element));
        ++n;
    };
    // One unit of budget is asked for at each step, whether or not it stores a piece. When it is
    // refused, the array keeps the pieces stored so far.
    while (n < limit && action_buffer::use_budget(1)) {
        // An empty separator makes each character an element; decoding answers zero at the
        // terminator, which ends the loop.
        if (sep_len == 0) {
            const char* next = cur;
            if (!decode_next_unicode_character(&next))
                break;
            store(cur, next);
            cur = next;
            continue;
        }
        const bool matched = std::strncmp(cur, sep.c_str(), sep_len) == 0;
        if (*cur && !matched) {
            // Moving by whole characters means the separator is only compared where a character
            // begins.
            decode_next_unicode_character(&cur);
            continue;
        }
        store(start, cur);
        if (matched) {
            cur += sep_len;
            start = cur;
        }
        if (!*cur)
            break;
    }
}

} // namespace swfplayer
