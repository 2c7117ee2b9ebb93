/*
 * Checks the two conversions between SMaterial and an attribute list: createAttributesFromMaterial
 * writes the material out, and fillMaterialStructureFromAttributes reads it back into an existing
 * one. Materials go through the list directly and through XML text, and come back with the same
 * textures because these are cached in the driver. Further tests cover what the fill marks dirty,
 * how a material type is found by renderer name, and what missing attributes do. Lists, files and
 * textures are reference counted, so each test drops what it creates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/CAttributes.h"
#include "engine/io/CXMLWriter.h"
#include "engine/io/IReadFile.h"
#include "engine/video/CMaterialAttributes.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/IMaterialRenderer.h"
#include "tests/support/MemoryWriteFile.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::video;

namespace
{

// Holds a null driver and two textures, each with the creator's reference. The member initialisers
// run before the constructor body, so all three exist when the textures are added to the driver,
// which takes a reference of its own to each.
class MaterialAttributes : public ::testing::Test
{
protected:
    ~MaterialAttributes() override
    {
        First->drop();
        Second->drop();
        Driver->drop();
    }

    MaterialAttributes()
    {
        // Textures named in text are found in the driver's cache.
        static_cast<CNullDriver*>(Driver)->addTexture(First);
        static_cast<CNullDriver*>(Driver)->addTexture(Second);
    }

    IVideoDriver* Driver = createNullDriver(nullptr, core::dimension2d<s32>(320, 480));
    test::TestTexture* First = new test::TestTexture("Data/Wood.png");
    test::TestTexture* Second = new test::TestTexture("metal");
};

// Sets no name of its own, so a search for the empty name can find it once it is registered.
class UnnamedRenderer : public IMaterialRenderer
{
public:
    u32 getVertexAttributeMask() const override { return 0; }
};

// A material far from the defaults in every field the attribute form keeps.
SMaterial unusualMaterial(ITexture* first, ITexture* second)
{
    SMaterial m;
    m.MaterialType = EMT_TRANSPARENT_ADD_COLOR;
    m.AmbientColor = SColor(255, 10, 20, 30);
    m.DiffuseColor = SColor(128, 40, 50, 60);
    m.EmissiveColor = SColor(1, 2, 3, 4);
    m.SpecularColor = SColor(0, 255, 0, 255);
    m.Shininess = 20.5f;
    m.Param1 = 0.25f;
    m.Param2 = -3.f;
    // Layers 0 and 2 are used and 1 is left empty, so a conversion that closed the gap would be
    // noticed.
    m.setTexture(0, first);
    m.setTexture(2, second);
    m.setFlag(EMF_WIREFRAME, true);
    m.setFlag(EMF_GOURAUD_SHADING, false);
    m.setFlag(EMF_LIGHTING, false);
    m.setFlag(EMF_ZWRITE_ENABLE, false);
    m.setFlag(EMF_BACK_FACE_CULLING, false);
    m.setFlag(EMF_FRONT_FACE_CULLING, true);
    m.setFlag(EMF_FOG_ENABLE, true);
    m.setFlag(EMF_NORMALIZE_NORMALS, true);
    m.ZBufferFunc = 6;
    return m;
}

} // namespace

TEST_F(MaterialAttributes, ListHoldsTheMaterialInOrder)
{
    const SMaterial m = unusualMaterial(First, Second);
    io::IAttributes* attr = createAttributesFromMaterial(Driver, m);
    ASSERT_NE(nullptr, attr);
    // The single reference belongs to the caller, which has to drop the list.
    EXPECT_EQ(1, attr->getReferenceCount());

    // Order matters because the list is also read by index. Texture names count from 1, so
    // "Texture1" is layer 0, and an empty layer still has its entry.
    const char* const names[] = {
        "Type",         "Ambient",         "Diffuse",     "Emissive",        "Specular",
        "Shininess",    "Param1",          "Param2",      "Texture1",        "Texture2",
        "Texture3",     "Texture4",        "Wireframe",   "GouraudShading",  "Lighting",
        "ZWriteEnable", "ZBuffer",         "ZBufferFunc", "BackfaceCulling", "FrontfaceCulling",
        "FogEnable",    "NormalizeNormals"};
    ASSERT_EQ(sizeof(names) / sizeof(names[0]), attr->getAttributeCount());
    for (u32 i = 0; i < attr->getAttributeCount(); ++i)
        EXPECT_STREQ(names[i], attr->getAttributeName(static_cast<s32>(i)));

    EXPECT_EQ(io::EAVT_ENUM, attr->getAttributeType("Type"));
    EXPECT_STREQ("trans_add", attr->getAttributeAsEnumeration("Type"));
    EXPECT_EQ(io::EAVT_COLOR, attr->getAttributeType("Ambient"));
    EXPECT_EQ(io::EAVT_TEXTURE, attr->getAttributeType("Texture1"));
    // The texture was created as "Data/Wood.png"; its name comes out in lower case.
    EXPECT_EQ("data/wood.png", std::string(attr->getAttributeAsString("Texture1").c_str()));
    EXPECT_EQ(nullptr, attr->getAttributeAsTexture("Texture2"));
    EXPECT_EQ(6, attr->getAttributeAsInt("ZBufferFunc"));
    EXPECT_TRUE(attr->getAttributeAsBool("FrontfaceCulling"));
    EXPECT_FALSE(attr->getAttributeAsBool("Lighting"));
    attr->drop();
}

TEST_F(MaterialAttributes, MaterialWithTwoTexturesComesBackEqual)
{
    const SMaterial m = unusualMaterial(First, Second);
    io::IAttributes* attr = createAttributesFromMaterial(Driver, m);

    // The target's fields outside the attribute form keep their values.
    SMaterial back;
    back.Thickness = 4.f;
    back.Spare1 = 77;
    back.setFlag(EMF_POINTCLOUD, true);
    back.setFlag(EMF_USE_2D_TEXTURE_ALPHA, true);
    // The comparison function is kept in the low bits: filling in 6 must replace the 1 and leave
    // 0x100 standing, which gives 0x106.
    back.ZBufferFunc = 0x100 | 1;
    fillMaterialStructureFromAttributes(Driver, back, attr);
    // Dropping the list here keeps its own texture references out of the count checked at the end.
    attr->drop();

    EXPECT_EQ(m.MaterialType, back.MaterialType);
    EXPECT_EQ(m.AmbientColor, back.AmbientColor);
    EXPECT_EQ(m.DiffuseColor, back.DiffuseColor);
    EXPECT_EQ(m.EmissiveColor, back.EmissiveColor);
    EXPECT_EQ(m.SpecularColor, back.SpecularColor);
    EXPECT_EQ(m.Shininess, back.Shininess);
    EXPECT_EQ(m.Param1, back.Param1);
    EXPECT_EQ(m.Param2, back.Param2);
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        EXPECT_EQ(m.TextureLayer[i].Texture, back.TextureLayer[i].Texture) << i;
    // The two flags set on the target beforehand have no attribute, so they must remain beside
    // those of m.
    EXPECT_EQ(m.Flags | EMF_POINTCLOUD | EMF_USE_2D_TEXTURE_ALPHA, back.Flags);
    EXPECT_EQ(0x100u | 6u, back.ZBufferFunc);
    EXPECT_EQ(4.f, back.Thickness);
    EXPECT_EQ(77u, back.Spare1);
    // Held by its creator, the driver's cache and each material.
    EXPECT_EQ(4, First->getReferenceCount());
}

TEST_F(MaterialAttributes, MaterialSurvivesTheXMLForm)
{
    const SMaterial m = unusualMaterial(First, Second);
    io::IAttributes* out = createAttributesFromMaterial(Driver, m);
    test::MemoryWriteFile* file = new test::MemoryWriteFile();
    io::IXMLWriter* writer = new io::CXMLWriter(file);
    EXPECT_TRUE(out->write(writer, true));
    // The file outlives the writer through the test's own reference, so the bytes can be fetched
    // afterwards.
    writer->drop();
    out->drop();

    std::vector<u8> bytes = file->bytes();
    file->drop();
    // The memory stays the vector's to free, so bytes has to outlive the reading.
    io::IReadFile* in = io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()),
                                                 "material.xml", false);
    io::IXMLReader* reader = io::createIXMLReader(in);
    // The test gives up its reference at once; the reader must keep the file usable by itself.
    in->drop();
    // The list needs the driver to turn texture names from the text back into textures. The cache
    // finds them, so the very objects First and Second are expected below.
    io::IAttributes* attr = new io::CAttributes(Driver);
    EXPECT_TRUE(attr->read(reader));
    reader->drop();

    SMaterial back;
    fillMaterialStructureFromAttributes(Driver, back, attr);
    attr->drop();
    EXPECT_EQ(m.MaterialType, back.MaterialType);
    EXPECT_EQ(m.AmbientColor, back.AmbientColor);
    EXPECT_EQ(m.SpecularColor, back.SpecularColor);
    EXPECT_EQ(m.Shininess, back.Shininess);
    EXPECT_EQ(m.Param2, back.Param2);
    EXPECT_EQ(First, back.TextureLayer[0].Texture);
    EXPECT_EQ(nullptr, back.TextureLayer[1].Texture);
    EXPECT_EQ(Second, back.TextureLayer[2].Texture);
    EXPECT_EQ(m.Flags, back.Flags);
    EXPECT_EQ(m.ZBufferFunc, back.ZBufferFunc);
}

TEST_F(MaterialAttributes, OnlyDifferencesMarkTheMaterialDirty)
{
    SMaterial m;
    m.setTexture(1, First);
    io::IAttributes* attr = createAttributesFromMaterial(Driver, m);
    // Building the material has set dirty bits of its own; clearing them leaves just what the fill
    // marks. Writing back equal values must mark nothing.
    m.DirtyFlags = 0;
    fillMaterialStructureFromAttributes(Driver, m, attr);
    EXPECT_EQ(0u, m.DirtyFlags);

    attr->setAttribute("Diffuse", SColor(1, 1, 1, 1));
    fillMaterialStructureFromAttributes(Driver, m, attr);
    // The diffuse colour is outside the hash; colour-material use stays on
    // through the new material's request.
    EXPECT_EQ(u32(EMD_DIFFUSE), m.DirtyFlags);
    m.DirtyFlags = 0;
    // The cast picks the texture overload for the null. "Texture2" is layer 1, the one holding
    // First.
    attr->setAttribute("Texture2", static_cast<ITexture*>(nullptr));
    attr->setAttribute("Shininess", 3.f);
    fillMaterialStructureFromAttributes(Driver, m, attr);
    // Diffuse already matches the list from the previous fill, so its bit does not return; the
    // texture and the shininess each add theirs.
    EXPECT_EQ(u32(EMD_TEXTURES | EMD_OTHER), m.DirtyFlags);
    EXPECT_EQ(nullptr, m.TextureLayer[1].Texture);
    attr->drop();
}

TEST_F(MaterialAttributes, TypeIsFoundByRendererName)
{
    io::IAttributes* attr = createAttributesFromMaterial(Driver, SMaterial());
    SMaterial m;
    // A value that neither outcome below uses, so the fill has to change it.
    m.MaterialType = 5;
    attr->setAttribute("Type", "detail_map");
    fillMaterialStructureFromAttributes(Driver, m, attr);
    EXPECT_EQ(EMT_DETAIL_MAP, m.MaterialType);

    attr->setAttribute("Type", "no such renderer");
    fillMaterialStructureFromAttributes(Driver, m, attr);
    // An unknown name falls back to type 0 and does not keep the previous one.
    EXPECT_EQ(0, m.MaterialType);

    // Without "Type" the empty name is looked for.
    attr->setAttribute("Type", static_cast<const c8*>(nullptr));
    m.MaterialType = 3;
    fillMaterialStructureFromAttributes(Driver, m, attr);
    // No renderer with an empty name is registered yet, so this search also ends at 0.
    EXPECT_EQ(0, m.MaterialType);
    UnnamedRenderer* renderer = new UnnamedRenderer();
    const s32 number = Driver->addMaterialRenderer(renderer);
    renderer->drop();
    // The same list gives another type now, because the search runs over the driver's renderers at
    // each fill and finds the new one.
    fillMaterialStructureFromAttributes(Driver, m, attr);
    EXPECT_EQ(number, m.MaterialType);
    attr->drop();
}

TEST_F(MaterialAttributes, MissingValuesReadAsTheListsDefaults)
{
    io::IAttributes* empty = new io::CAttributes(Driver);
    SMaterial m = unusualMaterial(First, Second);
    // With no "ZBufferFunc" in the list the function reads as 0: the 3 is cleared and the bits of
    // 0xF0 are kept.
    m.ZBufferFunc = 0xF0 | 3;
    fillMaterialStructureFromAttributes(Driver, m, empty);
    empty->drop();
    EXPECT_EQ(0, m.MaterialType);
    EXPECT_EQ(SColor(0, 0, 0, 0), m.AmbientColor);
    EXPECT_EQ(0.f, m.Shininess);
    EXPECT_EQ(nullptr, m.TextureLayer[0].Texture);
    // Colour-material use is masked out because a fill can leave it on without any attribute
    // asking for it.
    EXPECT_EQ(0u, m.Flags & ~EMF_COLOR_MATERIAL_IN_USE);
    EXPECT_EQ(0xF0u, m.ZBufferFunc);
}
