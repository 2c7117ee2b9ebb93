/*
 * Builds ActionScript bytecode record by record in one growing byte vector. A record with data is
 * opened with an empty length field that is filled in once its data is written, and function and
 * With bodies get their size the same way after their callback has run. Named jumps leave a zero
 * offset and a fixup, which are resolved in a copy when the bytes are taken, so labels may be
 * defined after their use. The first fault is remembered while writing goes on, and it shows up in
 * error() and in the bytes returned. A constant pool affects only the pushes written after it.
 */
#include "tools/swf/ActionAssembler.h"

#include <algorithm>
#include <cstring>

namespace tools::swf
{

// Starts from the null constructor, as neither type carries data, and then changes the kind.
PushValue PushValue::undefined()
{
    PushValue v(nullptr);
    v.Kind = Type::Undefined;
    return v;
}

// The value is held as a double and narrowed again by push(), which loses nothing because it began
// as a float.
PushValue PushValue::float32(float f)
{
    PushValue v(static_cast<double>(f));
    v.Kind = Type::Float;
    return v;
}

PushValue PushValue::reg(uint8_t r)
{
    PushValue v(static_cast<int32_t>(r));
    v.Kind = Type::Register;
    return v;
}

// Index 255 still fits the one-byte form and 256 needs the two-byte one; wide picks two bytes for
// small indexes too.
PushValue PushValue::constant(uint16_t index, bool wide)
{
    PushValue v(static_cast<int32_t>(index));
    v.Kind = wide || index > 0xFF ? Type::Constant16 : Type::Constant8;
    return v;
}

PushValue PushValue::literal(std::string s)
{
    PushValue v(std::move(s));
    v.Literal = true;
    return v;
}

// Writes the code byte alone. The format gives codes from 0x80 up a length field, so those belong
// in record().
ActionAssembler& ActionAssembler::op(swfplayer::action_code code)
{
    u8(static_cast<uint8_t>(code));
    return *this;
}

ActionAssembler& ActionAssembler::record(swfplayer::action_code code,
                                         const std::vector<uint8_t>& data)
{
    const size_t start = beginRecord(code);
    Code.insert(Code.end(), data.begin(), data.end());
    endRecord(start);
    return *this;
}

// Adds no length and no fixups: jump offsets inside these bytes must already be final.
ActionAssembler& ActionAssembler::raw(const std::vector<uint8_t>& bytes)
{
    Code.insert(Code.end(), bytes.begin(), bytes.end());
    return *this;
}

ActionAssembler& ActionAssembler::constantPool(const std::vector<std::string>& strings)
{
    const size_t start = beginRecord(swfplayer::ACTION_CONSTANT_POOL);
    u16(static_cast<uint16_t>(strings.size()));
    for (const std::string& s : strings)
        string(s);
    endRecord(start);
    // Replaces the previous pool instead of adding to it, as the player does when it runs the
    // record. Later pushes look strings up here in the order of writing, even across function
    // bodies.
    Pool = strings;
    return *this;
}

ActionAssembler& ActionAssembler::push(std::initializer_list<PushValue> values)
{
    const size_t start = beginRecord(swfplayer::ACTION_PUSH);
    for (const PushValue& v : values) {
        // Work on copies, because a string found in the pool changes both its kind and the number
        // to write.
        PushValue::Type kind = v.Kind;
        int32_t index = v.Int;
        if (kind == PushValue::Type::String && !v.Literal) {
            // The first match counts, so a string listed twice in the pool is referred to by its
            // lower index.
            const auto it = std::find(Pool.begin(), Pool.end(), v.Text);
            if (it != Pool.end()) {
                index = static_cast<int32_t>(it - Pool.begin());
                // A string at index 0 is written as 08 00, one at index 300 as 09 2C 01.
                kind = index > 0xFF ? PushValue::Type::Constant16 : PushValue::Type::Constant8;
            }
        }
        u8(static_cast<uint8_t>(kind));
        switch (kind) {
        case PushValue::Type::String:
            string(v.Text);
            break;
        // Low half first, each half little-endian: 1.0 has the bits 0x3F800000 and gives 00 00 80
        // 3F.
        case PushValue::Type::Float: {
            const float f = static_cast<float>(v.Number);
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof(bits));
            u16(static_cast<uint16_t>(bits));
            u16(static_cast<uint16_t>(bits >> 16));
            break;
        }
        case PushValue::Type::Double: {
            // The high word of the double comes first, each word little-endian.
            uint64_t bits;
            std::memcpy(&bits, &v.Number, sizeof(bits));
            // For 1.0 this gives 00 00 F0 3F 00 00 00 00.
            for (int shift : {32, 40, 48, 56, 0, 8, 16, 24})
                u8(static_cast<uint8_t>(bits >> shift));
            break;
        }
        // Four bytes, little-endian: 10 is written as 07 0A 00 00 00 with its type byte.
        case PushValue::Type::Integer:
            u16(static_cast<uint16_t>(index));
            u16(static_cast<uint16_t>(static_cast<uint32_t>(index) >> 16));
            break;
        case PushValue::Type::Register:
        case PushValue::Type::Boolean:
        case PushValue::Type::Constant8:
            u8(static_cast<uint8_t>(index));
            break;
        case PushValue::Type::Constant16:
            u16(static_cast<uint16_t>(index));
            break;
        // The type byte already says everything, so no data follows.
        case PushValue::Type::Null:
        case PushValue::Type::Undefined:
            break;
        }
    }
    endRecord(start);
    return *this;
}

// The player copies the top of the stack into the register and leaves it there; add pop() when the
// value is no longer needed.
ActionAssembler& ActionAssembler::storeRegister(uint8_t r)
{
    return record(swfplayer::ACTION_STORE_REGISTER, {r});
}

ActionAssembler& ActionAssembler::getVariable(const std::string& name)
{
    return push(name).getVariable();
}

// The name goes below the value, since SetVariable takes the value off the stack first.
ActionAssembler& ActionAssembler::setVariable(const std::string& name, const PushValue& value)
{
    return push({name, value}).setVariable();
}

ActionAssembler& ActionAssembler::getMember(const std::string& member)
{
    return push(member).getMember();
}

// Arguments are pushed last to first so that the player pops them in order: f(1, 2) pushes 2, 1,
// the count 2 and "f".
ActionAssembler& ActionAssembler::callFunction(const std::string& name,
                                               std::initializer_list<PushValue> args)
{
    for (auto it = std::rbegin(args); it != std::rend(args); ++it)
        push(*it);
    return push({static_cast<int32_t>(args.size()), name}).callFunction();
}

ActionAssembler& ActionAssembler::newObject(const std::string& name,
                                            std::initializer_list<PushValue> args)
{
    for (auto it = std::rbegin(args); it != std::rend(args); ++it)
        push(*it);
    return push({static_cast<int32_t>(args.size()), name}).newObject();
}

// The stack ends as arguments, count, object, member. GetVariable swaps the object's name for the
// object before the member name goes on top.
ActionAssembler& ActionAssembler::newMethod(const std::string& object, const std::string& member,
                                            std::initializer_list<PushValue> args)
{
    for (auto it = std::rbegin(args); it != std::rend(args); ++it)
        push(*it);
    push(static_cast<int32_t>(args.size())).getVariable(object).push(member);
    return op(swfplayer::ACTION_NEW_METHOD);
}

ActionAssembler& ActionAssembler::callMethod(const std::string& object, const std::string& method,
                                             std::initializer_list<PushValue> args)
{
    for (auto it = std::rbegin(args); it != std::rend(args); ++it)
        push(*it);
    // GetVariable replaces only the name on top, so the count stays beneath the object where
    // CallMethod looks for it.
    push({static_cast<int32_t>(args.size()), object}).getVariable();
    return push(method).callMethod();
}

// The body follows the record and is not part of the record's length; the record's last two bytes
// tell the player how much code belongs to the function.
ActionAssembler& ActionAssembler::defineFunction(const std::string& name,
                                                 const std::vector<std::string>& params,
                                                 const Body& fn)
{
    const size_t start = beginRecord(swfplayer::ACTION_DEFINE_FUNCTION);
    string(name);
    u16(static_cast<uint16_t>(params.size()));
    for (const std::string& p : params)
        string(p);
    // Kept as a position, not a pointer, because the vector may move its storage while the body is
    // written.
    const size_t sizeField = Code.size();
    u16(0);
    // Must come before body(), or the record's length would take in the function's code.
    endRecord(start);
    body(sizeField, fn);
    return *this;
}

// Differs from DefineFunction in the register count and flags after the parameter count, and in
// the register byte before each name. The register count is written as given and not worked out
// from the parameters.
ActionAssembler& ActionAssembler::defineFunction2(const std::string& name, uint8_t registerCount,
                                                  uint16_t flags,
                                                  const std::vector<FunctionParam>& params,
                                                  const Body& fn)
{
    const size_t start = beginRecord(swfplayer::ACTION_DEFINE_FUNCTION2);
    string(name);
    u16(static_cast<uint16_t>(params.size()));
    u8(registerCount);
    u16(flags);
    for (const FunctionParam& p : params) {
        u8(p.Register);
        string(p.Name);
    }
    const size_t sizeField = Code.size();
    u16(0);
    endRecord(start);
    body(sizeField, fn);
    return *this;
}

// The record's data is just the two-byte size of the block, which follows as ordinary records.
ActionAssembler& ActionAssembler::with(const Body& fn)
{
    const size_t start = beginRecord(swfplayer::ACTION_WITH);
    const size_t sizeField = Code.size();
    u16(0);
    endRecord(start);
    body(sizeField, fn);
    return *this;
}

// Bodies write into the same assembler, so a name must be unique across all of them. On a repeat
// the first position stays and the assembler fails.
ActionAssembler& ActionAssembler::label(const std::string& name)
{
    if (!Labels.emplace(name, Code.size()).second)
        fail("label '" + name + "' defined twice");
    return *this;
}

ActionAssembler& ActionAssembler::jump(const std::string& target)
{
    branch(swfplayer::ACTION_JUMP, target);
    return *this;
}

ActionAssembler& ActionAssembler::branchIfTrue(const std::string& target)
{
    branch(swfplayer::ACTION_IF, target);
    return *this;
}

// Skips the fixups, so nothing checks where the jump lands. The offset counts from the end of this
// five-byte record: -5 is written as FB FF and leads back to the jump itself.
ActionAssembler& ActionAssembler::jumpBy(int16_t offset)
{
    const uint16_t bits = static_cast<uint16_t>(offset);
    return record(swfplayer::ACTION_JUMP,
                  {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8)});
}

ActionAssembler& ActionAssembler::branchIfTrueBy(int16_t offset)
{
    const uint16_t bits = static_cast<uint16_t>(offset);
    return record(swfplayer::ACTION_IF,
                  {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8)});
}

ActionAssembler& ActionAssembler::getUrl(const std::string& url, const std::string& target)
{
    const size_t start = beginRecord(swfplayer::ACTION_GET_URL);
    string(url);
    string(target);
    endRecord(start);
    return *this;
}

// The address and target come from the stack; only the method byte is stored in the record.
ActionAssembler& ActionAssembler::getUrl2(uint8_t method)
{
    return record(swfplayer::ACTION_GET_URL2, {method});
}

ActionAssembler& ActionAssembler::fsCommand(const std::string& command, const std::string& args)
{
    return getUrl("FSCommand:" + command, args);
}

// Low byte first, so frame 300 is stored as 2C 01.
ActionAssembler& ActionAssembler::gotoFrame(uint16_t frame)
{
    return record(swfplayer::ACTION_GOTO_FRAME,
                  {static_cast<uint8_t>(frame), static_cast<uint8_t>(frame >> 8)});
}

ActionAssembler& ActionAssembler::gotoLabel(const std::string& name)
{
    const size_t start = beginRecord(swfplayer::ACTION_GOTO_LABEL);
    string(name);
    endRecord(start);
    return *this;
}

ActionAssembler& ActionAssembler::gotoFrame2(bool play)
{
    return record(swfplayer::ACTION_GOTO_FRAME2, {static_cast<uint8_t>(play ? 1 : 0)});
}

// The target stays in force for the actions after it until another SetTarget changes it.
ActionAssembler& ActionAssembler::setTarget(const std::string& target)
{
    const size_t start = beginRecord(swfplayer::ACTION_SET_TARGET);
    string(target);
    endRecord(start);
    return *this;
}

// Runs the same checks as taking the code but patches nothing, so it can be asked at any point. A
// jump whose label is still to come counts as a fault until then.
std::string ActionAssembler::error() const
{
    return resolve(nullptr);
}

std::vector<uint8_t> ActionAssembler::code() const
{
    std::vector<uint8_t> out = records();
    out.push_back(swfplayer::ACTION_END);
    return out;
}

// Patches a copy, so Code keeps its zero offsets and more can be added afterwards. On a fault the
// copy is cleared, since some of its jumps may already be patched.
std::vector<uint8_t> ActionAssembler::records() const
{
    std::vector<uint8_t> out = Code;
    if (!resolve(&out).empty())
        out.clear();
    return out;
}

std::string ActionAssembler::resolve(std::vector<uint8_t>* code) const
{
    // A fault met while writing comes before any label problem.
    if (!Error.empty())
        return Error;
    for (const Fixup& f : Fixups) {
        const auto it = Labels.find(f.Label);
        if (it == Labels.end())
            return "label '" + f.Label + "' is not defined";
        // The offset counts from the record after the jump, which starts right behind the two-byte
        // field. With a jump at byte 0 the field is at 3: a label at 5 gives 0, one at 0 gives -5.
        const long offset = static_cast<long>(it->second) - static_cast<long>(f.Field + 2);
        if (offset < INT16_MIN || offset > INT16_MAX)
            return "label '" + f.Label + "' is out of reach";
        if (code) {
            (*code)[f.Field] = static_cast<uint8_t>(offset);
            (*code)[f.Field + 1] = static_cast<uint8_t>(static_cast<uint16_t>(offset) >> 8);
        }
    }
    return {};
}

// Returns the position of the code byte, which endRecord() needs to find the length field. The two
// zero bytes hold that field's place.
size_t ActionAssembler::beginRecord(swfplayer::action_code code)
{
    const size_t start = Code.size();
    u8(static_cast<uint8_t>(code));
    u16(0);
    return start;
}

void ActionAssembler::endRecord(size_t start)
{
    // The length leaves out the code byte and the field itself: a Jump takes 5 bytes and stores 2.
    const size_t length = Code.size() - start - 3;
    if (length > 0xFFFF)
        fail("record longer than 65535 bytes");
    Code[start + 1] = static_cast<uint8_t>(length);
    Code[start + 2] = static_cast<uint8_t>(length >> 8);
}

// The size is whatever the callback added, nested functions and their bodies included. Without a
// callback it is 0.
void ActionAssembler::body(size_t sizeField, const Body& fn)
{
    const size_t begin = Code.size();
    if (fn)
        fn(*this);
    const size_t size = Code.size() - begin;
    // Only the low 16 bits fit the field, but the stored error keeps the bytes from being handed
    // out.
    if (size > 0xFFFF)
        fail("body longer than 65535 bytes");
    Code[sizeField] = static_cast<uint8_t>(size);
    Code[sizeField + 1] = static_cast<uint8_t>(size >> 8);
}

void ActionAssembler::u16(uint16_t v)
{
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
}

// Strings carry no length; the zero byte marks their end.
void ActionAssembler::string(const std::string& s)
{
    Code.insert(Code.end(), s.begin(), s.end());
    u8(0);
}

void ActionAssembler::branch(swfplayer::action_code code, const std::string& target)
{
    const size_t start = beginRecord(code);
    // Notes the field's position before the placeholder is written, as resolve() patches exactly
    // these two bytes.
    Fixups.push_back({Code.size(), target});
    u16(0);
    endRecord(start);
}

void ActionAssembler::fail(const std::string& message)
{
    // Keeps the first message, as later faults may only follow from it.
    if (Error.empty())
        Error = message;
}

} // namespace tools::swf
