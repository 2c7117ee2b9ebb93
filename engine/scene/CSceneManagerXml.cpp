/*
 * Writes the scene tree as nested XML elements and builds nodes back from such a file.
 * writeSceneNode puts a node's attributes, materials, animators and user data before its children
 * and closes the element last, so the nesting mirrors the tree. readSceneNode recurses the same
 * way, and its section helpers read up to their own end tag. The reading methods share one
 * forward-only reader, so each has to consume its element even when there is no node to fill.
 */
#include "engine/scene/CSceneManager.h"

#include "engine/io/CAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/io/IXMLWriter.h"
#include "engine/os.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ISceneNodeAnimatorFactory.h"
#include "engine/scene/ISceneNodeFactory.h"
#include "engine/scene/ISceneUserDataSerializer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

// Scene files ----------------------------------------------------------------

namespace
{

// Writing and reading share these names. A file with another top element yields no nodes, since
// readSceneNode then has no root to use as parent.
const wchar_t* const SceneElement = L"viz_scene";
const wchar_t* const NodeElement = L"node";
const wchar_t* const AttributesElement = L"attributes";
const wchar_t* const MaterialsElement = L"materials";
const wchar_t* const AnimatorsElement = L"animators";
const wchar_t* const UserDataElement = L"userData";
// Deeper trees are skipped so that reading never runs out of stack.
const u32 MaxSceneDepth = 256;

bool named(io::IXMLReader* reader, const wchar_t* name)
{
    const wchar_t* nodeName = reader->getNodeName();
    return nodeName && core::stringw(nodeName) == name;
}

bool isStart(io::IXMLReader* reader, const wchar_t* name)
{
    return reader->getNodeType() == io::EXN_ELEMENT && named(reader, name);
}

bool isEnd(io::IXMLReader* reader, const wchar_t* name)
{
    return reader->getNodeType() == io::EXN_ELEMENT_END && named(reader, name);
}

// A new attribute list holding the element the reader is on.
io::IAttributes* readAttributeList(io::IXMLReader* reader, video::IVideoDriver* driver,
                                   bool currentElementOnly)
{
    io::CAttributes* attributes = new io::CAttributes(driver);
    attributes->read(reader, currentElementOnly);
    return attributes;
}

// Reads past the end of the element the reader is on. The reader reports a
// self-closing element's end as an end tag of its own.
void skipElement(io::IXMLReader* reader)
{
    // Counts the element the reader is on. For one holding a single empty child the count goes 1,
    // 2, 1, 0, and the loop stops on the element's own end tag; the end of the file stops it too.
    u32 open = 1;
    while (open && reader->read()) {
        if (reader->getNodeType() == io::EXN_ELEMENT)
            ++open;
        else if (reader->getNodeType() == io::EXN_ELEMENT_END)
            --open;
    }
}

} // namespace

bool CSceneManager::saveScene(const c8* filename, ISceneUserDataSerializer* userDataSerializer)
{
    io::IWriteFile* file = FileSystem ? FileSystem->createAndWriteFile(filename, false) : nullptr;
    if (!file)
        return false;
    const bool written = saveScene(file, userDataSerializer);
    file->drop();
    return written;
}

// False if there is no file, no file system or no writer; once the writer exists the result is
// true. The file stays the caller's to drop.
bool CSceneManager::saveScene(io::IWriteFile* file, ISceneUserDataSerializer* userDataSerializer)
{
    io::IXMLWriter* writer = file && FileSystem ? FileSystem->createXMLWriter(file) : nullptr;
    if (!writer)
        return false;
    writer->writeXMLHeader();
    writeSceneNode(writer, this, userDataSerializer);
    writer->drop();
    return true;
}

void CSceneManager::writeSceneNode(io::IXMLWriter* writer, ISceneNode* node,
                                   ISceneUserDataSerializer* userDataSerializer)
{
    // Returning for a debug object leaves out its whole subtree as well, since the children are
    // only reached further down.
    if (!writer || !node || node->isDebugObject())
        return;

    const wchar_t* elementName = SceneElement;
    // The manager is the root of its own tree and gets the scene element without a type; other
    // nodes carry the type name that the factories are asked for on loading.
    if (node == this) {
        writer->writeElement(elementName, false);
    } else {
        elementName = NodeElement;
        const c8* typeName = getSceneNodeTypeName(node->getType());
        const core::stringw type(typeName ? typeName : "");
        writer->writeElement(elementName, false, L"type", type.c_str());
    }
    writer->writeLineBreak();
    writer->writeLineBreak();

    io::CAttributes* attributes = new io::CAttributes(Driver);
    node->serializeAttributes(attributes);
    if (attributes->getAttributeCount()) {
        attributes->write(writer);
        writer->writeLineBreak();
    }

    // The driver turns materials into attribute lists, so without one the section is left out. The
    // lists carry no index: readMaterials matches them by position.
    if (node->getMaterialCount() && Driver) {
        writer->writeElement(MaterialsElement);
        writer->writeLineBreak();
        for (u32 i = 0; i < node->getMaterialCount(); ++i) {
            const video::SMaterial* material = node->getMaterial(i);
            io::IAttributes* list =
                material ? Driver->createAttributesFromMaterial(*material) : nullptr;
            if (list) {
                list->write(writer);
                list->drop();
            }
        }
        writer->writeClosingTag(MaterialsElement);
        writer->writeLineBreak();
    }

    const core::array<ISceneNodeAnimator*>& animators = node->getAnimators();
    if (!animators.empty()) {
        writer->writeElement(AnimatorsElement);
        writer->writeLineBreak();
        for (u32 i = 0; i < animators.size(); ++i) {
            // The list was first used for the node's own attributes and must be emptied for each
            // animator, or earlier entries would be written again. Type tells readAnimators what
            // to ask the factories for.
            attributes->clear();
            const c8* typeName = getAnimatorTypeName(animators[i]->getType());
            attributes->addString("Type", typeName ? typeName : "");
            animators[i]->serializeAttributes(attributes);
            attributes->write(writer);
        }
        writer->writeClosingTag(AnimatorsElement);
        writer->writeLineBreak();
    }
    attributes->drop();

    if (userDataSerializer) {
        if (io::IAttributes* userData = userDataSerializer->collectUserData(node)) {
            writer->writeLineBreak();
            writer->writeElement(UserDataElement);
            writer->writeLineBreak();
            userData->write(writer);
            writer->writeClosingTag(UserDataElement);
            writer->writeLineBreak();
            writer->writeLineBreak();
            userData->drop();
        }
    }

    const core::array<ISceneNode*>& children = node->getChildren();
    for (u32 i = 0; i < children.size(); ++i)
        writeSceneNode(writer, children[i], userDataSerializer);

    writer->writeClosingTag(elementName);
    writer->writeLineBreak();
    writer->writeLineBreak();
}

bool CSceneManager::loadScene(const c8* filename, ISceneUserDataSerializer* userDataSerializer)
{
    io::IReadFile* file =
        FileSystem && filename ? FileSystem->createAndOpenFile(filename) : nullptr;
    if (!file) {
        os::Printer::log("Unable to open scene file", filename ? filename : "", ELL_ERROR);
        return false;
    }
    const bool loaded = loadScene(file, userDataSerializer);
    file->drop();
    return loaded;
}

bool CSceneManager::loadScene(io::IReadFile* file, ISceneUserDataSerializer* userDataSerializer)
{
    if (!file) {
        os::Printer::log("Unable to open scene file", ELL_ERROR);
        return false;
    }
    io::IXMLReader* reader = FileSystem ? FileSystem->createXMLReader(file) : nullptr;
    if (!reader) {
        os::Printer::log("Scene is not a valid XML file", file->getFileName(), ELL_ERROR);
        return false;
    }

    // Switched off while nodes are read and put back afterwards. A return added in between would
    // lose the caller's setting.
    const bool createInstances = Parameters->getAttributeAsBool("COLLADA_CreateSceneInstances");
    Parameters->setAttribute("COLLADA_CreateSceneInstances", false);
    // Goes through the whole file; readSceneNode ignores everything but elements. Nodes that
    // cannot be created are logged and do not make the load fail.
    while (reader->read())
        readSceneNode(reader, nullptr, userDataSerializer);
    Parameters->setAttribute("COLLADA_CreateSceneInstances", createInstances);
    reader->drop();
    return true;
}

// Reads one element up to its end tag, so that the caller's loop carries on with the next sibling.
// The parent is null at the top of the file and also below a node that could not be created; nodes
// found there are read but not created.
void CSceneManager::readSceneNode(io::IXMLReader* reader, ISceneNode* parent,
                                  ISceneUserDataSerializer* userDataSerializer, u32 depth)
{
    // Only elements have content; text and the like between them is passed over.
    if (!reader || reader->getNodeType() != io::EXN_ELEMENT)
        return;

    // The scene element stands for the root only at the top of the file.
    ISceneNode* node = nullptr;
    // The depth test is needed as well: below a node that failed, parent is null too, and a scene
    // element nested there must not be taken for the root.
    if (!parent && depth == 0 && named(reader, SceneElement)) {
        node = this;
    } else if (parent && named(reader, NodeElement)) {
        const core::stringc type(reader->getAttributeValueSafe(L"type"));
        // Asks from the last factory to the first and stops at the first node returned, so a
        // factory further back in the list takes precedence. Testing i before the decrement lets
        // the unsigned count end at 0 and handles an empty list.
        for (u32 i = SceneNodeFactoryList.size(); i-- > 0 && !node;)
            node = SceneNodeFactoryList[i]->addSceneNode(type.c_str(), parent);
        if (!node)
            os::Printer::log("Could not create scene node of unknown type", type.c_str(),
                             ELL_INFORMATION);
    }

    // A self-closing element is closed by the end tag the reader reports for it.
    while (reader->read()) {
        // End tags of other elements, such as an unknown one, do not end this node.
        if (reader->getNodeType() == io::EXN_ELEMENT_END) {
            if (named(reader, NodeElement) || named(reader, SceneElement))
                break;
            continue;
        }
        if (reader->getNodeType() != io::EXN_ELEMENT)
            continue;
        if (named(reader, AttributesElement)) {
            // Read even without a node, so that the reader moves past the list.
            io::IAttributes* attributes = readAttributeList(reader, Driver, true);
            if (node)
                node->deserializeAttributes(attributes);
            attributes->drop();
        } else if (named(reader, MaterialsElement)) {
            readMaterials(reader, node);
        } else if (named(reader, AnimatorsElement)) {
            readAnimators(reader, node);
        } else if (named(reader, UserDataElement)) {
            readUserData(reader, node, userDataSerializer);
        } else if (named(reader, NodeElement) || named(reader, SceneElement)) {
            if (depth < MaxSceneDepth) {
                readSceneNode(reader, node, userDataSerializer, depth + 1);
            } else {
                os::Printer::log("Scene nodes nested too deeply, skipping a node", ELL_WARNING);
                skipElement(reader);
            }
        } else {
            // Only the tag is passed over: the loop goes on inside the element, so a node within
            // it still becomes a child of this node.
            const core::stringc name(reader->getNodeName());
            os::Printer::log("Found unknown element in virirore scene file", name.c_str(),
                             ELL_INFORMATION);
        }
    }

    // Comes after the whole element is read, so children are reported before their parent, and the
    // node's own sections have been applied by then.
    if (node && userDataSerializer)
        userDataSerializer->notifyNodeLoaded(node);
}

void CSceneManager::readMaterials(io::IXMLReader* reader, ISceneNode* node)
{
    // Counts the lists read, not the materials filled. With 2 materials and 3 lists, the third
    // finds index 2 out of range and is thrown away.
    u32 index = 0;
    while (reader->read()) {
        if (isEnd(reader, MaterialsElement))
            return;
        if (!isStart(reader, AttributesElement))
            continue;
        io::IAttributes* attributes = readAttributeList(reader, Driver, false);
        video::SMaterial* material =
            node && index < node->getMaterialCount() ? node->getMaterial(index) : nullptr;
        if (material && Driver)
            Driver->fillMaterialStructureFromAttributes(*material, attributes);
        attributes->drop();
        ++index;
    }
}

void CSceneManager::readAnimators(io::IXMLReader* reader, ISceneNode* node)
{
    while (reader->read()) {
        if (isEnd(reader, AnimatorsElement))
            return;
        if (!isStart(reader, AttributesElement))
            continue;
        io::IAttributes* attributes = readAttributeList(reader, Driver, false);
        if (node) {
            const core::stringc type = attributes->getAttributeAsString("Type");
            ISceneNodeAnimator* animator = nullptr;
            // Here the first factory in the list wins, the opposite of the node factories.
            for (u32 i = 0; i < SceneNodeAnimatorFactoryList.size() && !animator; ++i)
                animator =
                    SceneNodeAnimatorFactoryList[i]->createSceneNodeAnimator(type.c_str(), node);
            if (animator) {
                animator->deserializeAttributes(attributes);
                // Gives up the reference that createSceneNodeAnimator returned, so the pointer
                // must not be used after this.
                animator->drop();
            }
        }
        attributes->drop();
    }
}

void CSceneManager::readUserData(io::IXMLReader* reader, ISceneNode* node,
                                 ISceneUserDataSerializer* userDataSerializer)
{
    // Runs to the closing tag even without a serializer; stopping early would leave these
    // attribute lists to be read as the node's own.
    while (reader->read()) {
        if (isEnd(reader, UserDataElement))
            return;
        if (!isStart(reader, AttributesElement))
            continue;
        io::IAttributes* attributes = readAttributeList(reader, Driver, false);
        if (node && userDataSerializer)
            userDataSerializer->applyLoadedUserData(node, attributes);
        attributes->drop();
    }
}

} // namespace scene
} // namespace viz
