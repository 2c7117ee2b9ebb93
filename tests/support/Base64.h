#pragma once

#include <string>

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

} // namespace test
