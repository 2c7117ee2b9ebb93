// Mounts the input as a ZIP archive in each naming mode and reads every
// entry whole.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/io/CZipReader.h"
#include "tests/support/ArchiveBuilder.h"

using namespace viz;
using namespace viz::io;

namespace
{

// Reaches the entry list, which the reader keeps to itself.
class ZipProbe : public CZipReader
{
public:
    using CZipReader::CZipReader;
    u32 count() const { return FileList.size(); }
    // The pointer belongs to the entry's own string, so it is valid only while the reader lives
    // and its list stays unchanged.
    const c8* name(u32 i) const { return FileList[i].LookupName.c_str(); }
};

// Reads in 4096-byte chunks until a read returns zero or less, then rewinds and reads one byte, to
// try a seek after the end has been reached. Takes over the caller's reference and drops it; a
// null file, from an entry that did not open, is skipped.
void readWhole(IReadFile* file)
{
    if (!file)
        return;
    char chunk[4096];
    while (file->read(chunk, sizeof(chunk)) > 0) {
    }
    file->seek(0, false);
    file->read(chunk, 1);
    file->drop();
}

} // namespace

// Mounts one memory file twice in turn, opening each entry by index and then looking up its stored
// name. The file outlives both mounts and is dropped last.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IReadFile* file =
        createMemoryReadFile(const_cast<uint8_t*>(data), static_cast<s32>(size), "fuzz.zip", false);
    for (int mode = 0; mode < 2; ++mode) {
        // Mode 0 sets only the first flag and mode 1 only the second. The reader is reference
        // counted, so it is made with new and released by drop.
        ZipProbe* zip = new ZipProbe(file, mode == 0, mode == 1);
        for (u32 i = 0; i < zip->count(); ++i) {
            readWhole(zip->openFile(static_cast<s32>(i)));
            zip->findFile(zip->name(i));
        }
        zip->drop();
    }
    file->drop();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using namespace test;
    SZipEntry described{"Dir/Described.TXT", bytesOf("descriptor before the data"), 8, true};
    described.Extra = {1, 0, 4, 0, 9, 9, 9, 9};
    SZipEntry unsupported{"odd.bin", bytesOf("method twelve"), 12};
    SZipEntry huge{"huge", bytesOf("0123456789"), 0};
    // Sixteen short of 2^32 for ten bytes of data, and -16 if taken as signed. It also stays below
    // 0xFFFFFFFF, the value that sends a ZIP reader to the ZIP64 sizes.
    huge.CompressedSize = 0xFFFFFFF0u;
    huge.UncompressedSize = 0xFFFFFFF0u;
    SZipEntry zip64{"zip64", bytesOf("sizes in the extra block"), 0};
    zip64.Zip64 = true;
    SZipEntry zip64Deflated{"zip64.z", bytesOf("deflated, sizes in the extra block"), 8};
    zip64Deflated.Zip64 = true;
    std::string text;
    // The letters repeat every 23 characters, which gives deflate long matches to encode.
    for (int i = 0; i < 2000; ++i)
        text += static_cast<char>('a' + i % 23);

    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(ZipBuilder().stored("a/B.txt", "hello").deflated("c/d.txt", text).build());
    seeds.push_back(ZipBuilder().add(described).add(unsupported).stored("", "nameless").build());
    seeds.push_back(ZipBuilder().prefix({}).stored("at-zero", "x").build());
    seeds.push_back(ZipBuilder().deflated("x", text).add(huge).build());
    seeds.push_back(ZipBuilder().add(zip64).add(zip64Deflated).stored("after", "next").build());
    std::vector<uint8_t> truncated = ZipBuilder().stored("one", "1").deflated("two", text).build();
    // Cutting the file in half removes its end, where a ZIP archive keeps its central directory.
    truncated.resize(truncated.size() / 2);
    seeds.push_back(truncated);
    return seeds;
}
