#pragma once

#include <cstdint>
#include <vector>

namespace tools::swf
{

//! The bytes as one zlib stream (with its header), as SWF compresses them.
std::vector<uint8_t> deflateZlib(const std::vector<uint8_t>& data);

} // namespace tools::swf
