#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{

//! The MD5 of the bytes as 32 upper-case hexadecimal digits (the system's
//! digest library); empty when it cannot be computed.
std::string md5Hex(const uint8_t* data, size_t size);

} // namespace platform
