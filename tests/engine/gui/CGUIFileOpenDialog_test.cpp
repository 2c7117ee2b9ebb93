/*
 * Checks a file dialog against a real directory tree: its layout, listing, answers, directory
 * changes, scrolling and dragging. A new dialog lists the process's working directory, so the
 * fixture writes the files and changes into their directory before a test builds one. Tests then
 * send events straight into the dialog's OnEvent, where the return value can be checked, or click
 * at screen positions through the environment. What the dialog reports is recorded in Events,
 * which has to be empty before a step whose notices are counted. An answer takes the dialog out of
 * its parent, so a test that reads it afterwards holds a reference.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "engine/gui/CGUIFileOpenDialog.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/gui/IGUIScrollBar.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::mouseEvent;

/* Dialogs over a fresh working directory holding the directory "sub" (with
   "inner.txt") and the files "b.txt" and "A.txt"; the working directory is put
   back afterwards. The screen is turned: the root is 480 by 320. */
struct FileOpenDialogTest : test::GUIWidgetTest
{
    FileOpenDialogTest()
    {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)))
            SavedCwd = cwd;
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string. The
        // canonical form is kept because getcwd returns a path without symbolic links and the
        // tests compare the two as text.
        std::string pattern = ::testing::TempDir() + "viz_gui_XXXXXX";
        if (mkdtemp(pattern.data()))
            Dir = std::filesystem::canonical(pattern).string();
        std::filesystem::create_directory(Dir + "/sub");
        std::ofstream(Dir + "/sub/inner.txt") << "x";
        std::ofstream(Dir + "/b.txt") << "x";
        std::ofstream(Dir + "/A.txt") << "x";
        // Has to come before a dialog is made, since a new dialog lists whatever directory is
        // current.
        EXPECT_EQ(chdir(Dir.c_str()), 0);
        // The root takes the turned screen's size, 480 by 320.
        Driver->OrthoOrientation = video::EOO_90;
        // One draw lets the root pick up the turned size before a test places elements under it.
        Env->drawAll();
    }
    ~FileOpenDialogTest() override
    {
        // The process leaves the directory before it is deleted, so that the next test starts from
        // one that exists.
        EXPECT_EQ(chdir(SavedCwd.c_str()), 0);
        // With an error code, remove_all reports a failed deletion there instead of throwing out
        // of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }

    CGUIFileOpenDialog* dialog(bool modal = false, IGUIElement* parent = nullptr)
    {
        IGUIFileOpenDialog* d = Env->addFileOpenDialog(L"Open", modal, parent);
        // Drops what was recorded while the dialog was built, so that a test counts only the
        // notices it causes.
        Events.Notices.clear();
        return static_cast<CGUIFileOpenDialog*>(d);
    }
    static std::vector<std::wstring> entries(const CGUIFileOpenDialog* d)
    {
        std::vector<std::wstring> out;
        for (u32 i = 0; i < d->getFileBox()->getItemCount(); ++i)
            out.push_back(d->getFileBox()->getListItem(i));
        return out;
    }
    static SEvent guiEvent(IGUIElement* caller, EGUI_EVENT_KIND kind)
    {
        SEvent e;
        e.EventType = EET_GUI_EVENT;
        // The caller is what tells OK from Cancel, as both buttons send the same kind of event.
        e.GUIEvent.Caller = caller;
        e.GUIEvent.Element = nullptr;
        e.GUIEvent.EventType = kind;
        return e;
    }
    // Selects entry i of the file box, once or twice.
    static bool select(CGUIFileOpenDialog* d, s32 i, bool again)
    {
        d->getFileBox()->setSelected(i);
        // The event goes straight to the dialog, so the result is the dialog's own and not the
        // list box's.
        return d->OnEvent(
            guiEvent(d->getFileBox(), again ? EGET_LISTBOX_SELECTED_AGAIN : EGET_LISTBOX_CHANGED));
    }
    static bool clickButton(CGUIFileOpenDialog* d, IGUIButton* b)
    {
        return d->OnEvent(guiEvent(b, EGET_BUTTON_CLICKED));
    }

    std::string SavedCwd;
    std::string Dir;
};

} // namespace

TEST_F(FileOpenDialogTest, IsCentredWithItsControlsOnTheRight)
{
    // A parent of the turned screen's size.
    test::TestElement* screen = element(R(0, 0, 480, 320));
    CGUIFileOpenDialog* d = dialog(false, screen);
    EXPECT_EQ(d->getType(), EGUIET_FILE_OPEN_DIALOG);
    // The dialog is 350 by 250, so its corner lies at (480 - 350) / 2 = 65 and (320 - 250) / 2 =
    // 35.
    EXPECT_EQ(d->getRelativeRect(), R(65, 35, 415, 285));
    EXPECT_STREQ(d->getText(), L"Open");
    EXPECT_TRUE(d->isTabGroup());
    EXPECT_FALSE(d->isTabStop());
    EXPECT_EQ(d->getFileBox()->getRelativeRect(), R(10, 55, 260, 230));
    EXPECT_EQ(d->getFileNameText()->getRelativeRect(), R(10, 30, 260, 50));
    EXPECT_EQ(d->getOKButton()->getRelativeRect(), R(270, 30, 340, 50));
    EXPECT_EQ(d->getCancelButton()->getRelativeRect(), R(270, 55, 340, 75));
    EXPECT_EQ(d->getCloseButton()->getRelativeRect(), R(331, 3, 346, 18));
    EXPECT_STREQ(d->getOKButton()->getText(), skin()->getDefaultText(EGDT_MSG_BOX_OK));
    EXPECT_STREQ(d->getCancelButton()->getText(), skin()->getDefaultText(EGDT_MSG_BOX_CANCEL));
    EXPECT_EQ(d->getCloseButton()->getToolTipText(),
              core::stringw(skin()->getDefaultText(EGDT_WINDOW_CLOSE)));
    EXPECT_FALSE(d->getCloseButton()->isTabStop());
    // The casts give the braced list a single element type; without them it could not be deduced.
    for (IGUIElement* child : {static_cast<IGUIElement*>(d->getFileBox()), d->getFileNameText(),
                               static_cast<IGUIElement*>(d->getOKButton())})
        EXPECT_TRUE(child->isSubElement());
    EXPECT_STREQ(d->getFileName(), L"");

    forgetDraws();
    d->draw();
    ASSERT_FALSE(Font->Draws.empty());
    EXPECT_EQ(Font->Draws[0].Text, L"Open");
    EXPECT_EQ(Font->Draws[0].Color, skinColor(EGDC_ACTIVE_CAPTION));
}

TEST_F(FileOpenDialogTest, ListsTheWorkingDirectory)
{
    CGUIFileOpenDialog* d = dialog();
    // Directories come before files, so "sub" stands ahead of "A.txt" although its name sorts
    // later. The other tests rely on these positions: 0 is "..", 1 is "sub", 2 is "A.txt" and 3 is
    // "b.txt".
    EXPECT_EQ(entries(d), (std::vector<std::wstring>{L"..", L"sub", L"A.txt", L"b.txt"}));
    EXPECT_EQ(d->getFileBox()->getIcon(1), static_cast<s32>(skin()->getIcon(EGDI_DIRECTORY)));
    EXPECT_EQ(d->getFileBox()->getIcon(2), static_cast<s32>(skin()->getIcon(EGDI_FILE)));
    // The edit field starts with the directory, while getFileName stays empty until a file is
    // selected. The path is widened char by char, which is right for ASCII paths.
    EXPECT_EQ(std::wstring(d->getFileNameText()->getText()), std::wstring(Dir.begin(), Dir.end()));
}

TEST_F(FileOpenDialogTest, ASelectedFileIsAnsweredOnOK)
{
    CGUIFileOpenDialog* d = dialog(true);
    IGUIElement* modal = d->getParent();
    ASSERT_EQ(modal->getType(), EGUIET_MODAL_SCREEN);
    // Answering removes the dialog from its parent; this reference keeps it readable until the
    // drop at the end.
    d->grab();

    select(d, 2, false); // passed on
    const std::string path = Dir + "/A.txt";
    EXPECT_EQ(std::wstring(d->getFileName()), std::wstring(path.begin(), path.end()));
    EXPECT_EQ(Events.kinds(), std::vector<s32>{EGET_LISTBOX_CHANGED});

    // A directory forgets it: OK then does nothing but pass the click on.
    select(d, 1, false);
    EXPECT_STREQ(d->getFileName(), L"");
    Events.Notices.clear();
    clickButton(d, d->getOKButton());
    EXPECT_EQ(Events.kinds(), std::vector<s32>{EGET_BUTTON_CLICKED});
    EXPECT_EQ(d->getParent(), modal);

    // A repeated selection of a file chooses it without answering.
    Events.Notices.clear();
    EXPECT_TRUE(select(d, 3, true));
    EXPECT_TRUE(Events.Notices.empty());
    // With a file chosen, OK is consumed and the selection is the only notice, sent with the
    // dialog as caller. The button's own click is not passed on this time.
    EXPECT_TRUE(clickButton(d, d->getOKButton()));
    EXPECT_EQ(Events.kinds(), std::vector<s32>{EGET_FILE_SELECTED});
    EXPECT_EQ(Events.Notices[0].Caller, d);
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_TRUE(Env->getChildren().empty()); // the modal screen went with it
    const std::string chosen = Dir + "/b.txt";
    EXPECT_EQ(std::wstring(d->getFileName()), std::wstring(chosen.begin(), chosen.end()));
    d->drop();
}

TEST_F(FileOpenDialogTest, CancelAndCloseAnswerTheCancellation)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        CGUIFileOpenDialog* d = dialog();
        Events.Notices.clear();
        // Offsets from the dialog's corner: 340, 10 falls in the close button (331 to 346 by 3 to
        // 18), and 300, 65 in the Cancel button (270 to 340 by 55 to 75).
        click(d->getAbsoluteRect().UpperLeftCorner.X + (which ? 300 : 340),
              d->getAbsoluteRect().UpperLeftCorner.Y + (which ? 65 : 10));
        // Only the last notice is compared, because a click through the environment may cause
        // others before the answer.
        EXPECT_EQ(Events.kinds().back(), EGET_FILE_CHOOSE_DIALOG_CANCELLED);
        EXPECT_TRUE(Env->getChildren().empty());
    }
}

TEST_F(FileOpenDialogTest, RepeatedSelectionOfADirectoryEntersIt)
{
    CGUIFileOpenDialog* d = dialog();
    select(d, 2, false);              // A.txt
    // Entering a directory returns false, unlike the repeated selection of a file, and it also
    // clears the file chosen just before.
    EXPECT_FALSE(select(d, 1, true)); // "sub"
    EXPECT_STREQ(d->getFileName(), L"");
    EXPECT_EQ(entries(d), (std::vector<std::wstring>{L"..", L"inner.txt"}));
    const std::string sub = Dir + "/sub";
    EXPECT_EQ(std::wstring(d->getFileNameText()->getText()), std::wstring(sub.begin(), sub.end()));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    EXPECT_EQ(std::string(cwd), sub);

    select(d, 0, true); // ".." goes up
    EXPECT_EQ(entries(d).size(), 4u);
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    EXPECT_EQ(std::string(cwd), Dir);

    // The same through two clicks on a row of the file box (rows are 14 high).
    const core::rect<s32> box = d->getFileBox()->getAbsoluteRect();
    // One pixel from the top of the box, plus one row of 14, plus 5 lands inside the second row,
    // which is "sub". The first click selects it and the second, on the same row, counts as the
    // repeated selection.
    click(box.UpperLeftCorner.X + 20, box.UpperLeftCorner.Y + 1 + 14 + 5);
    click(box.UpperLeftCorner.X + 20, box.UpperLeftCorner.Y + 1 + 14 + 5);
    EXPECT_EQ(entries(d), (std::vector<std::wstring>{L"..", L"inner.txt"}));
}

TEST_F(FileOpenDialogTest, TheWheelScrollsTheFileBoxAndPressesDrag)
{
    // Together with the four usual entries this makes 34 rows of 14, or 476 pixels, in a box 175
    // high, so there is something to scroll. The files must exist before the dialog reads the
    // directory.
    for (int i = 0; i < 30; ++i)
        std::ofstream(Dir + "/f" + std::to_string(100 + i)) << "x";
    CGUIFileOpenDialog* d = dialog();
    IGUIScrollBar* bar = nullptr;
    for (u32 i = 0; i < d->getFileBox()->getChildren().size(); ++i)
        if (d->getFileBox()->getChildren()[i]->getType() == EGUIET_SCROLL_BAR)
            bar = static_cast<IGUIScrollBar*>(d->getFileBox()->getChildren()[i]);
    ASSERT_NE(bar, nullptr);
    // A wheel value of -2 moves the bar from 0 to 20: ten for each step, with negative values
    // scrolling down.
    EXPECT_TRUE(d->OnEvent(mouseEvent(EMIE_MOUSE_WHEEL, 0, 0, -2.f)));
    EXPECT_EQ(bar->getPos(), 20);

    const core::rect<s32> start = d->getAbsoluteRect();
    EXPECT_TRUE(d->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 100, 100)));
    EXPECT_EQ(Env->getFocus(), d);
    // The dialog moves by the distance from the press: from 100, 100 to 110, 105 is 10, 5.
    EXPECT_TRUE(d->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 110, 105)));
    EXPECT_EQ(d->getAbsoluteRect().UpperLeftCorner,
              start.UpperLeftCorner + core::position2d<s32>(10, 5));
    // A position on the parent's edge is consumed but not followed, so the dialog stays where the
    // previous move left it.
    EXPECT_TRUE(d->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 0, 105))); // on the parent's edge
    EXPECT_EQ(d->getAbsoluteRect().UpperLeftCorner,
              start.UpperLeftCorner + core::position2d<s32>(10, 5));
    EXPECT_TRUE(d->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 110, 105)));
    // The release ended the drag, so a further move is no longer handled.
    EXPECT_FALSE(d->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 120, 105)));
}

TEST_F(FileOpenDialogTest, WithoutAParentAnAnswerOnlyRemoves)
{
    CGUIFileOpenDialog* d = dialog();
    // Without this reference, remove would give up the last one and the click below would reach a
    // freed dialog.
    d->grab();
    d->remove();
    EXPECT_TRUE(clickButton(d, d->getCancelButton()));
    EXPECT_TRUE(Events.Notices.empty());
    d->drop();

    // A parent that removes the dialog when it hears the answer.
    struct Remover : test::TestElement
    {
        using TestElement::TestElement;
        bool OnEvent(const SEvent& event) override
        {
            if (event.EventType == EET_GUI_EVENT &&
                event.GUIEvent.EventType == EGET_FILE_CHOOSE_DIALOG_CANCELLED) {
                // The caller is the dialog whose OnEvent is still running, so the dialog has to
                // survive its own removal until that call returns.
                event.GUIEvent.Caller->remove();
                return true;
            }
            return TestElement::OnEvent(event);
        }
    };
    Remover* parent = new Remover(Env.get(), Env.get(), -1, R(0, 0, 320, 480));
    // The environment holds the parent as its child, so the creator's reference can go at once.
    parent->drop();
    CGUIFileOpenDialog* inner = dialog(false, parent);
    // No reference to the dialog is held here, so after the click only the parent may be looked
    // at.
    EXPECT_TRUE(clickButton(inner, inner->getCloseButton()));
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(FileOpenDialogTest, TheFactoryMakesItModal)
{
    // Only a type name is passed, with no title or modal flag, yet the dialog sits under a modal
    // screen and its text is empty.
    IGUIElement* made = Env->addGUIElement("fileOpenDialog");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), EGUIET_FILE_OPEN_DIALOG);
    EXPECT_EQ(made->getParent()->getType(), EGUIET_MODAL_SCREEN);
    EXPECT_STREQ(made->getText(), L"");
}
