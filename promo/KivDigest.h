#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The MD5 digests that the promotion's configuration gives its packs, apart
// from the promotion's files so that the tools writing the sample host share
// them.

//! The MD5 of the bytes as 32 upper-case hexadecimal digits.
std::string md5Hex(const uint8_t* data, size_t size);
//! Whether the bytes have the digest: 32 hexadecimal digits of either case.
bool md5Is(const uint8_t* data, size_t size, const char* digest);
