// Reads arbitrary bytes as the avatar chooser reads a chosen file (a PNG or
// a JPEG told by its first bytes, into the avatar's cells) and as an Exif
// segment, and reads the corners of what it answers.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/video/IImage.h"
#include "online/platform/AvatarReader.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/PhotoBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AvatarReader::exifOrientation(data, size);
    E_PICTURE_REFUSAL refusal = EPR_NONE;
    viz::video::IImage* square = AvatarReader::readMemory(data, size, 64, refusal);
    if (square) {
        const viz::u32 last = viz::u32(square->getDimension().Width - 1);
        volatile viz::u32 sink = square->getPixel(0, 0).color + square->getPixel(last, last).color;
        (void)sink;
        square->drop();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    test::SPhotoSpec photo;
    photo.Width = 24;
    photo.Height = 18;
    photo.Row = test::halvesRows(24, {200, 30, 30}, {30, 30, 200});
    for (int kind = 0; kind < 4; ++kind) {
        photo.Orientation = kind == 0 ? 6 : kind == 1 ? 8 : 0;
        photo.BigEndianExif = kind == 1;
        photo.Progressive = kind == 2;
        photo.Jfif = kind == 3;
        seeds.push_back(test::makePhoto(photo));
    }
    test::SPhotoSpec grey;
    grey.Width = grey.Height = 9;
    grey.Components = 1;
    grey.Row = [](uint32_t y, uint8_t* row) {
        for (int x = 0; x < 9; ++x)
            row[x] = uint8_t(x * 20 + y);
    };
    seeds.push_back(test::makePhoto(grey));
    seeds.push_back(test::exifPayload(3, true));
    for (const bool interlaced : {false, true}) {
        test::SPngSpec png;
        png.Width = 11;
        png.Height = 7;
        png.ColorType = 6;
        png.Interlaced = interlaced;
        for (size_t i = 0; i < size_t(11 * 7 * 4); ++i)
            png.Rows.push_back(uint8_t(i * 13));
        seeds.push_back(test::makePng(png));
    }
    test::SPngSpec palette;
    palette.Width = 8;
    palette.Height = 3;
    palette.ColorType = 3;
    palette.BitDepth = 2;
    palette.Rows = {0x1B, 0xE4, 0x1B, 0xE4, 0x1B, 0xE4};
    palette.Palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    palette.PaletteAlpha = {255, 128};
    seeds.push_back(test::makePng(palette));
    // Data going on past the last row, scans past the most a picture may
    // hold, and warnings.
    seeds.push_back(test::withDataPastRows(test::makePng(palette), 64 << 10));
    seeds.push_back(test::repeatedScansJpeg(16, 100));
    seeds.push_back(test::withJunkComments(seeds[0], 20));
    return seeds;
}
