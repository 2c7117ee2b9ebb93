#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

//! A "BTEX" texture file laid out field by field: the 8-byte prefix, the
//! 52-byte PVR header and the level data exactly as given.
struct SBtexSpec
{
    std::string Magic = "BTEX";
    std::string Kind = std::string("pvr\0", 4);
    uint32_t HeaderSize = 52;
    uint32_t Width = 1;
    uint32_t Height = 1;
    uint32_t MipMapCount = 0;
    //! Pixel type in the low byte, 0x8000 for alpha.
    uint32_t Flags = 0x12;
    uint32_t BitsPerPixel = 32;
    std::string Tag = "PVR!";
    std::vector<uint8_t> Data;
    //! The header's data size; by default the size of Data.
    int64_t DataSize = -1;
};
std::vector<uint8_t> makeBtex(const SBtexSpec& spec);

//! One PVRTC block: the modulation word, then the colour word made of
//! colour A (its 15-bit field: opacity flag and colour, bit 0 dropped), the
//! mode flag and colour B (16 bits).
std::vector<uint8_t> pvrtcBlock(uint32_t modulation, uint16_t colorA, uint16_t colorB,
                                bool modeFlag = false);

//! Colour fields of PVRTC blocks for opaque colours: A with 5, 5, 4 bits,
//! B with 5, 5, 5 bits of red, green and blue.
uint16_t pvrtcOpaqueA(unsigned r5, unsigned g5, unsigned b4);
uint16_t pvrtcOpaqueB(unsigned r5, unsigned g5, unsigned b5);
//! Translucent B: 3 bits alpha, 4 bits each of red, green, blue.
uint16_t pvrtcTranslucentB(unsigned a3, unsigned r4, unsigned g4, unsigned b4);

//! The block repeated count times.
std::vector<uint8_t> repeatBlock(const std::vector<uint8_t>& block, size_t count);

} // namespace test
