// Reads attribute lists from arbitrary XML bytes, reads every value back as
// every kind, and writes the list out again.
#include "tests/fuzz/FuzzTarget.h"

#include <string>

#include "engine/io/CAttributes.h"
#include "engine/io/CXMLWriter.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IVizXMLReader.h"
#include "engine/video/CNullDriver.h"
#include "tests/support/MemoryWriteFile.h"
#include "tests/support/XmlTextEncoder.h"

using namespace viz;
using namespace viz::io;

namespace
{

// The input bytes become a memory file, an XML reader fills a CAttributes list from it, and
// touchEveryKind then asks that list for its values before the list is written to a second memory
// file. Literals holds the enumeration names, ended by null, for both the enumeration getter and
// the seed list. The list under test is built with the driver from driver(), the seed list with
// none. Files, readers, writers and lists are released with drop, on the early return as well.
const c8* const Literals[] = {"solid", "trans_add", nullptr};

// Texture values look their names up in a driver without files; it lives as
// long as the process.
video::IVideoDriver* driver()
{
    // Created on the first call and shared by later inputs. No caller drops it, since a list from
    // a later run will need it again.
    static video::IVideoDriver* instance =
        video::createNullDriver(nullptr, core::dimension2d<s32>(320, 480));
    return instance;
}

// Asks each attribute for the value kinds one after another whatever type it really has, so an int
// is also read as a matrix and a colour also as a triangle. That runs the conversions between
// types, not just the matching getters.
void touchEveryKind(CAttributes* list)
{
    // Volatile, so the compiler must carry out the sums and cannot drop the reads that feed them.
    volatile size_t sink = 0;
    for (s32 i = 0; i < static_cast<s32>(list->getAttributeCount()); ++i) {
        const c8* name = list->getAttributeName(i);
        // Most float results are compared with zero instead of being cast: converting a NaN or an
        // out of range float to an integer is undefined behaviour in C++, and the text being
        // parsed can give both. Element 15 is the last of the sixteen in a matrix.
        sink = sink + list->getAttributeType(i) + list->getAttributeAsString(i).size() +
               list->getAttributeAsStringW(i).size() +
               static_cast<size_t>(list->getAttributeAsInt(i)) +
               static_cast<size_t>(list->getAttributeAsFloat(i) != 0.f) +
               list->getAttributeAsBool(i) + list->getAttributeAsArray(i).size() +
               list->getAttributeAsColor(i).getAlpha() +
               static_cast<size_t>(list->getAttributeAsColorf(i).r != 0.f) +
               static_cast<size_t>(list->getAttributeAsVector3d(i).X != 0.f) +
               static_cast<size_t>(list->getAttributeAsPosition2d(i).Y) +
               static_cast<size_t>(list->getAttributeAsRect(i).LowerRightCorner.X) +
               static_cast<size_t>(list->getAttributeAsMatrix(i)[15] != 0.f) +
               static_cast<size_t>(list->getAttributeAsQuaternion(i).W != 0.f) +
               static_cast<size_t>(list->getAttributeAsBox3d(i).MaxEdge.Z != 0.f) +
               static_cast<size_t>(list->getAttributeAsPlane3d(i).D != 0.f) +
               static_cast<size_t>(list->getAttributeAsTriangle3d(i).pointC.Z != 0.f) +
               static_cast<size_t>(list->getAttributeAsLine2d(i).end.X != 0.f) +
               static_cast<size_t>(list->getAttributeAsLine3d(i).end.Z != 0.f) +
               static_cast<size_t>(list->getAttributeAsEnumeration(i, Literals));
        u8 binary[8];
        list->getAttributeAsBinaryData(i, binary, sizeof(binary));
        c8 text[16];
        // This read goes by name where the others go by index, and into a small fixed buffer, so a
        // value longer than the buffer meets the size passed here.
        list->getAttributeAsString(name, text, sizeof(text));
        core::array<core::stringc> literals;
        list->getAttributeEnumerationLiteralsOfEnumeration(i, literals);
        sink = sink + binary[0] + static_cast<size_t>(text[0]) + literals.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The memory file takes its length as s32. 0x7FFFFFFF is the largest value that fits, so the
    // cast below cannot turn negative.
    if (size > 0x7FFFFFFF)
        return 0;
    // The const_cast only satisfies the parameter type. libFuzzer owns the bytes and requires them
    // to stay unchanged.
    IReadFile* file =
        createMemoryReadFile(const_cast<uint8_t*>(data), static_cast<s32>(size), "fuzz.xml", false);
    IXMLReader* reader = createIXMLReader(file);
    // Dropped before the null test, so the early return leaves no file reference behind.
    file->drop();
    if (!reader)
        return 0;
    CAttributes* list = new CAttributes(driver());
    list->read(reader, false, nullptr);
    // The reader can go here because the queries and the writing below work on the list alone.
    reader->drop();
    touchEveryKind(list);

    test::MemoryWriteFile* out = new test::MemoryWriteFile();
    IXMLWriter* writer = new CXMLWriter(out);
    list->write(writer, true, nullptr);
    // The writer is released before the file it was given, so anything it still does on the way
    // out finds the file alive.
    writer->drop();
    out->drop();
    list->drop();
    return 0;
}

// Gives one written list, then each of the four hand-written documents in each format from
// xmlSourceFormats. With five formats, say, that would be 1 + 4 * 5 = 21 seeds.
std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    // One list of every type, as the writer makes it.
    CAttributes* list = new CAttributes(nullptr);
    core::array<core::stringw> strings;
    strings.push_back(core::stringw(L"one"));
    strings.push_back(core::stringw(L"two"));
    const u8 bytes[] = {0x0F, 0xA0};
    list->addInt("i", -3);
    list->addFloat("f", 1.5f);
    // Holds the five characters that have predefined XML entities, so writing and reading back
    // must go through escaping.
    list->addString("s", "a&b<c>\"d'");
    list->addString("w", L"wide");
    list->addBool("b", true);
    // Matches the second entry of Literals, index 1; a name outside that table would not stand for
    // an enumeration value here.
    list->addEnum("e", "trans_add", Literals);
    list->addColor("c", video::SColor(128, 1, 2, 3));
    list->addColorf("cf", video::SColorf(0.5f, 0.25f, 1.f, 0.f));
    list->addBinary("bin", bytes, 2);
    list->addArray("arr", strings);
    list->addVector3d("v", core::vector3df(1.f, -2.f, 3.f));
    list->addPosition2d("p", core::position2di(4, -5));
    list->addRect("r", core::rect<s32>(0, 0, 320, 480));
    list->addMatrix("m", core::IdentityMatrix);
    list->addQuaternion("q", core::quaternion(0.f, 0.f, 0.f, 1.f));
    list->addBox3d("box", core::aabbox3df(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f));
    list->addPlane3d("pl", core::plane3df(core::vector3df(0.f, 1.f, 0.f), 2.f));
    list->addTriangle3d("t", core::triangle3df(core::vector3df(0.f, 0.f, 0.f),
                                               core::vector3df(1.f, 0.f, 0.f),
                                               core::vector3df(0.f, 1.f, 0.f)));
    list->addLine2d("l2", core::line2df(0.f, 0.f, 1.f, 1.f));
    list->addLine3d("l3", core::line3df(0.f, 0.f, 0.f, 1.f, 1.f, 1.f));
    list->addUserPointer("up", nullptr);
    list->addTexture("tex", nullptr);

    test::MemoryWriteFile* out = new test::MemoryWriteFile();
    IXMLWriter* writer = new CXMLWriter(out);
    list->write(writer, true, nullptr);
    writer->drop();
    list->drop();
    // The braces make a vector with one element, a copy of the written bytes. The copy has to be
    // taken before out is dropped on the next line.
    std::vector<std::vector<uint8_t>> seeds{out->bytes()};
    out->drop();

    // Well-formed and broken input side by side: an array that claims 3 entries but gives only
    // value0, one of 70 that gives only the last, value69, a colour that is not hexadecimal, an
    // enum without a value, an int without a name, numbers made of dashes, tags closed in the
    // wrong order, and a document that stops inside a value.
    const std::u32string documents[] = {
        U"<scene><attributes><stringwarray name='s' count='3' value0='x'/>"
        U"<color name='c' value='zz'/><enum name='e'/><int value='1e5'/></attributes></scene>",
        U"<attributes><stringwarray name='big' count='70' value69='z'/>"
        U"<position name='p' value='1.9, -1.9'/><rect name='r' value='-'/></attributes>",
        U"<attributes><matrix name='m' value='1e3 .5 -.5 ---'/><float name='f' value='-'/>"
        U"<group></attributes></group>",
        U"<attributes><int name='a' value='1",
    };
    // The documents are kept as UTF-32 so that one source text can be encoded into each format.
    for (const std::u32string& document : documents)
        for (ETEXT_FORMAT format : test::xmlSourceFormats())
            seeds.push_back(test::encodeXmlText(document, format));
    return seeds;
}
