/*
 * Turns the promotion's binary data into structures: a header with language codes, a configuration
 * of game records, and an archive whose entries go to a visitor. It also splits "key:value;" text
 * into pairs and looks values up by key. The binary parsers walk a cursor forward through the
 * fields in stored order, check each stored length before taking that many bytes, and stop at the
 * first failure. A false result can come after some records were already stored or visited, so
 * callers must test it before relying on the output.
 */
#include "promo/KivConfigFile.h"

#include <cstring>

#include "engine/video/CByteCursor.h"
#include "game/core/GameLog.h"
#include "promo/KivFiles.h"

namespace
{

//! A fixed-width text field of exactly n bytes into a zero-ended array.
bool fixedText(viz::video::CByteCursor& in, char* out, size_t n)
{
    // The array needs room for n + 1 bytes, the last for the ending zero.
    if (!in.read(out, n))
        return false;
    out[n] = 0;
    return true;
}

//! A text with a signed one-byte length of at most max.
bool shortText(viz::video::CByteCursor& in, char* out, int max)
{
    int8_t length;
    // The length is signed, so a stored byte of 0x80 or more reads as negative and is refused; out
    // needs max + 1 bytes.
    if (!in.readS8(length) || length < 0 || length > max)
        return false;
    return fixedText(in, out, size_t(length));
}

} // namespace

bool parseKivData(const uint8_t* data, size_t size, SKivData& out)
{
    viz::video::CByteCursor in(data, size);
    int8_t count;
    if (!in.read(out.game, 5) || !in.read(out.version, 6) || !in.readS8(count) || count < 0) {
        gameLog("kivdata: truncated or invalid\n");
        return false;
    }
    // The last byte of each field is overwritten to guarantee an end, leaving 4 usable characters
    // for the game and 5 for the version.
    out.game[4] = 0;
    out.version[5] = 0;
    out.languageCount = count;
    out.languages.clear();
    for (int i = 0; i < count; ++i) {
        const uint8_t* code = in.take(2);
        if (!code) {
            gameLog("kivdata: truncated language codes\n");
            return false;
        }
        // The two bytes carry no ending zero, so the length is given explicitly.
        out.languages.emplace_back(reinterpret_cast<const char*>(code), 2);
    }
    return true;
}

KivPairs parseKivBlock(const char* text, size_t length)
{
    KivPairs pairs;
    if (length > kKivMaxBlock)
        length = kKivMaxBlock;
    const std::string block(text, strnlen(text, length));
    size_t at = 0;
    while (at < block.size() && pairs.size() < kKivMaxPairs) {
        const size_t colon = block.find(':', at);
        const size_t semicolon = block.find(';', at);
        // A last pair without its semicolon is dropped: "x;us:5;de:7" passes over x, yields us
        // with 5, and stops at de.
        if (colon == std::string::npos || semicolon == std::string::npos)
            break;
        if (semicolon < colon) {
            // A piece without its key: pass over it.
            at = semicolon + 1;
            continue;
        }
        pairs.emplace_back(block.substr(at, colon - at),
                           block.substr(colon + 1, semicolon - colon - 1));
        at = semicolon + 1;
    }
    return pairs;
}

const std::string* findKivPair(const KivPairs& pairs, const char* country)
{
    const std::string* found = nullptr;
    for (const auto& pair : pairs) {
        // The search runs on after a match, so the last of several equal keys wins. The pointer
        // refers into pairs and is valid only while that list lives unchanged.
        if (strcasecmp(pair.first.c_str(), country) == 0)
            found = &pair.second;
    }
    return found;
}

bool parseKivConfig(const uint8_t* data, size_t size, std::vector<SKivConfigGame>& out)
{
    out.clear();
    viz::video::CByteCursor in(data, size);
    char version[7];
    if (!fixedText(in, version, 6) || std::strcmp(version, "v1.4.0") != 0) {
        trace(32, "Old or invalid config file, version:\n");
        return false;
    }
    int32_t count;
    // A configuration without a game is as damaged as a cut one.
    if (!in.readS32(count) || count < 1 || count > kKivMaxGames) {
        gameLog("promotion configuration: bad game count\n");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        SKivConfigGame game;
        int32_t lengths[6];
        // From here ok gates every further read, so a failure anywhere in the record skips the
        // rest and reaches the single check below.
        bool ok = fixedText(in, game.code, 4) && fixedText(in, game.demoCode, 4);
        for (int p = 0; ok && p < 4; ++p)
            ok = in.readS32(game.priorities[p]);
        // All six lengths are stored ahead of the first block, hence one loop for the lengths and
        // another for the texts. The sign is tested before the cast to size_t.
        for (int b = 0; ok && b < 6; ++b)
            ok = in.readS32(lengths[b]) && lengths[b] >= 0 && size_t(lengths[b]) <= kKivMaxBlock;
        for (int b = 0; ok && b < 6; ++b) {
            const uint8_t* bytes = in.take(size_t(lengths[b]));
            ok = bytes != nullptr;
            if (ok) {
                const char* text = reinterpret_cast<const char*>(bytes);
                // The text ends at its first zero, while the cursor has already moved past the
                // block's full stored length.
                game.blocks[b].assign(text, strnlen(text, size_t(lengths[b])));
            }
        }
        ok = ok && fixedText(in, game.md5, 32) && shortText(in, game.url, 127) &&
             shortText(in, game.fileName, 14);
        if (!ok) {
            gameLog("promotion configuration: game record %d is cut or malformed\n", i);
            return false;
        }
        trace(32, "GameCode:%s\n", game.code);
        trace(32, "MD5:%s\n", game.md5);
        trace(32, "URL:%s\n", game.url);
        trace(32, "fileName:%s\n", game.fileName);
        // Only complete records are added; those before a malformed one stay in out although the
        // result is false.
        out.push_back(game);
    }
    return true;
}

bool readKivConfig(const char* name, std::vector<SKivConfigGame>& out)
{
    // Cleared here too, because the parser does not run when the file cannot be read.
    out.clear();
    std::vector<uint8_t> bytes;
    return readKivFile(name, bytes, kKivBufferSize) &&
           parseKivConfig(bytes.data(), bytes.size(), out);
}

bool parseKivDemoData(const uint8_t* data, size_t size, int languages, const KivDemoVisitor& visit)
{
    viz::video::CByteCursor in(data, size);
    int32_t games;
    if (!in.readS32(games) || games < 0 || games > kKivMaxGames || languages < 0 ||
        languages > 127) {
        gameLog("demodata: bad game count\n");
        return false;
    }
    // Each game has one entry plus two per language: 3 games in 2 languages make 3 * (1 + 4) = 15
    // entries.
    const int entries = games * (1 + 2 * languages);
    for (int i = 0; i < entries; ++i) {
        int32_t nameLength, dataLength;
        const uint8_t* name = nullptr;
        const uint8_t* bytes = nullptr;
        // The order of these conditions is the stored layout: name length, name, data length,
        // data. Each take depends on the length checked just before it.
        const bool ok = in.readS32(nameLength) && nameLength >= 0 && nameLength <= 48 &&
                        (name = in.take(size_t(nameLength))) != nullptr && in.readS32(dataLength) &&
                        dataLength >= 0 && size_t(dataLength) <= kKivBufferSize &&
                        (bytes = in.take(size_t(dataLength))) != nullptr;
        if (!ok) {
            gameLog("demodata: entry %d is cut or malformed\n", i);
            return false;
        }
        const char* text = reinterpret_cast<const char*>(name);
        // A visitor that returns false ends the walk, and the caller gets the same false as for a
        // malformed entry, but without a log line.
        if (!visit(std::string(text, strnlen(text, size_t(nameLength))), bytes, size_t(dataLength)))
            return false;
    }
    return true;
}
