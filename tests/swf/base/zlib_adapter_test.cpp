/*
 * Reads zlib data through the inflating file adapter and compares it with the original text. The
 * fixture puts compressed bytes between a header and a tail in a memory file and creates the
 * inflater at the start of the compressed part. The tests then read in chunks, seek both ways,
 * close the adapter and look at where the source stands. A separate test feeds it damaged,
 * shortened and empty input, where reads must stop without claiming the end of the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "swf/base/bq_file.h"
#include "swf/base/zlib_adapter.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/MemoryBqFile.h"

using namespace swfplayer;

namespace
{

// 100 KB that compresses, but not to nothing: words from a small random
// vocabulary with random numbers between them.
std::vector<uint8_t> sampleText()
{
    static const char* words[] = {"shape", "sprite", "frame", "tag ", "matrix", " ", "\n"};
    // The fixed seed gives the same text in each run, so a failure can be repeated.
    std::mt19937 random(11);
    std::vector<uint8_t> text;
    while (text.size() < 100 * 1024) {
        const char* w = words[random() % 7];
        text.insert(text.end(), w, w + std::char_traits<char>::length(w));
        text.push_back(static_cast<uint8_t>('0' + random() % 10));
    }
    // The last word may pass the limit; this cuts the text to exactly 102400 bytes.
    text.resize(100 * 1024);
    return text;
}

struct InflaterFixture : public testing::Test
{
    // The members are built in the order they are declared: the text, then the source made from
    // it, then the inflater. The comma expression moves the source past the header first, because
    // the inflater takes its data from where the source stands when it is made.
    InflaterFixture()
        : Text(sampleText()), Source(withPrefixAndTail(test::zlibDeflate(Text))),
          Inflater(
              (Source.file()->set_position(Prefix), zlib_adapter::make_inflater(Source.file())))
    {}

    // The compressed data sits after a header and before unrelated bytes,
    // as in a movie file.
    std::vector<uint8_t> withPrefixAndTail(const std::vector<uint8_t>& compressed)
    {
        CompressedSize = static_cast<int>(compressed.size());
        // Filled in place: inserting after a short vector draws a false
        // out-of-bounds warning from the optimiser.
        std::vector<uint8_t> file(Prefix + compressed.size() + Tail, 'T');
        std::fill_n(file.begin(), Prefix, 'H');
        std::copy(compressed.begin(), compressed.end(), file.begin() + Prefix);
        return file;
    }

    static const int Prefix = 8;
    static const int Tail = 50;
    std::vector<uint8_t> Text;
    // Must stay declared before Source. Building Source calls withPrefixAndTail, which writes the
    // size here; declared later, this initialiser would set it back to 0.
    int CompressedSize = 0;
    test::MemoryBqFile Source;
    // Reads from Source, so it is declared after it and destroyed before it.
    std::unique_ptr<bq_file> Inflater;
};

} // namespace

TEST_F(InflaterFixture, ReadsBackInRandomChunksWithSeeks)
{
    std::mt19937 random(3);
    std::vector<uint8_t> whole;
    while (!Inflater->get_eof()) {
        std::vector<uint8_t> chunk(1 + random() % 9000);
        const int got = Inflater->read_bytes(chunk.data(), static_cast<int>(chunk.size()));
        // Until the end is reported each read must deliver something. This also keeps the loop
        // from running forever if the end flag were not set along with the last bytes.
        ASSERT_GT(got, 0);
        whole.insert(whole.end(), chunk.begin(), chunk.begin() + got);
        ASSERT_EQ(static_cast<int>(whole.size()), Inflater->get_position());
    }
    EXPECT_EQ(Text, whole);
    char byte;
    EXPECT_EQ(0, Inflater->read_bytes(&byte, 1));

    // Seeks both ways, each followed by a read of random length.
    for (int i = 0; i < 40; ++i) {
        // The target is below the text's size, so at least one byte is left to read after the
        // seek.
        const int target = static_cast<int>(random() % Text.size());
        ASSERT_EQ(target, Inflater->set_position(target));
        std::vector<uint8_t> chunk(1 + random() % 3000);
        const int got = Inflater->read_bytes(chunk.data(), static_cast<int>(chunk.size()));
        // Near the end a read is short: from 102000, a request for 1000 bytes gets the 400 that
        // remain.
        const int expected =
            std::min<int>(static_cast<int>(chunk.size()), static_cast<int>(Text.size()) - target);
        ASSERT_EQ(expected, got);
        ASSERT_TRUE(std::equal(chunk.begin(), chunk.begin() + got, Text.begin() + target));
    }

    EXPECT_EQ(static_cast<int>(Text.size()), Inflater->go_to_end());
    EXPECT_TRUE(Inflater->get_eof());
    EXPECT_EQ(static_cast<int>(Text.size()), Inflater->set_position(200000)); // stops at the end
    EXPECT_EQ(0, Inflater->write_bytes("x", 1));
}

TEST_F(InflaterFixture, ClosingLeavesTheSourceAfterTheCompressedData)
{
    // Reading to the end makes the final source position a known one: the header's 8 bytes plus
    // the compressed size. The 50 tail bytes belong to whoever reads the source next, so any of
    // them taken in early must be given back on closing.
    EXPECT_EQ(static_cast<int>(Text.size()), Inflater->go_to_end());
    Inflater.reset();
    EXPECT_EQ(Prefix + CompressedSize, Source.position());
}

TEST(Inflater, StopsAtCorruptAndTruncatedInput)
{
    std::vector<uint8_t> text(20000);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>(i * i >> 5);
    const std::vector<uint8_t> good = test::zlibDeflate(text);

    std::vector<uint8_t> corrupt = good;
    // Only the second half is damaged, so some good output comes first and the restart below has
    // intact bytes to read.
    for (size_t i = corrupt.size() / 2; i < corrupt.size(); ++i)
        corrupt[i] ^= 0x5A;
    test::MemoryBqFile corruptSource(corrupt);
    std::unique_ptr<bq_file> f(zlib_adapter::make_inflater(corruptSource.file()));
    // A little larger than the text, so that one read asks for more than there can be and its
    // result shows where the data stopped.
    std::vector<uint8_t> out(text.size() + 100);
    const int got = f->read_bytes(out.data(), static_cast<int>(out.size()));
    EXPECT_LT(got, static_cast<int>(text.size()));
    EXPECT_EQ(0, f->read_bytes(out.data(), 10)); // an inflater in error delivers nothing
    EXPECT_FALSE(f->get_eof());
    // A forward seek cannot pass the last byte that was inflated and answers the position it
    // reached.
    EXPECT_EQ(got, f->set_position(got + 10));
    EXPECT_EQ(0, f->set_position(0)); // a backward seek restarts it
    EXPECT_EQ(10, f->read_bytes(out.data(), 10));
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 10, text.begin()));

    // Cut input is not damaged, it just runs out. What was inflated so far is delivered, and the
    // end is still not reported, which lets a caller tell a cut file from a complete one.
    const std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 3);
    test::MemoryBqFile cutSource(cut);
    std::unique_ptr<bq_file> g(zlib_adapter::make_inflater(cutSource.file()));
    const int partial = g->read_bytes(out.data(), static_cast<int>(out.size()));
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, static_cast<int>(text.size()));
    EXPECT_EQ(0, g->read_bytes(out.data(), 10));
    EXPECT_EQ(partial, g->go_to_end());
    EXPECT_FALSE(g->get_eof());

    test::MemoryBqFile empty(std::vector<uint8_t>{});
    std::unique_ptr<bq_file> h(zlib_adapter::make_inflater(empty.file()));
    EXPECT_EQ(0, h->read_bytes(out.data(), 10));
    // With no input a seek stays at 0.
    EXPECT_EQ(0, h->set_position(100));
}
