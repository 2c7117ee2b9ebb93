#pragma once

#include "engine/core/vizString.h"
#include "engine/scene/IBillboard.h"
#include "engine/scene/ITextSceneNode.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace gui
{
class IGUIFont;
class IGUIFontBitmap;
} // namespace gui

namespace scene
{

class SMesh;

/*! Its text as geometry: one camera-facing quad per character, textured with the glyph of
    a bitmap font, the whole line spanning the node's size around its absolute position.
    One mesh buffer per texture of the font's sprite bank. */
class CBillboardTextSceneNode : public ITextSceneNode, public IBillboard
{
public:
    //! A font that is not a bitmap font is logged and not kept. Detached.
    CBillboardTextSceneNode(s32 id, gui::IGUIFont* font, const wchar_t* text,
                            const core::vector3df& position, const core::dimension2d<f32>& size,
                            video::SColor colorTop, video::SColor colorBottom);
    ~CBillboardTextSceneNode() override;

    //! Lays the line out to face the camera and registers each buffer for the transparent
    //! pass with render data buffer index + 1.
    void OnRegisterSceneNode() override;
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    video::SMaterial* getMaterial(u32 index) override;
    u32 getMaterialCount() const override;
    ESCENE_NODE_TYPE getType() const override { return ESNT_TEXT; }

    //! Glyphs with an unknown sprite, frame, rectangle or texture, or on a texture of no
    //! size, are left out.
    void setText(const wchar_t* text) override;
    void setTextColor(video::SColor color) override { TextColor = color; }

    void setSize(const core::dimension2d<f32>& size) override;
    const core::dimension2d<f32>& getSize() const override { return Size; }
    void setColor(const video::SColor& overallColor) override;
    void setColor(const video::SColor& topColor, const video::SColor& bottomColor) override;
    void getColor(video::SColor& topColor, video::SColor& bottomColor) const override;

    const SMesh* getMesh() const { return Mesh; }
    u32 getSymbolCount() const { return Symbols.size(); }

private:
    struct SSymbolInfo
    {
        u32 bufNo;
        f32 Width;
        f32 Kerning;
        u32 firstInd;
        u32 firstVert;
    };

    core::stringw Text;
    video::SColor TextColor;
    gui::IGUIFontBitmap* Font;
    core::dimension2d<f32> Size;
    core::aabbox3df Box;
    video::SMaterial Material;
    video::SColor ColorTop;
    video::SColor ColorBottom;
    core::array<SSymbolInfo> Symbols;
    SMesh* Mesh;
};

} // namespace scene
} // namespace viz
