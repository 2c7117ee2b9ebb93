/*
 * Turns the buffers of a mesh into XML text in one forward pass. writeMesh opens the XML writer
 * and keeps it in Writer, through which the helpers write, so they work only while writeMesh runs.
 * Materials and effects are named after buffer indices; the geometry step then works out where
 * each buffer lands in the shared sources, writes those sources, and writes triangles whose
 * indices are shifted to match. The same isWritten test filters each pass, which keeps names,
 * counts and offsets in step. A wrapper around the file notes short writes, and that note becomes
 * the result.
 */
#include "engine/scene/CColladaMeshWriter.h"

#include "engine/core/vizString.h"
#include "engine/io/IAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IWriteFile.h"
#include "engine/io/IXMLWriter.h"
#include "engine/os.h"
#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

namespace
{

//! Passes writes on to a file and remembers whether one of them fell short.
class CCheckedWriteFile : public io::IWriteFile
{
public:
    // The file is borrowed, not grabbed, so it has to outlive this wrapper.
    explicit CCheckedWriteFile(io::IWriteFile* file) : File(file), Short(false) {}

    s32 write(const void* buffer, u32 count) override
    {
        // A negative result is tested before the cast, since as an unsigned number it would pass
        // for a huge count. Short is never reset, so one bad write marks the whole document; the
        // result still goes back to the caller unchanged.
        const s32 written = File->write(buffer, count);
        if (written < 0 || static_cast<u32>(written) != count)
            Short = true;
        return written;
    }
    // A failed seek is only reported to the caller; it does not count as a short write.
    bool seek(s32 position, bool relative) override { return File->seek(position, relative); }
    s32 getPos() const override { return File->getPos(); }
    const c8* getFileName() const override { return File->getFileName(); }

    bool fellShort() const { return Short; }

private:
    io::IWriteFile* File;
    bool Short;
};

bool isWritten(const IMeshBuffer* buffer)
{
    // A null buffer is left out as well, so code behind this test may use the pointer freely.
    return buffer && buffer->getVertexType() != video::EVT_COMPONENT_ARRAYS;
}

core::stringw numberText(u32 number)
{
    return core::stringw(number);
}

//! The index at position i of the buffer, whatever its width.
u32 indexAt(const IMeshBuffer* buffer, u32 i)
{
    // getIndices() hands out 16-bit indices, so 32-bit ones have to be read through a cast by way
    // of void. Indexing the plain pointer would yield halves of them.
    if (buffer->getIndexType() == video::EIT_32BIT)
        return static_cast<const u32*>(static_cast<const void*>(buffer->getIndices()))[i];
    return buffer->getIndices()[i];
}

//! Whether triangle t (indices 3t to 3t + 2) names vertices of its buffer only.
bool isWholeTriangle(const IMeshBuffer* buffer, u32 t)
{
    // With 4 vertices, indices 0 to 3 pass and a 4 rejects the triangle. Without the test a bad
    // index, once shifted, would point at a vertex of the next buffer in the shared sources.
    const u32 count = buffer->getVertexCount();
    return indexAt(buffer, 3 * t) < count && indexAt(buffer, 3 * t + 1) < count &&
           indexAt(buffer, 3 * t + 2) < count;
}

const video::S3DVertex2TCoords& twoCoordVertex(const IMeshBuffer* buffer, u32 i)
{
    // The cast holds only for buffers of type EVT_2TCOORDS, and nothing is checked here;
    // writeGeometry filters by type before it calls this.
    return static_cast<const video::S3DVertex2TCoords*>(buffer->getVertices())[i];
}

const wchar_t* const XYZ[] = {L"X", L"Y", L"Z"};
const wchar_t* const UV[] = {L"U", L"V"};

} // namespace

CColladaMeshWriter::CColladaMeshWriter(video::IVideoDriver* driver, io::IFileSystem* fs)
    : FileSystem(fs), VideoDriver(driver), Writer(nullptr)
{
    // Either pointer may be null: without a file system writeMesh fails, and without a driver the
    // effects are written with no colours. The destructor drops what is grabbed here.
    if (FileSystem)
        FileSystem->grab();
    if (VideoDriver)
        VideoDriver->grab();
}

CColladaMeshWriter::~CColladaMeshWriter()
{
    if (VideoDriver)
        VideoDriver->drop();
    if (FileSystem)
        FileSystem->drop();
}

// Writes an element that holds only text. With ownLine the text stands on a line between the tags,
// so line breaks become part of the element's content; without it the content is exactly the text.
void CColladaMeshWriter::writeTextElement(const wchar_t* name, const wchar_t* text, bool ownLine)
{
    Writer->writeElement(name, false);
    if (ownLine)
        Writer->writeLineBreak();
    Writer->writeText(text);
    if (ownLine)
        Writer->writeLineBreak();
    Writer->writeClosingTag(name);
    Writer->writeLineBreak();
}

bool CColladaMeshWriter::writeMesh(io::IWriteFile* file, IMesh* mesh, s32)
{
    // Checked before the mesh, because the message for a missing mesh asks the file for its name.
    if (!file)
        return false;
    if (!mesh) {
        os::Printer::log("Could not write mesh: there is none", file->getFileName(), ELL_ERROR);
        return false;
    }
    CCheckedWriteFile* checked = new CCheckedWriteFile(file);
    // The XML writer gets the wrapper and not the file itself, so that its output passes the
    // length check. From here on each return path has to drop the wrapper.
    Writer = FileSystem ? FileSystem->createXMLWriter(checked) : nullptr;
    if (!Writer) {
        os::Printer::log("Could not write file", file->getFileName(), ELL_INFORMATION);
        checked->drop();
        return false;
    }
    os::Printer::log("Writing mesh", file->getFileName(), ELL_INFORMATION);

    Writer->writeXMLHeader();
    Writer->writeElement(L"COLLADA", false, L"xmlns",
                         L"http://www.collada.org/2005/11/COLLADASchema", L"version", L"1.4.1");
    Writer->writeLineBreak();

    Writer->writeElement(L"asset", false);
    Writer->writeLineBreak();
    Writer->writeElement(L"contributor", false);
    Writer->writeLineBreak();
    writeTextElement(L"authoring_tool", L"Virirore Engine / vedEdud", false);
    Writer->writeClosingTag(L"contributor");
    Writer->writeLineBreak();
    // Both times are fixed text and not read from a clock, so they say nothing about when the file
    // was written.
    writeTextElement(L"created", L"2008-01-31T00:00:00Z", false);
    writeTextElement(L"modified", L"2008-01-31T00:00:00Z", false);
    writeTextElement(L"revision", L"1.0", false);
    Writer->writeClosingTag(L"asset");
    Writer->writeLineBreak();

    // Fills no state that writeGeometry needs; the two agree only because both number materials by
    // buffer index.
    writeLibraries(mesh);
    writeGeometry(mesh);

    Writer->writeClosingTag(L"COLLADA");
    Writer->writeLineBreak();
    // The XML writer is released before the flag is read, so that anything it still writes on its
    // way out is counted too. Writer goes back to null because the helpers must not be used
    // between two calls.
    Writer->drop();
    Writer = nullptr;

    // Read before the drop below, which may destroy the wrapper.
    const bool complete = !checked->fellShort();
    checked->drop();
    if (!complete)
        os::Printer::log("Could not write the whole mesh", file->getFileName(), ELL_ERROR);
    return complete;
}

void CColladaMeshWriter::writeLibraries(IMesh* mesh)
{
    // Names use the buffer's index in the mesh, not a running count of written buffers. With
    // buffer 1 of three left out, the ids are mat0 and mat2, and writeGeometry arrives at the same
    // numbers without a table.
    const u32 count = mesh->getMeshBufferCount();
    for (u32 i = 0; i < count; ++i)
        if (!isWritten(mesh->getMeshBuffer(i)))
            os::Printer::log("Mesh writer: left out a buffer of separate component arrays",
                             ELL_WARNING);

    Writer->writeElement(L"library_materials", false);
    Writer->writeLineBreak();
    for (u32 i = 0; i < count; ++i) {
        if (!isWritten(mesh->getMeshBuffer(i)))
            continue;
        const core::stringw name = core::stringw(L"mat") + numberText(i);
        // Has to match the effect id built in the second loop: material mat2 points to #mat2-fx,
        // and the effect is called mat2-fx.
        const core::stringw url = core::stringw(L"#") + name + L"-fx";
        Writer->writeElement(L"material", false, L"id", name.c_str(), L"name", name.c_str());
        Writer->writeLineBreak();
        Writer->writeElement(L"instance_effect", true, L"url", url.c_str());
        Writer->writeLineBreak();
        Writer->writeClosingTag(L"material");
        Writer->writeLineBreak();
    }
    Writer->writeClosingTag(L"library_materials");
    Writer->writeLineBreak();

    Writer->writeElement(L"library_effects", false);
    Writer->writeLineBreak();
    for (u32 i = 0; i < count; ++i) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        if (!isWritten(buffer))
            continue;
        const core::stringw name = core::stringw(L"mat") + numberText(i) + L"-fx";
        Writer->writeElement(L"effect", false, L"id", name.c_str(), L"name", name.c_str());
        Writer->writeLineBreak();
        writeEffect(buffer);
        Writer->writeClosingTag(L"effect");
        Writer->writeLineBreak();
    }
    Writer->writeClosingTag(L"library_effects");
    Writer->writeLineBreak();
}

void CColladaMeshWriter::writeEffect(const IMeshBuffer* buffer)
{
    Writer->writeElement(L"profile_COMMON", false);
    Writer->writeLineBreak();
    Writer->writeElement(L"technique", false, L"sid", L"common");
    Writer->writeLineBreak();
    Writer->writeElement(L"blinn", false);
    Writer->writeLineBreak();

    // The driver translates the material into named attributes, and the loop picks out the five
    // that have an element here. Without a driver, or when it returns null, the blinn element
    // stays empty. The attribute list belongs to this method and is dropped after the loop.
    io::IAttributes* attributes =
        VideoDriver ? VideoDriver->createAttributesFromMaterial(buffer->getMaterial()) : nullptr;
    for (u32 i = 0; attributes && i < attributes->getAttributeCount(); ++i) {
        const core::stringc name = attributes->getAttributeName(static_cast<s32>(i));
        const wchar_t* element = nullptr;
        if (name == "Emissive")
            element = L"emission";
        else if (name == "Ambient")
            element = L"ambient";
        else if (name == "Diffuse")
            element = L"diffuse";
        else if (name == "Specular")
            element = L"specular";
        else if (name == "Shininess")
            element = L"shininess";
        // Attributes with other names are skipped, and the elements come out in the order in which
        // the driver lists them.
        if (!element)
            continue;
        const bool shininess = name == "Shininess";
        // The attribute's own text; a colour's "r, g, b, a" has its commas made spaces.
        const core::stringw value(attributes->getAttributeAsString(static_cast<s32>(i)).c_str());
        core::stringw text;
        // Each character is replaced one for one, so "1, 0, 0, 1" becomes the same numbers with
        // two spaces between them. Shininess is a single number and keeps its text as it is.
        for (u32 c = 0; c < value.size(); ++c)
            text += !shininess && value[c] == L',' ? L' ' : value[c];
        Writer->writeElement(element, false);
        Writer->writeLineBreak();
        writeTextElement(shininess ? L"float" : L"color", text.c_str(), true);
        Writer->writeClosingTag(element);
        Writer->writeLineBreak();
    }
    if (attributes)
        attributes->drop();

    Writer->writeClosingTag(L"blinn");
    Writer->writeLineBreak();
    Writer->writeClosingTag(L"technique");
    Writer->writeLineBreak();
    Writer->writeClosingTag(L"profile_COMMON");
    Writer->writeLineBreak();
}

// Writes one source element: the float array, then the accessor that tells how to read it. values
// is called once, between the array's tags, and must write count times stride numbers, as nothing
// here counts them. For 10 vertices with stride 3 the array announces 30 floats and the accessor
// 10 entries. params must hold at least stride names.
template <class Values>
void CColladaMeshWriter::writeSource(const wchar_t* id, u32 count, u32 stride,
                                     const wchar_t* const* params, bool flowOut, Values values)
{
    const core::stringw sourceId(id);
    const core::stringw arrayId = sourceId + L"-array";
    const core::stringw arrayRef = core::stringw(L"#") + arrayId;
    Writer->writeElement(L"source", false, L"id", sourceId.c_str());
    Writer->writeLineBreak();
    Writer->writeElement(L"float_array", false, L"id", arrayId.c_str(), L"count",
                         numberText(count * stride).c_str());
    Writer->writeLineBreak();
    values();
    Writer->writeClosingTag(L"float_array");
    Writer->writeLineBreak();
    Writer->writeElement(L"technique_common", false);
    Writer->writeLineBreak();
    Writer->writeElement(L"accessor", false, L"source", arrayRef.c_str(), L"count",
                         numberText(count).c_str(), L"stride", numberText(stride).c_str());
    Writer->writeLineBreak();
    for (u32 i = 0; i < stride; ++i) {
        if (flowOut)
            Writer->writeElement(L"param", true, L"name", params[i], L"type", L"float", L"flow",
                                 L"OUT");
        else
            Writer->writeElement(L"param", true, L"name", params[i], L"type", L"float");
        Writer->writeLineBreak();
    }
    Writer->writeClosingTag(L"accessor");
    Writer->writeLineBreak();
    Writer->writeClosingTag(L"technique_common");
    Writer->writeLineBreak();
    Writer->writeClosingTag(L"source");
    Writer->writeLineBreak();
}

void CColladaMeshWriter::writeGeometry(IMesh* mesh)
{
    const u32 count = mesh->getMeshBufferCount();
    // The table has one entry per buffer of the mesh, left-out ones included, so that it can be
    // indexed by buffer number. Each entry is set afresh, which clears what an earlier mesh left
    // behind.
    Ranges.set_used(count);
    u32 total = 0;
    u32 totalTwo = 0;
    for (u32 i = 0; i < count; ++i) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        SBufferRanges& r = Ranges[i];
        r = SBufferRanges{-1, -1, -1, -1, -1, -1, -1, -1};
        if (!isWritten(buffer))
            continue;
        const u32 vertices = buffer->getVertexCount();
        // Positions, normals and first coordinates share one numbering, because each written
        // buffer adds all three for each vertex. Buffers of 4 and 3 vertices take 0 to 3 and 4 to
        // 6. An empty buffer gets a last entry one below its first.
        r.PositionFirst = r.NormalFirst = r.TCoord0First = static_cast<s32>(total);
        r.PositionLast = r.NormalLast = r.TCoord0Last = static_cast<s32>(total + vertices) - 1;
        total += vertices;
        // Second coordinates are numbered apart, since only these buffers have them. If a plain
        // buffer of 4 vertices comes before one of 3 with two coordinate sets, the latter starts
        // at 4 in the positions but at 0 here.
        if (buffer->getVertexType() == video::EVT_2TCOORDS) {
            r.TCoord1First = static_cast<s32>(totalTwo);
            r.TCoord1Last = static_cast<s32>(totalTwo + vertices) - 1;
            totalTwo += vertices;
        }
    }

    Writer->writeElement(L"library_geometries", false);
    Writer->writeLineBreak();
    Writer->writeElement(L"geometry", false, L"id", L"mesh", L"name", L"mesh");
    Writer->writeLineBreak();
    Writer->writeElement(L"mesh", false);
    Writer->writeLineBreak();

    // One line of values per vertex of every buffer that lineOf accepts.
    const auto lines = [this, mesh, count](bool twoCoordsOnly, auto lineOf) {
        // Nothing is written yet: the returned function runs when writeSource calls it. It copies
        // what it needs, since the parameters of the outer function are gone by then.
        return [=]() {
            for (u32 b = 0; b < count; ++b) {
                const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
                // Must accept the same buffers, in the same order, as the loop that filled Ranges.
                // Otherwise the announced counts and the triangle offsets would no longer fit the
                // values.
                if (!isWritten(buffer) ||
                    (twoCoordsOnly && buffer->getVertexType() != video::EVT_2TCOORDS))
                    continue;
                for (u32 v = 0; v < buffer->getVertexCount(); ++v) {
                    Writer->writeText(lineOf(buffer, v).c_str());
                    Writer->writeLineBreak();
                }
            }
        };
    };
    const auto three = [](const core::vector3df& p) {
        core::stringw line;
        line += p.X;
        line += L" ";
        line += p.Y;
        line += L" ";
        line += p.Z;
        return line;
    };
    const auto two = [](const core::vector2d<f32>& t) {
        core::stringw line;
        line += t.X;
        line += L" ";
        line += t.Y;
        return line;
    };

    // These lambdas refer to locals by reference, which is enough because writeSource uses them
    // before it returns.
    writeSource(L"mesh-Pos", total, 3, XYZ, false, lines(false, [&](const IMeshBuffer* b, u32 v) {
                    return three(b->getPosition(v));
                }));
    writeSource(
        L"mesh-TexCoord0", total, 2, UV, true,
        lines(false, [&](const IMeshBuffer* b, u32 v) { return two(b->getTCoords(v, 0)); }));
    writeSource(L"mesh-Normal", total, 3, XYZ, true,
                lines(false, [&](const IMeshBuffer* b, u32 v) { return three(b->getNormal(v)); }));
    // Without a second coordinate set there is no such source at all, rather than an empty one.
    if (totalTwo)
        writeSource(L"mesh-TexCoord1", totalTwo, 2, UV, true,
                    lines(true, [&](const IMeshBuffer* b, u32 v) {
                        return two(twoCoordVertex(b, v).TCoords2);
                    }));

    // Gives the positions the id under which the triangle lists name them as their VERTEX input.
    Writer->writeElement(L"vertices", false, L"id", L"mesh-Vtx");
    Writer->writeLineBreak();
    Writer->writeElement(L"input", true, L"semantic", L"POSITION", L"source", L"#mesh-Pos");
    Writer->writeLineBreak();
    Writer->writeClosingTag(L"vertices");
    Writer->writeLineBreak();

    for (u32 i = 0; i < count; ++i) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        if (!isWritten(buffer))
            continue;
        const bool twoCoords = buffer->getVertexType() == video::EVT_2TCOORDS;
        const SBufferRanges& r = Ranges[i];
        // The division drops one or two left-over indices: 8 indices make 2 triangles.
        const u32 triangles = buffer->getIndexCount() / 3;
        // The count is an attribute of the element that encloses the indices, so it must be known
        // first. The index text is therefore collected in p and written only after the loop.
        u32 whole = 0;
        core::stringw p;
        for (u32 t = 0; t < triangles; ++t) {
            if (!isWholeTriangle(buffer, t))
                continue;
            ++whole;
            for (u32 k = 3 * t; k < 3 * t + 3; ++k) {
                // Each corner lists position, first coordinate, normal and, if present, second
                // coordinate, in the order in which the inputs below are numbered. For a buffer
                // that starts at 4 in the positions and at 0 in the second coordinates, index 2
                // gives "6 6 6 2".
                const s32 index = static_cast<s32>(indexAt(buffer, k));
                p += index + r.PositionFirst;
                p += L" ";
                p += index + r.TCoord0First;
                p += L" ";
                p += index + r.NormalFirst;
                p += L" ";
                if (twoCoords) {
                    p += index + r.TCoord1First;
                    p += L" ";
                }
            }
        }
        // The same index i as in writeLibraries, so the name matches the material written there.
        const core::stringw material = core::stringw(L"#mat") + numberText(i);
        Writer->writeElement(L"triangles", false, L"count", numberText(whole).c_str(), L"material",
                             material.c_str());
        Writer->writeLineBreak();
        Writer->writeElement(L"input", true, L"semantic", L"VERTEX", L"source", L"#mesh-Vtx",
                             L"idx", L"0");
        Writer->writeLineBreak();
        Writer->writeElement(L"input", true, L"semantic", L"TEXCOORD", L"source",
                             L"#mesh-TexCoord0", L"idx", L"1");
        Writer->writeLineBreak();
        Writer->writeElement(L"input", true, L"semantic", L"NORMAL", L"source", L"#mesh-Normal",
                             L"idx", L"2");
        Writer->writeLineBreak();
        if (twoCoords) {
            Writer->writeElement(L"input", true, L"semantic", L"TEXCOORD", L"source",
                                 L"#mesh-TexCoord1", L"idx", L"3");
            Writer->writeLineBreak();
        }
        writeTextElement(L"p", p.c_str(), false);
        Writer->writeClosingTag(L"triangles");
        Writer->writeLineBreak();
    }

    Writer->writeClosingTag(L"mesh");
    Writer->writeLineBreak();
    Writer->writeClosingTag(L"geometry");
    Writer->writeLineBreak();
    Writer->writeClosingTag(L"library_geometries");
    Writer->writeLineBreak();
}

} // namespace scene
} // namespace viz
