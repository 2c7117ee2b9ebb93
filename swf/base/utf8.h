#pragma once

#include <cstdint>

namespace swfplayer
{

//! Decodes the character at *cursor and moves the cursor past what it used.
//! Answers 0 at the terminator (the cursor stays on it) and U+FFFD for a
//! malformed sequence, so a loop that decodes until 0 always ends.
uint32_t decode_next_unicode_character(const char** cursor);

//! Writes the UTF-8 bytes of code (1 to 6) at buffer[*index] and advances
//! the index; codes from 0x80000000 write nothing. The caller provides six
//! free bytes and terminates the text itself.
void encode_unicode_character(char* buffer, int* index, uint32_t code);

} // namespace swfplayer
