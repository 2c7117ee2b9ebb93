// Answer 61 with 200 friends read by the friend component, beside a plain
// split of the same text on '|' and '^'.
#include "online/service/CorvixUserFriend.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

// Seven leading fields, the sixth being the count, then one record of eleven '^' cells for each
// friend. Friend 12 reads "|u12^friend12^JP^3.5,1,2^40^1^Cake^0^ja^s9^2", its last cell being 12 %
// 10.
std::string answer()
{
    std::string text = "f|61|r|s|x|200|y";
    for (int i = 0; i < 200; ++i)
        text += "|u" + std::to_string(i) + "^friend" + std::to_string(i) +
                "^JP^3.5,1,2^40^1^Cake^0^ja^s9^" + std::to_string(i % 10);
    return text;
}

struct SFed : CorvixUserFriend
{
    void feed(const std::string& text)
    {
        GetHttp().SetResponseData(text.c_str(), int(text.size()));
        OnUpdateParse();
    }
};

void BM_FriendListAnswer(benchmark::State& state)
{
    const std::string text = answer();
    // One component takes the same answer again and again, so a pass includes replacing the list
    // of the pass before.
    SFed friends;
    for (auto _ : state) {
        friends.feed(text);
        benchmark::DoNotOptimize(friends.GetName(199));
    }
}
BENCHMARK(BM_FriendListAnswer);

void BM_PlainSplit(benchmark::State& state)
{
    const std::string text = answer();
    for (auto _ : state) {
        std::vector<std::vector<std::string>> records;
        size_t start = 0;
        // The <= lets a text ending in '|' yield a last empty record; start then becomes size + 1
        // and ends the loop.
        while (start <= text.size()) {
            size_t end = text.find('|', start);
            if (end == std::string::npos)
                end = text.size();
            std::vector<std::string> cells;
            size_t cell = start;
            while (cell <= end) {
                size_t stop = text.find('^', cell);
                // The search runs over the whole text, so a '^' found past this record's end
                // belongs to a later one and the cell stops at the '|'.
                if (stop == std::string::npos || stop > end)
                    stop = end;
                cells.emplace_back(text, cell, stop - cell);
                cell = stop + 1;
            }
            records.push_back(std::move(cells));
            start = end + 1;
        }
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_PlainSplit);

} // namespace
