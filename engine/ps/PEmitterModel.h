#pragma once

#include "engine/VizMemory.h"
#include "engine/ps/IParticleContext.h"
#include "engine/ps/PDBox.h"
#include "engine/ps/PDCylinder.h"
#include "engine/ps/PDSphere.h"

namespace viz
{
namespace ps
{

/*! Where particles are born: a box, ball or cylinder built from the parameters at every
    restart and placed by the system's world matrix before each batch of births. */
template <class P> class PEmitterModel : public virtual IParticleContext<P>
{
public:
    typedef typename IParticleContext<P>::iterator iterator;

    PEmitterModel()
        : Domain(VIZ_NEW PDBox(core::vector3d<f32>(-1.f, -1.f, -1.f),
                               core::vector3d<f32>(1.f, 1.f, 1.f))),
          EmitterType(0), RadiusLength(2.f), Width(2.f), Height(2.f)
    {
        this->registerPParameter(EmitterType, "EmitterType");
        this->registerPParameter(RadiusLength, "RadiusLength");
        this->registerPParameter(Width, "Width");
        this->registerPParameter(Height, "Height");
    }
    ~PEmitterModel() override { delete Domain; }
    PEmitterModel(const PEmitterModel&) = delete;
    PEmitterModel& operator=(const PEmitterModel&) = delete;

    void initPEmitterModel() override
    {
        delete Domain;
        Domain = nullptr;
        switch (EmitterType) {
        case 0:
            Domain = VIZ_NEW PDBox(Width, Height, RadiusLength);
            break;
        case 1:
            Domain = VIZ_NEW PDSphere(core::vector3d<f32>(0.f, 0.f, 0.f), RadiusLength, 0.f);
            break;
        case 2:
            Domain = VIZ_NEW PDCylinder(Height, RadiusLength);
            break;
        default:
            break;
        }
    }
    void initPPosition(iterator p) override { initPPosition(p, p + 1); }
    void initPPosition(iterator first, iterator last) override
    {
        const core::CMatrix4<f32>* world = this->getWorldMatrixPtr();
        if (!Domain) {
            // Without a shape, births start at the emitter's origin.
            const core::vector3d<f32> origin =
                world ? world->getTranslation() : core::vector3d<f32>(0.f, 0.f, 0.f);
            for (iterator p = first; p != last; ++p)
                p->Position = origin;
            return;
        }
        if (world && first != last)
            Domain->transform(*world);
        PSRandom& random = this->getPRand();
        for (iterator p = first; p != last; ++p)
            p->Position = Domain->generate(random);
    }

    //! Owned; null when "EmitterType" names no shape.
    PDomain* Domain;
    s32 EmitterType;
    f32 RadiusLength;
    f32 Width;
    f32 Height;
};

} // namespace ps
} // namespace viz
