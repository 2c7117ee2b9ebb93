/*
 * Collects small draws into one interleaved vertex block and one 16-bit index list, converting
 * each vertex on the way in. The component mask fixes the offsets and the stride, and the stride
 * decides how many vertices the bytes between the begin and end pointers count as. Indices go in
 * before the vertices they name, because they are rebased on the current vertex count. Conversion
 * reads the world matrix, and for the batch's own material the texture matrices, from the driver
 * at that moment, so these must be set before appending.
 */
#include "engine/video/gles/CBatchBuffer.h"

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

using video::S3DVertexComponentArrays;

// Handed out for components the batch does not hold, so that the reference
// accessors of the mesh buffer interface never dereference null.
core::vector3d<f32> NoVector3;
// Both fallbacks are shared by all batches and can be written through the non-const accessors, so
// their contents carry no meaning.
core::vector2d<f32> NoVector2;

const u8* elementAt(const void* data, u32 stride, u32 i)
{
    return static_cast<const u8*>(data) + static_cast<size_t>(i) * stride;
}

// Element i of a float component in place, or none when the batch holds the
// component in another type or not at all.
template <class TVector, class TComponent>
TVector& floatElement(const TComponent& component, u32 i, TVector& none)
{
    // Only floats can be handed out by reference; a 16-bit component would first have to be
    // converted into a temporary.
    if (!component.Data || component.Type != video::EVCT_FLOAT)
        return none;
    // The reference points into the vertex storage, so it goes stale when the storage is replaced
    // or the layout changes.
    return *reinterpret_cast<TVector*>(
        const_cast<u8*>(elementAt(component.Data, component.Stride, i)));
}

// Goes through memcpy because the start and stride of a source array may leave its floats
// unaligned; 12 bytes must be readable at p.
core::vector3d<f32> readVector3(const u8* p)
{
    core::vector3d<f32> v;
    std::memcpy(&v.X, p, 4);
    std::memcpy(&v.Y, p + 4, 4);
    std::memcpy(&v.Z, p + 8, 4);
    return v;
}

void writeVector3(u8* p, const core::vector3d<f32>& v)
{
    std::memcpy(p, &v.X, 4);
    std::memcpy(p + 4, &v.Y, 4);
    std::memcpy(p + 8, &v.Z, 4);
}

void writeFloats2(u8* p, f32 u, f32 v)
{
    std::memcpy(p, &u, 4);
    std::memcpy(p + 4, &v, 4);
}

// Reads three packed integers and scales each one. With T = s8 and a scale of 1/127 the bytes 127,
// 0, -127 become 1, 0, -1.
template <class T> core::vector3d<f32> readScaled3(const u8* p, f32 scale)
{
    T raw[3];
    std::memcpy(raw, p, sizeof(raw));
    return core::vector3d<f32>(raw[0] * scale, raw[1] * scale, raw[2] * scale);
}

} // namespace

// Starts as an empty batch with positions alone and no storage. The stride is 12 from the outset,
// the value layoutOf gives for that mask, because the vertex counts divide by it even before
// storage is attached.
CBatchBuffer::CBatchBuffer(video::IVideoDriver* driver)
    : Driver(driver), ComponentMask(video::EVCM_POSITION), VertexBegin(nullptr), VertexEnd(nullptr),
      VertexLimit(nullptr), IndexBegin(nullptr), IndexEnd(nullptr), IndexLimit(nullptr),
      OwnsVertices(false), OwnsIndices(false), ChangedID_Vertex(0), MappingHint(EHM_NEVER)
{
    std::memset(&Vertices, 0, sizeof(Vertices));
    Vertices.Position.Type = video::EVCT_FLOAT;
    Vertices.Position.Stride = 12;
    Vertices.Normal.Type = video::EVCT_FLOAT;
    Vertices.Normal.Stride = 12;
    for (auto& set : Vertices.TexCoord) {
        set.Type = video::EVCT_FLOAT;
        set.Stride = 8;
        // The memset left the scales at 0, which would collapse every scaled coordinate onto its
        // offset.
        set.Scale[0] = set.Scale[1] = set.Scale[2] = 1.f;
    }
    Vertices.Color.Type = video::EVCT_UNSIGNED_BYTE;
    Vertices.Color.Stride = 4;
    Vertices.Extra.Type = video::EVCT_UNSIGNED_BYTE;
    Vertices.PositionScale[0] = Vertices.PositionScale[1] = Vertices.PositionScale[2] = 1.f;
}

// Delegating first gives the copy a valid empty state and the same driver. The material comes next
// because it decides the layout, then the storage, then the contents. The new blocks are sized to
// the used part of the source, not to its capacity.
CBatchBuffer::CBatchBuffer(const CBatchBuffer* other) : CBatchBuffer(other->Driver)
{
    Material = other->Material;
    const u32 mask = getMaterialComponentMask(Driver, Material);
    if (mask != ComponentMask)
        commitMaterialChanges(mask);

    const u32 vertexCount = other->getVertexCount();
    const u32 vertexBytes = static_cast<u32>(other->VertexEnd - other->VertexBegin);
    setVertexBuffer(nullptr, vertexBytes, true, false);
    // The layout follows the material, so both strides agree; copy no more
    // than either side holds.
    if (VertexBegin && vertexBytes) {
        // Either branch ends on a whole vertex. If 100 used bytes were 5 vertices of 20 bytes and
        // the stride here were 24, 120 would be too many, so 100 - 100 % 24 = 96 bytes are copied.
        const u32 bytes = vertexCount * getVertexStride() <= vertexBytes
                              ? vertexCount * getVertexStride()
                              : vertexBytes - vertexBytes % getVertexStride();
        std::memcpy(VertexBegin, other->VertexBegin, bytes);
        VertexEnd = VertexBegin + bytes;
    }

    const u32 indexCount = other->getIndexCount();
    setIndexBuffer(nullptr, indexCount * 2, true, false);
    if (IndexBegin && indexCount) {
        // The index values need no rebasing, since the vertices keep their numbers in the copy.
        std::memcpy(IndexBegin, other->IndexBegin, indexCount * 2);
        IndexEnd = IndexBegin + indexCount;
    }
}

CBatchBuffer::~CBatchBuffer()
{
    deleteVertexStorage();
    deleteIndexStorage();
}

// Starts from what the renderer reads and trims what the material cannot use, so that it takes no
// room in a vertex. A renderer asking for position, colour and texture set 0 needs 24 bytes unlit;
// lit with vertex colours off and layer 0 textured, the normal replaces the colour and it needs
// 32.
u32 CBatchBuffer::getMaterialComponentMask(video::IVideoDriver* driver,
                                           const video::SMaterial& material)
{
    video::IMaterialRenderer* renderer =
        driver && material.MaterialType >= 0
            ? driver->getMaterialRenderer(static_cast<u32>(material.MaterialType))
            : nullptr;
    // A type without a renderer needs nothing of the vertices.
    u32 mask = renderer ? renderer->getVertexAttributeMask() : 0;
    if (material.Flags & video::EMF_LIGHTING) {
        mask |= video::EVCM_NORMAL;
        if (!(material.Flags & video::EMF_COLOR_MATERIAL_IN_USE))
            mask &= ~u32(video::EVCM_COLOR);
    }
    for (u32 j = 0; j < 28; ++j) {
        const u32 bit = u32(video::EVCM_TCOORD0) << j;
        // The layer number is tested before the texture, so bits beyond the last layer do not
        // index past the array.
        if ((mask & bit) &&
            (j >= video::MATERIAL_MAX_TEXTURES || !material.TextureLayer[j].Texture))
            mask &= ~bit;
    }
    return mask;
}

// Storage --------------------------------------------------------------------

u32 CBatchBuffer::getVertexCount() const
{
    // The fill level is kept in bytes, so the count follows the stride: 240 bytes are 10 vertices
    // of 24 bytes but 12 of 20.
    return static_cast<u32>(VertexEnd - VertexBegin) / getVertexStride();
}

u32 CBatchBuffer::getFreeVertexCount() const
{
    // Rounds down, so a tail too short for a whole vertex does not count as free.
    return static_cast<u32>(VertexLimit - VertexEnd) / getVertexStride();
}

// Frees the block only when the batch owns it; a borrowed one is merely forgotten. With all three
// pointers null the count and the free space are both 0, so later vertex appends are refused.
void CBatchBuffer::deleteVertexStorage()
{
    if (OwnsVertices)
        delete[] VertexBegin;
    VertexBegin = VertexEnd = VertexLimit = nullptr;
    OwnsVertices = false;
}

void CBatchBuffer::deleteIndexStorage()
{
    if (OwnsIndices)
        delete[] IndexBegin;
    IndexBegin = IndexEnd = IndexLimit = nullptr;
    OwnsIndices = false;
}

void CBatchBuffer::setVertexBuffer(void* storage, u32 size, bool owns, bool keep)
{
    u8* begin = static_cast<u8*>(storage);
    // An owned block of exactly the wanted size is used again, so repeated calls with one size do
    // not allocate.
    if (!begin && owns && size) {
        if (OwnsVertices && VertexBegin && getVertexBufferSize() == size)
            begin = VertexBegin;
        else
            begin = new (EMH_DEFAULT) u8[size];
    }
    // Taken before the pointers move, since it is measured against the old block.
    const u32 fill = static_cast<u32>(VertexEnd - VertexBegin);
    // The comparison keeps a reused block alive, and a borrowed block stays with its owner.
    if (OwnsVertices && VertexBegin != begin)
        delete[] VertexBegin;

    // The component pointers derive from this address, so the layout has to be applied again once
    // it has changed.
    VertexBegin = begin;
    VertexLimit = begin ? begin + size : nullptr;
    VertexEnd = begin && keep ? begin + (fill < size ? fill : size) : begin;
    OwnsVertices = begin && owns;
    // Offsets depend only on the mask, so a kept fill keeps its layout.
    applyLayout();
}

void CBatchBuffer::setIndexBuffer(void* storage, u32 size, bool owns, bool keep)
{
    // The size comes in bytes but the pointers step in indices: 7 bytes round up to 4 indices. A
    // block handed in must therefore have room for that last whole index.
    const u32 count = (size + 1) / 2;
    u16* begin = static_cast<u16*>(storage);
    if (!begin && owns && count) {
        if (OwnsIndices && IndexBegin && static_cast<u32>(IndexLimit - IndexBegin) == count)
            begin = IndexBegin;
        else
            begin = new (EMH_DEFAULT) u16[count];
    }
    // Read while the old pointers still stand, as for the vertices.
    const u32 fill = getIndexCount();
    if (OwnsIndices && IndexBegin != begin)
        delete[] IndexBegin;

    IndexBegin = begin;
    IndexLimit = begin ? begin + count : nullptr;
    IndexEnd = begin && keep ? begin + (fill < count ? fill : count) : begin;
    OwnsIndices = begin && owns;
}

// Only the fill levels move back. Mask, strides and material stay, and the old bytes remain until
// later appends write over them.
void CBatchBuffer::clear()
{
    VertexEnd = VertexBegin;
    IndexEnd = IndexBegin;
}

// Packs the components in a fixed order without gaps. Normal, colour and texture set 0 give
// offsets 12, 24 and 28 and a stride of 36; without the colour the set moves to 24 and the stride
// is 32. An absent component keeps offset 0, which is the position's place, so test the mask
// before using an offset.
CBatchBuffer::SLayout CBatchBuffer::layoutOf(u32 mask)
{
    SLayout layout{0, 0, {0, 0}, 12};
    if (mask & video::EVCM_NORMAL) {
        layout.Normal = layout.Stride;
        layout.Stride += 12;
    }
    if (mask & video::EVCM_COLOR) {
        layout.Color = layout.Stride;
        layout.Stride += 4;
    }
    // The arrays hold two texture sets.
    for (u32 j = 0; j < 2; ++j)
        if (mask & (video::EVCM_TCOORD0 << j)) {
            layout.TexCoord[j] = layout.Stride;
            layout.Stride += 8;
        }
    return layout;
}

void CBatchBuffer::applyLayout()
{
    const SLayout layout = layoutOf(ComponentMask);
    // Without storage this gives null rather than a bare offset, so a test of Data still tells
    // whether there is anything to read.
    auto at = [this](u32 offset) -> void* { return VertexBegin ? VertexBegin + offset : nullptr; };

    Vertices.Position.Data = at(0);
    Vertices.Position.Stride = layout.Stride;
    Vertices.Normal.Stride = layout.Stride;
    if (ComponentMask & video::EVCM_NORMAL)
        Vertices.Normal.Data = at(layout.Normal);
    Vertices.Color.Stride = layout.Stride;
    Vertices.Color.Data = ComponentMask & video::EVCM_COLOR ? at(layout.Color) : nullptr;
    for (u32 j = 0; j < 2; ++j) {
        Vertices.TexCoord[j].Stride = layout.Stride;
        if (ComponentMask & (video::EVCM_TCOORD0 << j))
            Vertices.TexCoord[j].Data = at(layout.TexCoord[j]);
    }
}

// Changes only how the storage is read. Vertices already in it are not rearranged and would be
// counted and read with the new stride, so the batch should be empty or be filled again
// afterwards.
void CBatchBuffer::commitMaterialChanges(u32 componentMask)
{
    ComponentMask = componentMask;
    applyLayout();
}

// Mesh buffer ----------------------------------------------------------------

void CBatchBuffer::recalculateBoundingBox()
{
    // The box passed in is the member itself, so a batch without storage keeps the box it had.
    getBoundingBox(0, getVertexCount(), BoundingBox);
}

const core::vector3d<f32>& CBatchBuffer::getPosition(u32 i) const
{
    // The non-const version only looks up an address and changes no member, so both can share it.
    return const_cast<CBatchBuffer*>(this)->getPosition(i);
}

core::vector3d<f32>& CBatchBuffer::getPosition(u32 i)
{
    return floatElement(Vertices.Position, i, NoVector3);
}

const core::vector3d<f32>& CBatchBuffer::getNormal(u32 i) const
{
    return const_cast<CBatchBuffer*>(this)->getNormal(i);
}

core::vector3d<f32>& CBatchBuffer::getNormal(u32 i)
{
    return floatElement(Vertices.Normal, i, NoVector3);
}

const core::vector2d<f32>& CBatchBuffer::getTCoords(u32 i, u32 set) const
{
    return const_cast<CBatchBuffer*>(this)->getTCoords(i, set);
}

core::vector2d<f32>& CBatchBuffer::getTCoords(u32 i, u32 set)
{
    // The set is checked before it indexes the array, as layoutOf places only sets 0 and 1.
    return set > 1 ? NoVector2 : floatElement(Vertices.TexCoord[set], i, NoVector2);
}

void CBatchBuffer::setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint, E_BUFFER_TYPE buffer)
{
    // A hint for the indices alone is dropped, in line with the index getter, which answers
    // EHM_NEVER.
    if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
        MappingHint = newMappingHint;
}

void CBatchBuffer::setDirty(E_BUFFER_TYPE buffer)
{
    // A call for the indices alone counts nothing, since their change number is a constant 0.
    if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
        ++ChangedID_Vertex;
}

// Takes whole triangles: 7 indices give 2 triangles and the last index is dropped. The first
// vertex is passed as 0, so the indices must count from the start of the vertices that are
// appended next.
void CBatchBuffer::appendTriangles(const u16* indices, u32 indexCount)
{
    if (indices && indexCount >= 3)
        append(indices, 0, indexCount / 3, EPT_TRIANGLES);
}

void CBatchBuffer::append(const void* vertices, u32 numVertices, const u16* indices, u32 numIndices)
{
    // Both parts are checked before either is written, or indices could go in without their
    // vertices. The count is cut to whole triangles as in appendTriangles, so 7 indices need room
    // for 6.
    if (!vertices || numVertices > getFreeVertexCount() ||
        (indices ? numIndices / 3 * 3 : 0) > getFreeIndexCount())
        return;
    appendTriangles(indices, numIndices);
    append(*static_cast<const video::S3DVertexComponentArrays*>(vertices), 0, numVertices);
}

void CBatchBuffer::append(const IMeshBuffer* other)
{
    if (!other || other->getIndexType() != video::EIT_16BIT)
        return;
    video::S3DVertexComponentArrays arrays;
    // Cleared first so that a component which assign leaves alone has no data and gets the fill
    // value in overwrite.
    std::memset(&arrays, 0, sizeof(arrays));
    arrays.assign(other->getVertices(), other->getVertexType());
    const u32 count = other->getVertexCount();
    const u32 indexCount = other->getIndices() ? other->getIndexCount() : 0;
    if (count > getFreeVertexCount() || indexCount / 3 * 3 > getFreeIndexCount())
        return;
    // The rebase needs the vertex count from before the new vertices arrive, hence indices first.
    appendTriangles(other->getIndices(), indexCount);
    append(arrays, 0, count);
}

// Appending --------------------------------------------------------------------

u32 CBatchBuffer::append(const u16* indices, u32 firstVertex, u32 primitiveCount,
                         E_PRIMITIVE_TYPE type)
{
    // This is also the answer when nothing is appended, so only an unchanged index count tells a
    // refusal apart.
    const u32 start = getIndexCount();
    if ((type != EPT_TRIANGLE_STRIP && type != EPT_TRIANGLE_FAN && type != EPT_TRIANGLES) ||
        primitiveCount == 0 || !indices || primitiveCount * 3 > getFreeIndexCount())
        return start;

    // The indices go in before their vertices: rebase onto the next vertex.
    const u16 delta = static_cast<u16>(getVertexCount() - firstVertex);
    // The delta can stand for a negative shift because 16-bit sums wrap. With 10 vertices in the
    // batch and firstVertex 30 it is 65516, and index 35 becomes 65551 - 65536 = 15.
    u16* out = IndexEnd;
    if (type == EPT_TRIANGLES) {
        if (delta == 0)
            std::memcpy(out, indices, primitiveCount * 3 * sizeof(u16));
        else
            for (u32 i = 0; i < primitiveCount * 3; ++i)
                out[i] = static_cast<u16>(indices[i] + delta);
    } else if (type == EPT_TRIANGLE_FAN) {
        // Every triangle shares the first index: k = 0 takes entries 0, 1, 2 and k = 1 takes 0, 2,
        // 3. So n triangles read n + 2 indices.
        for (u32 k = 0; k < primitiveCount; ++k) {
            out[3 * k] = static_cast<u16>(indices[0] + delta);
            out[3 * k + 1] = static_cast<u16>(indices[k + 1] + delta);
            out[3 * k + 2] = static_cast<u16>(indices[k + 2] + delta);
        }
    } else {
        // Odd strip triangles swap their first two corners, as GL winds them.
        for (u32 k = 0; k < primitiveCount; ++k) {
            // For k = 1 the entries are 2, 1, 3, which winds that triangle the same way as 0, 1, 2
            // before it.
            const u32 a = k & 1 ? k + 1 : k;
            const u32 b = k & 1 ? k : k + 1;
            out[3 * k] = static_cast<u16>(indices[a] + delta);
            out[3 * k + 1] = static_cast<u16>(indices[b] + delta);
            out[3 * k + 2] = static_cast<u16>(indices[k + 2] + delta);
        }
    }
    IndexEnd += primitiveCount * 3;
    return start;
}

u16 CBatchBuffer::append(const video::S3DVertexComponentArrays& arrays, u32 first, u32 end)
{
    // Taken before the fill grows, so it numbers the first new vertex. A refused call returns the
    // same value and writes nothing.
    const u16 start = static_cast<u16>(getVertexCount());
    if (end <= first || end - first > getFreeVertexCount())
        return start;
    // The address of Material matters here: overwrite compares it to choose the driver's texture
    // matrices and to decide whether it may alter the material.
    overwrite(arrays, first, end, VertexEnd, 0xFFFFFFFF, &Material);
    VertexEnd += static_cast<size_t>(end - first) * getVertexStride();
    return start;
}

// Works component by component and steps by the batch's full stride even when the mask names only
// some of them, so the others keep their bytes. The caller must provide room for end - first whole
// vertices at dest, as no limit is checked here.
void CBatchBuffer::overwrite(const video::S3DVertexComponentArrays& src, u32 first, u32 end,
                             u8* dest, u32 componentMask, const video::SMaterial* material)
{
    if (!dest || end <= first)
        return;
    const u32 mask = componentMask & ComponentMask;
    const SLayout layout = layoutOf(ComponentMask);
    const u32 stride = layout.Stride;
    const u32 count = end - first;

    static const core::CMatrix4<f32> Identity;
    // Without a driver the vertices stay in their own space.
    const core::CMatrix4<f32>& world = Driver ? Driver->getTransform(video::ETS_WORLD) : Identity;
    const bool worldIdentity = world.getDefinitelyIdentityMatrix();
    // Components the source lacks are cleared, because the storage may still hold bytes of an
    // earlier fill.
    auto zero = [&](u32 offset, u32 bytes) {
        for (u32 i = 0; i < count; ++i)
            std::memset(dest + static_cast<size_t>(i) * stride + offset, 0, bytes);
    };

    // Positions.
    if (mask & video::EVCM_POSITION) {
        const auto& c = src.Position;
        if (c.Data && c.Type == video::EVCT_FLOAT) {
            for (u32 i = 0; i < count; ++i) {
                const u8* in = elementAt(c.Data, c.Stride, first + i);
                u8* out = dest + static_cast<size_t>(i) * stride;
                if (worldIdentity) {
                    std::memcpy(out, in, 12);
                } else {
                    core::vector3d<f32> p;
                    world.transformVect(p, readVector3(in));
                    writeVector3(out, p);
                }
            }
        } else if (c.Data && c.Type == video::EVCT_SHORT) {
            const core::vector3d<f32> scale(src.PositionScale[0], src.PositionScale[1],
                                            src.PositionScale[2]);
            const core::vector3d<f32> offset(src.PositionOffset[0], src.PositionOffset[1],
                                             src.PositionOffset[2]);
            for (u32 i = 0; i < count; ++i) {
                // Scale and offset come before the world matrix: a raw 200 with scale 0.01 and
                // offset 5 is 7 in model space.
                core::vector3d<f32> p =
                    readScaled3<s16>(elementAt(c.Data, c.Stride, first + i), 1.f) * scale + offset;
                if (!worldIdentity)
                    world.transformVect(p);
                writeVector3(dest + static_cast<size_t>(i) * stride, p);
            }
        } else {
            zero(0, 12);
        }
    }

    // Normals turn with the world matrix and are not renormalised.
    if (mask & video::EVCM_NORMAL) {
        const auto& c = src.Normal;
        // Zero doubles as the mark for a source without usable normals. The other scales bring the
        // largest integer to 1, as in 32767 / 32767 or 127 / 127.
        f32 scale = 0.f;
        if (c.Data && c.Type == video::EVCT_FLOAT)
            scale = 1.f;
        else if (c.Data && c.Type == video::EVCT_SHORT)
            scale = 1.f / 32767.f;
        else if (c.Data && c.Type == video::EVCT_BYTE)
            scale = 1.f / 127.f;
        if (scale == 0.f) {
            zero(layout.Normal, 12);
        } else {
            for (u32 i = 0; i < count; ++i) {
                const u8* in = elementAt(c.Data, c.Stride, first + i);
                u8* out = dest + static_cast<size_t>(i) * stride + layout.Normal;
                if (c.Type == video::EVCT_FLOAT && worldIdentity) {
                    std::memcpy(out, in, 12);
                    continue;
                }
                core::vector3d<f32> n = c.Type == video::EVCT_FLOAT   ? readVector3(in)
                                        : c.Type == video::EVCT_SHORT ? readScaled3<s16>(in, scale)
                                                                      : readScaled3<s8>(in, scale);
                if (!worldIdentity)
                    world.rotateVect(n);
                writeVector3(out, n);
            }
        }
    }

    // Colours: the vertices' own while they drive the material, else its
    // diffuse colour baked in.
    if (mask & video::EVCM_COLOR) {
        // A null material takes its colour from the batch's own but fails the address test further
        // down, so it leaves the batch's material unchanged.
        const video::SMaterial* colorMaterial = material ? material : &Material;
        const auto& c = src.Color;
        // Lit vertices keep their own colours only while bit 0 of HashValue is set; unlit ones
        // need nothing but colour data.
        if (c.Data &&
            (!(colorMaterial->Flags & video::EMF_LIGHTING) || (colorMaterial->HashValue & 1))) {
            for (u32 i = 0; i < count; ++i)
                std::memcpy(dest + static_cast<size_t>(i) * stride + layout.Color,
                            elementAt(c.Data, c.Stride, first + i), 4);
        } else {
            const u32 diffuse = colorMaterial->DiffuseColor.color;
            for (u32 i = 0; i < count; ++i)
                std::memcpy(dest + static_cast<size_t>(i) * stride + layout.Color, &diffuse, 4);
            if (material == &Material && !(Material.HashValue & 1)) {
                // The baked colours must drive the lit material.
                Material.HashValue |= 1;
                // The material is marked dirty only when the flag really changes.
                if (!(Material.Flags & video::EMF_COLOR_MATERIAL_IN_USE)) {
                    Material.Flags |= video::EMF_COLOR_MATERIAL_IN_USE;
                    Material.DirtyFlags |= video::EMD_TYPE_AND_FLAGS;
                }
            }
        }
    }

    // Texture sets with their texture matrices.
    for (u32 j = 0; j < 2; ++j) {
        if (!(mask & (video::EVCM_TCOORD0 << j)))
            continue;
        const auto& c = src.TexCoord[j];
        if (!c.Data || (c.Type != video::EVCT_FLOAT && c.Type != video::EVCT_SHORT)) {
            zero(layout.TexCoord[j], 8);
            continue;
        }
        const core::CMatrix4<f32>* matrix = &Identity;
        if (material == &Material && Driver)
            matrix = &Driver->getTransform(
                static_cast<video::E_TRANSFORMATION_STATE>(video::ETS_TEXTURE_0 + j));
        else if (material && material->TextureLayer[j].TextureMatrix)
            matrix = material->TextureLayer[j].TextureMatrix;
        const bool identity = matrix->getDefinitelyIdentityMatrix();
        const f32* t = matrix->pointer();

        for (u32 i = 0; i < count; ++i) {
            const u8* in = elementAt(c.Data, c.Stride, first + i);
            u8* out = dest + static_cast<size_t>(i) * stride + layout.TexCoord[j];
            if (c.Type == video::EVCT_FLOAT && identity) {
                std::memcpy(out, in, 8);
                continue;
            }
            f32 u, v;
            if (c.Type == video::EVCT_FLOAT) {
                std::memcpy(&u, in, 4);
                std::memcpy(&v, in + 4, 4);
            } else {
                s16 raw[2];
                std::memcpy(raw, in, 4);
                // A raw 512 with scale 1/1024 and offset 0.25 gives 0.75, which then goes through
                // the texture matrix.
                u = c.Offset[0] + raw[0] * c.Scale[0];
                v = c.Offset[1] + raw[1] * c.Scale[1];
            }
            // The coordinate counts as (u, v, 1), so the shift sits in the third column: an
            // identity matrix with t[8] set to 0.5 turns u = 0.25 into 0.75.
            if (identity)
                writeFloats2(out, u, v);
            else
                writeFloats2(out, t[0] * u + t[4] * v + t[8], t[1] * u + t[5] * v + t[9]);
        }
    }
}

void CBatchBuffer::getBoundingBox(u32 first, u32 end, core::aabbox3d<f32>& box) const
{
    if (!VertexBegin)
        return;
    if (Vertices.Position.Type == video::EVCT_SHORT) {
        // The extremes are found among the raw integers and converted once at the end. An empty
        // range leaves both at 0, so the box shrinks to the offset point.
        s16 low[3] = {0, 0, 0};
        s16 high[3] = {0, 0, 0};
        for (u32 i = first; i < end; ++i) {
            s16 raw[3];
            std::memcpy(raw, elementAt(Vertices.Position.Data, Vertices.Position.Stride, i), 6);
            for (u32 a = 0; a < 3; ++a) {
                if (i == first || raw[a] < low[a])
                    low[a] = raw[a];
                if (i == first || raw[a] > high[a])
                    high[a] = raw[a];
            }
        }
        const f32* s = Vertices.PositionScale;
        const f32* o = Vertices.PositionOffset;
        box.MinEdge.set(low[0] * s[0] + o[0], low[1] * s[1] + o[1], low[2] * s[2] + o[2]);
        box.MaxEdge.set(high[0] * s[0] + o[0], high[1] * s[1] + o[1], high[2] * s[2] + o[2]);
        return;
    }
    // For floats an empty range gives a box at the origin. Leaving here also avoids reading vertex
    // first, which may lie past the used storage.
    if (first >= end) {
        box.reset(0.f, 0.f, 0.f);
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: x values of 5 and 8 give 5 to
    // 8, not 0 to 8.
    box.reset(readVector3(elementAt(Vertices.Position.Data, Vertices.Position.Stride, first)));
    for (u32 i = first + 1; i < end; ++i)
        box.addInternalPoint(
            readVector3(elementAt(Vertices.Position.Data, Vertices.Position.Stride, i)));
}

} // namespace scene
} // namespace viz
