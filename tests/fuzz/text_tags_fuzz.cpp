// Reads the input as static text: the first byte picks DefineText or
// DefineText2, the rest is its body after the id. The records are then drawn
// with a font of two outlines, so that every index, advance and offset read
// meets the drawing code.
#include "tests/fuzz/FuzzTarget.h"

#include "swf/base/bq_file.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/generic_character.h"
#include "swf/movie/player.h"
#include "swf/text/text.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tools/swf/BitWriter.h"
#include "tools/swf/StaticText.h"

using namespace swfplayer;

// Parses a text definition from a tag built around the input, then links fonts into the parsed
// records by hand and displays the definition through a character instance. The links have to be
// set between reading and display, because no movie is given from which fonts could be looked up.
// The stream is closed before its file is deleted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint16_t type = data[0] % 2 ? 33 : 11;
    const std::vector<uint8_t> body(data + 1, data + size);
    test::RecordingRenderHandler handler;
    smart_ptr<player> owner = SWF_NEW player(nullptr);
    smart_ptr<text_character_def> def = SWF_NEW text_character_def(owner.get_ptr(), nullptr);
    bq_file* file = test::MovieFiles::open(tools::swf::BitWriter().tag(type, body, true).take());
    {
        stream in(file);
        in.open_tag();
        def->read(&in, type, nullptr);
        in.close_tag();
    }
    delete file;

    smart_ptr<font> outlines = SWF_NEW font(owner.get_ptr());
    // Slot 0 stays as resize leaves it and slot 1 gets a shape without content. Glyph indices from
    // 2 upwards lie outside the table.
    outlines->m_glyphs.resize(2);
    outlines->m_glyphs[1] = SWF_NEW shape_character_def;
    // Only even font ids receive the font; records with odd ids keep what reading left in them, so
    // both kinds reach display.
    for (text_glyph_record& r : def->m_text_glyph_records)
        if (r.m_font_id % 2 == 0)
            r.m_font = outlines;
    smart_ptr<character> instance =
        SWF_NEW generic_character(owner.get_ptr(), def.get_ptr(), nullptr, 1);
    def->display(instance.get_ptr());
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using tools::swf::StaticText;
    std::vector<std::vector<uint8_t>> seeds;
    for (uint16_t type : {11, 33}) {
        StaticText t;
        t.TagType = type;
        t.Bounds = {0, 2000, -400, 100};
        // The first run sets font, colour and both offsets, and its second glyph has a negative
        // advance. The next run leaves out font and colour and asks for glyph 7, beyond the two
        // slots. The last switches to font 3, which is odd and so gets no outlines.
        t.Runs.push_back({2, tools::swf::Rgba{1, 2, 3, 4}, 100, 200, 400, {{0, 300}, {1, -5}}});
        t.Runs.push_back({std::nullopt, std::nullopt, std::nullopt, 50, 240, {{7, 10}}});
        t.Runs.push_back({3, std::nullopt, 0, std::nullopt, 240, {{1, 10}}});
        tools::swf::BitWriter w;
        t.write(w);
        std::vector<uint8_t> seed = w.take();
        seed.insert(seed.begin(), uint8_t(type == 33));
        seeds.push_back(seed);
    }
    return seeds;
}
