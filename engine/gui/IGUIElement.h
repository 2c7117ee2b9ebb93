#pragma once

#include "engine/IEventReceiver.h"
#include "engine/SEvent.h"
#include "engine/core/dimension2d.h"
#include "engine/core/rect.h"
#include "engine/core/vizArray.h"
#include "engine/core/vizMath.h"
#include "engine/core/vizString.h"
#include "engine/io/IAttributeExchangingObject.h"

namespace viz
{
namespace gui
{

class IGUIEnvironment;

//! Kinds of GUI element; the names below are their type names in saved GUIs.
enum EGUI_ELEMENT_TYPE : s32
{
    EGUIET_BUTTON = 0,
    EGUIET_CHECK_BOX,
    EGUIET_COMBO_BOX,
    EGUIET_CONTEXT_MENU,
    EGUIET_MENU,
    EGUIET_EDIT_BOX,
    EGUIET_FILE_OPEN_DIALOG,
    EGUIET_COLOR_SELECT_DIALOG,
    EGUIET_IN_OUT_FADER,
    EGUIET_IMAGE,
    EGUIET_LIST_BOX,
    EGUIET_MESH_VIEWER,
    EGUIET_MESSAGE_BOX,
    EGUIET_MODAL_SCREEN,
    EGUIET_SCROLL_BAR,
    EGUIET_SPIN_BOX,
    EGUIET_STATIC_TEXT,
    EGUIET_TAB,
    EGUIET_TAB_CONTROL,
    EGUIET_TABLE,
    EGUIET_TOOL_BAR,
    EGUIET_WINDOW,
    //! Number of the named types.
    EGUIET_COUNT,
    //! The environment's root, and the answer for a type nobody knows.
    EGUIET_ELEMENT = 23
};

static const c8* const GUIElementTypeNames[] = {
    "button",     "checkBox",    "comboBox",       "contextMenu",
    "menu",       "editBox",     "fileOpenDialog", "colorSelectDialog",
    "inOutFader", "image",       "listBox",        "meshViewer",
    "messageBox", "modalScreen", "scrollBar",      "spinBox",
    "staticText", "tab",         "tabControl",     "table",
    "toolBar",    "window",      nullptr};

//! How an edge follows a change of the parent's size.
enum EGUI_ALIGNMENT : s32
{
    //! Stays where it is.
    EGUIA_UPPERLEFT = 0,
    //! Moves by the whole change.
    EGUIA_LOWERRIGHT,
    //! Moves by half the change.
    EGUIA_CENTER,
    //! Stays at a fixed fraction of the parent's size.
    EGUIA_SCALE
};

static const c8* const GUIAlignmentNames[] = {"upperLeft", "lowerRight", "center", "scale",
                                              nullptr};

//! What a GUI event (SEvent::GUIEvent.EventType) tells.
enum EGUI_EVENT_KIND : s32
{
    EGET_ELEMENT_FOCUS_LOST = 0,
    EGET_ELEMENT_FOCUSED,
    EGET_ELEMENT_HOVERED,
    EGET_ELEMENT_LEFT,
    EGET_ELEMENT_CLOSED,
    EGET_BUTTON_CLICKED,
    EGET_SCROLL_BAR_CHANGED,
    EGET_CHECKBOX_CHANGED,
    EGET_LISTBOX_CHANGED,
    EGET_LISTBOX_SELECTED_AGAIN,
    EGET_FILE_SELECTED,
    EGET_FILE_CHOOSE_DIALOG_CANCELLED,
    EGET_MESSAGEBOX_YES,
    EGET_MESSAGEBOX_NO,
    EGET_MESSAGEBOX_OK,
    EGET_MESSAGEBOX_CANCEL,
    EGET_EDITBOX_ENTER,
    EGET_TAB_CHANGED,
    EGET_MENU_ITEM_SELECTED,
    EGET_COMBO_BOX_CHANGED,
    EGET_SPINBOX_CHANGED,
    EGET_TABLE_CHANGED,
    EGET_TABLE_HEADER_CHANGED,
    EGET_TABLE_SELECTED_AGAIN
};

/*! The base of every GUI element and of the environment's root: the tree, the
    rectangles that follow the parent's size, the common flags and texts, tab
    order, hit testing, and the common attributes. A parent holds one reference
    to each child. */
class IGUIElement : public IEventReceiver, public virtual io::IAttributeExchangingObject
{
public:
    //! Joins the parent, when one is given, and places the rectangle inside it.
    IGUIElement(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                const core::rect<s32>& rectangle);
    ~IGUIElement() override;

    //! Passes the event to the parent; false without one.
    bool OnEvent(const SEvent& event) override;
    //! Recomputes the rectangles from the parent's, then the children's.
    virtual void updateAbsolutePosition();
    //! Whether the point lies in the clipping rectangle, edges included.
    virtual bool isPointInside(const core::position2d<s32>& point) const;
    //! Attaches the element as the last child, taking it from its earlier
    //! parent; this element itself or one of its ancestors is refused.
    virtual void addChild(IGUIElement* child);
    virtual void removeChild(IGUIElement* child);
    //! Leaves the parent, which drops its reference.
    virtual void remove();
    virtual void draw();
    virtual void OnPostRender(u32 timeMs);
    //! Moves the desired rectangle by the offset.
    virtual void move(core::position2d<s32> offset);
    virtual bool isVisible() const;
    virtual void setVisible(bool visible);
    virtual bool isSubElement() const;
    virtual void setSubElement(bool subElement);
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);
    virtual void setText(const wchar_t* text);
    virtual const wchar_t* getText() const;
    virtual void setToolTipText(const wchar_t* text);
    virtual const core::stringw& getToolTipText() const;
    virtual s32 getID() const;
    virtual void setID(s32 id);
    virtual const c8* getName() const;
    virtual void setName(const c8* name);
    //! Moves the child to the end of the list (drawn last); false for a
    //! stranger.
    virtual bool bringToFront(IGUIElement* child);
    virtual const core::array<IGUIElement*>& getChildren() const;
    //! A child, or with searchChildren a descendant, with that identifier.
    virtual IGUIElement* getElementFromId(s32 id, bool searchChildren = false) const;
    virtual const c8* getTypeName() const;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    //! The front-most visible element at the point in this subtree, or null.
    IGUIElement* getElementFromPoint(const core::position2d<s32>& point);
    /*! Tab-order search among the descendants: closest ends as the tab stop
        nearest after start (before it when reverse), first as the one that
        comes first of all; true when one has exactly the next order. */
    bool getNextElement(s32 startOrder, bool reverse, bool group, IGUIElement*& first,
                        IGUIElement*& closest, bool includeInvisible = false) const;

    IGUIElement* getParent() const { return Parent; }
    EGUI_ELEMENT_TYPE getType() const { return Type; }
    IGUIEnvironment* getEnvironment() const { return Environment; }
    core::rect<s32> getRelativeRect() const { return RelativeRect; }
    core::rect<s32> getAbsoluteRect() const { return AbsoluteRect; }
    core::rect<s32> getAbsoluteClipRect() const { return AbsoluteClippingRect; }

    //! Sets the rectangle relative to the parent and places the element.
    void setDesiredRect(const core::rect<s32>& r);
    void setEdgeAlignments(EGUI_ALIGNMENT left, EGUI_ALIGNMENT right, EGUI_ALIGNMENT top,
                           EGUI_ALIGNMENT bottom);
    //! Each side is raised to at least 1.
    void setMinSize(core::dimension2d<s32> size);
    //! 0 means no limit.
    void setMaxSize(core::dimension2d<s32> size);
    void setNoClip(bool noClip) { NoClip = noClip; }
    bool isNoClip() const { return NoClip; }
    void setTabStop(bool enable) { IsTabStop = enable; }
    bool isTabStop() const { return IsTabStop; }
    void setTabGroup(bool isGroup) { IsTabGroup = isGroup; }
    bool isTabGroup() const { return IsTabGroup; }
    //! This element when it opens a tab group, else the nearest ancestor that does.
    IGUIElement* getTabGroup();
    //! Whether the element lies below this one; false for null and for itself.
    bool isMyChild(const IGUIElement* child) const;
    //! A negative order asks for one more than the highest of the tab group.
    void setTabOrder(s32 index);
    s32 getTabOrder() const { return TabOrder; }

protected:
    /*! Tells the parent of a user action with a GUI event of this element;
        false, and nothing sent, without a parent. The parent may remove this
        element meanwhile: a caller that goes on afterwards grabs itself first. */
    bool sendGUIEvent(EGUI_EVENT_KIND kind, IGUIElement* element = nullptr);
    //! A GUI event of the kind about caller, naming a second element or none.
    static SEvent guiEvent(IGUIElement* caller, IGUIElement* element, EGUI_EVENT_KIND kind);
    //! Clips r against the parent's clipping area c.
    static void clipRect(core::rect<s32>& r, const core::rect<s32>& c);
    //! The scale fractions of the "scale" edges, from the desired rectangle r.
    void updateScaleRect(const core::rect<s32>& r);
    // Rectangles may come from files with any coordinates: sums, sizes and
    // centres are taken in 64 bits and saturated.
    static s32 addSat(s64 a, s64 b) { return core::s64_to_s32(a + b); }
    static s32 clampedWidth(const core::rect<s32>& r)
    {
        return addSat(r.LowerRightCorner.X, -static_cast<s64>(r.UpperLeftCorner.X));
    }
    static s32 clampedHeight(const core::rect<s32>& r)
    {
        return addSat(r.LowerRightCorner.Y, -static_cast<s64>(r.UpperLeftCorner.Y));
    }
    static core::position2d<s32> centreOf(const core::rect<s32>& r)
    {
        return core::position2d<s32>(
            static_cast<s32>((static_cast<s64>(r.UpperLeftCorner.X) + r.LowerRightCorner.X) / 2),
            static_cast<s32>((static_cast<s64>(r.UpperLeftCorner.Y) + r.LowerRightCorner.Y) / 2));
    }
    //! The rectangle grown by d on every side (shrunk for a negative d).
    static core::rect<s32> grown(const core::rect<s32>& r, s32 d)
    {
        return core::rect<s32>(addSat(r.UpperLeftCorner.X, -static_cast<s64>(d)),
                               addSat(r.UpperLeftCorner.Y, -static_cast<s64>(d)),
                               addSat(r.LowerRightCorner.X, d), addSat(r.LowerRightCorner.Y, d));
    }
    //! Keeps object in the slot: grabbed before the old one is dropped, so
    //! that setting the held object again keeps it alive.
    template <class T> static void hold(T*& slot, T* object)
    {
        if (object)
            object->grab();
        if (slot)
            slot->drop();
        slot = object;
    }

    core::array<IGUIElement*> Children;
    core::stringc Name;
    IGUIElement* Parent;
    core::rect<s32> RelativeRect;
    core::rect<s32> AbsoluteRect;
    core::rect<s32> AbsoluteClippingRect;
    core::rect<s32> DesiredRect;
    core::rect<s32> LastParentRect;
    core::rect<f32> ScaleRect;
    core::dimension2d<s32> MaxSize;
    core::dimension2d<s32> MinSize;
    bool IsVisible;
    bool IsEnabled;
    bool IsSubElement;
    bool NoClip;
    bool IgnoreAllClipping;
    core::stringw Text;
    core::stringw ToolTipText;
    s32 ID;
    bool IsTabStop;
    s32 TabOrder;
    bool IsTabGroup;
    EGUI_ALIGNMENT AlignLeft;
    EGUI_ALIGNMENT AlignRight;
    EGUI_ALIGNMENT AlignTop;
    EGUI_ALIGNMENT AlignBottom;
    IGUIEnvironment* Environment;
    EGUI_ELEMENT_TYPE Type;
};

} // namespace gui
} // namespace viz
