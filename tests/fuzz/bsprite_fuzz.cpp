// Parses the input as a ".bsprite" and paints every frame, frame-module and
// module of it, with every flag, through recording graphics.
#include "tests/fuzz/FuzzTarget.h"

#include <vector>

#include "online/gles/CGLImage.h"
#include "online/sprite/CVantorASprite.h"
#include "tests/support/OnlineTest.h"
#include "tools/online/BspriteWriter.h"

// Input that Load refuses ends the run; otherwise the sprite is given a local picture and painted
// into a recorder, frames first and single modules last.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    CVantorASprite sprite;
    vantor::CGLImage picture;
    if (!sprite.Load(data, int(size), 0))
        return 0;
    sprite.m_pImage = &picture;
    test::RecordingGraphics graphics;
    // Eight values cover each combination of three flag bits.
    for (int flags = 0; flags < 8; ++flags) {
        // Goes one index past both ends: with two frames, -1, 0, 1 and 2.
        for (int f = -1; f <= sprite.GetFrameCount(); ++f) {
            sprite.PaintFrame(&graphics, f, 10, 10, flags);
            sprite.PaintFModule(&graphics, f, 300, 0, 0, flags);
            // Keeps the log from growing across frames and flags.
            graphics.Calls.clear();
        }
    }
    for (int m = -1; m <= sprite.GetModuleCount(); ++m)
        sprite.PaintModule(&graphics, m, 0, 0, 0);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    tools::online::BspriteWriter sprite;
    sprite.Modules = {{0, 0, 10, 4}, {16, 0, 6, 8}};
    sprite.Frames.push_back({{{0, 2, 3, 0}, {1, 20, 0, 5}}, 0, 0, 30, 8});
    // Refers to module 1023 while the sprite has only two, so painting meets a missing module.
    sprite.Frames.push_back({{{1023, 0, 0, 7}}, 0, 0, 1, 1});
    return {sprite.build(), test::fontSprite(4, 6, 10)};
}
