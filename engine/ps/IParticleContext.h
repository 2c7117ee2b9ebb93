#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/CMatrix4.h"
#include "engine/ps/PSRandom.h"
#include "engine/video/S3DVertex.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace ps
{

template <class P> class PForce;

//! What a system draws: its vertices as component arrays over one buffer,
//! 16-bit indices, the vertices each particle has and how many particles
//! were written (never more than the buffer holds).
struct SRenderData
{
    video::S3DVertexComponentArrays Arrays{};
    std::vector<u16> Indices;
    u32 VerticesPerParticle = 0;
    u32 ParticleCount = 0;
};

/*! What the parts of one particle system share: the particles in birth order, the registry of
    named parameters (name → address of the storage inside the system), the clock, and the
    hooks each model implements. The system base and every model derive from it virtually, so
    that a system holds exactly one. */
template <class P> class IParticleContext
{
public:
    //! Particles are contiguous; an iterator is the address of one.
    typedef P* iterator;
    //! A system never holds more particles than one draw of 16-bit indices
    //! can reach with four vertices each.
    static constexpr s32 MaxLiveParticles = 16384;

    IParticleContext() : CurrentTime(0.f), PreviousTime(0.f), TimeStep(0.f) {}
    virtual ~IParticleContext() {}

    //! Enters name → address of storage; a name already present keeps its
    //! first entry.
    template <class T> void registerPParameter(T& storage, const c8* name)
    {
        Parameters.emplace(name, static_cast<void*>(&storage));
    }
    //! Stores the value when the name has storage; an unknown name is
    //! entered without storage.
    template <class T> void setParameter(const c8* name, T value)
    {
        if (void* address = getParameter(name))
            *static_cast<T*>(address) = value;
    }
    //! The registered address; null for a name not registered, which is
    //! then entered with a null address.
    void* getParameter(const c8* name)
    {
        if (!name)
            return nullptr;
        const auto found = Parameters.find(name);
        if (found != Parameters.end())
            return found->second;
        Parameters.emplace(name, nullptr);
        return nullptr;
    }

    iterator begin() { return Particles.data(); }
    iterator end() { return Particles.data() + Particles.size(); }
    s32 getParticleCount() const { return static_cast<s32>(Particles.size()); }

    virtual const SRenderData& getRenderData(int key) = 0;
    virtual s32 getRenderBufferSizeNeeded() const = 0;
    virtual void setRenderBuffer(void* buffer, unsigned long size) = 0;
    virtual PSRandom& getPRand() = 0;
    virtual const core::CMatrix4<f32>* getWorldMatrixPtr() const = 0;

    virtual void initGenerationModel() = 0;
    virtual iterator generateParticles() = 0;

    virtual void initPSizeModel() = 0;
    virtual void initPSize(iterator one) = 0;
    virtual void applyPSize(iterator one) = 0;
    virtual void initPSize(iterator first, iterator last) = 0;
    virtual void applyPSize(iterator first, iterator last) = 0;

    virtual void initPColorModel() = 0;
    virtual void initPColor(iterator one) = 0;
    virtual void applyPColor(iterator one) = 0;
    virtual void initPColor(iterator first, iterator last) = 0;
    virtual void applyPColor(iterator first, iterator last) = 0;

    virtual void initPEmitterModel() = 0;
    virtual void initPPosition(iterator one) = 0;
    virtual void initPPosition(iterator first, iterator last) = 0;

    virtual void initPMotionModel() = 0;
    virtual void initPMotion(iterator one) = 0;
    virtual void initPMotion(iterator first, iterator last) = 0;
    virtual void applyPMotion(iterator one) = 0;
    virtual void applyPMotion(iterator first, iterator last) = 0;

    virtual int addPForce(PForce<P>* force) = 0;
    virtual void removePForce(PForce<P>* force) = 0;
    virtual void removePForce(int index) = 0;
    virtual void initPForcesModel() = 0;
    virtual void initPForces(iterator one) = 0;
    virtual void applyPForces(iterator one) = 0;
    virtual void initPForces(iterator first, iterator last) = 0;
    virtual void applyPForces(iterator first, iterator last) = 0;

    virtual void initPSpinModel() = 0;
    virtual void initPSpin(iterator one) = 0;
    virtual void applyPSpin(iterator one) = 0;
    virtual void initPSpin(iterator first, iterator last) = 0;
    virtual void applyPSpin(iterator first, iterator last) = 0;

    virtual void initPLifeModel() = 0;
    virtual void initPLife(iterator one) = 0;
    virtual void applyPLife(iterator one) = 0;
    virtual void initPLife(iterator first, iterator last) = 0;
    virtual void applyPLife(iterator first, iterator last) = 0;

    virtual void initPRenderDataModel() = 0;
    virtual void initPRenderData(iterator one) = 0;
    virtual void applyPRenderData(iterator one) = 0;
    virtual void initPRenderData(iterator first, iterator last) = 0;
    virtual void applyPRenderData(iterator first, iterator last) = 0;

    std::vector<P> Particles;
    //! Ordered byte-wise, letter case counting.
    std::map<std::string, void*, std::less<>> Parameters;
    //! Seconds.
    f32 CurrentTime;
    f32 PreviousTime;
    f32 TimeStep;
};

} // namespace ps
} // namespace viz
