/*
 * Finds characters of the promotion's texts that the skin's font cannot show, by drawing them and
 * looking at the pixels. The run first collects the distinct characters of a fixed list of texts
 * over the language numbers 0 to 5, then lends the environment to the promotion's GUI through a
 * static pointer and draws the characters page by page in square cells. Each page is read back
 * from the framebuffer and compared, cell by cell, with the mark drawn in its first cell. Findings
 * leave through the caller's fault function, so nothing is returned.
 */
#include "tests/contentcheck/AlertCheck.h"

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/gles/CCommonGLDriver.h"
#include "platform/gl/GLDispatch.h"
#include "promo/KivFiles.h"
#include "promo/KivGui.h"
#include "promo/KivcStr.h"

namespace test
{

namespace
{

// The strings the engine's widgets show: the link errors (11, 12), the
// alerts' button (19), the form's first texts (27, 29, 42), its messages
// and their titles (31 to 33, 35 to 38, 45).
const int AlertTexts[] = {11, 12, 19, 27, 29, 31, 32, 33, 35, 36, 37, 38, 42, 45};
const char* const File = "promo/strings.bar";

// Characters draw one a cell of the screen, the mark of a missing one first.
const int Cell = 32;
const wchar_t Missing = 0xE000; // private use: no font of ours has it

using Pixels = std::vector<uint8_t>;

// The screen in cells.
struct SGrid
{
    int Width, Height, Columns, Rows;
};

// The cell's pixels from the picture read bottom-up, and whether any is lit.
Pixels cellOf(const SGrid& grid, const Pixels& picture, int index, bool& ink)
{
    // With 10 columns, index 11 is column 1 of row 1, so both left and top are 32.
    const int left = (index % grid.Columns) * Cell, top = (index / grid.Columns) * Cell;
    Pixels out;
    ink = false;
    for (int y = top; y < top + Cell; ++y) {
        const uint8_t* row =
            &picture[(size_t(grid.Height - 1 - y) * size_t(grid.Width) + size_t(left)) * 4];
        out.insert(out.end(), row, row + Cell * 4);
        // Alpha is left out: the page is cleared to opaque black, and counting alpha could make an
        // empty cell look lit.
        for (int x = 0; x < Cell * 4; x += 4)
            ink = ink || row[x] > 0 || row[x + 1] > 0 || row[x + 2] > 0;
    }
    return out;
}

std::string hex(uint32_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", code);
    return text;
}

// The environment source is a function without arguments, so the environment reaches it through
// this pointer, which is set only while run draws.
viz::gui::IGUIEnvironment* s_environment = nullptr;

viz::gui::IGUIEnvironment* environmentOfCheck()
{
    return s_environment;
}

// Draws each character in a cell of its own; faults for those with no ink
// or the mark's.
void drawCharacters(viz::gui::IGUIFont* font, viz::video::IVideoDriver* driver, const SGrid& grid,
                    const std::map<uint32_t, std::pair<int, int>>& characters,
                    const AlertCheck::Fault& fault)
{
    // The cells are computed for the unrotated screen and looked up the same way in the picture,
    // so the orientation is fixed here and put back after the last page.
    const viz::video::E_ORTHO_ORIENTATION orientation = driver->getOrthoOrientation();
    driver->setOrthoOrientation(viz::video::EOO_0);
    auto next = characters.begin();
    const int Columns = grid.Columns, Rows = grid.Rows;
    Pixels picture(size_t(grid.Width) * size_t(grid.Height) * 4);
    while (next != characters.end()) {
        std::vector<std::pair<uint32_t, std::pair<int, int>>> page;
        // Cell 0 is kept for the mark: 15 x 10 cells hold 149 characters a page. With a single
        // cell no page could take a character and the outer loop would not end, which is why run
        // asks for two.
        for (; next != characters.end() && int(page.size()) + 1 < Columns * Rows; ++next)
            page.push_back(*next);
        driver->setClearColor(viz::video::SColor(255, 0, 0, 0));
        driver->clearBuffers(1);
        viz::video::draw2DAfterForeignGL(driver, [&] {
            for (size_t i = 0; i <= page.size(); ++i) {
                // Cell 0 gets the mark and cell i the character page[i - 1]; the comparison below
                // uses the same shift by one.
                const wchar_t text[2] = {i ? wchar_t(page[i - 1].first) : Missing, 0};
                const int left = int(i % Columns) * Cell, top = int(i / Columns) * Cell;
                const viz::core::rect<viz::s32> box(left, top, left + Cell, top + Cell);
                font->draw(text, box, viz::video::SColor(255, 255, 255, 255), true, true, &box);
            }
        });
        driver->flush();
        platform::gl.glReadPixels(0, 0, grid.Width, grid.Height, GL_RGBA, GL_UNSIGNED_BYTE,
                                  picture.data());
        bool markInk = false;
        const Pixels mark = cellOf(grid, picture, 0, markInk);
        for (size_t i = 0; i < page.size(); ++i) {
            bool ink = false;
            const Pixels cell = cellOf(grid, picture, int(i) + 1, ink);
            // The cells match byte for byte only because both characters are drawn alike in boxes
            // of one size. A mark without ink proves nothing, so then the ink alone decides.
            if (!ink || (markInk && cell == mark))
                fault(File, std::to_string(page[i].second.first),
                      "no glyph for " + hex(page[i].first) + " in language " +
                          std::to_string(page[i].second.second));
        }
    }
    driver->setOrthoOrientation(orientation);
}

} // namespace

void AlertCheck::run(const std::string& applicationDirectory,
                     viz::gui::IGUIEnvironment* environment, const Fault& fault)
{
    viz::video::IVideoDriver* driver = environment ? environment->getVideoDriver() : nullptr;
    if (!driver) {
        fault(File, "", "no video driver to draw the alerts with");
        return;
    }
    const viz::core::dimension2d<viz::s32> screen = driver->getScreenSize();
    const SGrid grid = {screen.Width, screen.Height, screen.Width / Cell, screen.Height / Cell};
    // The mark and a character at least.
    if (grid.Columns * grid.Rows < 2) {
        fault(File, "",
              "a screen of " + std::to_string(screen.Width) + " x " +
                  std::to_string(screen.Height) + " is too small to draw the alerts' characters");
        return;
    }
    // The path is joined without a separator, so the directory must end with a slash.
    setKivBundleDir((applicationDirectory + "promo/").c_str());
    // Each character once, with the first text and language that has it.
    std::map<uint32_t, std::pair<int, int>> characters;
    for (int language = 0; language < 6; ++language) {
        if (!KivcStr::LoadTexts(language)) {
            fault(File, "", "language " + std::to_string(language) + " does not read");
            continue;
        }
        for (int id : AlertTexts) {
            for (wchar_t c : kivWide(KivcStr::GetNSString(id).c_str())) {
                // Control characters and the plain, no-break and ideographic spaces have no ink by
                // nature and would be reported as missing.
                if (c > 32 && c != 0xA0 && c != 0x3000)
                    characters.emplace(uint32_t(c), std::make_pair(id, language));
            }
        }
    }
    KivcStr::Free();
    s_environment = environment;
    // The source is set before the GUI is made, and the block ends the GUI's life before the
    // source is taken away again.
    KivGui::setEnvironmentSource(environmentOfCheck);
    {
        KivGui gui;
        viz::gui::IGUISkin* skin = environment->getSkin();
        viz::gui::IGUIFont* font = skin ? skin->getFont(viz::gui::EGDF_DEFAULT) : nullptr;
        if (!font)
            fault(File, "", "the alerts have no font");
        else
            drawCharacters(font, driver, grid, characters, fault);
    }
    KivGui::setEnvironmentSource(nullptr);
    s_environment = nullptr;
    setKivBundleDir(nullptr);
}

} // namespace test
