#include "tools/bdae/CSceneWriter.h"

#include <cstring>

#include "tools/bdae/CAnimationWriter.h"
#include "tools/bdae/CByteArena.h"

namespace tools
{
namespace bdae
{

namespace
{

const uint32_t RootSize = 124;

class CWriter
{
public:
    explicit CWriter(CByteArena& arena) : A(arena) {}

    // A list field: the count at field and, when there is anything, the
    // slot after it pointing at count records of size bytes; their offset.
    uint32_t list(uint32_t field, size_t count, uint32_t size)
    {
        A.s32(field, static_cast<int32_t>(count));
        if (count == 0)
            return 0;
        const uint32_t at = A.alloc(count * size);
        A.ptr(field + 4, at);
        return at;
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
        const uint32_t at = list(field, values.size(), 4);
        for (size_t i = 0; i < values.size(); ++i)
            A.s32(at + 4 * i, values[i]);
    }

    void images(uint32_t field, const std::vector<SImage>& images)
    {
        const uint32_t at = list(field, images.size(), 20);
        for (size_t i = 0; i < images.size(); ++i) {
            const uint32_t r = at + 20 * i;
            A.str(r, images[i].Name);
            A.str(r + 8, images[i].FileName);
        }
    }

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
        const uint32_t listAt = A.alloc(8);
        A.ptr(at + 4, listAt);
        const uint32_t entries = list(listAt, p.Textures.size(), 28);
        for (size_t i = 0; i < p.Textures.size(); ++i) {
            const STexture& t = p.Textures[i];
            const uint32_t e = entries + 28 * i;
            A.s32(e, t.Sampler);
            A.f32(e + 8, t.OffsetU);
            A.f32(e + 12, t.OffsetV);
            A.f32(e + 16, t.Rotation);
            A.f32(e + 20, t.ScaleU);
            A.f32(e + 24, t.ScaleV);
        }
    }

    void effects(uint32_t field, const std::vector<SEffect>& effects)
    {
        const uint32_t at = list(field, effects.size(), 92);
        for (size_t i = 0; i < effects.size(); ++i) {
            const SEffect& e = effects[i];
            const uint32_t r = at + 92 * i;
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
        }
    }

    void materials(uint32_t field, const std::vector<SMaterial>& materials)
    {
        const uint32_t at = list(field, materials.size(), 64);
        for (size_t i = 0; i < materials.size(); ++i) {
            const SMaterial& m = materials[i];
            const uint32_t r = at + 64 * i;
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
        }
    }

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
        const uint32_t scaleOffsets = list(block + 20, g.Layout.size(), 4);
        for (size_t i = 0; i < g.Layout.size(); ++i) {
            const SInterleavedStream& s = g.Layout[i];
            if (!s.HasScaleOffset)
                continue;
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
        const uint32_t at = list(field, buffers.size(), 60);
        for (size_t i = 0; i < buffers.size(); ++i) {
            const SMeshBuffer& b = buffers[i];
            const uint32_t r = at + 60 * i;
            A.s32(r, b.Primitive);
            A.u8(r + 12, static_cast<uint8_t>(b.Position));
            A.u8(r + 13, static_cast<uint8_t>(b.Normal));
            A.u8(r + 16, static_cast<uint8_t>(b.TexCoord0));
            A.u8(r + 19, static_cast<uint8_t>(b.TexCoord1));
            A.u8(r + 22, static_cast<uint8_t>(b.Color));
            A.s32(r + 24, static_cast<int32_t>(b.Indices.size()));
            if (!b.Indices.empty()) {
                const uint32_t indices = A.alloc(b.Indices.size() * 2);
                for (size_t k = 0; k < b.Indices.size(); ++k)
                    A.u16(indices + 2 * k, b.Indices[k]);
                A.ptr(r + 28, indices);
            }
            A.u16(r + 32, static_cast<uint16_t>(b.FirstVertex));
            A.u16(r + 34, static_cast<uint16_t>(b.LastVertex));
            floats(r + 36, b.Box, 6);
        }
    }

    void geometries(uint32_t field, const std::vector<SGeometry>& geometries)
    {
        const uint32_t at = list(field, geometries.size(), 16);
        for (size_t i = 0; i < geometries.size(); ++i) {
            const SGeometry& g = geometries[i];
            const uint32_t r = at + 16 * i;
            A.str(r, g.Name);
            A.u32(r + 8, g.Skip ? 1 : 0);
            const uint32_t mesh = A.alloc(44);
            A.ptr(r + 12, mesh);
            A.u32(mesh, g.Interleaved ? 1 : 0);
            if (g.Interleaved) {
                A.s32(mesh + 4, g.VertexCount);
                A.ptr(mesh + 8, interleaved(g));
            } else {
                const uint32_t table = list(mesh + 4, g.Streams.size(), 12);
                for (size_t s = 0; s < g.Streams.size(); ++s) {
                    const uint32_t sr = table + 12 * s;
                    A.s32(sr, g.Streams[s].Type);
                    A.s32(sr + 4, g.Streams[s].ValueCount);
                    if (!g.Streams[s].Values.empty())
                        A.ptr(sr + 8, A.bytes(g.Streams[s].Values));
                }
            }
            buffers(mesh + 12, g.Buffers);
            floats(mesh + 20, g.Box, 6);
        }
    }

    void cameras(uint32_t field, const std::vector<SCamera>& cameras)
    {
        const uint32_t at = list(field, cameras.size(), 28);
        for (size_t i = 0; i < cameras.size(); ++i) {
            const SCamera& c = cameras[i];
            const uint32_t r = at + 28 * i;
            A.str(r, c.Name);
            A.u32(r + 4, c.Projection);
            A.f32(r + 8, c.XFovOrMag);
            A.f32(r + 12, c.Aspect);
            // An empty target is written as an empty text, as the format has it.
            A.ptr(r + 24, A.text(c.Target));
        }
    }

    void lights(uint32_t field, const std::vector<SLight>& lights)
    {
        const uint32_t at = list(field, lights.size(), 24);
        for (size_t i = 0; i < lights.size(); ++i) {
            const SLight& l = lights[i];
            const uint32_t r = at + 24 * i;
            A.str(r, l.Name);
            A.u32(r + 8, l.Kind);
            color(r + 12, l.Color);
            A.f32(r + 16, l.Intensity);
            if (l.HasParameters) {
                const uint32_t p = A.alloc(20);
                floats(p, l.Attenuation, 3);
                A.f32(p + 12, l.OuterCone);
                A.f32(p + 16, l.Falloff);
                A.ptr(r + 20, p);
            }
        }
    }

    uint32_t instance(const SInstance& in)
    {
        const bool withBindings = in.Kind == 2 || in.Kind == 3 || in.Kind == 9;
        const uint32_t r = A.alloc(withBindings ? (in.Kind == 9 ? 32 : 24) : 8);
        A.str(r, in.FileName);
        A.str(r + 4, in.Url);
        if (!withBindings)
            return r;
        const uint32_t b = list(r + 12, in.Bindings.size(), 20);
        for (size_t i = 0; i < in.Bindings.size(); ++i) {
            A.str(b + 20 * i, in.Bindings[i].FileName);
            A.str(b + 20 * i + 4, in.Bindings[i].Url);
            A.s32(b + 20 * i + 8, in.Bindings[i].Index);
        }
        A.s32(r + 20, in.RenderingLayer);
        return r;
    }

    void nodes(uint32_t field, const std::vector<SNode>& items)
    {
        const uint32_t at = list(field, items.size(), 80);
        for (size_t i = 0; i < items.size(); ++i) {
            const SNode& n = items[i];
            const uint32_t r = at + 80 * i;
            A.str(r, n.UID);
            A.str(r + 4, n.Name);
            A.str(r + 8, n.ScopeID);
            floats(r + 12, n.Position, 3);
            floats(r + 24, n.Rotation, 4);
            floats(r + 40, n.Scale, 3);
            nodes(r + 56, n.Children);
            const uint32_t entries = list(r + 64, n.Instances.size(), 8);
            for (size_t k = 0; k < n.Instances.size(); ++k) {
                A.u32(entries + 8 * k, n.Instances[k].Kind);
                A.ptr(entries + 8 * k + 4, instance(n.Instances[k]));
            }
            if (!n.UserProperty.empty()) {
                const uint32_t p = A.alloc(4);
                A.str(p, n.UserProperty);
                A.ptr(r + 72, p);
            }
            if (n.IsBillboard) {
                const uint32_t b = A.alloc(32);
                A.u32(b, n.Billboard.Mode);
                A.u32(b + 4, n.Billboard.Facing);
                floats(b + 8, n.Billboard.FirstAxis, 3);
                floats(b + 20, n.Billboard.SecondAxis, 3);
                A.ptr(r + 76, b);
            }
        }
    }

    void visualScenes(uint32_t field, const std::vector<SVisualScene>& scenes)
    {
        const uint32_t at = list(field, scenes.size(), 16);
        for (size_t i = 0; i < scenes.size(); ++i) {
            const uint32_t r = at + 16 * i;
            A.str(r, scenes[i].Name);
            A.str(r + 4, scenes[i].DisplayName);
            nodes(r + 8, scenes[i].Nodes);
        }
    }

    void sceneInstances(uint32_t field, const std::vector<SSceneInstance>& instances)
    {
        const uint32_t at = list(field, instances.size(), 8);
        for (size_t i = 0; i < instances.size(); ++i) {
            A.u32(at + 8 * i, instances[i].Kind);
            const uint32_t r = A.alloc(8);
            A.str(r + 4, instances[i].Url);
            A.ptr(at + 8 * i + 4, r);
        }
    }

private:
    CByteArena& A;
};

} // namespace

std::vector<uint8_t> CSceneWriter::write(const SScene& scene)
{
    CByteArena arena;
    CWriter w(arena);
    const uint32_t root = arena.alloc(RootSize);
    arena.str(root, scene.Version);
    arena.u32(root + 4, scene.UpAxis);
    w.cameras(root + 36, scene.Cameras);
    w.lights(root + 44, scene.Lights);
    w.images(root + 52, scene.Images);
    w.effects(root + 60, scene.Effects);
    w.materials(root + 68, scene.Materials);
    w.geometries(root + 76, scene.Geometries);
    w.visualScenes(root + 108, scene.VisualScenes);
    w.sceneInstances(root + 116, scene.SceneInstances);
    CAnimationWriter::write(arena, root, scene);
    return arena.build(root);
}

std::vector<uint8_t> CSceneWriter::floats(const std::vector<float>& values)
{
    std::vector<uint8_t> out(values.size() * 4);
    if (!values.empty())
        std::memcpy(out.data(), values.data(), out.size());
    return out;
}

std::vector<uint8_t> CSceneWriter::shorts(const std::vector<int16_t>& values)
{
    std::vector<uint8_t> out(values.size() * 2);
    if (!values.empty())
        std::memcpy(out.data(), values.data(), out.size());
    return out;
}

} // namespace bdae
} // namespace tools
