#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ByteWriter.h"

namespace test
{

//! Assembles version-1 action records by hand: each call appends one record.
//! Jumps and branches name labels, patched when the bytes are taken.
class ActionBuilder
{
public:
    //! A one-byte action (code below 0x80).
    ActionBuilder& op(uint8_t code);
    //! A record with a length and data (code 0x80 or more).
    ActionBuilder& record(uint8_t code, const std::vector<uint8_t>& data);

    // Push records holding one item each.
    ActionBuilder& pushString(const std::string& s);
    ActionBuilder& pushFloat(float v);
    ActionBuilder& pushDouble(double v); // high word first, as the format keeps it
    ActionBuilder& pushInt(int32_t v);
    ActionBuilder& pushBool(bool v);
    ActionBuilder& pushNull();
    ActionBuilder& pushUndefined();
    ActionBuilder& pushRegister(uint8_t r);
    ActionBuilder& pushConstant(uint16_t index); // type 8 below 256, else type 9
    //! A Push record with raw item bytes.
    ActionBuilder& pushRaw(const std::vector<uint8_t>& items);

    ActionBuilder& constantPool(const std::vector<std::string>& strings);
    ActionBuilder& storeRegister(uint8_t r);
    ActionBuilder& getUrl(const std::string& url, const std::string& target);
    ActionBuilder& setTarget(const std::string& name);
    ActionBuilder& gotoFrame(uint16_t frame);

    //! Marks the position of the next record.
    ActionBuilder& label(const std::string& name);
    ActionBuilder& jump(const std::string& label);
    ActionBuilder& branchIf(const std::string& label);
    //! Jump and If with a raw signed offset.
    ActionBuilder& jumpBy(int16_t offset);
    ActionBuilder& branchIfBy(int16_t offset);

    //! With over the value on the stack, holding the body's records.
    ActionBuilder& with(const ActionBuilder& body);
    ActionBuilder& defineFunction(const std::string& name, const std::vector<std::string>& params,
                                  const ActionBuilder& body);
    //! Parameters are (register, name) pairs; register 0 means a named local.
    ActionBuilder& defineFunction2(const std::string& name, uint8_t registers, uint16_t flags,
                                   const std::vector<std::pair<uint8_t, std::string>>& params,
                                   const ActionBuilder& body);

    //! Calls a global function by name with number arguments (pushed last first).
    ActionBuilder& callFunction(const std::string& name, int argc);
    ActionBuilder& end() { return op(0x00); }

    size_t size() const { return Out.size(); }
    //! The records, labels resolved.
    std::vector<uint8_t> bytes() const;

private:
    struct SFixup
    {
        size_t At;   // offset of the 16-bit field
        size_t Next; // position of the following record
        std::string Label;
    };
    ActionBuilder& pushItem(uint8_t type, const std::vector<uint8_t>& payload);
    ActionBuilder& branch(uint8_t code, const std::string& label);

    ByteWriter Out;
    std::map<std::string, size_t> Labels;
    std::vector<SFixup> Fixups;
};

} // namespace test
