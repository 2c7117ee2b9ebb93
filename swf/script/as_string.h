#pragma once

namespace swfplayer
{

struct fn_call;

// The methods of string values, reached through the string method map.
void string_length(const fn_call& fn);
void string_to_string(const fn_call& fn);
void string_concat(const fn_call& fn);
void string_to_uppercase(const fn_call& fn);
void string_to_lowercase(const fn_call& fn);
void string_index_of(const fn_call& fn);
void string_last_index_of(const fn_call& fn);
void string_char_at(const fn_call& fn);
void string_char_code_at(const fn_call& fn);
void string_from_char_code(const fn_call& fn);
void string_substr(const fn_call& fn);
void string_substring(const fn_call& fn);
void string_slice(const fn_call& fn);
void string_split(const fn_call& fn);

} // namespace swfplayer
