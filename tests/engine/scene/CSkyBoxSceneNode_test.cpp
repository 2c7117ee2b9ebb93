/*
 * Checks how a sky box spreads six textures over its faces and how it is drawn around the camera.
 * The fixture supplies box and camera, frame() registers and renders the scene, and the recorded
 * registrations, primitives and images are then compared. A perspective camera yields six triangle
 * fans, an orthogonal one yields flat images, and a box without textures draws nothing.
 */
#include <gtest/gtest.h>

#include "engine/scene/CSkyBoxSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "tests/support/PrimitiveDrawRecorder.h"
#include "tests/support/Ref.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;

namespace
{

struct SkyBoxTest : test::NodeSceneTest
{
    SkyBoxTest()
    {
        // The widths run 16, 32, 64 up to 512, so a source rectangle tells which texture was
        // drawn.
        for (u32 i = 0; i < 6; ++i)
            Textures.emplace_back(new test::TestTexture("face", video::ECF_A8R8G8B8,
                                                        core::dimension2d<s32>(16 << i, 8)));
    }

    // Textures given top, bottom, left, right, front, back.
    CSkyBoxSceneNode* skyBox()
    {
        return static_cast<CSkyBoxSceneNode*>(
            Scene->addSkyBoxSceneNode(Textures[0].get(), Textures[1].get(), Textures[2].get(),
                                      Textures[3].get(), Textures[4].get(), Textures[5].get()));
    }
    ICameraSceneNode* camera(const vector3df& position, const vector3df& target,
                             bool orthogonal = false)
    {
        ICameraSceneNode* cam = Scene->addCameraSceneNode(nullptr, position, target);
        if (orthogonal) {
            core::matrix4 projection;
            projection.buildProjectionMatrixOrthoLH(100, 100, 1, 1000);
            cam->setProjectionMatrix(projection, true);
        }
        return cam;
    }

    std::vector<test::Ref<test::TestTexture>> Textures;
};

} // namespace

TEST_F(SkyBoxTest, FacesHoldTheirTexturesClampedAndAreCheckedByIndex)
{
    CSkyBoxSceneNode* sky = skyBox();
    EXPECT_EQ(sky->getType(), ESNT_SKY_BOX);
    EXPECT_EQ(sky->getMaterialCount(), 6u);
    // The faces go front, left, back, right, top, bottom, while the textures are given top first.
    // Face 0 thus takes Textures[4], the front.
    const u32 textureOfFace[6] = {4, 2, 5, 3, 0, 1};
    for (u32 face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        const video::SMaterial* material = sky->getMaterial(face);
        EXPECT_EQ(material->TextureLayer[0].Texture, Textures[textureOfFace[face]].get());
        // The sky must not be lit and must neither test nor write depth, or it could cover things
        // drawn after it.
        EXPECT_FALSE(material->Flags &
                     (video::EMF_LIGHTING | video::EMF_ZBUFFER | video::EMF_ZWRITE_ENABLE));
        // Here the index counts textures in creation order, not faces. Every texture belongs to
        // one face, so the loop still covers all six.
        EXPECT_EQ(Textures[face]->getWrapU(), 1);
        EXPECT_EQ(Textures[face]->getWrapV(), 1);
    }
    EXPECT_EQ(sky->getMaterial(6), nullptr);
    EXPECT_EQ(sky->getFaceVertices(5)[2].Pos, vector3df(-10, -10, -10));
    EXPECT_EQ(sky->getFaceVertices(5)[2].TCoords, core::vector2df(1, 1));
}

TEST_F(SkyBoxTest, SixRegistrationsDrawFacesAroundThePerspectiveCamera)
{
    camera(vector3df(100, 5, -30), vector3df(100, 5, 0));
    CSkyBoxSceneNode* sky = skyBox();
    // The node's own position must have no effect: the fans below are expected at the camera.
    sky->setPosition(vector3df(7, 7, 7));
    frame();
    std::vector<void*> data;
    for (const auto& entry : Smgr->Registrations)
        if (entry.Node == sky) {
            EXPECT_EQ(entry.Pass, ESNRP_SKY_BOX);
            data.push_back(entry.RenderData);
        }
    ASSERT_EQ(data.size(), 6u);
    // The render data is the face number plus one, so that face 0 does not become a null pointer.
    for (uintptr_t i = 0; i < 6; ++i)
        EXPECT_EQ(data[i], reinterpret_cast<void*>(i + 1));

    ASSERT_EQ(Driver->Primitives.size(), 6u);
    for (const auto& fan : Driver->Primitives) {
        EXPECT_EQ(fan.Type, EPT_TRIANGLE_FAN);
        EXPECT_EQ(fan.PrimitiveCount, 2u);
        // Four corners drawn as a fan make the two triangles of a face.
        EXPECT_EQ(fan.Indices, (std::vector<u16>{0, 1, 2, 3}));
        EXPECT_EQ(fan.World.getTranslation(), vector3df(100, 5, -30));
    }
    // Face 0 first, on the near side along -z.
    EXPECT_EQ(Driver->Primitives[0].Vertices[0].Pos, vector3df(-10, -10, -10));
}

TEST_F(SkyBoxTest, WithoutTexturesItRegistersButDrawsNothing)
{
    camera(vector3df(0, 0, 0), vector3df(0, 0, 10));
    // A box created by its type name has no textures yet.
    ISceneNode* sky = Scene->addSceneNode("skyBox");
    ASSERT_NE(sky, nullptr);
    frame();
    u32 registrations = 0;
    for (const auto& entry : Smgr->Registrations)
        registrations += entry.Node == sky;
    // Missing textures do not stop the registration; they only keep render from drawing.
    EXPECT_EQ(registrations, 6u);
    EXPECT_TRUE(Driver->Primitives.empty());
    EXPECT_TRUE(Driver->Images.empty());
}

TEST_F(SkyBoxTest, AnOrthogonalCameraSeesOneFaceOverTheWholeTarget)
{
    struct Case
    {
        vector3df Look;
        u32 Texture;
    };
    // Along -x face 2 (back), straight down face 5 (bottom).
    const Case cases[] = {{vector3df(-1, 0, 0), 5}, {vector3df(0, -1, 0), 1}};
    for (const Case& c : cases) {
        // Removes the camera and the box of the case before, which would otherwise take part in
        // this frame.
        Scene->clear();
        camera(vector3df(0, 0, 0), c.Look, true);
        skyBox();
        frame();
        // Six registrations give six images. The recording starts afresh with the frame, or the
        // second case would count twelve.
        ASSERT_EQ(Driver->Images.size(), 6u);
        const auto& image = Driver->Images[0];
        EXPECT_EQ(image.Texture, Textures[c.Texture].get());
        EXPECT_EQ(image.Destination, core::rect<s32>(-1, 0, 319, 480));
        // The whole texture is used: 16 << 5 = 512 wide for the back and 16 << 1 = 32 for the
        // bottom.
        EXPECT_EQ(image.Source, core::rect<s32>(0, 0, 16 << c.Texture, 8));
        EXPECT_TRUE(Driver->Primitives.empty());
    }
}
