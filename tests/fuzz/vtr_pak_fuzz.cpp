// Opens the input as an online ".pak" archive, reads every record of its
// table and looks a few names up.
#include "tests/fuzz/FuzzTarget.h"

#include <vector>

#include "online/res/CVantorResFile.h"
#include "tests/fuzz/OnlineFuzz.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/OnlineTest.h"

using namespace vantor;

// Writes the input under the name the archive then opens, and stops if it does not open. Otherwise
// each table record within the size limit is read by index, and a few fixed names are looked up
// and read the same way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::writeOnlineFuzzFile("fuzz.pak", data, size);
    CVantorResFile archive;
    if (!archive.Open("fuzz.pak"))
        return 0;
    volatile unsigned sink = 0;
    for (int i = 0; i < archive.m_iCount; ++i) {
        const unsigned size = archive.GetRecordSize(&archive.m_pTable[i]);
        // The size comes from the input, so this bounds the allocation below.
        if (size > CVantorResFile::kMaxRecordSize)
            continue;
        // The extra byte keeps record[size / 2] valid for an empty record, where it reads index 0.
        std::vector<uint8_t> record(size + 1);
        archive.ReadRecord(&archive.m_pTable[i], record.data(), int(size));
        sink = sink + record[size / 2];
    }
    for (const char* name : {"EN.off", "font1.bsprite", "menu.gtx", "a"}) {
        if (const SVantorResRecord* entry = archive.FindRecord(name)) {
            std::vector<uint8_t> record(archive.GetRecordSize(entry) + 1);
            archive.ReadRecord(entry, record.data(), int(record.size() - 1));
        }
    }
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    const test::Bytes text{'t', 'e', 'x', 't', 0};
    for (int mode : {0, 1})
        seeds.push_back(test::pakOf({{"EN.off", {2, 0}}, {"menu.gtx", text}, {"a", {}}}, mode));
    test::ByteWriter broken;
    // Eight 32-bit words, 32 bytes in all, so 40 and 9999 both exceed the file's length.
    broken.u32(2).u32(1).u32(5).u32(40).u32(1).u32(30).u32(0).u32(9999);
    seeds.push_back(broken.take());
    return seeds;
}
