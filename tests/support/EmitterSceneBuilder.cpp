/*
 * Builds a minimal particle scene in code: one emitter drawn with a red material, and one node
 * carrying the forces that act on it. The parts find each other by "#name" references, so a
 * renamed part needs its references changed too.
 */
#include "tests/support/EmitterSceneBuilder.h"

namespace test
{

using namespace tools::bdae;

SEmitter stillEmitter(const char* name)
{
    SEmitter e;
    e.Name = name;
    e.Shape = 0;
    e.ShapeBlock = {0.f, 0.f, 0.f};
    // One particle at most, with a life of 100.
    e.MaxParticles = 1;
    e.BirthRate = 1.f;
    e.Life = 100.f;
    e.TargetSize = 1.f;
    e.DirectionKind = 1;
    e.DirectionBlock = {0.f, 0.f, 1.f, 0.f};
    return e;
}

SScene emitterScene(const SEmitter& emitter, const std::vector<SForce>& forces)
{
    SScene s;
    s.Images = {SImage{"white", "white.png"}};
    SEffect effect;
    effect.Name = "redFx";
    effect.Diffuse.Color = {255, 0, 0, 255};
    s.Effects = {effect};
    SMaterial red;
    red.Name = "red";
    red.AnimationTarget = "#redFx";
    red.BaseImage = 0;
    red.Color = {255, 0, 0, 255};
    red.Transparent = 1;
    red.BackFaceCulling = false;
    s.Materials = {red};
    s.Emitters = {emitter};
    s.Forces = forces;

    SNode emitterNode;
    emitterNode.UID = "emitterNode";
    emitterNode.Name = "emitterNode";
    SInstance instance;
    instance.Kind = 9;
    instance.Url = "#" + emitter.Name;
    instance.Bindings = {SBinding{"", "", 0}};
    // The emitter refers to the node that holds the forces, not to each force by name.
    instance.Forces = {"#forceNode"};
    emitterNode.Instances = {instance};

    SNode forceNode;
    forceNode.UID = "forceNode";
    forceNode.Name = "forceNode";
    // One instance is added per force; with an empty list the node still exists, so the emitter's
    // reference to it keeps a target.
    for (const SForce& force : forces) {
        SInstance f;
        f.Kind = 10;
        f.Url = "#" + force.Name;
        forceNode.Instances.push_back(f);
    }
    s.VisualScenes = {SVisualScene{"main", "Main", {emitterNode, forceNode}}};
    s.SceneInstances = {SSceneInstance{6, "#main"}};
    return s;
}

} // namespace test
