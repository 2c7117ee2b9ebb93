#pragma once

#include <vector>

#include "tests/support/GUITest.h"
#include "tests/support/TestFont.h"

namespace test
{

//! A sprite bank that keeps every sprite it is asked to draw.
class RecordingSpriteBank : public TestSpriteBank
{
public:
    struct SSprite
    {
        viz::u32 Index;
        viz::core::position2d<viz::s32> Pos;
        bool Clipped;
        viz::core::rect<viz::s32> Clip;
        viz::video::SColor Color;
        viz::u32 StartTime;
        viz::u32 CurrentTime;
        bool Loop;
        bool Center;
    };

    void draw2DSprite(viz::u32 index, const viz::core::position2d<viz::s32>& pos,
                      const viz::core::rect<viz::s32>* clip, const viz::video::SColor& color,
                      viz::u32 starttime, viz::u32 currenttime, bool loop, bool center) override;

    std::vector<SSprite> Drawn;
};

/*! GUITest with a TestFont in every font slot of the skin and a
    RecordingSpriteBank as the skin's bank, so that widgets' text and icons
    can be read back. */
class GUIWidgetTest : public GUITest
{
protected:
    GUIWidgetTest();

    //! Puts the TestFont in every font slot and the bank into the skin.
    void dressSkin();

    //! The GUI events of one kind that reached the user receiver.
    std::vector<SGUINotice> noticesOf(viz::s32 kind) const;
    //! The texts the font drew, in order.
    std::vector<std::wstring> drawnTexts() const;
    viz::gui::IGUISkin* skin() const { return Env->getSkin(); }
    viz::video::SColor skinColor(viz::gui::EGUI_DEFAULT_COLOR which) const
    {
        return skin()->getColor(which);
    }
    //! Forgets what was drawn so far.
    void forgetDraws();
    //! Starts over with a fresh environment on a screen of that size.
    void useScreen(viz::core::dimension2d<viz::s32> size);

    Ref<TestFont> Font;
    Ref<RecordingSpriteBank> Bank;
};

} // namespace test
