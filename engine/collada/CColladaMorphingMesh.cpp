/*
 * Blends a base mesh with weighted target meshes on the CPU, once per lent draw buffer.
 * Construction builds the base and targets first, then one proxy per base buffer; the proxies are
 * what callers see as this mesh's buffers. For a draw, onPrepareBufferForRendering borrows storage
 * into a proxy's arrays and has morph fill it, and releaseProcessBuffer hands it back. Targets is
 * the state shared by these steps: its weights are read afresh at each blend, and its meshes stay
 * as built.
 */
#include "engine/collada/CColladaMorphingMesh.h"

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CMeshBufferProxy.h"
#include "engine/os.h"
#include "engine/scene/IMeshBuffer.h"

namespace viz
{
namespace collada
{

namespace
{

// The vertex type is tested before the cast because getVertices returns an untyped pointer. A null
// buffer or another vertex type gives null, which readable rejects in turn.
const video::S3DVertexComponentArrays* arraysOf(const scene::IMeshBuffer* buffer)
{
    return buffer && buffer->getVertexType() == video::EVT_COMPONENT_ARRAYS
               ? static_cast<const video::S3DVertexComponentArrays*>(buffer->getVertices())
               : nullptr;
}

// Float positions with data, and normals that are floats when present.
bool readable(const video::S3DVertexComponentArrays* arrays)
{
    // Missing normals are accepted because morph skips them when either side has none.
    return arrays && arrays->Position.Data && arrays->Position.Type == video::EVCT_FLOAT &&
           (!arrays->Normal.Data || arrays->Normal.Type == video::EVCT_FLOAT);
}

enum E_BLEND
{
    EB_SET,
    EB_ADD
};

// Vertices [first, end) of one component: set to or added weight × source,
// without the product for a weight of 1, and as one block when a set copy
// has 12-byte strides on both sides.
void blend(E_BLEND mode, f32 weight, const video::S3DVertexComponentArrays::SComponent& from,
           const video::S3DVertexComponentArrays::SComponent& to, u32 first, u32 end)
{
    const u8* src = static_cast<const u8*>(from.Data);
    u8* dst = static_cast<u8*>(to.Data);
    // A stride of 12 means three packed floats with nothing between vertices, so one copy cannot
    // overwrite other components. For first 10 and end 14 it copies 48 bytes from byte 120 on.
    if (mode == EB_SET && weight == 1.f && from.Stride == 12 && to.Stride == 12) {
        std::memcpy(dst + static_cast<size_t>(first) * 12, src + static_cast<size_t>(first) * 12,
                    static_cast<size_t>(end - first) * 12);
        return;
    }
    for (u32 v = first; v < end; ++v) {
        // Strides are in bytes, so the offset is added to a byte pointer before the cast: vertex 3
        // at stride 32 starts at byte 96. Source and destination use the same vertex number.
        const f32* s = reinterpret_cast<const f32*>(src + static_cast<size_t>(v) * from.Stride);
        f32* d = reinterpret_cast<f32*>(dst + static_cast<size_t>(v) * to.Stride);
        for (u32 c = 0; c < 3; ++c) {
            const f32 value = weight == 1.f ? s[c] : weight * s[c];
            d[c] = mode == EB_SET ? value : d[c] + value;
        }
    }
}

} // namespace

CColladaMorphingMesh::CColladaMorphingMesh(const CColladaDatabase& database,
                                           const SController& controller, bool perDrawStorage,
                                           video::IVideoDriver* driver)
    : IColladaMesh(database), Morph(controller.getMorph()), Valid(false)
{
    setId(controller.getName());
    // On failure no proxies are made, so the mesh reports zero buffers; whatever instanciateMesh
    // already entered in Targets is left to the destructor.
    if (!instanciateMesh()) {
        os::Printer::log("Morph not built: its base cannot be built", getId(), ELL_WARNING);
        return;
    }
    prepareMorphBuffers(perDrawStorage, driver);
    Valid = true;
}

CColladaMorphingMesh::~CColladaMorphingMesh()
{
    // Proxies go first because each was given a pointer to the base's bounding box, which belongs
    // to the mesh in entry 0.
    for (u32 i = 0; i < Proxies.size(); ++i)
        Proxies[i]->drop();
    for (u32 i = 0; i < Targets.size(); ++i)
        if (Targets[i].Mesh)
            Targets[i].Mesh->drop();
}

bool CColladaMorphingMesh::instanciateMesh()
{
    const res::vector<res::Word> targets = Morph.getTargets();
    const c8* url = Morph.getBaseUrl();
    if (!url || !*url)
        return false;
    // COLLADA references within a document start with '#', so "#body" is looked up as "body". A
    // name that yields no geometry is tried as a controller.
    scene::IColladaMesh* base = Database.constructGeometry(url + 1, nullptr);
    if (!base)
        base = Database.constructController(url + 1, nullptr);
    if (!base)
        return false;
    Targets.reallocate(static_cast<u32>(targets.size()) + 1);
    // The base is entered before its buffers are checked, so the destructor drops it even when the
    // check fails, and covers can read it from entry 0.
    Targets.push_back(STarget{base, 1.f});
    // Only a base whose positions can be read at each blend is usable.
    for (u32 i = 0; i < base->getMeshBufferCount(); ++i)
        if (!readable(arraysOf(base->getMeshBuffer(i))))
            return false;

    for (s32 k = 0; k < targets.size(); ++k) {
        scene::IColladaMesh* mesh = Database.constructGeometry(Morph.getTarget(k), nullptr);
        if (mesh && !covers(mesh)) {
            os::Printer::log("Morph target does not cover its base", getId(), ELL_WARNING);
            mesh->drop();
            mesh = nullptr;
        }
        // A rejected or missing target still takes its place, which keeps target k at entry k + 1
        // for those who write weights. With three targets and the second missing, entry 2 has a
        // null mesh and entry 3 is still the third target.
        Targets.push_back(STarget{mesh, Morph.getInitialWeight(k)});
    }
    MaterialRecords.set_used(base->getMeshBufferCount());
    return true;
}

bool CColladaMorphingMesh::covers(const scene::IColladaMesh* target) const
{
    const scene::IColladaMesh* base = Targets[0].Mesh;
    if (target->getMeshBufferCount() < base->getMeshBufferCount())
        return false;
    for (u32 i = 0; i < base->getMeshBufferCount(); ++i) {
        const scene::IMeshBuffer* own = base->getMeshBuffer(i);
        const scene::IMeshBuffer* other = target->getMeshBuffer(i);
        // The blend reads targets with the base's vertex numbers, so the target's range must
        // enclose the base's. For a base of [100, 200), a target of [90, 210) passes, while [110,
        // 200) fails because vertices 100 to 109 would be read outside it.
        if (!other || !readable(arraysOf(other)) ||
            other->getVertexIndexStart() > own->getVertexIndexStart() ||
            other->getVertexIndexEnd() < own->getVertexIndexEnd())
            return false;
    }
    return true;
}

void CColladaMorphingMesh::prepareMorphBuffers(bool perDrawStorage, video::IVideoDriver* driver)
{
    // Needs a base in entry 0, so it may run only after instanciateMesh has succeeded.
    scene::IColladaMesh* base = Targets[0].Mesh;
    const u32 count = base->getMeshBufferCount();
    Proxies.reallocate(count);
    for (u32 i = 0; i < count; ++i) {
        CMeshBufferProxy* proxy =
            VIZ_NEW CMeshBufferProxy(base->getMeshBuffer(i), &base->getBoundingBox());
        if (!proxy)
            continue;
        prepareStorage(proxy, proxy->Arrays, perDrawStorage, driver);
        Proxies.push_back(proxy);
    }
}

scene::IMeshBuffer* CColladaMorphingMesh::getMeshBuffer(u32 nr) const
{
    return nr < Proxies.size() ? Proxies[nr] : nullptr;
}

const core::aabbox3d<f32>& CColladaMorphingMesh::getBoundingBox() const
{
    // Gives callers a box to read even when no base was built.
    static const core::aabbox3d<f32> none(core::vector3df(-1.f, -1.f, -1.f),
                                          core::vector3df(1.f, 1.f, 1.f));
    return Targets.empty() || !Targets[0].Mesh ? none : Targets[0].Mesh->getBoundingBox();
}

s32 CColladaMorphingMesh::onPrepareBufferForRendering(scene::E_PREPARE_BUFFER_STEP step,
                                                      video::IVideoDriver* driver, u32 buffer)
{
    if (!driver || buffer >= Proxies.size())
        return scene::EPBR_NOTHING;
    const s32 result =
        static_cast<s32>(lendStorage(driver, step, Proxies[buffer], Proxies[buffer]->Arrays));
    // The result is a set of flags, and the blend runs only when it carries EPBR_FILLED; other
    // steps pass through without touching vertices.
    if (result & scene::EPBR_FILLED) {
        ProcessBufferInUse = true;
        morph(buffer);
    }
    return result;
}

void CColladaMorphingMesh::releaseProcessBuffer(video::IVideoDriver* driver, u32 buffer)
{
    if (buffer < Proxies.size())
        giveBackStorage(driver, Proxies[buffer]->Arrays, Proxies[buffer]->getVertexIndexStart());
    ProcessBufferInUse = false;
}

void CColladaMorphingMesh::morph(u32 buffer)
{
    if (buffer >= Proxies.size())
        return;
    const video::S3DVertexComponentArrays& to = Proxies[buffer]->Arrays;
    if (!to.Position.Data)
        return;
    const u32 first = Proxies[buffer]->getVertexIndexStart();
    const u32 end = Proxies[buffer]->getVertexIndexEnd();

    // The base's weight is derived anew at each blend, so a value written to entry 0 from outside
    // does not last. In normalized mode, targets at 0.25 and 0.5 leave the base 0.25; otherwise
    // the base stays at 1 and the targets are added on top.
    Targets[0].Weight = 1.f;
    if (Morph.getMethod() == SMorph::EM_NORMALIZED)
        for (u32 k = 1; k < Targets.size(); ++k)
            Targets[0].Weight -= Targets[k].Weight;

    // Entries without a mesh are skipped whatever their weight; with no
    // entry to start from, the base is copied.
    bool started = false;
    for (u32 k = 0; k < Targets.size(); ++k) {
        const f32 weight = Targets[k].Weight;
        if (weight == 0.f || !Targets[k].Mesh)
            continue;
        const video::S3DVertexComponentArrays* from =
            arraysOf(Targets[k].Mesh->getMeshBuffer(buffer));
        if (!from || !from->Position.Data)
            continue;
        // The first entry that contributes overwrites the storage and later ones add to it, so old
        // contents of lent memory never enter the blend. A normalized target at weight 1 leaves
        // the base at 0, and the target alone is copied.
        const E_BLEND mode = started ? EB_ADD : EB_SET;
        blend(mode, weight, from->Position, to.Position, first, end);
        if (to.Normal.Data && from->Normal.Data)
            blend(mode, weight, from->Normal, to.Normal, first, end);
        started = true;
    }
    // This happens, for example, in normalized mode when the only target has weight 1 but no mesh:
    // the base falls to 0 and nothing is written. Without this copy the draw would use unfilled
    // storage.
    if (!started) {
        const video::S3DVertexComponentArrays* base =
            arraysOf(Targets[0].Mesh->getMeshBuffer(buffer));
        blend(EB_SET, 1.f, base->Position, to.Position, first, end);
        if (to.Normal.Data && base->Normal.Data)
            blend(EB_SET, 1.f, base->Normal, to.Normal, first, end);
    }
}

} // namespace collada
} // namespace viz
