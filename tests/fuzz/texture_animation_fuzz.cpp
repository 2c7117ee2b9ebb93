// Builds texture animations from the tables an arbitrary script leaves, and
// steps them through arbitrary scene times. The input: the key time (signed
// 32 bits), a loop flag byte, a count of steps and that many times (32 bits
// each, little-endian), then the script text.
#include "tests/fuzz/FuzzTarget.h"

#include <string>

#include "game/core/Application.h"
#include "game/scene/CSceneAnimatorTCA.h"
#include "tests/fuzz/LuaSandbox.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/MaterialQuadNode.h"

namespace
{

//! Reads the fixed part of the input without passing its end.
struct SCursor
{
    const uint8_t* Data;
    size_t Size;
    // Advances only while it is below Size, so it never exceeds Size and the length of the script
    // text cannot wrap around.
    size_t Pos = 0;

    // Bytes beyond the end count as 0, so a short input still gives a value: the bytes 64 01 in
    // hex, with nothing after them, read as 0x164 = 356.
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(Pos < Size ? Data[Pos++] : 0) << (8 * i);
        return v;
    }
    uint8_t u8() { return Pos < Size ? Data[Pos++] : 0; }
};

// Steps an animator through the times while it is attached to a node, then does the same with a
// clone made from its advanced state. The reference from new is held until the last line, so the
// animator remains valid after removeAnimators.
void animate(const char* path, int keyTime, bool loop, const std::vector<uint32_t>& times)
{
    test::MaterialQuadNode node;
    auto* animator = new CSceneAnimatorTCA(path, keyTime, loop);
    node.addAnimator(animator);
    for (uint32_t t : times) {
        node.OnAnimate(t);
        animator->isAnimEnd();
    }
    viz::scene::ISceneNodeAnimator* clone = animator->createClone();
    // Flipping bits upsets the order of the times: 1000 and 1100 become 22205 and 20761, so the
    // clone sees time run backwards.
    for (uint32_t t : times)
        clone->animateNode(&node, t ^ 0x5555u);
    clone->drop();
    node.removeAnimators();
    animator->drop();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SCursor in{data, size};
    const int keyTime = static_cast<int>(in.u32());
    const bool loop = in.u8() & 1;
    // The count is one byte, so there are at most 255 steps, and times missing from the input
    // become 0.
    std::vector<uint32_t> times(in.u8());
    for (uint32_t& t : times)
        t = in.u32();
    const std::string text(reinterpret_cast<const char*>(data) + in.Pos,
                           size > in.Pos ? size - in.Pos : 0);

    // Tables are all the animator reads: a small budget builds plenty.
    const int budget = 200;
    lua_State* L = fuzz::openSandbox(budget);
    if (!L)
        return 0;
    // The text is passed as a C string, so a zero byte in the input ends the script there.
    lunaLoads(L, text.c_str());
    lua_settop(L, 0);
    // The script may have used up its budget, so the table reads that follow get a full one.
    fuzz::refillBudget(L, budget);
    // The animators get no Lua state as an argument; they reach the tables through the
    // application. The pointer is set only after the script has run and cleared before the state
    // is closed, so that the singleton does not keep a closed state.
    Application::GetInstance()->m_Script = L;
    for (const char* path : {"A", "A.B", "Missing"})
        animate(path, keyTime, loop, times);
    Application::GetInstance()->m_Script = nullptr;
    lunaClose(L);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    // The scripts leave key counts that are huge, negative or not matched by complete keys, and
    // coordinates that are text, NaN or infinite. The times include a step from 0xFFFFFFF0 down to
    // 5, as when a 32-bit clock wraps.
    const struct
    {
        int KeyTime;
        bool Loop;
        std::vector<uint32_t> Times;
        const char* Script;
    } seeds[] = {
        {100,
         false,
         {1000, 1100, 1300, 1400, 9000},
         "A = {KeyCount = 4, Key1 = {tx = 0.1, ty = 0}, Key2 = {tx = 0.2, ty = 0},"
         " Key3 = {tx = 0.3, ty = 0}, Key4 = {tx = 0.4, ty = 0}}"},
        {100,
         true,
         {1, 350, 460, 1400, 1410, 0xFFFFFFF0u, 5},
         "A = {B = {KeyCount = 2, Key1 = {tx = 1, ty = 2}, Key2 = {ty = 3}}}"},
        {0, true, {10, 20}, "A = {KeyCount = 1e30, Key1 = {tx = 'x'}}"},
        {-7, false, {10}, "A = {KeyCount = -3}"},
        {2147483647,
         true,
         {1, 2147483647u, 4294967295u},
         "A = {KeyCount = 3, Key1 = {tx = 0/0, ty = 1/0}, Key2 = {}, Key3 = {tx = 1}}"},
        {16,
         true,
         {100, 200},
         "A = {} for i = 1, 300 do A['Key'..i] = {tx = i} end A.KeyCount = 300"},
    };
    std::vector<std::vector<uint8_t>> out;
    for (const auto& s : seeds) {
        test::ByteWriter w;
        w.s32(s.KeyTime);
        w.u8(s.Loop ? 1 : 0);
        w.u8(static_cast<uint8_t>(s.Times.size()));
        for (uint32_t t : s.Times)
            w.u32(t);
        w.text(s.Script);
        out.push_back(w.take());
    }
    return out;
}
