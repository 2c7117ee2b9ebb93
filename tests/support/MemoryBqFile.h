#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace swfplayer
{
class bq_file;
}

namespace test
{

//! A player file over bytes in memory, counting how often its callbacks
//! read and seek, so tests see what a wrapper asks of its source.
class MemoryBqFile
{
public:
    explicit MemoryBqFile(std::vector<uint8_t> bytes);
    ~MemoryBqFile();
    MemoryBqFile(const MemoryBqFile&) = delete;
    MemoryBqFile& operator=(const MemoryBqFile&) = delete;

    swfplayer::bq_file* file() const { return File; }
    int reads() const { return Reads; }
    int seeks() const { return Seeks; }
    int position() const { return Position; }

private:
    static int read(void* destination, int bytes, void* data);
    static int write(const void* source, int bytes, void* data);
    static int seek(int position, void* data);
    static int seekToEnd(void* data);
    static int tell(const void* data);
    static bool getEof(void* data);
    static int close(void* data);

    std::vector<uint8_t> Bytes;
    int Position = 0;
    int Reads = 0;
    int Seeks = 0;
    swfplayer::bq_file* File;
};

} // namespace test
