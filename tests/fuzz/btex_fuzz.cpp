// Runs the "BTEX" reader over arbitrary bytes the way a texture reads a
// file: the prefix, then the header and levels, then every PVRTC level
// decoded and every other level read to its end.
#include "tests/fuzz/FuzzTarget.h"

#include <vector>

#include "engine/io/IReadFile.h"
#include "engine/video/CBTEXLoader.h"
#include "engine/video/CFileBytes.h"
#include "engine/video/CPVRTCDecoder.h"
#include "tests/support/TextureBuilder.h"

using namespace viz;

// The input passes through three gates: its length, a full-size prefix read and the parser's
// verdict. A refusal at the last two still reaches the drop at the end, so no run leaks the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The length is passed on as s32, so a larger size would turn negative in the cast.
    if (size > 0x7FFFFFFF)
        return 0;
    io::IReadFile* file = io::createMemoryReadFile(const_cast<uint8_t*>(data),
                                                   static_cast<s32>(size), "fuzz.btex", false);
    u8 prefix[video::CBTEXLoader::PrefixSize];
    const s32 got = file->read(prefix, sizeof(prefix));
    // The count is tested first, so a file shorter than the prefix never has the unset bytes of
    // the array examined.
    if (got == static_cast<s32>(sizeof(prefix)) &&
        video::CBTEXLoader::hasPVRPrefix(prefix, sizeof(prefix))) {
        // The block ends before the file is dropped, so this object never outlives the file it was
        // given.
        video::CFileBytes bytes(file);
        video::SBTEXTexture texture;
        if (video::CBTEXLoader::parse(bytes.data(), bytes.size(), texture)) {
            volatile u32 sink = 0;
            for (u32 i = 0; i < texture.LevelCount; ++i) {
                const video::SBTEXLevel& level = texture.Levels[i];
                if (texture.Compressed) {
                    // Four bytes per pixel, so a 16 by 8 level takes 512. The cast comes first to
                    // keep the product out of 32-bit arithmetic. The exact size puts a write past
                    // the last pixel outside the allocation.
                    std::vector<u8> out(static_cast<size_t>(level.Width) * level.Height * 4);
                    video::CPVRTCDecoder::decode(level.Data, level.Size, level.Width, level.Height,
                                                 texture.TwoBitsPerPixel, texture.HasAlpha,
                                                 out.data());
                    sink = sink + out.back();
                } else {
                    // Reading both ends checks the level's whole range against the buffer; it
                    // needs a Size of at least 1.
                    sink = sink + level.Data[0] + level.Data[level.Size - 1];
                }
            }
        }
    }
    file->drop();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    test::SBtexSpec rgba;
    rgba.Width = 4;
    rgba.Height = 2;
    rgba.MipMapCount = 2;
    // MipMapCount leaves out the top level: 4x2, 2x1 and 1x1 give 8 + 2 + 1 pixels.
    rgba.Data.assign((8 + 2 + 1) * 4, 0x7F);
    seeds.push_back(test::makeBtex(rgba));

    test::SBtexSpec argb = rgba;
    argb.Flags = 0x01;
    argb.BitsPerPixel = 16;
    argb.Data.assign((8 + 2 + 1) * 2, 0x81);
    seeds.push_back(test::makeBtex(argb));

    const std::vector<uint8_t> block = test::pvrtcBlock(0x1B2C3D4E, test::pvrtcOpaqueA(31, 4, 2),
                                                        test::pvrtcTranslucentB(3, 1, 15, 7), true);
    test::SBtexSpec pvrtc4;
    pvrtc4.Flags = 0x8019;
    pvrtc4.BitsPerPixel = 4;
    pvrtc4.Width = 16;
    pvrtc4.Height = 8;
    pvrtc4.MipMapCount = 4;
    // Counted in blocks of 4x4 pixels, at least two each way: 16x8 takes 4 * 2 = 8, and each of
    // the four smaller levels takes the minimum of 4.
    pvrtc4.Data = test::repeatBlock(block, 8 + 4 + 4 + 4 + 4);
    seeds.push_back(test::makeBtex(pvrtc4));

    test::SBtexSpec pvrtc2 = pvrtc4;
    pvrtc2.Flags = 0x18;
    pvrtc2.BitsPerPixel = 2;
    pvrtc2.Width = 32;
    pvrtc2.Height = 32;
    pvrtc2.MipMapCount = 1;
    // Blocks are 8x4 pixels at two bits: 4 * 8 for 32x32, then 2 * 4 for 16x16.
    pvrtc2.Data = test::repeatBlock(block, 32 + 8);
    seeds.push_back(test::makeBtex(pvrtc2));
    return seeds;
}
