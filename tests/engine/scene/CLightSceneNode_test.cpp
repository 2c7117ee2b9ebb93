/*
 * Places light nodes in a scene, runs a frame and checks what becomes of them, both in the light's
 * own record and in what the recording driver receives. getLightData() hands out a reference, so a
 * test can edit the record in place. Derived values such as the box, the culling mode and the
 * direction are read after frame() has run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/CAttributes.h"
#include "engine/scene/CLightSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneTest.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;

namespace
{

struct LightTest : test::SceneTest
{
    ILightSceneNode* addLight(const core::vector3df& position, video::SColorf color, f32 radius,
                              ISceneNode* parent = nullptr)
    {
        return scene()->addLightSceneNode(parent, position, color, radius);
    }

    //! Animates and draws one frame.
    void frame()
    {
        // The log is cleared between the two steps, so exact comparisons see what drawAll()
        // records and nothing from update().
        Manager->update(0.0f);
        Driver->Log.clear();
        Manager->drawAll();
    }
};

void expectNear(const core::vector3df& v, f32 x, f32 y, f32 z)
{
    EXPECT_NEAR(v.X, x, 1e-5f);
    EXPECT_NEAR(v.Y, y, 1e-5f);
    EXPECT_NEAR(v.Z, z, 1e-5f);
}

} // namespace

TEST_F(LightTest, APointLightFollowsItsNodeAndReachesTheDriver)
{
    ILightSceneNode* light = addLight(core::vector3df(4, 5, 6), video::SColorf(1, 0.5f, 0, 1), 10);
    const video::SLight& data = light->getLightData();
    // The expected specular colour fits 70 percent of the diffuse colour plus 30 percent white:
    // green is 0.5 * 0.7 + 0.3 = 0.65, and blue, which is 0, still ends at 0.3.
    EXPECT_FLOAT_EQ(data.SpecularColor.r, 1.0f);
    EXPECT_FLOAT_EQ(data.SpecularColor.g, 0.65f);
    EXPECT_FLOAT_EQ(data.SpecularColor.b, 0.3f);
    EXPECT_FLOAT_EQ(data.SpecularColor.a, 1.0f);
    EXPECT_EQ(data.DiffuseColor.g, 0.5f);
    EXPECT_EQ(light->getType(), ESNT_LIGHT);

    frame();
    // The half extent matches half the squared radius, not the radius itself: 10 * 10 / 2 = 50.
    // With a radius of 2 the two happen to agree.
    EXPECT_EQ(light->getBoundingBox(), core::aabbox3df(-50, -50, -50, 50, 50, 50));
    EXPECT_EQ(light->getAutomaticCulling(), EAC_BOX);
    ASSERT_EQ(Driver->getDynamicLightCount(), 1u);
    expectNear(Driver->getDynamicLight(0).Position, 4, 5, 6);
    EXPECT_EQ(Driver->Log, (std::vector<std::string>{"option 64 off", "light", "option 256 on",
                                                     "option 256 off"}));

    // A position set through the record lasts until the next registration.
    video::SLight moved = light->getLightData();
    moved.Position.set(9, 9, 9);
    light->setLightData(moved);
    EXPECT_EQ(light->getLightData().Position, core::vector3df(9, 9, 9));
    frame();
    expectNear(light->getLightData().Position, 4, 5, 6);
}

TEST_F(LightTest, ADirectionalLightPointsAlongItsNodesTurnedZAxis)
{
    ISceneNode* parent = scene()->addEmptySceneNode();
    // 0.7071068 is the sine and cosine of 45 degrees, so this is a quarter turn about Y. It is set
    // on the parent, so the light has to use its absolute rotation, which takes (0, 0, 1) to (-1,
    // 0, 0).
    parent->setRotation(core::quaternion(0, 0.7071068f, 0, 0.7071068f));
    ILightSceneNode* light =
        addLight(core::vector3df(0, 0, 0), video::SColorf(1, 1, 1), 100, parent);
    light->getLightData().LightType = video::ELT_DIRECTIONAL;
    frame();
    const video::SLight& data = light->getLightData();
    EXPECT_NEAR(data.Direction.getLength(), 1.0f, 1e-6f);
    expectNear(data.Direction, -1, 0, 0);
    // A directional light acts everywhere, so its box shrinks to a point and culling is off;
    // testing that point against the view could lose the light.
    EXPECT_EQ(light->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(light->getAutomaticCulling(), EAC_OFF);
}

TEST_F(LightTest, AnAmbientLightOnlyTakesItsTransformation)
{
    ILightSceneNode* light = addLight(core::vector3df(1, 2, 3), video::SColorf(1, 1, 1), 100);
    video::SLight data = light->getLightData();
    data.LightType = video::ELT_AMBIENT;
    data.Position.set(7, 7, 7);
    data.Direction.set(0, 1, 0);
    light->setLightData(data);
    frame();
    EXPECT_EQ(light->getLightData().Position, core::vector3df(7, 7, 7));
    EXPECT_EQ(light->getLightData().Direction, core::vector3df(0, 1, 0));
    EXPECT_EQ(light->getLightData().Transformation.getTranslation(), core::vector3df(1, 2, 3));
}

TEST_F(LightTest, TheBoxDebugViewIsDrawnInTheDiffuseColourBeforeTheLightIsAdded)
{
    ILightSceneNode* light = addLight(core::vector3df(0, 0, 0), video::SColorf(1, 0.5f, 0, 1), 2);
    light->setDebugDataVisible(EDS_BBOX);
    frame();
    EXPECT_EQ(Driver->Log, (std::vector<std::string>{"option 64 off", "world", "material", "box",
                                                     "light", "option 256 on", "option 256 off"}));
    // SColor takes alpha first, and 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    EXPECT_EQ(Driver->LastColor, video::SColor(255, 255, 127, 0));
    EXPECT_EQ(Driver->LastBox, core::aabbox3df(-2, -2, -2, 2, 2, 2));

    // For this type the debug view is a line instead of a box. From the unturned node at the
    // origin it runs along Z for the length of the radius, 2.
    light->getLightData().LightType = video::ELT_DIRECTIONAL;
    frame();
    expectNear(Driver->LastLineEnd, 0, 0, 2);
}

TEST_F(LightTest, AttributesMissingFromTheListKeepOrResetTheirFields)
{
    ILightSceneNode* light = addLight(core::vector3df(0, 0, 0), video::SColorf(1, 1, 1), 10);
    light->getLightData().LightType = video::ELT_SPOT;
    light->getLightData().OuterCone = 30;
    io::CAttributes attributes;
    light->serializeAttributes(&attributes);
    EXPECT_STREQ(attributes.getAttributeAsString("LightType").c_str(), "Spot");

    attributes.clear();
    attributes.addFloat("Radius", 5);
    attributes.addVector3d("Scale", core::vector3df(1, 1, 1));
    attributes.addBool("Visible", true);
    light->deserializeAttributes(&attributes);
    const video::SLight& data = light->getLightData();
    // The two missing fields behave differently: OuterCone keeps its 30, while LightType loses
    // ELT_SPOT and becomes -1, which is no light type.
    EXPECT_EQ(data.OuterCone, 30.0f);
    EXPECT_EQ(data.Radius, 5.0f);
    EXPECT_EQ(static_cast<s32>(data.LightType), -1);

    // A light of no known type keeps its box, draws no debug view and still reaches the driver.
    light->setDebugDataVisible(EDS_BBOX);
    frame();
    // The box still comes from the creation radius of 10. Recalculating from the new radius of 5
    // would give a half extent of 12.5.
    EXPECT_EQ(light->getBoundingBox(), core::aabbox3df(-50, -50, -50, 50, 50, 50));
    EXPECT_EQ(std::count(Driver->Log.begin(), Driver->Log.end(), "box"), 0);
    EXPECT_EQ(Driver->getDynamicLightCount(), 1u);
}

TEST_F(LightTest, AnInvisibleLightIsRecalculatedButNotAdded)
{
    ILightSceneNode* light = addLight(core::vector3df(3, 0, 0), video::SColorf(1, 1, 1), 10);
    light->setVisible(false);
    frame();
    EXPECT_EQ(Driver->getDynamicLightCount(), 0u);
    expectNear(light->getLightData().Position, 3, 0, 0);
}

TEST_F(LightTest, ACloneIsAParentlessCopyOfRecordAndBox)
{
    CLightSceneNode* light = static_cast<CLightSceneNode*>(
        addLight(core::vector3df(1, 0, 0), video::SColorf(0, 1, 0), 4));
    // Changed after creation, so a clone built afresh from the creation arguments would not carry
    // it.
    light->getLightData().Falloff = 7;
    frame();
    Ref<ISceneNode> copy(light->clone(nullptr, nullptr));
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getReferenceCount(), 1);
    CLightSceneNode* copied = static_cast<CLightSceneNode*>(copy.get());
    EXPECT_EQ(copied->getLightData().Falloff, 7.0f);
    EXPECT_EQ(copied->getBoundingBox(), light->getBoundingBox());
    // The call without arguments yields null while two explicit nulls yield a copy, so the two
    // forms are not interchangeable.
    EXPECT_EQ(light->clone(), nullptr);
}
