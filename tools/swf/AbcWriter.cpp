/*
 * Collects the parts of an abcFile block and joins them into bytes. A call that adds an entry puts
 * it in its own section's buffer or list and raises that section's count, so sections can be
 * filled in mixed order; bytes() then writes them in the order the format fixes. Records refer to
 * one another by index alone, so a name, namespace or method must be added before its index can be
 * passed on. The indexes, kinds and flags are written as given, and agreement between them is up
 * to the caller.
 */
#include "tools/swf/AbcWriter.h"

#include <cstring>

namespace tools::swf
{

Avm2Assembler& Avm2Assembler::op(uint8_t code)
{
    Code.push_back(code);
    return *this;
}

Avm2Assembler& Avm2Assembler::u30(uint32_t v)
{
    BitWriter w;
    w.vu32(v);
    return raw(w.data());
}

Avm2Assembler& Avm2Assembler::raw(const std::vector<uint8_t>& bytes)
{
    Code.insert(Code.end(), bytes.begin(), bytes.end());
    return *this;
}

// The operand is one raw signed byte, not a u30: pushByte(-1) gives 24 FF.
Avm2Assembler& Avm2Assembler::pushByte(int8_t v)
{
    return op(0x24).op(static_cast<uint8_t>(v));
}

// Equal values are not merged, so adding 7 twice gives two entries. The size after the push is the
// index, which makes the first entry 1 and leaves 0 to the implied default.
uint32_t AbcWriter::integer(int32_t v)
{
    Integers.push_back(v);
    return static_cast<uint32_t>(Integers.size());
}

uint32_t AbcWriter::uinteger(uint32_t v)
{
    UIntegers.push_back(v);
    return static_cast<uint32_t>(UIntegers.size());
}

uint32_t AbcWriter::number(double v)
{
    Numbers.push_back(v);
    return static_cast<uint32_t>(Numbers.size());
}

// Searches the list from the start, so a repeated string gets its first index back; i + 1 skips
// the implied entry 0.
uint32_t AbcWriter::string(const std::string& s)
{
    for (size_t i = 0; i < Strings.size(); ++i)
        if (Strings[i] == s)
            return static_cast<uint32_t>(i + 1);
    Strings.push_back(s);
    return static_cast<uint32_t>(Strings.size());
}

// The name is an index from string(), not text. A repeated call adds another record under a new
// index.
uint32_t AbcWriter::ns(uint8_t kind, uint32_t name)
{
    Namespaces.u8(kind).vu32(name);
    return static_cast<uint32_t>(++NamespaceCount);
}

uint32_t AbcWriter::nsSet(const std::vector<uint32_t>& namespaces)
{
    NsSets.vu32(static_cast<uint32_t>(namespaces.size()));
    for (uint32_t n : namespaces)
        NsSets.vu32(n);
    return static_cast<uint32_t>(++NsSetCount);
}

// Only the strings are shared between calls; a namespace and a multiname are added every time. On
// a fresh writer qname("run") makes strings 1 and 2, namespace 1 and the multiname 07 01 02, and
// returns 1. Keep the result when a name is needed again.
uint32_t AbcWriter::qname(const std::string& name)
{
    const uint32_t package = ns(0x16, string(""));
    return multiname(0x07, {package, string(name)});
}

uint32_t AbcWriter::multiname(uint8_t kind, const std::vector<uint32_t>& fields)
{
    Multinames.u8(kind);
    for (uint32_t f : fields)
        Multinames.vu32(f);
    return static_cast<uint32_t>(++MultinameCount);
}

// Method indexes count from 0, unlike those of the pools, because the method table has no implied
// entry; hence the count is raised after it is read.
uint32_t AbcWriter::method(const std::vector<uint32_t>& paramTypes, uint32_t name, uint8_t flags,
                           const std::vector<Option>& options, uint32_t returnType)
{
    Methods.vu32(static_cast<uint32_t>(paramTypes.size())).vu32(returnType);
    for (uint32_t t : paramTypes)
        Methods.vu32(t);
    Methods.vu32(name).u8(flags);
    // The reader learns from this flag alone whether an option list follows. Options passed
    // without 0x08 are left out, and the flag with no options writes a count of 0.
    if (flags & 0x08) {
        Methods.vu32(static_cast<uint32_t>(options.size()));
        for (const Option& o : options)
            Methods.vu32(o.Index).u8(o.Kind);
    }
    return static_cast<uint32_t>(MethodCount++);
}

// Returns the writer and not an index, so a trait that refers to an entry has to go by the order
// of these calls.
AbcWriter& AbcWriter::metadata(uint32_t name,
                               const std::vector<std::pair<uint32_t, uint32_t>>& items)
{
    Metadata.vu32(name).vu32(static_cast<uint32_t>(items.size()));
    for (const auto& item : items)
        Metadata.vu32(item.first).vu32(item.second);
    ++MetadataCount;
    return *this;
}

AbcWriter& AbcWriter::instance(uint32_t name, uint32_t superName, uint32_t iinit,
                               const std::vector<AbcTrait>& ts, uint8_t flags, uint32_t protectedNs,
                               const std::vector<uint32_t>& interfaces)
{
    Instances.vu32(name).vu32(superName).u8(flags);
    // Present only under the flag, since a reader would otherwise take the namespace for the
    // interface count that comes next.
    if (flags & 0x08)
        Instances.vu32(protectedNs);
    Instances.vu32(static_cast<uint32_t>(interfaces.size()));
    for (uint32_t i : interfaces)
        Instances.vu32(i);
    Instances.vu32(iinit);
    traits(Instances, ts);
    ++InstanceCount;
    return *this;
}

// Kept apart from Instances because the format puts all class records after all instance records.
// The two are paired by position, so call this once per instance and in the same order.
AbcWriter& AbcWriter::classInfo(uint32_t cinit, const std::vector<AbcTrait>& ts)
{
    Classes.vu32(cinit);
    traits(Classes, ts);
    ++ClassCount;
    return *this;
}

// The player takes the last script of a block as its entry point, so the order of these calls
// matters.
AbcWriter& AbcWriter::script(uint32_t init, const std::vector<AbcTrait>& ts)
{
    Scripts.vu32(init);
    traits(Scripts, ts);
    ++ScriptCount;
    return *this;
}

// The code's byte length goes before the code. The values of a handler are written in sequence
// without a count of their own, so each handler must hold exactly the fields the format expects.
AbcWriter& AbcWriter::body(uint32_t method, const Avm2Assembler& code, uint32_t localCount,
                           const std::vector<std::vector<uint32_t>>& exceptions,
                           const std::vector<AbcTrait>& ts, uint32_t maxStack, uint32_t initScope,
                           uint32_t maxScope)
{
    Bodies.vu32(method).vu32(maxStack).vu32(localCount).vu32(initScope).vu32(maxScope);
    Bodies.vu32(static_cast<uint32_t>(code.code().size())).bytes(code.code());
    Bodies.vu32(static_cast<uint32_t>(exceptions.size()));
    for (const auto& handler : exceptions)
        for (uint32_t v : handler)
            Bodies.vu32(v);
    traits(Bodies, ts);
    ++BodyCount;
    return *this;
}

void AbcWriter::trait(BitWriter& w, const AbcTrait& t)
{
    // The kind fills the low four bits and the attributes the high four: a Const (6) with
    // attribute 4 gives 0x46.
    w.vu32(t.Name).u8(static_cast<uint8_t>((t.Attributes << 4) | (t.TraitKind & 0x0F)));
    switch (t.TraitKind) {
    case AbcTrait::Slot:
    case AbcTrait::Const:
        w.vu32(t.Id).vu32(t.Index).vu32(t.ValueIndex);
        // Value index 0 means no value, and the reader then expects no kind byte.
        if (t.ValueIndex != 0)
            w.u8(t.ValueKind);
        break;
    case AbcTrait::Method:
    case AbcTrait::Getter:
    case AbcTrait::Setter:
    case AbcTrait::Class:
    case AbcTrait::Function:
        w.vu32(t.Id).vu32(t.Index);
        break;
    default:
        break;
    }
    if (t.Attributes & 0x4) {
        w.vu32(static_cast<uint32_t>(t.Metadata.size()));
        for (uint32_t m : t.Metadata)
            w.vu32(m);
    }
}

void AbcWriter::traits(BitWriter& w, const std::vector<AbcTrait>& ts)
{
    w.vu32(static_cast<uint32_t>(ts.size()));
    for (const AbcTrait& t : ts)
        trait(w, t);
}

// The count comes separately because entries differ in length and can't be counted from their
// bytes.
void AbcWriter::pool(BitWriter& w, size_t count, const std::vector<uint8_t>& entries)
{
    // Entry 0 is implied: a pool of n entries is counted n + 1, an empty one 0.
    w.vu32(count == 0 ? 0 : static_cast<uint32_t>(count + 1)).bytes(entries);
}

std::vector<uint8_t> AbcWriter::bytes() const
{
    BitWriter w;
    w.u16(16).u16(46);
    // One scratch writer serves four pools in turn, which relies on take() leaving it empty for
    // the next.
    BitWriter entries;
    for (int32_t v : Integers)
        entries.vu32(static_cast<uint32_t>(v));
    pool(w, Integers.size(), entries.take());
    for (uint32_t v : UIntegers)
        entries.vu32(v);
    pool(w, UIntegers.size(), entries.take());
    for (double v : Numbers) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // The low word comes first, so 1.0 is written as the words 0 and 0x3FF00000. Push records
        // in ActionAssembler use the opposite word order.
        entries.u32(static_cast<uint32_t>(bits)).u32(static_cast<uint32_t>(bits >> 32));
    }
    pool(w, Numbers.size(), entries.take());
    for (const std::string& s : Strings)
        entries.vu32(static_cast<uint32_t>(s.size())).bytes(s);
    pool(w, Strings.size(), entries.take());
    // These sections were encoded as they were added, so only their counts are still to be put in
    // front.
    pool(w, NamespaceCount, Namespaces.data());
    pool(w, NsSetCount, NsSets.data());
    pool(w, MultinameCount, Multinames.data());

    w.vu32(static_cast<uint32_t>(MethodCount)).bytes(Methods.data());
    w.vu32(static_cast<uint32_t>(MetadataCount)).bytes(Metadata.data());
    // One count serves the instances and their classes.
    w.vu32(static_cast<uint32_t>(InstanceCount)).bytes(Instances.data()).bytes(Classes.data());
    w.vu32(static_cast<uint32_t>(ScriptCount)).bytes(Scripts.data());
    w.vu32(static_cast<uint32_t>(BodyCount)).bytes(Bodies.data());
    return w.take();
}

} // namespace tools::swf
