/*
 * Checks a widget that shows an animated mesh inside a sunken one-pixel frame. A driver double
 * replaces the fixture's driver and writes viewports, materials and primitive lists into one log,
 * so the tests can check the order of calls as well as their values. The shared mesh has 25
 * frames, and frame i holds i + 1 triangles, so the primitive count of a draw tells which frame
 * was chosen. Tests set the engine time, clear the recorded lists and then draw, since the records
 * pile up from one draw to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/CGUIEnvironment.h"
#include "engine/gui/IGUIMeshViewer.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/video/SMaterial.h"
#include "tests/support/GUITest.h"
#include "tests/support/MeshBuilder.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::GUIDrawRecorder;

//! Also keeps viewports, materials and primitive lists, in one log.
class ViewerDriver : public GUIDrawRecorder
{
public:
    void setViewPort(const core::rect<s32>& area) override
    {
        // The area is kept as the current viewport too, because the widget has to find the old one
        // again to put it back after drawing.
        ViewPort = area;
        Log.push_back("viewport");
        ViewPorts.push_back(area);
    }
    void setMaterial(const video::SMaterial& material) override
    {
        // The base recorder runs first and writes the "material" entry of the log; this override
        // adds just the type.
        GUIDrawRecorder::setMaterial(material);
        MaterialTypes.push_back(material.MaterialType);
    }
    void drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart,
                                 u32 vertexEnd, u32 primitiveCount, video::E_VERTEX_TYPE vType,
                                 scene::E_PRIMITIVE_TYPE pType, video::E_INDEX_TYPE iType,
                                 video::IDriverBinding** binding) override
    {
        Log.push_back("list");
        // The vertex pointer is stored without a copy, so it may be followed only while the mesh
        // that was drawn is alive.
        Lists.push_back({vertices, vertexStart, vertexEnd, primitiveCount, pType, binding});
    }

    struct SList
    {
        const void* Vertices;
        u32 Start, End, Primitives;
        scene::E_PRIMITIVE_TYPE Type;
        video::IDriverBinding** Binding;
    };
    std::vector<core::rect<s32>> ViewPorts;
    std::vector<s32> MaterialTypes;
    std::vector<SList> Lists;
};

struct MeshViewerTest : test::GUITest
{
    MeshViewerTest() : Viewer(new ViewerDriver), Mesh(new scene::SAnimatedMesh)
    {
        // The old environment goes before its driver is replaced, and the new one is then built on
        // the recording driver. The extra reference taken here keeps Viewer usable until the
        // destructor drops it.
        Env.reset();
        Driver.reset(Viewer);
        Viewer->grab();
        Env.reset(new CGUIEnvironment(FileSystem.get(), Viewer, nullptr));
        // Frame i: one buffer of i + 1 triangles.
        for (u32 f = 0; f < 25; ++f) {
            std::vector<core::vector3df> corners;
            std::vector<u16> indices;
            for (u32 t = 0; t <= f; ++t)
                for (u16 k = 0; k < 3; ++k) {
                    // The index is read before the corner is added, so it names that corner.
                    // Triangles share no corners: frame 1 gets indices 0 to 5 and six vertices.
                    indices.push_back(static_cast<u16>(corners.size()));
                    corners.push_back(core::vector3df(static_cast<f32>(t), k, 0));
                }
            test::Ref<scene::SMesh> m(test::meshOf(corners, indices));
            Mesh->addMesh(m.get());
        }
    }
    ~MeshViewerTest() override { Viewer->drop(); }

    ViewerDriver* Viewer;
    test::Ref<scene::SAnimatedMesh> Mesh;
};

} // namespace

TEST_F(MeshViewerTest, DrawsAFrameAndTheMeshInsideIt)
{
    IGUIMeshViewer* v = Env->addMeshViewer(R(10, 10, 110, 90), nullptr, 2, L"mesh");
    EXPECT_EQ(v->getType(), EGUIET_MESH_VIEWER);
    EXPECT_STREQ(v->getText(), L"mesh");
    v->setMesh(Mesh.get());
    // A known viewport and a moved world transform are set first, so the test can tell that the
    // one is restored and the other replaced by the identity. Both calls may leave entries, so the
    // log is cleared after them.
    Viewer->setViewPort(R(0, 0, 320, 480));
    Viewer->setTransform(video::ETS_WORLD, core::matrix4().setTranslation({1, 2, 3}));
    Viewer->Log.clear();
    Viewer->ViewPorts.clear();
    setTime(1030);
    v->draw();

    ASSERT_EQ(Viewer->Draws.size(), 4u);
    // Rectangles exclude their right and bottom edges, so each line is one pixel thick. Shadow at
    // the top and left with highlight at the bottom and right makes the frame look sunken.
    const struct
    {
        R Rect;
        EGUI_DEFAULT_COLOR Color;
    } lines[] = {
        {R(10, 10, 110, 11), EGDC_3D_SHADOW},
        {R(10, 10, 11, 90), EGDC_3D_SHADOW},
        {R(109, 10, 110, 90), EGDC_3D_HIGH_LIGHT},
        {R(10, 89, 110, 90), EGDC_3D_HIGH_LIGHT},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Viewer->Draws[i].Rect, lines[i].Rect);
        EXPECT_EQ(Viewer->Draws[i].color(), Env->getSkin()->getColor(lines[i].Color));
        EXPECT_EQ(Viewer->Draws[i].Clip, R(10, 10, 110, 90));
    }

    const std::vector<std::string> order = {"viewport", "world", "material", "list", "viewport"};
    EXPECT_EQ(Viewer->Log, order);
    ASSERT_EQ(Viewer->ViewPorts.size(), 2u);
    // The mesh area is the widget shrunk by one pixel on each side, so the mesh can't paint over
    // the frame.
    EXPECT_EQ(Viewer->ViewPorts[0], R(11, 11, 109, 89));
    EXPECT_EQ(Viewer->ViewPorts[1], R(0, 0, 320, 480));
    EXPECT_TRUE(Viewer->getTransform(video::ETS_WORLD).isIdentity());

    // 1030 ms is frame 51 % 25 = 1: two triangles.
    ASSERT_EQ(Viewer->Lists.size(), 1u);
    const ViewerDriver::SList& list = Viewer->Lists[0];
    EXPECT_EQ(list.Primitives, 2u);
    EXPECT_EQ(list.Start, 0u);
    EXPECT_EQ(list.End, 6u);
    EXPECT_EQ(list.Type, scene::EPT_TRIANGLES);
    EXPECT_EQ(list.Binding, nullptr);
}

TEST_F(MeshViewerTest, TheFrameFollowsTheEngineClock)
{
    IGUIMeshViewer* v = Env->addMeshViewer(R(0, 0, 50, 50));
    v->setMesh(Mesh.get());
    // A frame lasts 20 ms and the 25 frames repeat after 500 ms. 499 / 20 is 24, the last frame
    // with 25 triangles; 500 / 20 is 25, which wraps to frame 0 with one triangle.
    const struct
    {
        u32 Time;
        u32 Primitives;
    } cases[] = {{0, 1}, {19, 1}, {20, 2}, {499, 25}, {500, 1}, {1000, 1}, {1030, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Time);
        Viewer->Lists.clear();
        setTime(c.Time);
        v->draw();
        ASSERT_EQ(Viewer->Lists.size(), 1u);
        EXPECT_EQ(Viewer->Lists[0].Primitives, c.Primitives);
    }

    // Without frames, frame 0 is asked for; a missing frame mesh draws nothing.
    test::Ref<scene::SAnimatedMesh> none(new scene::SAnimatedMesh);
    v->setMesh(none.get());
    Viewer->Lists.clear();
    Viewer->Log.clear();
    v->draw();
    EXPECT_TRUE(Viewer->Lists.empty());
    EXPECT_EQ(Viewer->Log.back(), "viewport"); // put back all the same
}

TEST_F(MeshViewerTest, ClipsItsViewport)
{
    struct Case
    {
        R Parent;
        R Viewer; // relative to the parent
        R ViewPort;
    };
    // The frame is taken off before clipping. In the second case the widget lies at (30, 30, 80,
    // 80) on screen, shrinks to (31, 31, 79, 79) and is then cut by the parent to (50, 50, 79,
    // 79); its clipped sides lose no further pixel.
    const Case cases[] = {
        {R(0, 0, 60, 60), R(10, 10, 110, 90), R(11, 11, 60, 60)},
        {R(50, 50, 100, 100), R(-20, -20, 30, 30), R(50, 50, 79, 79)},
        // Nothing left: the top-left moves onto the bottom-right.
        {R(0, 0, 5, 5), R(10, 10, 110, 90), R(5, 5, 5, 5)},
    };
    for (const Case& c : cases) {
        Env->clear();
        test::TestElement* parent = element(c.Parent);
        IGUIMeshViewer* v = Env->addMeshViewer(c.Viewer, parent);
        v->setMesh(Mesh.get());
        Viewer->ViewPorts.clear();
        v->draw();
        // The second viewport is the restored one, and it is set even when the clipped area is
        // empty.
        ASSERT_EQ(Viewer->ViewPorts.size(), 2u);
        EXPECT_EQ(Viewer->ViewPorts[0], c.ViewPort);
    }
}

TEST_F(MeshViewerTest, HoldsItsMeshAndMaterial)
{
    IGUIMeshViewer* v = Env->addMeshViewer(R(0, 0, 50, 50));
    const s32 before = Mesh->getReferenceCount();
    v->setMesh(Mesh.get());
    // Setting the same mesh again must leave the count one above the start, neither adding a
    // second reference nor losing the first.
    v->setMesh(Mesh.get());
    EXPECT_EQ(Mesh->getReferenceCount(), before + 1);
    EXPECT_EQ(v->getMesh(), Mesh.get());

    video::SMaterial m;
    m.MaterialType = 7;
    v->setMaterial(m);
    EXPECT_EQ(v->getMaterial().MaterialType, 7);
    Viewer->MaterialTypes.clear();
    v->draw();
    // The braces make a vector with the single element 7, not seven elements: one material is set
    // for the one buffer of the frame.
    EXPECT_EQ(Viewer->MaterialTypes, std::vector<s32>{7});

    // Without a skin no frame; the mesh is drawn all the same.
    Env->setSkin(nullptr);
    Viewer->Draws.clear();
    Viewer->Lists.clear();
    v->draw();
    EXPECT_TRUE(Viewer->Draws.empty());
    EXPECT_EQ(Viewer->Lists.size(), 1u);

    // The environment's hold on the viewer ends here, and the viewer must give back its mesh
    // reference as it goes.
    v->remove();
    EXPECT_EQ(Mesh->getReferenceCount(), before);
}
