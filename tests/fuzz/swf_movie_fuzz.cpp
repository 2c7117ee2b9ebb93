// Loads the input as a movie through the player, as the menu layer does, and
// advances it for a few frames with catch-up, drawing each one into a handler
// that draws nothing. Scripts run under an instruction budget so that loops
// end.
#include "tests/fuzz/FuzzTarget.h"

#include "swf/movie/root.h"
#include "swf/script/action_buffer.h"
#include "tests/support/MovieRunner.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;

// Plays one input from load to teardown: a runner turns the bytes into a root movie, which is
// advanced by 0.05 s and displayed four times. The instruction budget outlives a single input, so
// it is set before the runner exists and put back to -1 once the runner is gone. Input that gives
// no root skips the frames but still restores the budget.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::RecordingRenderHandler handler;
    action_buffer::set_instruction_budget(20000);
    {
        // The inner block destroys the runner while the budget and the handler are still in place,
        // so a script that runs during teardown is limited too.
        test::MovieRunner runner;
        if (root* movie = runner.play(std::vector<uint8_t>(data, data + size))) {
            for (int frame = 0; frame < 4; ++frame) {
                movie->advance(0.05f, true);
                movie->display();
                // Without this the recorded calls would pile up from frame to frame.
                handler.Calls.clear();
            }
        }
    }
    action_buffer::set_instruction_budget(-1);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using namespace tools::swf;
    MovieWriter movie(Rect::pixels(200, 100), 12);
    Timeline inner;
    inner.doAction(ActionAssembler().setVariable("_root.n", 1)).showFrame();
    inner.move(1, Matrix::translate(20, 0)).showFrame();
    const uint16_t clip = movie.defineSprite(inner);
    const uint16_t bitmap = movie.defineBitmap(
        LosslessBitmap::pixels(2, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {1, 2, 3, 4}}, true));
    movie.exportAssets({{clip, "Clip"}, {bitmap, "Picture"}});
    movie.doInitAction(clip, ActionAssembler().setVariable("init", true));
    PlaceObject p;
    p.Depth = 2;
    p.CharacterId = clip;
    // As a clip layer at depth 2 reaching to depth 3, this placement masks instead of being drawn.
    p.ClipDepth = 3;
    p.ClipActions = {ClipAction(ECE_ENTER_FRAME, ActionAssembler().nextFrame())};
    movie.place(clip, 1, Matrix::translate(100, 100), "a").place(p).frameLabel("start");
    // The label sits on this same frame, so the script jumps to the frame it is running in.
    movie.doAction(ActionAssembler().gotoLabel("start").play()).showFrame();
    movie.move(1, Matrix::scale(2, 2)).remove(2).showFrame();
    movie.replace(clip, 1, Matrix::translate(5, 5)).backgroundColor({10, 20, 30}).showFrame();

    MovieWriter self;
    // The id is taken before the sprite is defined so that the sprite's own timeline can place it.
    // The result is a sprite that contains itself.
    const uint16_t id = self.nextId();
    Timeline loop;
    loop.place(id, 1).showFrame();
    self.defineSprite(loop);
    self.place(id, 1).showFrame();

    const std::vector<uint8_t> plain = movie.bytes(false);
    std::vector<uint8_t> truncated(plain.begin(),
                                   plain.begin() + static_cast<long>(plain.size() / 2));
    // The four-byte seed stops after the signature and version, before the length field of the
    // header.
    return {plain, movie.bytes(true), self.bytes(), truncated, {'F', 'W', 'S', 6}, {}};
}
