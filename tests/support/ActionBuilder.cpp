/*
 * Builds a run of action records in one byte buffer. The typed calls encode their data and pass it
 * through record(), which puts the code and a 16-bit length in front. Branches are written with a
 * zero offset and noted in Fixups, while label() notes positions in Labels; bytes() joins the two
 * at the end, so a label may come after the branch that names it. Bodies of With and of functions
 * come from builders of their own, whose labels are resolved before their bytes are copied in.
 */
#include "tests/support/ActionBuilder.h"

#include <cstring>

namespace test
{

namespace
{

std::vector<uint8_t> zeroTerminated(const std::string& s)
{
    std::vector<uint8_t> out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& from)
{
    for (uint8_t b : from)
        to.push_back(b);
}

void appendU16(std::vector<uint8_t>& to, uint16_t v)
{
    to.push_back(static_cast<uint8_t>(v));
    to.push_back(static_cast<uint8_t>(v >> 8));
}

} // namespace

ActionBuilder& ActionBuilder::op(uint8_t code)
{
    Out.u8(code);
    return *this;
}

ActionBuilder& ActionBuilder::record(uint8_t code, const std::vector<uint8_t>& data)
{
    // The length field has 16 bits, so data must stay within 65535 bytes.
    Out.u8(code).u16(static_cast<uint16_t>(data.size())).bytes(data);
    return *this;
}

ActionBuilder& ActionBuilder::pushItem(uint8_t type, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> items{type};
    append(items, payload);
    return pushRaw(items);
}

ActionBuilder& ActionBuilder::pushRaw(const std::vector<uint8_t>& items)
{
    return record(0x96, items);
}

ActionBuilder& ActionBuilder::pushString(const std::string& s)
{
    return pushItem(0, zeroTerminated(s));
}

ActionBuilder& ActionBuilder::pushFloat(float v)
{
    uint32_t bits;
    // Copying the bytes gives the float's bit pattern; a cast to an integer would convert the
    // value instead.
    std::memcpy(&bits, &v, 4);
    ByteWriter w;
    w.u32(bits);
    return pushItem(1, w.data());
}

ActionBuilder& ActionBuilder::pushDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    ByteWriter w;
    // Each half is little-endian in itself: 1.0 is 0x3FF0000000000000 and becomes 00 00 F0 3F 00
    // 00 00 00.
    w.u32(static_cast<uint32_t>(bits >> 32)).u32(static_cast<uint32_t>(bits));
    return pushItem(6, w.data());
}

ActionBuilder& ActionBuilder::pushInt(int32_t v)
{
    ByteWriter w;
    w.s32(v);
    return pushItem(7, w.data());
}

ActionBuilder& ActionBuilder::pushBool(bool v)
{
    return pushItem(5, {static_cast<uint8_t>(v ? 1 : 0)});
}

ActionBuilder& ActionBuilder::pushNull()
{
    return pushItem(2, {});
}

ActionBuilder& ActionBuilder::pushUndefined()
{
    return pushItem(3, {});
}

ActionBuilder& ActionBuilder::pushRegister(uint8_t r)
{
    return pushItem(4, {r});
}

ActionBuilder& ActionBuilder::pushConstant(uint16_t index)
{
    // Index 255 gives the item 08 FF, index 256 the item 09 00 01.
    if (index < 256)
        return pushItem(8, {static_cast<uint8_t>(index)});
    std::vector<uint8_t> payload;
    appendU16(payload, index);
    return pushItem(9, payload);
}

ActionBuilder& ActionBuilder::constantPool(const std::vector<std::string>& strings)
{
    std::vector<uint8_t> data;
    appendU16(data, static_cast<uint16_t>(strings.size()));
    for (const std::string& s : strings)
        append(data, zeroTerminated(s));
    return record(0x88, data);
}

ActionBuilder& ActionBuilder::storeRegister(uint8_t r)
{
    return record(0x87, {r});
}

ActionBuilder& ActionBuilder::getUrl(const std::string& url, const std::string& target)
{
    std::vector<uint8_t> data = zeroTerminated(url);
    append(data, zeroTerminated(target));
    return record(0x83, data);
}

ActionBuilder& ActionBuilder::setTarget(const std::string& name)
{
    return record(0x8B, zeroTerminated(name));
}

ActionBuilder& ActionBuilder::gotoFrame(uint16_t frame)
{
    std::vector<uint8_t> data;
    appendU16(data, frame);
    return record(0x81, data);
}

ActionBuilder& ActionBuilder::label(const std::string& name)
{
    // A name used twice keeps its last position, also for branches appended before the second
    // call.
    Labels[name] = Out.size();
    return *this;
}

ActionBuilder& ActionBuilder::branch(uint8_t code, const std::string& target)
{
    // Must be noted before the record is appended, as both offsets count from its start: one code
    // byte and two length bytes precede the field, which is two bytes long. A branch starting at
    // 10 has its field at 13 and the next record at 15.
    Fixups.push_back({Out.size() + 3, Out.size() + 5, target});
    return record(code, {0, 0});
}

ActionBuilder& ActionBuilder::jump(const std::string& target)
{
    return branch(0x99, target);
}

ActionBuilder& ActionBuilder::branchIf(const std::string& target)
{
    return branch(0x9D, target);
}

ActionBuilder& ActionBuilder::jumpBy(int16_t offset)
{
    std::vector<uint8_t> data;
    appendU16(data, static_cast<uint16_t>(offset));
    return record(0x99, data);
}

ActionBuilder& ActionBuilder::branchIfBy(int16_t offset)
{
    std::vector<uint8_t> data;
    appendU16(data, static_cast<uint16_t>(offset));
    return record(0x9D, data);
}

ActionBuilder& ActionBuilder::with(const ActionBuilder& body)
{
    const std::vector<uint8_t> code = body.bytes();
    std::vector<uint8_t> data;
    // The record's data is just the body's size; the body follows the record and is not counted in
    // the record's own length. Its inner branches stay right after the copy because their offsets
    // are relative.
    appendU16(data, static_cast<uint16_t>(code.size()));
    record(0x94, data);
    Out.bytes(code);
    return *this;
}

ActionBuilder& ActionBuilder::defineFunction(const std::string& name,
                                             const std::vector<std::string>& params,
                                             const ActionBuilder& body)
{
    const std::vector<uint8_t> code = body.bytes();
    std::vector<uint8_t> data = zeroTerminated(name);
    appendU16(data, static_cast<uint16_t>(params.size()));
    for (const std::string& p : params)
        append(data, zeroTerminated(p));
    // As in with(), the code size closes the header and the body's bytes come after the record.
    appendU16(data, static_cast<uint16_t>(code.size()));
    record(0x9B, data);
    Out.bytes(code);
    return *this;
}

ActionBuilder&
ActionBuilder::defineFunction2(const std::string& name, uint8_t registers, uint16_t flags,
                               const std::vector<std::pair<uint8_t, std::string>>& params,
                               const ActionBuilder& body)
{
    const std::vector<uint8_t> code = body.bytes();
    std::vector<uint8_t> data = zeroTerminated(name);
    appendU16(data, static_cast<uint16_t>(params.size()));
    data.push_back(registers);
    appendU16(data, flags);
    for (const auto& p : params) {
        // Unlike in defineFunction, a register byte precedes each parameter name.
        data.push_back(p.first);
        append(data, zeroTerminated(p.second));
    }
    appendU16(data, static_cast<uint16_t>(code.size()));
    record(0x8E, data);
    Out.bytes(code);
    return *this;
}

ActionBuilder& ActionBuilder::callFunction(const std::string& name, int argc)
{
    // The arguments must already be on the stack: the count goes above them and the name on top.
    pushInt(argc);
    pushString(name);
    return op(0x3D);
}

std::vector<uint8_t> ActionBuilder::bytes() const
{
    // Patches a copy, so the builder can take more records and be asked again.
    std::vector<uint8_t> out = Out.data();
    for (const SFixup& f : Fixups) {
        auto it = Labels.find(f.Label);
        // An unknown label resolves to the following record, which makes the offset 0 and the
        // branch a fall-through.
        const long target =
            it == Labels.end() ? static_cast<long>(f.Next) : static_cast<long>(it->second);
        // Offsets count from the end of the branch record. A jump at 0 to a label at 12 stores 12
        // - 5 = 7; a jump at 10 back to 0 stores -15, written as F1 FF. The distance must fit in
        // 16 signed bits.
        const uint16_t offset =
            static_cast<uint16_t>(static_cast<int16_t>(target - static_cast<long>(f.Next)));
        out[f.At] = static_cast<uint8_t>(offset);
        out[f.At + 1] = static_cast<uint8_t>(offset >> 8);
    }
    return out;
}

} // namespace test
