#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/IWriteFile.h"

namespace test
{

//! A write file that keeps its bytes in memory, for checking what a writer
//! produced. Writes land at the position and grow the file as needed.
class MemoryWriteFile : public viz::io::IWriteFile
{
public:
    explicit MemoryWriteFile(const char* name = "memory");

    viz::s32 write(const void* buffer, viz::u32 count) override;
    bool seek(viz::s32 position, bool relative = false) override;
    viz::s32 getPos() const override;
    const viz::c8* getFileName() const override;

    const std::vector<uint8_t>& bytes() const { return Bytes; }

private:
    std::vector<uint8_t> Bytes;
    size_t Pos = 0;
    std::string Name;
};

} // namespace test
