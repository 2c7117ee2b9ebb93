#include "tools/swf/MenuBuilder.h"

#include "tools/swf/MovieWriter.h"

namespace tools::swf
{

namespace
{

//! Sets a member of the clip running the code to true.
void setOwnMember(ActionAssembler& a, const std::string& member)
{
    a.getVariable("this").push({member.c_str(), true}).setMember();
}

} // namespace

const std::vector<std::string>& MenuBuilder::labels()
{
    static const std::vector<std::string> names = {"pressed",   "released",  "clicked", "focus_in",
                                                   "focus_out", "activated", "disabled"};
    return names;
}

Rgba MenuBuilder::labelColor(const std::string& label, const Rgba& idle)
{
    if (label == "pressed")
        return {255, 255, 0, 255};
    if (label == "released")
        return {0, 255, 255, 255};
    if (label == "clicked")
        return {255, 0, 255, 255};
    if (label == "focus_in")
        return {255, 255, 255, 255};
    if (label == "disabled")
        return {128, 128, 128, 255};
    return idle;
}

MenuBuilder& MenuBuilder::addButton(const Button& b)
{
    Buttons.push_back(b);
    return *this;
}

MenuBuilder& MenuBuilder::addField(const Field& f)
{
    Fields.push_back(f);
    return *this;
}

MenuBuilder& MenuBuilder::addBitmap(const std::string& exportName, const LosslessBitmap& bitmap)
{
    Bitmaps.emplace_back(exportName, bitmap);
    return *this;
}

MenuBuilder& MenuBuilder::addImage(const std::string& exportName, const LosslessBitmap& bitmap,
                                   uint16_t width, uint16_t height, int32_t x, int32_t y)
{
    Images.push_back({exportName, bitmap, width, height, x, y});
    return *this;
}

MenuBuilder& MenuBuilder::addFunction(const std::string& name,
                                      const std::vector<std::string>& hides)
{
    Functions.emplace_back(name, hides);
    return *this;
}

MenuBuilder& MenuBuilder::endCommand(int frames, const std::string& command,
                                     const std::string& arguments)
{
    EndFrames = frames < 2 ? 2 : frames;
    EndCommand = {command, arguments};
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

std::vector<uint8_t> MenuBuilder::bytes(bool compressed) const
{
    MovieWriter movie(Rect::pixels(s_width, s_height), 30);
    Timeline clip(movie.version());

    uint16_t depth = 1;
    MovieWriter::Symbols exports;
    for (const Image& image : Images) {
        const uint16_t bitmapId = movie.defineBitmap(image.Bitmap);
        exports.emplace_back(bitmapId, image.ExportName);
        const Rect area{0, image.Width * 20, 0, image.Height * 20};
        Shape shape;
        // Bitmap fills map one bitmap pixel to one twip: scale them to pixels.
        shape.setFill0(shape.bitmapFill(bitmapId, Matrix::scale(20, 20))).rectangle(area);
        clip.place(movie.defineShape(shape), depth++, Matrix::translate(image.X, image.Y));
    }
    for (const Button& b : Buttons) {
        const Rect local{0, b.Area.XMax - b.Area.XMin, 0, b.Area.YMax - b.Area.YMin};
        Timeline sprite(movie.version());
        ActionAssembler handlers;
        // The handlers the layer calls when the listener leaves an event
        // alone record that they ran.
        for (const char* method : {"onPress", "onRelease", "on_clicked", "on_focus_in"}) {
            handlers.defineFunction(method, {}, [method](ActionAssembler& body) {
                setOwnMember(body, std::string(method) + "Called");
            });
        }
        handlers.stop();
        sprite.place(movie.defineShape(Shape::filledRect(local, b.Color)), 1)
            .doAction(handlers)
            .showFrame();
        for (const std::string& label : b.Labelled ? labels() : std::vector<std::string>()) {
            sprite.frameLabel(label).replace(
                movie.defineShape(Shape::filledRect(local, labelColor(label, b.Color))), 1, {});
            if ((label == "released" || label == "clicked") && !b.Command.empty())
                sprite.doAction(ActionAssembler().fsCommand(b.Command, b.Arguments));
            sprite.showFrame();
            for (int i = 2; i < s_sectionFrames; ++i)
                sprite.showFrame();
            sprite.doAction(ActionAssembler().stop()).showFrame();
        }
        clip.place(movie.defineSprite(sprite), depth++, Matrix::translate(b.Area.XMin, b.Area.YMin),
                   b.Name);
    }

    if (!Fields.empty()) {
        Font device;
        device.Name = FontName;
        device.HasLayout = false;
        const uint16_t fontId = movie.defineFont(device);
        for (const Field& f : Fields) {
            EditText text;
            // Placed at its corner, the field's own rectangle from 0, 0.
            text.Bounds = {0, f.Bounds.XMax - f.Bounds.XMin, 0, f.Bounds.YMax - f.Bounds.YMin};
            text.Text = f.Text;
            text.FontId = fontId;
            text.FontHeight = f.Height;
            text.TextColor = Rgba{255, 255, 255, 255};
            text.ReadOnly = true;
            text.NoSelect = true;
            clip.place(movie.defineEditText(text), depth++,
                       Matrix::translate(f.Bounds.XMin, f.Bounds.YMin),
                       f.Name.empty() ? "LC_" + f.Sheet + "_" + f.Key : f.Name);
        }
    }

    ActionAssembler functions;
    functions.defineFunction("onAttach", {}, [this](ActionAssembler& body) {
        setOwnMember(body, "attached");
        for (const auto& command : AttachCommands)
            body.fsCommand(command.first, command.second);
    });
    functions.defineFunction("onResume", {},
                             [](ActionAssembler& body) { setOwnMember(body, "resumed"); });
    for (const auto& function : Functions) {
        functions.defineFunction(function.first, {}, [&function](ActionAssembler& body) {
            setOwnMember(body, function.first + "Called");
            for (const std::string& child : function.second)
                body.getVariable("this").getMember(child).push({"_visible", false}).setMember();
        });
    }
    if (EndFrames == 0)
        functions.stop();
    clip.doAction(functions).showFrame();
    for (int frame = 2; frame < EndFrames; ++frame)
        clip.showFrame();
    if (EndFrames > 0) {
        clip.doAction(ActionAssembler().fsCommand(EndCommand.first, EndCommand.second).stop())
            .showFrame();
    }

    for (const auto& bitmap : Bitmaps)
        exports.emplace_back(movie.defineBitmap(bitmap.second), bitmap.first);
    for (const std::string& name : ExportedSprites) {
        Timeline empty(movie.version());
        empty.showFrame();
        exports.emplace_back(movie.defineSprite(empty), name);
    }
    const uint16_t clipId = movie.defineSprite(clip);
    if (!exports.empty())
        movie.exportAssets(exports);
    movie.place(clipId, 1, {}, MenuName).showFrame();
    return movie.bytes(compressed);
}

} // namespace tools::swf
