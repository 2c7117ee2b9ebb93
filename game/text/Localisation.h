#pragma once

#include "game/text/StringManager.h"

class DavevuVA;

// Movies, times and numbers written for the current language pack of the hub's
// string tables. Results live in rotating static buffers (ten per function):
// each stays valid until ten further calls of the same function.

namespace utils
{

//! Given a field's resolved text (null when its name is no reference) and the
//! user data; a non-null answer is the text the field is given.
typedef const char* (*L10NCallback)(const char* text, void* userData);

//! Fills the edit-text fields named with "LC_" below the movie's root with
//! the current pack's texts, as HTML, through the callback when there is
//! one. Sets the player's text height factor for the pack first (0.8 for
//! Japanese), which every field laid out afterwards uses. At full size the
//! movie's fields are laid out again at 1 whatever the pack (a text the
//! same in every language looks the same), and the pack's factor is set
//! again after them.
void processL10N(DavevuVA* movie, L10NCallback callback, void* userData, bool fullSize = false);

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
