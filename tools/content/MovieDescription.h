#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/content/PictureSource.h"
#include "tools/swf/MenuBuilder.h"

namespace tools::content
{

//! A picture of a movie: exported under its name (a texture file name the
//! game finds under "data3/gfx/2d/Shared/Textures/") and shown at its place.
struct SMovieImage
{
    std::string Name;
    uint16_t Width = 0;
    uint16_t Height = 0;
    swf::Rgba Color;
    //! Top left corner in pixels.
    int32_t X = 0;
    int32_t Y = 0;
    //! For the picture a capture of the 3-D view replaces, the area it
    //! fills in pixels (Width and Height are then the capture's); 0 for a
    //! picture stretched over its own size.
    uint16_t AreaWidth = 0;
    uint16_t AreaHeight = 0;
    //! The sub-clip holding it, its place then counted from the clip's
    //! origin; empty for the top clip.
    std::string Clip;

    //! The picture's pixels, row by row: the colour fading to half towards
    //! the bottom, so that it shows which way up it is drawn.
    std::vector<swf::Rgba> pixels() const;
    //! How the bitmap fills its area: unscaled, or for a capture the
    //! landscape view turned upright again and scaled to the area.
    swf::Matrix fill() const;

    //! The game's capture of the 3-D view: a texture of this size a side
    //! holding the portrait picture (the landscape view turned a quarter)
    //! from its left edge, below the first CaptureTop rows as a bitmap reads
    //! it.
    static const uint16_t CaptureSize = 512;
    static const int CaptureWidth = 320;
    static const int CaptureHeight = 480;
    static const int CaptureTop = CaptureSize - CaptureHeight;
};

//! A menu movie described in text, one directive a line (see
//! content/README.md); positions and sizes in pixels of the 480 x 320 stage.
//!
//!     menu MainMenu
//!     font DejaVuSans
//!     image mm_back.tga 0 0 480 320 40 60 90
//!     button btnCareer 40 60 180 40 200 80 40 CareerMode
//!     field MENU CAREER 50 68 160 24 18 "Career"
//!     function setLang
//!     function hideBack btnBack LC_MENU_BACK
//!     clip Icons 240 0
//!     list addLevel Icons btnIcon_% -90 90 180 120 200 150 60 300 0 StartLevel GetTitle
//!     choose showArrow arrow
//!     end 90 Skip
struct SMovieDescription
{
    std::string Clip;
    std::string Font = "DejaVuSans";
    //! The folder under "data2/gfx/2d/" the movie is written to.
    std::string Folder = "Menu";
    std::vector<swf::MenuBuilder::Button> Buttons;
    std::vector<swf::MenuBuilder::Field> Fields;
    std::vector<SMovieImage> Images;
    std::vector<std::pair<std::string, std::string>> AttachCommands;
    //! The functions of the top clip the game calls, in order.
    std::vector<swf::MenuBuilder::Function> Functions;
    //! Sub-clips with their origin in pixels.
    std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> Clips;
    //! Sub-clips hidden from the first frame on.
    std::vector<std::string> HiddenClips;
    std::vector<swf::MenuBuilder::List> Lists;
    //! Pictures a list's copies show: copy n the file of Pattern with n in
    //! place of its "%", for n up to Count, over Area (pixels of the copy).
    struct SListPictures
    {
        std::string Function;
        std::string Pattern;
        int Count = 0;
        swf::Rect Area;
    };
    std::vector<SListPictures> ListPictures;
    //! The pictures of a list's copies as images of the copy, in the list's
    //! colour, in copy order.
    std::vector<SMovieImage> listImages(const SListPictures& pictures) const;
    std::vector<swf::MenuBuilder::Conveyor> Conveyors;
    //! Pictures (0), buttons and rectangles (1) and fields (2) in the order
    //! of their lines, the order they are drawn in.
    std::vector<std::pair<int, size_t>> Order;
    int EndFrames = 0;
    std::string EndCommand;
    std::string EndArguments;
    //! Sent after the end command when the opening's frames end.
    std::string OpenedCommand;
    std::string OpenedArguments;

    static const size_t MaxItems = 64;

    //! False with a message naming the line for an unknown directive, a
    //! missing or extra word, a number out of range, a name that is not
    //! plain, more than 64 items of a kind, or no "menu" line.
    static bool parse(const std::string& text, const std::string& name, SMovieDescription& out,
                      std::string& error);

    //! The movie; a picture (an image or a list's) named among the painted
    //! pictures shows their pixels, any other one the image's colour fading.
    swf::MenuBuilder builder(const PictureSource::Pictures& pictures = {}) const;
};

} // namespace tools::content
