#pragma once

#include "swf/script/action_code.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tools::swf
{

//! One item of a Push record. Strings that the assembler's constant pool
//! holds are pushed as pool references unless made with `literal`.
class PushValue
{
public:
    enum class Type : uint8_t
    {
        String = 0,
        Float = 1,
        Null = 2,
        Undefined = 3,
        Register = 4,
        Boolean = 5,
        Double = 6,
        Integer = 7,
        Constant8 = 8,
        Constant16 = 9,
    };

    PushValue(const char* s) : Kind(Type::String), Text(s) {}
    PushValue(std::string s) : Kind(Type::String), Text(std::move(s)) {}
    PushValue(int32_t v) : Kind(Type::Integer), Int(v) {}
    PushValue(double v) : Kind(Type::Double), Number(v) {}
    PushValue(bool v) : Kind(Type::Boolean), Int(v) {}
    PushValue(std::nullptr_t) : Kind(Type::Null) {}

    static PushValue undefined();
    static PushValue float32(float v);
    static PushValue reg(uint8_t r);
    //! A pool reference by index: one byte below 256, else two bytes, unless
    //! two bytes are asked for.
    static PushValue constant(uint16_t index, bool wide = false);
    //! A string written inline even when the pool holds it.
    static PushValue literal(std::string s);

    Type Kind;
    std::string Text;
    int32_t Int = 0;
    double Number = 0;
    bool Literal = false;
};

//! Bit flags of DefineFunction2, in the order the call honours them.
enum E_FUNCTION2_FLAG : uint16_t
{
    EF2_PRELOAD_THIS = 0x001,
    EF2_SUPPRESS_THIS = 0x002,
    EF2_PRELOAD_ARGUMENTS = 0x004,
    EF2_SUPPRESS_ARGUMENTS = 0x008,
    EF2_PRELOAD_SUPER = 0x010,
    EF2_SUPPRESS_SUPER = 0x020,
    EF2_PRELOAD_ROOT = 0x040,
    EF2_PRELOAD_PARENT = 0x080,
    EF2_PRELOAD_GLOBAL = 0x100,
};

//! A DefineFunction2 parameter: the register that receives it (0 for a named
//! local) and its name.
struct FunctionParam
{
    uint8_t Register = 0;
    std::string Name;
};

//! Writes version-1 action records. Jumps and branches name labels, resolved
//! when the code is taken; function bodies and With blocks are written by a
//! callback into the same assembler, so they share its pool and labels.
//!
//!     ActionAssembler a;
//!     a.constantPool({"score"}).setVariable("score", 10).stop();
//!     movie.doAction(a);
class ActionAssembler
{
public:
    using Body = std::function<void(ActionAssembler&)>;

    //! Any action without data.
    ActionAssembler& op(swfplayer::action_code code);
    //! Any record with the given data bytes (codes 0x80 and up).
    ActionAssembler& record(swfplayer::action_code code, const std::vector<uint8_t>& data);
    //! Raw bytes, written as they are.
    ActionAssembler& raw(const std::vector<uint8_t>& bytes);

    //! ConstantPool; later string pushes of these strings become references.
    ActionAssembler& constantPool(const std::vector<std::string>& strings);
    ActionAssembler& push(const PushValue& v) { return push({v}); }
    //! One Push record holding every value, in order (the last ends on top).
    ActionAssembler& push(std::initializer_list<PushValue> values);
    ActionAssembler& storeRegister(uint8_t r);

    ActionAssembler& pop() { return op(swfplayer::ACTION_POP); }
    ActionAssembler& add() { return op(swfplayer::ACTION_ADD); }
    ActionAssembler& add2() { return op(swfplayer::ACTION_ADD2); }
    ActionAssembler& subtract() { return op(swfplayer::ACTION_SUBTRACT); }
    ActionAssembler& multiply() { return op(swfplayer::ACTION_MULTIPLY); }
    ActionAssembler& divide() { return op(swfplayer::ACTION_DIVIDE); }
    ActionAssembler& modulo() { return op(swfplayer::ACTION_MODULO); }
    ActionAssembler& increment() { return op(swfplayer::ACTION_INCREMENT); }
    ActionAssembler& decrement() { return op(swfplayer::ACTION_DECREMENT); }
    ActionAssembler& equals() { return op(swfplayer::ACTION_EQUALS); }
    ActionAssembler& equals2() { return op(swfplayer::ACTION_EQUALS2); }
    ActionAssembler& less() { return op(swfplayer::ACTION_LESS); }
    ActionAssembler& less2() { return op(swfplayer::ACTION_LESS2); }
    ActionAssembler& greater() { return op(swfplayer::ACTION_GREATER); }
    ActionAssembler& logicalNot() { return op(swfplayer::ACTION_NOT); }
    ActionAssembler& stringAdd() { return op(swfplayer::ACTION_STRING_ADD); }
    ActionAssembler& trace() { return op(swfplayer::ACTION_TRACE); }

    ActionAssembler& getVariable() { return op(swfplayer::ACTION_GET_VARIABLE); }
    ActionAssembler& setVariable() { return op(swfplayer::ACTION_SET_VARIABLE); }
    //! Pushes the variable's value.
    ActionAssembler& getVariable(const std::string& name);
    ActionAssembler& setVariable(const std::string& name, const PushValue& value);
    ActionAssembler& getMember() { return op(swfplayer::ACTION_GET_MEMBER); }
    ActionAssembler& setMember() { return op(swfplayer::ACTION_SET_MEMBER); }
    //! Replaces the object on top of the stack by its member.
    ActionAssembler& getMember(const std::string& member);

    ActionAssembler& callFunction() { return op(swfplayer::ACTION_CALL_FUNCTION); }
    ActionAssembler& callMethod() { return op(swfplayer::ACTION_CALL_METHOD); }
    //! Pushes the arguments (first argument nearest the top), their count
    //! and the name, then calls; the result is left on the stack.
    ActionAssembler& callFunction(const std::string& name, std::initializer_list<PushValue> args);
    //! The same for a method of the object held by a variable.
    ActionAssembler& callMethod(const std::string& object, const std::string& method,
                                std::initializer_list<PushValue> args);
    ActionAssembler& newObject() { return op(swfplayer::ACTION_NEW_OBJECT); }
    //! new name(args), the object left on the stack.
    ActionAssembler& newObject(const std::string& name, std::initializer_list<PushValue> args);
    //! new object.member(args) for the object a variable holds (a path such
    //! as "flash.geom" works), the object left on the stack.
    ActionAssembler& newMethod(const std::string& object, const std::string& member,
                               std::initializer_list<PushValue> args);
    ActionAssembler& returnValue() { return op(swfplayer::ACTION_RETURN); }

    //! DefineFunction; an empty name pushes the function instead of naming it.
    ActionAssembler& defineFunction(const std::string& name, const std::vector<std::string>& params,
                                    const Body& body);
    ActionAssembler& defineFunction2(const std::string& name, uint8_t registerCount, uint16_t flags,
                                     const std::vector<FunctionParam>& params, const Body& body);
    //! With over the object on top of the stack, for the block the body writes.
    ActionAssembler& with(const Body& body);

    //! Marks the position of the next record.
    ActionAssembler& label(const std::string& name);
    ActionAssembler& jump(const std::string& label);
    //! If: pops a value and jumps when it is true.
    ActionAssembler& branchIfTrue(const std::string& label);
    //! Jump and If by a raw offset from the next record, in reach or not.
    ActionAssembler& jumpBy(int16_t offset);
    ActionAssembler& branchIfTrueBy(int16_t offset);

    ActionAssembler& getUrl(const std::string& url, const std::string& target);
    ActionAssembler& getUrl2(uint8_t method = 0);
    //! GetURL of "FSCommand:" + command with the arguments as the target.
    ActionAssembler& fsCommand(const std::string& command, const std::string& args);

    ActionAssembler& play() { return op(swfplayer::ACTION_PLAY); }
    ActionAssembler& stop() { return op(swfplayer::ACTION_STOP); }
    ActionAssembler& nextFrame() { return op(swfplayer::ACTION_NEXT_FRAME); }
    ActionAssembler& previousFrame() { return op(swfplayer::ACTION_PREVIOUS_FRAME); }
    //! GotoFrame with a 0-based frame index.
    ActionAssembler& gotoFrame(uint16_t frame);
    ActionAssembler& gotoLabel(const std::string& label);
    //! GotoFrame2 to the frame or label on top of the stack.
    ActionAssembler& gotoFrame2(bool play);
    ActionAssembler& setTarget(const std::string& target);

    //! False after a label was missing, defined twice, or out of jump reach,
    //! or a body outgrew its 16-bit size; error() says which.
    bool ok() const { return error().empty(); }
    std::string error() const;
    //! The records followed by End; just End when the assembler failed.
    std::vector<uint8_t> code() const;
    //! The records alone, for code that must end some other way; empty when
    //! the assembler failed.
    std::vector<uint8_t> records() const;
    //! Bytes written so far, without End or resolved jumps.
    size_t size() const { return Code.size(); }

private:
    struct Fixup
    {
        size_t Field;
        std::string Label;
    };

    size_t beginRecord(swfplayer::action_code code);
    void endRecord(size_t start);
    void body(size_t sizeField, const Body& body);
    void u8(uint8_t v) { Code.push_back(v); }
    void u16(uint16_t v);
    void string(const std::string& s);
    void branch(swfplayer::action_code code, const std::string& label);
    void fail(const std::string& message);
    //! Patches the jump offsets into the code; the first fault, or empty.
    std::string resolve(std::vector<uint8_t>* code) const;

    std::vector<uint8_t> Code;
    std::vector<std::string> Pool;
    std::map<std::string, size_t> Labels;
    std::vector<Fixup> Fixups;
    std::string Error;
};

} // namespace tools::swf
