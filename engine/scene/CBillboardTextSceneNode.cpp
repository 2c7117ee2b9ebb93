/*
 * Turns a string into textured quads that face the active camera. The constructor makes one mesh
 * buffer per texture of the font's sprite bank, and setText() fills these buffers with glyph quads
 * that have texture coordinates and colours but no positions yet. OnRegisterSceneNode() then
 * places the quads in world space, updates the bounding box and registers each buffer, and
 * render() draws the one buffer its render data names. Symbols links the steps, recording for each
 * glyph its buffer, first vertex and pixel widths. Without a bitmap font there is no mesh, and
 * nothing is laid out or drawn.
 */
#include "engine/scene/CBillboardTextSceneNode.h"

#include "engine/gui/IGUIFontBitmap.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/os.h"
#include "engine/scene/CBillboardSceneNode.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/SMesh.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

SMeshBuffer* bufferOf(SMesh* mesh, u32 index)
{
    // The cast holds because the constructor adds nothing but SMeshBuffer objects to the mesh.
    return static_cast<SMeshBuffer*>(mesh->getMeshBuffer(index));
}

} // namespace

CBillboardTextSceneNode::CBillboardTextSceneNode(s32 id, gui::IGUIFont* font, const wchar_t* text,
                                                 const core::vector3df& position,
                                                 const core::dimension2d<f32>& size,
                                                 video::SColor colorTop, video::SColor colorBottom)
    : ITextSceneNode(id, position), Font(nullptr), ColorTop(colorTop), ColorBottom(colorBottom),
      Mesh(nullptr)
{
    Material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    Material.Param1 = 1.0f / 255.0f;
    // Without culling the quads show whichever way their triangles wind. Glyphs are still hidden
    // by nearer geometry but write no depth, so their transparent parts do not block what is drawn
    // later.
    Material.setFlag(video::EMF_BACK_FACE_CULLING, false);
    Material.setFlag(video::EMF_LIGHTING, false);
    Material.setFlag(video::EMF_ZBUFFER, true);
    Material.setFlag(video::EMF_ZWRITE_ENABLE, false);

    if (font) {
        if (font->getType() != gui::EGFK_BITMAP) {
            os::Printer::log("Sorry, CBillboardTextSceneNode does not support this font type",
                             ELL_INFORMATION);
        } else {
            // The type check above is what makes this cast valid. The grab is paired with the drop
            // in the destructor.
            Font = static_cast<gui::IGUIFontBitmap*>(font);
            Font->grab();
            Mesh = new SMesh;
            gui::IGUISpriteBank* bank = Font->getSpriteBank();
            for (u32 i = 0; bank && i < bank->getTextureCount(); ++i) {
                SMeshBuffer* buffer = new SMeshBuffer;
                // Each buffer gets its own copy, so a later change to Material does not reach the
                // buffers.
                buffer->Material = Material;
                buffer->Material.setTexture(0, bank->getTexture(i));
                Mesh->addMeshBuffer(buffer);
                // The mesh holds its own reference after the add, so the one from new is given up
                // here.
                buffer->drop();
            }
        }
    }
    // Must follow the creation of the buffers, because the glyph quads are written into them.
    setText(text);
    setSize(size);
    setAutomaticCulling(EAC_BOX);
}

CBillboardTextSceneNode::~CBillboardTextSceneNode()
{
    if (Font)
        Font->drop();
    if (Mesh)
        Mesh->drop();
}

void CBillboardTextSceneNode::setText(const wchar_t* text)
{
    // A caller may pass the node's own string, which must not be assigned from itself; the quads
    // are still rebuilt. Null counts as empty text.
    if (text != Text.c_str())
        Text = text ? text : L"";
    // Symbols holds offsets into the vertex arrays emptied below, so both are reset together.
    Symbols.clear();
    if (!Mesh)
        return;
    for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i) {
        SMeshBuffer* buffer = bufferOf(Mesh, i);
        buffer->Vertices.set_used(0);
        buffer->Indices.set_used(0);
    }
    gui::IGUISpriteBank* bank = Font ? Font->getSpriteBank() : nullptr;
    if (!bank)
        return;
    const core::array<core::rect<s32>>& positions = bank->getPositions();
    const core::array<gui::SBankSprite>& sprites = bank->getSprites();

    for (u32 i = 0; i < Text.size(); ++i) {
        const wchar_t* c = &Text[i];
        // The sprite number is used as an index, so it is checked against the bank before use. A
        // skipped character adds no entry to Symbols and so takes up no room in the line.
        const u32 spriteNo = Font->getSpriteNoFromChar(c);
        if (spriteNo >= sprites.size() || sprites[spriteNo].Frames.empty())
            continue;
        // Only the first frame of a sprite is used, so animated sprites stand still.
        const gui::SBankSpriteFrame& frame = sprites[spriteNo].Frames[0];
        if (frame.rectNumber >= positions.size() ||
            frame.textureNumber >= bank->getTextureCount() ||
            frame.textureNumber >= Mesh->getMeshBufferCount())
            continue;
        const video::ITexture* texture = bank->getTexture(frame.textureNumber);
        if (!texture || texture->getSize().Width <= 0 || texture->getSize().Height <= 0)
            continue;
        const core::rect<s32>& r = positions[frame.rectNumber];
        const f32 w = static_cast<f32>(texture->getSize().Width);
        const f32 h = static_cast<f32>(texture->getSize().Height);

        SMeshBuffer* buffer = bufferOf(Mesh, frame.textureNumber);
        const u32 n = buffer->Vertices.size();
        const u32 m = buffer->Indices.size();
        // The edges are widened by half a texel on each side. A rectangle from x = 10 to 20 on a
        // texture 256 wide runs from 9.5/256 to 20.5/256, while the width stored below stays 10.
        const f32 right = (static_cast<f32>(r.LowerRightCorner.X) + 0.5f) / w;
        const f32 left = (static_cast<f32>(r.UpperLeftCorner.X) - 0.5f) / w;
        const f32 top = (static_cast<f32>(r.UpperLeftCorner.Y) - 0.5f) / h;
        const f32 bottom = (static_cast<f32>(r.LowerRightCorner.Y) + 0.5f) / h;
        const core::vector3df zero(0, 0, 0);
        // Corners go in as right bottom, right top, left top, left bottom; the layout and both
        // setColor() methods rely on this order. Positions stay zero until OnRegisterSceneNode().
        buffer->Vertices.push_back(
            video::S3DVertex(zero, zero, ColorBottom, core::vector2df(right, bottom)));
        buffer->Vertices.push_back(
            video::S3DVertex(zero, zero, ColorTop, core::vector2df(right, top)));
        buffer->Vertices.push_back(
            video::S3DVertex(zero, zero, ColorTop, core::vector2df(left, top)));
        buffer->Vertices.push_back(
            video::S3DVertex(zero, zero, ColorBottom, core::vector2df(left, bottom)));
        // Two triangles share the diagonal from n to n + 2. For the second glyph in a buffer n is
        // 4, giving 4, 6, 5 and 4, 7, 6.
        const u32 quad[6] = {n, n + 2, n + 1, n, n + 3, n + 2};
        for (u32 index : quad)
            buffer->Indices.push_back(static_cast<u16>(index));

        SSymbolInfo info;
        info.bufNo = frame.textureNumber;
        info.Width = static_cast<f32>(r.getWidth());
        // The previous character is taken from the text itself, even if its glyph was left out.
        // The first character has none and passes null.
        info.Kerning = static_cast<f32>(Font->getKerningWidth(c, i ? c - 1 : nullptr));
        info.firstInd = m;
        info.firstVert = n;
        Symbols.push_back(info);
    }
}

void CBillboardTextSceneNode::OnRegisterSceneNode()
{
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!IsVisible || !Font || !Mesh || !camera)
        return;

    // Total in font pixels, used to scale the line to Size.Width. Two glyphs 10 and 30 wide
    // without kerning give 40, so on a node 8 wide they take 2 and 6.
    f32 length = 0.0f;
    for (u32 i = 0; i < Symbols.size(); ++i)
        length += Symbols[i].Kerning + Symbols[i].Width;
    // A line of zero-width glyphs would divide by zero.
    if (length <= 0.0f)
        length = 1.0f;

    const core::vector3df pos = getAbsolutePosition();
    core::vector3df view, horizontal;
    CBillboardSceneNode::getFacing(*camera, view, horizontal);
    // This points down on the screen, which is why adding it below gives the bottom corners.
    core::vector3df vertical = view.crossProduct(horizontal);
    vertical.normalize();
    vertical *= 0.5f * Size.Height;
    const f32 width = Size.Width;

    // The left end of the line; start then moves right past each glyph and its kerning.
    core::vector3df start = pos - horizontal * (width * 0.5f);
    for (u32 i = 0; i < Symbols.size(); ++i) {
        const SSymbolInfo& info = Symbols[i];
        const f32 kerning = info.Kerning / length;
        const f32 half = (info.Width / length) * width * 0.5f;
        SMeshBuffer* buffer = bufferOf(Mesh, info.bufNo);
        video::S3DVertex* v = &buffer->Vertices[info.firstVert];
        for (u32 k = 0; k < 4; ++k)
            v[k].Normal = -view;
        const core::vector3df centre = start + horizontal * half;
        v[0].Pos = centre + horizontal * half + vertical;
        v[1].Pos = centre + horizontal * half - vertical;
        v[2].Pos = centre - horizontal * half - vertical;
        v[3].Pos = centre - horizontal * half + vertical;
        start = centre + horizontal * (half + kerning * width);
    }

    // The buffer boxes come first because the mesh box is built from them.
    for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
        bufferOf(Mesh, i)->recalculateBoundingBox();
    Mesh->recalculateBoundingBox();

    Box = Mesh->getBoundingBox();
    // The quads are in world space while a node's box is expected in its own space, so the box is
    // taken back through the inverse transform.
    const core::matrix4 toNode(AbsoluteTransformation, core::matrix4::EM4CONST_INVERSE);
    toNode.transformBox(Box);

    for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
        SceneManager->registerNodeForRendering(this, &bufferOf(Mesh, i)->Material,
                                               reinterpret_cast<void*>(uintptr_t(i) + 1),
                                               ESNRP_TRANSPARENT, nullptr, 0x7FFFFFFF);
    ISceneNode::OnRegisterSceneNode();
}

void CBillboardTextSceneNode::render(void* renderData)
{
    const uintptr_t index = reinterpret_cast<uintptr_t>(renderData);
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    // With two buffers only the values 1 and 2 pass; the checks also keep index - 1 from wrapping
    // below zero.
    if (!index || !driver || !Mesh || index > Mesh->getMeshBufferCount())
        return;
    IMeshBuffer* buffer = Mesh->getMeshBuffer(static_cast<u32>(index - 1));
    // The layout already applied the node's position, so the world transform must be the identity.
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->setMaterial(buffer->getMaterial());
    driver->drawMeshBuffer(buffer);
}

video::SMaterial* CBillboardTextSceneNode::getMaterial(u32 index)
{
    if (Mesh && index < Mesh->getMeshBufferCount())
        return &Mesh->getMeshBuffer(index)->getMaterial();
    // A fallback that keeps the returned pointer non-null; no buffer draws with this material
    // directly.
    return &Material;
}

u32 CBillboardTextSceneNode::getMaterialCount() const
{
    return Mesh ? Mesh->getMeshBufferCount() : 0;
}

void CBillboardTextSceneNode::setSize(const core::dimension2d<f32>& size)
{
    // The layout divides the line over this width, so a zero side would flatten the text. The new
    // size shows after the next OnRegisterSceneNode(), which also updates the box.
    Size.Width = size.Width == 0.0f ? 1.0f : size.Width;
    Size.Height = size.Height == 0.0f ? 1.0f : size.Height;
}

void CBillboardTextSceneNode::setColor(const video::SColor& overallColor)
{
    for (u32 i = 0; Mesh && i < Symbols.size(); ++i) {
        video::S3DVertex* v = &bufferOf(Mesh, Symbols[i].bufNo)->Vertices[Symbols[i].firstVert];
        for (u32 k = 0; k < 4; ++k)
            v[k].Color = overallColor;
    }
}

void CBillboardTextSceneNode::setColor(const video::SColor& topColor,
                                       const video::SColor& bottomColor)
{
    // Stored so that a later setText() builds its glyphs in these colours; the loop repaints the
    // quads that already exist.
    ColorTop = topColor;
    ColorBottom = bottomColor;
    for (u32 i = 0; Mesh && i < Symbols.size(); ++i) {
        video::S3DVertex* v = &bufferOf(Mesh, Symbols[i].bufNo)->Vertices[Symbols[i].firstVert];
        v[0].Color = bottomColor;
        v[1].Color = topColor;
        v[2].Color = topColor;
        v[3].Color = bottomColor;
    }
}

void CBillboardTextSceneNode::getColor(video::SColor& topColor, video::SColor& bottomColor) const
{
    topColor = ColorTop;
    bottomColor = ColorBottom;
}

} // namespace scene
} // namespace viz
