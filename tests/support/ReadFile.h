#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace test
{

//! The whole file; empty when it cannot be read.
std::string readFile(const std::string& path);
//! The whole file as bytes; empty when it cannot be read.
std::vector<uint8_t> readBytes(const std::string& path);
//! The rest of an open stream, whole.
std::string readAll(std::istream& in);

} // namespace test
