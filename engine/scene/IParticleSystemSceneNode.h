/*
 * Declares the abstract node that joins one emitter to a list of affectors and draws the living
 * particles as quads. A caller makes an emitter or affector with a create operation, hands it over
 * with setEmitter() or addAffector(), and then releases its own reference, because the node takes
 * one for itself. From then on the emitter delivers newborn particles through emitt(), the
 * affectors change them, and the node's size, billboard and transparency settings shape the
 * drawing. Creating an object alone has no effect on the node.
 */
#pragma once

#include "engine/core/dimension2d.h"
#include "engine/scene/IParticleAffector.h"
#include "engine/scene/IParticleAnimatedMeshSceneNodeEmitter.h"
#include "engine/scene/IParticleAttractionAffector.h"
#include "engine/scene/IParticleBoxEmitter.h"
#include "engine/scene/IParticleCylinderEmitter.h"
#include "engine/scene/IParticleEmitter.h"
#include "engine/scene/IParticleFadeOutAffector.h"
#include "engine/scene/IParticleGravityAffector.h"
#include "engine/scene/IParticleMeshEmitter.h"
#include "engine/scene/IParticleRingEmitter.h"
#include "engine/scene/IParticleRotationAffector.h"
#include "engine/scene/IParticleSizeAffector.h"
#include "engine/scene/IParticleSphereEmitter.h"
#include "engine/scene/IParticleSpinAffector.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

//! How the quads of a particle system face the camera.
enum E_PARTICLE_BILLBOARD_TYPE
{
    //! In the camera's view plane.
    EPBT_SCREEN = 0,
    //! Lying in the plane across the camera's up vector.
    EPBT_HORIZONTAL = 1
};

/*! A node that emits particles from one emitter, changes them with a list of affectors and
    draws each as a quad facing the camera. The create operations make emitters and
    affectors, one reference for the caller, that the node keeps nothing of. */
class IParticleSystemSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;

    // Width and height are separate, so the quads need not be square. Neither this nor the global,
    // billboard or transparency setting has a getter here, so a caller that wants to restore one
    // must remember it.
    virtual void setParticleSize(const core::dimension2d<f32>& size) = 0;
    //! Global particles stay where they were emitted when the node moves.
    virtual void setParticlesAreGlobal(bool global = true) = 0;
    // Null once setEmitter(nullptr) has removed the emitter. The result's getType() tells which
    // derived interface it can be cast to, for example EPET_BOX for IParticleBoxEmitter; the base
    // class answers EPET_POINT.
    virtual IParticleEmitter* getEmitter() = 0;
    //! Holds a reference on the emitter; null removes it.
    virtual void setEmitter(IParticleEmitter* emitter) = 0;
    //! Holds a reference and appends; one affector may serve several nodes.
    virtual void addAffector(IParticleAffector* affector) = 0;
    // There is no removal of a single affector: to take one out, clear the list and add the others
    // again in their order.
    virtual void removeAllAffectors() = 0;

    // The life time range and maxAngleDegrees have no setters in IParticleEmitter, so for this and
    // the other emitters they are best settled in the create call.
    virtual IParticleAnimatedMeshSceneNodeEmitter* createAnimatedMeshSceneNodeEmitter(
        IAnimatedMeshSceneNode* node, bool useNormalDirection = true,
        const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
        f32 normalDirectionModifier = 100.0f, s32 mbNumber = -1, bool everyMeshVertex = false,
        u32 minParticlesPerSecond = 5, u32 maxParticlesPerSecond = 10,
        const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
        const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
        u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000, s32 maxAngleDegrees = 0) = 0;
    // The default box is a flat slab, 20 by 2 by 20 units, centred on (0, 29, 0) and not on the
    // origin.
    virtual IParticleBoxEmitter*
    createBoxEmitter(const core::aabbox3df& box = core::aabbox3df(-10, 28, -10, 10, 30, 10),
                     const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
                     u32 minParticlesPerSecond = 5, u32 maxParticlesPerSecond = 10,
                     const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
                     const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
                     u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000, s32 maxAngleDegrees = 0) = 0;
    // The shape has no defaults and must be given. outlineOnly is false here, whereas
    // setOutlineOnly() called without an argument switches it on.
    virtual IParticleCylinderEmitter*
    createCylinderEmitter(const core::vector3df& center, f32 radius, const core::vector3df& normal,
                          f32 length, bool outlineOnly = false,
                          const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
                          u32 minParticlesPerSecond = 5, u32 maxParticlesPerSecond = 10,
                          const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
                          const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
                          u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000,
                          s32 maxAngleDegrees = 0) = 0;
    // mbNumber has no counterpart among the setters of IParticleMeshEmitter, unlike the mesh, the
    // normal options and everyMeshVertex.
    virtual IParticleMeshEmitter*
    createMeshEmitter(IMesh* mesh, bool useNormalDirection = true,
                      const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
                      f32 normalDirectionModifier = 100.0f, s32 mbNumber = -1,
                      bool everyMeshVertex = false, u32 minParticlesPerSecond = 5,
                      u32 maxParticlesPerSecond = 10,
                      const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
                      const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
                      u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000, s32 maxAngleDegrees = 0) = 0;
    // Returns the base interface, since a point has no shape to set and IParticleEmitter already
    // reports EPET_POINT.
    virtual IParticleEmitter*
    createPointEmitter(const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
                       u32 minParticlesPerSecond = 5, u32 maxParticlesPerSecond = 10,
                       const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
                       const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
                       u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000, s32 maxAngleDegrees = 0) = 0;
    // Radius comes before thickness; both are f32, so swapped values still compile.
    virtual IParticleRingEmitter*
    createRingEmitter(const core::vector3df& center, f32 radius, f32 ringThickness,
                      const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
                      u32 minParticlesPerSecond = 5, u32 maxParticlesPerSecond = 10,
                      const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
                      const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
                      u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000, s32 maxAngleDegrees = 0) = 0;
    virtual IParticleSphereEmitter*
    createSphereEmitter(const core::vector3df& center, f32 radius,
                        const core::vector3df& direction = core::vector3df(0.0f, 0.03f, 0.0f),
                        u32 minParticlesPerSecond = 5, u32 maxParticlesPerSecond = 10,
                        const video::SColor& minStartColor = video::SColor(255, 0, 0, 0),
                        const video::SColor& maxStartColor = video::SColor(255, 255, 255, 255),
                        u32 lifeTimeMin = 2000, u32 lifeTimeMax = 4000,
                        s32 maxAngleDegrees = 0) = 0;

    // The flags are positional: clearing affectZ alone means writing out speed, attract, affectX
    // and affectY as well.
    virtual IParticleAttractionAffector*
    createAttractionAffector(const core::vector3df& point, f32 speed = 1.0f, bool attract = true,
                             bool affectX = true, bool affectY = true, bool affectZ = true) = 0;
    // The target colour also matters without fading, because setTransparency() pulls towards it.
    // The time is whole milliseconds here; setFadeOutTime() takes fractions.
    virtual IParticleFadeOutAffector*
    createFadeOutParticleAffector(const video::SColor& targetColor = video::SColor(0, 0, 0, 0),
                                  u32 timeNeededToFadeOut = 1000) = 0;
    // The gravity is the velocity a particle ends with, not an acceleration. With both defaults a
    // particle leaves at 0.03 upwards and after 1000 ms moves at 0.03 downwards.
    virtual IParticleGravityAffector*
    createGravityAffector(const core::vector3df& gravity = core::vector3df(0.0f, -0.03f, 0.0f),
                          u32 timeForceLost = 1000) = 0;
    // Speed comes first and the pivot second, both as vectors, so a swap compiles. At 5 degrees
    // per second a full turn about one axis takes 72 seconds.
    virtual IParticleRotationAffector* createRotationAffector(
        const core::vector3df& speed = core::vector3df(5.0f, 5.0f, 5.0f),
        const core::vector3df& pivotPoint = core::vector3df(0.0f, 0.0f, 0.0f)) = 0;
    // With targetSize 10 and variation 20, particles grow to sizes between 8 and 10.
    virtual IParticleSizeAffector* createSizeAffector(f32 targetSize = 1.0f, f32 variation = 0.0f,
                                                      u32 growTime = 1000, u32 fadeTime = 0) = 0;
    // With spinTime 1000 and variation 25 a turn takes between 750 and 1000 ms. The time is
    // unsigned here, so a negative argument wraps to a huge value instead of giving 0 as in
    // setSpinTime().
    virtual IParticleSpinAffector* createSpinAffector(u32 spinTime = 1000,
                                                      f32 variation = 0.0f) = 0;

    virtual u32 getNumberOfParticles() const = 0;
    virtual void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) = 0;
    //! Below 1 the colours are pulled towards the fade-out affector's target when drawn.
    virtual void setTransparency(f32 transparency) = 0;
};

} // namespace scene
} // namespace viz
