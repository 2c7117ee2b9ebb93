#pragma once

#include <string>

//! Overwrites the text's bytes before emptying it, so a freed copy of a
//! password or request keeps nothing readable.
void wipeText(std::string& text);
//! The same for a zero-terminated buffer of that many bytes.
void wipeBytes(void* bytes, size_t size);
