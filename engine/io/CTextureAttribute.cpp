/*
 * Holds a texture as an attribute value that can also be read and set as text. Both the
 * constructor and setString go through setTexture, which keeps the reference count right when the
 * value changes. The driver is held too, because setString needs it to turn a name into a texture.
 */
#include "engine/io/CTextureAttribute.h"

#include <cstring>

#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace io
{

CTextureAttribute::CTextureAttribute(const c8* name, video::ITexture* texture,
                                     video::IVideoDriver* driver)
    : IAttribute(name), Value(nullptr), Driver(driver)
{
    if (Driver)
        Driver->grab();
    // Value must already be null here, since setTexture drops whatever it finds there.
    setTexture(texture);
}

CTextureAttribute::~CTextureAttribute()
{
    if (Driver)
        Driver->drop();
    if (Value)
        Value->drop();
}

video::ITexture* CTextureAttribute::getTexture() const
{
    return Value;
}

bool CTextureAttribute::getBool() const
{
    return Value != nullptr;
}

core::stringc CTextureAttribute::getString() const
{
    return Value ? core::stringc(Value->getName()) : core::stringc();
}

core::stringw CTextureAttribute::getStringW() const
{
    return core::stringw(getString());
}

void CTextureAttribute::setTexture(video::ITexture* texture)
{
    // Without this test, setting the held texture again could drop its last reference before
    // grabbing it.
    if (texture == Value)
        return;
    if (Value)
        Value->drop();
    Value = texture;
    if (Value)
        Value->grab();
}

void CTextureAttribute::setString(const c8* text)
{
    // Without a driver even empty text leaves the current texture in place.
    if (!Driver)
        return;
    if (!text || !*text)
        setTexture(nullptr);
    else
        setTexture(Driver->getTexture(text));
}

E_ATTRIBUTE_VALUE_TYPE CTextureAttribute::getType() const
{
    return EAVT_TEXTURE;
}

const wchar_t* CTextureAttribute::getTypeString() const
{
    return L"texture";
}

void CTextureAttribute::getString(c8* out) const
{
    if (!out)
        return;
    const core::stringc name = getString();
    std::memcpy(out, name.c_str(), name.size() + 1);
}

} // namespace io
} // namespace viz
