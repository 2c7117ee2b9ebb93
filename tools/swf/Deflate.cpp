/*
 * Compresses a byte block with zlib at its highest level, returning an empty vector when zlib
 * reports an error.
 */
#include "tools/swf/Deflate.h"

#include <zlib.h>

namespace tools::swf
{

std::vector<uint8_t> deflateZlib(const std::vector<uint8_t>& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    // compress2 has lowered size to the bytes used.
    out.resize(size);
    return out;
}

} // namespace tools::swf
