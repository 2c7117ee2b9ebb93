/*
 * Writes small meshes as COLLADA into memory, reads the text back with the engine's own XML reader
 * into a tree of XmlNode and compares that tree with the expected elements. The fixture's write()
 * covers the whole trip from mesh to document element, while tests that need another driver, a
 * failing file or no file system build their own writer. Meshes come from bufferOf() and meshOf(),
 * whose vertex values follow from the vertex number, so the expected numbers can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/CAttributes.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IVizXMLReader.h"
#include "engine/scene/CColladaMeshWriter.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/SMesh.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryWriteFile.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::Ref;

namespace
{

//! An element read back: its attributes, its text (trimmed) and its children.
struct XmlNode
{
    std::wstring Name;
    std::map<std::wstring, std::wstring> Attributes;
    std::wstring Text;
    std::vector<XmlNode> Children;

    //! The children of that name, in order.
    std::vector<const XmlNode*> all(const std::wstring& name) const
    {
        // The pointers lead into Children, so they hold only as long as this node lives and gets
        // no further children.
        std::vector<const XmlNode*> found;
        for (const XmlNode& child : Children)
            if (child.Name == name)
                found.push_back(&child);
        return found;
    }
    //! The first element down the path of names, or null.
    const XmlNode* at(std::initializer_list<std::wstring> path) const
    {
        // An empty path answers the node itself. Each step takes the first match and never goes
        // back: if the first "source" lacks the next name the answer is null, even when a second
        // one has it.
        const XmlNode* node = this;
        for (const std::wstring& name : path) {
            const std::vector<const XmlNode*> found = node->all(name);
            if (found.empty())
                return nullptr;
            node = found[0];
        }
        return node;
    }
    std::wstring attr(const std::wstring& name) const
    {
        // A missing attribute and an empty one both answer an empty string.
        const auto it = Attributes.find(name);
        return it == Attributes.end() ? L"" : it->second;
    }
};

std::wstring trimmed(const std::wstring& text)
{
    // Text of blanks alone has to be caught here, as npos is no usable start. For " ab " the first
    // character is at 1 and the last at 2, giving a length of 2 - 1 + 1 = 2.
    const size_t first = text.find_first_not_of(L" \r\n\t");
    if (first == std::wstring::npos)
        return L"";
    return text.substr(first, text.find_last_not_of(L" \r\n\t") - first + 1);
}

//! The document read back with the engine's XML reader.
XmlNode readBack(const std::vector<uint8_t>& bytes)
{
    Ref<io::CFileSystem> fs(new io::CFileSystem);
    // The memory file works on this buffer and is told not to free it. Being declared first, the
    // copy is destroyed after the file and the reader that use it.
    std::vector<uint8_t> copy(bytes);
    Ref<io::IReadFile> file(
        io::createMemoryReadFile(copy.data(), static_cast<s32>(copy.size()), "mesh.dae", false));
    Ref<io::IXMLReader> reader(fs->createXMLReader(file.get()));
    XmlNode root;
    // Path of open elements, with a nameless root at the bottom. Adding a child may move its
    // siblings in memory, but those are closed and off the stack by then, so the pointers kept
    // here stay valid.
    std::vector<XmlNode*> stack{&root};
    while (reader && reader->read()) {
        switch (reader->getNodeType()) {
        case io::EXN_ELEMENT: {
            XmlNode node;
            node.Name = reader->getNodeName();
            for (s32 i = 0; i < reader->getAttributeCount(); ++i)
                node.Attributes[reader->getAttributeName(i)] = reader->getAttributeValue(i);
            // The reader reports an end for a self-closing element as well.
            stack.back()->Children.push_back(node);
            // Must point to the stored copy, because the local node is gone at the end of this
            // case.
            stack.push_back(&stack.back()->Children.back());
            break;
        }
        case io::EXN_ELEMENT_END:
            // Trimmed only at the end, since text can arrive in several pieces around child
            // elements and the blanks between two pieces belong to it.
            stack.back()->Text = trimmed(stack.back()->Text);
            stack.pop_back();
            break;
        case io::EXN_TEXT:
            stack.back()->Text += reader->getNodeData();
            break;
        default:
            break;
        }
    }
    return root;
}

std::vector<std::wstring> words(const std::wstring& text)
{
    // Splits at runs of blanks of any length, so comparisons made with it do not depend on
    // spacing.
    std::wistringstream in(text);
    std::vector<std::wstring> out;
    for (std::wstring w; in >> w;)
        out.push_back(w);
    return out;
}

template <class Buffer> Buffer* bufferOf(u32 vertices, std::vector<u16> indices)
{
    // The caller owns the new buffer's one reference, which meshOf() takes off its hands. Indices
    // are stored unchecked, so a test can pass some that point past the vertices.
    Buffer* buffer = new Buffer;
    for (u32 i = 0; i < vertices; ++i) {
        typename std::remove_reference<decltype(buffer->Vertices[0])>::type v;
        // Vertex 2, for example, lies at (2, 0.5, -1) with texture coordinates (0.5, 1).
        v.Pos.set(static_cast<f32>(i), 0.5f, -1.0f);
        v.Normal.set(0, 1, 0);
        v.TCoords.set(0.25f * i, 1.0f);
        buffer->Vertices.push_back(v);
    }
    for (u16 i : indices)
        buffer->Indices.push_back(i);
    return buffer;
}

SMesh* meshOf(std::initializer_list<IMeshBuffer*> buffers)
{
    SMesh* mesh = new SMesh;
    for (IMeshBuffer* buffer : buffers) {
        mesh->addMeshBuffer(buffer);
        // The mesh holds its own reference by now, so buffers can be created right in the argument
        // list without leaking. The mesh itself belongs to the caller.
        buffer->drop();
    }
    return mesh;
}

//! A driver whose material lists leave out the shininess and give the
//! specular colour as a text.
class NoShininessDriver : public test::RecordingVideoDriver
{
public:
    io::IAttributes* createAttributesFromMaterial(const video::SMaterial& material) override
    {
        // Starts from the regular list and copies it entry by entry, so names other than the three
        // special ones stay present, though as text.
        io::IAttributes* full = RecordingVideoDriver::createAttributesFromMaterial(material);
        io::CAttributes* out = new io::CAttributes(this);
        for (u32 i = 0; i < full->getAttributeCount(); ++i) {
            const core::stringc name = full->getAttributeName(static_cast<s32>(i));
            if (name == "Diffuse")
                out->addColor("Diffuse", video::SColor(255, 51, 102, 255));
            else if (name == "Specular")
                out->addString("Specular", "1, 0.5, 0.25, 1");
            else if (name != "Shininess")
                out->addString(name.c_str(),
                               full->getAttributeAsString(static_cast<s32>(i)).c_str());
        }
        full->drop();
        return out;
    }
};

//! A file that takes only part of each write.
class ShortFile : public test::MemoryWriteFile
{
public:
    // A write of 10 bytes stores 6 and reports fewer than were asked for, while writes of up to 4
    // bytes go through whole. The writer can notice the loss only by looking at the returned
    // count.
    s32 write(const void* buffer, u32 count) override
    {
        return MemoryWriteFile::write(buffer, count > 4 ? count - 4 : count);
    }
};

struct MeshWriterTest : ::testing::Test
{
    MeshWriterTest()
        : Driver(new test::RecordingVideoDriver), Files(new io::CFileSystem),
          Writer(new CColladaMeshWriter(Driver.get(), Files.get()))
    {}

    XmlNode write(IMesh* mesh)
    {
        Ref<test::MemoryWriteFile> file(new test::MemoryWriteFile("out.dae"));
        // A failed write is reported without ending the test, so the lines below have to cope with
        // a document that has no elements.
        EXPECT_TRUE(Writer->writeMesh(file.get(), mesh));
        const XmlNode document = readBack(file->bytes());
        return document.Children.empty() ? XmlNode() : document.Children[0];
    }

    // The writer is built from the two members above it, and members are initialised in the order
    // of declaration, so it has to stay last.
    Ref<test::RecordingVideoDriver> Driver;
    Ref<io::CFileSystem> Files;
    Ref<CColladaMeshWriter> Writer;
};

} // namespace

TEST_F(MeshWriterTest, OneTriangleMakesOneMaterialEffectSourceSetAndList)
{
    Ref<SMesh> mesh(meshOf({bufferOf<SMeshBuffer>(3, {0, 1, 2})}));
    const XmlNode collada = write(mesh.get());
    EXPECT_EQ(collada.Name, L"COLLADA");
    EXPECT_EQ(collada.attr(L"version"), L"1.4.1");
    EXPECT_EQ(collada.attr(L"xmlns"), L"http://www.collada.org/2005/11/COLLADASchema");
    EXPECT_EQ(collada.at({L"asset", L"contributor", L"authoring_tool"})->Text,
              L"Virirore Engine / vedEdud");
    EXPECT_EQ(collada.at({L"asset", L"revision"})->Text, L"1.0");

    const XmlNode* material = collada.at({L"library_materials", L"material"});
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->attr(L"id"), L"mat0");
    EXPECT_EQ(material->at({L"instance_effect"})->attr(L"url"), L"#mat0-fx");
    const XmlNode* blinn =
        collada.at({L"library_effects", L"effect", L"profile_COMMON", L"technique", L"blinn"});
    ASSERT_NE(blinn, nullptr);
    std::vector<std::wstring> order;
    // Collects the names in document order, because the sequence of these elements is checked and
    // not just their presence.
    for (const XmlNode& child : blinn->Children)
        order.push_back(child.Name);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"ambient", L"diffuse", L"emission", L"specular",
                                                L"shininess"}));
    EXPECT_EQ(words(blinn->at({L"diffuse", L"color"})->Text).size(), 4u);

    const XmlNode* geometry = collada.at({L"library_geometries", L"geometry", L"mesh"});
    ASSERT_NE(geometry, nullptr);
    const std::vector<const XmlNode*> sources = geometry->all(L"source");
    // Positions, texture coordinates and normals. A second texture set is absent because no buffer
    // here has one.
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0]->attr(L"id"), L"mesh-Pos");
    const XmlNode* positions = sources[0]->at({L"float_array"});
    // 3 vertices with 3 floats each. Vertex 1, for instance, gives the middle triple 1, 0.5, -1.
    EXPECT_EQ(positions->attr(L"count"), L"9");
    EXPECT_EQ(
        words(positions->Text),
        (std::vector<std::wstring>{L"0.000000", L"0.500000", L"-1.000000", L"1.000000", L"0.500000",
                                   L"-1.000000", L"2.000000", L"0.500000", L"-1.000000"}));
    EXPECT_EQ(sources[0]->at({L"technique_common", L"accessor"})->attr(L"stride"), L"3");
    EXPECT_EQ(sources[1]->attr(L"id"), L"mesh-TexCoord0");
    EXPECT_EQ(sources[2]->attr(L"id"), L"mesh-Normal");

    const XmlNode* triangles = geometry->at({L"triangles"});
    EXPECT_EQ(triangles->attr(L"count"), L"1");
    EXPECT_EQ(triangles->attr(L"material"), L"#mat0");
    EXPECT_EQ(triangles->all(L"input").size(), 3u);
    // Each corner names one index per input. With three inputs sharing the vertex number, corner 1
    // reads "1 1 1".
    EXPECT_EQ(triangles->at({L"p"})->Text, L"0 0 0 1 1 1 2 2 2");
}

TEST_F(MeshWriterTest, LaterBuffersOffsetTheirIndicesAndOnlyTwoCoordBuffersFillTheSecondSet)
{
    // The buffer with two coordinate sets comes first and has 3 vertices, the plain one adds 4.
    Ref<SMesh> mesh(meshOf({bufferOf<SMeshBufferLightMap>(3, {0, 1, 2}),
                            bufferOf<SMeshBuffer>(4, {0, 1, 2, 3, 2, 1})}));
    const XmlNode collada = write(mesh.get());
    const XmlNode* geometry = collada.at({L"library_geometries", L"geometry", L"mesh"});
    const std::vector<const XmlNode*> sources = geometry->all(L"source");
    ASSERT_EQ(sources.size(), 4u);
    // Both buffers share one position source: (3 + 4) * 3 = 21 floats. The second coordinate set
    // holds just the first buffer's share, 3 * 2 = 6.
    EXPECT_EQ(sources[0]->at({L"float_array"})->attr(L"count"), L"21");
    EXPECT_EQ(sources[3]->attr(L"id"), L"mesh-TexCoord1");
    EXPECT_EQ(sources[3]->at({L"float_array"})->attr(L"count"), L"6");
    EXPECT_EQ(sources[3]->at({L"technique_common", L"accessor"})->attr(L"count"), L"3");

    const std::vector<const XmlNode*> lists = geometry->all(L"triangles");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]->all(L"input").size(), 4u);
    EXPECT_EQ(lists[0]->at({L"p"})->Text, L"0 0 0 0 1 1 1 1 2 2 2 2");
    EXPECT_EQ(lists[1]->all(L"input").size(), 3u);
    EXPECT_EQ(lists[1]->attr(L"material"), L"#mat1");
    // The plain buffer's indices move up by the 3 vertices before it, so 0 1 2 3 2 1 becomes 3 4 5
    // 6 5 4, each written for three inputs.
    EXPECT_EQ(lists[1]->at({L"p"})->Text, L"3 3 3 4 4 4 5 5 5 6 6 6 5 5 5 4 4 4");
}

TEST_F(MeshWriterTest, AMaterialListWithoutShininessWritesNoneAndColoursKeepTheirText)
{
    Ref<NoShininessDriver> driver(new NoShininessDriver);
    Ref<CColladaMeshWriter> writer(new CColladaMeshWriter(driver.get(), Files.get()));
    Ref<SMesh> mesh(meshOf({bufferOf<SMeshBuffer>(3, {0, 1, 2})}));
    Ref<test::MemoryWriteFile> file(new test::MemoryWriteFile("out.dae"));
    ASSERT_TRUE(writer->writeMesh(file.get(), mesh.get()));
    const XmlNode collada = readBack(file->bytes()).Children[0];
    const XmlNode* blinn =
        collada.at({L"library_effects", L"effect", L"profile_COMMON", L"technique", L"blinn"});
    EXPECT_EQ(blinn->at({L"shininess"}), nullptr);
    // The colour is converted from bytes: 51 / 255 = 0.2 and 102 / 255 = 0.4, with six decimals.
    // The specular text below keeps its own digits, and its commas turn into blanks, hence the
    // double spacing.
    EXPECT_EQ(blinn->at({L"diffuse", L"color"})->Text, L"0.200000  0.400000  1.000000  1.000000");
    EXPECT_EQ(blinn->at({L"specular", L"color"})->Text, L"1  0.5  0.25  1");
}

TEST_F(MeshWriterTest, UnreadableBuffersAndStrayTrianglesAreLeftOut)
{
    // A buffer of separate component arrays: none of its parts is written.
    class Arrays : public SMeshBuffer
    {
    public:
        video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
    };
    Arrays* arrays = new Arrays;
    test::LogCapture log;
    // Only 0 1 2 is a usable triangle: 0 7 1 refers to a vertex past the three there are, and the
    // closing 2 1 lacks a third corner.
    Ref<SMesh> mesh(meshOf({arrays, bufferOf<SMeshBuffer>(3, {0, 1, 2, 0, 7, 1, 2, 1})}));
    const XmlNode collada = write(mesh.get());
    EXPECT_EQ(log.count("Mesh writer: left out a buffer of separate component arrays", ELL_WARNING),
              1u);
    const std::vector<const XmlNode*> materials =
        collada.at({L"library_materials"})->all(L"material");
    ASSERT_EQ(materials.size(), 1u);
    // Materials are numbered by the buffer's place in the mesh, so leaving out the first does not
    // rename the second.
    EXPECT_EQ(materials[0]->attr(L"id"), L"mat1");
    const XmlNode* geometry = collada.at({L"library_geometries", L"geometry", L"mesh"});
    // The skipped buffer adds neither vertices nor an offset: 3 * 3 floats, and the indices below
    // start at 0.
    EXPECT_EQ(geometry->at({L"source", L"float_array"})->attr(L"count"), L"9");
    const std::vector<const XmlNode*> lists = geometry->all(L"triangles");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->attr(L"count"), L"1");
    EXPECT_EQ(lists[0]->at({L"p"})->Text, L"0 0 0 1 1 1 2 2 2");
}

TEST_F(MeshWriterTest, FailuresAnswerFalse)
{
    test::LogCapture log;
    Ref<test::MemoryWriteFile> file(new test::MemoryWriteFile("out.dae"));
    EXPECT_FALSE(Writer->writeMesh(nullptr, nullptr));
    EXPECT_FALSE(Writer->writeMesh(file.get(), nullptr));
    // Two calls went without a mesh, yet the message appears once. The file is still empty, so the
    // check comes before the first byte.
    EXPECT_EQ(log.count("Could not write mesh: there is none", ELL_ERROR), 1u);
    EXPECT_TRUE(file->bytes().empty());

    Ref<SMesh> mesh(meshOf({bufferOf<SMeshBuffer>(3, {0, 1, 2})}));
    // The file system is what this writer lacks, while file and mesh are fine, so the failure can
    // be pinned on it.
    Ref<CColladaMeshWriter> blind(new CColladaMeshWriter(Driver.get(), nullptr));
    EXPECT_FALSE(blind->writeMesh(file.get(), mesh.get()));
    EXPECT_EQ(log.count("Could not write file"), 1u);

    // The writer must pass a short write on as a failure instead of reporting a truncated document
    // as written.
    Ref<ShortFile> cut(new ShortFile);
    EXPECT_FALSE(Writer->writeMesh(cut.get(), mesh.get()));
    EXPECT_EQ(Writer->getType(), MAKE_VIZ_ID('c', 'o', 'l', 'l'));
}
