#pragma once

#include "game/text/StringManager.h"

// Times and numbers written for the current language pack of the hub's
// string tables. Results live in rotating static buffers (ten per function):
// each stays valid until ten further calls of the same function.

namespace utils
{

//! "%02d:%02d" of whole minutes and remaining seconds; minutes may exceed 99.
const char* formatTime(long milliseconds);

//! The integer with the pack's thousands separator and the kind's suffix
//! (1 "$", 2 "%", with a space before the sign in French).
const char* formatNumber(int value, int kind);

//! Writes the digits of the value (no sign) with the pack's separators and
//! the given number of truncated decimals into out (64 bytes suffice). A
//! pack outside 0-5 writes the empty text.
void _formatNumber(float value, char* out, StringManager::LanguagePack pack, int decimals);

} // namespace utils
