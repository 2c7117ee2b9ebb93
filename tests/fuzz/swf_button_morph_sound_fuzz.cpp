// Loads the input as a movie with a sound handler that accepts everything,
// then for a few frames sends every button on the stage each button event
// and a few key presses, and draws into a handler that draws nothing. Covers
// the button, morph-shape and sound tags.
#include "tests/fuzz/FuzzTarget.h"

#include "swf/movie/button_character_definition.h"
#include "swf/movie/root.h"
#include "swf/movie/sound_handler.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/action_buffer.h"
#include "swf/script/event_id.h"
#include "tests/support/MovieRunner.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tools/swf/MorphShape.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;

namespace
{

class SilentSoundHandler : public sound_handler
{
public:
    // Gives every sample a new id, counting from 1, without looking at the data.
    int load_sample(const void*, int, int, format_type, int, bool) override { return ++Samples; }
    void append_sample(int, const void*, int) override {}
    void start_sample(int, int) override {}
    void set_sample_volume(int, int) override {}
    void stop_sample(int) override {}
    void stop_all_samples() override {}
    void free_sample(int) override {}
    bool is_ready() override { return true; }
    void set_sample_playing(int, bool) override {}
    int get_sample_position(int) override { return 0; }
    int Samples = 0;
};

void press_buttons(sprite_instance* clip)
{
    // A reference to the live list, because the events sent below can run scripts that add or
    // remove characters.
    display_list& list = clip->get_display_list();
    for (int i = 0; i < list.size(); ++i) {
        // The smart pointer keeps the character alive even if its own actions take it off the
        // stage.
        smart_ptr<character> ch = list.get_character(i);
        character_def* def = ch->get_character_def();
        // Only buttons placed directly in this clip are handled; the clips inside it are not
        // searched.
        if (!def || !def->is(AS_BUTTON_CHARACTER_DEF))
            continue;
        // Walks the event codes as consecutive numbers, so it relies on the button events standing
        // together in the enumeration from PRESS to DRAG_OUT.
        for (int e = event_id::PRESS; e <= event_id::DRAG_OUT; ++e)
            ch->on_event(event_id(static_cast<event_id::id_code>(e)));
        // Key 13 is the one the seed's buttons have an action for.
        for (unsigned char key : {13, 37, 65})
            ch->on_event(event_id(event_id::KEY_PRESS, key));
        ch->get_topmost_mouse_entity(100, 100);
        if (i >= list.size()) // the actions may have emptied the list
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::RecordingRenderHandler handler;
    SilentSoundHandler sounds;
    s_sound_handler = &sounds;
    // Puts an end to scripts that loop forever, which would otherwise stall the run.
    action_buffer::set_instruction_budget(20000);
    {
        // Lives in an inner block, so the movie is gone before the budget and the sound handler
        // are put back.
        test::MovieRunner runner;
        if (root* movie = runner.play(std::vector<uint8_t>(data, data + size))) {
            for (int frame = 0; frame < 3; ++frame) {
                // In the seeds, at 12 frames a second, a frame lasts about 0.083 seconds, so three
                // steps of 0.05 make 0.15 and pass a frame boundary.
                movie->advance(0.05f, true);
                if (character* top = movie->get_root_movie())
                    press_buttons(static_cast<sprite_instance*>(top));
                movie->display();
                // The calls are not examined, so they are dropped after each step.
                handler.Calls.clear();
            }
        }
    }
    action_buffer::set_instruction_budget(-1);
    // The handler is a local, so the global pointer must not outlive this function.
    s_sound_handler = nullptr;
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using namespace tools::swf;
    MovieWriter movie(Rect::pixels(200, 100), 12);
    // Shape coordinates are in twips, 20 to a pixel, so 400 is 20 pixels, while the movie's size
    // is given in pixels.
    const uint16_t red = movie.defineShape(Shape::filledRect({0, 400, 0, 400}, {255, 0, 0}));
    Sound sound;
    sound.Format = 1;
    sound.SampleCount = 3;
    // An ADPCM block bit by bit: the code size 2 means 4 bits a code, then come the first sample
    // 100 and step index 3, then the codes 9 and 2. The first sample and the two codes make the 3
    // samples stated above.
    sound.Data = BitWriter().ub(2, 2).sb(16, 100).ub(6, 3).ub(4, 9).ub(4, 2).take();
    const uint16_t beep = movie.defineSound(sound);
    Sound raw;
    raw.SampleCount = 2;
    raw.Data = {1, 2, 3, 4};
    const uint16_t click = movie.defineSound(raw);
    Button b;
    b.addRecord(Button::EBS_UP | Button::EBS_HIT, red, 1);
    b.addRecord(Button::EBS_DOWN | Button::EBS_OVER, red, 2, Matrix::translate(100, 0));
    b.addAction(Button::EBC_OVER_UP_TO_OVER_DOWN, ActionAssembler().setVariable("down", 1));
    b.addAction(Button::keyPress(13), ActionAssembler().nextFrame());
    const uint16_t button = movie.defineButton(b);
    // The same button under the older tag, 7, so both button formats are loaded.
    Button old = b;
    old.TagType = 7;
    const uint16_t oldButton = movie.defineButton(old);
    // One entry starts a sound with two loops, and the other carries the stop flag.
    ButtonSounds table;
    table[1].SoundId = beep;
    table[1].Info.Loops = 2;
    table[2].SoundId = click;
    table[2].Info.Stop = true;
    movie.defineButtonSound(button, table);
    MorphShape m(84);
    const int f = m.solidFill({255, 0, 0}, {0, 0, 255});
    m.lineStyle(20, {0, 0, 0}, 40, {255, 255, 255});
    m.Start.setFill0(f).setLine(1).rectangle({0, 200, 0, 200});
    // Four edges to match the four sides of the start rectangle, since a morph pairs its edges one
    // to one. The first is a curve, so a straight side has to blend into it.
    m.End.moveTo(0, 0).curveTo(100, -50, 400, 0).lineTo(400, 400).lineTo(0, 400).lineTo(0, 0);
    const uint16_t morph = movie.defineMorphShape(m);
    PlaceObject p;
    p.Depth = 3;
    p.CharacterId = morph;
    // The ratio runs from 0 to 65535, so 30000 draws the shape a little under halfway between
    // start and end.
    p.Ratio = 30000;
    movie.place(button, 1, {}, "b").place(oldButton, 2).place(p).startSound(beep).showFrame();
    SoundInfo stop;
    stop.Stop = true;
    movie.startSound(click, stop).showFrame();

    const std::vector<uint8_t> plain = movie.bytes(false);
    // Keeps two thirds of the bytes, so the file is shorter than the length stated in its header.
    std::vector<uint8_t> truncated(plain.begin(),
                                   plain.begin() + static_cast<long>(plain.size() * 2 / 3));

    // An event sound and a stream of format 10, which no handler knows.
    MovieWriter unknown(Rect::pixels(100, 100), 12);
    Sound odd = raw;
    odd.Format = 10;
    unknown.startSound(unknown.defineSound(odd));
    // The upper four bits of 0xA6 are the 10 of the format, and the 2 and 0 after it are a sample
    // count of 2, low byte first.
    unknown.tag(ET_SOUND_STREAM_HEAD2, {0, 0xA6, 2, 0}).showFrame();
    unknown.tag(ET_SOUND_STREAM_BLOCK, {1, 0, 2, 0}).showFrame();
    return {plain, truncated, unknown.bytes(false)};
}
