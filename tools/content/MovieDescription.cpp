/*
 * Parses the text description of one menu movie into images, buttons, fields, clips, lists and
 * functions, and feeds them to a swf::MenuBuilder. The parser takes one directive a line through
 * ManifestReader; where a line's reference to a clip, list, field or button is looked up, its
 * target must stand on an earlier line. Images, buttons and fields also share one Order list,
 * which the builder step replays so that they are added in the order of the text. Areas are held
 * in twips, while the positions of images and clips stay in pixels until the builder step
 * multiplies them.
 */
#include "tools/content/MovieDescription.h"

#include <algorithm>
#include <cmath>

#include "tools/content/ManifestReader.h"
#include "tools/swf/LosslessBitmap.h"

namespace tools::content
{

namespace
{

// SWF coordinates are in twips, 20 to a pixel, while the descriptions are written in whole pixels:
// 480 pixels become 9600 twips.
const int32_t Twips = 20;

//! How far a sub-clip's items and origin may lie from the stage's corner.
const long SubClipReach = 4096;

//! Reads x, y, width, height from words[at..at+3] as pixels of the stage,
//! or, inside a sub-clip, of the clip (which may reach past the stage).
bool area(const std::vector<std::string>& words, size_t at, swf::Rect& out, std::string& error,
          bool inClip = false)
{
    // The limits of w and h depend on x and y, so the four reads must keep this order, and the
    // first failure stops the rest before an unset x or y is used. On the 480 pixel stage x = 470
    // allows a width of 1 to 10, which keeps the right edge within 480; a size of 0 is refused.
    // The caller must have checked the word count, as words[at + 3] is read without a bounds
    // check.
    long x, y, w, h;
    const long low = inClip ? -SubClipReach : 0;
    const long right = inClip ? SubClipReach : swf::MenuBuilder::s_width;
    const long bottom = inClip ? SubClipReach : swf::MenuBuilder::s_height;
    if (!ManifestReader::number(words[at], low, right - 1, x) ||
        !ManifestReader::number(words[at + 1], low, bottom - 1, y) ||
        !ManifestReader::number(words[at + 2], 1, right - x, w) ||
        !ManifestReader::number(words[at + 3], 1, bottom - y, h)) {
        error = inClip ? "area outside the clip's reach" : "area outside the 480 x 320 stage";
        return false;
    }
    // The rectangle takes both x edges first, then both y edges: x = 10 with w = 30 gives 200 and
    // 800.
    out = {static_cast<int32_t>(x) * Twips, static_cast<int32_t>(x + w) * Twips,
           static_cast<int32_t>(y) * Twips, static_cast<int32_t>(y + h) * Twips};
    return true;
}

// Reads red, green and blue from words[at..at+2] and makes the colour opaque; "rect" puts its own
// opacity in afterwards. On failure out is left as it was.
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

// The limits count the directive itself, the message does not: 9 and 10 are reported as "takes 8
// to 9 words". Each directive has to pass this before its words are indexed, because nothing later
// checks that they exist.
bool wordCount(const std::vector<std::string>& words, size_t low, size_t high, std::string& error)
{
    if (words.size() >= low && words.size() <= high)
        return true;
    error = "\"" + words[0] + "\" takes " + std::to_string(low - 1) +
            (high > low ? " to " + std::to_string(high - 1) : std::string()) + " words";
    return false;
}

// Dots are allowed in a plain name, so "clip.child" passes here and is taken apart by clipChild
// afterwards.
bool plain(const std::string& word, std::string& error)
{
    if (ManifestReader::plainName(word))
        return true;
    error = "\"" + word + "\" is not a plain name";
    return false;
}

//! A name with one "%" where a number goes.
bool pattern(const std::string& word, std::string& error)
{
    // The mark is replaced by a digit for the name check, so "slot%" is tested as "slot0". A word
    // with no mark or with two is refused.
    const size_t mark = word.find('%');
    if (mark != std::string::npos && word.find('%', mark + 1) == std::string::npos) {
        std::string plainWord = word;
        plainWord[mark] = '0';
        if (ManifestReader::plainName(plainWord))
            return true;
    }
    error = "\"" + word + "\" is not a name with one %";
    return false;
}

// Clips holds just the lines parsed so far, so a "clip" line must come before the lines that use
// it. An empty name is never found, as clip names have passed the plain name check.
bool knownClip(const SMovieDescription& movie, const std::string& name, std::string& error)
{
    for (const auto& clip : movie.Clips) {
        if (clip.first == name)
            return true;
    }
    error = "no clip \"" + name + "\" before";
    return false;
}

//! Splits "clip.child" into a declared clip and the child's name; a name
//! without a dot is a child of the top clip.
bool clipChild(const SMovieDescription& movie, const std::string& word, std::string& clip,
               std::string& name, std::string& error)
{
    // The split is at the first dot, and a second one is refused, since clips do not nest: "a.b"
    // is child b of clip a, "a.b.c" is an error. Only the clip is looked up; the child's name is
    // new to the caller.
    const size_t dot = word.find('.');
    if (dot == std::string::npos) {
        clip.clear();
        name = word;
        return true;
    }
    clip = word.substr(0, dot);
    name = word.substr(dot + 1);
    if (name.empty() || name.find('.') != std::string::npos) {
        error = "\"" + word + "\" is not <clip>.<name>";
        return false;
    }
    return knownClip(movie, clip, error);
}

//! The field of that instance path ("Clip.Name", or the name alone for
//! the top clip's), named before; null with the error otherwise.
swf::MenuBuilder::Field* namedField(SMovieDescription& movie, const std::string& path,
                                    std::string& error)
{
    // The result points into movie.Fields, so it must be used before another field is added, which
    // may move the items. Of two fields with the same path the earlier one is found.
    for (swf::MenuBuilder::Field& f : movie.Fields) {
        const std::string name = f.instanceName();
        if ((f.Clip.empty() ? name : f.Clip + "." + name) == path)
            return &f;
    }
    error = "no field \"" + path + "\" before";
    return nullptr;
}

// Called before an item is added, so a list that passes has room for one more and never grows past
// MaxItems.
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

swf::Matrix SMovieImage::fill() const
{
    // An AreaWidth of 0 marks an ordinary image, whose pixels map one to one onto the stage. The
    // parser sets both area sizes for a capture, and at least to 1.
    if (AreaWidth == 0 || AreaHeight == 0)
        return swf::Matrix::scale(Twips, Twips);
    // The view's point (x, y) of the landscape 480 x 320 lies at the bitmap's
    // (CaptureWidth - y, CaptureTop + x); the area shows the whole view.
    const double kx = double(AreaWidth) * Twips / swf::MenuBuilder::s_width;
    const double ky = double(AreaHeight) * Twips / swf::MenuBuilder::s_height;
    // The bitmap holds the view turned by a quarter, so the scales are zero and the skews swap the
    // axes: stage x grows with bitmap y, stage y falls as bitmap x grows. The translation brings
    // bitmap point (CaptureWidth, CaptureTop) to the area's corner (0, 0). For an area of 240 x
    // 160 on the 480 x 320 stage both factors are 10 twips a pixel.
    swf::Matrix m;
    m.ScaleX = 0;
    m.ScaleY = 0;
    m.Skew1 = kx;
    m.Skew0 = -ky;
    m.TranslateX = static_cast<int32_t>(std::lround(-CaptureTop * kx));
    m.TranslateY = static_cast<int32_t>(std::lround(CaptureWidth * ky));
    return m;
}

bool SMovieDescription::parse(const std::string& text, const std::string& name,
                              SMovieDescription& out, std::string& error)
{
    // Clears what an earlier parse left. When a line is refused, the lines before it remain in
    // out, so out is complete only if parse returns true.
    out = SMovieDescription();
    const auto handle = [&out](const std::vector<std::string>& w, std::string& message) {
        const std::string& what = w[0];
        // An empty Clip stands for "no menu line yet". That works because the menu's name must be
        // a plain name, which is never empty.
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
        // The name is compared exactly, capitals included. It is only stored here; the builder
        // step does not read it.
        if (what == "folder") {
            if (!wordCount(w, 2, 2, message))
                return false;
            if (w[1] != "Menu" && w[1] != "InGameMenu" && w[1] != "Tutorials") {
                message = "folder is Menu, InGameMenu or Tutorials";
                return false;
            }
            out.Folder = w[1];
            return true;
        }
        // image <name> <x> <y> <w> <h> <r> <g> <b> [<clip>]. With a clip the area is measured from
        // the clip's origin and may be negative or reach past the stage. The clip is looked up
        // before the area is read.
        if (what == "image") {
            SMovieImage image;
            swf::Rect r;
            if (!wordCount(w, 9, 10, message) || !plain(w[1], message) ||
                (w.size() > 9 && !knownClip(out, w[9], message)) ||
                !area(w, 2, r, message, w.size() > 9) || !color(w, 6, image.Color, message) ||
                !room(out.Images, message))
                return false;
            image.Name = w[1];
            image.Clip = w.size() > 9 ? w[9] : std::string();
            // The area comes back in twips, each edge a whole multiple of 20, so the division
            // restores the written pixels exactly, negative ones too.
            image.X = r.XMin / Twips;
            image.Y = r.YMin / Twips;
            image.Width = static_cast<uint16_t>((r.XMax - r.XMin) / Twips);
            image.Height = static_cast<uint16_t>((r.YMax - r.YMin) / Twips);
            // The first number is the kind (0 image, 1 button, 2 field), the second the item's
            // index in its own list. The pair must be taken before the push, while the list's size
            // is still the new item's index.
            out.Order.emplace_back(0, out.Images.size());
            out.Images.push_back(image);
            return true;
        }
        // capture <name> <x> <y> <w> <h> <r> <g> <b>. The written size goes to AreaWidth and
        // AreaHeight, not to Width and Height: the bitmap is a square of CaptureSize and fill()
        // maps the view in it onto the area. It shares the Images list and kind 0 with ordinary
        // images.
        if (what == "capture") {
            SMovieImage image;
            swf::Rect r;
            if (!wordCount(w, 9, 9, message) || !plain(w[1], message) || !area(w, 2, r, message) ||
                !color(w, 6, image.Color, message) || !room(out.Images, message))
                return false;
            image.Name = w[1];
            image.X = r.XMin / Twips;
            image.Y = r.YMin / Twips;
            image.AreaWidth = static_cast<uint16_t>((r.XMax - r.XMin) / Twips);
            image.AreaHeight = static_cast<uint16_t>((r.YMax - r.YMin) / Twips);
            image.Width = SMovieImage::CaptureSize;
            image.Height = SMovieImage::CaptureSize;
            out.Order.emplace_back(0, out.Images.size());
            out.Images.push_back(image);
            return true;
        }
        // button <name> <x> <y> <w> <h> <r> <g> <b> [<command> [<arguments>]], or rect with the
        // same start and an optional opacity. Both become a Button and differ in Labelled. A name
        // written "clip.child" puts the item into that clip and measures its area from there.
        if (what == "button" || what == "rect") {
            swf::MenuBuilder::Button b;
            const size_t most = what == "button" ? 11 : 10;
            if (!wordCount(w, 9, most, message) || !plain(w[1], message) ||
                !clipChild(out, w[1], b.Clip, b.Name, message) ||
                !area(w, 2, b.Area, message, !b.Clip.empty()) || !color(w, 6, b.Color, message) ||
                !room(out.Buttons, message))
                return false;
            b.Labelled = what == "button";
            if (b.Labelled && w.size() > 9)
                b.Command = w[9];
            // Only a button gets this far, since a rect is limited to 10 words.
            if (w.size() > 10)
                b.Arguments = w[10];
            // A rect's last word is its opacity: a clear one still takes
            // the taps on its area.
            long opacity = 255;
            if (!b.Labelled && w.size() > 9 && !ManifestReader::number(w[9], 0, 255, opacity)) {
                message = "opacity outside 0-255";
                return false;
            }
            b.Color.A = static_cast<uint8_t>(opacity);
            out.Order.emplace_back(1, out.Buttons.size());
            out.Buttons.push_back(b);
            return true;
        }
        // field <sheet> <key> <x> <y> <w> <h> <text size> <text>. It has no clip part, so its area
        // must lie on the stage.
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
            // The size is held in twips; the largest, 200 pixels, gives 4000 and fits the 16 bits.
            f.Height = static_cast<uint16_t>(size * Twips);
            f.Text = w[8];
            out.Order.emplace_back(2, out.Fields.size());
            out.Fields.push_back(f);
            return true;
        }
        // textfield <name> <x> <y> <w> <h> <text size> [<text>]. Unlike "field" it is named
        // directly instead of by sheet and key, may lie in a clip, and its text may be left out,
        // which leaves it empty.
        if (what == "textfield") {
            swf::MenuBuilder::Field f;
            long size;
            if (!wordCount(w, 7, 8, message) || !plain(w[1], message) ||
                !clipChild(out, w[1], f.Clip, f.Name, message) ||
                !area(w, 2, f.Bounds, message, !f.Clip.empty()) || !room(out.Fields, message))
                return false;
            if (!ManifestReader::number(w[6], 4, 200, size)) {
                message = "text size outside 4-200 pixels";
                return false;
            }
            f.Height = static_cast<uint16_t>(size * Twips);
            f.Text = w.size() > 7 ? w[7] : std::string();
            out.Order.emplace_back(2, out.Fields.size());
            out.Fields.push_back(f);
            return true;
        }
        // outline <field> <r> <g> <b> <width>. Changes a field already parsed, so it must follow
        // that field's line; a second outline for the same field replaces the first.
        if (what == "outline") {
            long width;
            swf::Rgba c;
            if (!wordCount(w, 6, 6, message) || !color(w, 2, c, message))
                return false;
            if (!ManifestReader::number(w[5], 1, 8, width)) {
                message = "outline width outside 1-8 pixels";
                return false;
            }
            swf::MenuBuilder::Field* f = namedField(out, w[1], message);
            if (!f)
                return false;
            f->OutlineColor = c;
            f->OutlineWidth = static_cast<uint8_t>(width);
            return true;
        }
        if (what == "centre") {
            if (!wordCount(w, 2, 2, message))
                return false;
            swf::MenuBuilder::Field* f = namedField(out, w[1], message);
            if (!f)
                return false;
            f->Centred = true;
            return true;
        }
        // clip <name> <x> <y> [hidden]. The origin may lie up to 4096 pixels off the stage's
        // corner in each direction, which lets a clip start out of sight.
        if (what == "clip") {
            long x, y;
            if (!wordCount(w, 4, 5, message) || !plain(w[1], message) || !room(out.Clips, message))
                return false;
            if (w.size() > 4 && w[4] != "hidden") {
                message = "a clip's last word is \"hidden\" or none";
                return false;
            }
            // A dot would pass the plain name check, but clipChild splits at the first dot, so a
            // clip "a.b" could never be addressed.
            if (w[1].find('.') != std::string::npos) {
                message = "a clip lies in the top clip: \"" + w[1] + "\" holds a dot";
                return false;
            }
            if (!ManifestReader::number(w[2], -SubClipReach, SubClipReach, x) ||
                !ManifestReader::number(w[3], -SubClipReach, SubClipReach, y)) {
                message = "clip origin out of reach";
                return false;
            }
            // The origin stays in pixels until the builder step. Hidden clips are noted a second
            // time by name, and that list is searched when the clips are added.
            out.Clips.push_back({w[1], {static_cast<int32_t>(x), static_cast<int32_t>(y)}});
            if (w.size() > 4)
                out.HiddenClips.push_back(w[1]);
            return true;
        }
        // list <function> <clip or -> <name with %> <x> <y> <w> <h> <r> <g> <b> <step x> <step y>
        // <command> [<focus command>]. The area is that of one copy, and later "pictures" and
        // "mark" lines are checked against its size.
        if (what == "list") {
            swf::MenuBuilder::List list;
            long dx, dy;
            if (!wordCount(w, 14, 15, message) || !plain(w[1], message) ||
                !pattern(w[3], message) || !room(out.Lists, message))
                return false;
            // "-" stands for the top clip and is stored as an empty name. That also decides how
            // the area is read: on the stage for "-", within the clip's reach otherwise.
            if (w[2] != "-" && !knownClip(out, w[2], message))
                return false;
            list.Function = w[1];
            list.Clip = w[2] == "-" ? std::string() : w[2];
            list.Pattern = w[3];
            if (!area(w, 4, list.Area, message, !list.Clip.empty()) ||
                !color(w, 8, list.Color, message))
                return false;
            if (!ManifestReader::number(w[11], -SubClipReach, SubClipReach, dx) ||
                !ManifestReader::number(w[12], -SubClipReach, SubClipReach, dy)) {
                message = "step out of reach";
                return false;
            }
            // The steps are kept as written, without the factor of 20 that the list's area already
            // carries.
            list.StepX = static_cast<int32_t>(dx);
            list.StepY = static_cast<int32_t>(dy);
            list.Command = w[13];
            list.FocusCommand = w.size() > 14 ? w[14] : std::string();
            out.Lists.push_back(list);
            return true;
        }
        if (what == "pictures") {
            // pictures <list function> <file with %> <count> <x> <y> <w> <h>
            SListPictures pictures;
            long count;
            if (!wordCount(w, 8, 8, message) || !pattern(w[2], message) ||
                !room(out.ListPictures, message))
                return false;
            if (!ManifestReader::number(w[3], 1, 64, count)) {
                message = "pictures takes a count of 1 to 64";
                return false;
            }
            const swf::MenuBuilder::List* list = nullptr;
            for (const swf::MenuBuilder::List& l : out.Lists)
                list = l.Function == w[1] ? &l : list;
            if (!list) {
                message = "no list \"" + w[1] + "\" before";
                return false;
            }
            // Read as an area inside a clip because it is measured from the copy's corner, not the
            // stage's. This accepts negative values, so the copy's bounds are tested next.
            if (!area(w, 4, pictures.Area, message, true))
                return false;
            // XMax and YMax are compared with the copy's width and height, not with its edges. For
            // a list area with x = 100 and w = 120 the width is 2400 twips, so pictures at x = 10
            // may be 110 wide, and 111 is refused.
            if (pictures.Area.XMax > list->Area.XMax - list->Area.XMin ||
                pictures.Area.YMax > list->Area.YMax - list->Area.YMin || pictures.Area.XMin < 0 ||
                pictures.Area.YMin < 0) {
                message = "pictures lie outside the copy";
                return false;
            }
            pictures.Function = w[1];
            pictures.Pattern = w[2];
            pictures.Count = static_cast<int>(count);
            out.ListPictures.push_back(pictures);
            return true;
        }
        if (what == "mark") {
            // mark <list function> <prefix> <value> <x> <y> <w> <h> <r> <g> <b>
            swf::Rect r;
            swf::Rgba c;
            // Both parts and the joined name must be plain: two parts that pass alone can together
            // exceed 64 characters.
            if (!wordCount(w, 11, 11, message) || !plain(w[2], message) || !plain(w[3], message) ||
                !plain(w[2] + w[3], message))
                return false;
            swf::MenuBuilder::List* list = nullptr;
            // The search runs to the end, so of several lists with this function the last one gets
            // the mark.
            for (swf::MenuBuilder::List& l : out.Lists)
                list = l.Function == w[1] ? &l : list;
            if (!list) {
                message = "no list \"" + w[1] + "\" before";
                return false;
            }
            if (!area(w, 4, r, message, true) || !color(w, 8, c, message))
                return false;
            if (r.XMin < 0 || r.YMin < 0 || r.XMax > list->Area.XMax - list->Area.XMin ||
                r.YMax > list->Area.YMax - list->Area.YMin) {
                message = "mark lies outside the copy";
                return false;
            }
            // The lines of one child add to it.
            auto mark = std::find_if(
                list->Marks.begin(), list->Marks.end(),
                [&](const swf::MenuBuilder::List::Mark& m) { return m.Name == w[2] + w[3]; });
            // The child's name is prefix and value joined, and its first line creates it. Later
            // lines must give the same value: prefix "a" with value "b1" and prefix "ab" with
            // value "1" both make "ab1", and the second is refused.
            if (mark == list->Marks.end()) {
                if (!room(list->Marks, message))
                    return false;
                mark = list->Marks.insert(list->Marks.end(), {w[2] + w[3], w[3]});
            } else if (mark->Value != w[3]) {
                message = "mark \"" + mark->Name + "\" has the value " + mark->Value;
                return false;
            }
            if (!room(mark->Rects, message))
                return false;
            mark->Rects.emplace_back(r, c);
            return true;
        }
        if (what == "added") {
            // added <list function> <command>[#] <text with %>
            if (!wordCount(w, 4, 4, message))
                return false;
            // A trailing "#" is cut off and kept as the AddedPlace flag. The length test keeps
            // back() off an empty word and leaves a lone "#" whole, which the plain name check
            // then refuses.
            const bool place = w[2].size() > 1 && w[2].back() == '#';
            const std::string command = place ? w[2].substr(0, w[2].size() - 1) : w[2];
            if (!plain(command, message) || !pattern(w[3], message))
                return false;
            for (swf::MenuBuilder::List& list : out.Lists) {
                if (list.Function == w[1]) {
                    list.AddedCommand = command;
                    list.AddedPlace = place;
                    list.AddedText = w[3];
                    return true;
                }
            }
            message = "no list \"" + w[1] + "\" before";
            return false;
        }
        if (what == "select") {
            // select <function> <list function> <= or step> <clip or -> <command> ...
            swf::MenuBuilder::Function f;
            long step = 0;
            // The lower limit of 6 words makes at least one command compulsory; the upper one is
            // what the reader lets through anyway.
            if (!wordCount(w, 6, ManifestReader::MaxWords, message) ||
                !room(out.Functions, message) || !plain(w[1], message))
                return false;
            const bool listed =
                std::any_of(out.Lists.begin(), out.Lists.end(),
                            [&](const swf::MenuBuilder::List& l) { return l.Function == w[2]; });
            if (!listed) {
                message = "no list \"" + w[2] + "\" before";
                return false;
            }
            if (w[3] != "=" && !ManifestReader::number(w[3], -9, 9, step)) {
                message = "select takes = or a step of -9 to 9";
                return false;
            }
            if (w[4] != "-" && !knownClip(out, w[4], message))
                return false;
            for (size_t i = 5; i < w.size(); ++i) {
                if (!plain(w[i], message))
                    return false;
            }
            f.Name = w[1];
            f.Action = swf::MenuBuilder::EAction::Select;
            // The step is written anew from the number, so "+1" is stored as "1", while "=" is
            // kept as it is.
            f.Extra = w[3] == "=" ? w[3] : std::to_string(step);
            // Targets has a fixed layout: the list function, the clip (empty for "-"), then the
            // commands. The empty entry must stay, or the commands would move up into its place.
            f.Targets = {w[2], w[4] == "-" ? std::string() : w[4]};
            f.Targets.insert(f.Targets.end(), w.begin() + 5, w.end());
            out.Functions.push_back(f);
            return true;
        }
        if (what == "conveyor") {
            // conveyor <add> <step> <speed> <clear> <slot clip with %> <count>
            //          <prefix> <track pixels> <arrive command> <leave command>
            swf::MenuBuilder::Conveyor c;
            long count, track;
            if (!wordCount(w, 11, 11, message) || !room(out.Conveyors, message))
                return false;
            // Word 5 must be a name with one "%", and words 6 and 8 are numbers read below; the
            // rest must be plain names.
            for (size_t i = 1; i < w.size(); ++i) {
                if (!(i == 5 ? pattern(w[i], message) : i == 6 || i == 8 || plain(w[i], message)))
                    return false;
            }
            if (!ManifestReader::number(w[6], 1, 64, count)) {
                message = "conveyor takes a count of 1 to 64 clips";
                return false;
            }
            if (!ManifestReader::number(w[8], 1, SubClipReach, track)) {
                message = "track outside 1-4096 pixels";
                return false;
            }
            const size_t mark = w[5].find('%');
            // Each numbered clip must exist already: "slot%" with a count of 3 needs slot1, slot2
            // and slot3. Numbering starts at 1.
            for (long n = 1; n <= count; ++n) {
                if (!knownClip(out,
                               w[5].substr(0, mark) + std::to_string(n) + w[5].substr(mark + 1),
                               message))
                    return false;
            }
            c.Add = w[1];
            c.Step = w[2];
            c.Speed = w[3];
            c.Clear = w[4];
            c.Slots = w[5];
            c.Count = static_cast<int>(count);
            c.Prefix = w[7];
            c.Track = static_cast<int32_t>(track);
            c.Arrive = w[9];
            c.Leave = w[10];
            out.Conveyors.push_back(c);
            return true;
        }
        // These directives add commands to a list or button parsed earlier. Lists are searched
        // first, so a list's function wins over a button of the same name. The commands are stored
        // as written, without a plain name check.
        if (what == "focus" || what == "also" || what == "press" || what == "method" ||
            what == "call") {
            if (!wordCount(w, 3, what == "also" ? 4 : 3, message))
                return false;
            for (swf::MenuBuilder::List& list : out.Lists) {
                // A matching list does not end the search for every directive: "method", and
                // "also" with an argument, have no meaning for a list and go on to the buttons.
                if (list.Function != w[1])
                    continue;
                if (what == "focus") {
                    // "<command>#": each copy sends its place on the list.
                    if (w[2].size() > 1 && w[2].back() == '#')
                        list.IndexFocusCommand = w[2].substr(0, w[2].size() - 1);
                    else
                        list.NameFocusCommand = w[2];
                    return true;
                }
                if (what == "press") {
                    list.NamePressCommand = w[2];
                    return true;
                }
                if ((what == "also" && w.size() == 3) || what == "call") {
                    // A copy's further commands carry the function's argument,
                    // its calls its place on the list.
                    (what == "also" ? list.More : list.Calls).push_back(w[2]);
                    return true;
                }
            }
            for (swf::MenuBuilder::Button& b : out.Buttons) {
                // A button in a clip is addressed as "clip.name", one in the top clip by its name
                // alone. For buttons a trailing "#" is not special and stays part of the command.
                if ((b.Clip.empty() ? b.Name : b.Clip + "." + b.Name) != w[1])
                    continue;
                if (what == "focus")
                    b.FocusCommand = w[2];
                else if (what == "press")
                    b.PressCommand = w[2];
                else if (what == "method")
                    b.Methods.push_back(w[2]);
                else if (what == "call")
                    b.Calls.push_back(w[2]);
                else
                    b.More.emplace_back(w[2], w.size() > 3 ? w[3] : std::string());
                return true;
            }
            message = "no button or list \"" + w[1] + "\" before";
            return false;
        }
        using EAction = swf::MenuBuilder::EAction;
        // The directives that make one Function each, with the fewest and most words they take,
        // the directive itself included. "rest" with 2 and 2 takes nothing but its function's
        // name. The details of each action are checked in the loop below, so a new entry needs its
        // own handling there if it has more than plain names.
        static const struct
        {
            const char* Directive;
            EAction Action;
            size_t Low, High;
        } actions[] = {{"settext", EAction::SetText, 3, 6}, {"move", EAction::Move, 4, 5},
                       {"choose", EAction::Choose, 3, 4},   {"visible", EAction::Visible, 3, 3},
                       {"relay", EAction::Relay, 3, 8},     {"toggle", EAction::Toggle, 4, 5},
                       {"rest", EAction::Rest, 2, 2},       {"clear", EAction::Clear, 3, 3},
                       {"next", EAction::Next, 5, 5},       {"turn", EAction::Turn, 3, 5},
                       {"place", EAction::Place, 3, 4},     {"front", EAction::Front, 5, 5},
                       {"clock", EAction::Clock, 3, 3},     {"badge", EAction::Badge, 4, 16},
                       {"gauge", EAction::Gauge, 6, 8}};
        for (const auto& action : actions) {
            if (what != action.Directive)
                continue;
            swf::MenuBuilder::Function f;
            if (!wordCount(w, action.Low, action.High, message) || !room(out.Functions, message))
                return false;
            // The check common to all these actions: each word is a plain name unless skipped
            // here. A turn's "=" and a gauge's unit, for instance, need not be plain names.
            for (size_t i = 1; i < w.size(); ++i) {
                if ((action.Action == EAction::Turn || action.Action == EAction::Badge) && i == 2)
                    continue; // the step or the frames, read below
                if (action.Action == EAction::Gauge && (i == 4 || i == 5 || i == 7))
                    continue; // the ends and the unit, read below
                const bool slotPattern = action.Action == EAction::Next && i == 2;
                if (!(slotPattern ? pattern(w[i], message) : plain(w[i], message)))
                    return false;
            }
            f.Name = w[1];
            f.Action = action.Action;
            if (action.Action == EAction::SetText || action.Action == EAction::Visible ||
                action.Action == EAction::Clock)
                f.Targets.assign(w.begin() + 2, w.end());
            // move and choose may name the argument they take.
            const size_t argumentAt = action.Action == EAction::Move     ? 4
                                      : action.Action == EAction::Choose ? 3
                                                                         : 0;
            // An argumentAt of 0 means the action names no argument, which is free to use since
            // word 0 is the directive. When the optional word is left out, Extra2 is not set.
            if (argumentAt != 0 && w.size() > argumentAt) {
                if (w[argumentAt] != "a" && w[argumentAt] != "b" && w[argumentAt] != "c" &&
                    w[argumentAt] != "d") {
                    message = what + " takes the argument a, b, c or d";
                    return false;
                }
                f.Extra2 = w[argumentAt];
            }
            // The target is checked as a plain name but not looked up among the parsed items.
            if (action.Action == EAction::Choose)
                f.Targets = {w[2]};
            if (action.Action == EAction::Badge) {
                // badge <function> <frames> <clip>.<field> [<kind> <clip>] ...
                long frames = 0;
                std::string clip, field;
                if (!ManifestReader::number(w[2], 1, 3600, frames)) {
                    message = "badge takes 1 to 3600 frames";
                    return false;
                }
                if (!clipChild(out, w[3], clip, field, message))
                    return false;
                // The field must lie in a clip, not in the top clip. The directive, function,
                // frames and field make four words and each kind with its clip adds two, so a
                // complete line has an even count: 4, 6, 8 and so on up to 16.
                if (clip.empty() || w.size() % 2 != 0) {
                    message = "badge takes <clip>.<field>, then kinds and their clips";
                    return false;
                }
                // Kinds stand at 4, 6, 8 and their clips at 5, 7, 9, so the step of 2 looks up
                // just the clips.
                for (size_t i = 5; i < w.size(); i += 2) {
                    if (!knownClip(out, w[i], message))
                        return false;
                }
                f.Extra = std::to_string(frames);
                // Stored as "clip.field" followed by the pairs of kind and clip, in the order
                // written.
                f.Targets.assign(w.begin() + 3, w.end());
            }
            if (action.Action == EAction::Move) {
                if (!knownClip(out, w[2], message))
                    return false;
                if (w[3] != "x" && w[3] != "y" && w[3] != "xscale") {
                    message = "move takes x, y or xscale";
                    return false;
                }
                f.Targets = {w[2]};
                f.Extra = w[3];
            }
            if (action.Action == EAction::Gauge) {
                // gauge <function> <clip> <x, y, xscale or yscale> <at 0> <at 100>
                //       [<field> [<unit>]]
                long from = 0, to = 0;
                if (!knownClip(out, w[2], message))
                    return false;
                if (w[3] != "x" && w[3] != "y" && w[3] != "xscale" && w[3] != "yscale") {
                    message = "gauge takes x, y, xscale or yscale";
                    return false;
                }
                if (!ManifestReader::number(w[4], -4096, 4096, from) ||
                    !ManifestReader::number(w[5], -4096, 4096, to)) {
                    message = "gauge ends outside -4096-4096";
                    return false;
                }
                // The second target is the field and stays in place as an empty name when none is
                // given. The ends need not rise: from 100 to 0 is accepted, and both are kept as
                // written, not in twips.
                f.Targets = {w[2], w.size() > 6 ? w[6] : std::string()};
                f.Extra = w[3];
                f.Extra2 = w.size() > 7 ? w[7] : std::string();
                f.From = static_cast<int32_t>(from);
                f.To = static_cast<int32_t>(to);
            }
            if (action.Action == EAction::Turn) {
                // turn <function> <=, or a step of -9 to 9> [<command> [<command>]]
                long step = 0;
                if (w[2] != "=" && !ManifestReader::number(w[2], -9, 9, step)) {
                    message = "turn takes = or a step of -9 to 9";
                    return false;
                }
                // "=" is kept and a step is written anew from its number. The commands are
                // optional, but a later "spread" line accepts only a turn that has at least one.
                f.Extra = w[2] == "=" ? w[2] : std::to_string(step);
                f.Targets.assign(w.begin() + 3, w.end());
            }
            if (action.Action == EAction::Place) {
                // place <function> <clip> [<prefix>]
                if (!knownClip(out, w[2], message))
                    return false;
                // The clip must be declared before; the optional prefix goes to Extra and is empty
                // when left out.
                f.Targets = {w[2]};
                f.Extra = w.size() > 3 ? w[3] : std::string();
            }
            if (action.Action == EAction::Front) {
                // front <function> <list function> <x> <command>
                long x = 0;
                const bool listed = std::any_of(
                    out.Lists.begin(), out.Lists.end(),
                    [&](const swf::MenuBuilder::List& l) { return l.Function == w[2]; });
                if (!listed) {
                    message = "no list \"" + w[2] + "\" before";
                    return false;
                }
                // The x must be a column of the 480 pixel stage, so 479 is the last one. It goes
                // to Extra as text, the command to Extra2.
                if (!ManifestReader::number(w[3], 0, 479, x)) {
                    message = "front takes an x of 0 to 479";
                    return false;
                }
                f.Targets = {w[2]};
                f.Extra = std::to_string(x);
                f.Extra2 = w[4];
            }
            // For "relay" the word after the function goes into Extra and is also the first of
            // Targets, which holds all the names given. For "toggle" the first two names go to
            // Extra and Extra2, and an optional third is the single target.
            if (action.Action == EAction::Relay || action.Action == EAction::Toggle)
                f.Extra = w[2];
            if (action.Action == EAction::Relay)
                f.Targets.assign(w.begin() + 2, w.end());
            if (action.Action == EAction::Toggle) {
                f.Extra2 = w[3];
                if (w.size() > 4)
                    f.Targets = {w[4]};
            }
            if (action.Action == EAction::Clear) {
                // The name may belong to a list or to a "next" function, and either must have been
                // parsed already. Functions of other kinds do not count.
                bool found = false;
                for (const swf::MenuBuilder::List& list : out.Lists)
                    found = found || list.Function == w[2];
                for (const swf::MenuBuilder::Function& next : out.Functions)
                    found = found || (next.Action == EAction::Next && next.Name == w[2]);
                if (!found) {
                    message = "no list or next function \"" + w[2] + "\" before";
                    return false;
                }
                f.Extra = w[2];
            }
            if (action.Action == EAction::Next) {
                // next <function> <clip with %> <count> <prefix>
                const size_t mark = w[2].find('%');
                long slots = 0;
                if (!ManifestReader::number(w[3], 1, 64, slots)) {
                    message = "next takes a count of 1 to 64 clips";
                    return false;
                }
                // The numbered clips are checked one by one from 1, so "slot%" with 2 needs slot1
                // and slot2.
                for (long n = 1; n <= slots; ++n) {
                    const std::string clip =
                        w[2].substr(0, mark) + std::to_string(n) + w[2].substr(mark + 1);
                    if (!knownClip(out, clip, message))
                        return false;
                }
                // Targets holds the clip pattern, then the prefix; the count goes to Extra as
                // written.
                f.Targets = {w[2], w[4]};
                f.Extra = w[3];
            }
            // The function is added only here, after all checks, so a refused line leaves no
            // half-filled one behind.
            out.Functions.push_back(f);
            return true;
        }
        // attach <command> [<arguments>]. Both are stored as written, without a plain name check.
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
                // A "+" before a target is taken off for the name check only and stays in the
                // stored target. The function's own name may not carry one.
                const std::string name = i > 1 && w[i][0] == '+' ? w[i].substr(1) : w[i];
                if (!plain(name, message))
                    return false;
            }
            out.Functions.push_back({w[1], swf::MenuBuilder::EAction::Hide,
                                     std::vector<std::string>(w.begin() + 2, w.end())});
            return true;
        }
        // end <frames> <command> [<arguments>]. Since at least 2 frames are asked for, an
        // EndFrames of 0 can stand for "no end line", which both "opened" and the builder step
        // rely on. A second line replaces the first.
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
        if (what == "spread") {
            // spread <turn function with a command>
            if (!wordCount(w, 2, 2, message))
                return false;
            // The name alone is not enough: a turn without commands has empty Targets and is
            // passed over, which ends in the message below.
            for (swf::MenuBuilder::Function& f : out.Functions) {
                if (f.Name == w[1] && f.Action == swf::MenuBuilder::EAction::Turn &&
                    !f.Targets.empty()) {
                    f.Spread = true;
                    return true;
                }
            }
            message = "no turn \"" + w[1] + "\" with a command before";
            return false;
        }
        // Must follow an "end" line, which is recognised by its frame count. The command must be a
        // plain name and is never empty, so an empty OpenedCommand means there was no such line.
        if (what == "opened") {
            if (!wordCount(w, 2, 3, message) || !plain(w[1], message))
                return false;
            if (out.EndFrames == 0) {
                message = "\"opened\" needs an \"end\" line before";
                return false;
            }
            out.OpenedCommand = w[1];
            out.OpenedArguments = w.size() > 2 ? w[2] : std::string();
            return true;
        }
        message = "unknown directive \"" + what + "\"";
        return false;
    };
    if (!ManifestReader::read(text, name, handle, error))
        return false;
    // Reached with an empty Clip when the text holds nothing but blank lines and comments; any
    // other directive without a menu was refused above.
    if (out.Clip.empty()) {
        error = name + ": no \"menu\" line";
        return false;
    }
    return true;
}

// Makes one image for each number from 1 to Count: "face%" with a count of 3 gives face1, face2
// and face3. They share the size of the pictures area, turned back from twips to pixels, and rely
// on the one "%" that the parser has checked.
std::vector<SMovieImage> SMovieDescription::listImages(const SListPictures& pictures) const
{
    std::vector<SMovieImage> images;
    const size_t mark = pictures.Pattern.find('%');
    for (int n = 1; n <= pictures.Count; ++n) {
        SMovieImage image;
        image.Name = pictures.Pattern.substr(0, mark) + std::to_string(n) +
                     pictures.Pattern.substr(mark + 1);
        image.Width = static_cast<uint16_t>((pictures.Area.XMax - pictures.Area.XMin) / Twips);
        image.Height = static_cast<uint16_t>((pictures.Area.YMax - pictures.Area.YMin) / Twips);
        for (const swf::MenuBuilder::List& list : Lists)
            image.Color = list.Function == pictures.Function ? list.Color : image.Color;
        images.push_back(image);
    }
    return images;
}

// Hands the parsed items to a new MenuBuilder without changing the description. Nothing is checked
// again here, so the description should come from a successful parse.
swf::MenuBuilder SMovieDescription::builder(const PictureSource::Pictures& pictures) const
{
    // A painted picture of the name, or the colour fading over the size.
    const auto bitmap = [&pictures](const SMovieImage& image) {
        // Painted pictures are found by the image's name. Their own size is used for the bitmap
        // and may differ from the size written in the description; the size shown is passed on
        // separately.
        const auto painted = pictures.find(image.Name);
        if (painted == pictures.end())
            return swf::LosslessBitmap::pixels(image.Width, image.Height, image.pixels(), false);
        const SPicture& p = painted->second;
        return swf::LosslessBitmap::pixels(p.Width, p.Height, p.Pixels, true);
    };
    swf::MenuBuilder menu(Clip);
    menu.setFontName(Font);
    // Replays images, buttons and fields as they alternate in the text; adding list by list would
    // lose that order.
    for (const auto& item : Order) {
        if (item.first == 0) {
            const SMovieImage& image = Images[item.second];
            // A capture passes its area's size and the turning matrix. An ordinary image passes
            // its own size and its clip, and needs no matrix.
            if (image.AreaWidth != 0)
                menu.addImage(image.Name, bitmap(image), image.AreaWidth, image.AreaHeight,
                              image.X * Twips, image.Y * Twips, image.fill());
            else
                menu.addImage(image.Name, bitmap(image), image.Width, image.Height, image.X * Twips,
                              image.Y * Twips, image.Clip);
        } else if (item.first == 1) {
            menu.addButton(Buttons[item.second]);
        } else {
            menu.addField(Fields[item.second]);
        }
    }
    for (const auto& command : AttachCommands)
        menu.attachCommand(command.first, command.second);
    for (const auto& clip : Clips)
        menu.addClip(clip.first, clip.second.first * Twips, clip.second.second * Twips,
                     std::find(HiddenClips.begin(), HiddenClips.end(), clip.first) !=
                         HiddenClips.end());
    // The list is copied on purpose: its pictures are added to the copy, so the description stays
    // as parsed and can be built again with other pictures.
    for (swf::MenuBuilder::List list : Lists) {
        for (const SListPictures& p : ListPictures) {
            if (p.Function != list.Function)
                continue;
            list.PictureArea = p.Area;
            for (const SMovieImage& image : listImages(p))
                list.Pictures.emplace_back(image.Name, bitmap(image));
        }
        menu.addList(list);
    }
    for (const swf::MenuBuilder::Function& function : Functions)
        menu.addFunction(function);
    for (const swf::MenuBuilder::Conveyor& conveyor : Conveyors)
        menu.addConveyor(conveyor);
    // Skipped when there was no "end" line, as EndFrames is then still 0.
    if (EndFrames > 0)
        menu.endCommand(EndFrames, EndCommand, EndArguments);
    if (!OpenedCommand.empty())
        menu.openedCommand(OpenedCommand, OpenedArguments);
    return menu;
}

} // namespace tools::content
