// Reads the input as font tags: the first byte picks the defining tag
// (DefineFont, DefineFont2 or DefineFont3), the rest is its body; the same
// bytes are then read again as DefineFontInfo/2 and DefineFontAlignZones of
// that font, and every code is looked up with its kerning.
#include "tests/fuzz/FuzzTarget.h"

#include "swf/base/bq_file.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/text/font.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/BitWriter.h"
#include "tools/swf/Font.h"

using namespace swfplayer;

namespace
{

const uint16_t s_font_tags[3] = {10, 48, 75};

//! Runs read over the body inside a tag of the type.
template <class F> void inTag(uint16_t type, const std::vector<uint8_t>& body, F read)
{
    bq_file* file = test::MovieFiles::open(tools::swf::BitWriter().tag(type, body, true).take());
    {
        stream in(file);
        in.open_tag();
        read(in);
        in.close_tag();
    }
    delete file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint16_t type = s_font_tags[data[0] % 3];
    const std::vector<uint8_t> body(data + 1, data + size);
    smart_ptr<font> f = SWF_NEW font(nullptr);
    inTag(type, body, [&](stream& in) { f->read(&in, type, nullptr); });
    smart_ptr<glyph> g = SWF_NEW glyph;
    for (int code = 0; code < 0x10000; code += 97) {
        f->get_glyph(g.get_ptr(), static_cast<uint16_t>(code), 12);
        f->get_kerning_adjustment(code, code + 1);
    }
    inTag(73, body, [&](stream& in) { f->read_font_alignzones(&in, 73); });
    inTag(62, body, [&](stream& in) { f->read_font_info(&in, 62); });
    f->get_glyph(g.get_ptr(), 'A', 12);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using tools::swf::Font;
    using tools::swf::Shape;
    std::vector<std::vector<uint8_t>> seeds;
    for (uint16_t type : s_font_tags) {
        Font f;
        f.TagType = type;
        f.Name = "Seed";
        f.addGlyph('A', Shape::filledRect({0, 400, -600, 0}, {}), 420);
        f.addGlyph(0x263A, Shape::filledRect({0, 300, -500, 0}, {}), 310);
        f.KerningPairs.push_back({'A', 0x263A, -20});
        tools::swf::BitWriter w;
        f.write(w);
        std::vector<uint8_t> seed = w.take();
        seed.insert(seed.begin(), uint8_t(type == 10 ? 0 : type == 48 ? 1 : 2));
        seeds.push_back(seed);
    }
    return seeds;
}
