#pragma once

#include "engine/io/IAttribute.h"

namespace viz
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace io
{

//! A texture, referred to by name in text; the driver loads the texture a
//! text names. Holds one reference to the texture and one to the driver.
class CTextureAttribute : public IAttribute
{
public:
    //! The driver may be null; the value then ignores every text.
    CTextureAttribute(const c8* name, video::ITexture* texture, video::IVideoDriver* driver);
    ~CTextureAttribute() override;

    video::ITexture* getTexture() const override;
    bool getBool() const override;
    //! The texture's name; empty text when none is held.
    core::stringc getString() const override;
    core::stringw getStringW() const override;

    void setTexture(video::ITexture* texture) override;
    //! The driver's texture of that file name; empty text holds none.
    void setString(const c8* text) override;
    using IAttribute::setString;

    E_ATTRIBUTE_VALUE_TYPE getType() const override;
    const wchar_t* getTypeString() const override;

    //! Copies the name into out, terminator included; the caller makes room.
    void getString(c8* out) const;

private:
    video::ITexture* Value;
    video::IVideoDriver* Driver;
};

} // namespace io
} // namespace viz
