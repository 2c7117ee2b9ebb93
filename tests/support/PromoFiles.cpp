/*
 * Builds, in memory, the files the promotion reads, so that a test can vary or cut them without
 * any on disk. Small builders make the pictures and records, and the larger ones nest their bytes:
 * stringsBarOf() goes through kivPackOf(), packEntryOf() through pictureRecordOf() and solidPng().
 * Sizes and offsets are worked out from the parts given, so they agree with the data that follows.
 * PromoFolders then puts such bytes where the promotion is told to look, for as long as the object
 * lives.
 */
#include "tests/support/PromoFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "promo/KivFiles.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/ImageBuilder.h"

namespace test
{

Bytes fontOf(const std::vector<SGlyphSpec>& glyphs, size_t cut, uint16_t lineHeight, int atlasSide)
{
    ByteWriter w;
    w.text("KVF1").u16(lineHeight).u16(9).u32(uint32_t(glyphs.size()));
    for (const SGlyphSpec& g : glyphs)
        w.u32(g.code).u16(g.x).u16(g.y).u8(g.width).u8(g.height).u8(0).u8(2).u8(g.advance);
    const Bytes png = rgbaPng(atlasSide, atlasSide, 255, 255, 255, 255);
    w.u32(uint32_t(png.size())).bytes(png);
    Bytes bytes = w.take();
    // The cut falls on the end of the PNG while the size written before it stays whole, which
    // gives a truncated file. It must not exceed the bytes built, or the unsigned subtraction
    // wraps.
    bytes.resize(bytes.size() - cut);
    return bytes;
}

Bytes kivDataOf(const std::string& game, const std::string& version,
                const std::vector<std::string>& languages)
{
    ByteWriter w;
    w.fixedText(game, 5).fixedText(version, 6).u8(uint8_t(languages.size()));
    for (const std::string& code : languages)
        w.fixedText(code, 2);
    return w.take();
}

Bytes kivConfigOf(const std::vector<SKivGameSpec>& games, const std::string& version)
{
    ByteWriter w;
    w.fixedText(version, 6).u32(uint32_t(games.size()));
    for (const SKivGameSpec& g : games) {
        w.fixedText(g.code, 4).fixedText(g.demoCode, 4);
        for (int p : g.priorities)
            w.s32(p);
        // All six block sizes come first and the six texts after them, so the two loops cannot be
        // merged. The address and file name below have one-byte lengths, which hold at most 255.
        for (const std::string& block : g.blocks)
            w.u32(uint32_t(block.size()));
        for (const std::string& block : g.blocks)
            w.text(block);
        w.fixedText(g.md5, 32).u8(uint8_t(g.url.size())).text(g.url);
        w.u8(uint8_t(g.fileName.size())).text(g.fileName);
    }
    return w.take();
}

Bytes kivPackOf(const std::vector<Bytes>& entries)
{
    ByteWriter w;
    // There is one offset more than entries, the last being the end of the data, so that an
    // entry's size is the difference of two neighbours. Entries of 3 and 5 bytes give the count 3
    // and the offsets 0, 3 and 8, counted from the end of the table.
    w.u16(uint16_t(entries.size() + 1));
    uint32_t at = 0;
    w.u32(0);
    for (const Bytes& entry : entries)
        w.u32(at += uint32_t(entry.size()));
    for (const Bytes& entry : entries)
        w.bytes(entry);
    return w.take();
}

Bytes stringsBarOf(const std::vector<std::u16string>& strings)
{
    ByteWriter text, offsets;
    // The first string starts at 0 and gets no offset, hence one fewer than the strings; the list
    // must not be empty, or the count wraps. For "ab" and "c" the count is 1 and the only offset
    // 6: two units and the terminator, two bytes each.
    offsets.u16(uint16_t(strings.size() - 1));
    uint32_t bytes = 0;
    for (size_t i = 0; i < strings.size(); ++i) {
        if (i > 0)
            offsets.u16(uint16_t(bytes));
        for (char16_t unit : strings[i])
            text.u16(unit);
        text.u16(0);
        bytes += uint32_t(strings[i].size() + 1) * 2;
    }
    std::vector<Bytes> entries;
    for (int language = 0; language < 6; ++language) {
        entries.push_back(text.data());
        entries.push_back(offsets.data());
    }
    return kivPackOf(entries);
}

Bytes pictureRecordOf(const Bytes& picture)
{
    ByteWriter w;
    w.u8(0).u32(uint32_t(picture.size())).bytes(picture);
    return w.take();
}

Bytes packEntryOf(const Bytes& cover, const std::u16string& name)
{
    ByteWriter w;
    w.bytes(pictureRecordOf(cover)).bytes(pictureRecordOf(solidPng(4, 4, 9, 9, 9)));
    for (const std::u16string& text :
         {name, std::u16string(u"caption"), std::u16string(u"about")}) {
        // The length is in bytes, not units: "about" is written as 10.
        w.u32(uint32_t(text.size() * 2));
        for (char16_t unit : text)
            w.u16(unit);
    }
    for (int i = 0; i < 3; ++i)
        w.bytes(pictureRecordOf(solidPng(8, 4, 50, 60, 70)));
    return w.take();
}

Bytes texturesOf(const std::vector<std::pair<std::string, Bytes>>& entries)
{
    ByteWriter w;
    w.u32(uint32_t(entries.size()));
    // Offsets count from the start of the file, past the 4-byte count and 19 bytes for each index
    // entry (15 of name, 4 of offset). With two entries the first blob lies at 42.
    uint32_t at = 4 + 19 * uint32_t(entries.size());
    for (const auto& entry : entries) {
        w.fixedText(entry.first, 15).u32(at);
        at += uint32_t(entry.second.size());
    }
    for (const auto& entry : entries)
        w.bytes(entry.second);
    return w.take();
}

Bytes windowOf(const Bytes& frame, int languages, const std::map<int, Bytes>& images)
{
    ByteWriter w;
    const Bytes clear = rgbaPng(2, 2, 0, 0, 0, 0);
    for (int i = 0; i < 27 + 2 * languages; ++i) {
        const auto given = images.find(i);
        // Position 11 is the frame even if images also holds an 11. Two languages make 31 blobs.
        const Bytes& blob = i == 11 ? frame : given != images.end() ? given->second : clear;
        w.u32(uint32_t(blob.size())).bytes(blob);
    }
    return w.take();
}

Bytes solidPng(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b)
{
    SPngSpec spec;
    spec.Width = width;
    spec.Height = height;
    // In PNG, colour type 2 is RGB with three bytes a pixel; type 6, used by rgbaPng(), adds alpha
    // as a fourth.
    spec.ColorType = 2;
    for (uint32_t i = 0; i < width * height; ++i) {
        spec.Rows.push_back(r);
        spec.Rows.push_back(g);
        spec.Rows.push_back(b);
    }
    return makePng(spec);
}

Bytes rgbaPng(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    SPngSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.ColorType = 6;
    for (uint32_t i = 0; i < width * height; ++i) {
        for (uint8_t v : {r, g, b, a})
            spec.Rows.push_back(v);
    }
    return makePng(spec);
}

PromoFolders::PromoFolders()
{
    // mkdtemp() writes the name it chose over the X's, so this has to be a writable array and not
    // a pointer to a literal. If it fails, a fixed folder is used.
    char pattern[] = "/tmp/promoXXXXXX";
    Root = mkdtemp(pattern) ? pattern : "/tmp/promo-test";
    std::filesystem::create_directories(Root + "/bundle");
    std::filesystem::create_directories(Root + "/documents");
    setKivBundleDir((Root + "/bundle").c_str());
    setKivDocumentsDir((Root + "/documents").c_str());
}

PromoFolders::~PromoFolders()
{
    // The promotion lets go of the folders before they are deleted. The error code overload keeps
    // a failed removal from throwing out of the destructor.
    setKivBundleDir(nullptr);
    setKivDocumentsDir(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
}

// Replaces a file of the same name. No folders are created, so a name with a subfolder needs that
// folder to exist already.
void PromoFolders::bundle(const std::string& name, const Bytes& bytes) const
{
    std::ofstream(Root + "/bundle/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void PromoFolders::documents(const std::string& name, const Bytes& bytes) const
{
    std::ofstream(Root + "/documents/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace test
