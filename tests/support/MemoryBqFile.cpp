/*
 * Backs a player file with a byte vector by handing bq_file a set of static callbacks. The object
 * passes itself as their data pointer, so they all share its one position.
 */
#include "tests/support/MemoryBqFile.h"

#include <cstring>

#include "swf/base/bq_file.h"

namespace test
{

MemoryBqFile::MemoryBqFile(std::vector<uint8_t> bytes)
    : Bytes(std::move(bytes)),
      File(new swfplayer::bq_file(this, read, write, seek, seekToEnd, tell, getEof, close))
{}

MemoryBqFile::~MemoryBqFile()
{
    // The members outlive this body, so a callback made during the deletion still finds them.
    delete File;
}

int MemoryBqFile::read(void* destination, int bytes, void* data)
{
    MemoryBqFile* f = static_cast<MemoryBqFile*>(data);
    ++f->Reads;
    const int left = static_cast<int>(f->Bytes.size()) - f->Position;
    // Reads may come up short: asking for 4 bytes at position 8 of 10 gives 2. At the end the
    // result is 0, yet the call has been counted.
    const int n = bytes < left ? bytes : left;
    if (n <= 0)
        return 0;
    std::memcpy(destination, f->Bytes.data() + f->Position, static_cast<size_t>(n));
    f->Position += n;
    return n;
}

int MemoryBqFile::write(const void*, int, void*)
{
    return 0;
}

int MemoryBqFile::seek(int position, void* data)
{
    MemoryBqFile* f = static_cast<MemoryBqFile*>(data);
    ++f->Seeks;
    // The position just past the last byte is valid; a refused seek counts but moves nothing.
    if (position < 0 || position > static_cast<int>(f->Bytes.size()))
        return swfplayer::bq_file::SEEK_ERROR;
    f->Position = position;
    return 0;
}

int MemoryBqFile::seekToEnd(void* data)
{
    MemoryBqFile* f = static_cast<MemoryBqFile*>(data);
    f->Position = static_cast<int>(f->Bytes.size());
    return 0;
}

int MemoryBqFile::tell(const void* data)
{
    return static_cast<const MemoryBqFile*>(data)->Position;
}

bool MemoryBqFile::getEof(void* data)
{
    const MemoryBqFile* f = static_cast<const MemoryBqFile*>(data);
    return f->Position >= static_cast<int>(f->Bytes.size());
}

int MemoryBqFile::close(void*)
{
    return 0;
}

} // namespace test
