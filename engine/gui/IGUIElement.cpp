/*
 * Keeps a tree of screen elements and works out where each lies, whether it is hit, and which
 * comes next in tab order. DesiredRect holds the wanted place relative to the parent;
 * updateAbsolutePosition adjusts it to the parent's new size, limits it into RelativeRect, shifts
 * that into AbsoluteRect and clips it into AbsoluteClippingRect, then goes on to the children.
 * LastParentRect remembers the parent size already accounted for, so a parent must be placed
 * before its children. Events climb from child to parent, while drawing and searches go down. Each
 * entry in Children owns one reference, and Parent is a plain back pointer that is cleared
 * whenever that link ends.
 */
#include "engine/gui/IGUIElement.h"

#include "engine/core/vizMath.h"
#include "engine/io/IAttributes.h"

namespace viz
{
namespace gui
{

namespace
{

// Coordinates are summed in 64 bits and saturated, so that no rectangle from
// a file or a caller can overflow.
s32 sum(s32 a, s64 b)
{
    return core::s64_to_s32(static_cast<s64>(a) + b);
}

// Each edge saturates on its own, so a rectangle pushed against the end of the 32-bit range gets
// narrower instead of wrapping round.
core::rect<s32> moved(const core::rect<s32>& r, s32 x, s32 y)
{
    return core::rect<s32>(sum(r.UpperLeftCorner.X, x), sum(r.UpperLeftCorner.Y, y),
                           sum(r.LowerRightCorner.X, x), sum(r.LowerRightCorner.Y, y));
}

// Negative when the corners are the wrong way round; updateAbsolutePosition relies on that sign to
// raise such a rectangle to the minimum size.
s64 widthOf(const core::rect<s32>& r)
{
    return static_cast<s64>(r.LowerRightCorner.X) - r.UpperLeftCorner.X;
}

s64 heightOf(const core::rect<s32>& r)
{
    return static_cast<s64>(r.LowerRightCorner.Y) - r.UpperLeftCorner.Y;
}

// A fraction of a parent size; a parent without extent gives 0.
f32 fraction(s32 edge, s64 extent)
{
    return extent != 0 ? static_cast<f32>(edge) / static_cast<f32>(extent) : 0.f;
}

// The new place of one edge, relative to the parent. If the parent grows from 100 to 140, the
// change is 40 and an edge at 90 ends at 90 (upper left), 130 (lower right) or 110 (centre). Half
// of an odd change is cut towards zero, so 5 moves the edge by 2. A scaled edge ignores its old
// value: a fraction of 0.25 gives 35 in the parent of 140.
s32 alignedEdge(s32 edge, EGUI_ALIGNMENT alignment, s64 change, f32 scale, s64 extent)
{
    switch (alignment) {
    case EGUIA_UPPERLEFT:
        return edge;
    case EGUIA_LOWERRIGHT:
        return sum(edge, change);
    case EGUIA_CENTER:
        return sum(edge, change / 2);
    case EGUIA_SCALE:
        return core::f32_to_s32(scale * static_cast<f32>(extent));
    }
    // Reached by a value outside the enumeration, which a cast can produce; the edge then stays
    // put.
    return edge;
}

} // namespace

IGUIElement::IGUIElement(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent,
                         s32 id, const core::rect<s32>& rectangle)
    : Parent(nullptr), RelativeRect(rectangle), AbsoluteRect(rectangle),
      AbsoluteClippingRect(rectangle), DesiredRect(rectangle), LastParentRect(0, 0, 0, 0),
      ScaleRect(0.f, 0.f, 0.f, 0.f), MaxSize(0, 0), MinSize(1, 1), IsVisible(true), IsEnabled(true),
      IsSubElement(false), NoClip(false), IgnoreAllClipping(false), ID(id), IsTabStop(false),
      TabOrder(-1), IsTabGroup(false), AlignLeft(EGUIA_UPPERLEFT), AlignRight(EGUIA_UPPERLEFT),
      AlignTop(EGUIA_UPPERLEFT), AlignBottom(EGUIA_UPPERLEFT), Environment(environment), Type(type)
{
    if (parent)
        parent->addChild(this);
    // Tests the member, not the argument, because addChild is what sets it. AbsoluteRect still
    // holds the relative rectangle here: (10,10,60,30) in a parent at (100,50) becomes
    // (110,60,160,80). The size limits are not applied until the first updateAbsolutePosition.
    if (Parent) {
        LastParentRect = Parent->getAbsoluteRect();
        AbsoluteRect =
            moved(AbsoluteRect, LastParentRect.UpperLeftCorner.X, LastParentRect.UpperLeftCorner.Y);
        AbsoluteClippingRect = AbsoluteRect;
        clipRect(AbsoluteClippingRect, Parent->AbsoluteClippingRect);
    }
}

IGUIElement::~IGUIElement()
{
    // A child held elsewhere outlives this element, so its Parent is cleared before the drop;
    // otherwise it would point to freed memory.
    for (u32 i = 0; i < Children.size(); ++i) {
        Children[i]->Parent = nullptr;
        Children[i]->drop();
    }
}

bool IGUIElement::OnEvent(const SEvent& event)
{
    // Climbs one level at a time until an override handles the event; the root ends the climb with
    // false.
    return Parent ? Parent->OnEvent(event) : false;
}

bool IGUIElement::sendGUIEvent(EGUI_EVENT_KIND kind, IGUIElement* element)
{
    // Goes straight to the parent, so this element's own OnEvent does not see the event it sends.
    return Parent ? Parent->OnEvent(guiEvent(this, element, kind)) : false;
}

SEvent IGUIElement::guiEvent(IGUIElement* caller, IGUIElement* element, EGUI_EVENT_KIND kind)
{
    SEvent e;
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = caller;
    e.GUIEvent.Element = element;
    e.GUIEvent.EventType = kind;
    return e;
}

void IGUIElement::clipRect(core::rect<s32>& r, const core::rect<s32>& c)
{
    r.clipAgainst(c);
}

void IGUIElement::updateAbsolutePosition()
{
    core::rect<s32> parentRect(0, 0, 0, 0);
    core::rect<s32> parentClip;
    if (Parent) {
        parentRect = Parent->AbsoluteRect;
        // Without clipping by the parent, the element is still cut to the topmost ancestor's area.
        // Only IgnoreAllClipping, tested below, lifts that too.
        if (NoClip) {
            IGUIElement* top = Parent;
            while (top->Parent)
                top = top->Parent;
            parentClip = top->AbsoluteClippingRect;
        } else {
            parentClip = Parent->AbsoluteClippingRect;
        }
    }

    const s64 w = widthOf(parentRect);
    const s64 h = heightOf(parentRect);
    // The size change since the last pass. With an unchanged parent size both are 0, so repeated
    // calls do not shift the edges again; a parent that merely moves affects only AbsoluteRect.
    const s64 dx = w - widthOf(LastParentRect);
    const s64 dy = h - heightOf(LastParentRect);

    DesiredRect.UpperLeftCorner.X =
        alignedEdge(DesiredRect.UpperLeftCorner.X, AlignLeft, dx, ScaleRect.UpperLeftCorner.X, w);
    DesiredRect.LowerRightCorner.X = alignedEdge(DesiredRect.LowerRightCorner.X, AlignRight, dx,
                                                 ScaleRect.LowerRightCorner.X, w);
    DesiredRect.UpperLeftCorner.Y =
        alignedEdge(DesiredRect.UpperLeftCorner.Y, AlignTop, dy, ScaleRect.UpperLeftCorner.Y, h);
    DesiredRect.LowerRightCorner.Y = alignedEdge(DesiredRect.LowerRightCorner.Y, AlignBottom, dy,
                                                 ScaleRect.LowerRightCorner.Y, h);

    // The limits touch RelativeRect only, keeping the upper left corner, so the wanted size
    // survives in DesiredRect. A desired span of 10 to 210 with a maximum width of 150 is shown as
    // 10 to 160, and returns to 210 once the maximum is lifted. Both tests use the desired size: a
    // width of 5 with minimum 20 and maximum 10 ends at 20.
    RelativeRect = DesiredRect;
    const s64 width = widthOf(DesiredRect);
    const s64 height = heightOf(DesiredRect);
    if (width < MinSize.Width)
        RelativeRect.LowerRightCorner.X = sum(RelativeRect.UpperLeftCorner.X, MinSize.Width);
    if (height < MinSize.Height)
        RelativeRect.LowerRightCorner.Y = sum(RelativeRect.UpperLeftCorner.Y, MinSize.Height);
    if (MaxSize.Width != 0 && width > MaxSize.Width)
        RelativeRect.LowerRightCorner.X = sum(RelativeRect.UpperLeftCorner.X, MaxSize.Width);
    if (MaxSize.Height != 0 && height > MaxSize.Height)
        RelativeRect.LowerRightCorner.Y = sum(RelativeRect.UpperLeftCorner.Y, MaxSize.Height);
    // Comes after the limits, since a negative maximum passes the test against 0 and puts the
    // lower right edge before the upper left one.
    RelativeRect.repair();

    AbsoluteRect = moved(RelativeRect, parentRect.UpperLeftCorner.X, parentRect.UpperLeftCorner.Y);
    if (!Parent)
        parentClip = AbsoluteRect;
    AbsoluteClippingRect = AbsoluteRect;
    if (!IgnoreAllClipping)
        clipRect(AbsoluteClippingRect, parentClip);
    // Stored only after the edges have been adjusted; stored earlier, the change would be 0 and no
    // edge would follow the parent.
    LastParentRect = parentRect;

    // Children come last because they read the absolute and clipping rectangles just computed.
    for (u32 i = 0; i < Children.size(); ++i)
        Children[i]->updateAbsolutePosition();
}

bool IGUIElement::isPointInside(const core::position2d<s32>& point) const
{
    // Uses the clipped rectangle, so a part cut off by an ancestor does not take the pointer.
    return AbsoluteClippingRect.isPointInside(point);
}

void IGUIElement::addChild(IGUIElement* child)
{
    // An element below itself would make a cycle: endless recursion and
    // children that are never freed.
    if (!child || child == this || child->isMyChild(this))
        return;
    // Grabbed before it leaves its old parent, whose reference may be the last one. This grab
    // becomes the reference that the Children entry owns.
    child->grab();
    child->remove();
    // Taking the new parent's present size as already seen keeps the next update from shifting the
    // edges by the difference between the old and new parents. The absolute rectangles stay as
    // they were until that update.
    child->LastParentRect = getAbsoluteRect();
    child->Parent = this;
    Children.push_back(child);
}

void IGUIElement::removeChild(IGUIElement* child)
{
    for (u32 i = 0; i < Children.size(); ++i) {
        if (Children[i] != child)
            continue;
        // Unlinked on both sides before the drop, which may delete the child. A caller that needs
        // the child afterwards must hold its own reference.
        Children.erase(i);
        child->Parent = nullptr;
        child->drop();
        return;
    }
}

void IGUIElement::remove()
{
    // The parent's drop may delete this element, so nothing may touch it after this call.
    if (Parent)
        Parent->removeChild(this);
}

void IGUIElement::draw()
{
    if (!isVisible())
        return;
    // List order is drawing order: later children cover earlier ones. A hidden element hides its
    // whole subtree.
    for (u32 i = 0; i < Children.size(); ++i)
        Children[i]->draw();
}

void IGUIElement::OnPostRender(u32 timeMs)
{
    if (!isVisible())
        return;
    for (u32 i = 0; i < Children.size(); ++i)
        Children[i]->OnPostRender(timeMs);
}

void IGUIElement::move(core::position2d<s32> offset)
{
    // Goes through the desired rectangle so that scale fractions, size limits and children all
    // follow the move.
    setDesiredRect(moved(DesiredRect, offset.X, offset.Y));
}

bool IGUIElement::isVisible() const
{
    return IsVisible;
}

void IGUIElement::setVisible(bool visible)
{
    IsVisible = visible;
}

bool IGUIElement::isSubElement() const
{
    return IsSubElement;
}

void IGUIElement::setSubElement(bool subElement)
{
    IsSubElement = subElement;
}

bool IGUIElement::isEnabled() const
{
    // Reports this element's own flag; a disabled ancestor does not show here.
    return IsEnabled;
}

void IGUIElement::setEnabled(bool enabled)
{
    IsEnabled = enabled;
}

void IGUIElement::setText(const wchar_t* text)
{
    Text = text;
}

const wchar_t* IGUIElement::getText() const
{
    return Text.c_str();
}

void IGUIElement::setToolTipText(const wchar_t* text)
{
    ToolTipText = text;
}

const core::stringw& IGUIElement::getToolTipText() const
{
    return ToolTipText;
}

s32 IGUIElement::getID() const
{
    return ID;
}

void IGUIElement::setID(s32 id)
{
    ID = id;
}

const c8* IGUIElement::getName() const
{
    return Name.c_str();
}

void IGUIElement::setName(const c8* name)
{
    Name = name;
}

bool IGUIElement::bringToFront(IGUIElement* child)
{
    for (u32 i = 0; i < Children.size(); ++i) {
        if (Children[i] != child)
            continue;
        // The pointer only changes its place in the list, so the reference count needs no change.
        // Bringing A forward in A, B, C gives B, C, A.
        Children.erase(i);
        Children.push_back(child);
        return true;
    }
    return false;
}

const core::array<IGUIElement*>& IGUIElement::getChildren() const
{
    return Children;
}

// Searches depth first and does not test this element itself. With duplicate identifiers, a match
// below the first child wins over the second child.
IGUIElement* IGUIElement::getElementFromId(s32 id, bool searchChildren) const
{
    for (u32 i = 0; i < Children.size(); ++i) {
        if (Children[i]->getID() == id)
            return Children[i];
        if (searchChildren) {
            if (IGUIElement* found = Children[i]->getElementFromId(id, true))
                return found;
        }
    }
    return nullptr;
}

const c8* IGUIElement::getTypeName() const
{
    // The range test keeps EGUIET_ELEMENT (23) from reading past the table, and EGUIET_COUNT (22)
    // from returning its closing null.
    return Type >= 0 && Type < EGUIET_COUNT ? GUIElementTypeNames[Type] : "element";
}

IGUIElement* IGUIElement::getElementFromPoint(const core::position2d<s32>& point)
{
    if (!isVisible())
        return nullptr;
    // Runs backwards so that the child drawn last, on top, is found first. Children are asked
    // before this element's own bounds are tested, so one that reaches outside its parent through
    // NoClip can still be hit.
    for (u32 i = Children.size(); i-- > 0;) {
        if (IGUIElement* found = Children[i]->getElementFromPoint(point))
            return found;
    }
    return isPointInside(point) ? this : nullptr;
}

// The caller must start first and closest as null, since the recursion carries them from branch to
// branch. Searching forward from 3 over the orders 9, 5, 7 and 1 finds no 4, so closest goes from
// 9 to 5 and first ends as 1. In reverse, first ends as the highest order.
bool IGUIElement::getNextElement(s32 startOrder, bool reverse, bool group, IGUIElement*& first,
                                 IGUIElement*& closest, bool includeInvisible) const
{
    s32 wanted = core::s64_to_s32(static_cast<s64>(startOrder) + (reverse ? -1 : 1));
    // A reverse search from -1 would want -2. The large value stands in so that ordinary orders do
    // not match exactly and the whole subtree is examined.
    if (wanted == -2)
        wanted = 1073741824;

    for (u32 i = 0; i < Children.size(); ++i) {
        IGUIElement* child = Children[i];
        if (!child->isVisible() && !includeInvisible)
            continue;
        // A nested tab group keeps its own order, so a search for plain tab stops skips it with
        // everything below it.
        if (!group && child->isTabGroup())
            continue;
        if (child->isTabStop() && child->isTabGroup() == group) {
            const s32 order = child->getTabOrder();
            if (order == wanted) {
                closest = child;
                // Stops at once on an exact match, so first may not yet be the true first; use
                // closest when the answer is true.
                return true;
            }
            if (closest) {
                const s32 best = closest->getTabOrder();
                if (reverse ? (order > best && order < startOrder)
                            : (order < best && order > startOrder))
                    closest = child;
            } else if (reverse ? order < startOrder : order > startOrder) {
                closest = child;
            }
            if (first) {
                const s32 firstOrder = first->getTabOrder();
                if (reverse ? order > firstOrder : order < firstOrder)
                    first = child;
            } else {
                first = child;
            }
        }
        if (child->getNextElement(startOrder, reverse, group, first, closest))
            return true;
    }
    // False only means that no exact match was found; closest and first may still be set.
    return false;
}

void IGUIElement::setDesiredRect(const core::rect<s32>& r)
{
    // The fractions must be renewed before the update, which rebuilds scaled edges from them and
    // would otherwise put those edges back in their old place.
    updateScaleRect(r);
    DesiredRect = r;
    updateAbsolutePosition();
}

void IGUIElement::updateScaleRect(const core::rect<s32>& r)
{
    if (!Parent)
        return;
    const s64 w = widthOf(Parent->AbsoluteRect);
    const s64 h = heightOf(Parent->AbsoluteRect);
    // Only scaled edges get a fraction: a left edge at 50 in a parent 200 wide stores 0.25, and
    // lands at 100 when the parent is 400 wide.
    if (AlignLeft == EGUIA_SCALE)
        ScaleRect.UpperLeftCorner.X = fraction(r.UpperLeftCorner.X, w);
    if (AlignRight == EGUIA_SCALE)
        ScaleRect.LowerRightCorner.X = fraction(r.LowerRightCorner.X, w);
    if (AlignTop == EGUIA_SCALE)
        ScaleRect.UpperLeftCorner.Y = fraction(r.UpperLeftCorner.Y, h);
    if (AlignBottom == EGUIA_SCALE)
        ScaleRect.LowerRightCorner.Y = fraction(r.LowerRightCorner.Y, h);
}

void IGUIElement::setEdgeAlignments(EGUI_ALIGNMENT left, EGUI_ALIGNMENT right, EGUI_ALIGNMENT top,
                                    EGUI_ALIGNMENT bottom)
{
    AlignLeft = left;
    AlignRight = right;
    AlignTop = top;
    AlignBottom = bottom;
    // Takes fractions from the present rectangle, so an edge newly set to scale does not jump to a
    // stale fraction. Nothing is placed again here.
    updateScaleRect(DesiredRect);
}

void IGUIElement::setMinSize(core::dimension2d<s32> size)
{
    // A minimum of at least 1 also lets updateAbsolutePosition give an inverted desired rectangle
    // a positive size.
    MinSize.Width = size.Width < 1 ? 1 : size.Width;
    MinSize.Height = size.Height < 1 ? 1 : size.Height;
    updateAbsolutePosition();
}

void IGUIElement::setMaxSize(core::dimension2d<s32> size)
{
    MaxSize = size;
    updateAbsolutePosition();
}

IGUIElement* IGUIElement::getTabGroup()
{
    IGUIElement* e = this;
    while (e && !e->isTabGroup())
        e = e->Parent;
    return e;
}

bool IGUIElement::isMyChild(const IGUIElement* child) const
{
    if (!child)
        return false;
    // Climbs from the candidate, so the cost is its depth and not the size of this subtree. It
    // ends because addChild refuses cycles.
    for (const IGUIElement* e = child->Parent; e; e = e->Parent)
        if (e == this)
            return true;
    return false;
}

void IGUIElement::setTabOrder(s32 index)
{
    if (index >= 0) {
        TabOrder = index;
        return;
    }
    // Cleared before the search, which can meet this element too: with an old order of 9 and
    // siblings at 0, 1 and 2 the result is 3, not 10. It also stays 0 when there is no scope or no
    // tab stop is found.
    TabOrder = 0;
    IGUIElement* scope = getTabGroup();
    // Tab groups are ordered against each other across the whole tree, so for a group the search
    // starts at the root.
    if (IsTabGroup) {
        scope = this;
        while (scope->Parent)
            scope = scope->Parent;
    }
    if (!scope)
        return;
    IGUIElement* first = nullptr;
    IGUIElement* closest = nullptr;
    // A reverse search from -1 leaves the highest order in first. Invisible elements count as
    // well, so their orders are not handed out twice.
    scope->getNextElement(-1, true, IsTabGroup, first, closest, true);
    if (first)
        TabOrder = core::s64_to_s32(static_cast<s64>(first->getTabOrder()) + 1);
}

void IGUIElement::serializeAttributes(io::IAttributes* out,
                                      io::SAttributeReadWriteOptions* options) const
{
    out->addInt("Id", ID);
    out->addString("Name", Name.c_str());
    // The caption as the element shows it: some widgets keep their text elsewhere.
    const wchar_t* caption = getText();
    out->addString("Caption", caption ? caption : L"");
    // Writes the desired rectangle, not the limited one, so that a size cut by MinSize or MaxSize
    // is not lost on saving.
    out->addRect("Rect", DesiredRect);
    out->addPosition2d("MinSize", core::position2di(MinSize.Width, MinSize.Height));
    out->addPosition2d("MaxSize", core::position2di(MaxSize.Width, MaxSize.Height));
    out->addBool("NoClip", NoClip);
    out->addBool("IgnoreAllClipping", IgnoreAllClipping);
    out->addEnum("LeftAlign", AlignLeft, GUIAlignmentNames);
    out->addEnum("RightAlign", AlignRight, GUIAlignmentNames);
    out->addEnum("TopAlign", AlignTop, GUIAlignmentNames);
    out->addEnum("BottomAlign", AlignBottom, GUIAlignmentNames);
    out->addBool("Visible", IsVisible);
    out->addBool("Enabled", IsEnabled);
    out->addBool("TabStop", IsTabStop);
    out->addBool("TabGroup", IsTabGroup);
    out->addInt("TabOrder", TabOrder);
}

void IGUIElement::deserializeAttributes(io::IAttributes* in,
                                        io::SAttributeReadWriteOptions* options)
{
    setID(in->getAttributeAsInt("Id"));
    setName(in->getAttributeAsString("Name").c_str());
    setText(in->getAttributeAsStringW("Caption").c_str());
    setVisible(in->getAttributeAsBool("Visible"));
    setEnabled(in->getAttributeAsBool("Enabled"));
    IsTabStop = in->getAttributeAsBool("TabStop");
    IsTabGroup = in->getAttributeAsBool("TabGroup");
    // Assigned directly, because setTabOrder would take a saved -1 as a request for a new order.
    TabOrder = in->getAttributeAsInt("TabOrder");

    const core::position2di maxSize = in->getAttributeAsPosition2d("MaxSize");
    setMaxSize(core::dimension2d<s32>(maxSize.X, maxSize.Y));
    const core::position2di minSize = in->getAttributeAsPosition2d("MinSize");
    setMinSize(core::dimension2d<s32>(minSize.X, minSize.Y));

    NoClip = in->getAttributeAsBool("NoClip");
    IgnoreAllClipping = in->getAttributeAsBool("IgnoreAllClipping");

    // The alignments must be in place before the rectangle, since setDesiredRect stores fractions
    // only for edges already marked as scale.
    setEdgeAlignments(
        static_cast<EGUI_ALIGNMENT>(in->getAttributeAsEnumeration("LeftAlign", GUIAlignmentNames)),
        static_cast<EGUI_ALIGNMENT>(in->getAttributeAsEnumeration("RightAlign", GUIAlignmentNames)),
        static_cast<EGUI_ALIGNMENT>(in->getAttributeAsEnumeration("TopAlign", GUIAlignmentNames)),
        static_cast<EGUI_ALIGNMENT>(
            in->getAttributeAsEnumeration("BottomAlign", GUIAlignmentNames)));

    // Comes last so that one placement, passed on to the children, uses the limits, clipping flags
    // and alignments read above.
    setDesiredRect(in->getAttributeAsRect("Rect"));
}

} // namespace gui
} // namespace viz
