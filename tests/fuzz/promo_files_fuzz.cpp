// The promotion's packaged and downloaded files through their readers: the
// first byte picks the format (configuration, "kivdata", "demodata",
// "strings.bar", "textures" with its pack entries and screenshots, "window"
// blobs, picture records, the pages' font, a free edition's check text), the
// rest is the file.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/video/CByteCursor.h"
#include "promo/KIV.h"
#include "promo/KivConfigFile.h"
#include "promo/KivFiles.h"
#include "promo/KivFont.h"
#include "promo/KivGame.h"
#include "promo/KivPictureRecord.h"
#include "promo/KivUpdater.h"
#include "promo/KivcStr.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PromoFiles.h"

namespace
{

// Runs one reader per input, chosen by the first byte, and checks none of the results. The
// configuration, data, font and record readers parse straight from the input buffer. The strings
// and textures readers take no buffer, so their bytes go into a bundle folder under the expected
// name first. Those two also fill static state, which is freed before the branch ends so that the
// next input does not meet it. The seeds carry the same selector byte in front of a well-formed
// file.
test::PromoFolders& folders()
{
    // Built on first use and kept for the whole process, so the strings and textures inputs share
    // one set of folders.
    static test::PromoFolders instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector byte must exist; an input of one byte is still run, with an empty body.
    if (size < 1)
        return 0;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    const test::Bytes bytes(body, body + length);
    // The remainder lets every byte value select a reader: 8 picks the configuration again, and 5
    // or 13 fall to the default branch.
    switch (data[0] % 8) {
    case 0: {
        std::vector<SKivConfigGame> games;
        parseKivConfig(body, length, games);
        for (const SKivConfigGame& game : games) {
            // A block is pair text such as "US:3;GB:4;", parsed again on each round before its
            // "US" entry is looked up.
            for (const std::string& block : game.blocks)
                findKivPair(parseKivBlock(block.data(), block.size()), "US");
        }
        break;
    }
    case 1: {
        SKivData kiv;
        parseKivData(body, length, kiv);
        break;
    }
    case 2:
        // The name check is run for its own sake: with "|| true" the callback answers true
        // whatever the check says.
        parseKivDemoData(body, length, 2, [](const std::string& name, const uint8_t*, size_t) {
            return isSafeKivFileName(name.c_str()) || true;
        });
        break;
    case 3:
        folders().bundle("strings.bar", bytes);
        for (int language = 0; language < 6; ++language) {
            // Texts are asked for only after their language has loaded, ids 0 to 51.
            if (KivcStr::LoadTexts(language)) {
                for (int id = 0; id < 52; ++id)
                    KivcStr::GetNSString(id);
            }
        }
        KivcStr::Free();
        break;
    case 4: {
        folders().bundle("textures", bytes);
        // The code and language set here match the entry "GAME_en.KIV" in the textures seed.
        std::snprintf(KIV::s_kivDataGame, sizeof KIV::s_kivDataGame, "GAME");
        std::snprintf(KIV::s_kivDataLang, sizeof KIV::s_kivDataLang, "en");
        std::snprintf(KIV::s_kivDataLocale, sizeof KIV::s_kivDataLocale, "US");
        if (KivGame::ReadPackIndex()) {
            KivGame::getMainShortTitle();
            KivGame game;
            game.SetCode("GAME");
            // Out of the carousels, so the entry is read without its cover (no GL here).
            for (int slot = 1; slot < 4; ++slot)
                game.SetPriority(0, slot);
            game.CheckForStatus();
            game.LoadRes();
            // The screenshots as a worker reads them (decoded, no GL).
            if (std::shared_ptr<SKivShotJob> job = game.makeShotJob())
                KivGame::runShotJob(*job);
        }
        // Runs whether or not the index could be read, and after the game above has gone out of
        // scope.
        KivGame::FreePackIndex();
        break;
    }
    case 6: {
        std::vector<SKivGlyph> glyphs;
        int line = 0;
        SKivPicture atlas;
        KivFont::parse(body, length, glyphs, line, atlas);
        break;
    }
    case 7:
        // The expected number follows the body's length, so an input can match it: the seed
        // "en:35" has 5 bytes, and 5 * 7 is 35.
        KivUpdater::demoCheckAccepts(std::string(body, body + length), "en", length * 7);
        break;
    default: {
        viz::video::CByteCursor in(body, length);
        const uint8_t* picture;
        size_t pictureSize;
        // Ends at the first refused record or when no bytes remain.
        while (in.remaining() > 0 && readPictureRecord(in, picture, pictureSize)) {
        }
        // The first cursor has been used up by the records, so the pack entry is read from the
        // start with a new one.
        viz::video::CByteCursor again(body, length);
        KivGame game;
        game.readPackEntry(again, false);
        break;
    }
    }
    return 0;
}

//! A font of one glyph over a small atlas.
test::Bytes fontSeed()
{
    test::ByteWriter w;
    w.text("KVF1").u16(12).u16(9).u32(1);
    w.u32('A').u16(0).u16(0).u8(4).u8(4).u8(0).u8(2).u8(5);
    const test::Bytes png = test::rgbaPng(8, 8, 255, 255, 255, 255);
    // The atlas follows its own byte count, so the count must be taken from the finished PNG.
    w.u32(uint32_t(png.size())).bytes(png);
    return w.take();
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    // Takes the bytes by value, so putting the tag in front leaves the caller's copy alone.
    auto tagged = [](uint8_t tag, test::Bytes bytes) {
        bytes.insert(bytes.begin(), tag);
        return bytes;
    };
    test::SKivGameSpec game;
    game.blocks[0] = "US:3;GB:4;";
    game.blocks[5] = "US:$1;";
    game.fileName = "GAME_en.KIV";
    const test::Bytes cover = test::solidPng(4, 6, 1, 2, 3);
    // Each tag is the case that reads the bytes. The seed for 2 holds, low byte first, the number
    // 1, then 4 and the four characters "a.pn", then 1 and the single byte "x".
    return {
        tagged(0, test::kivConfigOf({game, game})),
        tagged(1, test::kivDataOf("GAME", "1.0.0", {"en", "de"})),
        tagged(2, {1, 0, 0, 0, 4, 0, 0, 0, 'a', '.', 'p', 'n', 1, 0, 0, 0, 'x'}),
        tagged(3, test::stringsBarOf({u"one", u"", u"three"})),
        tagged(4, test::texturesOf({{"GAME_en.KIV", test::packEntryOf(cover, u"Game")}})),
        tagged(5, test::packEntryOf(cover, u"Game")),
        tagged(6, fontSeed()),
        tagged(7, {'e', 'n', ':', '3', '5'}),
    };
}
