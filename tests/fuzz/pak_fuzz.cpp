// Mounts the input as a PAK archive in each naming mode and reads every
// entry whole.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/io/CPakReader.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ByteWriter.h"

using namespace viz;
using namespace viz::io;

namespace
{

// Reaches the entry list, which the reader keeps to itself.
class PakProbe : public CPakReader
{
public:
    using CPakReader::CPakReader;
    // The list is filled by the reader from the archive's directory, so a damaged directory may
    // leave it empty.
    u32 count() const { return FileList.size(); }
    const c8* name(u32 i) const { return FileList[i].LookupName.c_str(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The cast only satisfies the parameter type; the bytes still belong to the fuzzer.
    IReadFile* file =
        createMemoryReadFile(const_cast<uint8_t*>(data), static_cast<s32>(size), "fuzz.pak", false);
    for (int mode = 0; mode < 2; ++mode) {
        // Exactly one of the two flags is set in each pass. Both passes share one file object,
        // which is therefore dropped only after the loop.
        PakProbe* pak = new PakProbe(file, mode == 0, mode == 1);
        for (u32 i = 0; i < pak->count(); ++i) {
            IReadFile* entry = pak->openFile(pak->name(i));
            if (!entry)
                continue;
            char chunk[4096];
            // Goes by what read returns, not by the size the directory claims, and ends at zero or
            // a negative result.
            while (entry->read(chunk, sizeof(chunk)) > 0) {
            }
            entry->drop();
        }
        pak->drop();
    }
    file->drop();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using namespace test;
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(PakBuilder()
                        .add("Textures/Wall.png", "bricks")
                        .add(std::string(56, 'L'), "full-width name")
                        .add("b", "")
                        .build());
    ByteWriter empty;
    // The directory starts at 12, right after the header, and has no entries.
    empty.text("PACK").u32(12).u32(0);
    seeds.push_back(empty.take());
    SPakEntry negative{"negative", bytesOf("x"), -4, 8};
    // As a signed number this length is -64, a whole multiple of the 64-byte directory entry.
    seeds.push_back(
        PakBuilder().add(negative).add("after", "ok").directoryLength(0xFFFFFFC0u).build());
    return seeds;
}
