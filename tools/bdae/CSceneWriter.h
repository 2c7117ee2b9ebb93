#pragma once

#include <cstdint>
#include <vector>

#include "tools/bdae/SScene.h"

namespace tools
{
namespace bdae
{

//! Writes a scene description as a ".bdae" file: the root record first,
//! then the libraries in the root's order, every reference a listed slot.
class CSceneWriter
{
public:
    static std::vector<uint8_t> write(const SScene& scene);

    //! Values as the little-endian bytes of a stream.
    static std::vector<uint8_t> floats(const std::vector<float>& values);
    static std::vector<uint8_t> shorts(const std::vector<int16_t>& values);
};

} // namespace bdae
} // namespace tools
