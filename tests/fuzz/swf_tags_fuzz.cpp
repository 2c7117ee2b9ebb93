// Walks the input as SWF tags through the bit stream, plain through the
// read-ahead buffer or, when the first byte is 'C', through the inflater,
// reading fields of every kind inside each tag and descending into sprites.
// The walk must end and never move backwards.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <memory>

#include "swf/base/bq_file.h"
#include "swf/base/bq_string.h"
#include "swf/base/buffered_file.h"
#include "swf/base/stream.h"
#include "swf/base/zlib_adapter.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/BitWriter.h"
#include "tests/support/MemoryBqFile.h"

using namespace swfplayer;

namespace
{

// Treats arbitrary bytes as a nested tag list. The entry point chooses the file wrapper, walkTags
// opens and closes tags and calls itself for sprites, and readFields picks a pattern of reads from
// the tag type without regard to what that tag really holds. They all share one stream, whose
// position carries over from tag to tag. Each open_tag is therefore paired with a close_tag, also
// around a nested walk.
void readFields(stream& in, int type)
{
    bq_string text;
    switch (type % 6) {
    case 0: { // a RECT-like record: a width, then four fields
        // Five bits give a width of 0 to 31, so the widths 0 and 1 are asked of the signed read as
        // well.
        const int bits = static_cast<int>(in.read_uint(5));
        for (int i = 0; i < 4; ++i)
            in.read_sint(bits);
        break;
    }
    case 1:
        in.read_string(text);
        break;
    case 2:
        in.read_string_with_length(text);
        break;
    case 3:
        in.read_float16();
        in.read_fixed();
        in.read_double();
        break;
    case 4:
        // Records until a zero flag, as shape and button records end.
        while (in.read_u8() != 0)
            in.read_vu32();
        break;
    default:
        in.read_string_with_length(static_cast<int>(in.read_u16()), text);
        break;
    }
}

// Handles one level of tags and recurses for sprites. The only normal way out is a tag of type 0,
// so the walk relies on open_tag giving 0 once the data has run out. Within a sprite that return
// leads back to the parent, whose close_tag then finishes the sprite tag itself.
void walkTags(stream& in, int depth)
{
    for (;;) {
        const int start = in.get_position();
        const int type = in.open_tag();
        // The outermost walk has depth 0, so at most five walks are nested. A sprite found at
        // depth 4 goes to readFields, where 39 % 6 = 3 selects the number reads.
        if (type == 39 && depth < 4) {
            in.read_u16(); // sprite id
            in.read_u16(); // frame count
            walkTags(in, depth + 1);
        } else {
            readFields(in, type);
        }
        in.close_tag();
        if (in.get_position() < start)
            std::abort(); // a tag walk moved backwards
        if (type == 0)
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::MemoryBqFile source(std::vector<uint8_t>(data, data + size));
    const bool compressed = size > 0 && data[0] == 'C';
    // The marker byte is not part of the zlib data, so it is stepped over before the inflater is
    // made on the source.
    source.file()->set_position(compressed ? 1 : 0);
    std::unique_ptr<bq_file> wrapper(compressed ? zlib_adapter::make_inflater(source.file())
                                                : get_buffered_file(source.file()));
    stream in(wrapper.get());
    walkTags(in, 0);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using test::BitWriter;
    // A width of 15 in five bits and four fields of 15 bits make 65 bits, so the record ends
    // inside a byte.
    const std::vector<uint8_t> rectBody = BitWriter()
                                              .bits(15, 5)
                                              .sbits(-300, 15)
                                              .sbits(300, 15)
                                              .sbits(-20, 15)
                                              .sbits(4000, 15)
                                              .take();
    // The two leading values match the id and frame count that walkTags reads before it descends.
    // The tag of type 0 ends the inner walk.
    const std::vector<uint8_t> sprite = BitWriter()
                                            .u16(5)
                                            .u16(2)
                                            .tag(6, rectBody)
                                            .tag(1, {})
                                            .tag(13, BitWriter().text("label").take())
                                            .tag(0, {})
                                            .take();
    // Outside the sprite, types 6, 14, 15, 16 and 17 lead to cases 0, 2, 3, 4 and 5 of readFields;
    // the label of type 13 inside it covers case 1. In tag 16 the flag 1 is followed by 0x80 0x01,
    // a variable-length 128, and the flag 0 ends the records.
    const std::vector<uint8_t> tags =
        BitWriter()
            .tag(6, rectBody)
            .tag(39, sprite)
            .tag(14, BitWriter().u8(5).text("hello", false).take())
            .tag(15, BitWriter().u16(0x3C00).u32(0x18000).u32(0).u32(0x40040000).take(), true)
            .tag(16, BitWriter().u8(1).u8(0x80).u8(1).u8(0).take())
            .tag(17, BitWriter().u16(3).text("abc", false).take())
            .tag(0, {})
            .take();
    std::vector<uint8_t> compressed{'C'};
    const std::vector<uint8_t> deflated = test::zlibDeflate(tags);
    compressed.insert(compressed.end(), deflated.begin(), deflated.end());
    std::vector<uint8_t> truncated(tags.begin(), tags.begin() + static_cast<long>(tags.size() / 2));
    // A tag header holds the type above six length bits. All six set means that a 32-bit length
    // follows, here 0xFFFFFFF0, which is -16 when taken as signed.
    std::vector<uint8_t> huge = BitWriter().u16(12 << 6 | 0x3F).u32(0xFFFFFFF0).u8(1).take();
    return {tags, compressed, truncated, huge, {}};
}
