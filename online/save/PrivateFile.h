#pragma once

#include <cstddef>

namespace vantor
{

//! Writes a file readable by its owner only (0600): the bytes go to a
//! temporary name beside it, which then replaces the file, so a failed write
//! never leaves half a file. False, with a diagnostic, when it cannot.
bool writePrivateFile(const char* path, const void* data, size_t size);

} // namespace vantor
