/*
 * Builds the writer's scene from a resolved scene source. It first indexes the nodes and the
 * morphs, skins and bones attached to them, then turns shapes, emitters, cameras and lights into
 * library entries, each leaving an instance in its node's slot. Only then is the node tree copied
 * together, because it takes those instances by value, and the keys, weights, clips and events
 * become the animation library. The code relies on the reader's checks: node names resolve,
 * parents form no cycle and texture names are known.
 */
#include "tools/scene/SceneAssembler.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "engine/core/CMatrix4.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/quaternion.h"
#include "tools/bdae/CSceneWriter.h"
#include "tools/scene/PrimitiveMesh.h"

namespace tools
{
namespace scene
{

using namespace bdae;

namespace
{

const char* const ShapeNames[ESH_COUNT] = {"box", "cylinder", "cone", "sphere", "plane"};
const char* const VisualScene = "scene";
const float DegreesToRadians = 3.14159265358979323846f / 180.f;
// Bytes a vertex: 12 for the position, 12 for the normal, 8 for the texture coordinates and 4 for
// the colour. The offsets and copies in addGeometry() depend on this sum.
const int32_t VertexStride = 36;

//! What a material looks like once its names are resolved.
struct SLook
{
    std::string Image;
    float Alpha = 1.f;
    bool Additive = false, TwoSided = false;

    // Orders looks as keys of Looks. Two looks share a material exactly when all four fields
    // agree, so a field added to the struct must join both ties or differing looks would merge.
    bool operator<(const SLook& o) const
    {
        return std::tie(Image, Alpha, Additive, TwoSided) <
               std::tie(o.Image, o.Alpha, o.Additive, o.TwoSided);
    }
};

// Turns degrees about x, y and z into a quaternion stored x, y, z, w. Nodes at rest, world() and
// turn keys all go through it, which keeps them in agreement.
void rotation(const float degrees[3], float out[4])
{
    const viz::core::quaternion q(degrees[0] * DegreesToRadians, degrees[1] * DegreesToRadians,
                                  degrees[2] * DegreesToRadians);
    out[0] = q.X;
    out[1] = q.Y;
    out[2] = q.Z;
    out[3] = q.W;
}

// Holds the state of one assembly. Out grows as the add methods run, and the maps beside it
// remember what has been made so that later entries can share or refer to it.
class CAssembly
{
public:
    explicit CAssembly(const SSceneSource& source) : S(source) {}

    SScene run()
    {
        // Indexed in a pass of its own, since a node may name a parent that stands further down
        // the source.
        for (size_t i = 0; i < S.Nodes.size(); ++i)
            NodeIndex[S.Nodes[i].Name] = i;
        Children.resize(S.Nodes.size());
        std::vector<size_t> tops;
        for (size_t i = 0; i < S.Nodes.size(); ++i) {
            const std::string& parent = S.parentOf(S.Nodes[i]);
            if (parent.empty())
                tops.push_back(i);
            else
                Children[NodeIndex.at(parent)].push_back(i);
        }
        Instances.resize(S.Nodes.size());
        // Morphs, skins and bones must be known before the shapes, because addShape() looks them
        // up to decide whether the instance refers to a geometry or a controller.
        for (const SMorphDef& morph : S.Morphs)
            MorphOf[morph.Node] = &morph;
        for (const SSkinDef& skin : S.Skins) {
            SkinOf[skin.Node] = skin.Bone;
            Bones.insert(skin.Bone);
        }
        for (const SShapeDef& shape : S.Shapes)
            addShape(shape);
        for (const SEmitterDef& emitter : S.Emitters)
            addEmitter(emitter);
        for (const SCameraDef& camera : S.Cameras)
            addCamera(camera);
        for (const SLightDef& light : S.Lights)
            addLight(light);

        SVisualScene visual;
        visual.Name = VisualScene;
        visual.DisplayName = S.Files.empty() ? "" : S.Files[0].Path;
        // An instance added to a node after this point would be missing from the output, as node()
        // copies Instances.
        for (size_t top : tops)
            visual.Nodes.push_back(node(top));
        Out.VisualScenes = {visual};
        Out.SceneInstances = {SSceneInstance{6, std::string("#") + VisualScene}};
        animate();
        return Out;
    }

private:
    // Copies the node and, recursively, its children. The recursion ends because resolve() refuses
    // parent cycles.
    SNode node(size_t i) const
    {
        const SNodeDef& def = S.Nodes[i];
        SNode n;
        n.UID = n.Name = def.Name;
        // Only bones get a ScopeID; it equals the name that addShape() lists in the skin's Joints.
        if (Bones.count(def.Name))
            n.ScopeID = def.Name;
        for (int k = 0; k < 3; ++k) {
            n.Position[k] = def.Position[k];
            n.Scale[k] = def.Scale[k];
        }
        rotation(def.Turn, n.Rotation);
        n.Instances = Instances[i];
        for (size_t child : Children[i])
            n.Children.push_back(node(child));
        return n;
    }

    //! The node's transformation in the scene at rest, as the engine's
    //! nodes compose it: rotation, scaled axes, translation.
    viz::core::CMatrix4<float> world(const std::string& name) const
    {
        // Multiplies up the parent chain to the top on each call and caches nothing; it reads only
        // the source, so it works before the node tree is built.
        const SNodeDef& def = S.Nodes[NodeIndex.at(name)];
        float q[4];
        rotation(def.Turn, q);
        viz::core::CMatrix4<float> local =
            viz::core::quaternion(q[0], q[1], q[2], q[3]).getMatrix();
        // Elements 4 * axis to 4 * axis + 2 hold one rotated axis, so a y scale of 2 doubles
        // elements 4, 5 and 6. The translation is set afterwards and stays unscaled.
        for (int axis = 0; axis < 3; ++axis) {
            for (int i = 0; i < 3; ++i)
                local[4 * axis + i] *= def.Scale[axis];
        }
        local.setTranslation(
            viz::core::vector3df(def.Position[0], def.Position[1], def.Position[2]));
        const std::string& parent = S.parentOf(def);
        // In this order a point is transformed by the node first and by its parent after.
        return parent.empty() ? local : world(parent) * local;
    }

    // Falls back to white, the default of SRgb, for a name that does not resolve.
    SRgb colour(int file, const std::string& name) const
    {
        const SColourDef* def = S.colour(file, name);
        return def ? def->Colour : SRgb();
    }

    //! The index of the material of the look, made on first use; named
    //! after the source's material, or "~plain" and "~<texture>" for the
    //! looks of primitives that name none.
    int32_t material(const SLook& look, const std::string& wanted)
    {
        // The wanted name plays no part in the match: a second source material with the same look
        // reuses the first one's entry and name.
        const auto known = Looks.find(look);
        if (known != Looks.end())
            return known->second;
        std::string name = wanted;
        // Differing looks can want one name, for instance when two included files each define
        // "wood". The first keeps "wood", the next becomes "wood-2", then "wood-3".
        for (int k = 2; !Names.insert(name).second; ++k)
            name = wanted + "-" + std::to_string(k);

        // Images are shared by file name, so two texture definitions of the same file yield one
        // image; -1 stands for a look without one.
        int32_t image = -1;
        if (!look.Image.empty()) {
            const auto it = Images.find(look.Image);
            if (it == Images.end()) {
                image = static_cast<int32_t>(Out.Images.size());
                Out.Images.push_back(SImage{look.Image, look.Image});
                Images[look.Image] = image;
            } else {
                image = it->second;
            }
        }
        // Rounded to the nearest byte: an alpha of 0.5 gives 127.5, which becomes 128.
        const uint8_t alpha = static_cast<uint8_t>(std::lround(look.Alpha * 255.f));
        SEffect effect;
        effect.Name = name + "-fx";
        // Ambient equal to diffuse: the vertex colours take both.
        effect.Ambient.Color = effect.Diffuse.Color = SColor4{255, 255, 255, alpha};
        effect.Specular.Color = effect.Emissive.Color = SColor4{0, 0, 0, 255};
        effect.Transparency = look.Alpha;
        effect.DoubleSided = look.TwoSided;
        SMaterial m;
        m.Name = name;
        // Taken before the push below, so the current size is the index the effect is about to
        // get.
        m.Effect = static_cast<int32_t>(Out.Effects.size());
        m.Additive = look.Additive;
        m.Color = SColor4{255, 255, 255, alpha};
        m.BaseImage = image;
        m.BackFaceCulling = !look.TwoSided;
        Out.Effects.push_back(effect);
        Out.Materials.push_back(m);
        const int32_t index = static_cast<int32_t>(Out.Materials.size()) - 1;
        Looks[look] = index;
        return index;
    }

    // Resolves the shape's look, adds its geometry and leaves one instance on its node. The
    // shape's own texture and colours go before those of its material; alpha, additive and
    // two-sided come from the material alone.
    void addShape(const SShapeDef& shape)
    {
        const int file = shape.At.File;
        const SMaterialDef* def =
            shape.Material.empty() ? nullptr : S.material(file, shape.Material);
        SLook look;
        std::string textureName;
        if (!shape.Texture.empty()) {
            textureName = shape.Texture;
            // Dereferenced without a check, since the reader's resolve() has already refused
            // shapes whose texture is unknown.
            look.Image = S.texture(file, shape.Texture)->File;
        } else if (def && !def->Texture.empty()) {
            textureName = def->Texture;
            // Looked up from the file that defines the material, not the shape's file, so the
            // material means the same wherever it is used; the reader resolves it the same way.
            look.Image = S.texture(def->At.File, def->Texture)->File;
        }
        // Both stay white when neither the shape nor its material gives a colour.
        SRgb bottom, top;
        if (!shape.Colours.empty()) {
            // A single colour is both front and back, which gives an even shape; with two, the
            // first is the bottom and the second the top.
            bottom = colour(file, shape.Colours.front());
            top = colour(file, shape.Colours.back());
        } else if (def && !def->Colour.empty()) {
            bottom = top = colour(def->At.File, def->Colour);
        }
        if (def) {
            look.Alpha = def->Alpha;
            look.Additive = def->Additive;
            look.TwoSided = def->TwoSided;
        }
        // A shape that replaces the texture of material "wood" has another look but still asks for
        // "wood", so it may end up with a numbered name.
        const int32_t materialIndex = material(look, def                   ? shape.Material
                                                     : textureName.empty() ? "~plain"
                                                                           : "~" + textureName);

        const uint8_t alpha = static_cast<uint8_t>(std::lround(look.Alpha * 255.f));
        const uint8_t low[4] = {bottom.R, bottom.G, bottom.B, alpha};
        const uint8_t high[4] = {top.R, top.G, top.B, alpha};

        const size_t nodeIndex = NodeIndex.at(shape.Node);
        // Two boxes on node "table" become "table-box" and "table-box-2". The name has to be
        // unique because instances and controllers refer to the geometry by it.
        std::string name = shape.Node + "-" + ShapeNames[shape.Shape];
        const int nth = ++ShapeCount[name];
        if (nth > 1)
            name += "-" + std::to_string(nth);
        // Kept as an index because adding target geometries below can move the elements of
        // Out.Geometries.
        const int32_t geometry = addGeometry(name, shape, low, high);

        SInstance instance;
        instance.Kind = 3;
        instance.Url = "#" + name;
        instance.Bindings = {SBinding{"", "", materialIndex}};
        // The instance will point at the morph controller, which in turn points at the geometry.
        // The reader allows one primitive on such a node, so the morph's name serves one
        // controller.
        const auto morph = MorphOf.find(shape.Node);
        if (morph != MorphOf.end()) {
            SController c;
            c.Kind = 1;
            c.Name = morph->second->Name;
            c.Morph.Base = "#" + name;
            int k = 0;
            // Targets are taken in source order, which gives them the 1-based numbers that weight
            // lines use.
            for (const STargetDef& def : S.Targets) {
                if (def.Morph != c.Name)
                    continue;
                // A target starts as a copy of the shape and changes only size and offset, so it
                // keeps the base's kind, segments and colours.
                SShapeDef target = shape;
                if (!def.Size.empty())
                    std::copy(def.Size.begin(), def.Size.end(), target.Size);
                if (def.HasOffset)
                    std::copy(def.Offset, def.Offset + 3, target.Offset);
                c.Morph.Targets.push_back(
                    addGeometry(c.Name + "-target-" + std::to_string(++k), target, low, high));
                // The morph rests in its base shape until weight keys say otherwise.
                c.Morph.Weights.push_back(0.f);
            }
            Out.Controllers.push_back(c);
            instance.Kind = 2;
            instance.Url = "#" + c.Name;
        }
        const auto skin = SkinOf.find(shape.Node);
        if (skin != SkinOf.end()) {
            // Vertices at rest stay where the node puts them; then they
            // follow the bone.
            SController c;
            c.Kind = 0;
            c.Name = name + "-skin";
            c.Skin.Source = "#" + name;
            // The bind matrix takes the vertices from the node's frame to the scene, and the
            // bone's inverse takes them from there into the bone's frame. At rest the bone's own
            // transformation cancels the inverse.
            const viz::core::CMatrix4<float> bind = world(shape.Node);
            std::copy(bind.pointer(), bind.pointer() + 16, c.Skin.BindShape);
            c.Skin.Joints = {skin->second};
            const viz::core::CMatrix4<float> inverse(world(skin->second),
                                                     viz::core::CMatrix4<float>::EM4CONST_INVERSE);
            c.Skin.InverseBindMatrices.assign(inverse.pointer(), inverse.pointer() + 16);
            // The bone's box: the rest shape in the bone's frame, so that the
            // skinned mesh's box follows the bone as its vertices do.
            const float* box = Out.Geometries[geometry].Box;
            viz::core::aabbox3df joint;
            // The three bits of corner pick minimum or maximum on x, y and z: corner 5 is binary
            // 101 and takes box[3], box[1] and box[5]. All eight are needed because a rotation can
            // make any of them the extreme one.
            for (int corner = 0; corner < 8; ++corner) {
                viz::core::vector3df p(box[corner & 1 ? 3 : 0], box[corner & 2 ? 4 : 1],
                                       box[corner & 4 ? 5 : 2]);
                bind.transformVect(p);
                inverse.transformVect(p);
                // The first corner replaces the box's default extent, which would otherwise be
                // part of the result.
                if (corner == 0)
                    joint.reset(p);
                else
                    joint.addInternalPoint(p);
            }
            c.Skin.JointBoxes = {joint.MinEdge.X, joint.MinEdge.Y, joint.MinEdge.Z,
                                 joint.MaxEdge.X, joint.MaxEdge.Y, joint.MaxEdge.Z};
            c.Skin.Weights = {1.f};
            const size_t count = static_cast<size_t>(Out.Geometries[geometry].VertexCount);
            c.Skin.InfluenceCounts.assign(count, 1);
            // Two zeros a vertex: its single influence uses joint 0 and weight 0, the only entry
            // of each list.
            c.Skin.Influences.assign(2 * count, 0);
            Out.Controllers.push_back(c);
            instance.Kind = 2;
            instance.Url = "#" + c.Name;
        }
        Instances[nodeIndex].push_back(instance);
    }

    //! The primitive as a geometry of that name; its index.
    int32_t addGeometry(const std::string& name, const SShapeDef& shape, const uint8_t low[4],
                        const uint8_t high[4])
    {
        SMeshData mesh = PrimitiveMesh::build(shape);
        PrimitiveMesh::finish(mesh, low, high, shape.Offset);
        SGeometry g;
        g.Name = name;
        // One interleaved block, as the driver's hardware buffers take it:
        // position, normal, texture coordinates (floats), colour (bytes).
        const size_t count = mesh.vertexCount();
        g.Interleaved = true;
        g.VertexCount = static_cast<int32_t>(count);
        g.Stride = VertexStride;
        g.Layout.resize(4);
        // Running sums of the element sizes 12, 12 and 8; the copies below write to the same
        // offsets.
        const int32_t offsets[4] = {0, 12, 24, 32};
        for (int k = 0; k < 4; ++k) {
            g.Layout[k].Offset = offsets[k];
            g.Layout[k].Type = k == 3 ? 1 : 6;
        }
        g.VertexData.resize(count * VertexStride);
        uint8_t* out = g.VertexData.data();
        for (size_t i = 0; i < count; ++i, out += VertexStride) {
            std::memcpy(out, &mesh.Positions[3 * i], 12);
            std::memcpy(out + 12, &mesh.Normals[3 * i], 12);
            std::memcpy(out + 24, &mesh.TexCoords[2 * i], 8);
            std::memcpy(out + 32, &mesh.Colours[4 * i], 4);
        }
        SMeshBuffer b;
        b.Position = 0;
        b.Normal = 1;
        b.TexCoord0 = 2;
        b.Color = 3;
        b.Indices = std::move(mesh.Indices);
        b.FirstVertex = 0;
        b.LastVertex = static_cast<int16_t>(mesh.vertexCount() - 1);
        // The buffer covers the whole geometry, so both carry the same box, which addShape() reads
        // again for the bone's box.
        for (int k = 0; k < 6; ++k)
            b.Box[k] = g.Box[k] = mesh.Box[k];
        g.Buffers = {b};
        Out.Geometries.push_back(std::move(g));
        // Read from the size after the push, as g has been moved from.
        return static_cast<int32_t>(Out.Geometries.size()) - 1;
    }

    //! Particles born at the node's origin, rising along its +Y within a
    //! narrow cone, drawn additively in the emitter's colour.
    void addEmitter(const SEmitterDef& def)
    {
        const SRgb c = def.Colour.empty() ? SRgb() : colour(def.At.File, def.Colour);
        SEffect effect;
        effect.Name = def.Node + "-emitter-fx";
        effect.Ambient.Color = effect.Diffuse.Color = effect.Emissive.Color =
            SColor4{c.R, c.G, c.B, 255};
        effect.Specular.Color = SColor4{0, 0, 0, 255};
        Out.Effects.push_back(effect);
        // Built here and not through material(), so emitters of equal colour still get a material
        // each.
        SMaterial m;
        m.Name = def.Node + "-emitter-material";
        m.Effect = static_cast<int32_t>(Out.Effects.size()) - 1;
        m.Additive = true;
        m.Color = SColor4{c.R, c.G, c.B, 255};
        m.Transparent = 1;
        m.BackFaceCulling = false;
        Out.Materials.push_back(m);
        SEmitter e;
        e.Name = def.Node + "-emitter";
        e.Shape = 0;
        e.ShapeBlock = {0.f, 0.f, 0.f};
        e.MaxParticles = def.Count;
        e.BirthRate = def.Rate;
        e.Life = def.Life;
        e.TargetSize = def.Size;
        e.Speed = def.Speed;
        e.DirectionKind = 1;
        e.DirectionBlock = {0.f, 1.f, 0.f, 0.2f};
        Out.Emitters.push_back(e);
        SInstance instance;
        instance.Kind = 9;
        instance.Url = "#" + e.Name;
        // Points at the material pushed above, which is still the last one.
        instance.Bindings = {SBinding{"", "", static_cast<int32_t>(Out.Materials.size()) - 1}};
        Instances[NodeIndex.at(def.Node)].push_back(instance);
    }

    void addCamera(const SCameraDef& def)
    {
        SCamera camera;
        camera.Name = def.Node + "-camera";
        camera.XFovOrMag = def.Fov;
        camera.Aspect = def.Aspect;
        camera.Target = def.Look.empty() ? "" : "#" + def.Look;
        Out.Cameras.push_back(camera);
        SInstance instance;
        instance.Kind = 1;
        instance.Url = "#" + camera.Name;
        Instances[NodeIndex.at(def.Node)].push_back(instance);
    }

    void addLight(const SLightDef& def)
    {
        SLight light;
        light.Name = def.Node + "-light";
        // The enumerator's number goes into the record as it is, so the values of E_LIGHT_KIND
        // must not be renumbered.
        light.Kind = static_cast<uint32_t>(def.Kind);
        const SRgb c = colour(def.At.File, def.Colour);
        light.Color = SColor4{c.R, c.G, c.B, 255};
        // The record scales the colour bytes by intensity / 255.
        light.Intensity = def.Intensity;
        Out.Lights.push_back(light);
        SInstance instance;
        instance.Kind = 4;
        instance.Url = "#" + light.Name;
        Instances[NodeIndex.at(def.Node)].push_back(instance);
    }

    //! One track a node and channel. A stepped key holds its value up to
    //! the next key: a copy of it stands at the next key's time, before it.
    void animate()
    {
        // These index both types and the arrays in tracks, so a new channel needs its place in all
        // of them.
        enum
        {
            Position,
            Turn,
            Scale,
            Visible,
            Channels
        };
        const int32_t types[Channels] = {1, 5, 10, 20};
        struct SKey
        {
            int32_t Time;
            std::vector<float> Value;
            bool Step;
        };
        // Keeps the nodes in the order of their first keys; the map alone would sort them by name.
        std::vector<std::string> order;
        std::map<std::string, std::array<std::vector<SKey>, Channels>> tracks;
        for (const SKeyDef& key : S.Keys) {
            // Has to come before the lookup below, which creates the entry.
            if (!tracks.count(key.Node))
                order.push_back(key.Node);
            auto& channels = tracks[key.Node];
            if (key.HasPosition)
                channels[Position].push_back(
                    {key.Time, {key.Position[0], key.Position[1], key.Position[2]}, key.Step});
            if (key.HasTurn) {
                float q[4];
                rotation(key.Turn, q);
                channels[Turn].push_back({key.Time, {q[0], q[1], q[2], q[3]}, key.Step});
            }
            if (key.HasScale)
                channels[Scale].push_back(
                    {key.Time, {key.Scale[0], key.Scale[1], key.Scale[2]}, key.Step});
            if (key.Visible >= 0)
                channels[Visible].push_back({key.Time, {key.Visible ? 1.f : 0.f}, key.Step});
        }
        for (const std::string& node : order) {
            for (int c = 0; c < Channels; ++c) {
                const std::vector<SKey>& keys = tracks[node][c];
                if (keys.empty())
                    continue;
                std::vector<int32_t> times;
                std::vector<float> values;
                for (size_t k = 0; k < keys.size(); ++k) {
                    times.push_back(keys[k].Time);
                    values.insert(values.end(), keys[k].Value.begin(), keys[k].Value.end());
                    // A stepped key of value 1 at 0 ms followed by value 2 at 500 ms gives times
                    // 0, 500, 500 and values 1, 1, 2. The last key has nothing to hold up to and
                    // gets no copy.
                    if (keys[k].Step && k + 1 < keys.size()) {
                        times.push_back(keys[k + 1].Time);
                        values.insert(values.end(), keys[k].Value.begin(), keys[k].Value.end());
                    }
                }
                Out.Animation.Animations.push_back(
                    SAnimationLibrary::keyed(node, types[c], times, CSceneWriter::floats(values)));
            }
        }
        std::map<std::pair<std::string, int>, std::pair<std::vector<int32_t>, std::vector<float>>>
            weights;
        std::map<std::pair<std::string, int>, bool> stepped;
        for (const SWeightDef& w : S.Weights) {
            auto& track = weights[{w.Morph, w.Target}];
            // The same hold as for node keys, made when the later key arrives: its time is pushed
            // with the previous value before its own pair.
            if (!track.first.empty() && stepped[{w.Morph, w.Target}]) {
                track.first.push_back(w.Time);
                track.second.push_back(track.second.back());
            }
            track.first.push_back(w.Time);
            track.second.push_back(w.Weight);
            stepped[{w.Morph, w.Target}] = w.Step;
        }
        // Source targets count from 1 and the track's from 0, so target 1 is written as 0.
        for (const auto& track : weights)
            Out.Animation.Animations.push_back(SAnimationLibrary::morphWeights(
                track.first.first, static_cast<uint8_t>(track.first.second - 1), track.second.first,
                track.second.second));
        for (const SClipDef& clip : S.Clips)
            Out.Animation.Clips.push_back(SAnimationClip{clip.Name, clip.Start, clip.End});
        // Gathers the texts of one time into one key. The map puts the times in ascending order
        // whatever the source's order, while texts at the same time keep theirs.
        std::map<int32_t, std::vector<std::string>> events;
        for (const SEventDef& event : S.Events)
            events[event.Time].push_back(event.Text);
        Out.Animation.HasEvents = !events.empty();
        for (auto& e : events)
            Out.Animation.Events.push_back(SAnimationEventKey{e.first, e.second});
    }

    // A reference, as are the pointers in MorphOf, so the source must outlive the assembly.
    const SSceneSource& S;
    SScene Out;
    std::map<std::string, size_t> NodeIndex;
    std::vector<std::vector<size_t>> Children;
    std::vector<std::vector<SInstance>> Instances;
    // From a look to its index in Out.Materials.
    std::map<SLook, int32_t> Looks;
    // Material names given out by material(), kept to number the repeats.
    std::set<std::string> Names;
    std::map<std::string, int32_t> Images;
    // How often each "<node>-<shape>" name has been used, counted from 1.
    std::map<std::string, int> ShapeCount;
    std::map<std::string, const SMorphDef*> MorphOf;
    std::map<std::string, std::string> SkinOf;
    std::set<std::string> Bones;
};

} // namespace

SScene SceneAssembler::assemble(const SSceneSource& source)
{
    return CAssembly(source).run();
}

} // namespace scene
} // namespace tools
