#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/CMatrix4.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/dimension2d.h"
#include "engine/core/line2d.h"
#include "engine/core/line3d.h"
#include "engine/core/plane3d.h"
#include "engine/core/position2d.h"
#include "engine/core/quaternion.h"
#include "engine/core/rect.h"
#include "engine/core/triangle3d.h"
#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"
#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/io/EAttributes.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace video
{
class ITexture;
} // namespace video

namespace io
{

//! One named, typed value of an attribute list. Every value can be read and
//! written as every kind; a class converts what it can and keeps these
//! defaults for the rest. The class, and so the storage, never changes.
class IAttribute : public virtual IReferenceCounted
{
public:
    virtual ~IAttribute() {}

    virtual s32 getInt() const { return 0; }
    virtual f32 getFloat() const { return 0.f; }
    virtual video::SColorf getColorf() const { return video::SColorf(1.f, 1.f, 1.f, 1.f); }
    virtual video::SColor getColor() const { return video::SColor(255, 255, 255, 255); }
    //! The wide text cut to the low 8 bits of each character.
    virtual core::stringc getString() const { return core::stringc(getStringW()); }
    virtual core::stringw getStringW() const { return core::stringw(); }
    virtual core::array<core::stringw> getArray() const { return core::array<core::stringw>(); }
    virtual bool getBool() const { return false; }
    virtual void getBinary(void* /*outData*/, s32 /*maxLength*/) const {}
    virtual core::vector3df getVector() const { return core::vector3df(0.f, 0.f, 0.f); }
    virtual core::position2di getPosition() const { return core::position2di(0, 0); }
    virtual core::rect<s32> getRect() const { return core::rect<s32>(0, 0, 0, 0); }
    virtual core::quaternion getQuaternion() const { return core::quaternion(0.f, 0.f, 0.f, 1.f); }
    virtual core::CMatrix4<f32> getMatrix() const { return core::IdentityMatrix; }
    virtual core::triangle3df getTriangle() const
    {
        const core::vector3df o(0.f, 0.f, 0.f);
        return core::triangle3df(o, o, o);
    }
    virtual core::vector2df getVector2d() const { return core::vector2df(0.f, 0.f); }
    virtual core::vector2di getVector2di() const { return core::vector2di(0, 0); }
    virtual core::line2df getLine2d() const { return core::line2df(0.f, 0.f, 1.f, 1.f); }
    virtual core::line2di getLine2di() const { return core::line2di(0, 0, 1, 1); }
    virtual core::line3df getLine3d() const { return core::line3df(0.f, 0.f, 0.f, 1.f, 1.f, 1.f); }
    virtual core::line3di getLine3di() const { return core::line3di(0, 0, 0, 1, 1, 1); }
    virtual core::dimension2di getDimension2d() const { return core::dimension2di(0, 0); }
    virtual core::aabbox3df getBBox() const
    {
        return core::aabbox3df(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f);
    }
    virtual core::plane3df getPlane() const
    {
        return core::plane3df(core::vector3df(0.f, 1.f, 0.f), -0.f);
    }
    virtual video::ITexture* getTexture() const { return nullptr; }
    virtual const c8* getEnum() const { return nullptr; }
    virtual void* getUserPointer() const { return nullptr; }

    virtual void setInt(s32 /*value*/) {}
    virtual void setFloat(f32 /*value*/) {}
    virtual void setString(const c8* /*text*/) {}
    //! Narrows the text (low 8 bits of each character) and sets that.
    virtual void setString(const wchar_t* text)
    {
        const core::stringc narrow(text);
        setString(narrow.c_str());
    }
    virtual void setArray(const core::array<core::stringw>& /*value*/) {}
    virtual void setColor(video::SColorf /*color*/) {}
    virtual void setColor(video::SColor /*color*/) {}
    virtual void setBool(bool /*value*/) {}
    virtual void setBinary(const void* /*data*/, s32 /*length*/) {}
    virtual void setVector(core::vector3df /*value*/) {}
    virtual void setPosition(core::position2di /*value*/) {}
    virtual void setRect(core::rect<s32> /*value*/) {}
    virtual void setQuaternion(core::quaternion /*value*/) {}
    virtual void setMatrix(const core::CMatrix4<f32>& /*value*/) {}
    virtual void setTriangle(core::triangle3df /*value*/) {}
    virtual void setVector2d(core::vector2df /*value*/) {}
    virtual void setVector2d(core::vector2di /*value*/) {}
    virtual void setLine2d(core::line2df /*value*/) {}
    virtual void setLine2d(core::line2di /*value*/) {}
    virtual void setLine3d(core::line3df /*value*/) {}
    virtual void setLine3d(core::line3di /*value*/) {}
    virtual void setDimension2d(core::dimension2di /*value*/) {}
    virtual void setBBox(core::aabbox3df /*value*/) {}
    virtual void setPlane(core::plane3df /*value*/) {}
    virtual void setUserPointer(void* /*value*/) {}
    //! literals is a list of texts ending with a null entry.
    virtual void setEnum(const c8* /*enumValue*/, const c8* const* /*literals*/) {}
    virtual void setTexture(video::ITexture* /*texture*/) {}

    virtual E_ATTRIBUTE_VALUE_TYPE getType() const = 0;
    //! The type name, which the XML form uses as the element name.
    virtual const wchar_t* getTypeString() const = 0;

    //! The name the list finds the value by; fixed at construction.
    const core::stringc Name;

protected:
    explicit IAttribute(const c8* name) : Name(name) {}
};

} // namespace io
} // namespace viz
