#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/IVizXMLReader.h"

namespace test
{

//! The bytes of a text file in one of the formats an XML reader detects:
//! 8-bit (ETF_ASCII, each character's low byte, no mark) or UTF-16/UTF-32
//! of either byte order behind its byte-order mark (each character's low 16
//! or all 32 bits). No terminator is added.
std::vector<uint8_t> encodeXmlText(const std::u32string& text, viz::io::ETEXT_FORMAT format);

//! The five formats a file can be read in.
const std::vector<viz::io::ETEXT_FORMAT>& xmlSourceFormats();

} // namespace test
