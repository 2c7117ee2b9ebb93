#pragma once

#include <cmath>

#include "engine/core/vizArray.h"
#include "engine/io/IAttributes.h"
#include "engine/os.h"
#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/IParticleEmitter.h"

namespace viz
{
namespace scene
{

//! No emission passes this many particles: their quads stay within 16-bit indices.
const u32 MAX_PARTICLES_PER_EMISSION = 16250;

//! The remainder of a random number by range, times factor; 0 for a zero range.
inline f32 randomOffset(f32 range, f32 factor = 1.0f)
{
    const f32 r = static_cast<f32>(os::Randomizer::rand());
    return range != 0.0f ? std::fmod(r, range) * factor : 0.0f;
}

/*! What every emitter kind shares: the rate, direction, colour, lifetime and angle settings,
    the clock of the last emission and the reused particle array. Interface is the kind's
    interface. */
template <class Interface> class CParticleEmitterCommon : public Interface
{
public:
    void setDirection(const core::vector3df& newDirection) override { Direction = newDirection; }
    void setMinParticlesPerSecond(u32 minPPS) override { MinParticlesPerSecond = minPPS; }
    void setMaxParticlesPerSecond(u32 maxPPS) override { MaxParticlesPerSecond = maxPPS; }
    void setMinStartColor(const video::SColor& color) override { MinStartColor = color; }
    void setMaxStartColor(const video::SColor& color) override { MaxStartColor = color; }
    const core::vector3df& getDirection() const override { return Direction; }
    u32 getMinParticlesPerSecond() const override { return MinParticlesPerSecond; }
    u32 getMaxParticlesPerSecond() const override { return MaxParticlesPerSecond; }
    const video::SColor& getMinStartColor() const override { return MinStartColor; }
    const video::SColor& getMaxStartColor() const override { return MaxStartColor; }

    virtual u32 getMinLifeTime() const { return MinLifeTime; }
    virtual u32 getMaxLifeTime() const { return MaxLifeTime; }
    virtual s32 getMaxAngleDegrees() const { return MaxAngleDegrees; }

protected:
    CParticleEmitterCommon(const core::vector3df& direction, u32 minParticlesPerSecond,
                           u32 maxParticlesPerSecond, const video::SColor& minStartColor,
                           const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax,
                           s32 maxAngleDegrees)
        : Direction(direction), MinParticlesPerSecond(minParticlesPerSecond),
          MaxParticlesPerSecond(maxParticlesPerSecond), MinStartColor(minStartColor),
          MaxStartColor(maxStartColor), MinLifeTime(lifeTimeMin), MaxLifeTime(lifeTimeMax),
          MaxAngleDegrees(maxAngleDegrees), Time(0)
    {}

    //! Min plus a random part of the range; a maximum below the minimum gives the minimum.
    static u32 randomBetween(u32 min, u32 max)
    {
        return max > min ? min + static_cast<u32>(os::Randomizer::rand()) % (max - min) : min;
    }

    /*! Adds the elapsed time; when more than one interval of the rate has passed, answers
        the number of intervals (not rounded) and drops the time gathered, else 0. */
    f32 dueIntervals(u32 timeSinceLastCall)
    {
        Time += timeSinceLastCall;
        const u32 rate = randomBetween(MinParticlesPerSecond, MaxParticlesPerSecond);
        if (!rate)
            return 0.0f;
        const f32 interval = 1000.0f / static_cast<f32>(rate);
        const f32 time = static_cast<f32>(Time);
        if (!(interval < time))
            return 0.0f;
        Time = 0;
        return time / interval;
    }

    /*! The number of particles due: the rounded count of intervals, at most twice the
        maximum rate (the minimum when that is larger) and never past
        MAX_PARTICLES_PER_EMISSION. */
    u32 dueAmount(u32 timeSinceLastCall)
    {
        const f32 intervals = dueIntervals(timeSinceLastCall);
        if (intervals == 0.0f)
            return 0;
        f32 amount = intervals + 0.5f;
        const u32 maxRate = MaxParticlesPerSecond > MinParticlesPerSecond ? MaxParticlesPerSecond
                                                                          : MinParticlesPerSecond;
        f32 cap = 2.0f * static_cast<f32>(maxRate);
        if (cap > static_cast<f32>(MAX_PARTICLES_PER_EMISSION))
            cap = static_cast<f32>(MAX_PARTICLES_PER_EMISSION);
        if (amount > cap)
            amount = cap;
        return static_cast<u32>(amount);
    }

    /*! Finishes a particle whose position is set: birth now, the velocity turned by up to
        the maximum angle, a lifetime and a colour, in that order of random numbers. */
    void finishParticle(SParticle& p, u32 now, const core::vector3df& velocity) const
    {
        p.startTime = now;
        p.vector = velocity;
        // The angle goes by its magnitude and never past a full turn.
        const s64 magnitude = MaxAngleDegrees < 0 ? -static_cast<s64>(MaxAngleDegrees)
                                                  : static_cast<s64>(MaxAngleDegrees);
        const s32 maxAngle = magnitude > 360 ? 360 : static_cast<s32>(magnitude);
        if (maxAngle) {
            const auto angle = [maxAngle]() {
                return static_cast<f64>(os::Randomizer::rand() % (2 * maxAngle) - maxAngle);
            };
            p.vector.rotateXYBy(angle());
            p.vector.rotateYZBy(angle());
            p.vector.rotateXZBy(angle());
        }
        p.endTime = now + randomBetween(MinLifeTime, MaxLifeTime);
        const f32 t = static_cast<f32>(os::Randomizer::rand() % 100) / 100.0f;
        p.color = pullColor(MinStartColor, MaxStartColor, t);
        p.startColor = p.color;
        p.startVector = p.vector;
    }

    /*! One emission of the particles due, each placed by place(position) before its
        velocity, lifetime and colour are drawn. */
    template <class Place>
    s32 emitPlaced(u32 now, u32 timeSinceLastCall, SParticle*& outArray, Place place)
    {
        const u32 amount = dueAmount(timeSinceLastCall);
        if (!amount)
            return 0;
        startEmission();
        for (u32 i = 0; i < amount; ++i) {
            SParticle p;
            place(p.pos);
            finishParticle(p, now, Direction);
            Particles.push_back(p);
        }
        return finishEmission(outArray);
    }

    //! Empties the particle array, keeping its storage.
    void startEmission() { Particles.set_used(0); }

    //! The particles gathered, through outArray.
    s32 finishEmission(SParticle*& outArray)
    {
        if (Particles.empty())
            return 0;
        outArray = Particles.pointer();
        return static_cast<s32>(Particles.size());
    }

    /*! Particles at vertices of the mesh: with everyVertex, amount rounds over every vertex
        of every buffer; else one per round from buffer mbNumber (a random one when
        negative) and a random vertex of it. A buffer out of range or without vertices
        yields nothing for its round. */
    void emitFromMesh(const IMesh* mesh, u32 mbCount, u32 now, u32 amount, s32 mbNumber,
                      bool everyVertex, bool useNormal, f32 normalModifier)
    {
        const u32 bufferCount = mesh ? mesh->getMeshBufferCount() : 0;
        if (!bufferCount)
            return;
        const f32 inverse = 1.0f / (normalModifier != 0.0f ? normalModifier : 1.0f);
        const auto emitVertex = [&](const IMeshBuffer* buffer, u32 v) {
            SParticle p;
            p.pos = buffer->getPosition(v);
            finishParticle(p, now, useNormal ? buffer->getNormal(v) * inverse : Direction);
            Particles.push_back(p);
        };
        for (u32 round = 0; round < amount; ++round) {
            if (everyVertex) {
                for (u32 b = 0; b < bufferCount; ++b) {
                    const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
                    for (u32 v = 0; buffer && v < buffer->getVertexCount(); ++v) {
                        if (Particles.size() >= MAX_PARTICLES_PER_EMISSION)
                            return;
                        emitVertex(buffer, v);
                    }
                }
                continue;
            }
            u32 b = 0;
            if (mbNumber < 0) {
                if (!mbCount)
                    continue;
                b = static_cast<u32>(os::Randomizer::rand()) % mbCount;
            } else {
                b = static_cast<u32>(mbNumber);
            }
            const IMeshBuffer* buffer = b < bufferCount ? mesh->getMeshBuffer(b) : nullptr;
            if (!buffer || !buffer->getVertexCount())
                continue;
            emitVertex(buffer, static_cast<u32>(os::Randomizer::rand()) % buffer->getVertexCount());
        }
    }

    void writeCommonAttributes(io::IAttributes* out) const
    {
        out->addVector3d("Direction", Direction);
        out->addInt("MinParticlesPerSecond", static_cast<s32>(MinParticlesPerSecond));
        out->addInt("MaxParticlesPerSecond", static_cast<s32>(MaxParticlesPerSecond));
        out->addColor("MinStartColor", MinStartColor);
        out->addColor("MaxStartColor", MaxStartColor);
        out->addInt("MinLifeTime", static_cast<s32>(MinLifeTime));
        out->addInt("MaxLifeTime", static_cast<s32>(MaxLifeTime));
        out->addInt("MaxAngleDegrees", MaxAngleDegrees);
    }

    /*! Reads the shared settings by name, correcting a zero direction, rates outside 1 to
        200 or out of order and lifetimes out of order; the index of "MaxAngleDegrees". */
    s32 readCommonAttributes(io::IAttributes* in)
    {
        Direction = in->getAttributeAsVector3d("Direction");
        if (Direction.getLength() == 0.0f)
            Direction.set(0, 0.01f, 0);
        MinParticlesPerSecond = static_cast<u32>(in->getAttributeAsInt("MinParticlesPerSecond"));
        if (!MinParticlesPerSecond)
            MinParticlesPerSecond = 1;
        MaxParticlesPerSecond = static_cast<u32>(in->getAttributeAsInt("MaxParticlesPerSecond"));
        if (!MaxParticlesPerSecond)
            MaxParticlesPerSecond = 1;
        if (MaxParticlesPerSecond > 200)
            MaxParticlesPerSecond = 200;
        if (MinParticlesPerSecond > MaxParticlesPerSecond)
            MinParticlesPerSecond = MaxParticlesPerSecond;
        MinStartColor = in->getAttributeAsColor("MinStartColor");
        MaxStartColor = in->getAttributeAsColor("MaxStartColor");
        MinLifeTime = static_cast<u32>(in->getAttributeAsInt("MinLifeTime"));
        MaxLifeTime = static_cast<u32>(in->getAttributeAsInt("MaxLifeTime"));
        if (MaxLifeTime < MinLifeTime)
            MaxLifeTime = MinLifeTime;
        MaxAngleDegrees = in->getAttributeAsInt("MaxAngleDegrees");
        return in->findAttribute("MaxAngleDegrees");
    }

    core::vector3df Direction;
    u32 MinParticlesPerSecond;
    u32 MaxParticlesPerSecond;
    video::SColor MinStartColor;
    video::SColor MaxStartColor;
    u32 MinLifeTime;
    u32 MaxLifeTime;
    s32 MaxAngleDegrees;
    u32 Time;
    core::array<SParticle> Particles;
};

//! The settings of the emitters that emit from mesh vertices.
template <class Interface>
class CParticleVertexEmitterCommon : public CParticleEmitterCommon<Interface>
{
public:
    void setUseNormalDirection(bool useNormalDirection = true) override
    {
        UseNormalDirection = useNormalDirection;
    }
    void setNormalDirectionModifier(f32 normalDirectionModifier) override
    {
        NormalDirectionModifier = normalDirectionModifier;
    }
    void setEveryMeshVertex(bool everyMeshVertex = true) override
    {
        EveryMeshVertex = everyMeshVertex;
    }
    bool isUsingNormalDirection() const override { return UseNormalDirection; }
    f32 getNormalDirectionModifier() const override { return NormalDirectionModifier; }
    bool getEveryMeshVertex() const override { return EveryMeshVertex; }
    virtual bool getUseNormalDirection() const { return UseNormalDirection; }
    virtual s32 getMBNumber() const { return MBNumber; }

protected:
    CParticleVertexEmitterCommon(bool useNormalDirection, const core::vector3df& direction,
                                 f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex,
                                 u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
                                 const video::SColor& minStartColor,
                                 const video::SColor& maxStartColor, u32 lifeTimeMin,
                                 u32 lifeTimeMax, s32 maxAngleDegrees)
        : CParticleEmitterCommon<Interface>(direction, minParticlesPerSecond, maxParticlesPerSecond,
                                            minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
                                            maxAngleDegrees),
          MBNumber(mbNumber), MBCount(0), EveryMeshVertex(everyMeshVertex),
          UseNormalDirection(useNormalDirection), NormalDirectionModifier(normalDirectionModifier)
    {}

    //! One emission from the vertices of mesh (null emits nothing).
    s32 emitFrom(const IMesh* mesh, u32 now, u32 timeSinceLastCall, SParticle*& outArray)
    {
        const u32 amount = this->dueAmount(timeSinceLastCall);
        if (!amount)
            return 0;
        this->startEmission();
        this->emitFromMesh(mesh, MBCount, now, amount, MBNumber, EveryMeshVertex,
                           UseNormalDirection, NormalDirectionModifier);
        return this->finishEmission(outArray);
    }

    s32 MBNumber;
    u32 MBCount;
    bool EveryMeshVertex;
    bool UseNormalDirection;
    f32 NormalDirectionModifier;
};

} // namespace scene
} // namespace viz
