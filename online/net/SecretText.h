#pragma once

#include <string>

//! Overwrites the text's bytes before emptying it, so a freed copy of a
//! password or request keeps nothing readable.
void wipeText(std::string& text);
//! The same for a zero-terminated buffer of that many bytes.
void wipeBytes(void* bytes, size_t size);
//! Wipes the text, then holds a copy of the value; present tells whether
//! there is one (a null value leaves none).
void assignSecret(std::string& text, bool& present, const char* value);
