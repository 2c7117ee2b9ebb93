/*
 * Looks each requested name up in a map and opens a memory file over the bytes found.
 */
#include "tests/support/MemoryFileSystem.h"

#include "engine/io/IReadFile.h"

namespace test
{

viz::io::IReadFile* MemoryFileSystem::createAndOpenFile(const viz::c8* filename)
{
    // Counted before the lookup, so null and unknown names count as well.
    ++Opens;
    const auto found = filename ? Files.find(filename) : Files.end();
    if (found == Files.end())
        return nullptr;
    std::vector<uint8_t>& bytes = found->second;
    return viz::io::createMemoryReadFile(bytes.data(), static_cast<viz::s32>(bytes.size()),
                                         filename, false);
}

} // namespace test
