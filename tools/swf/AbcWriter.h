#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/swf/BitWriter.h"

namespace tools::swf
{

//! Writes AVM2 code: the opcodes the player runs by name, anything else as
//! raw bytes. Operands are u30 unless said otherwise.
//!
//!     Avm2Assembler a;
//!     a.getLocal(0).pushScope().findPropStrict(name).callPropVoid(name, 0).returnVoid();
class Avm2Assembler
{
public:
    Avm2Assembler& op(uint8_t code);
    Avm2Assembler& u30(uint32_t v);
    Avm2Assembler& raw(const std::vector<uint8_t>& bytes);

    Avm2Assembler& pushByte(int8_t v);
    Avm2Assembler& pushString(uint32_t index) { return op(0x2C).u30(index); }
    Avm2Assembler& pushInt(uint32_t index) { return op(0x2D).u30(index); }
    Avm2Assembler& pushDouble(uint32_t index) { return op(0x2F).u30(index); }
    Avm2Assembler& pushScope() { return op(0x30); }
    Avm2Assembler& returnVoid() { return op(0x47); }
    Avm2Assembler& constructSuper(uint32_t argCount) { return op(0x49).u30(argCount); }
    Avm2Assembler& callPropVoid(uint32_t name, uint32_t argCount)
    {
        return op(0x4F).u30(name).u30(argCount);
    }
    Avm2Assembler& findPropStrict(uint32_t name) { return op(0x5D).u30(name); }
    Avm2Assembler& findProperty(uint32_t name) { return op(0x5E).u30(name); }
    Avm2Assembler& getLex(uint32_t name) { return op(0x60).u30(name); }
    Avm2Assembler& getProperty(uint32_t name) { return op(0x66).u30(name); }
    Avm2Assembler& initProperty(uint32_t name) { return op(0x68).u30(name); }
    //! getlocal_0 to getlocal_3.
    Avm2Assembler& getLocal(uint8_t i) { return op(static_cast<uint8_t>(0xD0 + (i & 3))); }

    const std::vector<uint8_t>& code() const { return Code; }

private:
    std::vector<uint8_t> Code;
};

//! A trait of an instance, class, script or method body.
struct AbcTrait
{
    enum Kind : uint8_t
    {
        Slot = 0,
        Method = 1,
        Getter = 2,
        Setter = 3,
        Class = 4,
        Function = 5,
        Const = 6
    };

    uint32_t Name = 0; // multiname index
    uint8_t TraitKind = Slot;
    uint8_t Attributes = 0; // the high four bits of the kind byte; 4 means metadata follows
    uint32_t Id = 0;        // slot or dispatch id
    uint32_t Index = 0;     // type name of a slot, method index of a method
    uint32_t ValueIndex = 0;
    uint8_t ValueKind = 0; // written only when ValueIndex is not 0
    std::vector<uint32_t> Metadata;
};

//! Writes a DoABC block in the abcFile layout: the constant pools, method
//! signatures, metadata, instances with their classes, scripts and method
//! bodies. Pool entries are given out from index 1; index 0 is the default.
//!
//!     AbcWriter abc;
//!     uint32_t run = abc.qname("run");
//!     uint32_t init = abc.method();
//!     abc.instance(abc.qname("Main"), 0, init).classInfo(init).script(init);
//!     abc.body(init, Avm2Assembler().returnVoid());
//!     movie.doABC("main", abc.bytes());
class AbcWriter
{
public:
    struct Option
    {
        uint32_t Index;
        uint8_t Kind;
    };

    uint32_t integer(int32_t v);
    uint32_t uinteger(uint32_t v);
    uint32_t number(double v);
    //! The index of the string, added when new.
    uint32_t string(const std::string& s);
    uint32_t ns(uint8_t kind, uint32_t name);
    uint32_t nsSet(const std::vector<uint32_t>& namespaces);
    //! A QName (0x07) in the package namespace of the empty name.
    uint32_t qname(const std::string& name);
    //! A multiname record written as given: the kind byte and the fields
    //! that kind carries, in order.
    uint32_t multiname(uint8_t kind, const std::vector<uint32_t>& fields);

    //! A method signature; the index of the method.
    uint32_t method(const std::vector<uint32_t>& paramTypes = {}, uint32_t name = 0,
                    uint8_t flags = 0, const std::vector<Option>& options = {},
                    uint32_t returnType = 0);
    AbcWriter& metadata(uint32_t name, const std::vector<std::pair<uint32_t, uint32_t>>& items);
    //! An instance record; the protected namespace is written when flags has 0x08.
    AbcWriter& instance(uint32_t name, uint32_t superName, uint32_t iinit,
                        const std::vector<AbcTrait>& traits = {}, uint8_t flags = 0,
                        uint32_t protectedNs = 0, const std::vector<uint32_t>& interfaces = {});
    //! The class record of the next instance.
    AbcWriter& classInfo(uint32_t cinit, const std::vector<AbcTrait>& traits = {});
    AbcWriter& script(uint32_t init, const std::vector<AbcTrait>& traits = {});
    //! A method body record for the method index, in or out of the table.
    AbcWriter& body(uint32_t method, const Avm2Assembler& code, uint32_t localCount = 1,
                    const std::vector<std::vector<uint32_t>>& exceptions = {},
                    const std::vector<AbcTrait>& traits = {}, uint32_t maxStack = 8,
                    uint32_t initScope = 0, uint32_t maxScope = 4);

    //! The block: minor and major version, then everything above.
    std::vector<uint8_t> bytes() const;

private:
    static void trait(BitWriter& w, const AbcTrait& t);
    static void traits(BitWriter& w, const std::vector<AbcTrait>& ts);
    static void pool(BitWriter& w, size_t count, const std::vector<uint8_t>& entries);

    std::vector<int32_t> Integers;
    std::vector<uint32_t> UIntegers;
    std::vector<double> Numbers;
    std::vector<std::string> Strings;
    BitWriter Namespaces, NsSets, Multinames;
    size_t NamespaceCount = 0, NsSetCount = 0, MultinameCount = 0;
    BitWriter Methods, Metadata, Instances, Classes, Scripts, Bodies;
    size_t MethodCount = 0, MetadataCount = 0, InstanceCount = 0, ClassCount = 0, ScriptCount = 0,
           BodyCount = 0;
};

} // namespace tools::swf
