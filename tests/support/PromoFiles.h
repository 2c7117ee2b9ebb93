#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test
{

typedef std::vector<uint8_t> Bytes;

//! One glyph of a test font: its cell in the atlas and its advance.
struct SGlyphSpec
{
    uint32_t code;
    uint16_t x, y;
    uint8_t width, height, advance;
};
//! A promotion font of solid glyphs cut from a white square atlas, less the
//! last cut bytes.
Bytes fontOf(const std::vector<SGlyphSpec>& glyphs, size_t cut = 0, uint16_t lineHeight = 12,
             int atlasSide = 8);

//! "kivdata" with a game code, a version and language codes.
Bytes kivDataOf(const std::string& game, const std::string& version,
                const std::vector<std::string>& languages);

//! One game record of a promotion configuration.
struct SKivGameSpec
{
    std::string code = "GAM1";
    std::string demoCode = "XXXX";
    int priorities[4] = {1, 1, 1, 1};
    std::string blocks[6];
    std::string md5 = std::string(32, '0');
    std::string url;
    std::string fileName;
};
Bytes kivConfigOf(const std::vector<SKivGameSpec>& games, const std::string& version = "v1.4.0");

//! An indexed pack of the entries.
Bytes kivPackOf(const std::vector<Bytes>& entries);
//! "strings.bar" with the same strings for all six languages.
Bytes stringsBarOf(const std::vector<std::u16string>& strings);

//! A picture record holding the bytes.
Bytes pictureRecordOf(const Bytes& picture);
//! A pack entry: cover, icon, name, caption, description, three screenshots.
Bytes packEntryOf(const Bytes& cover, const std::u16string& name);
//! "textures": the index of the named entries, then the entries.
Bytes texturesOf(const std::vector<std::pair<std::string, Bytes>>& entries);
//! "window": 27 blobs (the 12th the frame, the others clear unless given by
//! index), then two per language.
Bytes windowOf(const Bytes& frame, int languages, const std::map<int, Bytes>& images = {});

//! A solid PNG of the size and colour.
Bytes solidPng(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b);
//! The same with an alpha channel.
Bytes rgbaPng(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

//! A fresh bundle and documents folder for the promotion, removed again.
class PromoFolders
{
public:
    PromoFolders();
    ~PromoFolders();
    void bundle(const std::string& name, const Bytes& bytes) const;
    void documents(const std::string& name, const Bytes& bytes) const;
    std::string Root;
};

} // namespace test
