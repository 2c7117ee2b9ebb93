/*
 * Checks the archive reader from its byte layout up to the streams built on it. Archives come from
 * the pack writer or are laid out by hand, are written as resources, and are read back by name
 * through a CVantorResFile. Some tests then register opened archives with a manager, so that
 * memory and inflate streams can find a record from its name alone. The manager keeps a pointer to
 * the archive, so the stream tests remove it before the archive goes away. The last tests cover
 * bounds in memory streams and seeking in raw files.
 */
#include "online/res/CVantorResFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "online/game/CVantor.h"
#include "online/res/CVantorFileStream.h"
#include "online/res/CVantorInflateStream.h"
#include "online/res/CVantorMemoryStream.h"
#include "online/res/CVantorRawFile.h"
#include "online/res/CVantorResourceManager.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/OnlineTest.h"
#include "tools/online/PakWriter.h"

using namespace vantor;
using test::Bytes;

namespace
{

class ResourceArchive : public test::OnlineTest
{
protected:
    //! The record's bytes read through the archive, or "missing".
    std::string read(const char* archive, const char* name)
    {
        CVantorResFile file;
        if (!file.Open(archive))
            return "unopened";
        const SVantorResRecord* entry = file.FindRecord(name);
        if (!entry)
            return "missing";
        // Sized to the unpacked size the record claims, so data that fall short still give a
        // string of that length, ending in zeros.
        std::string out(file.GetRecordSize(entry), '\0');
        EXPECT_EQ(file.ReadRecord(entry, &out[0], int(out.size())), 0);
        return out;
    }
};

Bytes text(const char* s)
{
    return Bytes(s, s + std::strlen(s));
}

} // namespace

TEST_F(ResourceArchive, RecordsComeBackWholeInBothModes)
{
    // Mode 0 stores the data as they are, mode 1 packs them with zlib.
    for (int mode : {0, 1}) {
        std::vector<std::pair<std::string, Bytes>> records;
        for (int i = 0; i < 9; ++i)
            records.emplace_back("dir/Name" + std::to_string(i) + ".bin",
                                 text(("record " + std::to_string(i)).c_str()));
        writeResource("a.pak", test::pakOf(records, mode));
        for (int i = 0; i < 9; ++i) {
            // Names are found whatever their case and slashes.
            EXPECT_EQ(read("a.pak", ("DIR\\name" + std::to_string(i) + ".BIN").c_str()),
                      "record " + std::to_string(i));
        }
        EXPECT_EQ(read("a.pak", "dir/none.bin"), "missing");
    }
    EXPECT_EQ(read("absent.pak", "x"), "unopened");
}

TEST_F(ResourceArchive, HashFollowsTheNameRules)
{
    unsigned a = 0, b = 0;
    ASSERT_TRUE(CVantorResFile::HashName("Font/A.gtx", a));
    ASSERT_TRUE(CVantorResFile::HashName("font\\a.GTX", b));
    EXPECT_EQ(a, b);
    // The packing tool and the reader must hash alike, or packed names would not be found.
    EXPECT_EQ(a, tools::online::PakWriter::hash("font/a.gtx"));
    // A name of 128 characters is refused rather than hashed.
    EXPECT_FALSE(CVantorResFile::HashName(std::string(128, 'x').c_str(), a));
}

TEST_F(ResourceArchive, MalformedArchivesLoseTheirRecords)
{
    // One record "r" of 4 bytes, laid out by hand so each field can be broken.
    unsigned hash = 0;
    CVantorResFile::HashName("r", hash);
    struct SCase
    {
        const char* Name;
        int Count, Mode, Offset, End;
        uint32_t Unpacked;
        int Length; // bytes of the file kept
        const char* Expected;
    };
    // Count and mode take 8 bytes. Two entries of hash and offset follow, 8 bytes each: the
    // record's own and a closing one whose offset marks the record's end. The record therefore
    // starts at 24 and, with a 4-byte unpacked size and 4 bytes of data, ends at 32, or table + 8.
    const int table = 8 + 16;
    // A negative count or a cut table makes Open fail; the other faults leave the archive open but
    // make FindRecord return null.
    const SCase cases[] = {
        {"whole", 1, 0, table, table + 8, 4, 100, "abcd"},
        {"negative count", -1, 0, table, table + 8, 4, 100, "unopened"},
        {"shorter than its table", 1, 0, table, table + 8, 4, 20, "unopened"},
        {"offsets going back", 1, 0, table + 8, table, 4, 100, "missing"},
        {"record inside the table", 1, 0, 8, table + 8, 4, 100, "missing"},
        {"record past the end", 1, 0, table, table + 200, 4, 100, "missing"},
        {"over 16 MB", 1, 1, table, table + 8, (16u << 20) + 1, 100, "missing"},
        {"left-open mode", 1, 2, table, table + 8, 4, 100, "missing"},
        {"unknown mode", 1, 7, table, table + 8, 4, 100, "missing"},
    };
    for (const SCase& c : cases) {
        test::ByteWriter w;
        w.u32(uint32_t(c.Count)).u32(uint32_t(c.Mode));
        w.u32(hash).u32(uint32_t(c.Offset)).u32(0).u32(uint32_t(c.End));
        w.u32(c.Unpacked).bytes(text("abcd"));
        Bytes bytes = w.take();
        // The whole file is 32 bytes, so a Length of 100 keeps it all and 20 ends it inside the
        // table. The minimum keeps resize from adding zeros.
        bytes.resize(std::min<size_t>(bytes.size(), size_t(c.Length)));
        writeResource("bad.pak", bytes);
        EXPECT_EQ(read("bad.pak", "r"), c.Expected) << c.Name;
    }
}

TEST_F(ResourceArchive, ShortInflateLeavesZeros)
{
    // The record claims 8 bytes; its stream inflates to 3.
    Bytes packed(compressBound(3));
    uLongf size = packed.size();
    ASSERT_EQ(compress(packed.data(), &size, reinterpret_cast<const Bytef*>("xyz"), 3), Z_OK);
    packed.resize(size);
    unsigned hash = 0;
    CVantorResFile::HashName("r", hash);
    test::ByteWriter w;
    w.u32(1).u32(1).u32(hash).u32(24).u32(0).u32(uint32_t(24 + 4 + packed.size()));
    w.u32(8).bytes(packed);
    writeResource("short.pak", w.take());
    // The explicit length keeps the zeros, at which a plain C string would end.
    EXPECT_EQ(read("short.pak", "r"), std::string("xyz\0\0\0\0\0", 8));
}

TEST_F(ResourceArchive, RecordsThatFallShortAreClearedToTheirSize)
{
    // A record "r" whose data give fewer bytes than it claims: the reader
    // writes the data and zeros to the claimed size and nothing past it; a
    // memory stream over the record holds the same.
    Bytes packed(compressBound(3));
    uLongf packedSize = packed.size();
    ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>("xyz"), 3), Z_OK);
    packed.resize(packedSize);
    struct SCase
    {
        const char* Name;
        int Mode;
        uint32_t Unpacked;
        Bytes Data;
        std::string Expected;
        // Bytes ReadRecord reports as set. A short inflate is filled up with zeros and counts in
        // full, 8 of 8; a stored record of 3 bytes claiming 8 counts 3 and leaves the rest of the
        // buffer alone; a stored one with more data than it claims counts 0.
        unsigned Written;
    };
    // In the last case the 4 bytes cut off are zlib's closing checksum, so "xyz" still inflates
    // and two zeros fill the claimed 5.
    const SCase cases[] = {
        {"short inflate", 1, 8, packed, std::string("xyz\0\0\0\0\0", 8), 8},
        {"no zlib data", 1, 6, text("abcdef"), std::string(6, '\0'), 6},
        {"stored short", 0, 8, text("abc"), std::string("abc\0\0\0\0\0", 8), 3},
        {"stored over its size", 0, 2, text("abcd"), std::string(2, '\0'), 0},
        {"empty", 1, 0, packed, "", 0},
        {"data past its size", 1, 2, packed, "xy", 2},
        {"cut zlib data", 1, 5, Bytes(packed.begin(), packed.end() - 4), std::string("xyz\0\0", 5),
         5},
    };
    unsigned hash = 0;
    CVantorResFile::HashName("r", hash);
    CVantor main(nullptr, nullptr, nullptr, 0, nullptr, false);
    // The streams below receive only a name and reach the archive through this manager.
    main.m_pResourceManager = new CVantorResourceManager();
    for (const SCase& c : cases) {
        test::ByteWriter w;
        w.u32(1).u32(uint32_t(c.Mode)).u32(hash).u32(24).u32(0);
        w.u32(uint32_t(24 + 4 + c.Data.size())).u32(c.Unpacked).bytes(c.Data);
        writeResource("short.pak", w.take());
        CVantorResFile archive;
        ASSERT_TRUE(archive.Open("short.pak")) << c.Name;
        ASSERT_NE(archive.FindRecord("r"), nullptr) << c.Name;
        // Two bytes more than the claim, all '#', show a write past the end.
        std::string out(c.Unpacked + 2, '#');
        unsigned written = 99;
        EXPECT_EQ(archive.ReadRecord(archive.FindRecord("r"), &out[0], int(c.Unpacked), written),
                  0);
        EXPECT_EQ(written, c.Written) << c.Name;
        EXPECT_EQ(out, c.Expected.substr(0, c.Written) + std::string(out.size() - c.Written, '#'))
            << c.Name;
        main.m_pResourceManager->AddResFile(&archive);
        {
            CVantorMemoryStream stream("r");
            EXPECT_EQ(
                std::string(reinterpret_cast<char*>(stream.m_pStart), size_t(stream.GetLength())),
                c.Expected)
                << c.Name;
        }
        {
            // Inflated as it is read, a few bytes a read, it reads the same.
            CVantorInflateStream inflating("r");
            EXPECT_EQ(inflating.IsOpen(), c.Mode == 1) << c.Name;
            if (inflating.IsOpen()) {
                std::string read;
                char piece[3];
                // Three bytes a read split an 8-byte record over several calls, so the inflate
                // state must carry over between them.
                for (int n; (n = inflating.Read(piece, 3)) > 0;)
                    read.append(piece, size_t(n));
                EXPECT_EQ(read, c.Expected) << c.Name;
            }
        }
        // The archive lives for one round only; left in its slot, it would dangle in the next.
        main.m_pResourceManager->RemoveResFile(&archive);
    }
}

TEST_F(ResourceArchive, ManagerAsksItsTwoSlotsInOrder)
{
    writeResource("one.pak", test::pakOf({{"a", text("1a")}, {"b", text("1b")}}, 0));
    writeResource("two.pak", test::pakOf({{"b", text("2b")}, {"c", text("2c")}}, 1));
    CVantorResFile one, two, three;
    ASSERT_TRUE(one.Open("one.pak"));
    ASSERT_TRUE(two.Open("two.pak"));
    ASSERT_TRUE(three.Open("two.pak"));
    CVantorResourceManager manager;
    manager.AddResFile(&one);
    manager.AddResFile(&one);
    manager.AddResFile(&two);
    manager.AddResFile(&three);
    // The repeated add of one takes no second slot, so two gets it and three finds both taken.
    EXPECT_EQ(manager.m_pResFiles[1], &two);
    const SVantorResRecord* entry = nullptr;
    CVantorResFile* archive = nullptr;
    unsigned size = 0;
    manager.FindRecord("b", entry, archive, size);
    EXPECT_EQ(archive, &one);
    EXPECT_EQ(size, 2u);
    manager.FindRecord("c", entry, archive, size);
    EXPECT_EQ(archive, &two);
    manager.RemoveResFile(&two);
    // three also holds "c" but got no slot, so the search fails and clears all three results.
    manager.FindRecord("c", entry, archive, size);
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(archive, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(ResourceArchive, MemoryStreamReadsTheArchiveThenLooseFiles)
{
    writeResource("res.pak", test::pakOf({{"packed.bin", text("PACKED")}}, 1));
    writeResource("loose.bin", text("LOOSE"));
    CVantor main(nullptr, nullptr, nullptr, 0, nullptr, false);
    main.m_pResourceManager = new CVantorResourceManager();
    CVantorResFile archive;
    ASSERT_TRUE(archive.Open("res.pak"));
    main.m_pResourceManager->AddResFile(&archive);
    CVantorMemoryStream packed("packed.bin");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(packed.m_pStart), size_t(packed.GetLength())),
              "PACKED");
    CVantorMemoryStream loose("loose.bin");
    EXPECT_EQ(loose.GetLength(), 5);
    CVantorMemoryStream none("none.bin");
    EXPECT_EQ(none.GetLength(), 0);
    EXPECT_EQ(none.ReadIntLE(), 0);
    CVantorMemoryStream outside("../outside.bin");
    EXPECT_EQ(outside.GetLength(), 0);
    main.m_pResourceManager->RemoveResFile(&archive);
}

TEST(MemoryStream, ReadsAndWritesStayInsideTheBytes)
{
    Bytes bytes{0x01, 0x02, 0x03, 0x84, 0x05};
    // The stream works on the caller's array itself, so the writes below show up in bytes.
    CVantorMemoryStream stream(bytes.data(), int(bytes.size()));
    EXPECT_EQ(stream.ReadShortLE(), 0x0201);
    EXPECT_EQ(stream.ReadShortBE(), short(0x0384));
    // Three bytes are missing from the last read: they read as 0.
    EXPECT_EQ(stream.ReadUIntLE(), 0x05u);
    EXPECT_EQ(stream.GetPosition(), 5);
    EXPECT_FALSE(stream.SetPosition(6));
    EXPECT_FALSE(stream.Skip(-6));
    EXPECT_TRUE(stream.SetPosition(3));
    // 0x84 is 132, read as a signed byte: 132 - 256 = -124.
    EXPECT_EQ(stream.ReadByte(), -124);
    EXPECT_TRUE(stream.SetPosition(3));
    EXPECT_TRUE(stream.WriteShortLE(0x0706));
    // The short filled the last two bytes, so the int has no room and nothing of it is written.
    EXPECT_FALSE(stream.WriteIntLE(0x0A090807));
    EXPECT_EQ(bytes, (Bytes{0x01, 0x02, 0x03, 0x06, 0x07}));
}

TEST_F(ResourceArchive, RawFileSeeksOnlyFromKnownOrigins)
{
    writeResource("raw.bin", text("0123456789"));
    CVantorRawFile file;
    ASSERT_TRUE(file.Open("raw.bin", 1));
    EXPECT_EQ(file.GetLength(), 10);
    EXPECT_TRUE(file.Seek(4, 0));
    // Origins are 0 for the start, 1 for the current position and 2 for the end; 3 is refused and
    // the position stays at 4.
    EXPECT_FALSE(file.Seek(1, 3));
    EXPECT_EQ(file.GetPosition(), 4);
    EXPECT_TRUE(file.Seek(-2, 2));
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1), 1);
    EXPECT_EQ(c, '8');
    // The read left the position at 9, so 100 back lies before the start.
    EXPECT_FALSE(file.Seek(-100, 1));
    CVantorFileStream stream;
    EXPECT_FALSE(stream.Open("none.bin", 1));
    EXPECT_EQ(stream.GetLength(), 0);
}
