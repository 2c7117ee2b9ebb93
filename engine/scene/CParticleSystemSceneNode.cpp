/*
 * Runs and draws a particle system as one scene node. On an animation pass doParticleSystem takes
 * new particles from the emitter, lets the affectors work on the whole array in list order, then
 * moves the living ones, packs the array and refits the bounding box. render turns the survivors
 * into quads in a mesh buffer that grows with demand and is not shrunk. Emitter and affectors are
 * reference counted, and the node holds its own reference to them. Affector attributes are read
 * back by position, so writing and reading must keep the same order.
 */
#include "engine/scene/CParticleSystemSceneNode.h"

#include <cmath>
#include <initializer_list>

#include "engine/io/IAttributes.h"
#include "engine/os.h"
#include "engine/scene/CParticleAnimatedMeshSceneNodeEmitter.h"
#include "engine/scene/CParticleAttractionAffector.h"
#include "engine/scene/CParticleBoxEmitter.h"
#include "engine/scene/CParticleCylinderEmitter.h"
#include "engine/scene/CParticleFadeOutAffector.h"
#include "engine/scene/CParticleGravityAffector.h"
#include "engine/scene/CParticleMeshEmitter.h"
#include "engine/scene/CParticlePointEmitter.h"
#include "engine/scene/CParticleRingEmitter.h"
#include "engine/scene/CParticleRotationAffector.h"
#include "engine/scene/CParticleSizeAffector.h"
#include "engine/scene/CParticleSphereEmitter.h"
#include "engine/scene/CParticleSpinAffector.h"
#include "engine/scene/IAnimatedMeshSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

const core::vector3df DefaultDirection(0.0f, 0.03f, 0.0f);
const video::SColor OpaqueBlack(255, 0, 0, 0);
const video::SColor OpaqueWhite(255, 255, 255, 255);

// The caller owns the returned reference: the constructor drops it after setEmitter has taken one,
// while deserializeAttributes keeps it as the node's own.
IParticleBoxEmitter* createDefaultBoxEmitter()
{
    return new CParticleBoxEmitter(core::aabbox3df(-10, 0, -10, 5, 30, 10), DefaultDirection, 5, 10,
                                   OpaqueBlack, OpaqueWhite, 2000, 4000, 0);
}

//! v turned about the unit axis by angle radians, right-handed.
core::vector3df turned(const core::vector3df& v, const core::vector3df& axis, f32 angle)
{
    // Rodrigues' formula: the part of v along the axis stays and the rest turns. For v = (1, 0,
    // 0), axis (0, 0, 1) and a quarter turn, c is 0 and s is 1, which gives (0, 1, 0). An axis of
    // another length would distort the result.
    const f32 c = std::cos(angle);
    const f32 s = std::sin(angle);
    return v * c + axis.crossProduct(v) * s + axis * (axis.dotProduct(v) * (1.0f - c));
}

} // namespace

// rotation holds Euler angles in radians, the form in which clone passes them. A LastEmitTime of 0
// marks the clock as not yet started.
CParticleSystemSceneNode::CParticleSystemSceneNode(bool createDefaultEmitter, s32 id,
                                                   const core::vector3df& position,
                                                   const core::vector3df& rotation,
                                                   const core::vector3df& scale)
    : IParticleSystemSceneNode(id, position, core::quaternion(rotation), scale), Emitter(nullptr),
      ParticleSize(5.0f, 5.0f), LastEmitTime(0), Buffer(new SMeshBuffer),
      BillboardType(EPBT_SCREEN), ParticlesAreGlobal(true), Transparency(1.0f)
{
    // The chunks match: 64 particles need 64 * 4 = 256 vertices.
    Particles.setGranularity(64);
    Buffer->Vertices.setGranularity(256);
    Buffer->Indices.setGranularity(256);
    if (createDefaultEmitter) {
        IParticleEmitter* emitter = createDefaultBoxEmitter();
        setEmitter(emitter);
        // setEmitter has taken the node's reference, so the one from creation is given up here.
        emitter->drop();
    }
}

CParticleSystemSceneNode::~CParticleSystemSceneNode()
{
    if (Emitter)
        Emitter->drop();
    Buffer->drop();
    removeAllAffectors();
}

void CParticleSystemSceneNode::setEmitter(IParticleEmitter* emitter)
{
    // Null is accepted and leaves the node without an emitter. Particles already out are not
    // touched and live on to their end.
    exchangeReference(Emitter, emitter);
}

void CParticleSystemSceneNode::addAffector(IParticleAffector* affector)
{
    if (!affector)
        return;
    // One reference per list entry, released in removeAllAffectors. Adding the same affector twice
    // is possible and applies it twice per pass, in list order.
    affector->grab();
    AffectorList.push_back(affector);
}

void CParticleSystemSceneNode::removeAllAffectors()
{
    // The references go first, since clear discards the pointers that drop needs.
    for (u32 i = 0; i < AffectorList.size(); ++i)
        AffectorList[i]->drop();
    AffectorList.clear();
}

// Factories ------------------------------------------------------------------

IParticleAnimatedMeshSceneNodeEmitter* CParticleSystemSceneNode::createAnimatedMeshSceneNodeEmitter(
    IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
    f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex, u32 minParticlesPerSecond,
    u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
{
    // Like the other factories below, this one attaches nothing to the node: the caller owns the
    // new object, passes it to setEmitter or addAffector, and then drops its own reference.
    return new CParticleAnimatedMeshSceneNodeEmitter(
        node, useNormalDirection, direction, normalDirectionModifier, mbNumber, everyMeshVertex,
        minParticlesPerSecond, maxParticlesPerSecond, minStartColor, maxStartColor, lifeTimeMin,
        lifeTimeMax, maxAngleDegrees);
}

IParticleBoxEmitter* CParticleSystemSceneNode::createBoxEmitter(
    const core::aabbox3df& box, const core::vector3df& direction, u32 minParticlesPerSecond,
    u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
{
    return new CParticleBoxEmitter(box, direction, minParticlesPerSecond, maxParticlesPerSecond,
                                   minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
                                   maxAngleDegrees);
}

IParticleCylinderEmitter* CParticleSystemSceneNode::createCylinderEmitter(
    const core::vector3df& center, f32 radius, const core::vector3df& normal, f32 length,
    bool outlineOnly, const core::vector3df& direction, u32 minParticlesPerSecond,
    u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
{
    return new CParticleCylinderEmitter(center, radius, normal, length, outlineOnly, direction,
                                        minParticlesPerSecond, maxParticlesPerSecond, minStartColor,
                                        maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees);
}

IParticleMeshEmitter* CParticleSystemSceneNode::createMeshEmitter(
    IMesh* mesh, bool useNormalDirection, const core::vector3df& direction,
    f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex, u32 minParticlesPerSecond,
    u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
{
    return new CParticleMeshEmitter(mesh, useNormalDirection, direction, normalDirectionModifier,
                                    mbNumber, everyMeshVertex, minParticlesPerSecond,
                                    maxParticlesPerSecond, minStartColor, maxStartColor,
                                    lifeTimeMin, lifeTimeMax, maxAngleDegrees);
}

IParticleEmitter* CParticleSystemSceneNode::createPointEmitter(
    const core::vector3df& direction, u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
    const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 lifeTimeMin,
    u32 lifeTimeMax, s32 maxAngleDegrees)
{
    return new CParticlePointEmitter(direction, minParticlesPerSecond, maxParticlesPerSecond,
                                     minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
                                     maxAngleDegrees);
}

IParticleRingEmitter* CParticleSystemSceneNode::createRingEmitter(
    const core::vector3df& center, f32 radius, f32 ringThickness, const core::vector3df& direction,
    u32 minParticlesPerSecond, u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
{
    return new CParticleRingEmitter(center, radius, ringThickness, direction, minParticlesPerSecond,
                                    maxParticlesPerSecond, minStartColor, maxStartColor,
                                    lifeTimeMin, lifeTimeMax, maxAngleDegrees);
}

IParticleSphereEmitter* CParticleSystemSceneNode::createSphereEmitter(
    const core::vector3df& center, f32 radius, const core::vector3df& direction,
    u32 minParticlesPerSecond, u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
{
    return new CParticleSphereEmitter(center, radius, direction, minParticlesPerSecond,
                                      maxParticlesPerSecond, minStartColor, maxStartColor,
                                      lifeTimeMin, lifeTimeMax, maxAngleDegrees);
}

IParticleAttractionAffector* CParticleSystemSceneNode::createAttractionAffector(
    const core::vector3df& point, f32 speed, bool attract, bool affectX, bool affectY, bool affectZ)
{
    return new CParticleAttractionAffector(point, speed, attract, affectX, affectY, affectZ);
}

IParticleFadeOutAffector*
CParticleSystemSceneNode::createFadeOutParticleAffector(const video::SColor& targetColor,
                                                        u32 timeNeededToFadeOut)
{
    return new CParticleFadeOutAffector(targetColor, timeNeededToFadeOut);
}

IParticleGravityAffector*
CParticleSystemSceneNode::createGravityAffector(const core::vector3df& gravity, u32 timeForceLost)
{
    return new CParticleGravityAffector(gravity, timeForceLost);
}

IParticleRotationAffector*
CParticleSystemSceneNode::createRotationAffector(const core::vector3df& speed,
                                                 const core::vector3df& pivotPoint)
{
    return new CParticleRotationAffector(speed, pivotPoint);
}

IParticleSizeAffector* CParticleSystemSceneNode::createSizeAffector(f32 targetSize, f32 variation,
                                                                    u32 growTime, u32 fadeTime)
{
    return new CParticleSizeAffector(targetSize, variation, growTime, fadeTime);
}

IParticleSpinAffector* CParticleSystemSceneNode::createSpinAffector(u32 spinTime, f32 variation)
{
    return new CParticleSpinAffector(spinTime, variation);
}

// Animation ------------------------------------------------------------------

void CParticleSystemSceneNode::OnAnimate(u32 timeMs)
{
    ISceneNode::OnAnimate(timeMs);
    // The particles follow the os timer and not timeMs. While that timer is stopped the pass is
    // skipped whole, so nothing is emitted, moved or aged out.
    if (!os::Timer::isStopped())
        doParticleSystem(os::Timer::getTime());
}

void CParticleSystemSceneNode::doParticleSystem(u32 now)
{
    // The first pass just records the time. Without this the first step would cover the whole time
    // since the clock's zero and release a burst of particles.
    if (LastEmitTime == 0) {
        LastEmitTime = now;
        return;
    }
    // A clock that went back counts as no time at all.
    const u32 step = now >= LastEmitTime ? now - LastEmitTime : 0;
    // Also set when the clock went back, so the next step is measured from the new time.
    LastEmitTime = now;

    // A hidden node or a maximum rate of 0 stops new particles, while those already out still age
    // and move below.
    if (Emitter && IsVisible && Emitter->getMaxParticlesPerSecond()) {
        // Preset because an emitter may return 0 without writing the pointer, as
        // CParticlePointEmitter does.
        SParticle* emitted = nullptr;
        const s32 count = Emitter->emitt(now, step, emitted);
        if (count > 0 && emitted) {
            const u32 oldCount = Particles.size();
            u32 newCount = oldCount + static_cast<u32>(count);
            // The second test catches the unsigned sum wrapping round. With 3 places left and 10
            // particles emitted, the first 3 are taken and the other 7 discarded; with the array
            // already full, none are.
            if (newCount > MAX_PARTICLES || newCount < oldCount)
                newCount = oldCount < MAX_PARTICLES ? MAX_PARTICLES : oldCount;
            Particles.set_used(newCount);
            // Copied into the node's own array, because emitted points to storage that the node
            // does not own.
            for (u32 i = oldCount; i < newCount; ++i) {
                SParticle& p = Particles[i];
                p = emitted[i - oldCount];
                AbsoluteTransformation.rotateVect(p.startVector);
                // Global particles enter world space at birth, so moving the node later leaves
                // them where they are. Local ones stay relative to the node, and render adds its
                // translation.
                if (ParticlesAreGlobal)
                    AbsoluteTransformation.transformVect(p.pos);
            }
        }
    }

    // With nothing alive the bounding box keeps its last value.
    if (Particles.empty())
        return;
    // Runs before the move, so a changed vector already counts in this step. New particles are
    // included with startTime equal to now, which the size and spin affectors need for their
    // random draw; particles past their end are still in the array too.
    for (u32 i = 0; i < AffectorList.size(); ++i)
        AffectorList[i]->affect(now, Particles.pointer(), Particles.size());

    // Starts as a point at the node's position, in the same space as the particles, so the box
    // takes in the node as well.
    core::aabbox3df box(ParticlesAreGlobal ? AbsoluteTransformation.getTranslation()
                                           : core::vector3df(0, 0, 0));
    // The step as the clock counts it, not divided by 1000, whatever the name says: a vector of
    // 0.03 over a step of 20 moves a particle by 0.6.
    const f32 seconds = static_cast<f32>(step);
    u32 kept = 0;
    SParticle* particles = Particles.pointer();
    for (u32 i = 0; i < Particles.size(); ++i) {
        SParticle& p = particles[i];
        // A particle whose endTime equals now lives through this pass and goes in the next later
        // one.
        if (now > p.endTime)
            continue;
        // Moved where it is, then shifted down over the dead ones, keeping the order.
        p.pos += p.vector * seconds;
        box.addInternalPoint(p.pos);
        // With the second of three particles dead, the third moves from index 2 to 1 and kept ends
        // at 2. kept cannot pass i, so no unread particle is overwritten.
        if (kept != i)
            particles[kept] = p;
        ++kept;
    }
    Particles.set_used(kept);

    // Positions are quad centres, so the box gets a margin of half the longer side: 2.5 for the
    // default size of 5 by 5.
    const f32 grow = 0.5f * (ParticleSize.Width > ParticleSize.Height ? ParticleSize.Width
                                                                      : ParticleSize.Height);
    box.MinEdge -= core::vector3df(grow);
    box.MaxEdge += core::vector3df(grow);
    // World positions are brought back to node space, so that the buffer's box is relative to the
    // node in both modes.
    if (ParticlesAreGlobal) {
        const core::matrix4 inverse(AbsoluteTransformation, core::matrix4::EM4CONST_INVERSE);
        inverse.transformBox(box);
    }
    Buffer->BoundingBox = box;
}

// Drawing --------------------------------------------------------------------

void CParticleSystemSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible || Particles.empty() || !SceneManager)
        return;
    // The 1 is a marker that is not dereferenced: render tests renderData for null and draws when
    // it is set.
    SceneManager->registerNodeForRendering(this, &Buffer->Material, reinterpret_cast<void*>(1),
                                           ESNRP_AUTOMATIC, nullptr, 0x7FFFFFFF);
    ISceneNode::OnRegisterSceneNode();
}

void CParticleSystemSceneNode::reallocateBuffers(u32 count)
{
    // One particle takes 4 vertices and 6 indices, so 3 particles need 12 and 18.
    const u32 vertexCount = count * 4;
    const u32 indexCount = count * 6;
    if (Buffer->Vertices.size() >= vertexCount && Buffer->Indices.size() >= indexCount)
        return;
    const u32 oldVertices = Buffer->Vertices.size();
    if (oldVertices < vertexCount) {
        Buffer->Vertices.set_used(vertexCount);
        // Texture coordinates do not change from frame to frame, so they are written once, for the
        // added quads alone. Their order must match the corner order that render uses for
        // positions.
        for (u32 v = oldVertices; v + 3 < vertexCount; v += 4) {
            Buffer->Vertices[v].TCoords.set(0.0f, 0.0f);
            Buffer->Vertices[v + 1].TCoords.set(0.0f, 1.0f);
            Buffer->Vertices[v + 2].TCoords.set(1.0f, 1.0f);
            Buffer->Vertices[v + 3].TCoords.set(1.0f, 0.0f);
        }
    }
    const u32 oldIndices = Buffer->Indices.size();
    if (oldIndices < indexCount) {
        Buffer->Indices.set_used(indexCount);
        // The first new index group belongs to the first new vertex. This holds because both
        // arrays grow together, at 4 vertices to 6 indices; resizing one alone would aim the
        // indices at the wrong quads.
        u32 b = oldVertices;
        for (u32 i = oldIndices; i + 5 < indexCount; i += 6, b += 4) {
            // Two triangles share the diagonal from corner 0 to corner 2: the second quad, with b
            // = 4, gets 4, 6, 5 and 4, 7, 6. A u16 reaches 65535, so the scheme carries at most
            // 16384 quads.
            u16* group = &Buffer->Indices[i];
            group[0] = static_cast<u16>(b);
            group[1] = static_cast<u16>(b + 2);
            group[2] = static_cast<u16>(b + 1);
            group[3] = static_cast<u16>(b);
            group[4] = static_cast<u16>(b + 3);
            group[5] = static_cast<u16>(b + 2);
        }
    }
}

void CParticleSystemSceneNode::render(void* renderData)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera)
        return;

    bool sized = false;
    bool spun = false;
    const IParticleFadeOutAffector* fade = nullptr;
    // The type alone decides here: size and spin values are used as soon as such an affector is
    // listed, and with several fade-outs the last one supplies the target colour.
    for (u32 i = 0; i < AffectorList.size(); ++i) {
        switch (AffectorList[i]->getType()) {
        case EPAT_SCALE:
            sized = true;
            break;
        case EPAT_SPIN:
            spun = true;
            break;
        case EPAT_FADE_OUT:
            fade = static_cast<const IParticleFadeOutAffector*>(AffectorList[i]);
            break;
        default:
            break;
        }
    }

    core::vector3df horizontal, vertical, normal;
    // Both half axes are cross products with the camera's up vector, so the quads lie flat, at
    // right angles to it, instead of facing the camera.
    if (BillboardType == EPBT_HORIZONTAL) {
        const core::vector3df up = camera->getUpVector();
        const core::vector3df view =
            (camera->getTarget() - camera->getAbsolutePosition()).normalize();
        horizontal = view.crossProduct(up).normalize() * (0.5f * ParticleSize.Width);
        vertical = horizontal.crossProduct(up).normalize() * (0.5f * ParticleSize.Height);
        normal = up;
    } else {
        // The view matrix turns world axes into camera axes, so its elements 0, 4, 8 and the two
        // sets after them are the camera's own axes in world space. Quads built on them face the
        // screen.
        const core::matrix4& m = camera->getViewMatrix();
        horizontal.set(m[0], m[4], m[8]);
        horizontal *= 0.5f * ParticleSize.Width;
        vertical.set(m[1], m[5], m[9]);
        vertical *= -0.5f * ParticleSize.Height;
        normal.set(m[2], m[6], m[10]);
    }
    // turned needs a unit axis; normal itself goes to the vertices as it is.
    core::vector3df spinAxis = normal;
    spinAxis.normalize();

    const u32 count = Particles.size();
    // Must come before the vertex pointer is taken below, since growing the array can move its
    // storage.
    reallocateBuffers(count);

    // Without a fade-out target there is nothing to pull the colours towards.
    const bool pull = Transparency < 1.0f && fade;
    // Held at 0 from below; the upper limit comes from pull, which requires a Transparency under
    // 1.
    const f32 keep = Transparency < 0.0f ? 0.0f : Transparency;
    // Worked out once for the whole system; particles need their own pair just when a size or spin
    // affector is present.
    const core::vector3df rise = vertical - horizontal;
    const core::vector3df span = horizontal + vertical;
    video::S3DVertex* quad = Buffer->Vertices.pointer();
    for (u32 i = 0; i < count; ++i, quad += 4) {
        SParticle& p = Particles[i];
        if (pull)
            p.color = pullColor(p.color, fade->getTargetColor(), keep);
        // The corners from the diagonals v − h and h + v.
        core::vector3df up = rise;
        core::vector3df across = span;
        if (sized || spun) {
            core::vector3df h = horizontal;
            core::vector3df v = vertical;
            if (sized) {
                // The half axis is 0.5 * Width long, so the factor leaves 0.5 * p.size: with a
                // width of 5 and a size of 2, 2.5 * 2 / 5 = 1. Sized quads are therefore squares
                // with side p.size, and ParticleSize must not be 0.
                h *= p.size / ParticleSize.Width;
                v *= p.size / ParticleSize.Height;
            }
            if (spun) {
                // Both half axes turn by the same angle, which keeps the quad's shape.
                h = turned(h, spinAxis, p.spinAngle);
                v = turned(v, spinAxis, p.spinAngle);
            }
            up = v - h;
            across = h + v;
        }
        // With h = (2, 0) and v = (0, -1) the corners lie at (-2, -1), (-2, 1), (2, 1) and (2, -1)
        // from the centre, going round the quad as the index groups expect.
        quad[0].Pos = p.pos + up;
        quad[1].Pos = p.pos - across;
        quad[2].Pos = p.pos - up;
        quad[3].Pos = p.pos + across;
        for (u32 k = 0; k < 4; ++k) {
            quad[k].Normal = normal;
            quad[k].Color = p.color;
        }
    }
    Buffer->setDirty(EBT_VERTEX);
    // A call with null renderData ends here, with the quads rebuilt but nothing drawn.
    if (!renderData)
        return;

    // Global positions are already in world space and need no transform. Local ones get the node's
    // translation alone, since its rotation would turn the quads away from the axes chosen above.
    core::matrix4 world;
    if (!ParticlesAreGlobal)
        world.setTranslation(AbsoluteTransformation.getTranslation());
    driver->setTransform(video::ETS_WORLD, world);
    driver->setMaterial(Buffer->Material);
    // The counts come from the living particles and not from the buffer sizes, as the buffer may
    // still hold quads from a fuller frame.
    driver->drawVertexPrimitiveList(Buffer->getVertices(), Buffer->getIndices(), 0, count * 4,
                                    count * 2, video::EVT_STANDARD, Buffer->getPrimitiveType(),
                                    Buffer->getIndexType(), nullptr);
}

// Attributes -----------------------------------------------------------------

void CParticleSystemSceneNode::serializeAttributes(io::IAttributes* out,
                                                   io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    ISceneNode::serializeAttributes(out, options);
    out->addBool("GlobalParticles", ParticlesAreGlobal);
    out->addFloat("ParticleWidth", ParticleSize.Width);
    out->addFloat("ParticleHeight", ParticleSize.Height);
    // Without an emitter EPET_COUNT is written, which matches no case in deserializeAttributes and
    // so leads to no emitter there.
    out->addEnum("Emitter", Emitter ? static_cast<s32>(Emitter->getType()) : EPET_COUNT,
                 ParticleEmitterTypeNames);
    if (Emitter)
        Emitter->serializeAttributes(out, options);
    // An Affector entry goes directly before the attributes of its affector; the reading loop
    // relies on this sequence.
    for (u32 i = 0; i < AffectorList.size(); ++i) {
        out->addEnum("Affector", static_cast<s32>(AffectorList[i]->getType()),
                     ParticleAffectorTypeNames);
        AffectorList[i]->serializeAttributes(out);
    }
    // The extra entry of type EPAT_NONE creates no affector when it is read back.
    if (options && (options->Flags & 2))
        out->addEnum("Affector", EPAT_NONE, ParticleAffectorTypeNames);
}

void CParticleSystemSceneNode::deserializeAttributes(io::IAttributes* in,
                                                     io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    ISceneNode::deserializeAttributes(in, options);
    ParticlesAreGlobal = in->getAttributeAsBool("GlobalParticles");
    ParticleSize.Width = in->getAttributeAsFloat("ParticleWidth");
    ParticleSize.Height = in->getAttributeAsFloat("ParticleHeight");

    // Without this attribute the current emitter and the affectors stay as they are.
    if (!in->existsAttribute("Emitter"))
        return;
    // Releases the old emitter now, because Emitter is assigned directly further down.
    setEmitter(nullptr);
    IParticleEmitter* emitter = nullptr;
    switch (in->getAttributeAsEnumeration("Emitter", ParticleEmitterTypeNames)) {
    case EPET_POINT:
        emitter = new CParticlePointEmitter(DefaultDirection, 5, 10, OpaqueBlack, OpaqueWhite, 2000,
                                            4000, 0);
        break;
    case EPET_BOX:
        emitter = createDefaultBoxEmitter();
        break;
    default:
        break;
    }
    // Stored without setEmitter, so the reference from creation becomes the node's own and needs
    // no drop.
    Emitter = emitter;

    s32 index = 1;
    if (Emitter)
        index = Emitter->deserializeAttributes(0, in) + 1;

    removeAllAffectors();
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    while (index >= 0 && static_cast<u32>(index) < in->getAttributeCount()) {
        const c8* name = in->getAttributeName(index);
        // The first attribute with another name ends the affector list.
        if (!name || core::stringc(name) != "Affector")
            break;
        IParticleAffector* affector = nullptr;
        switch (in->getAttributeAsEnumeration(index, ParticleAffectorTypeNames)) {
        // The constructor values are starting points that the affector's own deserializeAttributes
        // can replace.
        case EPAT_FADE_OUT:
            affector = new CParticleFadeOutAffector(video::SColor(0, 0, 0, 0), 1000);
            break;
        case EPAT_GRAVITY:
            affector = new CParticleGravityAffector(core::vector3df(0.0f, -0.03f, 0.0f), 1000);
            break;
        case EPAT_SCALE:
            affector = new CParticleSizeAffector(1.0f, 0.0f, 1000, 0);
            break;
        case EPAT_SPIN:
            affector = new CParticleSpinAffector(1000, 0.0f);
            break;
        default:
            break;
        }
        // Steps over the Affector entry to the affector's own attributes. For a size affector
        // entered at index 5, attributes 6 to 9 are read and 10 comes back, where the next entry
        // may stand.
        ++index;
        if (affector) {
            index = affector->deserializeAttributes(index, in, options);
            addAffector(affector);
            // addAffector has taken the list's reference, so the one from creation is released.
            affector->drop();
        }
    }
}

// Cloning --------------------------------------------------------------------

ISceneNode* CParticleSystemSceneNode::clone()
{
    core::vector3df angles;
    RelativeRotation.toEuler(angles);
    // Negative angles go up by a full turn, which leaves the rotation the same: -90 degrees
    // becomes 270. The sum is done in degrees and turned back to radians for the constructor.
    for (f32* angle : {&angles.X, &angles.Y, &angles.Z})
        if (*angle < 0.0f)
            *angle = (*angle * core::RADTODEG + 360.0f) * core::DEGTORAD;
    // Built without the default emitter, as the copy of this node's emitter is attached at the
    // end.
    CParticleSystemSceneNode* node =
        new CParticleSystemSceneNode(false, ID, RelativeTranslation, angles, RelativeScale);
    node->cloneMembers(this);
    node->Buffer->Material = Buffer->Material;
    // Affectors are shared and not copied, so changing one of them later shows in both nodes. The
    // living particles are not carried over, and the new node starts empty.
    for (u32 i = 0; i < AffectorList.size(); ++i)
        node->addAffector(AffectorList[i]);
    node->ParticleSize = ParticleSize;
    // With a running clock taken over, the new node's first pass already has a real step instead
    // of just recording the time.
    node->LastEmitTime = LastEmitTime;
    node->ParticlesAreGlobal = ParticlesAreGlobal;

    IParticleEmitter* copy = nullptr;
    if (Emitter) {
        const IParticleEmitter& e = *Emitter;
        // The emitter is rebuilt from its settings, so the two nodes can be changed and can emit
        // independently. The casts rely on getType naming the concrete class.
        switch (Emitter->getType()) {
        case EPET_POINT: {
            const auto& p = static_cast<const CParticlePointEmitter&>(e);
            copy = createPointEmitter(p.getDirection(), p.getMinParticlesPerSecond(),
                                      p.getMaxParticlesPerSecond(), p.getMinStartColor(),
                                      p.getMaxStartColor(), p.getMinLifeTime(), p.getMaxLifeTime(),
                                      p.getMaxAngleDegrees());
            break;
        }
        case EPET_BOX: {
            const auto& p = static_cast<const CParticleBoxEmitter&>(e);
            copy = createBoxEmitter(p.getBox(), p.getDirection(), p.getMinParticlesPerSecond(),
                                    p.getMaxParticlesPerSecond(), p.getMinStartColor(),
                                    p.getMaxStartColor(), p.getMinLifeTime(), p.getMaxLifeTime(),
                                    p.getMaxAngleDegrees());
            break;
        }
        case EPET_CYLINDER: {
            const auto& p = static_cast<const CParticleCylinderEmitter&>(e);
            copy = createCylinderEmitter(
                p.getCenter(), p.getRadius(), p.getNormal(), p.getLength(), p.getOutlineOnly(),
                p.getDirection(), p.getMinParticlesPerSecond(), p.getMaxParticlesPerSecond(),
                p.getMinStartColor(), p.getMaxStartColor(), p.getMinLifeTime(), p.getMaxLifeTime(),
                p.getMaxAngleDegrees());
            break;
        }
        case EPET_RING: {
            const auto& p = static_cast<const CParticleRingEmitter&>(e);
            copy = createRingEmitter(p.getCenter(), p.getRadius(), p.getRingThickness(),
                                     p.getDirection(), p.getMinParticlesPerSecond(),
                                     p.getMaxParticlesPerSecond(), p.getMinStartColor(),
                                     p.getMaxStartColor(), p.getMinLifeTime(), p.getMaxLifeTime(),
                                     p.getMaxAngleDegrees());
            break;
        }
        case EPET_SPHERE: {
            const auto& p = static_cast<const CParticleSphereEmitter&>(e);
            copy = createSphereEmitter(
                p.getCenter(), p.getRadius(), p.getDirection(), p.getMinParticlesPerSecond(),
                p.getMaxParticlesPerSecond(), p.getMinStartColor(), p.getMaxStartColor(),
                p.getMinLifeTime(), p.getMaxLifeTime(), p.getMaxAngleDegrees());
            break;
        }
        case EPET_MESH: {
            const auto& p = static_cast<const CParticleMeshEmitter&>(e);
            // Both emitters use the same mesh, and the new one holds its own reference to it.
            copy = createMeshEmitter(p.getMesh(), p.getUseNormalDirection(), p.getDirection(),
                                     p.getNormalDirectionModifier(), p.getMBNumber(),
                                     p.getEveryMeshVertex(), p.getMinParticlesPerSecond(),
                                     p.getMaxParticlesPerSecond(), p.getMinStartColor(),
                                     p.getMaxStartColor(), p.getMinLifeTime(), p.getMaxLifeTime(),
                                     p.getMaxAngleDegrees());
            break;
        }
        case EPET_ANIMATED_MESH: {
            const auto& p = static_cast<const CParticleAnimatedMeshSceneNodeEmitter&>(e);
            // The copy emits from a copy of the node, which only its emitter holds.
            IAnimatedMeshSceneNode* source = p.getAnimatedMeshSceneNode();
            // A source that is not set gives a null twin, and the new emitter is then created
            // without a node.
            ISceneNode* twin = source ? source->clone() : nullptr;
            copy = createAnimatedMeshSceneNodeEmitter(
                static_cast<IAnimatedMeshSceneNode*>(twin), p.getUseNormalDirection(),
                p.getDirection(), p.getNormalDirectionModifier(), p.getMBNumber(),
                p.getEveryMeshVertex(), p.getMinParticlesPerSecond(), p.getMaxParticlesPerSecond(),
                p.getMinStartColor(), p.getMaxStartColor(), p.getMinLifeTime(), p.getMaxLifeTime(),
                p.getMaxAngleDegrees());
            // The new emitter keeps the twin alive from here on, so the reference returned by
            // clone is released.
            if (twin)
                twin->drop();
            break;
        }
        default:
            break;
        }
    }
    if (copy) {
        // setEmitter takes the new node's reference before the one from creation is dropped; the
        // other order would destroy the copy.
        node->setEmitter(copy);
        copy->drop();
    }
    return node;
}

} // namespace scene
} // namespace viz
