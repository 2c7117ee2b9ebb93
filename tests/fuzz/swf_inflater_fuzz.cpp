// Inflates the input as a compressed movie body: reads it in chunks whose
// sizes come from the input itself, seeks back and forth, then to the end.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <memory>

#include "swf/base/bq_file.h"
#include "swf/base/zlib_adapter.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/MemoryBqFile.h"

using namespace swfplayer;

// Each input byte serves twice, as part of the compressed stream and as the size of one read. The
// first pass counts the bytes delivered, and that total is then the yardstick for the reported
// position, the two seeks and the final run to the end. A broken count ends in an abort, which the
// fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::MemoryBqFile source(std::vector<uint8_t>(data, data + size));
    std::unique_ptr<bq_file> f(zlib_adapter::make_inflater(source.file()));
    static unsigned char chunk[70000];
    int total = 0;
    for (size_t i = 0;; ++i) {
        // Sizes run from 1 to 255 * 257 + 1 = 65536, which fits the 70000-byte chunk. A request is
        // never for zero bytes, so a result of 0 can stand for the end of the data.
        const int want = 1 + (size ? data[i % size] * 257 : 0);
        const int got = f->read_bytes(chunk, want);
        if (got < 0 || got > want)
            std::abort();
        total += got;
        if (got == 0)
            break;
    }
    if (f->get_position() != total)
        std::abort();
    f->set_position(total / 2);
    f->read_bytes(chunk, 100);
    f->set_position(total / 3);
    if (f->go_to_end() > total)
        std::abort();
    // The inflater is destroyed first, so the position checked below includes whatever its
    // destructor does to the source.
    f.reset();
    if (source.position() > static_cast<int>(size))
        std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<uint8_t> text(50000);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>((i * 31) ^ (i >> 7));
    const std::vector<uint8_t> deflated = test::zlibDeflate(text);
    std::vector<uint8_t> withTail = test::zlibDeflate(test::bytesOf("short movie body"));
    withTail.insert(withTail.end(), 100, 0xCC);
    std::vector<uint8_t> corrupt = deflated;
    // One damaged byte in the middle leaves the header intact, so the error is met only after
    // decoding has begun.
    corrupt[corrupt.size() / 2] ^= 0xFF;
    return {deflated,
            withTail,
            corrupt,
            std::vector<uint8_t>(deflated.begin(), deflated.begin() + 100),
            {}};
}
