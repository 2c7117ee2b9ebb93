#pragma once

#include <memory>

class DavevuVA;

//! The renderer through which a menu movie is drawn.
class MenuEffectRender
{
public:
    virtual ~MenuEffectRender() = default;
    //! Renders the movie plainly; the handle is never null here.
    virtual void draw(const std::shared_ptr<DavevuVA>& fx) const;
};
