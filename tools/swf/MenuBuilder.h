#pragma once

#include "tools/swf/ActionAssembler.h"
#include "tools/swf/LosslessBitmap.h"
#include "tools/swf/Records.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tools::swf
{

//! Writes a menu movie as the game's menus expect them: 480 x 320, one top
//! clip named after the menu with the functions onAttach and onResume, its
//! buttons as sprites whose names hold "btn" with the seven labelled frames,
//! its text fields named LC_<SHEET>_<KEY> in a device font, and exported
//! bitmaps.
//!
//!     MenuBuilder menu("mainmenu");
//!     menu.addButton({"btnPlay", {2000, 4000, 2000, 3000}, {200, 0, 0}, "playsound", "3"});
//!     std::vector<uint8_t> file = menu.bytes();
class MenuBuilder
{
public:
    struct Button
    {
        std::string Name;
        //! Where the button lies in the top clip, in twips.
        Rect Area;
        //! The colour of the idle frame and of "focus_out" and "activated".
        Rgba Color;
        //! An FS command sent from the first frames of "released" and
        //! "clicked", when set.
        std::string Command;
        std::string Arguments;
        //! Without labels the button is one plain frame.
        bool Labelled = true;
        //! The sub-clip (addClip) holding it, Area then in the clip's own
        //! coordinates; empty for the top clip.
        std::string Clip = {};
        //! An FS command sent with the button's name when it takes the focus.
        std::string FocusCommand = {};
        //! Further FS commands sent after Command, in order.
        std::vector<std::pair<std::string, std::string>> More = {};
        //! An FS command sent with the button's name when it is pressed (from
        //! its onPress handler, so also while a release animation plays).
        std::string PressCommand = {};
        //! Functions of the top clip the button offers as its own: called
        //! on the button, each calls the top clip's with its arguments.
        std::vector<std::string> Methods = {};
        //! Functions of the top clip the button calls, without arguments,
        //! after its release commands.
        std::vector<std::string> Calls = {};
    };
    struct Field
    {
        std::string Sheet;
        std::string Key;
        Rect Bounds;
        std::string Text;
        //! Height in twips.
        uint16_t Height = 400;
        //! The instance name in place of LC_<SHEET>_<KEY>, when set.
        std::string Name = {};
        //! The sub-clip holding it; empty for the top clip.
        std::string Clip = {};
        //! Pixels of an outline in OutlineColor around the text (a glow
        //! filter), so it reads over any ground; 0 for none.
        uint8_t OutlineWidth = 0;
        Rgba OutlineColor = {};
        //! Each line centred across the field instead of from its left.
        bool Centred = false;

        //! The instance name: Name, or LC_<SHEET>_<KEY>.
        std::string instanceName() const { return Name.empty() ? "LC_" + Sheet + "_" + Key : Name; }
    };
    //! A button copied by a function of the top clip, once per call: copy n
    //! (from 1) is named Pattern with n in place of its "%", lies Step
    //! pixels further than copy n - 1, and sends Command with the call's
    //! argument. The first copy sends FocusCommand with its argument when it
    //! is added, and every copy when it takes the focus.
    struct List
    {
        std::string Function;
        std::string Clip;
        std::string Pattern;
        //! The first copy's place, in twips of its clip.
        Rect Area;
        Rgba Color;
        int32_t StepX = 0;
        int32_t StepY = 0;
        std::string Command;
        std::string FocusCommand = {};
        //! Sent with the copy's name when it takes the focus.
        std::string NameFocusCommand = {};
        //! An FS command sent with the copy's place on the list, from 0,
        //! when it takes the focus; the first copy sends it when added.
        std::string IndexFocusCommand = {};
        //! Copy n shows the n-th picture (exported under its name) over its
        //! colour, stretched over PictureArea (twips of the copy); further
        //! copies show none.
        std::vector<std::pair<std::string, LosslessBitmap>> Pictures = {};
        Rect PictureArea = {};
        //! Sent with the copy's name when it is pressed.
        std::string NamePressCommand = {};
        //! Further FS commands each copy sends with the function's argument
        //! after Command, in order.
        std::vector<std::string> More = {};
        //! Functions of the top clip each copy calls with its place on the
        //! list (from 0) after its commands when released.
        std::vector<std::string> Calls = {};
        //! An FS command each copy sends as it is added, its argument
        //! AddedText with the copy's number in place of its "%", a comma
        //! and the function's argument ("RecipeIcon_icon2.tga,Soup"), or
        //! with AddedPlace the copy's place on the list, from 0
        //! ("icon3.tga,2").
        std::string AddedCommand = {};
        std::string AddedText = {};
        bool AddedPlace = false;
        //! A child of every copy named Name, its rectangles (twips of the
        //! copy) drawn in order over the copy's colour and picture; the
        //! function shows it when its second argument equals Value and
        //! hides it otherwise ("rank3" for a rank of 3).
        struct Mark
        {
            std::string Name;
            std::string Value;
            std::vector<std::pair<Rect, Rgba>> Rects = {};
        };
        std::vector<Mark> Marks = {};
    };
    //! Slot clips riding a horizontal track, four functions of the top
    //! clip: Add(a, b) sends the first free slot (named Slots with 1 to
    //! Count in place of its "%") to its origin, showing its child
    //! <Prefix><a> alone, carrying kind a and length b ms; Speed(a) sets
    //! the pace in pixels a second; Step(a) moves every carried slot a ms
    //! to the right, sending Arrive with its kind once its front has gone
    //! Track pixels and Leave with its kind once its length has passed
    //! too, which hides and frees it; Clear() hides and frees every slot.
    struct Conveyor
    {
        std::string Add, Step, Speed, Clear;
        std::string Slots;
        int Count = 1;
        std::string Prefix;
        int32_t Track = 0;
        std::string Arrive, Leave;
    };
    //! What a function of the top clip does with its arguments (a, b, c, d).
    enum class EAction
    {
        //! Hides the targets; a target written "+name" is shown.
        Hide,
        //! Writes its arguments, in order, into the text fields named (four
        //! at most).
        SetText,
        //! Sets the target clip's _x (Extra "x"), _y ("y") or _xscale
        //! ("xscale", its width in percent) to a, or to the argument Extra2
        //! names ("b").
        Move,
        //! Shows the child <target><a> (or the argument Extra2 names),
        //! hiding the target's other children.
        Choose,
        //! Shows the child <target><a> when b is true, hides it otherwise.
        Visible,
        //! Sends the FS commands Targets (Extra without them) with a.
        Relay,
        //! Sends Extra (the first call) and Extra2 in turn. With a prefix
        //! (Targets[0]) the state is the child shown: while <prefix>true
        //! shows, it shows <prefix>false instead and sends Extra; otherwise
        //! it shows <prefix>true and sends Extra2.
        Toggle,
        //! Removes every copy of the list function Extra, or empties the
        //! slots of the next function Extra.
        Clear,
        //! Shows the child <Targets[1]><a> of the next of the clips named
        //! Targets[0] with 1, 2, ... Extra in place of its "%" (one a call;
        //! calls past the last do nothing).
        Next,
        //! Turns a page: the member "page" becomes a (Extra "=") or moves by
        //! Extra; then the FS commands Targets[0] with the page and
        //! Targets[1] are sent, and a move replays the frames up to the end
        //! command.
        Turn,
        //! Moves the target clip's _x to a and _y to b and, with a prefix
        //! (Extra), shows its child <Extra><c>, hiding its other children
        //! whose names start with the prefix.
        Place,
        //! Sends the FS command Extra2 with the place of the copy of the list
        //! function Targets[0] nearest the x Extra of the stage (within the
        //! list), when it differs from the place last sent.
        Front,
        //! Writes a, a time in ms, as minutes and seconds ("01:05") into the
        //! text field Targets[0]; below 0 it writes "00:00".
        Clock,
        //! A badge of one clip shown for Extra frames, then hidden: with a
        //! text b (a string; not null or undefined) the clip of the text field
        //! Targets[0] ("Prompt.Text") shows b; without one the clip paired
        //! with the kind a in Targets[1..] (kind, clip, kind, clip ...), or
        //! for another kind the text field's clip with its last text. The
        //! badge's clips start hidden and hide whenever another shows.
        Badge,
        //! Selects a copy of the list function Targets[0]: the copy at place
        //! a (from 0; Extra "=") or at the place selected before moved by
        //! Extra, wrapping round the list's ends. The clip Targets[1] (unless
        //! empty) moves to the copy's offset from the first copy; then the
        //! FS commands Targets[2..] are sent with the copy's argument.
        Select,
        //! A gauge: the target clip's _x, _y, _xscale or _yscale (Extra)
        //! goes from From at a = 0 to To at a = 100, a held within 0 to 100;
        //! the text field Targets[1], when named, shows a so held followed
        //! by the unit Extra2.
        Gauge,
        //! Puts every labelled button and list copy back at rest on its
        //! first frame, as onResume does.
        Rest,
    };
    struct Function
    {
        std::string Name;
        EAction Action = EAction::Hide;
        std::vector<std::string> Targets = {};
        std::string Extra = {};
        std::string Extra2 = {};
        //! For a turn: the first command goes first with the facing page of
        //! the two-page spread (1 for 0, 4 for 5), then with the page.
        bool Spread = false;
        int32_t From = 0;
        int32_t To = 0;
    };

    //! The labels of a button's frames, in timeline order.
    static const std::vector<std::string>& labels();
    //! The colour a button shows in a labelled frame: shades of its idle
    //! colour, darker while pressed or focused, a grey when disabled; the
    //! idle colour itself for the others.
    static Rgba labelColor(const std::string& label, const Rgba& idle);
    //! Frames every labelled section lasts; its last one stops.
    static const int s_sectionFrames = 3;

    explicit MenuBuilder(std::string menuName) : MenuName(std::move(menuName)) {}

    MenuBuilder& addButton(const Button& b);
    MenuBuilder& addField(const Field& f);
    MenuBuilder& addBitmap(const std::string& exportName, const LosslessBitmap& bitmap);
    //! An exported bitmap stretched over width by height pixels with its
    //! top left corner at (x, y) twips, behind the buttons and fields.
    MenuBuilder& addImage(const std::string& exportName, const LosslessBitmap& bitmap,
                          uint16_t width, uint16_t height, int32_t x, int32_t y,
                          const std::string& clip = {});
    //! An exported bitmap filling an area of width by height pixels with its
    //! top left corner at (x, y) twips, through the fill matrix (bitmap
    //! pixels to twips of the area).
    MenuBuilder& addImage(const std::string& exportName, const LosslessBitmap& bitmap,
                          uint16_t width, uint16_t height, int32_t x, int32_t y,
                          const Matrix& fill);
    //! A function of the top clip the game may call ("setLang"); running it
    //! sets the clip's member <name>Called and hides the named children
    //! (shows those written "+name").
    MenuBuilder& addFunction(const std::string& name, const std::vector<std::string>& hides = {});
    //! A function of the top clip doing the action; it sets <name>Called too.
    //! Functions given one name make one: its hiding first, then the other
    //! actions in the order they were added.
    MenuBuilder& addFunction(const Function& f);
    //! A sub-clip of the top clip with its origin at (x, y) twips, hidden
    //! from the first frame on when asked.
    MenuBuilder& addClip(const std::string& name, int32_t x, int32_t y, bool hidden = false);
    //! A function that adds a copy of a button per call.
    MenuBuilder& addList(const List& list);
    //! The functions of a conveyor; its slot clips are added before.
    MenuBuilder& addConveyor(const Conveyor& conveyor);
    //! The list whose function is named, or null.
    List* findList(const std::string& function);
    //! The top clip plays for that many frames (at least 2) instead of
    //! stopping at once, and its last frame sends the FS command and stops.
    MenuBuilder& endCommand(int frames, const std::string& command, const std::string& arguments);
    //! An FS command the last frame sends after the end command the first
    //! time the frames end after onAttach (the opening), not after a turn.
    MenuBuilder& openedCommand(const std::string& command, const std::string& arguments);
    //! An exported sprite, which exported-bitmap operations must pass by.
    MenuBuilder& addExportedSprite(const std::string& exportName);
    //! FS commands sent by onAttach, in order ("unlock", menu commands).
    MenuBuilder& attachCommand(const std::string& command, const std::string& arguments);
    //! The device font of the text fields.
    MenuBuilder& setFontName(const std::string& name);

    std::vector<uint8_t> bytes(bool compressed = false) const;

    static const int s_width = 480;
    static const int s_height = 320;

private:
    void defineListFunction(ActionAssembler& functions, const List& list) const;
    //! Defines the function of the name from every action given it: the
    //! hiding ones (EAction::Hide) first, then the others in order.
    void defineFunction(ActionAssembler& functions, const std::string& name) const;
    //! The code of one action; its labels start with the tag.
    void defineAction(ActionAssembler& body, const Function& f, const std::string& tag) const;
    //! Sends every labelled button and list copy to its first frame.
    void restButtons(ActionAssembler& body, const std::string& tag) const;
    //! Hides the named children, or shows those written "+<name>".
    static void showOrHide(ActionAssembler& body, const std::vector<std::string>& targets);
    void defineConveyor(ActionAssembler& functions, const Conveyor& c) const;
    //! The clips a badge function shows, its text field's clip first.
    static std::vector<std::string> badgeClips(const Function& f);
    //! Hides every clip of the badge.
    static void hideBadge(ActionAssembler& body, const Function& f);
    //! Counts the badges' frames down, hiding each whose time is up.
    void defineBadgeTimer(ActionAssembler& functions) const;
    //! The buttons of the clip whose names start with the prefix, and for
    //! the top clip its sub-clips too.
    std::vector<std::string> childrenOf(const std::string& clip, const std::string& prefix) const;
    //! Hides the children of the clip whose names start with the prefix.
    void hideChildren(ActionAssembler& body, const std::string& clip,
                      const std::string& prefix) const;
    //! Hides them, then shows the child <prefix><n>, n pushed by the body.
    void showChildAlone(ActionAssembler& body, const std::string& clip, const std::string& prefix,
                        const ActionAssembler::Body& n) const;

    //! Pictures, buttons and fields are drawn in the order they were added.
    enum EKind
    {
        EK_IMAGE,
        EK_BUTTON,
        EK_FIELD
    };
    std::vector<std::pair<EKind, size_t>> Order;

    std::string MenuName;
    std::string FontName = "Arial";
    std::vector<Button> Buttons;
    std::vector<Field> Fields;
    std::vector<std::pair<std::string, LosslessBitmap>> Bitmaps;
    struct Image
    {
        std::string ExportName;
        LosslessBitmap Bitmap;
        uint16_t Width = 0;
        uint16_t Height = 0;
        int32_t X = 0;
        int32_t Y = 0;
        std::string Clip;
        //! The fill matrix (bitmap pixels to twips of the area) when OwnFill;
        //! otherwise the bitmap is stretched over the area.
        Matrix Fill;
        bool OwnFill = false;
    };
    std::vector<Image> Images;
    std::vector<Function> Functions;
    std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> Clips;
    std::vector<std::string> HiddenClips;
    std::vector<List> Lists;
    std::vector<Conveyor> Conveyors;
    int EndFrames = 0;
    std::pair<std::string, std::string> EndCommand;
    std::pair<std::string, std::string> OpenedCommand;
    std::vector<std::string> ExportedSprites;
    std::vector<std::pair<std::string, std::string>> AttachCommands;
};

} // namespace tools::swf
