/*
 * Turns a tree of named parts into a complete scene in memory, ready for the scene writer.
 * stepsObjectScene lays down one effect, one material and one box mesh, then walks each part
 * twice: node builds the hierarchy, and addMorphs collects the morph controllers that the
 * hierarchy refers to. The two walks meet only through name strings, so a naming rule changed in
 * one has to change in the other.
 */
#include "tests/support/StepsSceneBuilder.h"

#include <algorithm>

#include "tools/bdae/CSceneWriter.h"

namespace test
{

using namespace tools::bdae;

namespace
{

//! A box from -1 to 1 on every axis.
SGeometry boxGeometry()
{
    SGeometry g;
    g.Name = "box";
    SStream positions;
    positions.Type = 6;
    std::vector<float> corners;
    // Bits 0, 1 and 2 of i choose the sign of x, y and z, so corner 5 (binary 101) is (1, -1, 1).
    // The index list below depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        corners.push_back(i & 1 ? 1.f : -1.f);
        corners.push_back(i & 2 ? 1.f : -1.f);
        corners.push_back(i & 4 ? 1.f : -1.f);
    }
    positions.Values = CSceneWriter::floats(corners);
    // Counts floats, not corners: 8 corners give 24.
    positions.ValueCount = static_cast<int32_t>(corners.size());
    g.Streams = {positions};
    SMeshBuffer b;
    // Two triangles a side, wound counter-clockwise seen from outside; the first six indices are
    // the side at z = -1.
    b.Indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    b.FirstVertex = 0;
    b.LastVertex = 7;
    g.Buffers = {b};
    return g;
}

SNode node(const SStepsPart& part)
{
    SNode n;
    n.UID = n.Name = part.Name;
    std::copy(part.Position, part.Position + 3, n.Position);
    // One extent other than 0 is enough for a box, so a part may be flat along an axis.
    if (part.Half[0] != 0.f || part.Half[1] != 0.f || part.Half[2] != 0.f) {
        // The box below the part, scaled, so that the part's own scale stays 1.
        SNode box;
        box.UID = box.Name = part.Name + "_box";
        // The mesh spans -1 to 1, so a half extent serves directly as the scale: 6 gives a box 12
        // across.
        std::copy(part.Half, part.Half + 3, box.Scale);
        SInstance instance;
        instance.Kind = part.MorphTargets > 0 ? 2 : 3;
        // This has to match the controller name made in addMorphs, less the leading "#".
        instance.Url = part.MorphTargets > 0 ? "#" + part.Name + "Morph" : "#box";
        instance.Bindings = {SBinding{"", "", 0}};
        box.Instances = {instance};
        n.Children.push_back(box);
    }
    for (const SStepsPart& child : part.Children)
        n.Children.push_back(node(child));
    return n;
}

//! The morphs of the parts and their children.
void addMorphs(const SStepsPart& part, std::vector<SController>& controllers)
{
    if (part.MorphTargets > 0) {
        SController morph;
        morph.Kind = 1;
        morph.Name = part.Name + "Morph";
        morph.Morph.Base = "#box";
        // Targets and weights are filled to the same length, one entry of each per target.
        morph.Morph.Targets.assign(static_cast<size_t>(part.MorphTargets), 0);
        morph.Morph.Weights.assign(static_cast<size_t>(part.MorphTargets), 0.f);
        controllers.push_back(morph);
    }
    for (const SStepsPart& child : part.Children)
        addMorphs(child, controllers);
}

} // namespace

SStepsPart morphPart(const std::string& name, float x, float y, float z, float hx, float hy,
                     float hz, int targets)
{
    SStepsPart part = boxPart(name, x, y, z, hx, hy, hz);
    part.MorphTargets = targets;
    return part;
}

SStepsPart boxPart(const std::string& name, float x, float y, float z, float hx, float hy, float hz,
                   std::vector<SStepsPart> children)
{
    SStepsPart part;
    part.Name = name;
    part.Position[0] = x;
    part.Position[1] = y;
    part.Position[2] = z;
    part.Half[0] = hx;
    part.Half[1] = hy;
    part.Half[2] = hz;
    part.Children = std::move(children);
    return part;
}

SStepsPart nodePart(const std::string& name, float x, float y, float z)
{
    // Half extents of 0 are what make node leave out the box.
    return boxPart(name, x, y, z, 0.f, 0.f, 0.f);
}

SScene stepsObjectScene(const std::vector<SStepsPart>& parts,
                        const std::vector<SAnimationClip>& clips,
                        const std::vector<SAnimationEventKey>& events)
{
    SScene s;
    SEffect effect;
    effect.Name = "plainFx";
    effect.Emissive.Color = {200, 120, 40, 255};
    s.Effects = {effect};
    SMaterial plain;
    plain.Name = "plain";
    s.Materials = {plain};
    s.Geometries = {boxGeometry()};
    SVisualScene visual{"main", "Main", {}};
    for (const SStepsPart& part : parts) {
        visual.Nodes.push_back(node(part));
        // The morphs of every depth land in one flat list, so parts with morphs need names unique
        // within the object.
        addMorphs(part, s.Controllers);
    }
    SNode clock;
    clock.UID = clock.Name = "clock";
    visual.Nodes.push_back(clock);
    s.VisualScenes = {visual};
    s.SceneInstances = {SSceneInstance{6, "#main"}};
    // The timeline lasts at least 1000 and stretches to the latest clip end: a clip ending at 1300
    // gives 1300, one ending at 500 leaves 1000.
    int32_t end = 1000;
    for (const SAnimationClip& clip : clips)
        end = std::max(end, clip.End);
    // Two keys of three floats each, all 0, hold the node still from start to end; the name has to
    // be that of the clock node above.
    s.Animation.Animations = {SAnimationLibrary::keyed(
        "clock", 1, {0, end}, CSceneWriter::floats({0.f, 0.f, 0.f, 0.f, 0.f, 0.f}))};
    s.Animation.Clips = clips;
    s.Animation.HasEvents = !events.empty();
    s.Animation.Events = events;
    return s;
}

} // namespace test
