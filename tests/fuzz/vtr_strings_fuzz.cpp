// Serves the input as the English string table's offsets and texts (the
// first byte says where the texts begin) and looks every id up.
#include "tests/fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "online/text/StringManager.h"
#include "tests/fuzz/OnlineFuzz.h"
#include "tests/support/ByteWriter.h"

using namespace vantor;

// Splits the input into an offsets file and a texts file, loads the table from them and measures
// each string in both variants. The ids run one past either end, and strlen needs a terminated
// string for those too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The clamp keeps the split inside the input: a first byte of 255 in four bytes gives 4, so
    // three bytes go to EN.off and none to EN.bin.
    const size_t split = size ? std::min<size_t>(data[0], size - 1) + 1 : 0;
    test::writeOnlineFuzzFile("EN.off", data + (size ? 1 : 0), split ? split - 1 : 0);
    test::writeOnlineFuzzFile("EN.bin", data + split, size - split);
    StringManager strings;
    strings.load(0);
    volatile size_t sink = 0;
    for (int id = -1; id <= StringManager::kStrings; ++id)
        sink = sink + std::strlen(strings.getString(id, 0)) + std::strlen(strings.getString(id, 1));
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    test::ByteWriter table;
    table.u8(7).u16(3).u16(3).u16(7).u16(9).text("ab").u8(0).text("c|d").u8(0).text("e").u8(0);
    seeds.push_back(table.take());
    test::ByteWriter negative;
    // EN.off gets FF FF and EN.bin the single "x", so the offset lies outside the text whether
    // read as signed or unsigned.
    negative.u8(2).u16(0xFFFF).text("x");
    seeds.push_back(negative.take());
    test::ByteWriter outside;
    outside.u8(5).u16(2).u16(40000).u16(2).text("yz");
    seeds.push_back(outside.take());
    return seeds;
}
