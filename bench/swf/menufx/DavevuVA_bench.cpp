// One menu frame through DavevuVA (10 buttons, 10 text fields, 3 exported
// bitmaps: Update, a moving pressed cursor, Render) beside driving the same
// root directly (advance, the mouse position, display), both drawing into a
// driver that draws nothing, so the figure is what the layer's own button
// logic adds. The root only stores the mouse position it is given, so the
// direct side also asks the player what is under the cursor, as any host
// routing a press must: both sides then answer the same input. And Find of a three-part path among 500 characters beside
// looking the three names up in the display lists by hand.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "swf/menufx/DavevuVA.h"
#include "swf/movie/display_list.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_instance.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tools/swf/MenuBuilder.h"
#include "tools/swf/MovieWriter.h"

using namespace tools::swf;

namespace
{

class Listener : public DavevuVA::EventListener
{
public:
    void OnEvent(DavevuVA::Event&) override {}
    void OnFSCommand(const char*, const char*) override {}
};

std::vector<uint8_t> tenButtonMenu()
{
    MenuBuilder menu("menu");
    for (int i = 0; i < 10; ++i) {
        const int x = (i % 5) * 1800 + 400, y = (i / 5) * 2400 + 400;
        menu.addButton({"btn" + std::to_string(i),
                        {x, x + 1600, y, y + 1200},
                        {static_cast<uint8_t>(20 * i), 100, 200, 255},
                        "",
                        "",
                        true});
        menu.addField(
            {"menu", "K" + std::to_string(i), {x, x + 1600, y + 1300, y + 1700}, "Text", 300});
    }
    for (int i = 0; i < 3; ++i)
        menu.addBitmap("pic" + std::to_string(i),
                       LosslessBitmap::pixels(4, 4, std::vector<Rgba>(16), false));
    return menu.bytes();
}

//! 500 sprites: menu.p0 ... p9, each holding 49 leaves, the last one c.
std::vector<uint8_t> fiveHundredCharacters()
{
    MovieWriter movie(Rect::pixels(480, 320), 30);
    Timeline leafTimeline;
    const uint16_t leaf = movie.defineSprite(leafTimeline.showFrame());
    Timeline panel;
    for (int i = 0; i < 48; ++i)
        panel.place(leaf, static_cast<uint16_t>(i + 1), {}, "leaf" + std::to_string(i));
    panel.place(leaf, 49, {}, "c");
    const uint16_t panelId = movie.defineSprite(panel.showFrame());
    Timeline top;
    for (int i = 0; i < 10; ++i)
        top.place(panelId, static_cast<uint16_t>(i + 1), {}, "p" + std::to_string(i));
    movie.place(movie.defineSprite(top.showFrame()), 1, {}, "menu").showFrame();
    return movie.bytes();
}

//! The layer set up once for the process, with files served from memory.
test::MovieFiles& files()
{
    static test::MovieFiles* f = nullptr;
    if (!f) {
        static test::RecordingVideoDriver driver;
        // A growing log would cost both sides more with every frame.
        driver.Recording = false;
        DavevuVA::InitializationParameters params;
        params.videoDriver = &driver;
        DavevuVA::Initialize(params);
        f = new test::MovieFiles();
        f->add("menu.S", tenButtonMenu());
        f->add("find.S", fiveHundredCharacters());
    }
    return *f;
}

void BM_MenuFrameThroughDavevuVA(benchmark::State& state)
{
    files();
    Listener listener;
    DavevuVA menu;
    menu.SetEventListener(&listener);
    menu.Load("menu.S", nullptr);
    menu.SetViewport(0, 0, 480, 320);
    DavevuVA::Cursor cursor;
    cursor.pressed = 1;
    int step = 0;
    for (auto _ : state) {
        menu.Update(33, false);
        cursor.x = static_cast<float>(50 + step % 400);
        cursor.y = static_cast<float>(40 + step % 200);
        ++step;
        menu.UpdateCursor(cursor, 0);
        menu.Render();
    }
}
BENCHMARK(BM_MenuFrameThroughDavevuVA);

void BM_MenuFrameDrivingTheRoot(benchmark::State& state)
{
    files();
    DavevuVA menu;
    menu.Load("menu.S", nullptr);
    swfplayer::root* root = menu.GetRoot();
    root->set_display_viewport(0, 0, 480, 320);
    swfplayer::character* movie = root->get_root_movie();
    int step = 0;
    for (auto _ : state) {
        root->advance(0.033f, false);
        const int x = 50 + step % 400;
        const int y = 40 + step % 200;
        ++step;
        root->notify_mouse_state(x, y, 1);
        benchmark::DoNotOptimize(
            movie->get_topmost_mouse_entity(static_cast<float>(x * 20), static_cast<float>(y * 20)));
        root->display();
    }
}
BENCHMARK(BM_MenuFrameDrivingTheRoot);

void BM_FindThreePartsAmong500(benchmark::State& state)
{
    files();
    DavevuVA menu;
    menu.Load("find.S", nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(menu.Find("menu.p9.c"));
}
BENCHMARK(BM_FindThreePartsAmong500);

void BM_FindThreePartsByHand(benchmark::State& state)
{
    files();
    DavevuVA menu;
    menu.Load("find.S", nullptr);
    auto child = [](swfplayer::character* parent, const char* name) -> swfplayer::character* {
        return parent ? static_cast<swfplayer::sprite_instance*>(parent)
                            ->get_display_list()
                            .get_character_by_name(name)
                      : nullptr;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(child(child(child(menu.GetMovie(), "menu"), "p9"), "c"));
}
BENCHMARK(BM_FindThreePartsByHand);

} // namespace
