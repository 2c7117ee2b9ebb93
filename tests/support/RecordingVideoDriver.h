#pragma once

#include <string>
#include <vector>

#include "engine/video/CNullDriver.h"

namespace test
{

/*! The driver base, drawing nothing, that writes the scene graph's calls to a log
    ("view", "projection", "world", "material", "light", "box", "line", "option 64 on", ...).
    Material types 13 and 14 are transparent; the light limit, the 3-D orientation and the
    render target size are settable. */
class RecordingVideoDriver : public viz::video::CNullDriver
{
public:
    explicit RecordingVideoDriver(
        viz::core::dimension2d<viz::s32> size = viz::core::dimension2d<viz::s32>(320, 480),
        viz::io::IFileSystem* fileSystem = nullptr);

    void setTransform(viz::video::E_TRANSFORMATION_STATE state,
                      const viz::core::matrix4& mat) override;
    const viz::core::matrix4& getTransform(viz::video::E_TRANSFORMATION_STATE state) const override
    {
        return Matrices[state];
    }
    void setMaterial(const viz::video::SMaterial& material) override;
    void addDynamicLight(const viz::video::SLight& light) override;
    viz::u32 getMaximalDynamicLightAmount() const override { return MaxLights; }
    void draw3DBox(const viz::core::aabbox3df& box, viz::video::SColor color) override;
    void draw3DLine(const viz::core::vector3df& start, const viz::core::vector3df& end,
                    viz::video::SColor color) override;
    void setOption(viz::u32 option, bool on) override;
    void setOrientation3D(viz::video::E_ORTHO_ORIENTATION orientation) override
    {
        Orientation = orientation;
    }
    viz::video::E_ORTHO_ORIENTATION getOrientation3D() const override { return Orientation; }
    const viz::core::dimension2d<viz::s32>& getCurrentRenderTargetSize() const override
    {
        return TargetSize;
    }

    //! Logging off, the driver only keeps its lights (for benchmarks).
    bool Recording = true;
    std::vector<std::string> Log;
    viz::u32 MaxLights = 8;
    viz::video::E_ORTHO_ORIENTATION Orientation = viz::video::EOO_0;
    viz::core::dimension2d<viz::s32> TargetSize;
    viz::video::SColor LastColor;
    viz::core::aabbox3df LastBox;
    viz::core::vector3df LastLineEnd;
    viz::core::matrix4 Matrices[viz::video::ETS_COUNT];
};

} // namespace test
