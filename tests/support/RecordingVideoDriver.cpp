/*
 * Logs scene graph calls as words while keeping the last values passed, so that tests can check
 * both order and arguments. Only the log depends on Recording: matrices, lights, box, line end and
 * colour are stored either way. No draw call here reaches the base class, while material, option
 * and light calls do.
 */
#include "tests/support/RecordingVideoDriver.h"

#include "engine/video/IMaterialRenderer.h"

namespace test
{

using namespace viz;

namespace
{

class TestMaterialRenderer : public video::IMaterialRenderer
{
public:
    explicit TestMaterialRenderer(bool transparent) : Transparent(transparent) {}
    bool isTransparent() const override { return Transparent; }
    u32 getVertexAttributeMask() const override { return 0; }

private:
    bool Transparent;
};

} // namespace

RecordingVideoDriver::RecordingVideoDriver(core::dimension2d<s32> size, io::IFileSystem* fileSystem)
    : CNullDriver(fileSystem, size), TargetSize(size)
{
    // One renderer is added per built-in type in enum order, so that its position in the list
    // equals the material type.
    for (u32 i = 0; i < video::EMT_BUILT_IN_COUNT; ++i)
        addAndDropMaterialRenderer(new TestMaterialRenderer(
            i == video::EMT_TRANSPARENT_ADD_COLOR || i == video::EMT_TRANSPARENT_ALPHA_CHANNEL));
}

void RecordingVideoDriver::setTransform(video::E_TRANSFORMATION_STATE state,
                                        const core::matrix4& mat)
{
    Matrices[state] = mat;
    static const char* const names[] = {"view", "world", "projection"};
    // Only the first three states have an entry in names; any later one is logged as "texture",
    // which keeps the index inside the array.
    if (Recording)
        Log.push_back(state <= video::ETS_PROJECTION ? names[state] : "texture");
}

void RecordingVideoDriver::setMaterial(const video::SMaterial& material)
{
    CNullDriver::setMaterial(material);
    if (Recording)
        Log.push_back("material");
}

void RecordingVideoDriver::addDynamicLight(const video::SLight& light)
{
    // With MaxLights at 8 a ninth light is not stored but is still logged, so the "light" lines
    // count requests, not lights held.
    if (getDynamicLightCount() < MaxLights)
        CNullDriver::addDynamicLight(light);
    if (Recording)
        Log.push_back("light");
}

void RecordingVideoDriver::draw3DBox(const core::aabbox3df& box, video::SColor color)
{
    LastBox = box;
    LastColor = color;
    if (Recording)
        Log.push_back("box");
}

void RecordingVideoDriver::draw3DLine(const core::vector3df&, const core::vector3df& end,
                                      video::SColor color)
{
    LastLineEnd = end;
    LastColor = color;
    if (Recording)
        Log.push_back("line");
}

void RecordingVideoDriver::setOption(u32 option, bool on)
{
    CNullDriver::setOption(option, on);
    if (Recording)
        Log.push_back("option " + std::to_string(option) + (on ? " on" : " off"));
}

} // namespace test
