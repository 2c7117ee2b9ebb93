// Lays the input out as the HTML text of a narrow field, then as plain text,
// and edits it with a few keys: tags, attributes, entities and wrapping over
// arbitrary text.
#include "tests/fuzz/FuzzTarget.h"

#include <string>

#include "swf/base/smart_ptr.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/player.h"
#include "swf/script/event_id.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/edit_text_character_def.h"
#include "swf/text/font.h"

using namespace swfplayer;

namespace
{

player* fuzzPlayer()
{
    static smart_ptr<player> owner = SWF_NEW player(nullptr);
    return owner.get_ptr();
}

//! Lays the text out in a fresh narrow field and edits it.
void run(player* owner, const std::string& text, size_t size)
{
    smart_ptr<font> f = SWF_NEW font(owner);
    f->m_name = "Fuzz";
    for (int code = 32; code < 127; ++code) {
        f->m_code_table.set(static_cast<uint16_t>(code), code - 32);
        f->m_advance_table.push_back(static_cast<float>(code * 7));
    }
    f->m_kerning_pairs.set(font::kerning_pair{'a', 'b'}, -40.0f);
    smart_ptr<edit_text_character_def> def = SWF_NEW edit_text_character_def(owner, 60, 20);
    def->m_font = f;
    def->m_alignment = size % 4;
    def->m_indent = 30;
    def->m_max_length = size % 3 == 0 ? static_cast<int>(size / 2) : 0;
    smart_ptr<character> ch = def->create_character_instance(nullptr, 0);
    edit_text_character* field = static_cast<edit_text_character*>(ch.get_ptr());
    field->set_text(text.c_str(), true);
    def->m_multiline = true;
    field->set_cursor(static_cast<int>(size / 2));
    field->set_text((text + " ").c_str(), false);
    for (int key : {37, 8, 46, 39, 120})
        field->on_event(event_id(event_id::KEY_PRESS, static_cast<unsigned char>(key)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    player* owner = fuzzPlayer();
    run(owner, text, size);
    // The player's heap holds every field made; collect them as a root would.
    owner->set_as_garbage();
    owner->clear_garbage();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    const char* const seeds[] = {
        "a<b>bold</b>c",
        "<p>one</p><p>two</p>",
        "<font face=\"Other\" color=\"#FF0000\" size=\"+2\">big red</font> and <i>it</i>",
        "<font size='150%' COLOR='255'>x</font><u>under</u>&nbsp;line|break",
        "<img src=\"pic\" width=\"10\" height=\"12\">after",
        "a long line of words that wraps around the narrow field\nand a new line",
        "ab<cd",
        "<x=\"1\">a</font></font>",
    };
    std::vector<std::vector<uint8_t>> out;
    for (const char* s : seeds)
        out.emplace_back(s, s + std::char_traits<char>::length(s));
    return out;
}
