#pragma once

namespace viz
{

namespace detail
{
template <class T> struct HeldType
{
    using type = T;
};
} // namespace detail

//! Keeps object in the slot of a reference-counted type: grabbed before the old one is
//! dropped, so that setting the held object again keeps it alive. The slot alone names the
//! type, so null may be given to let go.
template <class T> void hold(T*& slot, typename detail::HeldType<T>::type* object)
{
    if (object)
        object->grab();
    if (slot)
        slot->drop();
    slot = object;
}

} // namespace viz
