// Loads the input as a menu through DavevuVA and drives it as the game does:
// updates, a scripted touch (press, drag, release, release elsewhere) under
// each orientation, finds, text and glyph preloading, drawing into a driver
// that draws nothing. Scripts run under an instruction budget.
#include "tests/fuzz/FuzzTarget.h"

#include <limits>

#include "swf/menufx/DavevuVA.h"
#include "swf/script/action_buffer.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tools/swf/MenuBuilder.h"
#include "tools/swf/MovieWriter.h"

namespace
{

//! Hears every event and agrees to everything.
class Listener : public DavevuVA::EventListener
{
public:
    void OnEvent(DavevuVA::Event& event) override { ++Events; }
    void OnFSCommand(const char*, const char*) override { ++Events; }
    int Events = 0;
};

test::MovieFiles& files()
{
    static test::RecordingVideoDriver* driver = new test::RecordingVideoDriver();
    // Kept to the end of the process, past the files' own statics.
    static test::MovieFiles* f = nullptr;
    if (!f) {
        DavevuVA::InitializationParameters params;
        params.videoDriver = driver;
        params.glyphCacheWidth = 256;
        params.glyphCacheHeight = 256;
        DavevuVA::Initialize(params);
        f = new test::MovieFiles();
    }
    return *f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::MovieFiles& f = files();
    f.add("gfx/2d/fuzz.S", std::vector<uint8_t>(data, data + size));
    swfplayer::action_buffer::set_instruction_budget(20000);
    {
        Listener listener;
        DavevuVA menu;
        menu.SetEventListener(&listener);
        if (menu.Load("gfx/2d/fuzz.S", nullptr)) {
            menu.SetViewport(0, 0, 320, 480);
            menu.Update(0, false);
            const float nan = std::numeric_limits<float>::quiet_NaN();
            const float path[][3] = {{90, 70, 1},  {95, 75, 1},  {400, 300, 1}, {400, 300, 0},
                                     {250, 70, 1}, {250, 70, 0}, {nan, 5, 1},   {1e30f, 5, 0}};
            for (int behavior : {0, 1, 8 | 16}) {
                menu.SetInputBehavior(behavior);
                for (const auto& step : path) {
                    DavevuVA::Cursor c;
                    c.x = step[0];
                    c.y = step[1];
                    c.pressed = static_cast<int>(step[2]);
                    menu.UpdateCursor(c, behavior & 3);
                    menu.Update(34, true);
                }
            }
            for (const char* p : {"menu.btnPlay", "btnA", "_root.a.b", "a..b", ""})
                menu.InvokeASCallback(p, "onPress", nullptr, 0);
            menu.FindCharacters(nullptr, nullptr, 0);
            menu.FindCharacters(menu.GetMovie(), "btn", 7);
            menu.FormatHTML(menu.Find("LC_menu_TITLE"), "<b>%s</b>", "x");
            menu.PreloadGlyphs("Ab", "Sans", 12, false, false, nullptr);
            swfplayer::array<viz::video::ITexture*> textures;
            menu.GetAllExportedTextures(textures);
            menu.Render();
        }
    }
    swfplayer::action_buffer::set_instruction_budget(-1);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using namespace tools::swf;
    const Rgba red{255, 0, 0, 255};
    MenuBuilder menu("menu");
    menu.addButton({"btnPlay", {800, 2800, 800, 2000}, red, "playsound", "3", true});
    menu.addButton({"btnA_e_focus", {4000, 6000, 800, 2000}, red, "Skip", "", true});
    menu.addButton({"btnPlain", {800, 2800, 4000, 5200}, red, "", "", false});
    menu.addField({"menu", "TITLE", {6000, 9000, 4000, 4800}, "Title", 400});
    menu.addBitmap("pic", LosslessBitmap::pixels(1, 1, {red}, false));
    menu.addExportedSprite("clip");
    menu.attachCommand("unlock", "");
    // An encoded image kept by its bitmap past the load, then laid out and freed.
    MovieWriter native;
    native.defineNativeImage(4, 4, {0x89, 'P', 'N', 'G', 1, 2, 3}, false);
    native.showFrame();
    return {menu.bytes(), menu.bytes(true), MenuBuilder("empty").bytes(), native.bytes(false)};
}
