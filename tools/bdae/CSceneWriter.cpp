/*
 * Turns a scene description into the bytes of a file by filling one arena with fixed-size records.
 * A helper class writes each library as a count and a slot in the root record, the slot leading to
 * a contiguous block of records, whose texts, arrays and nested lists go into blocks allocated
 * later. Fields that are not written stay zero, because the arena hands out zeroed bytes. The root
 * comes first, then the libraries, then the skin arrays held back for the end, and finally the
 * arena adds the header and relocation table. The remaining functions prepare input for this:
 * force parameter blocks and stream bytes.
 */
#include "tools/bdae/CSceneWriter.h"

#include <cstring>

#include "tools/bdae/CAnimationWriter.h"
#include "tools/bdae/CByteArena.h"
#include "tools/bdae/CControllerWriter.h"

namespace tools
{
namespace bdae
{

namespace
{

// Reaches just past the last list field: the scene instances have their count at +116 and their
// slot at +120.
const uint32_t RootSize = 124;

// Keeps only a reference, so the arena must outlive it. Positions are passed as payload offsets
// rather than pointers, which stay valid when an allocation makes the arena grow.
class CWriter
{
public:
    explicit CWriter(CByteArena& arena) : A(arena) {}

    // A list field: the count at field and, when there is anything, the
    // slot after it pointing at count records of size bytes; their offset.
    uint32_t list(uint32_t field, size_t count, uint32_t size)
    {
        // The count is written even when it is 0; the slot then stays null and unlisted. The 0
        // returned in that case is not a usable block, so callers may only use it in loops that
        // run once per element.
        A.s32(field, static_cast<int32_t>(count));
        if (count == 0)
            return 0;
        const uint32_t at = A.alloc(count * size);
        A.ptr(field + 4, at);
        return at;
    }

    // Writes each item as a record of size bytes in a list at field.
    template <class T, class F>
    void records(uint32_t field, const std::vector<T>& items, uint32_t size, F write)
    {
        // The whole block is reserved before the first callback runs. Callbacks may therefore
        // allocate texts, arrays or nested lists freely: these land behind the block, and the
        // records stay size bytes apart.
        const uint32_t at = list(field, items.size(), size);
        for (size_t i = 0; i < items.size(); ++i)
            write(at + size * static_cast<uint32_t>(i), items[i]);
    }

    void color(uint32_t at, const SColor4& c)
    {
        A.u8(at, c.R);
        A.u8(at + 1, c.G);
        A.u8(at + 2, c.B);
        A.u8(at + 3, c.A);
    }

    void floats(uint32_t at, const float* values, int count)
    {
        for (int i = 0; i < count; ++i)
            A.f32(at + 4 * i, values[i]);
    }

    void words(uint32_t field, const std::vector<int32_t>& values)
    {
        records(field, values, 4, [&](uint32_t r, int32_t v) { A.s32(r, v); });
    }

    // Only the two texts are set; the other words of the 20-byte record stay zero.
    void images(uint32_t field, const std::vector<SImage>& images)
    {
        records(field, images, 20, [&](uint32_t r, const SImage& image) {
            A.str(r, image.Name);
            A.str(r + 8, image.FileName);
        });
    }

    // Fills 8 bytes inside the caller's record: the texture flag at +0 and a slot at +4. The slot
    // leads to a 4-byte colour or to a texture list head, and stays null for a colour without a
    // value.
    void parameter(uint32_t at, const SParameter& p)
    {
        A.u8(at, p.IsTexture ? 1 : 0);
        if (!p.IsTexture) {
            if (p.HasColor) {
                const uint32_t c = A.alloc(4);
                color(c, p.Color);
                A.ptr(at + 4, c);
            }
            return;
        }
        // The list needs a head of its own, a count and a slot, because the parameter has room for
        // one slot only. A texture parameter without textures still gets a head, with count 0.
        const uint32_t listAt = A.alloc(8);
        A.ptr(at + 4, listAt);
        records(listAt, p.Textures, 28, [&](uint32_t e, const STexture& t) {
            A.s32(e, t.Sampler);
            A.f32(e + 8, t.OffsetU);
            A.f32(e + 12, t.OffsetV);
            A.f32(e + 16, t.Rotation);
            A.f32(e + 20, t.ScaleU);
            A.f32(e + 24, t.ScaleV);
        });
    }

    // Each parameter takes 8 bytes of the record, so the offsets here must leave that much room;
    // the word at +52, between Further and Transparent, stays zero.
    void effects(uint32_t field, const std::vector<SEffect>& effects)
    {
        records(field, effects, 92, [&](uint32_t r, const SEffect& e) {
            A.str(r, e.Name);
            parameter(r + 8, e.Ambient);
            parameter(r + 16, e.Diffuse);
            parameter(r + 24, e.Specular);
            parameter(r + 32, e.Emissive);
            A.f32(r + 40, e.Shininess);
            parameter(r + 44, e.Further);
            parameter(r + 56, e.Transparent);
            A.f32(r + 64, e.Transparency);
            A.u32(r + 72, e.DoubleSided ? 1 : 0);
            words(r + 76, e.SamplerSlots);
            words(r + 84, e.ImageSlots);
        });
    }

    void materials(uint32_t field, const std::vector<SMaterial>& materials)
    {
        records(field, materials, 64, [&](uint32_t r, const SMaterial& m) {
            A.str(r, m.Name);
            A.str(r + 12, m.AnimationTarget);
            A.s32(r + 24, m.Effect);
            A.u32(r + 28, m.Additive ? 1 : 0);
            color(r + 32, m.Color);
            A.s32(r + 36, m.BaseImage);
            A.s32(r + 40, m.ReflectionImage);
            A.f32(r + 44, m.Parameter1);
            A.u32(r + 48, m.Transparent);
            A.u32(r + 56, m.BackFaceCulling ? 1 : 0);
            A.u32(r + 60, m.FrontFaceCulling ? 1 : 0);
        });
    }

    // Builds the 32-byte block an interleaved mesh points at: the stride, three lists with one
    // entry per stream in layout order, and the slot of the vertex data at +28. The lists are
    // parallel, so entry i of each describes the same stream.
    uint32_t interleaved(const SGeometry& g)
    {
        const uint32_t block = A.alloc(32);
        A.s32(block, g.Stride);
        std::vector<int32_t> offsets, types;
        for (const SInterleavedStream& s : g.Layout) {
            offsets.push_back(s.Offset);
            types.push_back(s.Type);
        }
        words(block + 4, offsets);
        words(block + 12, types);
        // One slot for every stream, also for those without scale and offset, whose slots stay
        // null. With three streams of which only the second is quantised, the slots are null, set,
        // null; leaving entries out would shift the others to the wrong stream.
        const uint32_t scaleOffsets = list(block + 20, g.Layout.size(), 4);
        for (size_t i = 0; i < g.Layout.size(); ++i) {
            const SInterleavedStream& s = g.Layout[i];
            if (!s.HasScaleOffset)
                continue;
            // Three scale floats followed by three bias floats, 24 bytes together.
            const uint32_t r = A.alloc(24);
            floats(r, s.Scale, 3);
            floats(r + 12, s.Bias, 3);
            A.ptr(scaleOffsets + 4 * i, r);
        }
        if (!g.VertexData.empty())
            A.ptr(block + 28, A.bytes(g.VertexData));
        return block;
    }

    void buffers(uint32_t field, const std::vector<SMeshBuffer>& buffers)
    {
        records(field, buffers, 60, [&](uint32_t r, const SMeshBuffer& b) {
            A.s32(r, b.Primitive);
            // The component indices are signed, and the cast keeps their bits: -1 for an absent
            // component is stored as 0xFF.
            A.u8(r + 12, static_cast<uint8_t>(b.Position));
            A.u8(r + 13, static_cast<uint8_t>(b.Normal));
            A.u8(r + 16, static_cast<uint8_t>(b.TexCoord0));
            A.u8(r + 19, static_cast<uint8_t>(b.TexCoord1));
            A.u8(r + 22, static_cast<uint8_t>(b.Color));
            A.s32(r + 24, static_cast<int32_t>(b.Indices.size()));
            if (!b.Indices.empty()) {
                // Indices are 16-bit, so 300 of them take 600 bytes; the count at +24 is in
                // indices, not bytes.
                const uint32_t indices = A.alloc(b.Indices.size() * 2);
                for (size_t k = 0; k < b.Indices.size(); ++k)
                    A.u16(indices + 2 * k, b.Indices[k]);
                A.ptr(r + 28, indices);
            }
            A.u16(r + 32, static_cast<uint16_t>(b.FirstVertex));
            A.u16(r + 34, static_cast<uint16_t>(b.LastVertex));
            floats(r + 36, b.Box, 6);
        });
    }

    void geometries(uint32_t field, const std::vector<SGeometry>& geometries)
    {
        records(field, geometries, 16, [&](uint32_t r, const SGeometry& g) {
            A.str(r, g.Name);
            A.u32(r + 8, g.Skip ? 1 : 0);
            const uint32_t mesh = A.alloc(44);
            A.ptr(r + 12, mesh);
            // This flag decides how the two words after it are read. Interleaved, they are the
            // vertex count and the slot of the interleaved block; otherwise they are the count and
            // slot of the separate streams. The buffers at +12 and the box at +20 are the same for
            // both.
            A.u32(mesh, g.Interleaved ? 1 : 0);
            if (g.Interleaved) {
                A.s32(mesh + 4, g.VertexCount);
                A.ptr(mesh + 8, interleaved(g));
            } else {
                records(mesh + 4, g.Streams, 12, [&](uint32_t sr, const SStream& stream) {
                    A.s32(sr, stream.Type);
                    A.s32(sr + 4, stream.ValueCount);
                    if (!stream.Values.empty())
                        A.ptr(sr + 8, A.bytes(stream.Values));
                });
            }
            buffers(mesh + 12, g.Buffers);
            floats(mesh + 20, g.Box, 6);
        });
    }

    void cameras(uint32_t field, const std::vector<SCamera>& cameras)
    {
        records(field, cameras, 28, [&](uint32_t r, const SCamera& c) {
            A.str(r, c.Name);
            A.u32(r + 4, c.Projection);
            A.f32(r + 8, c.XFovOrMag);
            A.f32(r + 12, c.Aspect);
            // An empty target is written as an empty text, as the format has it.
            A.ptr(r + 24, A.text(c.Target));
        });
    }

    void lights(uint32_t field, const std::vector<SLight>& lights)
    {
        records(field, lights, 24, [&](uint32_t r, const SLight& l) {
            A.str(r, l.Name);
            A.u32(r + 8, l.Kind);
            color(r + 12, l.Color);
            A.f32(r + 16, l.Intensity);
            // Without parameters the slot at +20 stays null; otherwise it leads to 20 bytes: three
            // attenuation floats, outer cone and falloff.
            if (l.HasParameters) {
                const uint32_t p = A.alloc(20);
                floats(p, l.Attenuation, 3);
                A.f32(p + 12, l.OuterCone);
                A.f32(p + 16, l.Falloff);
                A.ptr(r + 20, p);
            }
        });
    }

    // Writes the record for one instance and returns its offset; the caller stores the kind and
    // the slot. The kind sets the size: 8 bytes for just the two texts, 24 with bindings and
    // rendering layer (kinds 2 and 3), 32 with a list of force names after them (kind 9). Kind 11
    // has a layout of its own.
    uint32_t instance(const SInstance& in)
    {
        if (in.Kind == 11)
            return modularSkin(in);
        const bool withBindings = in.Kind == 2 || in.Kind == 3 || in.Kind == 9;
        const uint32_t r = A.alloc(withBindings ? (in.Kind == 9 ? 32 : 24) : 8);
        A.str(r, in.FileName);
        A.str(r + 4, in.Url);
        if (!withBindings)
            return r;
        records(r + 12, in.Bindings, 20, [&](uint32_t b, const SBinding& binding) {
            A.str(b, binding.FileName);
            A.str(b + 4, binding.Url);
            A.s32(b + 8, binding.Index);
        });
        A.s32(r + 20, in.RenderingLayer);
        if (in.Kind == 9) {
            // Without forces this is 0, but then the loop below does not run, so nothing is
            // written there.
            const uint32_t names = list(r + 24, in.Forces.size(), 4);
            for (size_t i = 0; i < in.Forces.size(); ++i)
                A.str(names + 4 * static_cast<uint32_t>(i), in.Forces[i]);
        }
        return r;
    }

    // Categories at +4 (the reported count at +0, the further count at
    // +8), the rendering layer where the other kinds keep it.
    uint32_t modularSkin(const SInstance& in)
    {
        const uint32_t r = A.alloc(24);
        // This stores the full number of categories at +0, which is replaced below; the
        // replacement has to come after this call.
        records(r, in.Categories, 16, [&](uint32_t c, const SModularCategory& category) {
            A.str(c, category.Name);
            A.str(c + 4, category.Shown);
            records(c + 8, category.Modules, 8,
                    [&](uint32_t m, const SInstance& module) { A.ptr(m + 4, instance(module)); });
        });
        const int32_t further = in.FurtherCategories;
        // The reported count leaves out the further categories, though the block holds them all: 5
        // categories with 2 further ones give 3 at +0 and 2 at +8. An explicit CategoryCount is
        // written as it is.
        A.s32(r, in.CategoryCount != -1 ? in.CategoryCount
                                        : static_cast<int32_t>(in.Categories.size()) - further);
        A.s32(r + 8, further);
        A.s32(r + 20, in.RenderingLayer);
        return r;
    }

    // A block of floats behind the slot; nothing for an empty block.
    void block(uint32_t slot, const std::vector<float>& values)
    {
        if (values.empty())
            return;
        const uint32_t at = A.alloc(values.size() * 4);
        floats(at, values.data(), static_cast<int>(values.size()));
        A.ptr(slot, at);
    }

    void emitters(uint32_t field, const std::vector<SEmitter>& emitters)
    {
        records(field, emitters, 144, [&](uint32_t r, const SEmitter& e) {
            A.str(r, e.Name);
            A.s32(r + 8, e.Shape);
            block(r + 12, e.ShapeBlock);
            A.s32(r + 24, e.MaxParticles);
            A.f32(r + 32, e.BirthRate);
            // The order of this array is the record layout: the eight floats fill +40 to +71,
            // right up to the direction kind at +72. Speed, at index 6, lands at +64.
            const float values[8] = {e.Life,          e.LifeVariation,  e.TargetSize,
                                     e.SizeVariation, e.SizeGrowthTime, e.SizeFadeTime,
                                     e.Speed,         e.SpeedVariation};
            floats(r + 40, values, 8);
            A.s32(r + 72, e.DirectionKind);
            block(r + 76, e.DirectionBlock);
            A.f32(r + 92, e.AnimOffset);
            A.f32(r + 96, e.AnimOffsetVariation);
            A.s32(r + 100, e.AnimKeyMappingType);
            A.f32(r + 104, e.AnimLength);
            A.f32(r + 108, e.AnimLengthVariation);
            A.f32(r + 112, e.AnimScaleMultiplier);
            A.f32(r + 116, e.AnimScaleMultiplierVariation);
        });
    }

    void forces(uint32_t field, const std::vector<SForce>& forces)
    {
        records(field, forces, 16, [&](uint32_t r, const SForce& f) {
            A.str(r, f.Name);
            A.s32(r + 8, f.Kind);
            // Leaves the callback for this force only; its slot stays null and the next force
            // follows.
            if (f.Words.empty())
                return;
            const uint32_t at = A.alloc(f.Words.size() * 4);
            for (size_t i = 0; i < f.Words.size(); ++i)
                A.u32(at + 4 * static_cast<uint32_t>(i), f.Words[i]);
            A.ptr(r + 12, at);
        });
    }

    // Calls itself for the children, so a subtree is written depth first. Siblings still lie
    // together, because their block is reserved before any of their children is written.
    void nodes(uint32_t field, const std::vector<SNode>& items)
    {
        records(field, items, 80, [&](uint32_t r, const SNode& n) {
            A.str(r, n.UID);
            A.str(r + 4, n.Name);
            A.str(r + 8, n.ScopeID);
            floats(r + 12, n.Position, 3);
            floats(r + 24, n.Rotation, 4);
            floats(r + 40, n.Scale, 3);
            nodes(r + 56, n.Children);
            // Each entry is 8 bytes, the kind and a slot; the kind is needed there because the
            // records behind the slots differ in size and layout.
            records(r + 64, n.Instances, 8, [&](uint32_t e, const SInstance& in) {
                A.u32(e, in.Kind);
                A.ptr(e + 4, instance(in));
            });
            // The text is reached in two steps: the node's slot leads to a 4-byte block, which
            // itself is the slot of the text.
            if (!n.UserProperty.empty()) {
                const uint32_t p = A.alloc(4);
                A.str(p, n.UserProperty);
                A.ptr(r + 72, p);
            }
            // The block holds two words and two axes of three floats, 32 bytes; a node that is no
            // billboard keeps a null slot.
            if (n.IsBillboard) {
                const uint32_t b = A.alloc(32);
                A.u32(b, n.Billboard.Mode);
                A.u32(b + 4, n.Billboard.Facing);
                floats(b + 8, n.Billboard.FirstAxis, 3);
                floats(b + 20, n.Billboard.SecondAxis, 3);
                A.ptr(r + 76, b);
            }
        });
    }

    void visualScenes(uint32_t field, const std::vector<SVisualScene>& scenes)
    {
        records(field, scenes, 16, [&](uint32_t r, const SVisualScene& scene) {
            A.str(r, scene.Name);
            A.str(r + 4, scene.DisplayName);
            nodes(r + 8, scene.Nodes);
        });
    }

    void sceneInstances(uint32_t field, const std::vector<SSceneInstance>& instances)
    {
        records(field, instances, 8, [&](uint32_t r, const SSceneInstance& instance) {
            A.u32(r, instance.Kind);
            // The target block is written for every instance, even with an empty URL, in which
            // case only the slot inside it stays null.
            const uint32_t target = A.alloc(8);
            A.str(target + 4, instance.Url);
            A.ptr(r + 4, target);
        });
    }

private:
    CByteArena& A;
};

} // namespace

std::vector<uint8_t> CSceneWriter::write(const SScene& scene)
{
    CByteArena arena;
    // The vertex data and indices are most of a file.
    size_t bulk = 16384;
    // An estimate that only affects how often the arena has to grow, never the output. A geometry
    // with 10000 bytes of vertex data and one buffer of 3000 indices gives 16384 + 10000 + 256 +
    // 6000 + 64 = 32704, and 40880 bytes are reserved with the extra quarter.
    for (const SGeometry& g : scene.Geometries) {
        bulk += g.VertexData.size() + 256;
        for (const SStream& s : g.Streams)
            bulk += s.Values.size();
        for (const SMeshBuffer& b : g.Buffers)
            bulk += 2 * b.Indices.size() + 64;
    }
    arena.reserve(bulk + bulk / 4);
    CWriter w(arena);
    // Allocated before anything else, since every library below writes its count and slot into
    // this record.
    const uint32_t root = arena.alloc(RootSize);
    arena.str(root, scene.Version);
    arena.u32(root + 4, scene.UpAxis);
    // The order of these calls is the order of the libraries in the payload. The list fields are 8
    // bytes apart, a count and a slot each; the controllers take the pair at +84.
    w.cameras(root + 36, scene.Cameras);
    w.lights(root + 44, scene.Lights);
    w.images(root + 52, scene.Images);
    w.effects(root + 60, scene.Effects);
    w.materials(root + 68, scene.Materials);
    w.geometries(root + 76, scene.Geometries);
    CControllerWriter::write(arena, root, scene);
    w.emitters(root + 92, scene.Emitters);
    w.forces(root + 100, scene.Forces);
    w.visualScenes(root + 108, scene.VisualScenes);
    w.sceneInstances(root + 116, scene.SceneInstances);
    CAnimationWriter::write(arena, root, scene);
    // Has to stay the last write, so that a held-back skin array ends the payload, and has to
    // follow the controller write above, whose slots it reads. If several skins hold an array
    // back, they are written in controller order and only the final one can end the file.
    CControllerWriter::writeLast(arena, root, scene);
    return arena.build(root);
}

namespace
{

// Copies the bit pattern instead of converting the value, so 1.0f becomes 0x3F800000 and not 1.
// The copy avoids reading a float through an integer pointer, which the language does not allow.
uint32_t bitsOf(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

} // namespace

// Three words: two floats as bit patterns, then the type as a plain integer. The word order is the
// block layout, as nodes and emitters do not reorder it later.
SForce SForce::gravity(const std::string& name, float strength, float decay, int32_t type)
{
    return SForce{name, 0, {bitsOf(strength), bitsOf(decay), static_cast<uint32_t>(type)}};
}

// Six words, of which only the third, the shape, is an integer; the others are float bit patterns.
SForce SForce::wind(const std::string& name, float strength, float decay, int32_t shape,
                    float turbulence, float frequency, float scale)
{
    return SForce{name,
                  1,
                  {bitsOf(strength), bitsOf(decay), static_cast<uint32_t>(shape),
                   bitsOf(turbulence), bitsOf(frequency), bitsOf(scale)}};
}

// Seven words, all float bit patterns, which makes a block of 28 bytes.
SForce SForce::deflector(const std::string& name, float bounce, float variation, float chaos,
                         float friction, float inheritVelocity, float width, float length)
{
    return SForce{name,
                  2,
                  {bitsOf(bounce), bitsOf(variation), bitsOf(chaos), bitsOf(friction),
                   bitsOf(inheritVelocity), bitsOf(width), bitsOf(length)}};
}

// Four bytes per value, so 3 floats give 12 bytes. The check keeps memcpy away from an empty
// vector, whose data() may be null.
std::vector<uint8_t> CSceneWriter::floats(const std::vector<float>& values)
{
    std::vector<uint8_t> out(values.size() * 4);
    if (!values.empty())
        std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// Two bytes per value, with the same check for an empty vector; 3 values give 6 bytes, and no
// padding is added.
std::vector<uint8_t> CSceneWriter::shorts(const std::vector<int16_t>& values)
{
    std::vector<uint8_t> out(values.size() * 2);
    if (!values.empty())
        std::memcpy(out.data(), values.data(), out.size());
    return out;
}

} // namespace bdae
} // namespace tools
