/*
 * Feeds small built-up files to the readers of packs, string tables and picture records, and
 * checks what they return and what they refuse. The pack and the picture cursor keep a read
 * position between calls, so the order of the reads matters.
 */
#include <gtest/gtest.h>

#include "engine/video/CByteCursor.h"
#include "promo/KivPictureRecord.h"
#include "promo/KivResLib.h"
#include "promo/KivcStr.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PromoFiles.h"

namespace
{

TEST(KivResLib, ReadsForwardOnlyAndRefusesBadTables)
{
    KivResLib* pack = KivResLib::OpenBytes(test::kivPackOf({{1}, {2, 2}, {3, 3, 3}, {4}}));
    ASSERT_NE(pack, nullptr);
    std::vector<uint8_t> entry;
    ASSERT_TRUE(pack->ReadFile(entry, 0));
    ASSERT_TRUE(pack->ReadFile(entry, 3));
    EXPECT_EQ(entry, std::vector<uint8_t>{4});
    // Skipping from entry 0 to entry 3 is fine, but entry 1 now lies behind the read position; 4
    // is one past the last entry.
    EXPECT_FALSE(pack->ReadFile(entry, 1));
    EXPECT_FALSE(pack->ReadFile(entry, 4));
    KivResLib::Close(pack);
    EXPECT_EQ(pack, nullptr);

    // Refused in turn: offsets that step back from 4 to 0, an offset of 100 with no data there, 40
    // entries announced with one present, and a count of zero.
    test::ByteWriter backwards;
    backwards.u16(3).u32(4).u32(0).u32(4).u32(0);
    test::ByteWriter past;
    past.u16(2).u32(0).u32(100);
    test::ByteWriter cut;
    cut.u16(40).u32(0);
    for (const test::Bytes& bad : {backwards.take(), past.take(), cut.take(), test::Bytes{0, 0}})
        EXPECT_EQ(KivResLib::OpenBytes(bad), nullptr);
}

TEST(KivcStr, ReadsStringsByNumber)
{
    test::PromoFolders folders;
    folders.bundle("strings.bar", test::stringsBarOf({u"Best sellers", u"", u"Caf\u00e9"}));
    ASSERT_TRUE(KivcStr::LoadTexts(2));
    EXPECT_EQ(KivcStr::GetNSString(0), "Best sellers");
    EXPECT_EQ(KivcStr::GetNSString(1), "");
    EXPECT_EQ(KivcStr::GetNSString(2), "Caf\xc3\xa9");
    EXPECT_EQ(KivcStr::GetNSString(50), "");
    EXPECT_EQ(KivcStr::GetNSString(51), "");
    // A refused load also drops the strings loaded before it.
    EXPECT_FALSE(KivcStr::LoadTexts(6));
    EXPECT_EQ(KivcStr::GetNSString(0), "");
    KivcStr::Free();
}

TEST(KivPictureRecord, SharedRecordsPointBackwardOnly)
{
    const test::Bytes picture{'p', 'i', 'c'};
    test::ByteWriter w;
    w.bytes(test::pictureRecordOf(picture)); // at 0
    w.u8(1).u32(0);                          // shares record 0
    w.u8(0).u32(2).text("zz");
    w.u8(1).u32(30); // points forward
    const test::Bytes bytes = w.take();
    viz::video::CByteCursor in(bytes.data(), bytes.size());
    const uint8_t* data;
    size_t size;
    ASSERT_TRUE(readPictureRecord(in, data, size));
    ASSERT_TRUE(readPictureRecord(in, data, size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "pic");
    // The shared record takes five bytes, a flag and an offset, so the cursor stands at 13
    // although the data came from record 0.
    EXPECT_EQ(in.position(), 8u + 5u);
    ASSERT_TRUE(skipTexture(in));
    EXPECT_FALSE(readPictureRecord(in, data, size));
    // The skipped record ended at 13 + 5 + 2 = 20, and the failed read leaves the cursor there.
    EXPECT_EQ(in.position(), 20u);
}

} // namespace
