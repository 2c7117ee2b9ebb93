#include "game/core/GameRunner.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/VizMemory.h"
#include "engine/io/IWriteFile.h"
#include "engine/video/CImage.h"
#include "engine/video/IImageWriter.h"
#include "platform/CFrameClock.h"
#include "platform/CHeadlessView.h"
#include "platform/CWindowView.h"
#include "platform/gl/GLDispatch.h"

namespace
{

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 480;

volatile std::sig_atomic_t Interrupted = 0;

// The view hands its pixels as red, green, blue, alpha bytes; the engine's
// 32-bit images keep them as blue, green, red, alpha.
bool writePNG(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    viz::video::CImage* image = new (viz::EMH_DEFAULT) viz::video::CImage(
        viz::video::ECF_A8R8G8B8, viz::core::dimension2d<viz::s32>(width, height));
    uint8_t* pixels = image ? static_cast<uint8_t*>(image->lock()) : nullptr;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    bool ok = pixels && rgba.size() >= bytes;
    if (ok) {
        for (size_t i = 0; i < bytes; i += 4) {
            pixels[i] = rgba[i + 2];
            pixels[i + 1] = rgba[i + 1];
            pixels[i + 2] = rgba[i];
            pixels[i + 3] = rgba[i + 3];
        }
        image->unlock();
        viz::video::IImageWriter* writer = viz::video::createImageWriterPNG();
        viz::io::IWriteFile* file = viz::io::createWriteFile(path.c_str(), false);
        ok = writer && file && writer->writeImage(file, image);
        if (file)
            file->drop();
        if (writer)
            writer->drop();
    }
    if (image)
        image->drop();
    return ok;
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
