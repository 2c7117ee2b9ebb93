#pragma once

#include <loki/SmartPtr.h>

//! The counted handle through which game objects are held: a shared
//! counter, no conversion to the raw pointer, and an assertion on
//! dereferencing an empty handle.
template <class Object>
using ObjectHandle =
    Loki::SmartPtr<Object, Loki::RefCounted, Loki::DisallowConversion, Loki::AssertCheck,
                   Loki::DefaultSPStorage, Loki::DontPropagateConst>;
