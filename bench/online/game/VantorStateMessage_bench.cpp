// The inbox with 100 message headers (user messages with base64 titles and
// plain ones, read and unread) painted a frame through CVantor::Update on the
// sample content written next to cookgame, beside the same glyph quads,
// frames, fills and lines (recorded from one such frame) issued straight
// through the section's graphics. Frames report the C heap allocations each
// makes once warm.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "bench/support/FrameTiming.h"
#include "bench/support/OnlineSection.h"
#include "online/game/CVantor.h"
#include "online/game/VantorState.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateMessage.h"
#include "online/gles/CVantorGraphicsGL.h"
#include "online/service/CorvixMessage.h"
#include "tests/support/Base64.h"
#include "tests/support/BenchContext.h"

namespace
{

const std::string GameDir = COOKGAME_DIR;
constexpr int Headers = 100;

//! One primitive the screen drew, with the graphics state it was drawn in.
struct SCall
{
    enum EKind
    {
        Region,
        Fill,
        Line
    } Kind;
    const vantor::CVantorImage* Image;
    int A[8];
    unsigned Value;
    uint32_t Color;
    bool Modulate;
    vantor::CVantorGraphics::SClip Clip;
};
std::vector<SCall> Recorded;
bool Recording = false;

//! The section's graphics, noting each primitive while recording.
class RecordingGL : public vantor::CVantorGraphicsGL
{
public:
    void DrawRegion_NoClip_NoTranslat(const vantor::CVantorImage* image, int sx, int sy, int width,
                                      int height, int transform, int x, int y,
                                      unsigned value) override
    {
        if (Recording)
            Recorded.push_back({SCall::Region,
                                image,
                                {sx, sy, width, height, transform, x, y, 0},
                                value,
                                m_color,
                                m_bModulate,
                                m_clip});
        CVantorGraphicsGL::DrawRegion_NoClip_NoTranslat(image, sx, sy, width, height, transform, x,
                                                        y, value);
    }
    void FillRect(int x, int y, int width, int height) override
    {
        if (Recording)
            Recorded.push_back(
                {SCall::Fill, nullptr, {x, y, width, height}, 0, m_color, m_bModulate, m_clip});
        CVantorGraphicsGL::FillRect(x, y, width, height);
    }
    void DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) override
    {
        if (Recording)
            Recorded.push_back(
                {SCall::Line, nullptr, {x1, y1, x2, y2}, 0, m_color, m_bModulate, m_clip});
        CVantorGraphicsGL::DrawLine_NoClip_NoTranslat(x1, y1, x2, y2);
    }
};

//! The message component fed an answer as if the service had sent it.
struct SFedMessage : CorvixMessage
{
    void feed(const std::string& text)
    {
        GetHttp().SetResponseData(text.c_str(), int(text.size()));
        OnUpdateParse();
    }
};

//! Answer 75 with the headers: every third a plain notice, the others user
//! messages with titles long enough to wrap; every other one read.
std::string inboxAnswer()
{
    std::string text = "f|75|r|s|x|" + std::to_string(Headers) + "|y";
    for (int i = 0; i < Headers; ++i) {
        const bool user = i % 3 != 0;
        const std::string title = "Dinner at eight, bring the cake number " + std::to_string(i);
        char created[32];
        std::snprintf(created, sizeof(created), "2009-07-%02d %02d:%02d:09", 1 + i % 28, i % 24,
                      i % 60);
        text += "|" + std::to_string(1000 + i) + "^" + (user ? "2" : "1") + "^" +
                (user ? test::base64(title.c_str()) : title) + "^sender" + std::to_string(i) +
                "^sp^" + created + "^" + std::to_string(i % 2);
    }
    return text;
}

struct SSection : bench::SOnlineSection
{
    SSection() : SOnlineSection(GameDir, new RecordingGL())
    {
        // The shared message component, swapped for one the benchmark feeds.
        delete VantorState::m_gl_message;
        auto* messages = new SFedMessage;
        VantorState::m_gl_message = messages;
        Screen = new VantorStateMessage(Main.get(), nullptr);
        Main->PushVantorState(Screen);
        messages->feed(inboxAnswer());
        Main->Update();
    }
    VantorStateMessage* Screen = nullptr;
};

//! The section on the bench context showing the inbox, with one frame of
//! its primitives recorded; null, with the benchmark skipped, without a
//! context or without the inbox.
std::unique_ptr<SSection> recordedSection(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return nullptr;
    auto section = std::make_unique<SSection>();
    if (section->Main->GetCurState() != section->Screen ||
        section->Screen->SubState() != VantorStateMessage::INBOX ||
        VantorState::m_gl_message->getMsgListCount() != Headers) {
        state.SkipWithError("the inbox did not open with its headers");
        return nullptr;
    }
    Recorded.clear();
    Recording = true;
    section->Main->Update();
    Recording = false;
    state.counters["primitives"] = static_cast<double>(Recorded.size());
    return section;
}

void BM_InboxFrameThroughUpdate(benchmark::State& state)
{
    const std::unique_ptr<SSection> section = recordedSection(state);
    if (section)
        bench::timeFrames(state, [&] { section->Main->Update(); });
}
BENCHMARK(BM_InboxFrameThroughUpdate)->Unit(benchmark::kMicrosecond);

void BM_InboxPrimitivesThroughGraphics(benchmark::State& state)
{
    const std::unique_ptr<SSection> section = recordedSection(state);
    if (!section)
        return;
    vantor::CVantorGraphicsGL graphics;
    bench::timeFrames(state, [&] {
        graphics.BeginDraw2D(320, 480);
        for (const SCall& call : Recorded) {
            graphics.m_color = call.Color;
            graphics.m_bModulate = call.Modulate;
            graphics.m_clip = call.Clip;
            const int* a = call.A;
            switch (call.Kind) {
            case SCall::Region:
                graphics.DrawRegion_NoClip_NoTranslat(call.Image, a[0], a[1], a[2], a[3], a[4],
                                                      a[5], a[6], call.Value);
                break;
            case SCall::Fill:
                graphics.FillRect(a[0], a[1], a[2], a[3]);
                break;
            case SCall::Line:
                graphics.DrawLine_NoClip_NoTranslat(a[0], a[1], a[2], a[3]);
                break;
            }
        }
        graphics.EndDraw2D();
    });
}
BENCHMARK(BM_InboxPrimitivesThroughGraphics)->Unit(benchmark::kMicrosecond);

} // namespace
