/*
 * Turns the text manifests of a "promo" source folder into the binary files a game's promotion
 * pages load, and optionally into a sample host's file tree. Line readers check each manifest and
 * fill plain records; small append helpers then lay these out as little-endian bytes. build drives
 * the whole run and calls window for the picture pack and host for the web tree. Games and free
 * editions go through the same readers and record writers in both trees, so a layout change there
 * reaches both. The layouts carry no field names, so the order of the append calls is the format.
 */
#include "tools/promo/PromoContent.h"

#include "tools/promo/PromoFont.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/Md5.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/ManifestReader.h"
#include "tools/online/OnlineContent.h"
#include "tools/online/PaintedPiece.h"
#include "tools/online/PicturePainter.h"
#include "tools/online/SpriteSheet.h"

namespace tools::promo
{

namespace
{

namespace fs = std::filesystem;
using tools::content::ManifestReader;
using tools::content::readFile;
using tools::content::writeFile;
typedef std::vector<uint8_t> Bytes;

// A game line and its block lines. The code names the game's pack; the blocks stay empty unless a
// block line sets them, and are then written with length 0.
struct SGame
{
    std::string code, demo;
    long priorities[4] = {};
    uint8_t rgb[3] = {};
    std::string name, caption, description;
    std::string blocks[6];
};

struct SDemoText
{
    std::string language, title, description;
};

// A free edition: its English title and description, and those of the
// languages that have their own.
struct SDemo
{
    std::string code, title, description;
    uint8_t rgb[3] = {};
    std::vector<SDemoText> texts;

    // Null means the language has no text of its own and the caller falls back to English. The
    // pointer leads into texts, so it holds only until that vector changes.
    const SDemoText* textOf(const std::string& language) const
    {
        for (const SDemoText& text : texts) {
            if (text.language == language)
                return &text;
        }
        return nullptr;
    }
};

void u8(Bytes& out, uint8_t v)
{
    out.push_back(v);
}

// Low byte first: 0x1234 is stored as 34 12. u32 follows the same order.
void u16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void u32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Fills exactly width bytes, cutting a longer text and padding a shorter one with zeros. "ABCD" in
// 5 bytes gets a closing zero; in 4 bytes it gets none, so a reader must know the width.
void fixed(Bytes& out, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

// Reads three words from position at, checking that each exists before using it. A failure may
// leave the first components already set, so callers drop the whole record.
bool colour(const std::vector<std::string>& w, size_t at, uint8_t rgb[3])
{
    for (int i = 0; i < 3; ++i) {
        long value = 0;
        if (at + size_t(i) >= w.size() || !ManifestReader::number(w[at + size_t(i)], 0, 255, value))
            return false;
        rgb[i] = uint8_t(value);
    }
    return true;
}

// A solid picture, or with a border a frame whose inside is clear.
Bytes solid(int width, int height, const uint8_t rgb[3], int border = 0)
{
    Bytes rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With a border of 2, a 10 × 10 picture is clear from 2 to 7 both ways. A border of at
            // least half a side leaves no inside, and the picture comes out solid.
            const bool inside = border > 0 && x >= border && y >= border && x < width - border &&
                                y < height - border;
            if (inside)
                rgba.insert(rgba.end(), {0, 0, 0, 0});
            else
                rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
        }
    }
    return tools::online::OnlineContent::encodePNG(width, height, rgba);
}

// Wraps a picture as a zero byte, a 4-byte length and the data, so 100 bytes of PNG take 105.
Bytes record(const Bytes& picture)
{
    Bytes out;
    u8(out, 0);
    u32(out, uint32_t(picture.size()));
    append(out, picture);
    return out;
}

// The length in front counts bytes, not characters: "Ab" is written as 4 followed by four bytes,
// with no closing zero.
Bytes text16(const std::string& text)
{
    Bytes out;
    const Bytes units = PromoContent::utf16(text);
    u32(out, uint32_t(units.size()));
    append(out, units);
    return out;
}

// One game's pack: cover, icon, name, caption, description and three sample shots, in that fixed
// order and with no count or table. Each part carries its own length, so a reader steps from one
// to the next. Nothing here depends on a language.
Bytes packEntry(const SGame& game)
{
    Bytes out;
    append(out, record(PromoContent::coverPicture(160, 254, game.rgb)));
    append(out, record(solid(57, 57, game.rgb)));
    append(out, text16(game.name));
    append(out, text16(game.caption));
    append(out, text16(game.description));
    const uint8_t shots[3][3] = {{90, 90, 110}, {110, 90, 90}, {90, 110, 90}};
    for (const auto& shot : shots)
        append(out, record(solid(240, 160, shot)));
    return out;
}

// The lines may come in any order, and a repeated one replaces the earlier value. A missing line
// is no error here; build checks for that afterwards. The length limits on game and version leave
// room for a closing zero in the 5- and 6-byte fields build writes.
bool readKivData(const std::string& text, const std::string& where, std::string& game,
                 std::string& version, std::vector<std::string>& languages, std::string& error)
{
    return ManifestReader::read(
        text, where,
        [&](const std::vector<std::string>& w, std::string& e) {
            if (w[0] == "game" && w.size() == 2 && w[1].size() == 4) {
                game = w[1];
            } else if (w[0] == "version" && w.size() == 2 && w[1].size() <= 5) {
                version = w[1];
            } else if (w[0] == "languages" && w.size() >= 2 && w.size() <= 7) {
                languages.assign(w.begin() + 1, w.end());
                for (const std::string& code : languages) {
                    if (code.size() != 2) {
                        e = "a language code has two letters";
                        return false;
                    }
                }
            } else {
                e = "expected game <code>, version <text> or languages <codes>";
                return false;
            }
            return true;
        },
        error);
}

// Order matters in this manifest: a block line belongs to the latest game line and a freetext line
// to the latest free line, so either one without its parent is refused.
bool readGames(const std::string& text, const std::string& where, std::vector<SGame>& games,
               std::vector<SDemo>& demos, std::string& error)
{
    return ManifestReader::read(
        text, where,
        [&](const std::vector<std::string>& w, std::string& e) {
            // The 13 words are the keyword, two codes, four priorities, three colour values and
            // three texts. This exact count is what makes the fixed indexes up to w[12] valid.
            if (w[0] == "game" && w.size() == 13) {
                SGame game;
                game.code = w[1];
                game.demo = w[2];
                bool ok = game.code.size() == 4 && game.demo.size() == 4 &&
                          ManifestReader::plainName(game.code);
                for (int p = 0; ok && p < 4; ++p)
                    ok = ManifestReader::number(w[3 + size_t(p)], 0, 1000, game.priorities[p]);
                if (!ok || !colour(w, 7, game.rgb)) {
                    e = "game <code> <free code> <4 priorities> <r> <g> <b> <name> <caption> "
                        "<description>";
                    return false;
                }
                game.name = w[10];
                game.caption = w[11];
                game.description = w[12];
                games.push_back(game);
            } else if (w[0] == "block" && w.size() == 3 && !games.empty()) {
                long index = 0;
                if (!ManifestReader::number(w[1], 0, 5, index) || w[2].size() > 1022) {
                    e = "block <0-5> <pairs> after its game";
                    return false;
                }
                // A second line for the same block replaces the first.
                games.back().blocks[index] = w[2];
            } else if (w[0] == "free" && w.size() == 7) {
                SDemo demo;
                demo.code = w[1];
                if (demo.code.size() != 4 || !ManifestReader::plainName(demo.code) ||
                    !colour(w, 2, demo.rgb)) {
                    e = "free <code> <r> <g> <b> <title> <description>";
                    return false;
                }
                demo.title = w[5];
                demo.description = w[6];
                demos.push_back(demo);
            } else if (w[0] == "freetext") {
                // A second text for one language is refused because textOf returns the first
                // match, and the later one would silently go unused.
                if (w.size() != 4 || w[1].size() != 2 || demos.empty() ||
                    demos.back().textOf(w[1])) {
                    e = "freetext <language> <title> <description>, once a language after its "
                        "free line";
                    return false;
                }
                demos.back().texts.push_back({w[1], w[2], w[3]});
            } else {
                e = "expected a game, block, free or freetext line";
                return false;
            }
            return true;
        },
        error);
}

// One game record of a configuration: its pack's digest, URL and file name.
void configRecord(Bytes& config, const SGame& g, const std::string& md5, const std::string& url,
                  const std::string& fileName)
{
    // Besides the blocks, URL and file name, a record takes 82 bytes: 4 + 4 for the codes, 16 for
    // the priorities, 24 for the block lengths, 32 for the digest and two length bytes.
    fixed(config, g.code, 4);
    fixed(config, g.demo, 4);
    for (long p : g.priorities)
        u32(config, uint32_t(p));
    // All six lengths come first and the texts follow in a second run, so a reader has the whole
    // set of sizes before the first text.
    for (const std::string& block : g.blocks)
        u32(config, uint32_t(block.size()));
    for (const std::string& block : g.blocks)
        fixed(config, block, block.size());
    fixed(config, md5, 32);
    // One byte holds the length, so the URL must stay within 255 characters.
    // "/KivPackages/ABCD.KIV" takes 21.
    u8(config, uint8_t(url.size()));
    fixed(config, url, url.size());
    u8(config, uint8_t(fileName.size()));
    fixed(config, fileName, fileName.size());
}

// A free edition's files, named as the promotion keeps them: its icon, then
// its title and description in each language, the English ones for a
// language without its own.
std::vector<std::pair<std::string, Bytes>> demoFiles(const SDemo& demo,
                                                     const std::vector<std::string>& languages)
{
    std::vector<std::pair<std::string, Bytes>> files;
    // The icon must stay first and each language must add its title and then its description: host
    // finds the files of language l at 0, 1 + 2l and 2 + 2l.
    files.push_back({demo.code + "_icon.png", solid(57, 57, demo.rgb)});
    for (const std::string& language : languages) {
        const SDemoText* own = demo.textOf(language);
        const std::string& title = own ? own->title : demo.title;
        const std::string& description = own ? own->description : demo.description;
        files.push_back(
            {demo.code + "_gametitle_" + language + ".txt", Bytes(title.begin(), title.end())});
        files.push_back({demo.code + "_gamedescription_" + language + ".txt",
                         Bytes(description.begin(), description.end())});
    }
    return files;
}

// Writes one offset more than there are entries, so the size of entry i is offset i + 1 less
// offset i, the last one included. Entries of 10 and 6 bytes give the count 3 and the offsets 0,
// 10 and 16, counted from the end of the table.
Bytes indexedPack(const std::vector<Bytes>& entries)
{
    Bytes out;
    u16(out, uint16_t(entries.size() + 1));
    uint32_t at = 0;
    u32(out, 0);
    for (const Bytes& entry : entries)
        u32(out, at += uint32_t(entry.size()));
    for (const Bytes& entry : entries)
        append(out, entry);
    return out;
}

bool readStrings(const std::string& text, const std::string& where, size_t languages,
                 std::vector<std::vector<std::string>>& strings, std::string& error)
{
    return ManifestReader::read(
        text, where,
        [&](const std::vector<std::string>& w, std::string& e) {
            long id = 0;
            // The id must equal the number of rows read so far, so a row's index is its id,
            // without gaps or repeats. The exact word count lets build index any language of a row
            // unchecked.
            if (w.size() != 1 + languages || !ManifestReader::number(w[0], 0, 50, id) ||
                size_t(id) != strings.size()) {
                e = "<id, in order from 0 to 50> and one text per language";
                return false;
            }
            strings.emplace_back(w.begin() + 1, w.end());
            return true;
        },
        error);
}

// One picture of the "window" pack: solid, a frame, or painted by role.
struct SWindowPicture
{
    int Width = 0, Height = 0;
    uint8_t Rgb[3] = {};
    int Border = 0;
    bool Painted = false;
    std::vector<tools::online::PaintedPiece> Pieces;
};

// Takes one line of the window manifest. Pieces attach to the latest picture, which must be a
// painted one. The font line may stand anywhere, since the faces are opened after all lines are
// read.
bool readWindowPicture(size_t line, const std::vector<std::string>& w,
                       std::vector<SWindowPicture>& pictures, std::string& labelFont,
                       std::string& symbolFont, std::string& e)
{
    long value[2] = {};
    if (w[0] == "font" && w.size() == 3) {
        labelFont = w[1];
        symbolFont = w[2];
        return true;
    }
    if (w[0] == "painted") {
        if (w.size() != 3 || !ManifestReader::number(w[1], 1, 512, value[0]) ||
            !ManifestReader::number(w[2], 1, 512, value[1])) {
            e = "painted <width> <height>";
            return false;
        }
        SWindowPicture picture;
        picture.Width = int(value[0]);
        picture.Height = int(value[1]);
        picture.Painted = true;
        pictures.push_back(picture);
        return true;
    }
    if (w[0] == "piece") {
        tools::online::PaintedPiece piece;
        if (pictures.empty() || !pictures.back().Painted ||
            !piece.read(w, 1, {-512, 512, -512, 512, 512, 512}, line)) {
            e = "piece <role> <x> <y> <width> <height> [<option>=<value>...] after a painted "
                "picture";
            return false;
        }
        pictures.back().Pieces.push_back(piece);
        return true;
    }
    SWindowPicture picture;
    long border = 0;
    // Six words make a solid picture; a seventh gives the frame's border, from 1 to 64. Without it
    // border stays 0, which solid takes as no frame.
    if ((w.size() != 6 && w.size() != 7) || w[0] != "picture" ||
        !ManifestReader::number(w[1], 1, 512, value[0]) ||
        !ManifestReader::number(w[2], 1, 512, value[1]) || !colour(w, 3, picture.Rgb) ||
        (w.size() == 7 && !ManifestReader::number(w[6], 1, 64, border))) {
        e = "picture <width> <height> <r> <g> <b> [<frame border>], painted <width> <height>, "
            "piece <role> ... or font <label font> <symbol font>";
        return false;
    }
    picture.Width = int(value[0]);
    picture.Height = int(value[1]);
    picture.Border = int(border);
    pictures.push_back(picture);
    return true;
}

} // namespace

// Appends each picture as a 4-byte length and a PNG, in manifest order and without a table. Both
// out and count are added to, not reset, so the caller starts them empty and at 0. A failure can
// leave earlier pictures in out.
bool PromoContent::window(const std::string& text, const std::string& where, Bytes& out,
                          size_t& count, std::string& error)
{
    std::vector<SWindowPicture> pictures;
    std::string labelFont, symbolFont;
    if (!ManifestReader::read(
            text, where,
            [&](size_t line, const std::vector<std::string>& w, std::string& e) {
                return readWindowPicture(line, w, pictures, labelFont, symbolFont, e);
            },
            error))
        return false;
    // Painted pictures lay their pieces over a clear picture in order.
    tools::online::GlyphFace labels, symbols;
    // The faces are opened at the first painted picture and shared by the later ones, so a
    // manifest of solid and framed pictures needs no font line.
    bool facesOpen = false;
    for (const SWindowPicture& picture : pictures) {
        Bytes png;
        if (!picture.Painted) {
            png = solid(picture.Width, picture.Height, picture.Rgb, picture.Border);
        } else {
            if (!facesOpen) {
                if (labelFont.empty() || !labels.open(labelFont, error) ||
                    !symbols.open(symbolFont, error)) {
                    error = where + ": " +
                            (labelFont.empty() ? "painted pictures need a font line" : error);
                    return false;
                }
                facesOpen = true;
            }
            tools::online::PicturePainter painter(labels, symbols);
            tools::online::SPicture canvas(picture.Width, picture.Height);
            for (const tools::online::PaintedPiece& piece : picture.Pieces) {
                tools::online::SPicture painted(piece.Width, piece.Height);
                if (!piece.paint(painter, 0, where, painted, error))
                    return false;
                // A piece is painted on its own canvas first, then laid at its place in the
                // picture. Later pieces therefore cover earlier ones, and reordering piece lines
                // changes the result.
                for (int y = 0; y < piece.Height; ++y)
                    for (int x = 0; x < piece.Width; ++x)
                        canvas.blend(
                            piece.X + x, piece.Y + y,
                            &painted.Pixels[(size_t(y) * size_t(piece.Width) + size_t(x)) * 4], 1);
            }
            png = tools::online::OnlineContent::encodePNG(picture.Width, picture.Height,
                                                          canvas.Pixels);
        }
        u32(out, uint32_t(png.size()));
        append(out, png);
        ++count;
    }
    return true;
}

// Writes the sample host's tree: packs for the games that are not packaged, the free editions'
// files with their check texts, and the configuration. The languages must be the ones written to
// kivdata, since they name the files and the check lines.
bool PromoContent::host(const std::string& gamesText, const std::string& where,
                        const std::string& hostingGame, const std::vector<std::string>& languages,
                        const std::vector<std::string>& packaged, const std::string& output,
                        std::string& error)
{
    std::vector<SGame> games;
    std::vector<SDemo> demos;
    if (!readGames(gamesText, where, games, demos, error))
        return false;
    const fs::path out(output);
    Bytes config;
    fixed(config, "v1.4.0", 6);
    uint32_t count = 0;
    // Holds the place of the count, which is known only after the hosting game has been skipped;
    // the loop after the games fills it in.
    u32(config, 0);
    for (const SGame& g : games) {
        if (g.code == hostingGame)
            continue;
        // A packaged game is looked up by name in "textures"; any other has
        // a pack file of its own, which the promotion fetches.
        if (std::find(packaged.begin(), packaged.end(), g.code) != packaged.end()) {
            // 32 zero characters keep the digest field at its fixed width, while the empty URL and
            // file name add just their length bytes.
            configRecord(config, g, std::string(32, '0'), "", "");
            ++count;
            continue;
        }
        const std::string fileName = g.code + ".KIV";
        const Bytes pack = packEntry(g);
        if (!writeFile(out / "KivPackages" / fileName, pack, error))
            return false;
        // The digest is taken from the same bytes that were written, so any change to packEntry
        // changes the configuration too.
        configRecord(config, g, platform::md5Hex(pack.data(), pack.size()),
                     "/KivPackages/" + fileName, fileName);
        ++count;
    }
    // Bytes 6 to 9 follow the six version characters. Three games give 3, 0, 0, 0, the order u32
    // uses.
    for (int i = 0; i < 4; ++i)
        config[6 + size_t(i)] = uint8_t(count >> (8 * i));
    // The check text of a free edition's files: per language its code and,
    // after a colon, the three files' total length. The promotion takes a
    // language's files only when the first place of its total is 3
    // characters after the first place of its code, so no total may show
    // before its own line.
    for (const SDemo& demo : demos) {
        const std::vector<std::pair<std::string, Bytes>> files = demoFiles(demo, languages);
        std::vector<std::string> totals;
        std::string check;
        for (size_t l = 0; l < languages.size(); ++l) {
            // An icon of 500 bytes, a title of 10 and a description of 90 give the line "en:600".
            totals.push_back(std::to_string(files[0].second.size() +
                                            files[1 + 2 * l].second.size() +
                                            files[2 + 2 * l].second.size()));
            check += languages[l] + ":" + totals.back() + "\n";
        }
        for (size_t l = 0; l < languages.size(); ++l) {
            // The 3 covers the two letters and the colon. In "en:600", newline, "fr:600" the code
            // fr stands at 7, so its total should first show at 10, but it shows at 3 and the
            // edition is refused. A total of 60 after 600 fails too, as it matches the start of
            // the longer number.
            const size_t code = check.find(languages[l]);
            if (code == std::string::npos || check.find(totals[l]) != code + 3) {
                error = where + ": free edition " + demo.code + ": the promotion would refuse " +
                        "language " + languages[l] + ", whose files' total " + totals[l] +
                        " first shows elsewhere in the check text; give it a title and " +
                        "description of a length no language before it has";
                return false;
            }
        }
        // An edition's files are written after all its languages have passed the check. Packs and
        // editions handled before a failing one are already on disk by then.
        for (const auto& file : files) {
            if (!writeFile(out / "KivPackages" / file.first, file.second, error))
                return false;
        }
        if (!writeFile(out / "KivPackages" / (demo.code + ".fsz"), check.data(), check.size(),
                       error))
            return false;
    }
    // The configuration comes after the packs it names, so a failed pack stops the run before the
    // configuration is replaced.
    return writeFile(out / "getAdvertisedGames140.php", config, error) &&
           writeFile(out / "empty.txt", "", 0, error);
}

// Decodes UTF-8 and writes little-endian 16-bit units, without a length or closing zero; callers
// add what their format needs.
std::vector<uint8_t> PromoContent::utf16(const std::string& text)
{
    Bytes out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned code = c;
        int more = 0;
        // The first byte tells how many more follow and gives the top bits; each later byte adds
        // six. C3 A9 becomes 3 << 6 | 0x29 = 0xE9.
        if (c >= 0xF0) {
            code = c & 7;
            more = 3;
        } else if (c >= 0xE0) {
            code = c & 15;
            more = 2;
        } else if (c >= 0xC0) {
            code = c & 31;
            more = 1;
        }
        ++i;
        // The bound on i ends a character that is cut off by the end of the text.
        for (int k = 0; k < more && i < text.size(); ++k, ++i)
            code = (code << 6) | (static_cast<unsigned char>(text[i]) & 63);
        // Codes beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving
        // D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            u16(out, uint16_t(0xD800 + (code >> 10)));
            u16(out, uint16_t(0xDC00 + (code & 0x3FF)));
        } else {
            u16(out, uint16_t(code));
        }
    }
    return out;
}

std::vector<uint8_t> PromoContent::coverPicture(int width, int height, const uint8_t rgb[3])
{
    Bytes rgba;
    for (int y = 0; y < height; ++y) {
        // At a height of 254 the light band covers rows 31 to 62 and the dark foot starts at row
        // 190.
        const bool band = y >= height / 8 && y < height / 4;
        const bool foot = y >= height * 3 / 4;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                int v = rgb[c];
                // The band goes halfway to white and the foot halfway to black: 100 becomes 177 or
                // 50.
                if (band)
                    v = v + (255 - v) / 2;
                else if (foot)
                    v = v / 2;
                rgba.push_back(uint8_t(v));
            }
            rgba.push_back(255);
        }
    }
    return tools::online::OnlineContent::encodePNG(width, height, rgba);
}

// Reads and checks the manifests first and keeps the six main files in memory until the end, so a
// bad manifest leaves those untouched. Fonts and the host tree are written on the way.
bool PromoContent::build(const std::string& sources, const std::string& output, std::string& error)
{
    const fs::path in = fs::path(sources) / "promo";
    const fs::path out = fs::path(output) / "promo";
    std::error_code code;
    // Sources without a "promo" folder are no error: nothing is written and the build goes on.
    if (!fs::is_directory(in, code))
        return true;
    std::string text, game, version;
    std::vector<std::string> languages;
    if (!readFile(in / "kivdata.txt", text, error) ||
        !readKivData(text, (in / "kivdata.txt").string(), game, version, languages, error))
        return false;
    if (game.empty() || version.empty() || languages.empty()) {
        error = (in / "kivdata.txt").string() + ": needs game, version and languages";
        return false;
    }
    Bytes kivdata;
    // Both fields are one byte wider than the longest value readKivData accepts, so they end in a
    // zero. Three languages make the file 5 + 6 + 1 + 6 = 18 bytes.
    fixed(kivdata, game, 5);
    fixed(kivdata, version, 6);
    u8(kivdata, uint8_t(languages.size()));
    for (const std::string& language : languages)
        fixed(kivdata, language, 2);

    std::vector<SGame> games;
    std::vector<SDemo> demos;
    if (!readFile(in / "games.txt", text, error) ||
        !readGames(text, (in / "games.txt").string(), games, demos, error))
        return false;
    // The configuration names no pack files: each game is looked up by name
    // in "textures", one entry per language, the hosting game's own too.
    Bytes config;
    fixed(config, "v1.4.0", 6);
    std::vector<std::pair<std::string, Bytes>> entries;
    uint32_t count = 0;
    for (const SGame& g : games) {
        // The hosting game gets its entries in textures but neither a configuration record nor a
        // place in the count.
        if (g.code == game) {
            for (const std::string& language : languages)
                entries.push_back({g.code + "_" + language + ".KIV", packEntry(g)});
            continue;
        }
        ++count;
        configRecord(config, g, std::string(32, '0'), "", "");
        for (const std::string& language : languages)
            entries.push_back({g.code + "_" + language + ".KIV", packEntry(g)});
    }
    Bytes header;
    fixed(header, "v1.4.0", 6);
    u32(header, count);
    // Swaps the six version bytes for a header of version and count, now that the count is known.
    // The result has the same start as the configuration host writes.
    config.erase(config.begin(), config.begin() + 6);
    config.insert(config.begin(), header.begin(), header.end());
    Bytes textures;
    u32(textures, uint32_t(entries.size()));
    // A table row is a 15-byte name and a 4-byte offset, 19 in all, after the 4-byte count.
    // Offsets are from the start of the file: with two entries the first pack lies at 42. The data
    // must be appended in the table's order.
    uint32_t at = 4 + 19 * uint32_t(entries.size());
    for (const auto& entry : entries) {
        fixed(textures, entry.first, 15);
        u32(textures, at);
        at += uint32_t(entry.second.size());
    }
    for (const auto& entry : entries)
        append(textures, entry.second);

    Bytes demodata;
    // This counts editions, not files. Each edition adds one icon and two texts per language, so a
    // reader needs the number of languages to tell where the next one starts.
    u32(demodata, uint32_t(demos.size()));
    auto demoEntry = [&](const std::string& name, const Bytes& data) {
        u32(demodata, uint32_t(name.size()));
        fixed(demodata, name, name.size());
        u32(demodata, uint32_t(data.size()));
        append(demodata, data);
    };
    for (const SDemo& demo : demos) {
        for (const auto& file : demoFiles(demo, languages))
            demoEntry(file.first, file.second);
    }

    std::vector<std::vector<std::string>> strings;
    // The strings come in six columns whatever the number of languages in kivdata.
    if (!readFile(in / "strings.txt", text, error) ||
        !readStrings(text, (in / "strings.txt").string(), 6, strings, error))
        return false;
    std::vector<Bytes> stringEntries;
    for (size_t language = 0; language < 6; ++language) {
        Bytes units, offsets;
        // The offset list leaves out the first string, which starts at 0, and its count does too.
        // For "Hi" and "Yes" it holds 1 and then 6: two units and a zero, in bytes.
        u16(offsets, uint16_t(strings.size() - 1));
        for (size_t i = 0; i < strings.size(); ++i) {
            if (i > 0)
                u16(offsets, uint16_t(units.size()));
            append(units, utf16(strings[i][language]));
            u16(units, 0);
        }
        // The zero after each string counts toward the limit. It also keeps the byte offsets at or
        // below 4148, well within 16 bits.
        if (units.size() / 2 > 2074) {
            error = (in / "strings.txt").string() + ": more than 2074 code units in a language";
            return false;
        }
        // Texts and offsets alternate, so language l has entries 2l and 2l + 1 of the pack, twelve
        // in all.
        stringEntries.push_back(units);
        stringEntries.push_back(offsets);
    }

    Bytes windowPack;
    size_t pictures = 0;
    if (!readFile(in / "window.txt", text, error) ||
        !PromoContent::window(text, (in / "window.txt").string(), windowPack, pictures, error))
        return false;
    // Three languages need 33 pictures.
    if (pictures != 27 + 2 * languages.size()) {
        error = (in / "window.txt").string() + ": needs 27 pictures and two per language";
        return false;
    }
    // The sample host's games and free editions, shown by the pages too.
    std::string hostText;
    std::vector<SGame> hostGames;
    std::vector<SDemo> hostDemos;
    // Read before the fonts are built, since the characters of these games and editions must be in
    // them as well.
    const bool hosts = fs::exists(in / "host.txt");
    if (hosts && (!readFile(in / "host.txt", hostText, error) ||
                  !readGames(hostText, (in / "host.txt").string(), hostGames, hostDemos, error)))
        return false;
    // The pages' font, one file per size: the characters of the strings, the
    // games' names and prices, the free editions' texts, and printable ASCII.
    if (std::filesystem::exists(in / "font.txt")) {
        std::vector<std::string> fonts;
        std::vector<long> sizes;
        if (!readFile(in / "font.txt", text, error) ||
            !ManifestReader::read(
                text, (in / "font.txt").string(),
                [&](const std::vector<std::string>& w, std::string& e) {
                    e = "font <pixel size>[,<pixel size>...] <font file>...";
                    // The check on sizes allows one font line in the file; the message set above
                    // serves all the refusals here.
                    if (w.size() < 3 || w[0] != "font" || !sizes.empty())
                        return false;
                    // For "12,16" at goes 0, 3, 6 and the loop ends past the length of 5. Using <=
                    // sends the empty piece after a trailing comma to the number check instead of
                    // dropping it.
                    for (size_t at = 0; at <= w[1].size();) {
                        size_t comma = w[1].find(',', at);
                        if (comma == std::string::npos)
                            comma = w[1].size();
                        long size = 0;
                        if (!ManifestReader::number(w[1].substr(at, comma - at), 6, 64, size) ||
                            std::find(sizes.begin(), sizes.end(), size) != sizes.end())
                            return false;
                        sizes.push_back(size);
                        at = comma + 1;
                    }
                    fonts.assign(w.begin() + 2, w.end());
                    return true;
                },
                error))
            return false;
        std::vector<uint32_t> codes;
        for (uint32_t c = 32; c < 127; ++c)
            codes.push_back(c);
        for (const auto& row : strings) {
            for (const std::string& value : row)
                PromoFont::codePoints(value, codes);
        }
        for (const std::vector<SGame>* list : {&games, &hostGames}) {
            for (const SGame& game : *list) {
                PromoFont::codePoints(game.name, codes);
                for (const std::string& block : game.blocks)
                    PromoFont::codePoints(block, codes);
            }
        }
        for (const std::vector<SDemo>* list : {&demos, &hostDemos}) {
            for (const SDemo& demo : *list) {
                PromoFont::codePoints(demo.title + demo.description, codes);
                for (const SDemoText& own : demo.texts)
                    PromoFont::codePoints(own.title + own.description, codes);
            }
        }
        for (long size : sizes) {
            Bytes font;
            if (!PromoFont::build(codes, fonts, int(size), font, error) ||
                !writeFile(out / ("font" + std::to_string(size)), font, error))
                return false;
        }
    }
    // A sample promotion host's tree, for a plain web server.
    if (hosts) {
        // Every game of games.txt counts as packaged, so host writes pack files just for games
        // that appear in host.txt alone.
        std::vector<std::string> packagedCodes;
        for (const SGame& g : games)
            packagedCodes.push_back(g.code);
        if (!host(hostText, (in / "host.txt").string(), game, languages, packagedCodes,
                  (fs::path(output) / "promo-host").string(), error))
            return false;
    }
    // The chain stops at the first file that cannot be written, leaving the earlier ones in place.
    return writeFile(out / "kivdata", kivdata, error) &&
           writeFile(out / "KivConfig", config, error) &&
           writeFile(out / "textures", textures, error) &&
           writeFile(out / "demodata", demodata, error) &&
           writeFile(out / "strings.bar", indexedPack(stringEntries), error) &&
           writeFile(out / "window", windowPack, error);
}

} // namespace tools::promo
