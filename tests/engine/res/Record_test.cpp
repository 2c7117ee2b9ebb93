#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/res/Record.h"

using namespace viz;

namespace
{

// An image of 64 bytes whose record at 8 holds slots and lists to probe.
struct SImageBytes
{
    SImageBytes() : Bytes(64, 0) {}
    void put(u32 at, u32 v) { res::writeU32(&Bytes[at], v); }
    res::TRecord<16> record(u32 at = 8)
    {
        return res::TRecord<16>(Bytes.data(), static_cast<u32>(Bytes.size()), at);
    }
    std::vector<u8> Bytes;
};

} // namespace

TEST(ResRecord, ViewsOutsideTheImageOrAtZeroAreNull)
{
    SImageBytes img;
    EXPECT_TRUE(img.record(0).isNull());
    EXPECT_TRUE(img.record(49).isNull()); // 16 bytes would pass the end
    EXPECT_FALSE(img.record(48).isNull());
    // A pointer slot outside the image gives a null view; reads of a null
    // view are 0.
    img.put(8, 1000);
    EXPECT_TRUE(img.record().recordAt<res::TRecord<4>>(0).isNull());
    EXPECT_EQ(img.record().recordAt<res::TRecord<4>>(0).u32At(0), 0u);
}

TEST(ResRecord, StringsNeedTheirTerminatorInsideTheImage)
{
    SImageBytes img;
    std::memcpy(&img.Bytes[40], "name", 5);
    img.put(8, 40);
    EXPECT_STREQ(img.record().stringAt(0), "name");
    std::memset(&img.Bytes[56], 'x', 8); // runs to the end without a NUL
    img.put(8, 56);
    EXPECT_EQ(img.record().stringAt(0), nullptr);
    img.put(8, 0);
    EXPECT_EQ(img.record().stringAt(0), nullptr);
}

TEST(ResRecord, ListsThatDoNotFitAreEmpty)
{
    struct SCase
    {
        s32 Count;
        u32 Target;
        s32 Size;
    };
    const SCase cases[] = {
        {2, 32, 2},          // two words at 32 fit
        {8, 32, 8},          // exactly to the end
        {9, 32, 0},          // one word past the end
        {-1, 32, 0},         // negative counts are empty
        {0x40000001, 32, 0}, // count × size wraps in 32 bits
        {1, 0, 0},           // no slot
    };
    for (const SCase& c : cases) {
        SImageBytes img;
        img.put(8, static_cast<u32>(c.Count));
        img.put(12, c.Target);
        const res::vector<res::Word> list(img.record(), 0);
        EXPECT_EQ(list.size(), c.Size) << c.Count;
        EXPECT_TRUE(list[c.Size].isNull()) << c.Count;
        if (c.Size > 1) {
            EXPECT_EQ(list.indexOf(list[1]), 1);
            EXPECT_EQ(list.indexOf(img.record()), -1);
        }
    }
}
