/*
 * Turns the text lists of the "online" content folder into the section's archives. build() reads
 * each list, passes it to the method for its kind, and packs the records that come back. Fonts and
 * menu frames are painted onto a shared sheet, with a sprite description that says where each
 * module lies on it, while flags are drawn straight into palette indices. The string table is
 * parsed before the archives are made, because the menu's labels refer to it. Failures come back
 * as false with a message in error, and the first one ends the build.
 */
#include "tools/online/OnlineContent.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>

#include "tools/content/ContentBuilder.h"
#include "tools/content/ManifestReader.h"
#include "tools/online/BspriteWriter.h"
#include "tools/online/GtxWriter.h"
#include "tools/online/PaintedPiece.h"
#include "tools/online/PicturePainter.h"
#include "tools/online/SpriteSheet.h"
#include "tools/strings/StringTableWriter.h"
#include "tools/swf/BitWriter.h"

namespace fs = std::filesystem;

namespace tools::online
{

namespace
{

using content::ManifestReader;

// fonts(), flags() and strings() refuse a list that does not match its count, while menu() leaves
// a frame without a line empty. The error messages repeat these numbers as text, so change both
// together.
const int Fonts = 14;
const int MenuFrames = 294;
const int Flags = 83;
const int Strings = 245;
//! Frame 0 of a font holds frame-modules 0 to the last glyph code.
const int LastGlyph = 0xDA;

// Reads three words from position at. A list that ends early fails like a bad number does, and rgb
// may then be partly written.
bool colour(const std::vector<std::string>& w, size_t at, uint8_t rgb[3])
{
    for (int i = 0; i < 3; ++i) {
        long value = 0;
        if (at + i >= w.size() || !ManifestReader::number(w[at + i], 0, 255, value))
            return false;
        rgb[i] = uint8_t(value);
    }
    return true;
}

bool light(const uint8_t rgb[3])
{
    // The weights add up to 10, so the limit is a weighted mean of 128: grey 128 gives 1280 and
    // counts as dark, grey 129 gives 1290 and counts as light.
    return rgb[0] * 3 + rgb[1] * 6 + rgb[2] > 1280;
}

//! A placeholder frame of the menu sprite: a flat cell with a label, placed
//! at an offset in its frame.
struct SCell
{
    int width = 40, height = 40;
    uint8_t rgb[3] = {96, 96, 96};
    int x = 0, y = 0;
    std::string label;
};

} // namespace

uint32_t OnlineContent::glyphCharacter(int code)
{
    // These codes are looked up before the letter table. That matters for 0xB7, which falls on the
    // table's 0 entry and gets its character from here.
    static const std::map<int, uint32_t> special = {
        {0xD5, 0x20AC}, {0xD8, 0x2122}, {0xD9, 0x2022}, {0xD4, 0xA1}, {0xD6, 0xA3},
        {0xD7, 0xA5},   {0xDA, 0xB0},   {0xD1, 0xBF},   {0xD2, 0xC7}, {0xD3, 0xE7},
        {0xCF, 0xDF},   {0xB7, 0xD1},   {0xCE, 0xF1}};
    const auto found = special.find(code);
    if (found != special.end())
        return found->second;
    // The accented letters in the order of the font's table.
    static const uint32_t letters[] = {
        0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD2, 0xD3,
        0xD4, 0xD5, 0xD6, 0xD9, 0xDA, 0xDB, 0xDC, 0,    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE8, 0xE9,
        0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF9, 0xFA, 0xFB, 0xFC};
    // The table covers the codes 0xA1 to 0xCD: 0xA6 is entry 5 and gives 0xC8. A 0 entry means no
    // letter and falls through.
    if (code >= 0xA1 && code < 0xA1 + int(sizeof(letters) / sizeof(letters[0])) &&
        letters[code - 0xA1])
        return letters[code - 0xA1];
    if (code >= 32 && code < 127)
        return uint32_t(code);
    return '?';
}

// All fonts are placed on one sheet, so their module positions refer to the same picture. Each
// line adds its own sprite record at once; the picture follows after the last line.
bool OnlineContent::fonts(const std::string& text, const std::string& name,
                          std::vector<PakWriter::Record>& records, std::string& error)
{
    SpriteSheet sheet;
    std::vector<bool> seen(Fonts + 1, false);
    const bool read = ManifestReader::read(
        text, name,
        [&](const std::vector<std::string>& w, std::string& message) {
            long index = 0, pixels = 0, pad = 0;
            // The order of the tests matters: index is checked against its range before it is used
            // in seen, and the fourth word is read only when there is one. Without it pad stays 0.
            if (w.size() < 3 || w.size() > 4 || !ManifestReader::number(w[0], 1, Fonts, index) ||
                !ManifestReader::number(w[1], 6, 48, pixels) || seen[size_t(index)] ||
                (w.size() == 4 && !ManifestReader::number(w[3], 0, 8, pad))) {
                message = "expected: <font 1-14, once each> <pixel size 6-48> <font file> "
                          "[<pad 0-8>]";
                return false;
            }
            seen[size_t(index)] = true;
            GlyphFace face;
            if (!face.open(w[2], message) || !face.setPixelSize(int(pixels)))
                return false;
            const int height = face.lineHeight();
            BspriteWriter sprite;
            // The frame's rectangle carries nothing but the line height of the font.
            BspriteWriter::SFrame frame{{}, 0, 0, 0, int16_t(height)};
            std::map<int, uint16_t> moduleOf; // glyph code -> module
            // Renders one code into a new cell and remembers its module. A character the face
            // cannot render falls back to '?'; the result is false if that fails too or the sheet
            // has no room.
            auto addGlyph = [&](int code) {
                GlyphFace::SGlyph glyph;
                const uint32_t character = code < 0xA0 ? uint32_t(code) : glyphCharacter(code);
                if (!face.render(character, glyph) && !face.render('?', glyph))
                    return false;
                // A padded cell makes up for the negative spacing the
                // section gives some fonts.
                const int width = std::max(1, glyph.advance) + int(pad);
                int x = 0, y = 0;
                if (!sheet.place(width, height, x, y))
                    return false;
                // Glyph cells are white on transparent: the font's colour
                // tints them.
                sheet.fill(x, y, width, height, 255, 255, 255, 0);
                // Subtracting top from the ascender puts all glyphs of a font on one baseline:
                // with an ascender of 12, a glyph whose top is 9 starts 3 rows down in its cell.
                sheet.draw(glyph, x + int(pad) / 2 + glyph.left, y + face.ascender() - glyph.top,
                           255, 255, 255, x, y, width, height);
                moduleOf[code] = uint16_t(sprite.Modules.size());
                sprite.Modules.push_back(
                    {uint16_t(x), uint16_t(y), uint16_t(width), uint16_t(height)});
                return true;
            };
            bool ok = true;
            for (int code = 32; ok && code < 127; ++code)
                ok = addGlyph(code);
            for (int code = 0xA0; ok && code <= LastGlyph; ++code)
                ok = addGlyph(code);
            if (!ok) {
                message = "the fonts do not fit a " + std::to_string(SpriteSheet::Width) + " x " +
                          std::to_string(SpriteSheet::MaxHeight) + " picture";
                return false;
            }
            for (int index = 0; index <= LastGlyph; ++index) {
                // Positions 0 to 94 hold the codes 32 to 126, so 'A' (65) is at 33. From 96 on
                // position and code are equal, which repeats the modules of 96 to 126. Codes
                // without a module, 127 to 159, show the one of 0xA0, so that later positions do
                // not shift.
                const int code = index < 96 ? index + 32 : index;
                const auto found = moduleOf.find(code);
                const uint16_t module = found != moduleOf.end() ? found->second : moduleOf[0xA0];
                frame.modules.push_back({module, 0, 0, 0});
            }
            sprite.Frames.push_back(frame);
            // Here index is the font number again, as the loop's variable of the same name is out
            // of scope.
            records.emplace_back("font" + std::to_string(index) + ".bsprite", sprite.build());
            return true;
        },
        error);
    if (!read)
        return false;
    // Duplicates and numbers out of range were refused line by line, so only gaps are left to
    // find.
    for (int i = 1; i <= Fonts; ++i) {
        if (!seen[size_t(i)]) {
            error = name + ": font " + std::to_string(i) + " is missing";
            return false;
        }
    }
    records.emplace_back(
        "font.gtx", GtxWriter::rgba(SpriteSheet::Width, uint16_t(sheet.height()), sheet.pixels()));
    return true;
}

namespace
{

//! One piece of a frame of the menu sprite, placed at (x, y) of its frame.
struct SPiece : PaintedPiece
{
    // Place of the frame within its line's range, from 0. It is handed to paint(), so the frames
    // of one range can differ.
    int Index = 0;

    //! What makes two pieces the same picture.
    std::string look() const
    {
        // X and Y are left out, so the same picture at two places is stored once. The label is
        // already translated by then: two languages share a picture when their texts are equal.
        std::string key = Role + ":" + std::to_string(Width) + "x" + std::to_string(Height) + ":" +
                          Label + ":" + std::to_string(Index);
        for (const auto& [k, v] : Options)
            key += ":" + k + "=" + v;
        return key;
    }
};

//! The strings column of each picture set (English, German, French,
//! Spanish, Italian).
const int k_setColumns[5] = {0, 2, 3, 5, 4};

} // namespace

// Works in stages: read the pieces of each frame, paint each distinct look once, cut the looks
// into columns, pack these as modules, then write the frames. The frames come last because module
// numbers are known only after packing.
bool OnlineContent::menu(const std::string& text, const std::string& name,
                         const strings::SStringTable* texts,
                         std::vector<PakWriter::Record>& records, std::string& error)
{
    std::vector<std::vector<SPiece>> frames(MenuFrames);
    // A width of -1 marks a frame whose rectangle no line has set.
    std::vector<std::array<int, 4>> rects(MenuFrames, {0, 0, -1, -1});
    std::string labelFont, symbolFont;
    const bool read = ManifestReader::read(
        text, name,
        [&](size_t line, const std::vector<std::string>& w, std::string& message) {
            if (w.size() == 3 && w[0] == "font") {
                labelFont = w[1];
                symbolFont = w[2];
                return true;
            }
            long value[5] = {};
            // A width or height of 0 is accepted and still counts as set. A later line for the
            // same frame replaces the earlier one.
            if (!w.empty() && w[0] == "rect") {
                const bool ok = w.size() == 6 &&
                                ManifestReader::number(w[1], 0, MenuFrames - 1, value[0]) &&
                                ManifestReader::number(w[2], -480, 480, value[1]) &&
                                ManifestReader::number(w[3], -320, 320, value[2]) &&
                                ManifestReader::number(w[4], 0, 480, value[3]) &&
                                ManifestReader::number(w[5], 0, 320, value[4]);
                if (!ok) {
                    message = "expected: rect <frame> <x> <y> <width> <height>";
                    return false;
                }
                rects[size_t(value[0])] = {int(value[1]), int(value[2]), int(value[3]),
                                           int(value[4])};
                return true;
            }
            long first = 0, last = 0, sets = 0;
            const size_t dash = w.empty() ? std::string::npos : w[0].find('-');
            SPiece piece;
            // Parses "12" as frames 12 to 12 and "12-20" as a range. The first number is the lower
            // limit of the second, so it must be read before it, and a range running backwards
            // fails.
            bool ok =
                !w.empty() &&
                ManifestReader::number(w[0].substr(0, dash), 0, MenuFrames - 1, first) &&
                (dash == std::string::npos ? (last = first, true)
                                           : ManifestReader::number(w[0].substr(dash + 1), first,
                                                                    MenuFrames - 1, last)) &&
                piece.read(w, 1, {-480, 480, -320, 480, 480, 320}, line);
            // The option is meant for this method, so it is taken out before the piece is painted
            // or compared. As 0 is not accepted, sets == 0 means that it was not given.
            const auto found = piece.Options.find("sets");
            if (ok && found != piece.Options.end()) {
                ok = ManifestReader::number(found->second, 1, MenuFrames, sets);
                piece.Options.erase(found);
            }
            if (!ok) {
                message = "expected: <frame>[-<last frame>] <role> <x> <y> <width> <height> "
                          "[<option>=<value>...] (frames 0-293, a known role)";
                return false;
            }
            // A label "@<id>" is that string, in the language of each
            // picture set the line makes.
            const int setCount = sets ? 5 : 1;
            for (int set = 0; set < setCount; ++set) {
                // Works on a copy, because piece must keep its "@<id>" for the next language.
                SPiece made = piece;
                if (!piece.Label.empty() && piece.Label[0] == '@') {
                    long id = 0;
                    if (!texts || !ManifestReader::number(piece.Label.substr(1), 0,
                                                          long(texts->Texts.size()) - 1, id)) {
                        message = "label " + piece.Label + " names no string";
                        return false;
                    }
                    // Set 3, for instance, takes column 5 of the table. A line without sets takes
                    // column 0.
                    made.Label = texts->Texts[size_t(id)][size_t(k_setColumns[set])];
                }
                for (long frame = first; frame <= last; ++frame) {
                    // The option's value is the distance between two sets: a line for frames 10-12
                    // with sets=40 puts set 2 on frames 90 to 92.
                    const long at = frame + sets * set;
                    if (at >= MenuFrames) {
                        message = "the picture sets run past frame 293";
                        return false;
                    }
                    // Counted from the start of the range and not of the set, so a piece has the
                    // same index in each language and can share its picture.
                    made.Index = int(frame - first);
                    // Lines that name the same frame add up, and their order becomes the order of
                    // the frame-modules.
                    frames[size_t(at)].push_back(made);
                }
            }
            return true;
        },
        error);
    if (!read)
        return false;
    GlyphFace labels, symbols;
    // An empty labelFont stands for a list without a font line. It is tested first, so that no
    // font is opened then.
    if (labelFont.empty() || !labels.open(labelFont, error) || !symbols.open(symbolFont, error)) {
        error = name + ": " + (labelFont.empty() ? "no label font" : error);
        return false;
    }
    PicturePainter painter(labels, symbols);
    // Pieces of the same look share their modules. A wide piece whose columns
    // repeat between its ends (a box without label or pictogram) keeps its
    // ends and one strip of its middle, drawn as often as it takes.
    struct SColumn
    {
        // From and Width select what is cut out of the painted picture. At lists the x positions
        // where that cut is drawn, so one module can serve many.
        int From, Width;     // of the painted piece
        std::vector<int> At; // where the module goes in the piece
        uint16_t Module = 0;
    };
    struct SLook
    {
        // Points into frames, so frames must keep its pieces in place from here on.
        const SPiece* Piece;
        std::unique_ptr<SPicture> Picture;
        std::vector<SColumn> Columns;
    };
    // Maps a look's key to its index in looks. The frames find their columns through it at the
    // end.
    std::map<std::string, size_t> lookOf;
    std::vector<SLook> looks;
    // emplace succeeds only for a key not met before, and the size it stores is the index the new
    // look is about to get.
    for (const auto& pieces : frames)
        for (const SPiece& piece : pieces)
            if (lookOf.emplace(piece.look(), looks.size()).second)
                looks.push_back({&piece, nullptr, {}});
    const int End = 24, Strip = 32;
    for (SLook& look : looks) {
        const SPiece& piece = *look.Piece;
        look.Picture = std::make_unique<SPicture>(piece.Width, piece.Height);
        // The first piece with a look is painted for all others that share it.
        if (!piece.paint(painter, piece.Index, name, *look.Picture, error))
            return false;
        // From a width of 96 on, the middle has at least 48 columns, so the strip fits in at least
        // once. Narrower pieces stay whole.
        if (PicturePainter::repeatsAcross(piece.Role, piece.Options, piece.Label) &&
            piece.Width >= 4 * End) {
            // For a width of 200 the middle is 152: strips go to 24, 56, 88 and 120, a rest of 24
            // columns to 152, and the right end to 176. That is seven frame-modules from four
            // stored columns.
            const int middle = piece.Width - 2 * End;
            SColumn strip{End, Strip, {}};
            for (int x = End; x + Strip <= End + middle; x += Strip)
                strip.At.push_back(x);
            look.Columns.push_back({0, End, {0}});
            look.Columns.push_back(strip);
            // The rest is cut from the start of the middle, not from where it is drawn, which
            // works because the middle repeats.
            if (middle % Strip)
                look.Columns.push_back({End, middle % Strip, {End + middle - middle % Strip}});
            look.Columns.push_back({piece.Width - End, End, {piece.Width - End}});
        } else {
            look.Columns.push_back({0, piece.Width, {0}});
        }
    }
    // The tallest modules are packed first.
    std::vector<std::pair<SLook*, SColumn*>> parts;
    // Keeps pointers into looks and Columns, so neither may grow after this. Sorting moves only
    // the pointers, and the indices in lookOf stay valid.
    for (SLook& look : looks)
        for (SColumn& column : look.Columns)
            parts.push_back({&look, &column});
    // Pieces of equal height keep the order of the list, so module numbers do not depend on how
    // the sort treats ties.
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
        return a.first->Piece->Height > b.first->Piece->Height;
    });
    SpriteSheet sheet;
    BspriteWriter sprite;
    for (auto& [look, column] : parts) {
        const int height = look->Piece->Height;
        int x = 0, y = 0;
        // BspriteWriter stores a module number in 10 bits, which limits the sprite to 1024
        // modules.
        if (!sheet.place(column->Width, height, x, y) || sprite.Modules.size() >= 1024) {
            error = name + ": the frames do not fit one picture";
            return false;
        }
        // Copies the column row by row, 4 bytes a pixel. In a picture 200 wide, row 2 of a column
        // from 24 starts at byte (2 * 200 + 24) * 4 = 1696.
        std::vector<uint8_t> pixels(size_t(column->Width) * height * 4);
        for (int row = 0; row < height; ++row)
            std::copy_n(look->Picture->Pixels.begin() +
                            (size_t(row) * look->Picture->Width + column->From) * 4,
                        size_t(column->Width) * 4,
                        pixels.begin() + size_t(row) * column->Width * 4);
        sheet.put(x, y, column->Width, height, pixels);
        // column points into looks, so the number is there when the frames are written below.
        column->Module = uint16_t(sprite.Modules.size());
        sprite.Modules.push_back(
            {uint16_t(x), uint16_t(y), uint16_t(column->Width), uint16_t(height)});
    }
    // Frames without pieces are written too, since a frame is known by its position.
    for (size_t f = 0; f < frames.size(); ++f) {
        BspriteWriter::SFrame frame{{}, 0, 0, 0, 0};
        int left = 0, top = 0, right = 0, bottom = 0;
        for (const SPiece& piece : frames[f]) {
            // Must be asked before the modules of this piece are added.
            const bool first = frame.modules.empty();
            for (const SColumn& column : looks[lookOf[piece.look()]].Columns)
                for (int at : column.At)
                    frame.modules.push_back(
                        {column.Module, int16_t(piece.X + at), int16_t(piece.Y), 0});
            // A frame's module count is written as a single byte. Strips count each time they are
            // drawn.
            if (frame.modules.size() > 255) {
                error = name + ": frame " + std::to_string(f) + " has more than 255 modules";
                return false;
            }
            // The bounds start from the first piece and not from 0, otherwise a frame with one
            // piece at (100, 50) would reach back to the origin.
            if (first) {
                left = piece.X, top = piece.Y;
                right = piece.X + piece.Width, bottom = piece.Y + piece.Height;
            }
            left = std::min(left, piece.X);
            top = std::min(top, piece.Y);
            right = std::max(right, piece.X + piece.Width);
            bottom = std::max(bottom, piece.Y + piece.Height);
        }
        // The frame's rectangle bounds its pieces unless a line sets it.
        const std::array<int, 4>& set = rects[f];
        // "rect 5 10 20 100 40" makes the bounds 10, 20, 110 and 60, whatever the pieces cover. It
        // also gives a frame without pieces a size.
        if (set[2] >= 0)
            left = set[0], top = set[1], right = set[0] + set[2], bottom = set[1] + set[3];
        frame.x = int16_t(left);
        frame.y = int16_t(top);
        frame.width = int16_t(right - left);
        frame.height = int16_t(bottom - top);
        sprite.Frames.push_back(frame);
    }
    records.emplace_back("menu.bsprite", sprite.build());
    records.emplace_back(
        "menu.gtx", GtxWriter::rgba(SpriteSheet::Width, uint16_t(sheet.height()), sheet.pixels()));
    return true;
}

bool OnlineContent::flags(const std::string& text, const std::string& name,
                          std::vector<PakWriter::Record>& records, std::string& error)
{
    // Flags are 32 × 20, two stripes over a 8-bit palette; a 16 × 6 grid.
    const int W = 32, H = 20, Columns = 16, Width = 512, Height = 128;
    // Entry 0 is reserved for transparency and fills the unused part of the picture.
    std::vector<uint16_t> palette{GtxWriter::Transparent};
    std::vector<uint8_t> indices(size_t(Width) * Height, 0);
    // Returns the entry of a colour and adds it when new. Colours are compared after reduction to
    // 5-6-5, so near ones share an entry. The search starts at 1, so a flag colour does not get
    // entry 0. Two colours for each of 83 flags need at most 167 entries, which keeps the palette
    // below its limit.
    auto paletteIndex = [&](const uint8_t rgb[3]) {
        const uint16_t c = GtxWriter::rgb565(rgb[0], rgb[1], rgb[2]);
        for (size_t i = 1; i < palette.size(); ++i) {
            if (palette[i] == c)
                return uint8_t(i);
        }
        if (palette.size() < 256)
            palette.push_back(c);
        return uint8_t(palette.size() - 1);
    };
    BspriteWriter sprite;
    const bool read = ManifestReader::read(
        text, name,
        [&](const std::vector<std::string>& w, std::string& message) {
            uint8_t top[3], bottom[3];
            // The country code is checked for its length but not stored: a flag is known by its
            // place in the list.
            if (w.size() != 7 || w[0].size() != 2 || !colour(w, 1, top) || !colour(w, 4, bottom) ||
                sprite.Frames.size() >= size_t(Flags)) {
                message = "expected: <country code> <r> <g> <b> <r> <g> <b> (83 flags)";
                return false;
            }
            const int n = int(sprite.Frames.size());
            // Flag 18 is in column 2 of row 1, at (64, 20). The 83 flags take six rows, 120 of the
            // 128 pixel rows.
            const int x = (n % Columns) * W, y = (n / Columns) * H;
            const uint8_t a = paletteIndex(top), b = paletteIndex(bottom);
            for (int row = 0; row < H; ++row) {
                for (int col = 0; col < W; ++col)
                    indices[size_t(y + row) * Width + x + col] = row < H / 2 ? a : b;
            }
            sprite.Modules.push_back({uint16_t(x), uint16_t(y), uint16_t(W), uint16_t(H)});
            // Modules and frames grow together, so frame n shows module n.
            sprite.Frames.push_back({{{uint16_t(n), 0, 0, 0}}, 0, 0, int16_t(W), int16_t(H)});
            return true;
        },
        error);
    if (!read)
        return false;
    // A line too many was refused while reading, so this finds lists that are too short.
    if (sprite.Frames.size() != size_t(Flags)) {
        error = name + ": 83 flags expected";
        return false;
    }
    records.emplace_back("flag.bsprite", sprite.build());
    records.emplace_back("flag.gtx", GtxWriter::palette8(Width, Height, palette, indices));
    return true;
}

bool OnlineContent::strings(const std::string& text, const std::string& name,
                            std::vector<PakWriter::Record>& records, std::string& error)
{
    strings::SStringTable table;
    std::string message;
    if (!strings::StringTableWriter::parse(text, table, message)) {
        error = name + ": " + message;
        return false;
    }
    if (table.Keys.size() != size_t(Strings)) {
        error = name + ": 245 strings expected";
        return false;
    }
    for (size_t i = 0; i < table.Keys.size(); ++i) {
        // The files written below hold no keys. A string is found by its position alone, so the
        // keys must run from 0 without a gap or a swap.
        if (table.Keys[i] != std::to_string(i)) {
            error = name + ": string " + std::to_string(i) + " expected, not " + table.Keys[i];
            return false;
        }
    }
    // Columns in the game's language order; the Japanese one is not used,
    // the section shows English for it.
    const std::pair<const char*, int> tables[] = {
        {"EN", 0}, {"DE", 2}, {"FR", 3}, {"IT", 4}, {"SP", 5}};
    for (const auto& [stem, column] : tables) {
        // The offsets file holds the count and then the end of each text, its closing zero
        // included. "OK" and "Yes" give 3 and 7: a text starts where the one before it ends, the
        // first at 0.
        swf::BitWriter offsets, texts;
        offsets.u16(uint16_t(Strings));
        uint32_t end = 0;
        for (const auto& row : table.Texts) {
            const std::string& s = row[size_t(column)];
            texts.bytes(s).u8(0);
            end += uint32_t(s.size() + 1);
            // Tested before the offset is written, because a larger value would be cut to 16 bits.
            if (end > 0xFFFF) {
                error = name + ": the " + stem + " texts exceed 65535 bytes";
                return false;
            }
            offsets.u16(uint16_t(end));
        }
        records.emplace_back(std::string(stem) + ".off", offsets.take());
        records.emplace_back(std::string(stem) + ".bin", texts.take());
    }
    return true;
}

bool OnlineContent::advert(const std::string& text, const std::string& name,
                           std::vector<uint8_t>& out, std::string& error)
{
    SCell cell;
    std::string font;
    bool found = false;
    const bool read = ManifestReader::read(
        text, name,
        [&](const std::vector<std::string>& w, std::string& message) {
            long size[2] = {};
            // Once a line has been accepted, found refuses a second one. The colour takes words 2
            // to 4, which leaves 5 for the label and 6 for the font.
            if (w.size() != 7 || !ManifestReader::number(w[0], 1, 1024, size[0]) ||
                !ManifestReader::number(w[1], 1, 1024, size[1]) || !colour(w, 2, cell.rgb) ||
                found) {
                message = "expected one line: <width> <height> <r> <g> <b> <label> <font file>";
                return false;
            }
            cell.width = int(size[0]);
            cell.height = int(size[1]);
            cell.label = w[5];
            font = w[6];
            found = true;
            return true;
        },
        error);
    if (!read)
        return false;
    GlyphFace face;
    // The label is a quarter of the picture's height but at least 8 pixels: a height of 100 gives
    // 25, a height of 20 gives 8.
    if (!found || !face.open(font, error) || !face.setPixelSize(std::max(8, cell.height / 4))) {
        error = name + ": " + (found ? error : "no advert");
        return false;
    }
    SpriteSheet sheet;
    int x = 0, y = 0;
    sheet.place(cell.width, cell.height, x, y);
    sheet.fill(x, y, cell.width, cell.height, cell.rgb[0], cell.rgb[1], cell.rgb[2]);
    sheet.label(face, cell.label, x, y, cell.width, cell.height, light(cell.rgb));
    std::vector<uint8_t> pixels(size_t(cell.width) * cell.height * 4);
    const std::vector<uint8_t> all = sheet.pixels();
    // Cuts the picture out of the wider sheet, whose rows are SpriteSheet::Width pixels apart. It
    // starts at the sheet's first pixel, so it counts on the cell being the first thing placed.
    for (int row = 0; row < cell.height; ++row)
        std::copy_n(all.begin() + size_t(row) * SpriteSheet::Width * 4, size_t(cell.width) * 4,
                    pixels.begin() + size_t(row) * cell.width * 4);
    const std::vector<uint8_t> png = encodePNG(cell.width, cell.height, pixels);
    if (png.empty()) {
        error = name + ": cannot encode the advert";
        return false;
    }
    // The reader skips 17 bytes before the picture.
    const std::string prefix = "VTR_AD_PICTURE_1";
    // The text has 16 characters and the zero after it makes 17, so another text must have the
    // same length.
    out.assign(prefix.begin(), prefix.end());
    out.push_back(0);
    out.insert(out.end(), png.begin(), png.end());
    return true;
}

bool OnlineContent::build(const std::string& sources, const std::string& output, std::string& error)
{
    const fs::path in = fs::path(sources) / "online";
    const fs::path out = fs::path(output) / "online";
    // A content folder without the section writes none of it.
    std::error_code code;
    // With an error code, a path that cannot be examined counts as no folder instead of throwing.
    if (!fs::is_directory(in, code))
        return true;
    struct SArchive
    {
        const char* file;
        int mode;
        std::vector<const char*> lists;
    };
    // The order of the lists is the order of the records in an archive.
    const SArchive archives[] = {{"vtr_font.pak", 1, {"fonts.txt"}},
                                 {"vtr_res.pak", 1, {"menu.txt", "flags.txt"}},
                                 {"vtr_str.pak", 0, {"strings.txt"}}};
    // The menu's pictures are labelled with the section's own texts.
    strings::SStringTable texts;
    {
        // The menu archive is made before the string archive, so the table is read ahead here.
        // strings() parses the same file again later and adds its checks on count and keys.
        std::string text, message;
        if (!content::readFile(in / "strings.txt", text, error))
            return false;
        if (!strings::StringTableWriter::parse(text, texts, message)) {
            error = (in / "strings.txt").string() + ": " + message;
            return false;
        }
    }
    for (const SArchive& archive : archives) {
        std::vector<PakWriter::Record> records;
        for (const char* list : archive.lists) {
            std::string text;
            const fs::path path = in / list;
            if (!content::readFile(path, text, error))
                return false;
            const std::string where = path.string();
            const std::string kind = list;
            // Any name not listed here goes to strings(), so a new kind of list needs a branch of
            // its own.
            const bool ok = kind == "fonts.txt"   ? fonts(text, where, records, error)
                            : kind == "menu.txt"  ? menu(text, where, &texts, records, error)
                            : kind == "flags.txt" ? flags(text, where, records, error)
                                                  : strings(text, where, records, error);
            if (!ok)
                return false;
        }
        std::vector<uint8_t> bytes;
        // The archive is written only when it could be built. Archives finished before a failure
        // stay on disk.
        if (!PakWriter::build(std::move(records), archive.mode, bytes, error) ||
            !content::writeFile(out / archive.file, bytes, error))
            return false;
    }
    std::string text;
    std::vector<uint8_t> bytes;
    // The advert is written as it comes from advert(), without PakWriter, and the last file is
    // copied byte for byte.
    if (!content::readFile(in / "ad.txt", text, error) ||
        !advert(text, (in / "ad.txt").string(), bytes, error) ||
        !content::writeFile(out / "vtr_ad.pak", bytes, error) ||
        !content::readFile(in / "oconf.bar", text, error))
        return false;
    return content::writeFile(out / "oconf.bar", std::vector<uint8_t>(text.begin(), text.end()),
                              error);
}

std::vector<uint8_t> OnlineContent::encodePNG(int width, int height,
                                              const std::vector<uint8_t>& rgba)
{
    // libpng wants the structure zeroed before its fields are set.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer the call only works out the size needed, and the second call writes the data.
    // A row stride of 0 means rows without gaps. An empty result stands for failure, which
    // advert() tests for.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    // The second call sets size to the bytes really written, which can be fewer than were asked
    // for.
    out.resize(size);
    return out;
}

} // namespace tools::online
