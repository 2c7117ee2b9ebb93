/*
 * Writes test files to disk; the byte overload copies into a string and leaves the work to the
 * text overload.
 */
#include "tests/support/WriteFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace test
{

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return writeFile(path, std::string(bytes.begin(), bytes.end()));
}

bool writeFile(const std::string& path, const std::string& text)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A failure here needs no report of its own: the file then cannot be opened, and the result is
    // false.
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    // Binary mode keeps line ends as given; an existing file is replaced.
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

} // namespace test
