// Inserts 100,000 ActionScript member names into the player's hash table
// keyed by case-insensitive strings, and finds them again under another
// case, beside std::unordered_map with a case-folding hash and equality
// doing the same on the same names.
#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "swf/base/bq_string.h"
#include "swf/base/hash.h"

using namespace swfplayer;

namespace
{

const int NameCount = 100000;

typedef hash<bq_stringi, int, stringi_hash_functor<bq_stringi>> member_table;

// Names shaped like ActionScript members: a few prefixes, mixed case, a
// number; mostly short enough to live inside the string object.
std::vector<std::string> memberNames()
{
    static const char* prefixes[] = {"on", "_x", "btn", "mcItem", "Text", "score", "get", "_Level"};
    std::vector<std::string> names;
    names.reserve(NameCount);
    unsigned seed = 4321;
    for (int i = 0; i < NameCount; ++i) {
        // A fixed seed gives the same names on every run. The prefix is picked from the higher
        // bits because the low bits of such a generator repeat after a few steps; the 8 must match
        // the number of prefixes. The trailing index keeps names distinct even when case is
        // ignored.
        seed = seed * 1103515245u + 12345u;
        names.push_back(std::string(prefixes[(seed >> 16) % 8]) + "Name" + std::to_string(i));
    }
    return names;
}

// Turns "btnName7" into "BTNnAME7"; digits stay as they are. The casts to unsigned char are needed
// because the cctype functions are undefined for negative values.
std::string swappedCase(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::isupper(static_cast<unsigned char>(c))
                                  ? std::tolower(static_cast<unsigned char>(c))
                                  : std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Hashes from the last character to the first, folding A-Z to lower case, so that names SFoldEqual
// calls equal get the same hash, as std::unordered_map requires. Both "A" and "a" give (5381 * 33)
// ^ 97 = 177604.
struct SFoldHash
{
    size_t operator()(const std::string& s) const
    {
        uint32_t h = 5381;
        // The test comes before the decrement, so the unsigned index still reaches 0 and an empty
        // string returns the start value.
        for (size_t i = s.size(); i-- > 0;) {
            uint32_t c = static_cast<unsigned char>(s[i]);
            if (c >= 'A' && c <= 'Z')
                c += 0x20;
            h = (h * 33) ^ c;
        }
        return h;
    }
};

struct SFoldEqual
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return bq_string::stricmp(a.c_str(), b.c_str()) == 0;
    }
};

typedef std::unordered_map<std::string, int, SFoldHash, SFoldEqual> std_table;

// Four parallel lists: entry i of each is the same name, as std::string or bq_stringi, in its
// original or swapped case. Names is filled by its initialiser before the constructor body walks
// it.
struct SNames
{
    std::vector<std::string> Names = memberNames();
    std::vector<std::string> Lookups;
    std::vector<bq_stringi> Keys;
    std::vector<bq_stringi> LookupKeys;
    SNames()
    {
        for (const std::string& n : Names) {
            Lookups.push_back(swappedCase(n));
            Keys.push_back(n.c_str());
            LookupKeys.push_back(Lookups.back().c_str());
        }
    }
};

// Built on the first call and shared by all the benchmarks. The reference is not const because the
// uncached lookup changes the keys' hash state.
SNames& names()
{
    static SNames n;
    return n;
}

// Stores each name's index as its value; the table starts empty and grows as it fills.
void fill(member_table& table)
{
    for (int i = 0; i < NameCount; ++i)
        table.add(names().Keys[i], i);
}

void fill(std_table& table)
{
    for (int i = 0; i < NameCount; ++i)
        table.emplace(names().Names[i], i);
}

void BM_HashInsertMembers(benchmark::State& state)
{
    // Builds the names before the timed loop, or the first iteration would pay for them.
    names();
    for (auto _ : state) {
        // Made inside the loop, so the time covers growing and destroying the table as well as
        // inserting.
        member_table table;
        fill(table);
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(state.iterations() * NameCount);
}
BENCHMARK(BM_HashInsertMembers)->Unit(benchmark::kMillisecond);

void BM_StdUnorderedMapInsertMembers(benchmark::State& state)
{
    names();
    for (auto _ : state) {
        std_table table;
        fill(table);
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(state.iterations() * NameCount);
}
BENCHMARK(BM_StdUnorderedMapInsertMembers)->Unit(benchmark::kMillisecond);

// Lookup keys carry their cached hash, as the player's names do.
void BM_HashFindMembersOtherCase(benchmark::State& state)
{
    SNames& n = names();
    member_table table;
    fill(table);
    for (auto _ : state) {
        long sum = 0;
        for (const bq_stringi& key : n.LookupKeys)
            sum += table.find(key);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * NameCount);
}
BENCHMARK(BM_HashFindMembersOtherCase)->Unit(benchmark::kMillisecond);

// The same with the hash computed afresh for every lookup.
void BM_HashFindMembersOtherCaseUncached(benchmark::State& state)
{
    SNames& n = names();
    member_table table;
    fill(table);
    for (auto _ : state) {
        long sum = 0;
        // Taken by non-const reference, since dropping the cached hash modifies the shared key
        // itself.
        for (bq_stringi& key : n.LookupKeys) {
            key.invalidate_hash();
            sum += table.find(key);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * NameCount);
}
BENCHMARK(BM_HashFindMembersOtherCaseUncached)->Unit(benchmark::kMillisecond);

// A std::string carries no cached hash, so SFoldHash has to walk the key again, which makes the
// uncached lookup above the closer comparison.
void BM_StdUnorderedMapFindMembersOtherCase(benchmark::State& state)
{
    SNames& n = names();
    std_table table;
    fill(table);
    for (auto _ : state) {
        // The indices 0 to 99,999 add up to 4,999,950,000, too much for a 32-bit int. Reading
        // second without checking for end() relies on every swapped name being in the table.
        long sum = 0;
        for (const std::string& key : n.Lookups)
            sum += table.find(key)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * NameCount);
}
BENCHMARK(BM_StdUnorderedMapFindMembersOtherCase)->Unit(benchmark::kMillisecond);

} // namespace
