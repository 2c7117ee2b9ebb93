#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/IParticleSystemSceneNode.h"

namespace viz
{
namespace scene
{

/*! The classic particle system: each animation pass (while the engine timer runs) emits,
    affects, ages and moves the particles and keeps their box in node space; each drawing
    pass writes one camera-facing quad per particle into a buffer that only grows. At most
    MAX_PARTICLES particles live at once. */
class CParticleSystemSceneNode : public IParticleSystemSceneNode
{
public:
    //! 16250 quads of four vertices stay within 16-bit indices.
    static constexpr u32 MAX_PARTICLES = 16250;

    //! The rotation is in radians; detached. The default emitter is a box emitter.
    CParticleSystemSceneNode(bool createDefaultEmitter, s32 id,
                             const core::vector3df& position = core::vector3df(0, 0, 0),
                             const core::vector3df& rotation = core::vector3df(0, 0, 0),
                             const core::vector3df& scale = core::vector3df(1, 1, 1));
    ~CParticleSystemSceneNode() override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    //! Registers only while visible with particles; children likewise.
    void OnRegisterSceneNode() override;
    //! Animates children and animators, then runs the particles on the engine clock, even
    //! while hidden (which only stops the emission).
    void OnAnimate(u32 timeMs) override;
    //! Rebuilds the quads; draws them unless renderData is null.
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return Buffer->getBoundingBox(); }
    //! The one material, whatever the index.
    video::SMaterial* getMaterial(u32) override { return &Buffer->Material; }
    u32 getMaterialCount() const override { return 1; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_PARTICLE_SYSTEM; }
    //! Shares the affectors; rebuilds the emitter by its kind; copies no particle.
    ISceneNode* clone() override;

    void setParticleSize(const core::dimension2d<f32>& size) override { ParticleSize = size; }
    void setParticlesAreGlobal(bool global = true) override { ParticlesAreGlobal = global; }
    IParticleEmitter* getEmitter() override { return Emitter; }
    void setEmitter(IParticleEmitter* emitter) override;
    void addAffector(IParticleAffector* affector) override;
    void removeAllAffectors() override;

    IParticleAnimatedMeshSceneNodeEmitter* createAnimatedMeshSceneNodeEmitter(
        IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
        f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex, u32 minParticlesPerSecond,
        u32 maxParticlesPerSecond, const video::SColor& minStartColor,
        const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax,
        s32 maxAngleDegrees) override;
    IParticleBoxEmitter* createBoxEmitter(const core::aabbox3df& box,
                                          const core::vector3df& direction,
                                          u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
                                          const video::SColor& minStartColor,
                                          const video::SColor& maxStartColor, u32 lifeTimeMin,
                                          u32 lifeTimeMax, s32 maxAngleDegrees) override;
    IParticleCylinderEmitter*
    createCylinderEmitter(const core::vector3df& center, f32 radius, const core::vector3df& normal,
                          f32 length, bool outlineOnly, const core::vector3df& direction,
                          u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
                          const video::SColor& minStartColor, const video::SColor& maxStartColor,
                          u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees) override;
    IParticleMeshEmitter*
    createMeshEmitter(IMesh* mesh, bool useNormalDirection, const core::vector3df& direction,
                      f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex,
                      u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
                      const video::SColor& minStartColor, const video::SColor& maxStartColor,
                      u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees) override;
    IParticleEmitter* createPointEmitter(const core::vector3df& direction,
                                         u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
                                         const video::SColor& minStartColor,
                                         const video::SColor& maxStartColor, u32 lifeTimeMin,
                                         u32 lifeTimeMax, s32 maxAngleDegrees) override;
    IParticleRingEmitter* createRingEmitter(const core::vector3df& center, f32 radius,
                                            f32 ringThickness, const core::vector3df& direction,
                                            u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
                                            const video::SColor& minStartColor,
                                            const video::SColor& maxStartColor, u32 lifeTimeMin,
                                            u32 lifeTimeMax, s32 maxAngleDegrees) override;
    IParticleSphereEmitter*
    createSphereEmitter(const core::vector3df& center, f32 radius, const core::vector3df& direction,
                        u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
                        const video::SColor& minStartColor, const video::SColor& maxStartColor,
                        u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees) override;

    IParticleAttractionAffector* createAttractionAffector(const core::vector3df& point, f32 speed,
                                                          bool attract, bool affectX, bool affectY,
                                                          bool affectZ) override;
    IParticleFadeOutAffector* createFadeOutParticleAffector(const video::SColor& targetColor,
                                                            u32 timeNeededToFadeOut) override;
    IParticleGravityAffector* createGravityAffector(const core::vector3df& gravity,
                                                    u32 timeForceLost) override;
    IParticleRotationAffector* createRotationAffector(const core::vector3df& speed,
                                                      const core::vector3df& pivotPoint) override;
    IParticleSizeAffector* createSizeAffector(f32 targetSize, f32 variation, u32 growTime,
                                              u32 fadeTime) override;
    IParticleSpinAffector* createSpinAffector(u32 spinTime, f32 variation) override;

    u32 getNumberOfParticles() const override { return Particles.size(); }
    void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) override { BillboardType = type; }
    void setTransparency(f32 transparency) override { Transparency = transparency; }

    //! One update at the engine time now: emission, affectors, ageing, moving, the box.
    void doParticleSystem(u32 now);
    const core::array<SParticle>& getParticles() const { return Particles; }
    const core::array<IParticleAffector*>& getAffectors() const { return AffectorList; }
    //! The quads and the material.
    const SMeshBuffer* getBuffer() const { return Buffer; }

private:
    //! Room for the quads of count particles, new slots with their texture coordinates and
    //! indices; never shrinks.
    void reallocateBuffers(u32 count);

    core::array<IParticleAffector*> AffectorList;
    IParticleEmitter* Emitter;
    core::array<SParticle> Particles;
    core::dimension2d<f32> ParticleSize;
    u32 LastEmitTime;
    SMeshBuffer* Buffer;
    E_PARTICLE_BILLBOARD_TYPE BillboardType;
    bool ParticlesAreGlobal;
    f32 Transparency;
};

} // namespace scene
} // namespace viz
