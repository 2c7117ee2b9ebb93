/*
 * Registers itself for the transparent pass and, when rendered, projects its absolute position to
 * the screen and has the font draw the text there. The font reference taken in the constructor is
 * given back in the destructor.
 */
#include "engine/scene/CTextSceneNode.h"

#include "engine/gui/IGUIFont.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"

namespace viz
{
namespace scene
{

CTextSceneNode::CTextSceneNode(s32 id, gui::IGUIFont* font,
                               ISceneCollisionManager* collisionManager,
                               const core::vector3df& position, const wchar_t* text,
                               video::SColor color)
    : ITextSceneNode(id, position), Color(color), Font(font), Coll(collisionManager)
{
    setText(text);
    if (Font)
        Font->grab();
    // Box is never fitted to the text, so culling by it would say nothing about whether the text
    // is visible.
    setAutomaticCulling(EAC_OFF);
}

CTextSceneNode::~CTextSceneNode()
{
    if (Font)
        Font->drop();
}

void CTextSceneNode::setText(const wchar_t* text)
{
    // Passing in the pointer from getText would make the string copy from its own storage, so that
    // case returns early.
    if (text == Text.c_str())
        return;
    Text = text ? text : L"";
}

void CTextSceneNode::OnRegisterSceneNode()
{
    if (IsVisible && SceneManager)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_TRANSPARENT, nullptr,
                                               0x7FFFFFFF);
    ISceneNode::OnRegisterSceneNode();
}

void CTextSceneNode::render(void*)
{
    if (!Font || !Coll)
        return;
    const core::position2d<s32> pos = Coll->getScreenCoordinatesFrom3DPosition(
        getAbsolutePosition(), SceneManager ? SceneManager->getActiveCamera() : nullptr);
    // The rectangle is one pixel in size and only marks the point on which the two true flags
    // centre the text.
    Font->draw(Text.c_str(), core::rect<s32>(pos.X, pos.Y, pos.X + 1, pos.Y + 1), Color, true, true,
               nullptr);
}

} // namespace scene
} // namespace viz
