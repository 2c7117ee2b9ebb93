#pragma once

#include <cstddef>

//! Whether a name may be placed below one of the game's directories: not
//! null, not absolute and without a ".." part, so that content can never
//! name a file outside the folder it is read from.
bool isSafeContentPath(const char* name);

//! Writes the directory followed directly by the name (the directories end
//! in "/") into out, which holds size bytes with the terminator. False, with
//! a log line and out emptied, when the name is not safe or the result does
//! not fit.
bool joinContentPath(char* out, size_t size, const char* directory, const char* name);
