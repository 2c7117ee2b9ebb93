/*
 * Checks the read buffer that get_buffered_file puts in front of another bq_file: which seeks and
 * reads it answers alone and which reach the source. MemoryBqFile counts the reads and seeks it
 * receives, which makes the difference visible. The source runs ahead of the reader, so position
 * and end of file have to be reported from the reader's side.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "swf/base/bq_file.h"
#include "swf/base/buffered_file.h"
#include "tests/support/MemoryBqFile.h"

using namespace swfplayer;

namespace
{

std::vector<uint8_t> counting(int n)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    // Adding i / 256 keeps the pattern from repeating every 256 bytes: index 0 gives 0, but index
    // 256 gives 1792 + 1, cut to 1. Data from the wrong block therefore shows.
    for (int i = 0; i < n; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

std::vector<uint8_t> readN(bq_file* f, int n)
{
    std::vector<uint8_t> out(static_cast<size_t>(n));
    // Cutting the vector to the count read lets a short read be compared with a shorter slice.
    out.resize(static_cast<size_t>(f->read_bytes(out.data(), n)));
    return out;
}

std::vector<uint8_t> slice(const std::vector<uint8_t>& v, int from, int n)
{
    return std::vector<uint8_t>(v.begin() + from, v.begin() + from + n);
}

} // namespace

TEST(BufferedFile, SeeksInsideTheBufferWithoutTheSource)
{
    const std::vector<uint8_t> bytes = counting(10000);
    test::MemoryBqFile source(bytes);
    std::unique_ptr<bq_file> f(get_buffered_file(source.file()));

    EXPECT_EQ(slice(bytes, 0, 10), readN(f.get(), 10));
    const int reads = source.reads();
    // The buffered file answers a seek with the new position, not with 0 as the file on disk does.
    EXPECT_EQ(5, f->set_position(5));
    EXPECT_EQ(slice(bytes, 5, 5), readN(f.get(), 5));
    EXPECT_EQ(10, f->get_position());
    EXPECT_EQ(reads, source.reads());
    EXPECT_EQ(0, source.seeks());

    EXPECT_EQ(5010, f->set_position(5010)); // beyond the buffer: the source seeks
    EXPECT_EQ(1, source.seeks());
    EXPECT_EQ(slice(bytes, 5010, 4000), readN(f.get(), 4000)); // across a refill
    EXPECT_EQ(9010, f->get_position());
    // Only 10000 - 9010 = 990 bytes are left, so the request for 5000 comes back short.
    EXPECT_EQ(slice(bytes, 9010, 990), readN(f.get(), 5000));
    EXPECT_TRUE(f->get_eof());
}

TEST(BufferedFile, EndOfFileOnlyWhenTheBufferIsEmptyToo)
{
    const std::vector<uint8_t> bytes = counting(100);
    test::MemoryBqFile source(bytes);
    std::unique_ptr<bq_file> f(get_buffered_file(source.file()));

    EXPECT_EQ(slice(bytes, 0, 10), readN(f.get(), 10));
    EXPECT_TRUE(source.file()->get_eof()); // the source gave everything at once
    EXPECT_FALSE(f->get_eof());
    EXPECT_EQ(slice(bytes, 10, 90), readN(f.get(), 200));
    EXPECT_TRUE(f->get_eof());

    f->set_position(200); // past the end goes to the source
    EXPECT_EQ(1, source.seeks());
    EXPECT_TRUE(readN(f.get(), 10).empty());

    EXPECT_EQ(0, f->go_to_end());
    EXPECT_EQ(100, f->get_position());
    // Seeking back from the end must make the bytes readable again.
    f->set_position(50);
    EXPECT_EQ(slice(bytes, 50, 50), readN(f.get(), 100));
    // The buffer takes no writes and answers 0, unlike the file on disk, which answers the count.
    EXPECT_EQ(0, f->write_bytes("x", 1));
}
