#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "swf/base/bq_string.h"
#include "swf/base/hash.h"

using namespace swfplayer;

namespace
{

// The key is its own hash, so tests choose home slots and chains.
struct SIdentityHash
{
    uint32_t operator()(int key) const { return static_cast<uint32_t>(key); }
};

typedef hash<int, int, SIdentityHash> chosen_hash;

std::vector<int> keysInSlotOrder(const chosen_hash& h)
{
    std::vector<int> keys;
    for (chosen_hash::const_iterator it = h.begin(); it != h.end(); ++it)
        keys.push_back(it->first);
    return keys;
}

} // namespace

TEST(Hash, GrowsPastTwoThirdsFull)
{
    hash<int, int> h;
    EXPECT_EQ(0, h.slot_count());
    for (int i = 0; i < 6; ++i)
        h.add(i, i * 10);
    EXPECT_EQ(8, h.slot_count());
    h.add(6, 60);
    EXPECT_EQ(16, h.slot_count());
    EXPECT_EQ(7, h.size());
    for (int i = 0; i < 7; ++i) {
        int v = -1;
        EXPECT_TRUE(h.get(i, &v));
        EXPECT_EQ(i * 10, v);
    }
    EXPECT_FALSE(h.get(7, nullptr));
}

TEST(Hash, RawCapacityIsAPowerOfTwoOfAtLeastEight)
{
    const std::pair<int, int> cases[] = {{1, 8}, {2, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}};
    for (const auto& c : cases) {
        hash<int, int> h;
        h.add(1, 1);
        h.set_raw_capacity(c.first);
        EXPECT_EQ(c.second, h.slot_count()) << c.first;
        EXPECT_EQ(-1, h.find(2));
        EXPECT_GE(h.find(1), 0);
    }
    hash<int, int> h;
    h.add(1, 1);
    h.set_raw_capacity(0);
    EXPECT_EQ(0, h.slot_count());
    EXPECT_EQ(-1, h.find(1));
    h.make_room_for(20); // 30 slots asked
    EXPECT_EQ(32, h.slot_count());
}

TEST(Hash, KeyWithTheReservedHashIsStoredAndFound)
{
    chosen_hash h;
    h.add(-1, 7);
    const int slot = h.find(-1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(0xFFFF7FFFu, h.entry_at(slot).hash_value);
    EXPECT_EQ(slot, 7); // home of 0xFFFF7FFF in 8 slots
    h.erase(-1);
    EXPECT_EQ(-1, h.find(-1));
    EXPECT_EQ(0, h.size());
}

TEST(Hash, NameWhoseHashIsTheReservedValue)
{
    // "aaoqwfqws" folds and hashes to 0xFFFFFFFF, which marks tombstones.
    const bq_stringi name("aaoqwfqws");
    EXPECT_EQ(0xFFFFFFFFu, name.get_hash());
    EXPECT_EQ(-1, name.get_cached_hash()); // hashed again at each use

    hash<bq_stringi, int, stringi_hash_functor<bq_stringi>> members;
    members.add("other", 1);
    members.add(name, 2);
    const int slot = members.find("AAOQWFQWS");
    ASSERT_GE(slot, 0);
    EXPECT_EQ(0xFFFF7FFFu, members.entry_at(slot).hash_value);
    members.erase("AaOqWfQwS");
    EXPECT_EQ(-1, members.find(name));
    EXPECT_GE(members.find("OTHER"), 0);
}

TEST(Hash, ChainsThroughTheTableAndReusesTombstones)
{
    chosen_hash h;
    h.add(1, 100);
    h.add(9, 900); // same home: heads the chain, 1 moves to the next empty slot
    EXPECT_EQ(1, h.find(9));
    EXPECT_EQ(2, h.find(1));
    EXPECT_EQ(2, h.entry_at(1).next_in_chain);

    h.erase(9); // a head with followers becomes a tombstone
    EXPECT_TRUE(h.entry_at(1).is_tombstone());
    EXPECT_EQ(2, h.find(1));
    EXPECT_EQ(std::vector<int>{1}, keysInSlotOrder(h));

    h.add(17, 1700); // reuses the tombstone and keeps its link
    EXPECT_EQ(1, h.find(17));
    EXPECT_EQ(2, h.find(1));

    h.add(25, 2500); // 17 moves to slot 3 behind the new head
    EXPECT_EQ(1, h.find(25));
    EXPECT_EQ(3, h.find(17));
    h.erase(17); // a middle member: its predecessor is relinked
    EXPECT_TRUE(h.entry_at(3).is_empty());
    EXPECT_EQ(2, h.entry_at(1).next_in_chain);
    EXPECT_EQ(2, h.find(1));

    // Key 2's home holds key 1 of another chain: 1 moves out of its way.
    h.add(2, 200);
    EXPECT_EQ(2, h.find(2));
    EXPECT_EQ(3, h.find(1));
    EXPECT_EQ(3, h.entry_at(1).next_in_chain);
    EXPECT_EQ(std::vector<int>({25, 2, 1}), keysInSlotOrder(h));
}

TEST(Hash, AddIntoATableWithoutEmptySlotsRebuildsIt)
{
    chosen_hash h;
    for (int home : {0, 2, 4}) {
        h.add(home, home);
        h.add(home + 8, home + 8);
    }
    for (int head : {8, 10, 12})
        h.erase(head); // three tombstones
    h.add(6, 6);
    h.add(14, 14);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(h.entry_at(i).is_empty()) << i;
    EXPECT_EQ(std::vector<int>({0, 2, 4, 14, 6}), keysInSlotOrder(h));

    h.add(1, 1); // below the load limit, yet no slot is empty
    EXPECT_EQ(8, h.slot_count());
    EXPECT_EQ(6, h.size());
    for (int key : {0, 1, 2, 4, 6, 14})
        EXPECT_GE(h.find(key), 0) << key;
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(h.entry_at(i).is_tombstone());
}

TEST(Hash, AgreesWithAMapOverRandomAddsSetsAndErases)
{
    // A hash that folds keys onto few homes makes long, interleaved chains.
    struct SCrowdedHash
    {
        uint32_t operator()(int key) const { return static_cast<uint32_t>(key % 5) * 8; }
    };
    hash<int, std::string, SCrowdedHash> h;
    std::map<int, std::string> reference;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        const int key = static_cast<int>(random() % 200);
        const int op = static_cast<int>(random() % 3);
        if (op == 0) {
            h.set(key, std::to_string(step));
            reference[key] = std::to_string(step);
        } else if (op == 1) {
            h.erase(key);
            reference.erase(key);
        } else {
            std::string value;
            const bool found = h.get(key, &value);
            ASSERT_EQ(reference.count(key) == 1, found) << step;
            if (found) {
                ASSERT_EQ(reference[key], value);
            }
        }
        ASSERT_EQ(static_cast<int>(reference.size()), h.size());
    }
    hash<int, std::string, SCrowdedHash> copy(h);
    for (const auto& kv : reference) {
        std::string value;
        ASSERT_TRUE(copy.get(kv.first, &value));
        EXPECT_EQ(kv.second, value);
    }
}

TEST(Hash, StringKeysMatchWithOrWithoutCase)
{
    hash<bq_stringi, int, stringi_hash_functor<bq_stringi>> members;
    members.add("onEnterFrame", 1);
    members.add("_X", 2);
    int v = 0;
    EXPECT_TRUE(members.get("ONENTERFRAME", &v));
    EXPECT_EQ(1, v);
    members.set("_x", 3);
    EXPECT_EQ(2, members.size());
    EXPECT_TRUE(members.get("_X", &v));
    EXPECT_EQ(3, v);

    const bq_stringi key("CachedKey");
    members.add(key, 4);
    EXPECT_EQ(static_cast<int32_t>(key.get_hash()), key.get_cached_hash());

    hash<bq_string, int, string_hash_functor<bq_string>> exact;
    exact.add("Name", 1);
    EXPECT_GE(exact.find("Name"), 0);
    EXPECT_EQ(-1, exact.find("name"));

    // Long keys live on the heap and move with their entries through rebuilds.
    hash<bq_stringi, bq_string, stringi_hash_functor<bq_stringi>> longKeys;
    for (int i = 0; i < 100; ++i)
        longKeys.add(("a rather long member name " + std::to_string(i)).c_str(),
                     ("value number " + std::to_string(i) + " of the table").c_str());
    for (int i = 0; i < 100; i += 2)
        longKeys.erase(("A RATHER LONG MEMBER NAME " + std::to_string(i)).c_str());
    EXPECT_EQ(50, longKeys.size());
    bq_string value;
    EXPECT_TRUE(longKeys.get("a rather long member name 51", &value));
    EXPECT_STREQ("value number 51 of the table", value.c_str());
}

TEST(Hash, FixedSizeHashReadsBytesFromTheLast)
{
    // The first step on a little-endian 0x01020304 takes its highest byte.
    uint32_t h = 352988219u + 1;
    h = h * 65599 + 2;
    h = h * 65599 + 3;
    h = h * 65599 + 4;
    EXPECT_EQ(h, fixed_size_hash<int32_t>()(0x01020304));
}
