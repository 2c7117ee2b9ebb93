#pragma once

#include <functional>
#include <string>
#include <vector>

namespace test
{

//! The texts of the career the menus write into their fields at run time,
//! as string keys.
struct SCareerTexts
{
    std::vector<std::string> LevelTitles, LevelDescriptions;
    std::vector<std::string> RecipeTitles, RecipeDescriptions, RecipeIngredients;
    std::vector<std::string> GameTitles, GameDescriptions;
};

//! Checks the movies written below "data2/gfx/2d/" of an application
//! directory with the game's menu layer and the fonts the movies name:
//! every text fits its field in each of the six languages, no two
//! buttons, or a slider and a button, that show together overlap, no text
//! touches what shows with it, and every text reads against what it stands
//! on.
//!
//! A text fits when none of its words is wider than the line the player
//! lays it out in (the word would be broken) and its lines, as the player
//! lays them out, are no taller than the field; no line of several holds
//! one character alone, or starts or ends with a mark that keeps with the
//! text on the other side of the break. The texts are each field's
//! own (localised for fields named with "LC_") and the career's texts the
//! menus write into their fields.
//!
//! Buttons are the characters the menu layer and the menus take for
//! buttons, named with "btn", enabled or not; sliders are the areas the
//! options read a finger's place in. Two of them show together
//! on the movie's first frame or after one of the top clip's functions
//! (the pages the game turns to), unless some such function shows one of
//! them without the other: the game then shows them by turns.
//!
//! A text touches a button, a slider, a picture (a named clip of pictures
//! and shapes, or one picture) or another field's text when a line of it,
//! as the player draws its glyphs, comes closer than a pixel to it, unless
//! the line lies on the button or picture (a label on its button, a text on
//! its panel). Texts are compared in one language at a time, on the pages
//! that show both, unless the game shows them by turns (each of the two
//! shown without the other on some page, or after a function given an
//! argument, as a choice of clips is) or keeps no fixed distance between
//! them (a list it scrolls under a title). A field is named once, with its
//! first such text in the order of the languages and all it touches.
//!
//! Every text reads at 4.5:1 or more against what it stands on, contrast
//! as WCAG 2 measures it ((L1 + 0.05) / (L2 + 0.05) of the relative
//! luminances of sRGB colours). Each text of a field, in each language (its
//! own, the career's texts and the functions' read-outs), is measured on
//! every page that shows the field against what the movie draws there with
//! its texts left out, as the game draws it: its shapes, its buttons at rest
//! and its pictures, drawn over black and over white, so that what the
//! movie leaves bare or lets show through reads as the worst the game could
//! show behind it; or against the field's own ground where it fills one.
//! Nine tenths of the pixels under its lines, where nothing the movie draws
//! over the field hides it, must reach the contrast. A text with an opaque
//! outline stands on its outline and is measured against it: so a word the
//! game shows over its 3-D view, where its movie draws nothing, reads (the
//! countdown); such a word without one stands on nothing of its movie. A
//! field no page shows a text of (a badge shown for a while, rows of a list
//! scrolled in from off the stage or from under a band) is measured on the
//! first frame with the clips holding it shown, what the top clip draws
//! after them left out, moved onto the stage. Not measured are the looks a
//! button takes while a finger touches it, which then lies over its label,
//! and a disabled button's look (a control out of use). A field is named
//! once, with its first such text in the order of the languages; a movie
//! whose pages cannot be drawn, once.
class MovieCheck
{
public:
    //! Told each fault: the movie's path in the directory, the field or the
    //! pair of names, and what is wrong.
    typedef std::function<void(const std::string& movie, const std::string& item,
                               const std::string& what)>
        Fault;

    //! Needs the game's services over the directory as the content check
    //! sets them up (string tables, settings, the menu layer and its movie
    //! opener, the game's driver over a current context of 320 x 480, into
    //! which the pages are drawn); puts the language back.
    static void run(const std::string& applicationDirectory, const SCareerTexts& texts,
                    const Fault& fault);
};

} // namespace test
