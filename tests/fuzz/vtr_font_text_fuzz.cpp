// Treats the input as a text: decodes, measures, draws, cuts, wraps, pages
// and finds a link in it with a font built in code, and draws a number read
// from its first bytes.
#include "tests/fuzz/FuzzTarget.h"

#include <string>
#include <vector>

#include "online/gles/CGLImage.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "tests/support/OnlineTest.h"

// Drives one font object through its text calls and records the drawing instead of showing it. The
// first byte sets the wrap width (1 to 256) and several small arguments, and the rest is the text,
// which ends for the font at its first zero byte. The sprite is built once and shared by all
// inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CVantorASprite sprite;
    // Static like the sprite, which keeps a pointer to it from one input to the next.
    static vantor::CGLImage picture;
    static const bool loaded = [] {
        const test::Bytes bytes = test::fontSprite(4, 6, 10);
        sprite.m_pImage = &picture;
        return sprite.Load(bytes.data(), int(bytes.size()), 0);
    }();
    if (!loaded || size < 2)
        return 0;
    const int width = data[0] + 1;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CVantorFont font;
    font.SetSprite(&sprite);
    test::RecordingGraphics graphics;
    font.UpdateStringSize(text.c_str());
    font.DrawString(&graphics, text.c_str(), 5, 5, data[0] & 63);
    font.DrawString(&graphics, text.c_str(), 5, 5, 20, width);
    font.DrawScrollString(&graphics, text.c_str(), 0, 0, width);
    font.InitPage(text.c_str(), width);
    font.DrawPage(&graphics, text.c_str(), 240, 160, 3, data[0] % 5);
    font.DrawPage(&graphics, "short", 240, 160, 32, 0);
    int link[4] = {};
    const int length = int(text.size());
    // The two positions come from the text's byte length (30 bytes give 10 and 15), so they can
    // fall inside a multi-byte character.
    font.InitLinkPosition(text.c_str(), 0, 0, width, length / 3, length / 2, link);
    // Big-endian: 0x20 'H' 'e' 'l' gives 0x2048656C, and a two-byte input fills only the low 16
    // bits.
    int value = 0;
    for (size_t i = 0; i < 4 && i < size; ++i)
        value = value << 8 | data[i];
    font.DrawNumber(&graphics, value, 400, 10, data[0] & 63);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    auto seed = [](const std::string& text) {
        return std::vector<uint8_t>(text.begin(), text.end());
    };
    return {seed("\x20Hello world, this wraps|twice\n"),
            seed("\x05\xC3\xA9t\xC3\xA9 \xE2\x82\xAC 5"), seed("\xFF\xE9\xC3\xE2\x82"),
            seed("\x01" + std::string(300, ' '))};
}
