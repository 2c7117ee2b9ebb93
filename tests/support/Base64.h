#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/game/states/VantorScreenUtil.h"

namespace test
{

//! Bytes in base64, as the online service sends pictures and texts.
inline std::string base64(const void* data, size_t size)
{
    char* out = nullptr;
    int length = 0;
    base64_encode(static_cast<const unsigned char*>(data), int(size), out, length);
    const std::string result = out ? out : "";
    delete[] out;
    return result;
}

inline std::string base64(const std::string& text)
{
    return base64(text.data(), text.size());
}

//! The bytes of a base64 text.
inline std::vector<uint8_t> unbase64(const std::string& text)
{
    unsigned char* out = nullptr;
    int length = 0;
    base64_decode(text.c_str(), int(text.size()), out, length);
    std::vector<uint8_t> bytes(out, out + (out && length > 0 ? length : 0));
    delete[] out;
    return bytes;
}

} // namespace test
