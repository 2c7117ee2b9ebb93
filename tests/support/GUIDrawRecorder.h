#pragma once

#include <vector>

#include "tests/support/RecordingVideoDriver.h"

namespace test
{

/*! A driver that keeps every 2-D draw the GUI makes: filled and gradient
    rectangles and images, with their clip rectangles. Textures made from images
    are TestTextures holding the image's pixels, so fonts load and their
    textures can be read. The 2-D orientation is kept as set. */
class GUIDrawRecorder : public RecordingVideoDriver
{
public:
    enum EDrawKind
    {
        Rectangle,
        Gradient,
        Image,
        StretchedImage
    };

    struct SDraw
    {
        EDrawKind Kind;
        //! Where it lands: the rectangle, or the image's destination (its
        //! source's size at the position for unscaled images).
        viz::core::rect<viz::s32> Rect;
        viz::core::rect<viz::s32> Source;
        const viz::video::ITexture* Texture = nullptr;
        //! Left-up, left-down, right-up, right-down; all four for one colour.
        viz::video::SColor Colors[4];
        bool Clipped = false;
        viz::core::rect<viz::s32> Clip;
        bool UseAlpha = false;

        viz::video::SColor color() const { return Colors[0]; }
    };

    explicit GUIDrawRecorder(
        viz::core::dimension2d<viz::s32> size = viz::core::dimension2d<viz::s32>(320, 480),
        viz::io::IFileSystem* fileSystem = nullptr);

    void draw2DRectangle(viz::video::SColor color, const viz::core::rect<viz::s32>& pos,
                         const viz::core::rect<viz::s32>* clip) override;
    void draw2DRectangle(const viz::core::rect<viz::s32>& pos, viz::video::SColor colorLeftUp,
                         viz::video::SColor colorLeftDown, viz::video::SColor colorRightUp,
                         viz::video::SColor colorRightDown,
                         const viz::core::rect<viz::s32>* clip) override;
    void draw2DImage(const viz::video::ITexture* texture,
                     const viz::core::position2d<viz::s32>& destPos,
                     const viz::core::rect<viz::s32>& sourceRect,
                     const viz::core::rect<viz::s32>* clipRect, viz::video::SColor color,
                     bool useAlphaChannelOfTexture) override;
    void draw2DImage(const viz::video::ITexture* texture, const viz::core::rect<viz::s32>& destRect,
                     const viz::core::rect<viz::s32>& sourceRect,
                     const viz::core::rect<viz::s32>* clipRect, const viz::video::SColor* colors,
                     bool useAlphaChannelOfTexture) override;
    viz::video::ITexture* createDeviceDependentTexture(viz::video::IImage* surface,
                                                       const viz::c8* name) override;

    void setOrthoOrientation(viz::video::E_ORTHO_ORIENTATION orientation) override
    {
        OrthoOrientation = orientation;
    }
    viz::video::E_ORTHO_ORIENTATION getOrthoOrientation() const override
    {
        return OrthoOrientation;
    }

    //! The draws of one kind, in order.
    std::vector<SDraw> drawsOf(EDrawKind kind) const;

    std::vector<SDraw> Draws;
    viz::video::E_ORTHO_ORIENTATION OrthoOrientation = viz::video::EOO_0;

private:
    void record(SDraw draw, const viz::core::rect<viz::s32>* clip);
};

} // namespace test
