/*
 * Lets a set of attributes carry the module shown in each named category of a modular skinned
 * mesh. Writing builds one enumeration per category, and reading goes back from the stored literal
 * to a module by name, so renaming a category or module breaks the link to attributes saved
 * earlier. Both directions run the base class first and stop there when the attributes are missing
 * or the mesh is not modular.
 */
#include "engine/collada/CModularSkinnedMeshSceneNode.h"

#include <vector>

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/CColladaModularSkinnedMesh.h"

namespace viz
{
namespace collada
{

namespace
{

const c8* const NotUsed = "not used (-1)";

} // namespace

scene::ESCENE_NODE_TYPE CModularSkinnedMeshSceneNode::getType() const
{
    return ESNT_COLLADA_MODULAR_SKIN;
}

scene::CColladaModularSkinnedMesh* CModularSkinnedMeshSceneNode::getModularMesh() const
{
    return Mesh && Mesh->getType() == scene::ECMT_MODULAR_SKINNED
               ? static_cast<scene::CColladaModularSkinnedMesh*>(Mesh)
               : nullptr;
}

void CModularSkinnedMeshSceneNode::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    scene::CColladaModularSkinnedMesh* mesh = getModularMesh();
    if (!out || !mesh)
        return;
    std::vector<const c8*> literals;
    for (u32 cat = 0; cat < mesh->getCategoryCount(); ++cat) {
        const s32 c = static_cast<s32>(cat);
        const c8* name = mesh->getCategoryName(c);
        if (!name)
            continue;
        literals.clear();
        for (s32 mod = 0; mod < mesh->getCategoryModuleCount(c); ++mod) {
            const c8* module = mesh->getModuleName(c, mod);
            // An unnamed module still takes a place: a null here would end the null-terminated
            // list early and shift later modules. With three modules, literals 0 to 2 are theirs
            // and 3 is the unused entry.
            literals.push_back(module ? module : "");
        }
        literals.push_back(NotUsed);
        literals.push_back(nullptr);
        out->addEnum(name, mesh->getCurrentModuleId(c), literals.data());
    }
}

void CModularSkinnedMeshSceneNode::deserializeAttributes(io::IAttributes* in,
                                                         io::SAttributeReadWriteOptions* options)
{
    ISceneNode::deserializeAttributes(in, options);
    scene::CColladaModularSkinnedMesh* mesh = getModularMesh();
    if (!in || !mesh)
        return;
    for (u32 cat = 0; cat < mesh->getCategoryCount(); ++cat) {
        const s32 c = static_cast<s32>(cat);
        const c8* name = mesh->getCategoryName(c);
        if (!name)
            continue;
        mesh->setCategoryModule(c, mesh->getModuleId(in->getAttributeAsEnumeration(name)));
        prepareMaterial();
    }
}

} // namespace collada
} // namespace viz
