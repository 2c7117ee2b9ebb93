/*
 * Gives widget tests a skin whose font and sprite bank record what is drawn, and reads those
 * records back. The same font and bank go into each new environment's skin, so texts and sprites
 * recorded before useScreen stay until forgetDraws. GUI events stay as well, since neither call
 * clears them.
 */
#include "tests/support/GUIWidgetTest.h"

namespace test
{

using namespace viz;

void RecordingSpriteBank::draw2DSprite(u32 index, const core::position2d<s32>& pos,
                                       const core::rect<s32>* clip, const video::SColor& color,
                                       u32 starttime, u32 currenttime, bool loop, bool center)
{
    // The clip rectangle is copied, so the record holds after the caller's has gone; a null clip
    // is kept as Clipped false with a default rectangle.
    Drawn.push_back(SSprite{index, pos, clip != nullptr, clip ? *clip : core::rect<s32>(), color,
                            starttime, currenttime, loop, center});
}

GUIWidgetTest::GUIWidgetTest() : Font(new TestFont), Bank(new RecordingSpriteBank)
{
    dressSkin();
}

void GUIWidgetTest::dressSkin()
{
    for (s32 i = 0; i < gui::EGDF_COUNT; ++i)
        skin()->setFont(Font.get(), static_cast<gui::EGUI_DEFAULT_FONT>(i));
    skin()->setSpriteBank(Bank.get());
}

void GUIWidgetTest::useScreen(core::dimension2d<s32> size)
{
    // The old environment was built over the old driver, so it is let go first.
    Env.reset();
    Driver.reset(new GUIDrawRecorder(size, FileSystem.get()));
    Env.reset(new gui::CGUIEnvironment(FileSystem.get(), Driver.get(), nullptr));
    Env->setUserEventReceiver(&Events);
    dressSkin();
}

std::vector<SGUINotice> GUIWidgetTest::noticesOf(s32 kind) const
{
    std::vector<SGUINotice> out;
    for (const SGUINotice& n : Events.Notices)
        if (n.Kind == kind)
            out.push_back(n);
    return out;
}

std::vector<std::wstring> GUIWidgetTest::drawnTexts() const
{
    std::vector<std::wstring> out;
    for (const TestFont::SDraw& d : Font->Draws)
        out.push_back(d.Text);
    return out;
}

void GUIWidgetTest::forgetDraws()
{
    Driver->Draws.clear();
    Font->Draws.clear();
    Bank->Drawn.clear();
}

} // namespace test
