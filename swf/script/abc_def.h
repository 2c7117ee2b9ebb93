#pragma once

#include <cstdint>

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/base/ref_counted.h"
#include "swf/base/smart_ptr.h"

namespace swfplayer
{

class abc_def;
class as_3_function;
class movie_definition_sub;
class player;
class stream;

//! A namespace of the constant pool: its kind byte and name (string index).
struct namespace_info
{
    int m_kind = 0;
    int m_name = 0;
};

//! A multiname of the constant pool; the fields a kind does not carry are 0.
struct multiname
{
    int m_kind = 0;
    int m_flags = 0;
    int m_ns = 0;
    int m_ns_set = 0;
    int m_name = 0;
};

//! A metadata entry; its contents are not kept.
class metadata_info : public ref_counted
{
};

//! One trait: a slot, constant, method, accessor, class or function.
class traits_info : public ref_counted
{
public:
    enum kind
    {
        TRAIT_SLOT = 0,
        TRAIT_METHOD = 1,
        TRAIT_GETTER = 2,
        TRAIT_SETTER = 3,
        TRAIT_CLASS = 4,
        TRAIT_FUNCTION = 5,
        TRAIT_CONST = 6
    };

    //! False when the record does not fit in what is left of the tag.
    bool read(stream* in, abc_def* abc);

    int m_name = 0;
    uint8_t m_kind = 0;
    uint8_t m_attr = 0;
    //! Slot or dispatch id.
    uint32_t m_id = 0;
    //! Type name of a slot or constant; method, class or function index else.
    uint32_t m_index = 0;
    uint32_t m_vindex = 0;
    uint8_t m_vkind = 0;
    array<int> m_metadata;
};

//! An exception handler of a method body; nothing consults it.
class except_info : public ref_counted
{
public:
    void read(stream* in, abc_def* abc);

    int m_from = 0;
    int m_to = 0;
    int m_target = 0;
    int m_exc_type = 0;
    int m_var_name = 0;
};

class instance_info : public ref_counted
{
public:
    bool read(stream* in, abc_def* abc);

    int m_name = 0;
    int m_super_name = 0;
    uint8_t m_flags = 0;
    int m_protected_ns = 0;
    array<int> m_interface;
    int m_iinit = 0;
    array<smart_ptr<traits_info>> m_trait;
};

class class_info : public ref_counted
{
public:
    bool read(stream* in, abc_def* abc);

    int m_cinit = 0;
    array<smart_ptr<traits_info>> m_trait;
};

class script_info : public ref_counted
{
public:
    bool read(stream* in, abc_def* abc);

    int m_init = 0;
    array<smart_ptr<traits_info>> m_trait;
};

//! A DoABC block read into its constant pools, methods, instances, classes
//! and scripts. Indices are kept as read; whoever follows one checks it
//! against its table. Every count is checked against the bytes left in the
//! tag before anything is allocated, and reading stops at the tag's end.
class abc_def : public ref_counted
{
public:
    explicit abc_def(player* owner);
    ~abc_def() override;

    //! The stream stands after the tag's flags and name.
    void read(stream* in, movie_definition_sub* m);
    void read_cpool(stream* in);

    //! The initialiser of the first instance, whatever the name; null
    //! without instances or when its index lies outside the methods.
    as_3_function* get_class_constructor(const char* name) const;

    //! The name of multiname i as text; false when an index is out of range.
    bool get_multiname(int i, bq_string* out) const;
    //! Method i, or null outside the table.
    as_3_function* get_method(int i) const;

    //! Reads a count and checks that count entries of at least min_bytes
    //! each fit in the tag; false (logged, and reading stops) when not.
    bool read_count(stream* in, int min_bytes, int* count);
    //! Whether reading has stopped at a fault.
    bool is_broken() const { return m_broken; }

    array<int32_t> m_integer;
    array<uint32_t> m_uinteger;
    array<double> m_double;
    array<bq_string> m_string;
    array<namespace_info> m_namespace;
    array<array<int>> m_ns_set;
    array<multiname> m_multiname;
    array<smart_ptr<as_3_function>> m_method;
    array<smart_ptr<metadata_info>> m_metadata;
    array<smart_ptr<instance_info>> m_instance;
    array<smart_ptr<class_info>> m_class;
    array<smart_ptr<script_info>> m_script;

private:
    //! A pool's count: entry 0 is the default, so count - 1 entries are
    //! read; false when they cannot fit.
    bool read_pool_count(stream* in, int min_bytes, int* count);

    bool m_broken = false;
};

//! Reads a trait count and the traits; false when reading stopped.
bool read_traits(stream* in, abc_def* abc, array<smart_ptr<traits_info>>* traits);

//! DoABC (82): flags, a name and the block, given to the definition.
void define_abc_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace swfplayer
