#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/swf/Records.h"

namespace tools::content
{

//! Writes the game's content into the application directory from the text
//! sources of a content folder (see content/README.md):
//!   data2/...                 every file of the folder's data2/ as it is
//!   data2/text/               string tables from strings/<sheet>.txt
//!   data2/gfx/2d/Menu/<n>.S   menu movies from movies/<n>.menu
//!   data2/sounds/<n>.snd      tones listed in sounds.txt
//!   fonts/<n>.ttf             fonts copied as fonts.txt lists them, where the
//!                             font hook's "./fonts/<n>.ttf" leads from the
//!                             application directory, a TrueType font's
//!                             glyphs drawn larger for their size where the
//!                             list gives a percentage
//!   data.pak, data3.pak       archives of the textures in textures.txt, of
//!                             the pictures painted by pictures.txt and of
//!                             every other movie image (data3.pak, under
//!                             "data3/gfx/2d/Shared/Textures/"); data.pak
//!                             also holds the scenes/<path>.scene sources
//!                             written as "data/gfx/3d/<path>.bdae"
//!   online/...                the online section's archives and settings
//!                             from online/ (tools/online/OnlineContent)
class ContentBuilder
{
public:
    //! Where the game's texture loader looks for a movie's exported bitmaps.
    static const char* const TexturePath;
    //! Where the scenes lie in data.pak.
    static const char* const ScenePath;

    //! False with a message (the source file and line where there is one)
    //! when a source is missing or malformed or a file cannot be written.
    static bool build(const std::string& sources, const std::string& output, std::string& error);

    //! The TrueType font with its glyphs drawn at the percentage of their
    //! size: its em made smaller by that much, every outline and metric kept,
    //! the head table's checksums made anew. False, with the reason, for a
    //! percentage of 0 or less, what is no TrueType font or an em that would
    //! fall outside 16-16384 units.
    static bool scaleFont(std::string& font, long percent, std::string& error);

    //! A mono 16-bit little-endian PCM wave of a sine tone that fades out.
    static std::vector<uint8_t> tone(int frequency, int milliseconds, int sampleRate = 22050);
    //! An uncompressed 32-bit targa image, top row first.
    static std::vector<uint8_t> targa(uint16_t width, uint16_t height,
                                      const std::vector<swf::Rgba>& pixels);
};

//! The whole file (at most 64 MB) into out; false with "cannot read <path>".
bool readFile(const std::filesystem::path& path, std::string& out, std::string& error);
//! Writes the bytes, making the folders; false with "cannot write <path>".
bool writeFile(const std::filesystem::path& path, const void* data, size_t size,
               std::string& error);
bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
               std::string& error);

} // namespace tools::content
