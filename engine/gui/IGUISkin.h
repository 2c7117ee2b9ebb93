/*
 * Sets the contract between widgets and the look they are drawn in: numbered slots that hold
 * colours, sizes, texts, icons and fonts, and drawing calls that a concrete skin implements. A
 * widget looks values up by slot and hands its own rectangle, with an optional clip, to a drawing
 * call. Skin kinds and the colour, size, text and icon slots each have a name table indexed by the
 * enum value, so an enum and its table have to change together. Icons take two steps: the slot
 * gives a sprite number, and that number picks a sprite from the skin's bank.
 */
#pragma once

#include "engine/core/rect.h"
#include "engine/gui/IGUIElement.h"
#include "engine/io/IAttributeExchangingObject.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace gui
{

class IGUIFont;
class IGUISpriteBank;

//! Kinds of skin.
enum EGUI_SKIN_TYPE : s32
{
    EGST_WINDOWS_CLASSIC = 0,
    EGST_WINDOWS_METALLIC,
    EGST_BURNING_SKIN,
    // A real value with its own name, and what getType() answers for a skin that does not override
    // it.
    EGST_UNKNOWN,
    // Equals 4 and so counts EGST_UNKNOWN too; as an index into GUISkinTypeNames it lands on the
    // closing null.
    EGST_COUNT
};

// Indexed by EGUI_SKIN_TYPE: EGST_BURNING_SKIN is 2 and entry 2 is "burning". The closing null
// lets a search by name stop without knowing the count. Being static in a header, the array exists
// once per source file that includes it, so compare the strings and not their addresses.
static const c8* const GUISkinTypeNames[] = {"windowsClassic", "windowsMetallic", "burning",
                                             "unknown", nullptr};

//! Colour slots of a skin.
enum EGUI_DEFAULT_COLOR : s32
{
    EGDC_3D_DARK_SHADOW = 0,
    EGDC_3D_SHADOW,
    EGDC_3D_FACE,
    EGDC_3D_HIGH_LIGHT,
    EGDC_3D_LIGHT,
    EGDC_ACTIVE_BORDER,
    EGDC_ACTIVE_CAPTION,
    EGDC_APP_WORKSPACE,
    EGDC_BUTTON_TEXT,
    EGDC_GRAY_TEXT,
    EGDC_HIGH_LIGHT,
    EGDC_HIGH_LIGHT_TEXT,
    EGDC_INACTIVE_BORDER,
    EGDC_INACTIVE_CAPTION,
    EGDC_TOOLTIP,
    EGDC_TOOLTIP_BACKGROUND,
    EGDC_SCROLLBAR,
    EGDC_WINDOW,
    EGDC_WINDOW_SYMBOL,
    EGDC_ICON,
    EGDC_ICON_HIGH_LIGHT,
    // Equals 21, the first value outside the table. The enum has s32 as its fixed underlying type,
    // so a negative or larger number can be cast to it and still has to be range-checked.
    EGDC_COUNT
};

// Entry n names colour slot n, for example 10 is EGDC_HIGH_LIGHT and "Highlight". A slot inserted
// in the middle of the enum without a name at the same place would shift every later name onto the
// wrong colour.
static const c8* const GUISkinColorNames[] = {
    "3DDarkShadow",      "3DShadow",      "3DFace",         "3DHighlight",     "3DLight",
    "ActiveBorder",      "ActiveCaption", "AppWorkspace",   "ButtonText",      "GrayText",
    "Highlight",         "HighlightText", "InactiveBorder", "InactiveCaption", "ToolTip",
    "ToolTipBackground", "ScrollBar",     "Window",         "WindowSymbol",    "Icon",
    "IconHighlight",     nullptr};

//! Size slots of a skin, named by their attribute keys.
enum EGUI_DEFAULT_SIZE : s32
{
    EGDS_SCROLLBAR_SIZE = 0,
    EGDS_MENU_HEIGHT,
    EGDS_WINDOW_BUTTON_WIDTH,
    EGDS_CHECK_BOX_WIDTH,
    EGDS_MESSAGE_BOX_WIDTH,
    EGDS_MESSAGE_BOX_HEIGHT,
    EGDS_BUTTON_WIDTH,
    EGDS_BUTTON_HEIGHT,
    EGDS_TEXT_DISTANCE_X,
    EGDS_TEXT_DISTANCE_Y,
    EGDS_COUNT
};

// Follows the order of EGUI_DEFAULT_SIZE: ten names for slots 0 to 9, then the null at index
// EGDS_COUNT.
static const c8* const GUISkinSizeNames[] = {"ScrollBarSize",
                                             "MenuHeight",
                                             "WindowButtonWidth",
                                             "CheckBoxWidth",
                                             "MessageBoxWidth",
                                             "MessageBoxHeight",
                                             "ButtonWidth",
                                             "ButtonHeight",
                                             "TextDistanceX",
                                             "TextDistanceY",
                                             nullptr};

//! Text slots of a skin.
enum EGUI_DEFAULT_TEXT : s32
{
    // The four answer texts stand in the bit order of EMESSAGE_BOX_FLAG: slot n belongs to flag 1
    // << n, so EGDT_MSG_BOX_YES, 2, goes with EMBF_YES, 0x4.
    EGDT_MSG_BOX_OK = 0,
    EGDT_MSG_BOX_CANCEL,
    EGDT_MSG_BOX_YES,
    EGDT_MSG_BOX_NO,
    // The window button texts are ordered differently from the window icons: close is text 4 but
    // icon 2, so one number cannot serve for both lookups.
    EGDT_WINDOW_CLOSE,
    EGDT_WINDOW_MAXIMIZE,
    EGDT_WINDOW_MINIMIZE,
    EGDT_WINDOW_RESTORE,
    EGDT_COUNT
};

// The names are not spelled like the enumerators (EGDT_MSG_BOX_OK is "MessageBoxOkay"), so they
// have to be looked up by position and cannot be built from the enum.
static const c8* const GUISkinTextNames[] = {
    "MessageBoxOkay",       "MessageBoxCancel",    "MessageBoxYes",
    "MessageBoxNo",         "WindowButtonClose",   "WindowButtonMaximize",
    "WindowButtonMinimize", "WindowButtonRestore", nullptr};

//! Icon slots of a skin: sprite numbers of its sprite bank.
enum EGUI_DEFAULT_ICON : s32
{
    EGDI_WINDOW_MAXIMIZE = 0,
    EGDI_WINDOW_RESTORE,
    EGDI_WINDOW_CLOSE,
    EGDI_WINDOW_MINIMIZE,
    EGDI_WINDOW_RESIZE,
    EGDI_CURSOR_UP,
    EGDI_CURSOR_DOWN,
    EGDI_CURSOR_LEFT,
    EGDI_CURSOR_RIGHT,
    EGDI_MENU_MORE,
    EGDI_CHECK_BOX_CHECKED,
    EGDI_DROP_DOWN,
    EGDI_SMALL_CURSOR_UP,
    EGDI_SMALL_CURSOR_DOWN,
    EGDI_RADIO_BUTTON_CHECKED,
    EGDI_MORE_LEFT,
    EGDI_MORE_RIGHT,
    EGDI_MORE_UP,
    EGDI_MORE_DOWN,
    EGDI_EXPAND,
    EGDI_COLLAPSE,
    EGDI_FILE,
    EGDI_DIRECTORY,
    EGDI_COUNT
};

// Names the slots, not the sprites: "file" is slot 21, whatever sprite number a skin has stored
// there.
static const c8* const GUISkinIconNames[] = {
    "windowMaximize", "windowRestore",   "windowClose",
    "windowMinimize", "windowResize",    "cursorUp",
    "cursorDown",     "cursorLeft",      "cursorRight",
    "menuMore",       "checkBoxChecked", "dropDown",
    "smallCursorUp",  "smallCursorDown", "radioButtonChecked",
    "moreLeft",       "moreRight",       "moreUp",
    "moreDown",       "expand",          "collapse",
    "file",           "directory",       nullptr};

//! Font slots of a skin.
enum EGUI_DEFAULT_FONT : s32
{
    // Slot 0 doubles as the fallback for the other font slots, which is why getFont() and
    // setFont() take it as their default argument.
    EGDF_DEFAULT = 0,
    EGDF_BUTTON,
    EGDF_WINDOW,
    EGDF_MENU,
    EGDF_TOOLTIP,
    EGDF_COUNT
};

/*! Every widget's colours, sizes, texts, icons and fonts, and the 3-D frames
    and panes they draw. */
class IGUISkin : public virtual io::IAttributeExchangingObject
{
public:
    //! A colour with all channels 0 for a slot outside the table.
    virtual video::SColor getColor(EGUI_DEFAULT_COLOR color) const = 0;
    virtual void setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor) = 0;
    //! 0 for a slot outside the table.
    virtual s32 getSize(EGUI_DEFAULT_SIZE size) const = 0;
    //! Text 0 for a slot outside the table.
    virtual const wchar_t* getDefaultText(EGUI_DEFAULT_TEXT text) const = 0;
    //! A null text makes the slot empty.
    virtual void setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText) = 0;
    virtual void setSize(EGUI_DEFAULT_SIZE which, s32 size) = 0;
    //! The slot's font, or the default font when the slot is empty or unknown.
    virtual IGUIFont* getFont(EGUI_DEFAULT_FONT which = EGDF_DEFAULT) const = 0;
    // Called without a slot, this changes the default font, and with it the font of every slot
    // that is still empty.
    virtual void setFont(IGUIFont* font, EGUI_DEFAULT_FONT which = EGDF_DEFAULT) = 0;
    virtual IGUISpriteBank* getSpriteBank() const = 0;
    // The icon slots hold sprite numbers of this bank, so a replacement bank needs suitable
    // sprites at those numbers, or the slots have to be set again with setIcon().
    virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
    //! 0 for a slot outside the table.
    virtual u32 getIcon(EGUI_DEFAULT_ICON icon) const = 0;
    // The index is a sprite number in the skin's bank, not another EGUI_DEFAULT_ICON value.
    virtual void setIcon(EGUI_DEFAULT_ICON icon, u32 index) = 0;

    // The drawing calls are not const while the lookups are, so a const skin can be queried but
    // not drawn with. Default arguments of virtual methods come from the static type of the call,
    // so an override should repeat the same defaults.
    virtual void draw3DButtonPaneStandard(IGUIElement* element, const core::rect<s32>& rect,
                                          const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw3DButtonPanePressed(IGUIElement* element, const core::rect<s32>& rect,
                                         const core::rect<s32>* clip = nullptr) = 0;
    // Unlike the button panes, this one takes its background colour from the caller.
    virtual void draw3DSunkenPane(IGUIElement* element, video::SColor bgcolor, bool flat,
                                  bool fillBackGround, const core::rect<s32>& rect,
                                  const core::rect<s32>* clip = nullptr) = 0;
    //! Answers the title bar's rectangle, drawn or not.
    virtual core::rect<s32> draw3DWindowBackground(IGUIElement* element, bool drawTitleBar,
                                                   video::SColor titleBarColor,
                                                   const core::rect<s32>& rect,
                                                   const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw3DMenuPane(IGUIElement* element, const core::rect<s32>& rect,
                                const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw3DToolBar(IGUIElement* element, const core::rect<s32>& rect,
                               const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw3DTabButton(IGUIElement* element, bool active, const core::rect<s32>& rect,
                                 const core::rect<s32>* clip = nullptr,
                                 EGUI_ALIGNMENT alignment = EGUIA_UPPERLEFT) = 0;
    //! A tab height of -1 means the size "ButtonHeight".
    virtual void draw3DTabBody(IGUIElement* element, bool border, bool background,
                               const core::rect<s32>& rect, const core::rect<s32>* clip = nullptr,
                               s32 tabHeight = -1, EGUI_ALIGNMENT alignment = EGUIA_UPPERLEFT) = 0;
    //! Draws the icon's sprite in opaque black, centred on the position.
    virtual void drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon,
                          const core::position2d<s32> position, u32 starttime = 0,
                          u32 currenttime = 0, bool loop = false,
                          const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw2DRectangle(IGUIElement* element, const video::SColor& color,
                                 const core::rect<s32>& pos,
                                 const core::rect<s32>* clip = nullptr) = 0;
    // Not pure, so a custom skin compiles without it and then reports EGST_UNKNOWN; a skin of a
    // named kind has to override it to be told apart.
    virtual EGUI_SKIN_TYPE getType() const { return EGST_UNKNOWN; }
};

} // namespace gui
} // namespace viz
