/*
 * Assembles one skinned mesh out of exchangeable modules, one slot per category, and draws modules
 * of equal material together. Choosing a module loads its mesh into the slot and regroups all
 * slots into merged buffers, which own copies of coordinates, colours and shifted indices.
 * Positions and normals are not stored: for each draw the driver lends room, and every module
 * skins its vertices into its own share. Merged buffers refer to modules by slot number, and their
 * order in the list fixes where vertices lie, so copying and skinning must walk it alike. A change
 * of slots therefore has to rebuild or destroy the merged buffers.
 */
#include "engine/scene/CColladaModularSkinnedMesh.h"

#include <climits>
#include <cstring>

#include "engine/VizMemory.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CMaterial.h"
#include "engine/collada/CMeshBufferProxy.h"
#include "engine/collada/IRootSceneNode.h"
#include "engine/os.h"
#include "engine/scene/CColladaMeshBufferRef.h"
#include "engine/scene/CColladaSkinnedMesh.h"

namespace viz
{
namespace scene
{

namespace
{

// A merged buffer's 16-bit indices reach this many vertices.
const u32 MaxMergedVertices = 0x10000;

// The component bytes of a merged vertex record, in record order.
struct SLayout
{
    // A set is marked when at least one module of the merge has it. Color[1] stands for the Extra
    // component. Positions and normals have no place in the record, as they are lent for each
    // draw.
    bool TexCoord[2] = {false, false};
    bool Color[2] = {false, false};

    u32 recordSize() const
    {
        // Two coordinate sets and one colour make 8 + 8 + 4 = 20 bytes. Without components the
        // size is 0 and no vertex bytes are stored.
        return (TexCoord[0] ? 8 : 0) + (TexCoord[1] ? 8 : 0) + (Color[0] ? 4 : 0) +
               (Color[1] ? 4 : 0);
    }
};

const video::S3DVertexComponentArrays& arraysOf(const IMeshBuffer* buffer)
{
    // Only valid for buffers whose vertices are component arrays; the type is not checked here.
    return *static_cast<const video::S3DVertexComponentArrays*>(buffer->getVertices());
}

// The vertices a module brings to a merge: its buffer's range from vertex
// 0, which is what its indices and copied components can reach.
u32 moduleVertexCount(const IMeshBuffer* buffer)
{
    // Counting from 0 keeps unused leading vertices, but lets all indices of a module be shifted
    // by one amount. Grouping, copying and skinning must all use this count, or the shares would
    // no longer line up.
    return buffer->getVertexIndexEnd();
}

// n records of size bytes from the component at stride, from vertex 0.
void copyComponent(u8* out, u32 recordSize, const void* data, u32 stride, u32 size, u32 n)
{
    // Source and target have separate strides, so a tightly packed or an interleaved source both
    // work. The products are taken in size_t to keep large offsets from wrapping in 32 bits.
    const u8* in = static_cast<const u8*>(data);
    for (u32 v = 0; v < n; ++v)
        std::memcpy(out + static_cast<size_t>(v) * recordSize, in + static_cast<size_t>(v) * stride,
                    size);
}

} // namespace

// The draw buffer goes first, because its arrays and indices point into Storage.
CColladaModularSkinnedMesh::SModularMeshBuffer::~SModularMeshBuffer()
{
    if (Buffer)
        Buffer->drop();
    delete[] Storage;
}

CColladaModularSkinnedMesh::CColladaModularSkinnedMesh(
    const collada::CColladaDatabase& database, const collada::SInstanceModularSkin& instance,
    collada::IRootSceneNode* root, s32, bool, video::IVideoDriver*)
    : IColladaSkinnedMesh(database), Instance(instance), Root(root), CategoryCount(0),
      Box(core::vector3df(-1.f, -1.f, -1.f), core::vector3df(1.f, 1.f, 1.f)), BoxStale(true)
{
    // Negative counts are 0; categories that do not fit the file are none.
    const s64 reported = instance.getCategoryCount() > 0 ? instance.getCategoryCount() : 0;
    const s64 further =
        instance.getFurtherCategoryCount() > 0 ? instance.getFurtherCategoryCount() : 0;
    // The sum is formed in 64 bits, so two large counts cannot wrap before they are compared.
    // CategoryCount takes only the reported part: with 3 reported and 2 further categories there
    // are 5 slots, but lookups by name cover the first 3.
    if (reported + further <= INT_MAX) {
        Categories = instance.getCategories(static_cast<s32>(reported + further));
        if (!Categories.empty())
            CategoryCount = static_cast<u32>(reported);
    }
    // The slots must exist first, since setCategoryModule ignores a category without one.
    setModuleCount(static_cast<u32>(Categories.size()), false);
    for (s32 j = 0; j < Categories.size(); ++j)
        setCategoryModule(j, getModuleId(Categories[j].getShownModule()));
    computeBoundingBox();
}

CColladaModularSkinnedMesh::~CColladaModularSkinnedMesh()
{
    // The modules go first. If one was dropped, the merged buffers are already gone after this
    // call, and destroying an empty list again does nothing.
    setModuleCount(0, false);
    destroyMergedBuffers();
}

res::vector<collada::SModule> CColladaModularSkinnedMesh::modulesOf(s32 cat) const
{
    // The range of cat is left to the caller.
    return Categories[cat].getModules();
}

const c8* CColladaModularSkinnedMesh::getCategoryName(s32 cat) const
{
    // The further categories have slots but no name here, so they give null like an index out of
    // range.
    return cat >= 0 && static_cast<u32>(cat) < CategoryCount ? Categories[cat].getName() : nullptr;
}

s32 CColladaModularSkinnedMesh::getCategoryModuleCount(s32 cat) const
{
    return modulesOf(cat).size();
}

const c8* CColladaModularSkinnedMesh::getModuleName(s32 cat, s32 mod) const
{
    // Only the category is checked; mod must lie below getCategoryModuleCount(cat).
    return getCategoryName(cat) ? modulesOf(cat)[mod].getName() : nullptr;
}

s32 CColladaModularSkinnedMesh::getCurrentModuleId(s32 cat) const
{
    // The result -1 stands both for an empty slot and for a category that does not exist.
    return cat >= 0 && static_cast<u32>(cat) < CurrentModules.size() ? CurrentModules[cat] : -1;
}

s32 CColladaModularSkinnedMesh::getModuleId(const c8* name) const
{
    if (!name)
        return -1;
    // The result is a position within the category where the name was found, not a number across
    // categories. Categories are searched in order and the first match wins; the further ones are
    // not searched.
    for (u32 cat = 0; cat < CategoryCount; ++cat) {
        const res::vector<collada::SModule> modules = modulesOf(static_cast<s32>(cat));
        for (s32 mod = 0; mod < modules.size(); ++mod) {
            const c8* own = modules[mod].getName();
            if (own && std::strcmp(own, name) == 0)
                return mod;
        }
    }
    return -1;
}

void CColladaModularSkinnedMesh::setCategoryModule(s32 cat, s32 mod)
{
    // The range of cat is tested first because the later conditions index by it. A mod of -1 is
    // allowed and empties the slot. Asking for the module already in place returns early and saves
    // the rebuild; after a failed load the slot holds -1, so the same request tries again.
    if (cat < 0 || static_cast<u32>(cat) >= CurrentModules.size() || mod < -1 ||
        mod >= getCategoryModuleCount(cat) || mod == CurrentModules[cat])
        return;
    if (ModuleMeshes[cat])
        dropModule(static_cast<u32>(cat));
    // Stays -1 unless a skin is really loaded, so the number and the mesh of a slot always agree
    // at the end.
    CurrentModules[cat] = -1;
    if (mod != -1) {
        IColladaMesh* mesh =
            Database.constructController(modulesOf(cat)[mod].getController(), Root);
        // The type is tested because the slot stores the derived class and the cast itself checks
        // nothing. The slot keeps the reference that came from the database until dropModule gives
        // it up.
        if (mesh && mesh->getType() == ECMT_SKINNED) {
            ModuleMeshes[cat] = static_cast<CColladaSkinnedMesh*>(mesh);
            CurrentModules[cat] = mod;
        } else if (mesh) {
            os::Printer::log("Module is not a skin; its slot stays empty", mesh->getId(),
                             ELL_WARNING);
            if (Root)
                Root->removeMorphMesh(mesh);
            mesh->drop();
        }
    }
    // Needed even when loading failed, since the old module is gone and the merged buffers were
    // still built from it.
    updateBuffer();
    BoxStale = true;
}

void CColladaModularSkinnedMesh::dropModule(u32 slot)
{
    // The slot must hold a mesh; both callers test that. It is emptied before the mesh is
    // released, so it never shows a mesh that may be gone. CurrentModules and the merged buffers
    // are left to the caller.
    CColladaSkinnedMesh* mesh = ModuleMeshes[slot];
    ModuleMeshes[slot] = nullptr;
    if (Root)
        Root->removeSkinnedMesh(mesh);
    mesh->drop();
}

void CColladaModularSkinnedMesh::setModuleCount(u32 n, bool rebuild)
{
    const u32 before = ModuleMeshes.size();
    bool dropped = false;
    // Runs only when shrinking: from 5 slots to 3 it empties slots 3 and 4. This has to happen
    // before set_used cuts the array, or the meshes would be lost without a drop.
    for (u32 slot = n; slot < before; ++slot) {
        if (ModuleMeshes[slot]) {
            dropModule(slot);
            dropped = true;
        }
    }
    // Merged buffers must not outlive the modules they draw.
    if (dropped && !rebuild) {
        destroyMergedBuffers();
        MaterialRecords.clear();
    }
    ModuleMeshes.set_used(n);
    CurrentModules.set_used(n);
    if (ModuleMeshes.size() != n || CurrentModules.size() != n) {
        // Without room for the slots there are none.
        ModuleMeshes.set_used(0);
        CurrentModules.set_used(0);
    }
    // Only slots that are new get cleared; the old ones keep their modules. Growing needs no
    // rebuild, because empty slots add nothing to a merge.
    for (u32 slot = before; slot < ModuleMeshes.size(); ++slot) {
        ModuleMeshes[slot] = nullptr;
        CurrentModules[slot] = -1;
    }
    if (rebuild && n < before)
        updateBuffer();
}

CColladaSkinnedMesh* CColladaModularSkinnedMesh::getModuleMesh(u32 slot) const
{
    return slot < ModuleMeshes.size() ? ModuleMeshes[slot] : nullptr;
}

const CColladaModularSkinnedMesh::SModularMeshBuffer*
CColladaModularSkinnedMesh::getMergedBuffer(u32 i) const
{
    return i < MergedBuffers.size() ? MergedBuffers[i] : nullptr;
}

IMeshBuffer* CColladaModularSkinnedMesh::getMeshBuffer(u32 nr) const
{
    // The numbering is that of the merged buffers, not of slots or categories, and changes
    // whenever updateBuffer regroups.
    return nr < MergedBuffers.size() ? MergedBuffers[nr]->Buffer : nullptr;
}

void CColladaModularSkinnedMesh::destroyMergedBuffers()
{
    for (u32 i = 0; i < MergedBuffers.size(); ++i)
        delete MergedBuffers[i];
    MergedBuffers.clear();
}

u8* CColladaModularSkinnedMesh::allocateStorage(u32 bytes)
{
    // The memory is released with delete[] in the destructor of SModularMeshBuffer, so it has to
    // come from an array new. buildMergedBuffer takes null as a failed build.
    return VIZ_NEW u8[bytes];
}

void CColladaModularSkinnedMesh::updateBuffer()
{
    // Regrouping starts from nothing each time. The first pass only assigns slots and adds up
    // vertices; storage is allocated in the second, when the members of each group are known.
    destroyMergedBuffers();
    MaterialRecords.clear();

    // Grouping: each module joins the first merged buffer of an equal
    // material with room for its vertices.
    for (u32 slot = 0; slot < ModuleMeshes.size(); ++slot) {
        CColladaSkinnedMesh* module = ModuleMeshes[slot];
        const IMeshBuffer* buffer = module ? module->getMeshBuffer(0) : nullptr;
        // Only the first buffer of a module and its first material record take part. A module
        // whose record has no name is left out of the merge.
        const collada::SMaterial record = buffer && !module->MaterialRecords.empty()
                                              ? module->MaterialRecords[0]
                                              : collada::SMaterial();
        const c8* name = record.getName();
        if (!name)
            continue;
        // Texture coordinates are copied as two floats.
        const video::S3DVertexComponentArrays& arrays = arraysOf(buffer);
        if ((arrays.TexCoord[0].Data && arrays.TexCoord[0].Type != video::EVCT_FLOAT) ||
            (arrays.TexCoord[1].Data && arrays.TexCoord[1].Type != video::EVCT_FLOAT))
            continue;
        collada::CMaterial* material = Root ? Root->findMaterial(name) : nullptr;
        if (material) {
            // A material found at the root is grabbed so that both branches hold one reference,
            // which the single drop below gives back.
            material->grab();
        } else {
            material = Database.constructMaterial(name, Root);
            if (material && Root)
                Root->addMaterial(material);
        }
        if (!material)
            continue;
        // Comes before the comparison below, so that materials are matched in their updated state.
        material->updateTexture();

        const u32 vertices = moduleVertexCount(buffer);
        SModularMeshBuffer* target = nullptr;
        // Takes the first group that fits, not the last one opened. With equal materials and
        // 40000, 30000 and 20000 vertices, the second module opens a new group because 70000
        // exceeds 65536, while the third joins the first group at 60000.
        for (u32 j = 0; j < MergedBuffers.size() && !target; ++j)
            if (MergedBuffers[j]->Material == material->getMaterial() &&
                MergedBuffers[j]->VertexCount + vertices <= MaxMergedVertices)
                target = MergedBuffers[j];
        if (!target) {
            target = VIZ_NEW SModularMeshBuffer;
            if (target) {
                target->Material = material->getMaterial();
                MergedBuffers.push_back(target);
                // Pushed together with the group, so record j always belongs to merged buffer j.
                // It is the record of the group's first module.
                MaterialRecords.push_back(record);
            }
        }
        material->drop();
        if (!target)
            continue;
        // Slots are added in rising order, and this order decides which share of the vertices each
        // module gets.
        target->Modules.push_back(slot);
        target->VertexCount += vertices;
    }

    for (u32 j = 0; j < MergedBuffers.size(); ++j) {
        if (!buildMergedBuffer(*MergedBuffers[j])) {
            // Nothing half-built stays behind.
            os::Printer::log("Modular mesh: no room for its merged buffers", ELL_ERROR);
            destroyMergedBuffers();
            MaterialRecords.clear();
            return;
        }
    }
}

bool CColladaModularSkinnedMesh::buildMergedBuffer(SModularMeshBuffer& merged)
{
    // First measures the group, then allocates once, then copies. The group must have at least one
    // module, since the material is taken from the first. On failure whatever was allocated stays
    // with merged, whose destructor frees it.
    SLayout layout;
    u32 vertices = 0;
    u64 indices = 0;
    IMeshBuffer* first = nullptr;
    for (u32 m = 0; m < merged.Modules.size(); ++m) {
        IMeshBuffer* buffer = ModuleMeshes[merged.Modules[m]]->getMeshBuffer(0);
        if (!first)
            first = buffer;
        const video::S3DVertexComponentArrays& arrays = arraysOf(buffer);
        // One module with a component is enough to give it room in every record of the group.
        layout.TexCoord[0] |= arrays.TexCoord[0].Data != nullptr;
        layout.TexCoord[1] |= arrays.TexCoord[1].Data != nullptr;
        layout.Color[0] |= arrays.Color.Data != nullptr;
        layout.Color[1] |= arrays.Extra.Data != nullptr;
        vertices += moduleVertexCount(buffer);
        indices += buffer->getIndexCount();
    }
    const u32 size = layout.recordSize();
    // The indices follow the vertex records and start at a multiple of 4. For 100 vertices of 20
    // bytes and 300 indices this gives 2000 + 600 = 2600 bytes.
    const u64 vertexBytes = (static_cast<u64>(vertices) * size + 3) / 4 * 4;
    const u64 bytes = vertexBytes + indices * 2;
    // Tested in 64 bits before the size is narrowed to u32 and before anything is allocated.
    if (bytes > 0x7FFFFFFF)
        return false;
    merged.StorageSize = static_cast<u32>(bytes);
    // A group without stored components and indices needs no storage; null is then no failure.
    merged.Storage = bytes ? allocateStorage(merged.StorageSize) : nullptr;
    if (bytes && !merged.Storage)
        return false;

    video::S3DVertexComponentArrays arrays;
    std::memset(&arrays, 0, sizeof(arrays));
    // Type and stride describe three packed floats, but the data pointers stay null until storage
    // is lent for a draw.
    arrays.Position = {video::EVCT_FLOAT, nullptr, 12};
    arrays.Normal = {video::EVCT_FLOAT, nullptr, 12};
    u32 offsets[4];
    u32 at = 0;
    for (u32 k = 0; k < 2; ++k) {
        // An absent component gets an offset too, but takes no room and is never copied. With the
        // first coordinates and Color only, the offsets are 0, 8, 8 and 12 in a record of 12
        // bytes.
        offsets[k] = at;
        arrays.TexCoord[k].Type = video::EVCT_FLOAT;
        arrays.TexCoord[k].Stride = size;
        if (layout.TexCoord[k]) {
            arrays.TexCoord[k].Data = merged.Storage + at;
            at += 8;
        }
    }
    video::S3DVertexComponentArrays::SComponent* colors[2] = {&arrays.Color, &arrays.Extra};
    for (u32 k = 0; k < 2; ++k) {
        offsets[2 + k] = at;
        *colors[k] = {video::EVCT_UNSIGNED_BYTE, nullptr, size};
        if (layout.Color[k]) {
            colors[k]->Data = merged.Storage + at;
            at += 4;
        }
    }

    u16* indexArea =
        merged.Storage ? reinterpret_cast<u16*>(merged.Storage + vertexBytes) : nullptr;
    u32 copied = 0;
    u64 indexAt = 0;
    for (u32 m = 0; m < merged.Modules.size(); ++m) {
        const IMeshBuffer* buffer = ModuleMeshes[merged.Modules[m]]->getMeshBuffer(0);
        const video::S3DVertexComponentArrays& own = arraysOf(buffer);
        const u32 n = moduleVertexCount(buffer);
        // The module's share begins after the records of all modules before it.
        u8* records = merged.Storage + static_cast<size_t>(copied) * size;
        const video::S3DVertexComponentArrays::SComponent ownColors[2] = {own.Color, own.Extra};
        for (u32 k = 0; k < 2; ++k) {
            if (own.TexCoord[k].Data)
                copyComponent(records + offsets[k], size, own.TexCoord[k].Data,
                              own.TexCoord[k].Stride, 8, n);
            if (ownColors[k].Data)
                copyComponent(records + offsets[2 + k], size, ownColors[k].Data,
                              ownColors[k].Stride, 4, n);
        }
        const u16* from = buffer->getIndices();
        // Indices are moved to the module's share: after a first module of 100 vertices, index 5
        // of the second becomes 105. The vertex limit in updateBuffer keeps the sums within 16
        // bits.
        for (u32 i = 0; from && i < buffer->getIndexCount(); ++i)
            indexArea[indexAt++] = static_cast<u16>(from[i] + copied);
        copied += n;
    }

    // The buffer is handed the address of this mesh's Box, the box around all modules and not only
    // those of the group.
    merged.Buffer = VIZ_NEW CColladaMeshBufferRef(first->getMaterial(), arrays, 0, vertices,
                                                  indexArea, static_cast<u32>(indices), &Box);
    return merged.Buffer != nullptr;
}

const core::aabbox3d<f32>& CColladaModularSkinnedMesh::getBoundingBox() const
{
    if (BoxStale)
        computeBoundingBox();
    return Box;
}

// Joins the boxes of the filled slots. The first one replaces the old box, so a shrinking mesh
// gets a smaller box. With no module at all Box is left as it was, which after construction is the
// cube from -1 to 1.
void CColladaModularSkinnedMesh::computeBoundingBox() const
{
    bool first = true;
    for (u32 slot = 0; slot < ModuleMeshes.size(); ++slot) {
        if (!ModuleMeshes[slot])
            continue;
        const core::aabbox3d<f32>& part = ModuleMeshes[slot]->getBoundingBox();
        if (first)
            Box = part;
        else
            Box.addInternalBox(part);
        first = false;
    }
    BoxStale = false;
}

void CColladaModularSkinnedMesh::onAnimate(u32 timeMs)
{
    for (u32 slot = 0; slot < ModuleMeshes.size(); ++slot)
        if (ModuleMeshes[slot])
            ModuleMeshes[slot]->onAnimate(timeMs);
    // The pose may have changed, so the box is only marked here and computed when somebody asks
    // for it.
    BoxStale = true;
}

s32 CColladaModularSkinnedMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                            video::IVideoDriver* driver, u32 buffer)
{
    if (!SkinningEnabled)
        return EPBR_UNCHANGED;
    if (!driver || buffer >= MergedBuffers.size())
        return EPBR_NOTHING;
    CColladaMeshBufferRef* draw = MergedBuffers[buffer]->Buffer;
    // Passes the merged buffer's own arrays, where skin() afterwards looks for the position and
    // normal storage. Vertices are computed only when the answer contains EPBR_FILLED; the answer
    // is returned in full either way.
    const s32 result = static_cast<s32>(lendStorage(driver, step, draw, draw->Arrays));
    if (result & EPBR_FILLED) {
        // Opens the gate in setIsSkinningEnabled, which does nothing while this is false.
        ProcessBufferInUse = true;
        skin(buffer);
    }
    return result;
}

void CColladaModularSkinnedMesh::skin(u32 buffer)
{
    if (buffer >= MergedBuffers.size())
        return;
    const SModularMeshBuffer& merged = *MergedBuffers[buffer];
    const video::S3DVertexComponentArrays& to = merged.Buffer->Arrays;
    u8* positions = static_cast<u8*>(to.Position.Data);
    u8* normals = static_cast<u8*>(to.Normal.Data);
    // Without position storage there is nowhere to write; normals may be missing and are then
    // passed on as null.
    if (!positions)
        return;
    for (u32 m = 0; m < merged.Modules.size(); ++m) {
        const u32 slot = merged.Modules[m];
        CColladaSkinnedMesh* module = slot < ModuleMeshes.size() ? ModuleMeshes[slot] : nullptr;
        collada::CMeshBufferProxy* proxy = module ? module->getProxy(0) : nullptr;
        if (!proxy)
            continue;
        // The module writes its vertex v at record v of its share, where
        // its copied components and indices put it.
        const video::S3DVertexComponentArrays::SComponent savedPosition = proxy->Arrays.Position;
        // The module knows only its own arrays, so these are pointed at its share for the call and
        // put back afterwards. Both components are saved whole, because the stride changes along
        // with the pointer.
        const video::S3DVertexComponentArrays::SComponent savedNormal = proxy->Arrays.Normal;
        proxy->Arrays.Position.Data = positions;
        proxy->Arrays.Position.Stride = to.Position.Stride;
        proxy->Arrays.Normal.Data = normals;
        proxy->Arrays.Normal.Stride = to.Normal.Stride;
        module->skin(0);
        // Must be the count used when the indices were shifted. A module of 100 vertices at stride
        // 12 moves the next share on by 1200 bytes.
        const size_t n = moduleVertexCount(proxy);
        positions += n * to.Position.Stride;
        if (normals)
            normals += n * to.Normal.Stride;
        // The storage is lent for the draw only, so the module must not keep pointers into it.
        proxy->Arrays.Position = savedPosition;
        proxy->Arrays.Normal = savedNormal;
    }
}

void CColladaModularSkinnedMesh::setIsSkinningEnabled(bool on)
{
    // The request is dropped, not remembered, while no merged buffer has been filled. Otherwise
    // skinning could be off with nothing skinned yet, and onPrepareBufferForRendering would answer
    // EPBR_UNCHANGED from the start.
    if (!ProcessBufferInUse)
        return;
    for (u32 slot = 0; slot < ModuleMeshes.size(); ++slot)
        if (ModuleMeshes[slot])
            ModuleMeshes[slot]->setIsSkinningEnabled(on);
    SkinningEnabled = on;
}

} // namespace scene
} // namespace viz
