/*
 * Builds texture bytes for tests: a whole BTEX file from a spec, or PVRTC blocks that can serve as
 * its data. makeBtex does not check that the fields agree, so a test can describe a broken file by
 * changing one of them. The colour helpers pack the fields that pvrtcBlock joins with the
 * modulation word.
 */
#include "tests/support/TextureBuilder.h"

#include "tests/support/ByteWriter.h"

namespace test
{

std::vector<uint8_t> makeBtex(const SBtexSpec& spec)
{
    ByteWriter w;
    w.fixedText(spec.Magic, 4).fixedText(spec.Kind, 4);
    w.u32(spec.HeaderSize).u32(spec.Height).u32(spec.Width).u32(spec.MipMapCount).u32(spec.Flags);
    // A negative DataSize stands for the real size of Data; any other value is written as given,
    // even when it disagrees with the data.
    w.u32(spec.DataSize < 0 ? static_cast<uint32_t>(spec.Data.size())
                            : static_cast<uint32_t>(spec.DataSize));
    w.u32(spec.BitsPerPixel);
    w.u32(0xF800).u32(0x07E0).u32(0x001F).u32(0); // masks, not read
    w.fixedText(spec.Tag, 4).u32(1);
    w.bytes(spec.Data);
    return w.take();
}

std::vector<uint8_t> pvrtcBlock(uint32_t modulation, uint16_t colorA, uint16_t colorB,
                                bool modeFlag)
{
    ByteWriter w;
    w.u32(modulation);
    // Colour B takes the upper half. Bit 0 of colour A gives way to the mode flag: 0x8001 without
    // the flag is stored as 0x8000.
    w.u32(static_cast<uint32_t>(colorB) << 16 | (colorA & 0xFFFEu) | (modeFlag ? 1u : 0u));
    return w.take();
}

uint16_t pvrtcOpaqueA(unsigned r5, unsigned g5, unsigned b4)
{
    // Bit 15 marks the colour opaque, and blue moves up by one to leave bit 0 to the mode flag.
    // Full red alone, 31, gives 0xFC00.
    return static_cast<uint16_t>(0x8000 | r5 << 10 | g5 << 5 | b4 << 1);
}

uint16_t pvrtcOpaqueB(unsigned r5, unsigned g5, unsigned b5)
{
    return static_cast<uint16_t>(0x8000 | r5 << 10 | g5 << 5 | b5);
}

uint16_t pvrtcTranslucentB(unsigned a3, unsigned r4, unsigned g4, unsigned b4)
{
    // The arguments are not masked: a3 must stay at 7 or below, or it would set bit 15, the opaque
    // mark.
    return static_cast<uint16_t>(a3 << 12 | r4 << 8 | g4 << 4 | b4);
}

std::vector<uint8_t> repeatBlock(const std::vector<uint8_t>& block, size_t count)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < count; ++i)
        out.insert(out.end(), block.begin(), block.end());
    return out;
}

} // namespace test
