#include "tools/content/MovieDescription.h"

#include "tools/content/ManifestReader.h"
#include "tools/swf/LosslessBitmap.h"

namespace tools::content
{

namespace
{

const int32_t Twips = 20;

//! Reads x, y, width, height from words[at..at+3] as pixels of the stage.
bool area(const std::vector<std::string>& words, size_t at, swf::Rect& out, std::string& error)
{
    long x, y, w, h;
    if (!ManifestReader::number(words[at], 0, swf::MenuBuilder::s_width - 1, x) ||
        !ManifestReader::number(words[at + 1], 0, swf::MenuBuilder::s_height - 1, y) ||
        !ManifestReader::number(words[at + 2], 1, swf::MenuBuilder::s_width - x, w) ||
        !ManifestReader::number(words[at + 3], 1, swf::MenuBuilder::s_height - y, h)) {
        error = "area outside the 480 x 320 stage";
        return false;
    }
    out = {static_cast<int32_t>(x) * Twips, static_cast<int32_t>(x + w) * Twips,
           static_cast<int32_t>(y) * Twips, static_cast<int32_t>(y + h) * Twips};
    return true;
}

bool color(const std::vector<std::string>& words, size_t at, swf::Rgba& out, std::string& error)
{
    long c[3];
    for (int i = 0; i < 3; ++i) {
        if (!ManifestReader::number(words[at + i], 0, 255, c[i])) {
            error = "colour channel outside 0-255";
            return false;
        }
    }
    out = {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]), 255};
    return true;
}

bool wordCount(const std::vector<std::string>& words, size_t low, size_t high, std::string& error)
{
    if (words.size() >= low && words.size() <= high)
        return true;
    error = "\"" + words[0] + "\" takes " + std::to_string(low - 1) +
            (high > low ? " to " + std::to_string(high - 1) : std::string()) + " words";
    return false;
}

bool plain(const std::string& word, std::string& error)
{
    if (ManifestReader::plainName(word))
        return true;
    error = "\"" + word + "\" is not a plain name";
    return false;
}

template <typename T> bool room(const std::vector<T>& items, std::string& error)
{
    if (items.size() < SMovieDescription::MaxItems)
        return true;
    error = "more than 64 items of a kind";
    return false;
}

} // namespace

std::vector<swf::Rgba> SMovieImage::pixels() const
{
    std::vector<swf::Rgba> out;
    out.reserve(size_t(Width) * Height);
    for (int y = 0; y < Height; ++y) {
        const int shade = 256 - 128 * y / Height;
        const swf::Rgba row{static_cast<uint8_t>(Color.R * shade / 256),
                            static_cast<uint8_t>(Color.G * shade / 256),
                            static_cast<uint8_t>(Color.B * shade / 256), 255};
        out.insert(out.end(), Width, row);
    }
    return out;
}

bool SMovieDescription::parse(const std::string& text, const std::string& name,
                              SMovieDescription& out, std::string& error)
{
    out = SMovieDescription();
    const auto handle = [&out](const std::vector<std::string>& w, std::string& message) {
        const std::string& what = w[0];
        if (what != "menu" && out.Clip.empty()) {
            message = "the first directive must be \"menu\"";
            return false;
        }
        if (what == "menu") {
            if (!out.Clip.empty()) {
                message = "a second \"menu\"";
                return false;
            }
            if (!wordCount(w, 2, 2, message) || !plain(w[1], message))
                return false;
            out.Clip = w[1];
            return true;
        }
        if (what == "font") {
            if (!wordCount(w, 2, 2, message) || !plain(w[1], message))
                return false;
            out.Font = w[1];
            return true;
        }
        if (what == "image") {
            SMovieImage image;
            swf::Rect r;
            if (!wordCount(w, 9, 9, message) || !plain(w[1], message) || !area(w, 2, r, message) ||
                !color(w, 6, image.Color, message) || !room(out.Images, message))
                return false;
            image.Name = w[1];
            image.X = r.XMin / Twips;
            image.Y = r.YMin / Twips;
            image.Width = static_cast<uint16_t>((r.XMax - r.XMin) / Twips);
            image.Height = static_cast<uint16_t>((r.YMax - r.YMin) / Twips);
            out.Images.push_back(image);
            return true;
        }
        if (what == "button" || what == "rect") {
            swf::MenuBuilder::Button b;
            const size_t most = what == "button" ? 11 : 9;
            if (!wordCount(w, 9, most, message) || !plain(w[1], message) ||
                !area(w, 2, b.Area, message) || !color(w, 6, b.Color, message) ||
                !room(out.Buttons, message))
                return false;
            b.Name = w[1];
            b.Labelled = what == "button";
            if (w.size() > 9)
                b.Command = w[9];
            if (w.size() > 10)
                b.Arguments = w[10];
            out.Buttons.push_back(b);
            return true;
        }
        if (what == "field") {
            swf::MenuBuilder::Field f;
            long size;
            if (!wordCount(w, 9, 9, message) || !plain(w[1], message) || !plain(w[2], message) ||
                !area(w, 3, f.Bounds, message) || !room(out.Fields, message))
                return false;
            if (!ManifestReader::number(w[7], 4, 200, size)) {
                message = "text size outside 4-200 pixels";
                return false;
            }
            f.Sheet = w[1];
            f.Key = w[2];
            f.Height = static_cast<uint16_t>(size * Twips);
            f.Text = w[8];
            out.Fields.push_back(f);
            return true;
        }
        if (what == "attach") {
            if (!wordCount(w, 2, 3, message) || !room(out.AttachCommands, message))
                return false;
            out.AttachCommands.emplace_back(w[1], w.size() > 2 ? w[2] : std::string());
            return true;
        }
        if (what == "function") {
            if (!wordCount(w, 2, ManifestReader::MaxWords, message) ||
                !room(out.Functions, message))
                return false;
            for (size_t i = 1; i < w.size(); ++i) {
                if (!plain(w[i], message))
                    return false;
            }
            out.Functions.emplace_back(w[1], std::vector<std::string>(w.begin() + 2, w.end()));
            return true;
        }
        if (what == "end") {
            long frames;
            if (!wordCount(w, 3, 4, message))
                return false;
            if (!ManifestReader::number(w[1], 2, 3600, frames)) {
                message = "frames outside 2-3600";
                return false;
            }
            out.EndFrames = static_cast<int>(frames);
            out.EndCommand = w[2];
            out.EndArguments = w.size() > 3 ? w[3] : std::string();
            return true;
        }
        message = "unknown directive \"" + what + "\"";
        return false;
    };
    if (!ManifestReader::read(text, name, handle, error))
        return false;
    if (out.Clip.empty()) {
        error = name + ": no \"menu\" line";
        return false;
    }
    return true;
}

swf::MenuBuilder SMovieDescription::builder() const
{
    swf::MenuBuilder menu(Clip);
    menu.setFontName(Font);
    for (const SMovieImage& image : Images) {
        menu.addImage(image.Name,
                      swf::LosslessBitmap::pixels(image.Width, image.Height, image.pixels(), false),
                      image.Width, image.Height, image.X * Twips, image.Y * Twips);
    }
    for (const swf::MenuBuilder::Button& b : Buttons)
        menu.addButton(b);
    for (const swf::MenuBuilder::Field& f : Fields)
        menu.addField(f);
    for (const auto& command : AttachCommands)
        menu.attachCommand(command.first, command.second);
    for (const auto& function : Functions)
        menu.addFunction(function.first, function.second);
    if (EndFrames > 0)
        menu.endCommand(EndFrames, EndCommand, EndArguments);
    return menu;
}

} // namespace tools::content
