#pragma once

#include "swf/as_function.h"
#include "swf/as_object_interface.h"
#include "swf/base/smart_ptr.h"

namespace swfplayer
{

//! The base of every dictionary entry of a movie.
class character_def : public ref_counted
{
public:
    virtual bool is(int class_id) const { return class_id == AS_CHARACTER_DEF; }

    //! The class that instances of an exported symbol are built with.
    void set_registered_class_constructor(as_function* ctor) { m_registered_class = ctor; }
    as_function* get_registered_class_constructor() { return m_registered_class.get_ptr(); }

private:
    smart_ptr<as_function> m_registered_class;
};

} // namespace swfplayer
