#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "swf/base/stream.h"
#include "tests/support/MemoryBqFile.h"

namespace test
{

//! The player's bit stream over bytes in memory, with the file under it.
struct ByteStream
{
    explicit ByteStream(std::vector<uint8_t> bytes) : File(std::move(bytes)), In(File.file()) {}

    MemoryBqFile File;
    swfplayer::stream In;
};

} // namespace test
