#include "tests/support/ReadFile.h"

#include <fstream>
#include <sstream>

namespace test
{

namespace
{

//! Read in one piece where the stream can tell its length, as a stream
//! copy otherwise (a byte at a time through iterators costs seconds for a
//! font under the sanitizers).
template <class T> T readWhole(std::istream& in)
{
    T out;
    const std::istream::pos_type start = in.tellg();
    if (start != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
        const std::streamoff size = in.tellg() - start;
        in.seekg(start);
        if (size > 0) {
            out.resize(size_t(size));
            in.read(reinterpret_cast<char*>(&out[0]), size);
            out.resize(size_t(in.gcount()));
        }
        // A length of 0 can also be a file whose length is not known.
        if (size > 0 || in.peek() == std::char_traits<char>::eof())
            return out;
    }
    in.clear();
    std::ostringstream rest;
    rest << in.rdbuf();
    const std::string text = rest.str();
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

} // namespace

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? readWhole<std::string>(in) : std::string();
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? readWhole<std::vector<uint8_t>>(in) : std::vector<uint8_t>();
}

std::string readAll(std::istream& in)
{
    return readWhole<std::string>(in);
}

} // namespace test
