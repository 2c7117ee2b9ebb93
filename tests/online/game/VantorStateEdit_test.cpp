/*
 * Tests the online section's text-entry screen: how typed and pasted text is held to a byte limit,
 * when it is written back to the caller's buffer, and where the entry and its notes are drawn. The
 * tests drive a screen with key events and menu clicks over a handler that records pops and says
 * which screens are on the stack. Text reaches the buffer when the entry is confirmed while its
 * owner is on that stack, so the fixtures prepare a GUI environment and an owner first. Other
 * fixtures draw for real and read pixels back.
 */
#include "online/game/states/VantorStateEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/COSOperator.h"
#include "engine/gui/CGUIEditBox.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/CFileSystem.h"
#include "engine/os.h"
#include "game/core/Application.h"
#include "game/core/PlatformServices.h"
#include "game/text/GameFaceFont.h"
#include "online/game/VantorStateHandler.h"
#include "online/game/states/VantorViewController.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/platform/VantorPlatform.h"
#include "online/platform/VantorUtil.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "swf/base/bq_file.h"
#include "swf/movie/player.h"
#include "swf/text/glyph_provider.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/GUIDrawRecorder.h"
#include "tests/support/GUITest.h"
#include "tests/support/OnlineTest.h"
#include "tests/support/Ref.h"
#include "tools/online/BspriteWriter.h"
#include "tools/online/GtxWriter.h"

using namespace viz;
using test::screenPixel;
using test::SPixel;

namespace
{

//! Records pops and hands out the test's graphics and sprite.
class CEditHandler : public VantorStateHandler
{
public:
    bool PushVantorState(VantorState*) override { return true; }
    bool PopVantorState(bool switchState) override
    {
        Pops.push_back(switchState);
        return true;
    }
    VantorState* GetCurState() override { return nullptr; }
    void TerminateGame() override {}
    void ClearScreen() override {}
    // Index 6 gives null as well until a test sets Font, and any other index stays null, so a
    // screen that asked for a different font would have nothing to write with.
    CVantorFont* GetFont(int index) override { return index == 6 ? Font : nullptr; }
    vantor::CVantorGraphics* GetGraphics() override { return Graphics; }
    CVantorASprite* GetASprite(int index) override { return index == 0 ? Sprite : nullptr; }
    void DrawButton(const vantor::_TouchRect&) override {}
    void DrawImage(const vantor::CVantorImage*, int, int, int) override {}
    //! The screens the test puts on its stack.
    bool IsOnStack(const VantorState* state) const override
    {
        // The search compares addresses and does not look into the screen, so it can be asked
        // about a screen that is already gone.
        return std::find(Stack.begin(), Stack.end(), state) != Stack.end();
    }

    // Kept by hand: pushing and popping through the handler leave it as it is. A pop shows up in
    // Pops while the owner stays listed here, which lets a test choose the two separately.
    std::vector<const VantorState*> Stack;
    vantor::CVantorGraphics* Graphics = nullptr;
    CVantorASprite* Sprite = nullptr;
    CVantorFont* Font = nullptr;
    std::vector<bool> Pops;
};

//! A screen on the handler's stack, which owns the text typed.
class COwner : public VantorState
{
public:
    explicit COwner(CEditHandler& handler) : VantorState(&handler, false)
    {
        // Being listed is what allows the entry to write its text back. The destructor does not
        // take the pointer off again, so the fixtures clear Stack once the owner is destroyed.
        handler.Stack.push_back(this);
    }
    void SwitchState() override {}
    int State() override { return 4; }
    bool IsProcess() override { return false; }
};

// The lambda set as EnvironmentSource captures nothing, so the environment it returns has to be
// reachable at file level.
gui::IGUIEnvironment* s_editEnvironment = nullptr;

//! The section's screens use the GUI environment, the screen not turned;
//! null puts back the section's own lack of one.
void useEnvironment(gui::IGUIEnvironment* environment)
{
    s_editEnvironment = environment;
    if (environment)
        VantorUtil::EnvironmentSource = [] { return s_editEnvironment; };
    else
        VantorUtil::EnvironmentSource = VantorUtil::noEnvironment;
    // The flag is global and one test turns it on. Resetting it here covers both ends, since the
    // fixtures call this function in SetUp and again, with null, in TearDown.
    vtr_isLandscapeRight = false;
}

//! The text-entry screen over an engine GUI of its own, with a clipboard.
class VantorStateEditTest : public test::OnlineTest
{
protected:
    void SetUp() override
    {
        test::OnlineTest::SetUp();
        Operator.reset(new COSOperator("test"));
        Operator->copyToClipboard(nullptr);
        Env.reset(new gui::CGUIEnvironment(FileSystem.get(), Driver.get(), Operator.get()));
        useEnvironment(Env.get());
        OwnerScreen.reset(new COwner(Handler));
        Owner = OwnerScreen.get();
    }
    void TearDown() override
    {
        // The owner is a screen, and the shared online components live as long as some screen
        // does, so it goes before the base fixture is torn down.
        OwnerScreen.reset();
        Handler.Stack.clear();
        useEnvironment(nullptr);
        test::OnlineTest::TearDown();
    }

    bool key(VantorStateEdit& screen, EKEY_CODE code, wchar_t ch = 0, bool shift = false,
             bool control = false)
    {
        return screen.HandleKeyEvent(test::keyEvent(code, true, ch, shift, control));
    }
    //! Types the text's characters, given as UTF-8.
    void type(VantorStateEdit& screen, const std::wstring& text)
    {
        // Every character goes out under the same key code. The wide character in the event
        // carries the text, so letters such as é need no key of their own.
        for (wchar_t c : text)
            key(screen, KEY_KEY_A, c);
    }
    std::string shown(VantorStateEdit& screen) { return screen.controller()->text(); }

    test::Ref<io::IFileSystem> FileSystem{new io::CFileSystem};
    test::Ref<test::GUIDrawRecorder> Driver{
        new test::GUIDrawRecorder(core::dimension2d<s32>(320, 480), FileSystem.get())};
    test::Ref<COSOperator> Operator;
    // Declared after the file system, driver and operator it is built from, so that member
    // destruction releases it before them.
    test::Ref<gui::CGUIEnvironment> Env;
    CEditHandler Handler;
    std::unique_ptr<COwner> OwnerScreen;
    VantorState* Owner = nullptr;
};

} // namespace

TEST_F(VantorStateEditTest, TheByteLimitFiltersKeysAndPastes)
{
    // Seven é at two bytes each make 14 bytes, one short of the limit of 15 used below.
    const std::string e7 = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
    struct SCase
    {
        const char* Name;
        std::string Initial;
        int Selected;       // characters marked left of the end
        std::wstring Typed; // typed one by one
        const char* Clip;   // pasted afterwards when set
        bool Back;          // a Backspace at the end
        std::string Result;
        bool Full; // the control says no further character fits
    };
    // The limit counts UTF-8 bytes. The eighth é would make 16, so it is refused at 14, yet a
    // one-byte letter still fits and makes 15. A paste goes in whole or not at all: abc and 12
    // bytes give 15, while 13 would give 16 and leave abc, with full() true after the refusal. At
    // the limit a key is refused even if it would replace a selected character.
    const std::vector<SCase> cases = {
        {"full refuses a key", "abcdefghijklmno", 0, L"p", nullptr, false, "abcdefghijklmno", true},
        {"full allows deleting", "abcdefghijklmno", 0, L"p", nullptr, true, "abcdefghijklmn",
         false},
        {"selection at the maximum", "abcdefghijklmno", 1, L"x", nullptr, false, "abcdefghijklmno",
         true},
        {"seven two-byte characters", "", 0, L"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
         nullptr, false, e7, true},
        {"a one-byte character after them", e7, 0, L"a", nullptr, false, e7 + "a", true},
        {"a paste that fits", "abc", 0, L"", "0123456789ab", false, "abc0123456789ab", true},
        {"a paste one byte too long", "abc", 0, L"", "0123456789abc", false, "abc", true},
        {"a paste in UTF-8", "", 0, L"", "h\xc3\xa9", false, "h\xc3\xa9", false},
        {"room left", "abc", 0, L"d", nullptr, false, "abcd", false},
    };
    for (const SCase& c : cases) {
        // Room for the 15 bytes of the limit and the closing zero. An initial text in the table
        // must not be longer, because strcpy does not check.
        char buffer[16] = {};
        std::strcpy(buffer, c.Initial.c_str());
        VantorStateEdit screen(&Handler, "Name", buffer, false, 15, false, Owner);
        key(screen, KEY_END);
        // Each Shift+Left stretches the selection by one character from the end, so Selected
        // counts characters and not bytes.
        for (int i = 0; i < c.Selected; ++i)
            key(screen, KEY_LEFT, 0, true);
        type(screen, c.Typed);
        // The clipboard belongs to the operator the GUI environment was built with, so filling it
        // there is enough for Ctrl+V to find the text.
        if (c.Clip) {
            Operator->copyToClipboard(c.Clip);
            key(screen, KEY_KEY_V, 0, false, true);
        }
        if (c.Back)
            key(screen, KEY_BACK);
        EXPECT_EQ(shown(screen), c.Result) << c.Name;
        EXPECT_EQ(screen.controller()->full(), c.Full) << c.Name;
        EXPECT_STREQ(buffer, c.Initial.c_str()) << c.Name; // untouched before OK
    }
}

TEST_F(VantorStateEditTest, OkBackAndReturnWriteTheBufferAndPop)
{
    struct SCase
    {
        const char* Name;
        bool MultiLine;
        std::wstring Typed;
        EKEY_CODE Finish; // KEY_RETURN, or the button: KEY_KEY_A OK, KEY_BACK back
        std::string Buffer;
        bool Popped;
    };
    // Return confirms a one-line field but is part of the text in a field of several lines: there
    // the entry stays open, nothing is popped and the buffer keeps its old content.
    const std::vector<SCase> cases = {
        {"OK", false, L"Bob", KEY_KEY_A, "oldBob", true},
        {"back after typing", false, L"Bob", KEY_BACK, "old", true},
        {"Return in one line", false, L"Bob", KEY_RETURN, "oldBob", true},
        {"Return in several lines", true, L"Bob", KEY_RETURN, "old", false},
    };
    for (const SCase& c : cases) {
        Handler.Pops.clear();
        char buffer[180] = "old";
        VantorStateEdit screen(&Handler, "Name", buffer, false, 179, c.MultiLine, Owner);
        key(screen, KEY_END);
        type(screen, c.Typed);
        // Return is sent as a carriage return, which the field of several lines stores as a
        // newline, as the check of oldBob below shows.
        if (c.Finish == KEY_RETURN)
            key(screen, KEY_RETURN, L'\r');
        else
            screen.OnMenuItemClicked(c.Finish == KEY_BACK ? 0 : 1);
        EXPECT_EQ(std::string(buffer), c.Buffer) << c.Name;
        // The round brackets matter: they ask for one element or none with the value true, where
        // braces would list two elements.
        EXPECT_EQ(Handler.Pops, std::vector<bool>(c.Popped ? 1 : 0, true)) << c.Name;
        // The handler merely records the pop and the screen object lives on, so the control has to
        // be hidden by the finishing itself and not by the screen's destruction.
        EXPECT_EQ(screen.controller()->isShown(), !c.Popped) << c.Name;
        if (c.MultiLine) {
            EXPECT_EQ(shown(screen), "oldBob\n") << c.Name;
        }
    }
    // OK with an empty control: an empty, zero-terminated text.
    char buffer[16];
    // Filling with x first makes leftovers visible: OK has to clear the whole field of 16 bytes,
    // not just set a zero at the front.
    std::memset(buffer, 'x', sizeof(buffer));
    buffer[0] = 0;
    VantorStateEdit screen(&Handler, "Password", buffer, true, 15, false, Owner);
    EXPECT_TRUE(screen.controller()->control()->isPasswordBox());
    screen.OnMenuItemClicked(1);
    // Both strings are built with a length of 16, so the comparison runs past the first zero and
    // covers each byte.
    EXPECT_EQ(std::string(buffer, 16), std::string(16, '\0'));
    EXPECT_EQ(screen.State(), 7);
    EXPECT_TRUE(screen.IsProcess()); // an invitation waits for it
}

// The text goes back only to an owner still on the stack: one popped or
// dropped while the entry showed may be deleted by the time OK is pressed.
TEST_F(VantorStateEditTest, OkAndReturnWriteOnlyToAnOwnerOnTheStack)
{
    for (const EKEY_CODE finish : {KEY_KEY_A, KEY_RETURN}) {
        for (const bool owned : {true, false}) {
            Handler.Pops.clear();
            // The owner object is alive in both rounds; being listed on the stack or not is the
            // one difference, so that alone must decide about the write.
            Handler.Stack.assign(owned ? 1 : 0, Owner);
            char buffer[16] = "old";
            VantorStateEdit screen(&Handler, "Name", buffer, false, 15, false, Owner);
            key(screen, KEY_END);
            type(screen, L"Bob");
            if (finish == KEY_RETURN)
                key(screen, KEY_RETURN, L'\r');
            else
                screen.OnMenuItemClicked(1);
            EXPECT_STREQ(buffer, owned ? "oldBob" : "old") << finish << owned;
            // The entry closes even when its text has nowhere to go, so the player is not left in
            // front of it.
            EXPECT_EQ(Handler.Pops, std::vector<bool>{true}) << finish << owned;
        }
    }
    // Without an owner nothing is written either.
    char buffer[16] = "old";
    VantorStateEdit orphan(&Handler, "Name", buffer, false, 15, false, nullptr);
    type(orphan, L"x");
    orphan.OnMenuItemClicked(1);
    EXPECT_STREQ(buffer, "old");
}

TEST_F(VantorStateEditTest, AFieldOpensWithTheCaretAfterItsText)
{
    for (const bool multiLine : {false, true}) {
        // Eleven bytes: three for Bob, one separator and seven for the rest. The separator becomes
        // a newline in the second round, so both rounds expect the caret at position 11.
        char buffer[128] = "Bob|is here";
        if (multiLine)
            buffer[3] = '\n';
        VantorStateEdit screen(&Handler, "Name", buffer, false, 127, multiLine, Owner);
        EXPECT_EQ(screen.controller()->control()->getCursorPosition(), 11) << multiLine;
        key(screen, KEY_BACK);
        type(screen, L"!");
        // Backspace removes the final e and the exclamation mark takes its place, which works out
        // only if the caret stood at the end. The buffer can supply the expected first ten bytes
        // because nothing was confirmed.
        EXPECT_EQ(shown(screen), std::string(buffer, 10) + "!") << multiLine;
    }
}

TEST(VantorViewControllerText, LongTextsAreCutAtAWholeCharacter)
{
    struct SCase
    {
        const char* Text;
        int Max;
        const char* Result;
    };
    // With a limit of 5 the two bytes of é would be split after the fifth, so the cut moves back
    // to abcd; with 6 the letter fits. The euro sign takes three bytes, so h and the sign need 4
    // and a limit of 3 leaves h.
    const SCase cases[] = {
        {"abcd\xc3\xa9", 5, "abcd"}, {"abcd\xc3\xa9", 6, "abcd\xc3\xa9"},
        {"h\xe2\x82\xac", 3, "h"},   {"", 5, ""},
        {"abcdef", 3, "abc"},
    };
    for (const SCase& c : cases) {
        char buffer[8];
        std::memset(buffer, 'x', sizeof(buffer));
        VantorViewController::takeText(c.Text, buffer, c.Max);
        EXPECT_STREQ(buffer, c.Result) << c.Text;
        // The loop runs up to and including Max, so takeText has to zero the rest of the field,
        // and the caller's buffer needs Max + 1 bytes.
        for (int i = int(std::strlen(c.Result)); i <= c.Max; ++i)
            EXPECT_EQ(buffer[i], 0) << c.Text;
    }
}

TEST_F(VantorStateEditTest, TurningTheDeviceMirrorsTheControlAndKeepsTheKeyboard)
{
    char buffer[128] = "hi";
    // The constructor with three arguments makes the message editor, here with no screen beneath
    // it.
    VantorStateEdit screen(&Handler, buffer, nullptr);
    VantorViewController* controller = screen.controller();
    float x, y, angle;
    controller->portraitPlacement(x, y, angle);
    EXPECT_EQ(x, 200.f);
    EXPECT_EQ(y, 240.f);
    EXPECT_FLOAT_EQ(angle, 1.5707963f);
    const core::rect<s32> before = controller->control()->getAbsoluteRect();
    // The middle of this landscape box is (240, 120). On the portrait screen of 320 × 480 that
    // point lies at x = 320 - 120 = 200 and y = 240, the placement checked above.
    EXPECT_EQ(before, core::rect<s32>(80, 80, 400, 160));

    vtr_isLandscapeRight = true;
    screen.UpdateAnimation();
    controller->portraitPlacement(x, y, angle);
    // Turned the other way the same middle lies at x = 120 and y = 480 - 240 = 240, so x and the
    // sign of the angle change while y stays.
    EXPECT_EQ(x, 120.f);
    EXPECT_EQ(y, 240.f);
    EXPECT_FLOAT_EQ(angle, -1.5707963f);
    // The same place of the landscape picture, the keyboard still there.
    EXPECT_EQ(controller->control()->getAbsoluteRect(), before);
    EXPECT_TRUE(Env->hasFocus(controller->control()));
    EXPECT_TRUE(controller->isShown());

    // Without a GUI there is no control and OK leaves the buffer alone.
    VantorUtil::EnvironmentSource = VantorUtil::noEnvironment;
    char kept[16] = "kept";
    VantorStateEdit bare(&Handler, "Name", kept, false, 15, false, Owner);
    EXPECT_EQ(bare.controller()->control(), nullptr);
    // The owner is on the stack, so the missing control is the reason the buffer is kept. Taking
    // the control's text as empty would wipe it.
    bare.OnMenuItemClicked(1);
    EXPECT_STREQ(kept, "kept");
}

namespace
{

//! The message editor's dimming over a return screen painted red.
class CRedScreen : public VantorState
{
public:
    explicit CRedScreen(VantorStateHandler* handler) : VantorState(handler, false) {}
    void SwitchState() override {}
    int State() override { return 8; }
    bool IsProcess() override { return false; }
    void Paint() override
    {
        vantor::CVantorGraphics* graphics = m_pHandler->GetGraphics();
        // The color is ordered alpha, red, green, blue, so this is opaque red. FillRect works in
        // landscape coordinates, 480 wide and 320 high.
        graphics->m_color = 0xFFFF0000;
        graphics->FillRect(0, 0, 480, 320);
    }
};

class VantorStateEditDraw : public test::OnlineDrawTest
{
};

} // namespace

TEST_F(VantorStateEditDraw, TheMessageEditorDimsTheScreenBeneath)
{
    // Sprite 0's frame 0: a white 64 × 64 picture at (0, 0).
    test::Bytes white;
    for (int i = 0; i < 64 * 64; ++i)
        white.insert(white.end(), {255, 255, 255, 255});
    auto image = test::imageOf(tools::online::GtxWriter::rgba(64, 64, white));
    tools::online::BspriteWriter writer;
    writer.Modules = {{0, 0, 64, 64}};
    // The frame covers just the top left 64 × 64 pixels, which leaves the rest of the screen
    // undimmed for comparison.
    writer.Frames.push_back({{{0, 0, 0, 0}}, 0, 0, 64, 64});
    const test::Bytes bytes = writer.build();
    CVantorASprite sprite;
    ASSERT_TRUE(sprite.Load(bytes.data(), int(bytes.size()), 0));
    // The sprite borrows the picture. The image is declared earlier and therefore outlives it.
    sprite.m_pImage = image.get();

    CEditHandler handler;
    handler.Graphics = Graphics;
    handler.Sprite = &sprite;
    CRedScreen beneath(&handler);
    handler.Stack.push_back(&beneath);
    char buffer[128] = "";
    VantorStateEdit editor(&handler, buffer, &beneath);
    editor.Paint();
    Graphics->EndDraw2D();
    Graphics->BeginDraw2D(320, 480);

    const SPixel dimmed = screenPixel(30, 30);
    // Half of 255 is about 128. Green and blue at zero show that the white picture is tinted black
    // before it is blended; untinted white would have raised them.
    EXPECT_NEAR(dimmed.R, 128, 2);
    EXPECT_EQ(dimmed.G, 0);
    EXPECT_EQ(dimmed.B, 0);
    // This point lies outside the 64 × 64 frame, so it shows the screen beneath at full strength
    // and proves that it was painted.
    EXPECT_EQ(screenPixel(200, 200), (SPixel{255, 0, 0, 255}));
    // Tinting has to be switched off again after the dimming, or pictures drawn later would take
    // on its color.
    EXPECT_FALSE(Graphics->m_bModulate);

    // Once the screen beneath has left the stack it is painted no more.
    handler.Stack.clear();
    // Black covers the first picture, so red at (200, 200) could come only from painting the
    // screen beneath once more.
    Graphics->m_color = 0xFF000000;
    Graphics->FillRect(0, 0, 480, 320);
    editor.Paint();
    Graphics->EndDraw2D();
    Graphics->BeginDraw2D(320, 480);
    EXPECT_NE(screenPixel(200, 200), (SPixel{255, 0, 0, 255}));
}

TEST_F(VantorStateEditTest, AFullControlSaysSoUnderItself)
{
    test::RecordingGraphics graphics;
    Handler.Graphics = &graphics;
    // The plate under the control, and the note's glyphs on it.
    const auto plate = [&]() -> const test::SDrawCall* {
        // The result points into graphics.Calls, so it holds until the list is cleared or grows.
        for (const test::SDrawCall& call : graphics.Calls)
            if (call.What == "rect" && call.color == VantorStateEdit::kFullPlate)
                return &call;
        return nullptr;
    };
    struct SCase
    {
        const char* Name;
        bool MultiLine;
        int Max;
        std::wstring Typed;
        bool Note;
        int FontHeight;
    };
    // The note appears as soon as the limit is reached, before a key is refused: abcde fills 5
    // bytes. Max is not used for the message editor, whose constructor takes no limit; its 130
    // typed letters go beyond the 127 bytes its buffer can hold beside the zero.
    const SCase cases[] = {
        {"room left", false, 5, L"abcd", false, 10},
        {"at the maximum", false, 5, L"abcde", true, 10},
        {"a key refused", false, 5, L"abcdef", true, 10},
        {"seven accented letters in fifteen bytes", false, 15,
         L"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", true, 10},
        {"the message editor", true, 127, std::wstring(130, L'x'), true, 10},
        {"the message editor with a tall font", true, 127, std::wstring(130, L'x'), true, 30},
    };
    // The note's glyphs, as their places in the font: one text whatever the
    // field's byte limit.
    std::vector<int> firstNote;
    for (const SCase& c : cases) {
        const test::Bytes bytes = test::fontSprite(4, 6, c.FontHeight);
        CVantorASprite glyphs;
        ASSERT_TRUE(glyphs.Load(bytes.data(), int(bytes.size()), 0));
        vantor::CGLImage picture;
        glyphs.m_pImage = &picture;
        CVantorFont font;
        font.SetSprite(&glyphs);
        // The handler borrows this local font. The screen is created further down and so is
        // destroyed before the font.
        Handler.Font = &font;
        char buffer[128] = "";
        // This screen is not put on the handler's stack, so the editor does not paint it and its
        // red rectangle stays out of the recorded calls.
        CRedScreen beneath(&Handler);
        std::unique_ptr<VantorStateEdit> screen(
            c.MultiLine
                ? new VantorStateEdit(&Handler, buffer, &beneath)
                : new VantorStateEdit(&Handler, "Name", buffer, false, c.Max, false, Owner));
        type(*screen, c.Typed);
        // Forgets what was recorded before painting, so the plate and glyphs found below belong to
        // this one Paint.
        graphics.Calls.clear();
        screen->Paint();
        const test::SDrawCall* note = plate();
        ASSERT_EQ(note != nullptr, c.Note) << c.Name;
        if (!note)
            continue;
        int x, y, width, height;
        screen->controller()->landscapeBox(x, y, width, height);
        EXPECT_EQ(note->x, x) << c.Name;
        // The plate starts a fixed gap below the control's lower edge and shares its left edge,
        // whichever kind of field is shown.
        EXPECT_EQ(note->y, y + height + VantorStateEdit::kFullGap) << c.Name;
        EXPECT_GE(note->height, c.FontHeight) << c.Name;
        // Clear of the buttons, which the message editor puts under it.
        for (int id : {0, 1}) {
            const vantor::_TouchRect& button = screen->m_pMenu->GetItemById(id)->GetRect();
            EXPECT_TRUE(note->y + note->height <= button.y || note->x >= button.x + button.width ||
                        note->x + note->width <= button.x)
                << c.Name << " button " << id;
        }
        // Collects the source column of each tinted region that lies wholly on the plate. The
        // column identifies the glyph in the font picture, so the list compares the wording
        // without knowing it.
        std::vector<int> text;
        for (const test::SDrawCall& call : graphics.Calls)
            if (call.What == "region" && call.modulate && call.x >= note->x && call.y >= note->y &&
                call.x + call.width <= note->x + note->width &&
                call.y + call.height <= note->y + note->height)
                text.push_back(call.sx);
        EXPECT_FALSE(text.empty()) << c.Name;
        // The first case that shows a note sets the wording, and the later ones, with other limits
        // and font heights, must repeat it.
        if (firstNote.empty())
            firstNote = text;
        EXPECT_EQ(text, firstNote) << c.Name;
    }
}

namespace
{

//! The text-entry screen over an engine GUI drawn by the GL driver on the
//! turned screen, as the section shows it.
class VantorStateEditGL : public test::GLDrawTest
{
protected:
    void SetUp() override
    {
        GLDrawTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so without this check the
        // code would go on with a driver that may not exist.
        if (HasFatalFailure())
            return;
        // The timer is global and inkOf sets it to zero, so the time is kept for TearDown.
        SavedTime = os::Timer::getTime();
        Driver->setOrthoOrientation(video::EOO_270);
        FileSystem.reset(new io::CFileSystem);
        Operator.reset(new COSOperator("test"));
        Env.reset(new gui::CGUIEnvironment(FileSystem.get(), Driver, Operator.get()));
        useEnvironment(Env.get());
        // The game's fonts, found as the game finds them.
        std::memcpy(SavedSourcePath, g_SourcePath, sizeof(SavedSourcePath));
        // The source path is global too. It is pointed at the folder above the online content,
        // from which get_fontfile can find the fonts, and TearDown copies the saved path back.
        std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s/../", ONLINE_CONTENT_DIR);
        swfplayer::register_file_opener_callback(
            [](const char* path) { return new swfplayer::bq_file(path, "rb"); });
        swfplayer::register_fontfile_callback(get_fontfile);
        OwnerScreen.reset(new COwner(Handler));
        Owner = OwnerScreen.get();
    }
    void TearDown() override
    {
        OwnerScreen.reset();
        Handler.Stack.clear();
        swfplayer::register_file_opener_callback(nullptr);
        swfplayer::register_fontfile_callback(nullptr);
        std::memcpy(g_SourcePath, SavedSourcePath, sizeof(SavedSourcePath));
        // The environment source is put back before Env is released, so no screen can be handed a
        // dead environment. Env then goes before the operator and file system it was built from,
        // and before the base fixture ends the driver.
        useEnvironment(nullptr);
        Env.reset();
        Operator.reset();
        FileSystem.reset();
        os::Timer::setTime(SavedTime);
        GLDrawTest::TearDown();
    }
    char SavedSourcePath[sizeof(g_SourcePath)] = {};

    //! Dark pixels inside the control's frame after the text is typed into an
    //! empty field and the shown control is drawn.
    int inkOf(const std::wstring& text)
    {
        char buffer[128] = "";
        VantorStateEdit screen(&Handler, "Name", buffer, false, 127, false, Owner);
        for (const wchar_t c : text)
            screen.HandleKeyEvent(test::keyEvent(KEY_KEY_A, true, c, false, false));
        // The counts are compared with one another, so each drawing is made at the same clock
        // time.
        os::Timer::setTime(0);
        clearScreen();
        VantorViewController::paintShown();
        const core::rect<s32> box = screen.controller()->control()->getAbsoluteRect();
        int ink = 0;
        // Three pixels are left out on each side so that the frame is not counted as ink. The box
        // is in landscape coordinates but the pixels are read from the turned screen: landscape
        // row y is column Width - 1 - y, and landscape column x is the row. A pixel counts when
        // its red value is below 100.
        for (s32 y = box.UpperLeftCorner.Y + 3; y < box.LowerRightCorner.Y - 3; ++y)
            for (s32 x = box.UpperLeftCorner.X + 3; x < box.LowerRightCorner.X - 3; ++x)
                ink += readPixel(Width - 1 - y, x).R < 100;
        return ink;
    }

    test::Ref<io::IFileSystem> FileSystem;
    test::Ref<COSOperator> Operator;
    test::Ref<gui::CGUIEnvironment> Env;
    CEditHandler Handler;
    std::unique_ptr<COwner> OwnerScreen;
    VantorState* Owner = nullptr;
    u32 SavedTime = 0;
};

} // namespace

TEST_F(VantorStateEditGL, TypedAccentedLettersShowInTheField)
{
    // Each accented name shows its marks: more ink than the same name without.
    const std::wstring plain[] = {L"Renee", L"Francois", L"Munoz", L"Jurgen"};
    const std::wstring marked[] = {L"Ren\u00e9e", L"Fran\u00e7ois", L"Mu\u00f1oz", L"J\u00fcrgen"};
    // The paired names differ in one letter's mark alone. If marks were not drawn, both counts
    // would be equal and the strict comparison would fail.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_GT(inkOf(marked[i]), inkOf(plain[i])) << i;
}

TEST_F(VantorStateEditGL, TypedNamesShowTheirLettersInEveryLanguage)
{
    // Japanese shows in glyphs: far more ink than the caret alone.
    const int caret = inkOf(L"");
    // The empty field still shows the caret, so its count is taken off as a base; the margin of 60
    // pixels keeps a few stray dots from passing as three characters.
    EXPECT_GT(inkOf(L"\u30d3\u30c7\u30aa"), caret + 60);
    // Ć, ć, Č and č are letters of the control's own font, whose characters
    // are never the skin's icons; so are the Latin letters and kana.
    char buffer[32] = "";
    VantorStateEdit screen(&Handler, "Name", buffer, false, 15, false, Owner);
    auto* font = dynamic_cast<GameFaceFont*>(screen.controller()->font());
    ASSERT_NE(font, nullptr);
    // The cast brings both sides to the same interface type, so the comparison is between font
    // objects.
    EXPECT_NE(static_cast<gui::IGUIFont*>(font), Env->getBuiltInFont());
    // Each of these characters fits in a single wchar_t, so going through the string unit by unit
    // gives whole code points.
    for (const wchar_t c : std::wstring(L"\u0106\u0107\u010c\u010dAz\u00e9\u30d3\u4eba"))
        EXPECT_TRUE(font->hasGlyph(uint32_t(c))) << int(c);
    EXPECT_FALSE(font->hasGlyph(0xE000)); // private use: the dotted mark
}
