// Reads rings of float coordinates from the input and feeds them to the path
// tessellator (as paths with the styles the input gives) and to the ear-clip
// triangulator directly. Finite coordinates are folded into a million twips
// and the tolerance kept at 0.5 or more: a curve spanning 1e19 flattens into
// 65,536 points, and ear clipping is quadratic in the points of a ring, which
// is slow but not wrong.
#include "tests/fuzz/FuzzTarget.h"

#include <cmath>
#include <cstring>

#include "swf/base/array.h"
#include "swf/render/ear_clip_triangulate.h"
#include "swf/render/tesselate_new.h"

using namespace swfplayer;

namespace
{

class NullAccepter : public tesselate_new::mesh_accepter
{
public:
    void begin_triangles(int, int) override {}
    void accept_triangles(const point*, int) override {}
    void end_triangles() override {}
    void accept_line_strip(int, const point*, int) override {}
    void finish_shape() override {}
};

//! A ring is a header byte (point count in the low 6 bits, styles in the
//! rest), then that many x, y float pairs.
struct reader
{
    const uint8_t* at;
    const uint8_t* end;
    bool byte(uint8_t* out)
    {
        if (at >= end)
            return false;
        *out = *at++;
        return true;
    }
    bool number(float* out)
    {
        if (end - at < 4)
            return false;
        std::memcpy(out, at, 4);
        at += 4;
        if (std::isfinite(*out))
            *out = std::fmod(*out, 1e6f);
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    reader in{data, data + size};
    array<array<float>> rings;
    NullAccepter accepter;
    float tolerance = 1;
    in.number(&tolerance);
    if (!(tolerance >= 0.5f))
        tolerance = 0.5f;
    tesselate_new::begin_shape(&accepter, tolerance);
    uint8_t header = 0;
    while (rings.size() < 64 && in.byte(&header)) {
        const int count = header & 0x3F;
        rings.resize(rings.size() + 1);
        array<float>& ring = rings.back();
        for (int i = 0; i < 2 * count; ++i) {
            float v = 0;
            if (!in.number(&v))
                break;
            ring.push_back(v);
        }
        if (ring.size() < 2)
            continue;
        const int style = (header >> 6) - 1;
        tesselate_new::begin_path(style, style == 0 ? 1 : -1, header & 1, ring[0], ring[1]);
        for (int i = 2; i + 3 < ring.size(); i += 4)
            tesselate_new::add_curve_segment(ring[i], ring[i + 1], ring[i + 2], ring[i + 3]);
        tesselate_new::add_curve_segment(ring[0], ring[1], ring[0], ring[1]);
        tesselate_new::end_path();
    }
    tesselate_new::end_shape();
    array<float> result;
    ear_clip_triangulate::compute(&result, rings.size(), rings.begin());
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    auto ring = [](std::vector<uint8_t>& out, uint8_t styles, std::vector<float> points) {
        out.push_back(static_cast<uint8_t>(styles << 6 | (points.size() / 2)));
        const size_t at = out.size();
        out.resize(at + points.size() * 4);
        std::memcpy(out.data() + at, points.data(), points.size() * 4);
    };
    std::vector<uint8_t> square_with_hole;
    const float tolerance = 1;
    square_with_hole.resize(4);
    std::memcpy(square_with_hole.data(), &tolerance, 4);
    ring(square_with_hole, 1, {0, 0, 10, 0, 10, 10, 0, 10});
    ring(square_with_hole, 1, {3, 3, 3, 7, 7, 7, 7, 3});
    std::vector<uint8_t> touching = square_with_hole;
    ring(touching, 2, {0, 0, 10, 0, 10, 10, 20, 10, 20, 20, 10, 20, 10, 10, 0, 10});
    ring(touching, 1, {20, 0, 30, 0, 30, 10, 20, 10, 25, 5});
    return {square_with_hole, touching, {}};
}
