#pragma once

#include <cstddef>
#include <string>

//! The service's request encoding: the bytes as one stream of bits, least
//! significant bit first, cut into groups of six written with the service's
//! alphabet of 64 URL-safe characters.

//! The alphabet's character for a value from 0 to 63; 0 for another value.
char Vantor_SSEncDec_GetCharFromKeyByIndex(int value);
//! A new zero-terminated encoding of the text (delete[] by the caller).
char* SSEncDec_String2Blob(const char* text);
//! The encoding of size bytes appended to out.
void SSEncDec_Append(std::string& out, const char* bytes, size_t size);
