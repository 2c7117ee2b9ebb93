#include "game/core/GameRunner.h"

#include <png.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/CFrameClock.h"
#include "platform/CHeadlessView.h"
#include "platform/CWindowView.h"
#include "platform/gl/GLDispatch.h"

namespace
{

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 480;

volatile std::sig_atomic_t Interrupted = 0;

bool writePNG(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, &rgba[static_cast<size_t>(y) * width * 4]);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

std::unique_ptr<platform::IGLView> openView(bool headless)
{
    if (!headless && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))) {
        auto window = std::make_unique<platform::CWindowView>();
        if (window->create(ScreenWidth, ScreenHeight, true, "cookgame"))
            return window;
        std::fprintf(stderr, "cookgame: no window; running headless\n");
    }
    auto view = std::make_unique<platform::CHeadlessView>();
    if (!view->create(ScreenWidth, ScreenHeight, true))
        return nullptr;
    return view;
}

} // namespace

bool GameRunner::parseOptions(int argc, char** argv, SOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--headless") == 0) {
            options.Headless = true;
        } else if (std::strcmp(arg, "--frames") == 0 && i + 1 < argc) {
            char* end = nullptr;
            options.Frames = std::strtol(argv[++i], &end, 10);
            if (*end || options.Frames < 0)
                return false;
        } else if (std::strcmp(arg, "--screenshot") == 0 && i + 1 < argc) {
            options.Screenshot = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

void GameRunner::interrupt()
{
    Interrupted = 1;
}

int GameRunner::run(const SOptions& options)
{
    std::unique_ptr<platform::IGLView> view = openView(options.Headless);
    if (!view) {
        std::fprintf(stderr, "cookgame: cannot create an OpenGL ES 1.1 view\n");
        return 1;
    }
    platform::CFrameClock clock(view->isHeadless(), 60);
    using platform::gl;

    while (!Interrupted && (options.Frames == 0 || clock.frameCount() < uint64_t(options.Frames))) {
        if (!view->pumpEvents())
            break;
        view->makeCurrent();
        gl.glClearColor(0.125f, 0.25f, 0.5f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        view->present();
        clock.endFrame();
    }

    if (!options.Screenshot.empty()) {
        const std::vector<uint8_t> picture = view->readLandscape();
        if (!writePNG(options.Screenshot, picture, view->height(), view->width())) {
            std::fprintf(stderr, "cookgame: cannot write %s\n", options.Screenshot.c_str());
            return 1;
        }
    }
    return 0;
}
