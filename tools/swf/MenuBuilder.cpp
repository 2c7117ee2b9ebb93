/*
 * Generates a complete menu movie from a plain description. The add and set methods only record
 * items; bytes() then defines the characters, places them on the top clip or a sub-clip, and
 * writes a first-frame script holding the functions the menu answers to. Those functions keep
 * their state in members of the top clip, named by shared helpers, and reach children by dotted
 * path. Two times are mixed here: C++ conditions and loops run while the movie is built, whereas
 * ActionAssembler calls emit stack code that runs in the player, so the order of pushes matters.
 */
#include "tools/swf/MenuBuilder.h"

#include "tools/swf/MovieWriter.h"

#include <algorithm>
#include <map>

namespace tools::swf
{

namespace
{

//! Depths inside a clip: its own items first, then the copies a list adds;
//! inside a sub-clip the copies lie below its items (a strip's locks cover
//! its icons). Scripts count depths from 16384 below the placed ones, so a
//! copy at script depth 1000 + n sits at 17384 + n among them.
const int32_t s_copyDepth = 1000;
// Copy n lies at 17384 + n, so items from 20000 up cover the first 2615 copies of a list.
const uint16_t s_subClipItemDepth = 20000;
//! The sub-clips lie above the top clip's own items, below its copies.
const uint16_t s_clipDepth = 5000;

//! Sets a member of the clip running the code to true.
void setOwnMember(ActionAssembler& a, const std::string& member)
{
    // setMember() takes object, name and value, pushed in that order. The other setters here keep
    // to it.
    a.getVariable("this").push({member.c_str(), true}).setMember();
}

//! Pushes the object at the dotted path below the clip running the code.
void pushPath(ActionAssembler& a, const std::string& path)
{
    // Each getMember() replaces the object on the stack by its child, so "list.ok" leaves one
    // value: this, then list, then ok. An empty path leaves the running clip itself.
    a.getVariable("this");
    size_t at = 0;
    while (at < path.size()) {
        const size_t dot = path.find('.', at);
        const size_t end = dot == std::string::npos ? path.size() : dot;
        a.getMember(path.substr(at, end - at));
        at = end + 1;
    }
}

//! Sends the FS command with the value the body pushes as its argument.
void fsCommandWith(ActionAssembler& a, const std::string& command,
                   const ActionAssembler::Body& argument)
{
    // The address goes first and the argument second, in the place of the target window. The body
    // must leave exactly one value on the stack.
    a.push("FSCommand:" + command);
    argument(a);
    a.getUrl2(0);
}

//! The member counting a list's copies.
std::string countOf(const std::string& function)
{
    return function + "Count";
}

//! The member holding the place a list's front function sent last.
std::string frontOf(const std::string& function)
{
    return function + "Front";
}

//! The member holding the place of a list's copy selected last, -1 for none.
std::string selectedOf(const std::string& function)
{
    return function + "Selected";
}

//! Pushes the name of copy n of the list (n pushed by the caller first).
void copyName(ActionAssembler& a, const std::string& pattern, const ActionAssembler::Body& n)
{
    // The script counterpart of slotName(): "item%_x" with n = 3 gives "item3_x". Without a "%"
    // the whole pattern is the prefix and n goes at its end. Only the first "%" counts, and n has
    // to push one value.
    const size_t mark = pattern.find('%');
    a.push(pattern.substr(0, mark));
    n(a);
    a.add2();
    if (mark != std::string::npos) {
        a.push(pattern.substr(mark + 1));
        a.add2();
    }
}

//! The name of slot n of the pattern: n in place of its "%".
std::string slotName(const std::string& pattern, int n)
{
    // Worked out while the movie is built, by the rule copyName() follows at run time, so both
    // must change together: "slot%" and "slot" each give "slot2" for 2.
    const size_t mark = pattern.find('%');
    return pattern.substr(0, mark) + std::to_string(n) +
           (mark == std::string::npos ? std::string() : pattern.substr(mark + 1));
}

//! Where a child of the clip at path is reached: the clip itself for "".
std::string childPath(const std::string& clip, const std::string& name)
{
    return clip.empty() ? name : clip + "." + name;
}

} // namespace

const std::vector<std::string>& MenuBuilder::labels()
{
    // The order here is the order of the sections in a button's timeline, as defineButton() walks
    // this list.
    static const std::vector<std::string> names = {"pressed",   "released",  "clicked", "focus_in",
                                                   "focus_out", "activated", "disabled"};
    return names;
}

Rgba MenuBuilder::labelColor(const std::string& label, const Rgba& idle)
{
    // Shades of the button's own colour, darker as a finger holds it, so its
    // white label reads in every look; a disabled button is a plain grey.
    const auto shade = [&idle](int percent) {
        // Whole-number arithmetic, cut off below: a channel of 200 at 65 percent gives 130. The
        // alpha stays as it is.
        return Rgba{uint8_t(idle.R * percent / 100), uint8_t(idle.G * percent / 100),
                    uint8_t(idle.B * percent / 100), idle.A};
    };
    if (label == "pressed")
        return shade(65);
    if (label == "focus_in")
        return shade(80);
    if (label == "disabled")
        return {110, 110, 110, 255};
    // "released", "clicked", "focus_out" and "activated" keep the idle colour, as does an unknown
    // label.
    return idle;
}

MenuBuilder& MenuBuilder::addButton(const Button& b)
{
    // Taken before the push, the size is the index the button is about to get. bytes() looks the
    // pair up again to derive the depth, so Order and the vectors must grow together.
    Order.emplace_back(EK_BUTTON, Buttons.size());
    Buttons.push_back(b);
    return *this;
}

MenuBuilder& MenuBuilder::addField(const Field& f)
{
    Order.emplace_back(EK_FIELD, Fields.size());
    Fields.push_back(f);
    return *this;
}

MenuBuilder& MenuBuilder::addBitmap(const std::string& exportName, const LosslessBitmap& bitmap)
{
    // No entry in Order: these bitmaps are exported by name but not placed.
    Bitmaps.emplace_back(exportName, bitmap);
    return *this;
}

MenuBuilder& MenuBuilder::addImage(const std::string& exportName, const LosslessBitmap& bitmap,
                                   uint16_t width, uint16_t height, int32_t x, int32_t y,
                                   const std::string& clip)
{
    // The index of the image appended below, so this has to come before the push_back().
    Order.emplace_back(EK_IMAGE, Images.size());
    Image image;
    image.ExportName = exportName;
    image.Bitmap = bitmap;
    image.Width = width;
    image.Height = height;
    image.X = x;
    image.Y = y;
    image.Clip = clip;
    Images.push_back(std::move(image));
    return *this;
}

MenuBuilder& MenuBuilder::addImage(const std::string& exportName, const LosslessBitmap& bitmap,
                                   uint16_t width, uint16_t height, int32_t x, int32_t y,
                                   const Matrix& fill)
{
    // Lets the other overload record the image, clip at its default, and then amends the entry
    // just added. OwnFill makes bytes() use the given matrix instead of stretching the bitmap over
    // the area.
    addImage(exportName, bitmap, width, height, x, y);
    Images.back().Fill = fill;
    Images.back().OwnFill = true;
    return *this;
}

MenuBuilder& MenuBuilder::addFunction(const std::string& name,
                                      const std::vector<std::string>& hides)
{
    return addFunction(Function{name, EAction::Hide, hides});
}

MenuBuilder& MenuBuilder::addFunction(const Function& f)
{
    // Several entries may share a name: they become one script function that carries out their
    // actions together.
    Functions.push_back(f);
    return *this;
}

MenuBuilder& MenuBuilder::addClip(const std::string& name, int32_t x, int32_t y, bool hidden)
{
    // The position is in twips; where scripts need it in pixels it is divided by 20.
    Clips.push_back({name, {x, y}});
    // Placing a clip shows it, so the hidden ones are listed apart and switched off by the first
    // frame's script.
    if (hidden)
        HiddenClips.push_back(name);
    return *this;
}

MenuBuilder& MenuBuilder::addList(const List& list)
{
    Lists.push_back(list);
    return *this;
}

MenuBuilder& MenuBuilder::addConveyor(const Conveyor& conveyor)
{
    Conveyors.push_back(conveyor);
    return *this;
}

MenuBuilder::List* MenuBuilder::findList(const std::string& function)
{
    // The pointer leads into Lists, so a later addList() may invalidate it. When two lists share a
    // function name the first is found; without a match the result is null.
    for (List& list : Lists) {
        if (list.Function == function)
            return &list;
    }
    return nullptr;
}

MenuBuilder& MenuBuilder::endCommand(int frames, const std::string& command,
                                     const std::string& arguments)
{
    // Two frames are the least that work: the first holds the functions, the last sends the
    // command. EndFrames at 0 means there is no end command.
    EndFrames = frames < 2 ? 2 : frames;
    EndCommand = {command, arguments};
    return *this;
}

MenuBuilder& MenuBuilder::openedCommand(const std::string& command, const std::string& arguments)
{
    OpenedCommand = {command, arguments};
    return *this;
}

MenuBuilder& MenuBuilder::addExportedSprite(const std::string& exportName)
{
    ExportedSprites.push_back(exportName);
    return *this;
}

MenuBuilder& MenuBuilder::attachCommand(const std::string& command, const std::string& arguments)
{
    AttachCommands.emplace_back(command, arguments);
    return *this;
}

MenuBuilder& MenuBuilder::setFontName(const std::string& name)
{
    FontName = name;
    return *this;
}

namespace
{

//! What a button sprite sends: its commands on release and click, a
//! command when it takes the focus and one when it is pressed. Each
//! argument is pushed by a body, so that a list's copies send what the
//! function gave them.
struct SButtonActions
{
    // Pairs of a command and the body that pushes its argument.
    std::vector<std::pair<std::string, ActionAssembler::Body>> Release;
    std::vector<std::pair<std::string, ActionAssembler::Body>> Focus;
    std::vector<std::pair<std::string, ActionAssembler::Body>> Press;
    //! Functions of the top clip offered on the button, those it calls
    //! when released, and the path from the button up to the top clip.
    std::vector<std::string> Methods;
    // Without CallArgument these are called with no argument at all.
    std::vector<std::string> Calls;
    //! What the calls pass, when set (one argument).
    ActionAssembler::Body CallArgument;
    // Right for a button lying on the top clip; one inside a sub-clip needs "_parent._parent".
    std::string TopClip = "_parent";
};

ActionAssembler::Body text(const std::string& value)
{
    // The value is captured by copy because the body is stored and run later, when the caller's
    // string may be gone.
    return [value](ActionAssembler& a) { a.push(value); };
}

ActionAssembler::Body ownMember(const std::string& member)
{
    // Here "this" is the sprite the code runs in, so one template can send a different value from
    // each copy.
    return [member](ActionAssembler& a) { a.getVariable("this").getMember(member); };
}

//! A shape of the area filled with the whole bitmap.
Shape stretchedBitmap(uint16_t bitmapId, const LosslessBitmap& bitmap, const Rect& area)
{
    // Bitmap fills map one bitmap pixel to one twip.
    const double sx = bitmap.width() ? double(area.XMax - area.XMin) / bitmap.width() : 20;
    // 2000 twips over 50 rows give a scale of 40. A bitmap without rows falls back to 20 twips a
    // pixel, which avoids a division by zero.
    const double sy = bitmap.height() ? double(area.YMax - area.YMin) / bitmap.height() : 20;
    Shape shape;
    shape.setFill0(shape.bitmapFill(bitmapId, Matrix::scale(sx, sy, area.XMin, area.YMin)))
        .rectangle(area);
    return shape;
}

//! Sprites named as children of a button, placed above its colour.
using Children = std::vector<std::pair<uint16_t, std::string>>;

//! A button: a sprite of one coloured frame and, when labelled, the seven
//! labelled sections in their colours.
uint16_t defineButton(MovieWriter& movie, const Rect& local, const Rgba& color, bool labelled,
                      const SButtonActions& actions, uint16_t overlay = 0,
                      const Children& children = {})
{
    // The timeline has one idle frame and, when labelled, s_sectionFrames frames for each label.
    // Depth 1 holds the colour, depth 2 the overlay and 3 upwards the children; only depth 1
    // changes from section to section.
    Timeline sprite(movie.version());
    ActionAssembler handlers;
    // The handlers the layer calls when the listener leaves an event alone
    // record that they ran. The press commands go with the press event,
    // which comes even while a release animation keeps the "pressed" label
    // from playing.
    for (const char* method : {"onPress", "onRelease", "on_clicked", "on_focus_in"}) {
        handlers.defineFunction(method, {}, [method, &actions](ActionAssembler& body) {
            setOwnMember(body, std::string(method) + "Called");
            if (std::string(method) == "onPress") {
                for (const auto& command : actions.Press)
                    fsCommandWith(body, command.first, command.second);
            }
        });
    }
    for (const std::string& method : actions.Methods) {
        // A forwarder: calling the method on the button calls the one of that name on the top
        // clip, with the same four arguments.
        handlers.defineFunction(method, {"a", "b", "c", "d"}, [&](ActionAssembler& body) {
            for (const char* argument : {"d", "c", "b", "a"})
                body.getVariable(argument);
            // A method call expects, from the top of the stack down, the name, the object, the
            // argument count and the arguments with the first uppermost. That is why they were
            // pushed from d to a.
            body.push(4);
            pushPath(body, actions.TopClip);
            // The result is dropped, or it would stay on the stack.
            body.push(method).callMethod().pop();
        });
    }
    // Holds the idle frame; otherwise the sprite would run on into its labelled sections.
    handlers.stop();
    sprite.place(movie.defineShape(Shape::filledRect(local, color)), 1);
    // Above the colour, which the labelled frames replace, so it stays.
    if (overlay != 0)
        sprite.place(overlay, 2);
    // The children are named so that a script can show or hide them one by one, as the list
    // function does with its marks.
    for (size_t i = 0; i < children.size(); ++i)
        sprite.place(children[i].first, static_cast<uint16_t>(3 + i), {}, children[i].second);
    sprite.doAction(handlers).showFrame();
    for (const std::string& label : labelled ? MenuBuilder::labels() : std::vector<std::string>()) {
        sprite.frameLabel(label).replace(
            movie.defineShape(Shape::filledRect(local, MenuBuilder::labelColor(label, color))), 1,
            {});
        // Both labels send the same commands, so a release has its effect whichever of the two
        // sections is played.
        const bool release = label == "released" || label == "clicked";
        const auto* sent = release               ? &actions.Release
                           : label == "focus_in" ? &actions.Focus
                                                 : nullptr;
        const std::vector<std::string> none;
        const std::vector<std::string>& calls = release ? actions.Calls : none;
        // sent is null for labels that send nothing. An action block is added only when there is a
        // command or a call to put into it.
        if (sent && (!sent->empty() || !calls.empty())) {
            ActionAssembler commands;
            for (const auto& command : *sent)
                fsCommandWith(commands, command.first, command.second);
            for (const std::string& call : calls) {
                // The count follows the argument on the stack: one value and 1, or just 0.
                if (actions.CallArgument) {
                    actions.CallArgument(commands);
                    commands.push(1);
                } else {
                    commands.push(0);
                }
                pushPath(commands, actions.TopClip);
                commands.push(call).callMethod().pop();
            }
            sprite.doAction(commands);
        }
        sprite.showFrame();
        for (int i = 2; i < MenuBuilder::s_sectionFrames; ++i)
            sprite.showFrame();
        // Once the look of a release has played, the button rests again: a
        // release that leaves the menu where it is (a strip flung) does not
        // leave it in that look.
        ActionAssembler last;
        // gotoFrame() counts from 0, so this is the idle frame.
        if (release)
            last.gotoFrame(0);
        // Other sections simply stop here and keep their look until another label is played.
        sprite.doAction(last.stop()).showFrame();
    }
    return movie.defineSprite(sprite);
}

//! Sets a local variable of the function being written to what `value`
//! pushes.
void defineLocal(ActionAssembler& body, const std::string& name, const ActionAssembler::Body& value)
{
    // The name lies below the value when the local is defined, so it is pushed first. Callers
    // build names from their action's tag, which keeps two actions of one function apart.
    body.push(name);
    value(body);
    body.op(swfplayer::ACTION_DEFINE_LOCAL);
}

//! A filter list of one glow: opaque, as wide as the outline and at full
//! strength, so it reads as a solid edge around the glyphs.
std::vector<uint8_t> outline(const Rgba& color, uint8_t width)
{
    BitWriter out;
    out.u8(1).u8(2).u8(color.R).u8(color.G).u8(color.B).u8(255);
    // The same width goes both ways in 16.16 fixed point: 3 becomes 0x30000.
    out.u32(uint32_t(width) << 16).u32(uint32_t(width) << 16);
    out.u16(10 << 8); // strength 10.0
    out.u8(0x20 | 1); // composite source, one pass
    // Whole bytes only were written, so data() lacks nothing that align() would still have to add.
    return out.data();
}

} // namespace

// The order of the steps matters. Characters are defined before something places them, sub-clips
// are closed after the last item has gone into them, and the top clip, which holds them, is
// defined near the end. The builder itself stays unchanged.
std::vector<uint8_t> MenuBuilder::bytes(bool compressed) const
{
    MovieWriter movie(Rect::pixels(s_width, s_height), 30);
    Timeline clip(movie.version());
    // One timeline for each entry of Clips, at the same index; place() relies on that.
    std::vector<Timeline> subs(Clips.size(), Timeline(movie.version()));
    // Items are placed kind by kind, at depths in the order they were added.
    std::map<std::pair<EKind, size_t>, uint16_t> rank;
    // The rank runs over images, buttons and fields together. An item added third has rank 2 and
    // lands at depth 3 on the top clip, or at 20002 in a sub-clip.
    for (size_t i = 0; i < Order.size(); ++i)
        rank[Order[i]] = static_cast<uint16_t>(i);
    // The timeline and depth an item of the clip goes to.
    const auto place = [&](const std::string& name, EKind kind,
                           size_t index) -> std::pair<Timeline*, uint16_t> {
        const uint16_t at = rank[{kind, index}];
        for (size_t i = 0; i < Clips.size(); ++i) {
            if (Clips[i].first == name)
                return {&subs[i], static_cast<uint16_t>(s_subClipItemDepth + at)};
        }
        // Reached for an empty name and also for one that matches no clip. Depths start at 1 here
        // and have to stay below s_clipDepth, which leaves room for 4999 items.
        return {&clip, static_cast<uint16_t>(1 + at)};
    };

    MovieWriter::Symbols exports;
    for (size_t i = 0; i < Images.size(); ++i) {
        const Image& image = Images[i];
        const uint16_t bitmapId = movie.defineBitmap(image.Bitmap);
        exports.emplace_back(bitmapId, image.ExportName);
        // Width and height are in pixels and become twips, 20 to a pixel: 100 gives 2000. X and Y
        // go into the matrix as they are.
        const Rect area{0, image.Width * 20, 0, image.Height * 20};
        Shape shape;
        if (image.OwnFill)
            shape.setFill0(shape.bitmapFill(bitmapId, image.Fill)).rectangle(area);
        else
            shape = stretchedBitmap(bitmapId, image.Bitmap, area);
        const auto at = place(image.Clip, EK_IMAGE, i);
        at.first->place(movie.defineShape(shape), at.second, Matrix::translate(image.X, image.Y));
    }
    for (size_t i = 0; i < Buttons.size(); ++i) {
        const Button& b = Buttons[i];
        // The shape starts at 0, 0 and the placement matrix carries the position, so
        // defineButton() needs to know nothing of where the button lies.
        const Rect local{0, b.Area.XMax - b.Area.XMin, 0, b.Area.YMax - b.Area.YMin};
        SButtonActions actions;
        if (!b.Command.empty())
            actions.Release.emplace_back(b.Command, text(b.Arguments));
        for (const auto& more : b.More)
            actions.Release.emplace_back(more.first, text(more.second));
        // Focus and press commands send the button's name, whereas the release command sends its
        // own argument text.
        if (!b.FocusCommand.empty())
            actions.Focus.emplace_back(b.FocusCommand, text(b.Name));
        if (!b.PressCommand.empty())
            actions.Press.emplace_back(b.PressCommand, text(b.Name));
        actions.Methods = b.Methods;
        actions.Calls = b.Calls;
        // One parent up is the sub-clip, two up the top clip, where the functions live.
        if (!b.Clip.empty())
            actions.TopClip = "_parent._parent";
        const uint16_t id = defineButton(movie, local, b.Color, b.Labelled, actions);
        const auto at = place(b.Clip, EK_BUTTON, i);
        at.first->place(id, at.second, Matrix::translate(b.Area.XMin, b.Area.YMin), b.Name);
    }

    if (!Fields.empty()) {
        // A font without glyphs or metrics, just a name. It is defined once and shared by the
        // fields, and left out when there are none.
        Font device;
        device.Name = FontName;
        device.HasLayout = false;
        const uint16_t fontId = movie.defineFont(device);
        for (size_t i = 0; i < Fields.size(); ++i) {
            const Field& f = Fields[i];
            EditText text;
            // Placed at its corner, the field's own rectangle from 0, 0.
            text.Bounds = {0, f.Bounds.XMax - f.Bounds.XMin, 0, f.Bounds.YMax - f.Bounds.YMin};
            text.Text = f.Text;
            text.FontId = fontId;
            text.FontHeight = f.Height;
            text.TextColor = Rgba{255, 255, 255, 255};
            text.ReadOnly = true;
            text.NoSelect = true;
            // A field two lines tall or more lays its lines out from its top;
            // a shorter one centres its line.
            text.Multiline = text.WordWrap = f.Bounds.YMax - f.Bounds.YMin >= 2 * f.Height;
            if (f.Centred) {
                EditText::Layout layout;
                layout.Align = EditText::EA_CENTER;
                text.Paragraph = layout;
            }
            const auto at = place(f.Clip, EK_FIELD, i);
            // The full record is used in place of the shorter place() call because it can also
            // carry the outline filter.
            PlaceObject field;
            field.Depth = at.second;
            field.CharacterId = movie.defineEditText(text);
            field.Transform = Matrix::translate(f.Bounds.XMin, f.Bounds.YMin);
            field.Name = f.instanceName();
            if (f.OutlineWidth > 0)
                field.Filters = outline(f.OutlineColor, f.OutlineWidth);
            at.first->place(field);
        }
    }

    // Each list's template, exported for attachMovie.
    for (const List& list : Lists) {
        // Like a button, the template is drawn from 0, 0; the list function sets each copy's
        // position when it attaches it.
        const Rect local{0, list.Area.XMax - list.Area.XMin, 0, list.Area.YMax - list.Area.YMin};
        SButtonActions actions;
        // The argument is read from the copy at run time, where the list function has stored it as
        // "arg".
        if (!list.Command.empty())
            actions.Release.emplace_back(list.Command, ownMember("arg"));
        for (const std::string& more : list.More)
            actions.Release.emplace_back(more, ownMember("arg"));
        if (!list.NamePressCommand.empty())
            actions.Press.emplace_back(list.NamePressCommand, ownMember("_name"));
        actions.Calls = list.Calls;
        // Calls pass the copy's place, counted from 0, unlike the release commands, which send
        // "arg".
        actions.CallArgument = ownMember("index");
        if (!list.Clip.empty())
            actions.TopClip = "_parent._parent";
        if (!list.FocusCommand.empty())
            actions.Focus.emplace_back(list.FocusCommand, ownMember("arg"));
        if (!list.NameFocusCommand.empty())
            actions.Focus.emplace_back(list.NameFocusCommand, ownMember("_name"));
        if (!list.IndexFocusCommand.empty())
            actions.Focus.emplace_back(list.IndexFocusCommand, ownMember("index"));
        // Each mark becomes a sprite of its own, so that its rectangles appear and vanish
        // together.
        Children marks;
        for (const List::Mark& mark : list.Marks) {
            Timeline child(movie.version());
            uint16_t depth = 1;
            // Later rectangles lie above earlier ones.
            for (const auto& r : mark.Rects)
                child.place(movie.defineShape(Shape::filledRect(r.first, r.second)), depth++);
            child.showFrame();
            marks.emplace_back(movie.defineSprite(child), mark.Name);
        }
        exports.emplace_back(defineButton(movie, local, list.Color, true, actions, 0, marks),
                             "copy_" + list.Function);
        // A template of its own for each copy with a picture.
        for (size_t n = 0; n < list.Pictures.size(); ++n) {
            const auto& picture = list.Pictures[n];
            const uint16_t bitmapId = movie.defineBitmap(picture.second);
            exports.emplace_back(bitmapId, picture.first);
            // The picture fills PictureArea, whatever its size in pixels, and goes into the button
            // as its overlay.
            const uint16_t shape =
                movie.defineShape(stretchedBitmap(bitmapId, picture.second, list.PictureArea));
            // The suffix counts from 1 because the list function appends the copy's number to
            // "copy_" and its own name; both sides must agree.
            exports.emplace_back(
                defineButton(movie, local, list.Color, true, actions, shape, marks),
                "copy_" + list.Function + std::to_string(n + 1));
        }
    }
    for (size_t i = 0; i < Clips.size(); ++i) {
        // The items are in by now, so the single frame can be closed. A clip added later lies
        // above the earlier ones.
        subs[i].showFrame();
        clip.place(movie.defineSprite(subs[i]), static_cast<uint16_t>(s_clipDepth + i),
                   Matrix::translate(Clips[i].second.first, Clips[i].second.second),
                   Clips[i].first);
    }

    ActionAssembler functions;
    for (const List& list : Lists) {
        // The counts start at 0 and the selections at -1. The front member is absent here, since
        // the first copy sets it.
        functions.getVariable("this").push({countOf(list.Function), 0}).setMember();
        functions.getVariable("this").push({selectedOf(list.Function), -1}).setMember();
    }
    for (const Function& function : Functions) {
        if (function.Action == EAction::Next)
            functions.getVariable("this").push({countOf(function.Name), 0}).setMember();
        if (function.Action == EAction::Turn && function.Extra == "=")
            functions.getVariable("this").push({"page", 0}).setMember();
    }
    // Runs in the first frame, so these clips are off before a function of the menu is called.
    for (const std::string& hidden : HiddenClips) {
        pushPath(functions, hidden);
        functions.push({"_visible", false}).setMember();
    }
    defineBadgeTimer(functions);
    functions.defineFunction("onAttach", {}, [this](ActionAssembler& body) {
        setOwnMember(body, "attached");
        // Noted for the end frame, which sends the opened command only when it finds this flag
        // set.
        if (!OpenedCommand.first.empty())
            setOwnMember(body, "opening");
        for (const auto& command : AttachCommands)
            body.fsCommand(command.first, command.second);
    });
    // Coming back, the buttons lose the look of the tap that left the menu.
    functions.defineFunction("onResume", {}, [this](ActionAssembler& body) {
        setOwnMember(body, "resumed");
        restButtons(body, "onResume");
    });
    for (const List& list : Lists)
        defineListFunction(functions, list);
    // defineFunction() gathers the entries of one name itself, so a name is defined at its first
    // appearance and skipped afterwards; otherwise the same body would be written again.
    std::vector<std::string> defined;
    for (const Function& function : Functions) {
        if (std::find(defined.begin(), defined.end(), function.Name) != defined.end())
            continue;
        defined.push_back(function.Name);
        defineFunction(functions, function.Name);
    }
    for (const Conveyor& conveyor : Conveyors)
        defineConveyor(functions, conveyor);
    // With an end command the clip has to play on to its last frame, so it is held here only
    // without one.
    if (EndFrames == 0)
        functions.stop();
    clip.doAction(functions).showFrame();
    // Empty frames between the script and the end: with EndFrames = 5 these are frames 2 to 4, and
    // the block below adds the fifth.
    for (int frame = 2; frame < EndFrames; ++frame)
        clip.showFrame();
    if (EndFrames > 0) {
        ActionAssembler last;
        last.fsCommand(EndCommand.first, EndCommand.second);
        if (!OpenedCommand.first.empty()) {
            // Without the flag, be it false or not set yet, the script jumps past the opened
            // command.
            last.getVariable("this").getMember("opening").logicalNot().branchIfTrue("opened");
            // Cleared before sending, so that a page turn that plays to the end once more sends
            // the end command again but not this one.
            last.getVariable("this").push({"opening", false}).setMember();
            last.fsCommand(OpenedCommand.first, OpenedCommand.second).label("opened");
        }
        clip.doAction(last.stop()).showFrame();
    }

    for (const auto& bitmap : Bitmaps)
        exports.emplace_back(movie.defineBitmap(bitmap.second), bitmap.first);
    // These sprites have one empty frame; they exist so that their export names can be found.
    for (const std::string& name : ExportedSprites) {
        Timeline empty(movie.version());
        empty.showFrame();
        exports.emplace_back(movie.defineSprite(empty), name);
    }
    // Defined after everything placed on it, since a character has to exist before it is used. The
    // root timeline then holds this one clip.
    const uint16_t clipId = movie.defineSprite(clip);
    if (!exports.empty())
        movie.exportAssets(exports);
    movie.place(clipId, 1, {}, MenuName).showFrame();
    return movie.bytes(compressed);
}

// Emits the function that adds one copy to the list. Its first parameter is kept on the copy as
// "arg", its second picks the marks to show. After attachMovie the new clip stays on the stack
// while its members are set, and is popped at the end.
void MenuBuilder::defineListFunction(ActionAssembler& functions, const List& list) const
{
    const std::string count = countOf(list.Function);
    // Read after the increment below, this is the new copy's number, counted from 1. Its name,
    // depth, place and picture all derive from it.
    const auto pushCount = [count](ActionAssembler& a) { a.getVariable("this").getMember(count); };
    functions.defineFunction(list.Function, {"a", "b"}, [&](ActionAssembler& body) {
        setOwnMember(body, list.Function + "Called");
        // count := count + 1
        body.getVariable("this").push(count);
        // The object and the member name are on the stack already, so the value can be read and
        // raised before setMember() takes the three.
        pushCount(body);
        body.increment().setMember();
        // clip.attachMovie(template, name, depth) with the copy's place and
        // argument set on the clip it answers.
        body.push(s_copyDepth);
        // Arguments are pushed last first: the depth, which is s_copyDepth plus the count, then
        // the name, then the template.
        pushCount(body);
        body.add2();
        copyName(body, list.Pattern, pushCount);
        const std::string plain = list.Function + "PlainTemplate";
        const std::string chosen = list.Function + "Template";
        if (!list.Pictures.empty()) {
            // Copies up to the pictures' count take the template with theirs.
            pushCount(body);
            // With two pictures, copies 1 and 2 go on to their own templates while the third jumps
            // to the plain one.
            body.push(static_cast<int32_t>(list.Pictures.size())).greater().branchIfTrue(plain);
            body.push("copy_" + list.Function);
            pushCount(body);
            body.add2().jump(chosen);
        }
        // Both ways reach the last label with exactly one template name pushed, so the call below
        // fits either.
        body.label(plain).push("copy_" + list.Function).label(chosen);
        body.push(3);
        pushPath(body, list.Clip);
        body.push("attachMovie").callMethod();
        const auto setOnCopy = [&body](const char* member, const ActionAssembler::Body& value) {
            // setMember() uses up the object, so a duplicate is spent and the copy itself remains
            // for the next setting.
            body.op(swfplayer::ACTION_PUSH_DUPLICATE).push(member);
            value(body);
            body.setMember();
        };
        const auto step = [&](int32_t origin, int32_t stepPixels) {
            // Gives (count - 1) * step + origin in pixels. An origin of 400 twips and a step of 50
            // put the third copy at 2 * 50 + 20 = 120.
            return [=](ActionAssembler& a) {
                pushCount(a);
                a.decrement().push(stepPixels).multiply().push(origin / 20).add2();
            };
        };
        setOnCopy("_x", step(list.Area.XMin, list.StepX));
        setOnCopy("_y", step(list.Area.YMin, list.StepY));
        setOnCopy("arg", [](ActionAssembler& a) { a.getVariable("a"); });
        // The index counts from 0, although the copy's name counts from 1.
        setOnCopy("index", [&](ActionAssembler& a) {
            pushCount(a);
            a.decrement();
        });
        // The second argument shows the marks of its value alone.
        for (const List::Mark& mark : list.Marks) {
            body.op(swfplayer::ACTION_PUSH_DUPLICATE).push(mark.Name).getMember();
            // The comparison itself is the value stored, so a mark is also switched off when b
            // differs from it.
            body.push("_visible").getVariable("b").push(mark.Value).equals2().setMember();
        }
        body.pop();
        if (!list.AddedCommand.empty()) {
            // Builds "text,value" with the count in place of the "%". For the third copy "row%"
            // gives "row3,2" with AddedPlace and "row3," followed by the first argument without
            // it. A text without the mark is sent as it stands.
            const size_t mark = list.AddedText.find('%');
            fsCommandWith(body, list.AddedCommand, [&](ActionAssembler& a) {
                a.push(list.AddedText.substr(0, mark));
                if (mark != std::string::npos) {
                    pushCount(a);
                    a.add2().push(list.AddedText.substr(mark + 1));
                    a.add2();
                }
                a.push(",").add2();
                if (list.AddedPlace) {
                    pushCount(a);
                    a.decrement();
                } else {
                    a.getVariable("a");
                }
                a.add2();
            });
        }
        if (!list.FocusCommand.empty()) {
            // The first copy starts with the focus.
            pushCount(body);
            // The count is 1 for the first copy only; later ones jump over the command.
            body.push(1).equals2().logicalNot().branchIfTrue("notFirst");
            fsCommandWith(body, list.FocusCommand, [](ActionAssembler& a) { a.getVariable("a"); });
            body.label("notFirst");
        }
        // The first copy starts in front: a front function reports a change.
        pushCount(body);
        body.push(1).equals2().logicalNot().branchIfTrue("notFirstPlace");
        // The Front action compares with this member, so place 0 is not reported until another
        // place has come to the front.
        body.getVariable("this").push({frontOf(list.Function), 0}).setMember();
        if (!list.IndexFocusCommand.empty())
            body.fsCommand(list.IndexFocusCommand, "0");
        body.label("notFirstPlace");
    });
}

// Sends the labelled buttons and the list copies back to their idle frame. The tag goes into the
// loop labels so that two uses within one function do not collide.
void MenuBuilder::restButtons(ActionAssembler& body, const std::string& tag) const
{
    const auto rewindButton = [&body](const ActionAssembler::Body& button) {
        // The argument and the argument count: one argument, frame 1. gotoAndStop counts frames
        // from 1, so this is the idle frame that gotoFrame() calls 0.
        body.push({1, 1});
        button(body);
        body.push("gotoAndStop").callMethod().pop();
    };
    for (const Button& b : Buttons) {
        // An unlabelled button has just its idle frame and needs no rewinding.
        if (b.Labelled)
            rewindButton([&](ActionAssembler& a) { pushPath(a, childPath(b.Clip, b.Name)); });
    }
    for (const List& list : Lists) {
        // The number of copies is known only at run time, so the script loops. It counts a member
        // of its own down from the list's count and leaves the count alone.
        const std::string each = list.Function + "Each";
        const std::string loop = tag + each;
        const auto pushEach = [each](ActionAssembler& a) { a.getVariable("this").getMember(each); };
        body.getVariable("this").push(each).getVariable("this").getMember(countOf(list.Function));
        body.setMember().label(loop + "Loop");
        pushEach(body);
        // Tested before the first round, so an empty list is passed over. Counting down, the last
        // copy rewound is number 1.
        body.push(0).greater().logicalNot().branchIfTrue(loop + "Done");
        rewindButton([&](ActionAssembler& a) {
            pushPath(a, list.Clip);
            copyName(a, list.Pattern, pushEach);
            a.getMember();
        });
        body.getVariable("this").push(each);
        pushEach(body);
        body.decrement().setMember().jump(loop + "Loop").label(loop + "Done");
    }
}

void MenuBuilder::showOrHide(ActionAssembler& body, const std::vector<std::string>& targets)
{
    // "+name" shows a child and "name" hides it. An empty target hides the clip running the code.
    for (const std::string& target : targets) {
        const bool show = !target.empty() && target[0] == '+';
        pushPath(body, show ? target.substr(1) : target);
        body.push({"_visible", show}).setMember();
    }
}

// Gathers the entries that share this name into one script function. Its parameters a to d are
// read by the actions, each in its own way.
void MenuBuilder::defineFunction(ActionAssembler& functions, const std::string& name) const
{
    functions.defineFunction(name, {"a", "b", "c", "d"}, [&](ActionAssembler& body) {
        setOwnMember(body, name + "Called");
        // The showing and hiding come first.
        for (const Function& hide : Functions) {
            if (hide.Action == EAction::Hide && hide.Name == name)
                showOrHide(body, hide.Targets);
        }
        for (size_t i = 0; i < Functions.size(); ++i) {
            // The entry's index makes the tag unique: the fifth entry of a function "pick" gets
            // "pick_4_". Labels and locals of two actions in one body therefore stay apart.
            if (Functions[i].Action != EAction::Hide && Functions[i].Name == name)
                defineAction(body, Functions[i], name + "_" + std::to_string(i) + "_");
        }
    });
}

// Emits the code of one action into the body of its function. The meaning of Targets, Extra and
// Extra2 changes with the action, as the cases show.
void MenuBuilder::defineAction(ActionAssembler& body, const Function& f,
                               const std::string& tag) const
{
    const auto argument = [](const std::string& name) {
        return [name](ActionAssembler& a) { a.getVariable(name); };
    };
    // The argument a move or a choice takes: the first unless named.
    const std::string chosen = f.Extra2.empty() ? "a" : f.Extra2;
    // Only Move and Choose read chosen; elsewhere Extra2 is a suffix or a command.
    switch (f.Action) {
    case EAction::Hide:
        break;
    case EAction::Rest:
        restButtons(body, tag);
        break;
    case EAction::SetText: {
        const char* names[] = {"a", "b", "c", "d"};
        // Target i receives parameter i, so targets past the fourth have no value and are ignored.
        for (size_t i = 0; i < f.Targets.size() && i < 4; ++i) {
            pushPath(body, f.Targets[i]);
            body.push("text").getVariable(names[i]).setMember();
        }
        break;
    }
    case EAction::Move:
        // Without a target the top clip itself moves. An Extra other than "y" or "xscale" means
        // the x position.
        pushPath(body, f.Targets.empty() ? std::string() : f.Targets[0]);
        body.push(f.Extra == "y" ? "_y" : f.Extra == "xscale" ? "_xscale" : "_x");
        body.getVariable(chosen).setMember();
        break;
    case EAction::Gauge: {
        // Its own local, the value as a number held within 0 to 100 (what is
        // no number reads 0), which the gauge and its read-out show: later
        // actions of the function read a to d as given.
        const std::string at = tag + "Gauge";
        const std::string held = at + "Value";
        defineLocal(body, held,
                    [](ActionAssembler& a) { a.getVariable("a").op(swfplayer::ACTION_TO_NUMBER); });
        // What is not a number does not even equal itself, so just a real number jumps past the
        // reset to 0.
        body.getVariable(held).getVariable(held).equals2().branchIfTrue(at + "Number");
        defineLocal(body, held, [](ActionAssembler& a) { a.push(0); });
        body.label(at + "Number");
        body.getVariable(held).push(0).less2().logicalNot().branchIfTrue(at + "Low");
        defineLocal(body, held, [](ActionAssembler& a) { a.push(0); });
        body.label(at + "Low");
        // Compares 100 < value, so exactly 100 is left as it is.
        body.push(100).getVariable(held).less2().logicalNot().branchIfTrue(at + "High");
        defineLocal(body, held, [](ActionAssembler& a) { a.push(100); });
        body.label(at + "High");
        pushPath(body, f.Targets.empty() ? std::string() : f.Targets[0]);
        body.push("_" + f.Extra);
        // Maps 0 to 100 onto From to To: with 20 and 220, a value of 25 gives 25 * 200 / 100 + 20
        // = 70. From may be the larger one; the gauge then runs backwards.
        body.getVariable(held).push(f.To - f.From).multiply().push(100).divide();
        body.push(f.From).add2().setMember();
        // The optional second target shows the held number with Extra2 behind it, such as "25%".
        if (f.Targets.size() > 1 && !f.Targets[1].empty()) {
            pushPath(body, f.Targets[1]);
            body.push("text").getVariable(held).push(f.Extra2).add2().setMember();
        }
        break;
    }
    case EAction::Clock: {
        // Locals of its own, as for a gauge: the time (a, 0 when below),
        // its minutes and seconds and the text.
        const std::string at = tag + "Clock";
        const std::string time = at + "Time", text = at + "Text";
        // Divides and cuts to a whole number, then takes the remainder when a modulus is given.
        // Minutes have none and run past 59: 3723000 gives 62 minutes and 3723 % 60 = 3 seconds,
        // shown as "62:03".
        const auto whole = [time](int32_t divisor, int32_t modulus) {
            return [=](ActionAssembler& a) {
                a.getVariable(time).push(divisor).divide().op(swfplayer::ACTION_TO_INTEGER);
                if (modulus > 0)
                    a.push(modulus).modulo();
            };
        };
        // Works on a copy, so a keeps its value for the function's other actions.
        defineLocal(body, time, [](ActionAssembler& a) { a.getVariable("a"); });
        body.getVariable(time).push(0).less2().logicalNot().branchIfTrue(at + "Positive");
        defineLocal(body, time, [](ActionAssembler& a) { a.push(0); });
        body.label(at + "Positive");
        const std::string minutes = at + "Minutes", seconds = at + "Seconds";
        defineLocal(body, minutes, whole(60000, 0));
        defineLocal(body, seconds, whole(1000, 60));
        defineLocal(body, text, [](ActionAssembler& a) { a.push(""); });
        // Both parts take the same steps: a "0" in front when below 10, then the number; the colon
        // follows the minutes alone.
        for (const std::string& part : {minutes, seconds}) {
            const std::string padded = part + "Padded";
            body.getVariable(part).push(10).less2().logicalNot().branchIfTrue(padded);
            defineLocal(body, text,
                        [&](ActionAssembler& a) { a.getVariable(text).push("0").add2(); });
            body.label(padded);
            defineLocal(body, text,
                        [&](ActionAssembler& a) { a.getVariable(text).getVariable(part).add2(); });
            if (part == minutes)
                defineLocal(body, text,
                            [&](ActionAssembler& a) { a.getVariable(text).push(":").add2(); });
        }
        pushPath(body, f.Targets.empty() ? std::string() : f.Targets[0]);
        body.push("text").getVariable(text).setMember();
        break;
    }
    case EAction::Badge: {
        const std::string at = tag + "Badge";
        const std::string field = f.Targets.empty() ? std::string() : f.Targets[0];
        // The clip around the field: "info.text" gives "info". It is shown and hidden as a whole,
        // and badgeClips() must derive it in the same way.
        const std::string textClip = field.substr(0, field.rfind('.'));
        const auto show = [&body](const std::string& clip) {
            pushPath(body, clip);
            body.push({"_visible", true}).setMember();
        };
        // Clears whatever an earlier call showed, so one badge at most is visible afterwards.
        hideBadge(body, f);
        // A text is a string; null and undefined are none.
        body.getVariable("b").op(swfplayer::ACTION_TYPE_OF).push("string").equals2();
        body.logicalNot().branchIfTrue(at + "Kind");
        pushPath(body, field);
        body.push("text").getVariable("b").setMember();
        show(textClip);
        body.jump(at + "Shown");
        body.label(at + "Kind");
        // From index 1 on the targets are pairs of a kind and the clip to show for it. The bound
        // skips a kind that has no clip behind it. The first match wins and jumps past the rest.
        for (size_t i = 1; i + 1 < f.Targets.size(); i += 2) {
            body.getVariable("a").push(f.Targets[i]).equals2().logicalNot();
            body.branchIfTrue(at + std::to_string(i));
            show(f.Targets[i + 1]);
            body.jump(at + "Shown");
            body.label(at + std::to_string(i));
        }
        // No kind matched: the text badge appears with the text it already had.
        show(textClip);
        body.label(at + "Shown");
        // Starts the countdown anew, so a call during a showing badge extends it. Extra has to be
        // a number of frames, or std::stoi throws while the movie is built.
        body.getVariable("this").push({f.Name + "Left", std::stoi(f.Extra)}).setMember();
        break;
    }
    case EAction::Choose:
    case EAction::Visible: {
        // Target "clip.prefix" or "prefix"; the children are the items
        // whose names start with the prefix.
        const std::string& target = f.Targets.empty() ? std::string() : f.Targets[0];
        // "list.icon" splits into the owner "list" and the prefix "icon", so an argument of 3
        // addresses list.icon3. A target without a dot lies on the top clip.
        const size_t dot = target.rfind('.');
        const std::string owner = dot == std::string::npos ? "" : target.substr(0, dot);
        const std::string prefix = dot == std::string::npos ? target : target.substr(dot + 1);
        // Choose leaves one child of the group visible, so it hides the group first. Visible
        // touches the numbered child alone and takes the new state from b.
        if (f.Action == EAction::Choose)
            hideChildren(body, owner, prefix);
        pushPath(body, owner);
        copyName(body, prefix + "%", argument(f.Action == EAction::Choose ? chosen : "a"));
        body.getMember().push("_visible");
        if (f.Action == EAction::Choose)
            body.push(true);
        else
            body.getVariable("b");
        body.setMember();
        break;
    }
    case EAction::Relay:
        // Without targets the single command stands in Extra; with them each target is a command
        // and gets the same argument.
        for (const std::string& command :
             f.Targets.empty() ? std::vector<std::string>{f.Extra} : f.Targets)
            fsCommandWith(body, command, argument("a"));
        break;
    case EAction::Turn: {
        const auto pushPage = [](ActionAssembler& a) { a.getVariable("this").getMember("page"); };
        // The object and the name wait on the stack until setMember() below; both branches add
        // just the new value.
        body.getVariable("this").push("page");
        if (f.Extra == "=") {
            body.getVariable("a");
        } else {
            pushPage(body);
            body.push(std::stoi(f.Extra)).add2();
        }
        body.setMember();
        // Sends the other page of a pair before the page itself: page 4 gives 4 + 1 - 0 = 5, and
        // page 5 gives 5 + 1 - 2 = 4.
        if (f.Spread && !f.Targets.empty()) {
            // page + 1 - 2 * (page % 2)
            fsCommandWith(body, f.Targets[0], [&pushPage](ActionAssembler& a) {
                pushPage(a);
                a.push(1).add2();
                pushPage(a);
                a.push(2).modulo().push(2).multiply().subtract();
            });
        }
        // The member has been updated, so this is the new page.
        if (!f.Targets.empty())
            fsCommandWith(body, f.Targets[0], pushPage);
        // The optional second command goes out without an argument.
        if (f.Targets.size() > 1)
            body.fsCommand(f.Targets[1], "");
        // Frame 1 counted from 0 is the second frame. Playing from there reaches the end command
        // again without running the first frame's script, which would define and reset everything
        // anew.
        if (f.Extra != "=" && EndFrames > 0)
            body.gotoFrame(1).play();
        break;
    }
    case EAction::Place: {
        const std::string clip = f.Targets.empty() ? std::string() : f.Targets[0];
        pushPath(body, clip);
        body.push("_x").getVariable("a").setMember();
        pushPath(body, clip);
        body.push("_y").getVariable("b").setMember();
        // Without a child prefix the action is done after setting the position.
        if (f.Extra.empty())
            break;
        showChildAlone(body, clip, f.Extra, argument("c"));
        break;
    }
    case EAction::Front: {
        const List* list = nullptr;
        // Runs through the whole vector, so the last list of that name is the one kept.
        for (const List& l : Lists)
            list = l.Function == (f.Targets.empty() ? "" : f.Targets[0]) ? &l : list;
        // The step is a divisor below, so a list that does not advance in x gets no code, nor does
        // an unknown one.
        if (!list || list->StepX == 0)
            break;
        const std::string place = f.Name + "Place", last = frontOf(list->Function);
        const std::string count = countOf(list->Function);
        const auto member = [](const std::string& name) {
            return [name](ActionAssembler& a) { a.getVariable("this").getMember(name); };
        };
        // place = int((x - clip._x - origin) / step + 0.5), within the list
        body.getVariable("this").push({place, std::stoi(f.Extra)});
        pushPath(body, list->Clip);
        body.push("_x").getMember().subtract().push(list->Area.XMin / 20).subtract();
        // Adding a half before the cut picks the nearest copy. With x = 500, the clip at -130, an
        // origin of 20 and a step of 100: 610 / 100 + 0.5 = 6.6, so place 6.
        body.push(list->StepX).divide().push(0.5).add2();
        body.op(swfplayer::ACTION_TO_INTEGER).setMember();
        member(place)(body);
        body.push(0).less2().logicalNot().branchIfTrue(tag + "notBefore");
        body.getVariable("this").push({place, 0}).setMember();
        body.label(tag + "notBefore");
        // A place at or past the count becomes the last one, count - 1.
        member(place)(body);
        member(count)(body);
        body.less2().branchIfTrue(tag + "within");
        body.getVariable("this").push(place);
        member(count)(body);
        body.decrement().setMember();
        body.label(tag + "within");
        // An empty list has no front, and the limit above has left -1 there, so nothing is
        // reported.
        member(count)(body);
        body.push(1).less2().branchIfTrue(tag + "same");
        member(place)(body);
        member(last)(body);
        // The function may be called as often as a strip moves; the command goes out only when the
        // place differs from the one sent last.
        body.equals2().branchIfTrue(tag + "same");
        body.getVariable("this").push(last);
        member(place)(body);
        body.setMember();
        fsCommandWith(body, f.Extra2, member(place));
        body.label(tag + "same");
        break;
    }
    case EAction::Select: {
        // Moves a selection through a list's copies. Targets are the list, an optional marker clip
        // and then the commands that send the chosen copy's argument.
        const List* list = nullptr;
        for (const List& l : Lists)
            list = l.Function == (f.Targets.empty() ? "" : f.Targets[0]) ? &l : list;
        if (!list)
            break;
        const std::string selected = selectedOf(list->Function);
        const std::string count = countOf(list->Function);
        const auto member = [](const std::string& name) {
            return [name](ActionAssembler& a) { a.getVariable("this").getMember(name); };
        };
        const auto setSelected = [&](const ActionAssembler::Body& value) {
            body.getVariable("this").push(selected);
            value(body);
            body.setMember();
        };
        const std::string at = tag + "Select";
        member(count)(body);
        // With no copies there is nothing to select, and the member keeps its value.
        body.push(1).less2().branchIfTrue(at + "Done");
        setSelected([&](ActionAssembler& a) {
            // "=" takes the place from the argument, anything else is a step to add. Since the
            // selection starts at -1, a first step of 1 selects copy 0.
            if (f.Extra == "=") {
                a.getVariable("a");
            } else {
                member(selected)(a);
                a.push(std::stoi(f.Extra)).add2();
            }
            a.op(swfplayer::ACTION_TO_INTEGER);
        });
        // Past either end the selection wraps round.
        member(selected)(body);
        // Goes to the last copy however far below 0 the step led; it does not count on by the
        // remainder.
        body.push(0).less2().logicalNot().branchIfTrue(at + "NotBelow");
        setSelected([&](ActionAssembler& a) {
            member(count)(a);
            a.decrement();
        });
        body.label(at + "NotBelow");
        member(selected)(body);
        member(count)(body);
        body.less2().branchIfTrue(at + "Within");
        // Likewise, a place past the end becomes 0.
        setSelected([](ActionAssembler& a) { a.push(0); });
        body.label(at + "Within");
        const std::string marker = f.Targets.size() > 1 ? f.Targets[1] : std::string();
        // The marker's start position comes from Clips, so a name not found there is left unmoved.
        for (const auto& clip : Clips) {
            if (marker.empty() || clip.first != marker)
                continue;
            const std::pair<const char*, int32_t> axes[] = {{"_x", list->StepX},
                                                            {"_y", list->StepY}};
            // Twips to pixels. A marker added at 400 twips with a step of 50 stands at 2 * 50 + 20
            // = 120 for selection 2.
            const int32_t origins[] = {clip.second.first / 20, clip.second.second / 20};
            for (int i = 0; i < 2; ++i) {
                pushPath(body, marker);
                body.push(axes[i].first);
                member(selected)(body);
                body.push(axes[i].second).multiply().push(origins[i]).add2().setMember();
            }
        }
        // The selection counts from 0 and the copies' names from 1, hence the increment before the
        // name is built.
        const auto copyArgument = [&](ActionAssembler& a) {
            pushPath(a, list->Clip);
            copyName(a, list->Pattern, [&](ActionAssembler& n) {
                member(selected)(n);
                n.increment();
            });
            a.getMember().getMember("arg");
        };
        // The first two targets are the list and the marker; the commands start at the third.
        for (size_t i = 2; i < f.Targets.size(); ++i)
            fsCommandWith(body, f.Targets[i], copyArgument);
        body.label(at + "Done");
        break;
    }
    case EAction::Toggle: {
        // With a target, the state is which of two clips shows, "<target>true" or "<target>false",
        // so there is no member that could fall out of step with the screen.
        if (!f.Targets.empty()) {
            const std::string on = f.Targets[0] + "true", off = f.Targets[0] + "false";
            pushPath(body, on);
            // When the "true" clip shows, the jump leads to the code that swaps to the other and
            // sends Extra; otherwise it is shown and Extra2 is sent.
            body.getMember("_visible").branchIfTrue(tag + "on");
            showOrHide(body, {"+" + on, off});
            body.fsCommand(f.Extra2, "").jump(tag + "done");
            body.label(tag + "on");
            showOrHide(body, {on, "+" + off});
            body.fsCommand(f.Extra, "").label(tag + "done");
            break;
        }
        // Without clips a member holds the state. It is not set before the first call, and its
        // negation is true, so the first call sends Extra and the second Extra2.
        const std::string state = f.Name + "Second";
        body.getVariable("this").push(state).getVariable("this").getMember(state);
        body.logicalNot().setMember();
        body.getVariable("this").getMember(state).branchIfTrue(tag + "second");
        body.fsCommand(f.Extra2, "").jump(tag + "done");
        body.label(tag + "second").fsCommand(f.Extra, "").label(tag + "done");
        break;
    }
    case EAction::Next: {
        const std::string count = countOf(f.Name);
        const auto pushCount = [count](ActionAssembler& a) {
            a.getVariable("this").getMember(count);
        };
        body.getVariable("this").push(count);
        pushCount(body);
        body.increment().setMember();
        pushCount(body);
        // Past the number of slots in Extra nothing more is shown, though the count goes on rising
        // until a Clear resets it.
        body.push(std::stoi(f.Extra)).greater().branchIfTrue(tag + "full");
        body.getVariable("this");
        // Needs two targets, the slot pattern and the child prefix. With "slot%" and "item", the
        // third call with argument 2 shows slot3.item2.
        copyName(body, f.Targets[0], pushCount);
        body.getMember();
        copyName(body, f.Targets[1] + "%", argument("a"));
        body.getMember().push({"_visible", true}).setMember();
        body.label(tag + "full");
        break;
    }
    case EAction::Clear: {
        for (const Function& next : Functions) {
            // Extra names what is cleared: a Next function, a list, or both if they share the
            // name.
            if (next.Action != EAction::Next || next.Name != f.Extra)
                continue;
            body.getVariable("this").push({countOf(next.Name), 0}).setMember();
            // The number of slots is fixed in the description, so this loop is unrolled into the
            // script. The list below has to loop at run time.
            for (int n = 1; n <= std::stoi(next.Extra); ++n) {
                hideChildren(body, slotName(next.Targets[0], n), next.Targets[1]);
            }
        }
        const List* list = nullptr;
        for (const List& l : Lists) {
            if (l.Function == f.Extra)
                list = &l;
        }
        if (!list)
            break;
        const std::string count = countOf(list->Function);
        const auto pushCount = [count](ActionAssembler& a) {
            a.getVariable("this").getMember(count);
        };
        // Removes copies from the highest number down until the count is 0, so the next one added
        // is copy 1 again.
        body.label(tag + "loop");
        pushCount(body);
        body.push(0).greater().logicalNot().branchIfTrue(tag + "done");
        // The argument count of removeMovieClip, which takes none; it belongs below the object and
        // the name.
        body.push(0);
        pushPath(body, list->Clip);
        copyName(body, list->Pattern, pushCount);
        body.getMember().push("removeMovieClip").callMethod().pop();
        body.getVariable("this").push(count);
        pushCount(body);
        body.decrement().setMember().jump(tag + "loop").label(tag + "done");
        break;
    }
    }
}

// Emits four functions that run loads along a track of fixed slots: one adds a load, one sets the
// speed, one advances the time and one clears the track. The slots are known now, so each function
// repeats its code for every slot instead of looping in the script.
void MenuBuilder::defineConveyor(ActionAssembler& functions, const Conveyor& c) const
{
    struct SSlot
    {
        std::string Clip, Member;
        int32_t X = 0;
    };
    std::vector<SSlot> slots;
    for (int n = 1; n <= c.Count; ++n) {
        SSlot slot;
        slot.Clip = slotName(c.Slots, n);
        slot.Member = c.Add + std::to_string(n);
        // The slot's start in pixels is where its clip was added; without such a clip it stays 0.
        for (const auto& clip : Clips) {
            if (clip.first == slot.Clip)
                slot.X = clip.second.first / 20;
        }
        slots.push_back(slot);
    }
    // Each slot's state lives in members of the top clip: <Add><n>On,
    // Gone (pixels travelled), Kind, Length (ms) and Come.
    const auto set = [](ActionAssembler& a, const std::string& member,
                        const ActionAssembler::Body& value) {
        a.getVariable("this").push(member);
        value(a);
        a.setMember();
    };
    const auto get = [](const std::string& member) {
        return [member](ActionAssembler& a) { a.getVariable("this").getMember(member); };
    };
    const auto value = [](const PushValue& v) { return [v](ActionAssembler& a) { a.push(v); }; };
    // Ends a load: the slot counts as free again and its clip vanishes. Kind is left in place, so
    // the Leave command can still send it afterwards.
    const auto hide = [&](ActionAssembler& a, const SSlot& slot) {
        set(a, slot.Member + "On", value(false));
        pushPath(a, slot.Clip);
        a.push({"_visible", false}).setMember();
    };
    // Until a speed is set the loads stand still.
    functions.getVariable("this").push({c.Add + "Speed", 0}).setMember();
    for (const SSlot& slot : slots)
        hide(functions, slot);
    // The first free slot takes the load, a being its kind and b its length in milliseconds. If
    // they are all busy the call does nothing.
    functions.defineFunction(c.Add, {"a", "b"}, [&](ActionAssembler& body) {
        for (const SSlot& slot : slots) {
            const std::string next = slot.Member + "Busy";
            get(slot.Member + "On")(body);
            // A busy slot passes on to the test of the next one.
            body.branchIfTrue(next);
            set(body, slot.Member + "On", value(true));
            set(body, slot.Member + "Gone", value(0));
            set(body, slot.Member + "Come", value(false));
            set(body, slot.Member + "Kind", [](ActionAssembler& a) { a.getVariable("a"); });
            set(body, slot.Member + "Length", [](ActionAssembler& a) { a.getVariable("b"); });
            showChildAlone(body, slot.Clip, c.Prefix,
                           [](ActionAssembler& a) { a.getVariable("a"); });
            pushPath(body, slot.Clip);
            // Back to the start, since the slot's last load left the clip at the far end.
            body.push({"_x", slot.X}).setMember();
            pushPath(body, slot.Clip);
            body.push({"_visible", true}).setMember();
            // Leaves after the first free slot; without the jump one load would fill the remaining
            // free slots too.
            body.jump("added");
            body.label(next);
        }
        body.label("added");
    });
    functions.defineFunction(c.Speed, {"a"}, [&](ActionAssembler& body) {
        set(body, c.Add + "Speed", [](ActionAssembler& a) { a.getVariable("a"); });
    });
    functions.defineFunction(c.Step, {"a"}, [&](ActionAssembler& body) {
        for (const SSlot& slot : slots) {
            const std::string gone = slot.Member + "Gone";
            const std::string done = slot.Member + "Done";
            get(slot.Member + "On")(body);
            // A free slot has nothing to move and sends no commands.
            body.logicalNot().branchIfTrue(done);
            // gone += speed * a / 1000; the clip's x follows.
            set(body, gone, [&](ActionAssembler& a) {
                get(gone)(a);
                get(c.Add + "Speed")(a);
                // Speed is in pixels a second and a in milliseconds: 120 and a step of 50 add 6
                // pixels.
                a.getVariable("a").multiply().push(1000).divide().add2();
            });
            pushPath(body, slot.Clip);
            body.push("_x");
            get(gone)(body);
            body.push(slot.X).add2().setMember();
            // Arrived: the front has gone the track.
            get(slot.Member + "Come")(body);
            // The arrival was reported in an earlier step, so it is not sent twice; the test for
            // leaving still follows.
            body.branchIfTrue(slot.Member + "Came");
            get(gone)(body);
            // While the front is short of the track's end, the load cannot have left either, so
            // the rest is skipped.
            body.push(c.Track).less2().branchIfTrue(done);
            set(body, slot.Member + "Come", value(true));
            fsCommandWith(body, c.Arrive, get(slot.Member + "Kind"));
            body.label(slot.Member + "Came");
            // Left: the length has passed the end of the track too.
            get(gone)(body);
            get(slot.Member + "Length")(body);
            get(c.Add + "Speed")(body);
            // The length in milliseconds becomes pixels at the present speed: 500 at 120 is 60, so
            // on a track of 600 the load leaves at 660.
            body.multiply().push(1000).divide().push(c.Track).add2().less2().branchIfTrue(done);
            // The slot is freed before the command goes out, so it can take a new load at once.
            hide(body, slot);
            fsCommandWith(body, c.Leave, get(slot.Member + "Kind"));
            body.label(done);
        }
    });
    // Frees the slots without sending the Arrive or Leave commands.
    functions.defineFunction(c.Clear, {}, [&](ActionAssembler& body) {
        for (const SSlot& slot : slots)
            hide(body, slot);
    });
}

void MenuBuilder::hideChildren(ActionAssembler& body, const std::string& clip,
                               const std::string& prefix) const
{
    // The children are looked up while the movie is built, so the script is a plain list of names.
    // Copies attached at run time are not among them.
    for (const std::string& child : childrenOf(clip, prefix)) {
        pushPath(body, childPath(clip, child));
        body.push({"_visible", false}).setMember();
    }
}

void MenuBuilder::showChildAlone(ActionAssembler& body, const std::string& clip,
                                 const std::string& prefix, const ActionAssembler::Body& n) const
{
    // Hiding comes first because the chosen child belongs to the same group. If n fits none of the
    // children, the group stays hidden.
    hideChildren(body, clip, prefix);
    pushPath(body, clip);
    copyName(body, prefix + "%", n);
    body.getMember().push({"_visible", true}).setMember();
}

std::vector<std::string> MenuBuilder::childrenOf(const std::string& clip,
                                                 const std::string& prefix) const
{
    std::vector<std::string> names;
    // A name matches when it starts with the prefix, so "icon" finds icon1 and iconBig alike, and
    // an empty prefix finds every button of the clip.
    for (const Button& b : Buttons) {
        if (b.Clip == clip && b.Name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(b.Name);
    }
    // Sub-clips lie on the top clip only, so they count when clip is empty.
    for (const auto& sub : Clips) {
        if (clip.empty() && sub.first.compare(0, prefix.size(), prefix) == 0)
            names.push_back(sub.first);
    }
    return names;
}

std::vector<std::string> MenuBuilder::badgeClips(const Function& f)
{
    // The text field's clip first, then the clip of each pair: "info.text", "star", "starClip"
    // gives info and starClip.
    std::vector<std::string> clips;
    if (!f.Targets.empty())
        clips.push_back(f.Targets[0].substr(0, f.Targets[0].rfind('.')));
    for (size_t i = 2; i < f.Targets.size(); i += 2)
        clips.push_back(f.Targets[i]);
    return clips;
}

void MenuBuilder::hideBadge(ActionAssembler& body, const Function& f)
{
    for (const std::string& clip : badgeClips(f)) {
        pushPath(body, clip);
        body.push({"_visible", false}).setMember();
    }
}

void MenuBuilder::defineBadgeTimer(ActionAssembler& functions) const
{
    // The pointers lead into Functions, which does not change while this runs.
    std::vector<const Function*> badges;
    for (const Function& f : Functions) {
        if (f.Action == EAction::Badge)
            badges.push_back(&f);
    }
    // Without badges the menu gets no frame handler.
    if (badges.empty())
        return;
    for (const Function* f : badges) {
        // Zero frames left means idle, and the clips start hidden to match.
        functions.getVariable("this").push({f->Name + "Left", 0}).setMember();
        hideBadge(functions, *f);
    }
    // Each frame: a badge with frames left counts one down and hides at 0.
    functions.getVariable("this").push("onEnterFrame");
    // A function without a name is left on the stack as a value. The object and "onEnterFrame" lie
    // below it for the setMember() at the end.
    functions.defineFunction("", {}, [&](ActionAssembler& body) {
        for (const Function* f : badges) {
            const std::string left = f->Name + "Left", done = f->Name + "Counted";
            body.getVariable("this").getMember(left).push(0).greater().logicalNot();
            // An idle badge is skipped, so its count does not go below 0.
            body.branchIfTrue(done);
            body.getVariable("this").push(left).getVariable("this").getMember(left);
            body.decrement().setMember();
            // With 3 left, two frames count down to 1 and the third reaches 0 and hides the badge,
            // once.
            body.getVariable("this").getMember(left).push(0).greater().branchIfTrue(done);
            hideBadge(body, *f);
            body.label(done);
        }
    });
    functions.setMember();
}

} // namespace tools::swf
