#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/io/CFileSystem.h"

namespace test
{

//! The engine file system over named files held in memory; nothing else opens. It counts
//! the opens asked of it.
class MemoryFileSystem : public viz::io::CFileSystem
{
public:
    viz::io::IReadFile* createAndOpenFile(const viz::c8* filename) override;

    std::map<std::string, std::vector<uint8_t>> Files;
    int Opens = 0;
};

} // namespace test
