#pragma once

#include <string>
#include <vector>

#include "tools/online/PakWriter.h"
#include "tools/strings/StringTableWriter.h"

namespace tools::online
{

//! Writes the online section's content into "online/" below the application
//! directory from the text sources of a content folder's "online/" (see
//! content/README.md):
//!   vtr_font.pak   fonts.txt: the fourteen bitmap fonts (sprites font1 to
//!                  font14 over one picture "font.gtx")
//!   vtr_res.pak    menu.txt and flags.txt: the sprites "menu" and "flag"
//!   vtr_str.pak    strings.txt: the string tables EN, DE, FR, IT and SP
//!   vtr_ad.pak     ad.txt: the advert picture (PNG after 17 bytes)
//!   oconf.bar      copied
class OnlineContent
{
public:
    //! False with a message (the source and line where there is one); true,
    //! writing nothing, for a content folder without "online/".
    static bool build(const std::string& sources, const std::string& output, std::string& error);

    //! The records of each archive from the text of its source.
    static bool fonts(const std::string& text, const std::string& name,
                      std::vector<PakWriter::Record>& records, std::string& error);
    //! Labels "@<id>" name strings of the texts.
    static bool menu(const std::string& text, const std::string& name,
                     const strings::SStringTable* texts, std::vector<PakWriter::Record>& records,
                     std::string& error);
    static bool flags(const std::string& text, const std::string& name,
                      std::vector<PakWriter::Record>& records, std::string& error);
    static bool strings(const std::string& text, const std::string& name,
                        std::vector<PakWriter::Record>& records, std::string& error);
    //! The bytes of "vtr_ad.pak".
    static bool advert(const std::string& text, const std::string& name, std::vector<uint8_t>& out,
                       std::string& error);

    //! An RGBA picture (rows from the top) as PNG bytes; empty on failure.
    static std::vector<uint8_t> encodePNG(int width, int height, const std::vector<uint8_t>& rgba);

    //! The Unicode character each glyph code from 0xA0 on stands for.
    static uint32_t glyphCharacter(int code);
};

} // namespace tools::online
