#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

//! Writes the bytes to the path, directories made on the way; false when they could not all
//! be written.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeFile(const std::string& path, const std::string& text);

} // namespace test
