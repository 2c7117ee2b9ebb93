#pragma once

#include "engine/core/vizString.h"
#include "engine/scene/ITextSceneNode.h"

namespace viz
{
namespace gui
{
class IGUIFont;
}

namespace scene
{

class ISceneCollisionManager;

//! Draws its text flat on the screen, centred on the point to which the active camera
//! projects the node, at the same pixel size whatever the distance.
class CTextSceneNode : public ITextSceneNode
{
public:
    //! The font is grabbed, the collision manager not. Detached.
    CTextSceneNode(s32 id, gui::IGUIFont* font, ISceneCollisionManager* collisionManager,
                   const core::vector3df& position, const wchar_t* text, video::SColor color);
    ~CTextSceneNode() override;

    void OnRegisterSceneNode() override;
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_TEXT; }

    void setText(const wchar_t* text) override;
    void setTextColor(video::SColor color) override { Color = color; }

    const wchar_t* getText() const { return Text.c_str(); }

private:
    core::stringw Text;
    video::SColor Color;
    gui::IGUIFont* Font;
    ISceneCollisionManager* Coll;
    core::aabbox3df Box;
};

} // namespace scene
} // namespace viz
