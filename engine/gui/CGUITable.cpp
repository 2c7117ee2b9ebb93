#include "engine/gui/CGUITable.h"

#include "engine/core/vizMath.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUIScrollBar.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

namespace
{

// Room a column gives its caption beyond the text and the padding.
const s64 CaptionRoom = 15;

s32 clamp32(s64 value)
{
    return core::s64_to_s32(value);
}

// A width from a sum that may pass what a column holds.
u32 widthOf(s64 value)
{
    return value < 0 ? 0u : static_cast<u32>(value > 0x7fffffff ? 0x7fffffff : value);
}

core::stringc key(const c8* label, s32 i, const c8* suffix)
{
    core::stringc k(label);
    k += i;
    k += suffix;
    return k;
}

core::stringc cellKey(s32 row, s32 column, const c8* suffix)
{
    core::stringc k("Row");
    k += row;
    k += "cell";
    k += column;
    k += suffix;
    return k;
}

} // namespace

CGUITable::CGUITable(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                     const core::rect<s32>& rectangle, bool clip, bool drawBack,
                     bool moveOverSelect)
    : IGUITable(environment, parent, id, rectangle), Font(nullptr), VerticalScrollBar(nullptr),
      HorizontalScrollBar(nullptr), Clip(clip), DrawBack(drawBack), MoveOverSelect(moveOverSelect),
      Selecting(false), CurrentResizedColumn(-1), ResizeStart(0), ResizableColumns(true),
      SelectableColumn(false), ItemHeight(0), TotalItemHeight(0), TotalItemWidth(0), Selected(-1),
      SelectedColumn(-1), CellHeightPadding(2), CellWidthPadding(5), ActiveTab(-1),
      CurrentOrdering(EGOM_NONE), DrawFlags(7)
{
    IGUIScrollBar** bars[] = {&VerticalScrollBar, &HorizontalScrollBar};
    for (int i = 0; i < 2; ++i) {
        IGUIScrollBar* bar =
            Environment->addScrollBar(i == 1, core::rect<s32>(0, 0, 100, 100), this, -1);
        if (!bar)
            continue;
        bar->grab();
        bar->setNoClip(false);
        bar->setSubElement(true);
        *bars[i] = bar;
    }
    CGUITable::refreshControls();
}

CGUITable::~CGUITable()
{
    if (VerticalScrollBar)
        VerticalScrollBar->drop();
    if (HorizontalScrollBar)
        HorizontalScrollBar->drop();
    if (Font)
        Font->drop();
}

CGUITable::Cell CGUITable::newCell() const
{
    Cell cell;
    IGUISkin* skin = Environment->getSkin();
    cell.Color = skin ? skin->getColor(EGDC_BUTTON_TEXT) : video::SColor(255, 0, 0, 0);
    return cell;
}

const CGUITable::Cell* CGUITable::getCell(u32 row, u32 column) const
{
    if (row >= Rows.size() || column >= Columns.size())
        return nullptr;
    return &Rows[row].Items[column];
}

s32 CGUITable::sumOfWidths() const
{
    s64 sum = 0;
    for (u32 i = 0; i < Columns.size(); ++i)
        sum += Columns[i].Width;
    return clamp32(sum);
}

void CGUITable::refreshControls()
{
    updateAbsolutePosition();
    if (VerticalScrollBar)
        VerticalScrollBar->setVisible(false);
    if (HorizontalScrollBar)
        HorizontalScrollBar->setVisible(false);
    recalculateHeights();
    TotalItemWidth = sumOfWidths();
    checkScrollbars();
}

void CGUITable::recalculateHeights()
{
    TotalItemHeight = 0;
    IGUISkin* skin = Environment->getSkin();
    if (skin) {
        IGUIFont* font = skin->getFont();
        if (font != Font) {
            if (Font)
                Font->drop();
            Font = font;
            ItemHeight = 0;
            if (Font) {
                ItemHeight = clamp32(static_cast<s64>(Font->getDimension(L"A").Height) +
                                     2 * static_cast<s64>(CellHeightPadding));
                Font->grab();
            }
        }
    }
    TotalItemHeight = clamp32(static_cast<s64>(ItemHeight) * Rows.size());
    checkScrollbars();
}

void CGUITable::checkScrollbars()
{
    IGUISkin* skin = Environment->getSkin();
    if (!HorizontalScrollBar || !VerticalScrollBar || !skin)
        return;

    const s32 s = skin->getSize(EGDS_SCROLLBAR_SIZE);
    const bool wasHorizontal = HorizontalScrollBar->isVisible();
    const bool wasVertical = VerticalScrollBar->isVisible();
    HorizontalScrollBar->setVisible(false);
    VerticalScrollBar->setVisible(false);

    const core::rect<s32>& a = AbsoluteRect;
    s64 clientWidth = static_cast<s64>(a.LowerRightCorner.X) - (a.UpperLeftCorner.X + 1LL);
    s64 clientBottom = a.LowerRightCorner.Y;
    if (TotalItemWidth > clientWidth) {
        clientBottom = static_cast<s64>(a.LowerRightCorner.Y) - s;
        HorizontalScrollBar->setVisible(true);
        HorizontalScrollBar->setMax(clamp32(TotalItemWidth - clientWidth));
    }
    const s64 clientHeight =
        clientBottom - (static_cast<s64>(ItemHeight) + a.UpperLeftCorner.Y + 2);
    if (TotalItemHeight > clientHeight) {
        VerticalScrollBar->setVisible(true);
        VerticalScrollBar->setMax(clamp32(TotalItemHeight - clientHeight));
        if (!HorizontalScrollBar->isVisible()) {
            clientWidth =
                (static_cast<s64>(a.LowerRightCorner.X) - s) - (a.UpperLeftCorner.X + 1LL);
            if (TotalItemWidth > clientWidth) {
                HorizontalScrollBar->setVisible(true);
                HorizontalScrollBar->setMax(clamp32(TotalItemWidth - clientWidth));
            }
        }
    }

    const s32 w = RelativeRect.getWidth();
    const s32 h = RelativeRect.getHeight();
    if (VerticalScrollBar->isVisible()) {
        if (!wasVertical)
            VerticalScrollBar->setPos(0);
        VerticalScrollBar->setDesiredRect(
            core::rect<s32>(w - s, 1, w - 1, HorizontalScrollBar->isVisible() ? h - 1 - s : h - 1));
    }
    if (HorizontalScrollBar->isVisible()) {
        if (!wasHorizontal)
            HorizontalScrollBar->setPos(0);
        HorizontalScrollBar->setDesiredRect(
            core::rect<s32>(1, h - s, VerticalScrollBar->isVisible() ? w - 1 - s : w - 1, h - 1));
    }
}

void CGUITable::addColumn(const wchar_t* caption, s32 columnIndex)
{
    Column column;
    column.Name = caption;
    const s64 textWidth = Font ? Font->getDimension(column.Name.c_str()).Width : 0;
    column.Width = widthOf(textWidth + 2 * static_cast<s64>(CellWidthPadding) + CaptionRoom);
    column.OrderingMode = EGCO_NONE;
    IGUISkin* skin = Environment->getSkin();
    column.TextColor = skin ? skin->getColor(EGDC_BUTTON_TEXT) : video::SColor(255, 0, 0, 0);

    if (columnIndex >= 0 && static_cast<u32>(columnIndex) < Columns.size()) {
        Columns.insert(column, static_cast<u32>(columnIndex));
        for (u32 i = 0; i < Rows.size(); ++i)
            Rows[i].Items.insert(newCell(), static_cast<u32>(columnIndex));
    } else {
        Columns.push_back(column);
        for (u32 i = 0; i < Rows.size(); ++i)
            Rows[i].Items.push_back(newCell());
    }
    if (ActiveTab == -1)
        ActiveTab = 0;
    TotalItemWidth = sumOfWidths();
    checkScrollbars();
}

void CGUITable::removeColumn(u32 columnIndex)
{
    if (columnIndex < Columns.size()) {
        Columns.erase(columnIndex);
        for (u32 i = 0; i < Rows.size(); ++i)
            Rows[i].Items.erase(columnIndex);
    }
    if (ActiveTab >= static_cast<s32>(columnIndex))
        ActiveTab = Columns.size() ? 0 : -1;
    TotalItemWidth = sumOfWidths();
    checkScrollbars();
}

bool CGUITable::setActiveColumn(s32 idx, bool doOrder)
{
    if (idx < 0 || idx >= static_cast<s32>(Columns.size()))
        return false;

    // The parent may remove this table when it hears of the header.
    grab();
    const bool changed = ActiveTab != idx;
    ActiveTab = idx;
    if (doOrder) {
        switch (Columns[idx].OrderingMode) {
        case EGCO_CUSTOM:
            CurrentOrdering = EGOM_NONE;
            sendGUIEvent(EGET_TABLE_HEADER_CHANGED);
            break;
        case EGCO_ASCENDING:
            CurrentOrdering = EGOM_ASCENDING;
            break;
        case EGCO_DESCENDING:
            CurrentOrdering = EGOM_DESCENDING;
            break;
        case EGCO_FLIP_ASCENDING_DESCENDING:
            CurrentOrdering = CurrentOrdering == EGOM_ASCENDING ? EGOM_DESCENDING : EGOM_ASCENDING;
            break;
        default:
            CurrentOrdering = EGOM_NONE;
            break;
        }
        orderRows(getActiveColumn(), CurrentOrdering);
    }
    if (changed)
        sendGUIEvent(EGET_TABLE_HEADER_CHANGED);
    drop();
    return true;
}

void CGUITable::setColumnWidth(u32 columnIndex, u32 width)
{
    if (columnIndex < Columns.size()) {
        const s64 textWidth =
            Font ? Font->getDimension(Columns[columnIndex].Name.c_str()).Width : 0;
        const u32 minimum = widthOf(textWidth + 2 * static_cast<s64>(CellWidthPadding));
        Columns[columnIndex].Width = width >= minimum ? width : minimum;
        for (u32 i = 0; i < Rows.size(); ++i) {
            Cell& cell = Rows[i].Items[columnIndex];
            breakText(cell.Text, cell.BrokenText, Columns[columnIndex].Width);
        }
    }
    TotalItemWidth = sumOfWidths();
    checkScrollbars();
}

void CGUITable::setColumnOrdering(u32 columnIndex, EGUI_COLUMN_ORDERING mode)
{
    if (columnIndex < Columns.size())
        Columns[columnIndex].OrderingMode = mode;
}

void CGUITable::addRow(u32 rowIndex)
{
    if (rowIndex > Rows.size())
        return;
    Row row;
    for (u32 i = 0; i < Columns.size(); ++i)
        row.Items.push_back(newCell());
    if (rowIndex == Rows.size())
        Rows.push_back(row);
    else
        Rows.insert(row, rowIndex);
    recalculateHeights();
}

void CGUITable::removeRow(u32 rowIndex)
{
    if (rowIndex >= Rows.size())
        return;
    Rows.erase(rowIndex);
    if (Selected >= static_cast<s32>(Rows.size()))
        Selected = static_cast<s32>(Rows.size()) - 1;
    recalculateHeights();
}

void CGUITable::clearRows()
{
    Rows.clear();
    if (VerticalScrollBar)
        VerticalScrollBar->setPos(0);
    recalculateHeights();
}

void CGUITable::clear()
{
    Rows.clear();
    Columns.clear();
    if (VerticalScrollBar)
        VerticalScrollBar->setPos(0);
    if (HorizontalScrollBar)
        HorizontalScrollBar->setPos(0);
    recalculateHeights();
    TotalItemWidth = 0;
    checkScrollbars();
}

void CGUITable::swapRows(u32 rowIndexA, u32 rowIndexB)
{
    if (rowIndexA >= Rows.size() || rowIndexB >= Rows.size())
        return;
    const Row swap = Rows[rowIndexA];
    Rows[rowIndexA] = Rows[rowIndexB];
    Rows[rowIndexB] = swap;
    if (Selected == static_cast<s32>(rowIndexA))
        Selected = static_cast<s32>(rowIndexB);
    else if (Selected == static_cast<s32>(rowIndexB))
        Selected = static_cast<s32>(rowIndexA);
}

bool CGUITable::textLess(const core::stringw& a, const core::stringw& b)
{
    const u32 n = a.size() < b.size() ? a.size() : b.size();
    for (u32 i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<s32>(a[i]) < static_cast<s32>(b[i]);
    return a.size() < b.size();
}

void CGUITable::orderRows(s32 columnIndex, EGUI_ORDERING_MODE mode)
{
    if (columnIndex == -1)
        columnIndex = getActiveColumn();
    if (columnIndex < 0 || columnIndex >= static_cast<s32>(Columns.size()))
        return;
    if (mode != EGOM_ASCENDING && mode != EGOM_DESCENDING)
        return;

    const s32 count = static_cast<s32>(Rows.size());
    for (s32 pass = 0; pass < count - 1; ++pass) {
        for (s32 j = 0; j < count - pass - 1; ++j) {
            const core::stringw& first = Rows[j].Items[columnIndex].Text;
            const core::stringw& second = Rows[j + 1].Items[columnIndex].Text;
            const bool exchange =
                mode == EGOM_ASCENDING ? textLess(second, first) : textLess(first, second);
            if (!exchange)
                continue;
            const Row swap = Rows[j];
            Rows[j] = Rows[j + 1];
            Rows[j + 1] = swap;
            if (Selected == j)
                Selected = j + 1;
            else if (Selected == j + 1)
                Selected = j;
        }
    }
}

void CGUITable::setCellText(u32 rowIndex, u32 columnIndex, const wchar_t* text)
{
    if (rowIndex >= Rows.size() || columnIndex >= Columns.size())
        return;
    Cell& cell = Rows[rowIndex].Items[columnIndex];
    cell.Text = text;
    breakText(cell.Text, cell.BrokenText, Columns[columnIndex].Width);
    IGUISkin* skin = Environment->getSkin();
    if (skin)
        cell.Color = skin->getColor(EGDC_BUTTON_TEXT);
}

void CGUITable::setCellText(u32 rowIndex, u32 columnIndex, const wchar_t* text, video::SColor color)
{
    if (rowIndex >= Rows.size() || columnIndex >= Columns.size())
        return;
    Cell& cell = Rows[rowIndex].Items[columnIndex];
    cell.Text = text;
    breakText(cell.Text, cell.BrokenText, Columns[columnIndex].Width);
    cell.Color = color;
}

void CGUITable::setCellData(u32 rowIndex, u32 columnIndex, void* data)
{
    if (rowIndex < Rows.size() && columnIndex < Columns.size())
        Rows[rowIndex].Items[columnIndex].Data = data;
}

void CGUITable::setCellColor(u32 rowIndex, u32 columnIndex, video::SColor color)
{
    if (rowIndex < Rows.size() && columnIndex < Columns.size())
        Rows[rowIndex].Items[columnIndex].Color = color;
}

const wchar_t* CGUITable::getCellText(u32 rowIndex, u32 columnIndex) const
{
    const Cell* cell = getCell(rowIndex, columnIndex);
    return cell ? cell->Text.c_str() : nullptr;
}

void* CGUITable::getCellData(u32 rowIndex, u32 columnIndex) const
{
    const Cell* cell = getCell(rowIndex, columnIndex);
    return cell ? cell->Data : nullptr;
}

void CGUITable::breakText(const core::stringw& text, core::stringw& brokenText, u32 cellWidth)
{
    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin ? skin->getFont() : nullptr;
    if (!Font || !font)
        return;

    // Signed, so that a cell without room for its padding cuts to "...".
    const s64 room = static_cast<s64>(cellWidth) - 2 * static_cast<s64>(CellWidthPadding);
    const s64 roomBeforeDots = room - font->getDimension(L"...").Width;

    core::stringw taken;
    core::stringw shown;
    s64 x = 0;
    bool whole = true;
    wchar_t one[2] = {0, 0};
    for (u32 i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\n') {
            whole = false;
            break;
        }
        one[0] = c;
        x += font->getDimension(one).Width;
        if (x > room) {
            whole = false;
            break;
        }
        core::stringw next = taken;
        next += c;
        if (font->getDimension(next.c_str()).Width > roomBeforeDots)
            shown = taken;
        taken = next;
    }
    if (whole) {
        brokenText = taken;
    } else {
        brokenText = shown;
        brokenText += L"...";
    }
}

s32 CGUITable::verticalOffset() const
{
    return VerticalScrollBar && VerticalScrollBar->isVisible() ? VerticalScrollBar->getPos() : 0;
}

s32 CGUITable::horizontalOffset() const
{
    return HorizontalScrollBar && HorizontalScrollBar->isVisible() ? HorizontalScrollBar->getPos()
                                                                   : 0;
}

s64 CGUITable::rowAt(s64 y) const
{
    if (ItemHeight == 0)
        return 0;
    return (y - AbsoluteRect.UpperLeftCorner.Y - ItemHeight - 1 + verticalOffset()) / ItemHeight;
}

void CGUITable::selectNew(s32 ypos, bool onlyHover)
{
    if (!Environment->getSkin())
        return;
    if (static_cast<s64>(ypos) < static_cast<s64>(AbsoluteRect.UpperLeftCorner.Y) + ItemHeight)
        return;
    const s32 old = Selected;
    if (ItemHeight != 0)
        Selected = clamp32(rowAt(ypos));
    if (Selected >= static_cast<s32>(Rows.size()))
        Selected = static_cast<s32>(Rows.size()) - 1;
    else if (Selected < 0)
        Selected = 0;
    if (!onlyHover)
        sendGUIEvent(Selected == old ? EGET_TABLE_SELECTED_AGAIN : EGET_TABLE_CHANGED);
}

void CGUITable::getRowColumn(u32 x, u32 y, s32& row, s32& column)
{
    if (!Environment->getSkin())
        return;
    if (static_cast<s64>(y) < static_cast<s64>(AbsoluteRect.UpperLeftCorner.Y) + ItemHeight)
        return;
    const s64 r = rowAt(y);
    row = r >= 0 && r < static_cast<s64>(Rows.size()) ? static_cast<s32>(r) : -1;

    s64 p =
        static_cast<s64>(AbsoluteRect.UpperLeftCorner.X) + 1 - horizontalOffset() + TotalItemWidth;
    for (s32 j = static_cast<s32>(Columns.size()) - 1; j >= 0; --j) {
        const s64 start = p - Columns[j].Width;
        if (start >= 0 && start <= static_cast<s64>(x) && static_cast<s64>(x) < p) {
            column = j;
            return;
        }
        p = start;
    }
}

s32 CGUITable::columnAt(s32 x) const
{
    s64 pos = static_cast<s64>(AbsoluteRect.UpperLeftCorner.X) + 1 - horizontalOffset();
    for (u32 j = 0; j < Columns.size(); ++j) {
        const s64 end = pos + Columns[j].Width;
        if (x >= pos && x < end)
            return static_cast<s32>(j);
        pos = end;
    }
    return -1;
}

bool CGUITable::passToScrollBars(const SEvent& event)
{
    if (!Environment->hasFocus(this))
        return false;
    const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
    IGUIScrollBar* bars[] = {VerticalScrollBar, HorizontalScrollBar};
    for (IGUIScrollBar* bar : bars)
        if (bar && bar->isVisible() && bar->getAbsoluteRect().isPointInside(p) &&
            bar->OnEvent(event))
            return true;
    return false;
}

bool CGUITable::OnEvent(const SEvent& event)
{
    // The parent may remove this table when it hears of a row or the header.
    grab();
    const bool taken = handleEvent(event);
    drop();
    return taken;
}

bool CGUITable::handleEvent(const SEvent& event)
{
    if (!IsEnabled)
        return IGUIElement::OnEvent(event);

    switch (event.EventType) {
    case EET_GUI_EVENT:
        if (event.GUIEvent.EventType == EGET_ELEMENT_FOCUS_LOST) {
            CurrentResizedColumn = -1;
            Selecting = false;
        } else if (event.GUIEvent.EventType == EGET_SCROLL_BAR_CHANGED &&
                   (event.GUIEvent.Caller == VerticalScrollBar ||
                    event.GUIEvent.Caller == HorizontalScrollBar) &&
                   event.GUIEvent.Caller) {
            return true;
        }
        break;

    case EET_MOUSE_INPUT_EVENT: {
        const s32 x = event.MouseInput.X;
        const s32 y = event.MouseInput.Y;
        const core::position2d<s32> p(x, y);
        const bool inHeader =
            static_cast<s64>(y) <= static_cast<s64>(AbsoluteRect.UpperLeftCorner.Y) + ItemHeight;
        switch (event.MouseInput.Event) {
        case EMIE_MOUSE_WHEEL:
            if (VerticalScrollBar)
                VerticalScrollBar->setPos(
                    clamp32(static_cast<s64>(VerticalScrollBar->getPos()) -
                            10 * static_cast<s64>(core::f32_to_s32(event.MouseInput.Wheel))));
            return true;

        case EMIE_MOUSE_MOVED:
            if (CurrentResizedColumn >= 0) {
                if (ResizableColumns && CurrentResizedColumn < static_cast<s32>(Columns.size())) {
                    const s64 width =
                        static_cast<s64>(Columns[CurrentResizedColumn].Width) + x - ResizeStart;
                    setColumnWidth(static_cast<u32>(CurrentResizedColumn), widthOf(width));
                    ResizeStart = x;
                } else {
                    CurrentResizedColumn = -1;
                }
            }
            if ((Selecting || MoveOverSelect) && AbsoluteRect.isPointInside(p)) {
                selectNew(y, false);
                return true;
            }
            break;

        case EMIE_LMOUSE_PRESSED_DOWN: {
            if (passToScrollBars(event))
                return true;
            const s64 origin =
                static_cast<s64>(AbsoluteRect.UpperLeftCorner.X) + 1 - horizontalOffset();
            if (ResizableColumns && inHeader) {
                s64 pos = origin + TotalItemWidth;
                for (s32 j = static_cast<s32>(Columns.size()) - 1; j >= 0; --j) {
                    if (pos - 3 <= x && x < pos + 3) {
                        CurrentResizedColumn = j;
                        ResizeStart = x;
                        Environment->setFocus(this);
                        return true;
                    }
                    pos -= Columns[j].Width;
                }
            }
            if (inHeader) {
                const s32 column = columnAt(x);
                if (column >= 0) {
                    setActiveColumn(column, true);
                    return true;
                }
            }
            Selecting = true;
            Environment->setFocus(this);
            return true;
        }

        case EMIE_LMOUSE_LEFT_UP:
            CurrentResizedColumn = -1;
            Selecting = false;
            if (!AbsoluteRect.isPointInside(p))
                Environment->removeFocus(this);
            if (passToScrollBars(event))
                return true;
            selectNew(y, false);
            if (SelectableColumn) {
                const s32 column = columnAt(x);
                if (column >= 0) {
                    const bool again = column == SelectedColumn;
                    SelectedColumn = column;
                    sendGUIEvent(again ? EGET_TABLE_SELECTED_AGAIN : EGET_TABLE_CHANGED);
                }
            }
            return true;

        default:
            break;
        }
        break;
    }

    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUITable::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin ? skin->getFont() : nullptr;
    video::IVideoDriver* driver = Environment->getVideoDriver();
    if (!font || !driver)
        return;

    const core::rect<s32>& a = AbsoluteRect;
    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, DrawBack, a,
                           Clip ? &AbsoluteClippingRect : nullptr);

    const s32 s = skin->getSize(EGDS_SCROLLBAR_SIZE);
    core::rect<s32> table = a;
    table.UpperLeftCorner.X += 1;
    table.UpperLeftCorner.Y += 1;
    if (VerticalScrollBar && VerticalScrollBar->isVisible())
        table.LowerRightCorner.X -= s;
    if (HorizontalScrollBar && HorizontalScrollBar->isVisible())
        table.LowerRightCorner.Y -= s;
    const s32 headerBottom = clamp32(static_cast<s64>(table.UpperLeftCorner.Y) + ItemHeight);
    const core::rect<s32> clientClip(table.UpperLeftCorner.X, headerBottom + 1,
                                     table.LowerRightCorner.X, table.LowerRightCorner.Y);
    const s32 hx = horizontalOffset();
    const s32 vy = verticalOffset();

    core::rect<s32> row(table.UpperLeftCorner.X - hx, headerBottom + 1 - vy,
                        clamp32(static_cast<s64>(table.UpperLeftCorner.X) + TotalItemWidth - hx),
                        0);
    row.LowerRightCorner.Y = clamp32(static_cast<s64>(row.UpperLeftCorner.Y) + ItemHeight);

    for (u32 i = 0; i < Rows.size(); ++i) {
        if (row.LowerRightCorner.Y >= a.UpperLeftCorner.Y &&
            row.UpperLeftCorner.Y <= a.LowerRightCorner.Y) {
            if (DrawFlags & EGTDF_ROWS)
                driver->draw2DRectangle(
                    skin->getColor(EGDC_3D_SHADOW),
                    core::rect<s32>(row.UpperLeftCorner.X, row.LowerRightCorner.Y - 1,
                                    row.LowerRightCorner.X, row.LowerRightCorner.Y),
                    &clientClip);
            const bool selected = static_cast<s32>(i) == Selected;
            if (selected && (DrawFlags & EGTDF_ACTIVE_ROW))
                driver->draw2DRectangle(skin->getColor(EGDC_HIGH_LIGHT), row, &clientClip);

            s64 x = row.UpperLeftCorner.X;
            for (u32 j = 0; j < Columns.size(); ++j) {
                const core::rect<s32> text(clamp32(x + CellWidthPadding), row.UpperLeftCorner.Y,
                                           clamp32(x + Columns[j].Width - CellWidthPadding),
                                           row.LowerRightCorner.Y);
                video::SColor color =
                    selected ? skin->getColor(EGDC_HIGH_LIGHT_TEXT) : Rows[i].Items[j].Color;
                if (!IsEnabled)
                    color = skin->getColor(EGDC_GRAY_TEXT);
                font->draw(Rows[i].Items[j].BrokenText.c_str(), text, color, false, true,
                           &clientClip);
                x += Columns[j].Width;
            }
        }
        row.UpperLeftCorner.Y = clamp32(static_cast<s64>(row.UpperLeftCorner.Y) + ItemHeight);
        row.LowerRightCorner.Y = clamp32(static_cast<s64>(row.LowerRightCorner.Y) + ItemHeight);
    }

    s64 x = static_cast<s64>(table.UpperLeftCorner.X) - hx;
    for (u32 j = 0; j < Columns.size(); ++j) {
        const s32 left = clamp32(x);
        const s32 right = clamp32(x + Columns[j].Width);
        core::rect<s32> column(left, table.UpperLeftCorner.Y, right, headerBottom);
        skin->draw3DButtonPaneStandard(this, column, &table);
        if (DrawFlags & EGTDF_COLUMNS)
            driver->draw2DRectangle(
                skin->getColor(EGDC_3D_SHADOW),
                core::rect<s32>(left, headerBottom + 1, clamp32(x + 1), table.LowerRightCorner.Y),
                &table);
        if (SelectableColumn && static_cast<s32>(j) == SelectedColumn)
            driver->draw2DRectangle(
                skin->getColor(EGDC_HIGH_LIGHT),
                core::rect<s32>(left, table.UpperLeftCorner.Y, right, table.LowerRightCorner.Y),
                &table);
        column.UpperLeftCorner.X = clamp32(static_cast<s64>(left) + CellWidthPadding);
        font->draw(Columns[j].Name.c_str(), column,
                   skin->getColor(IsEnabled ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT), false, true,
                   &table);
        if (static_cast<s32>(j) == ActiveTab)
            skin->drawIcon(
                this, CurrentOrdering == EGOM_ASCENDING ? EGDI_CURSOR_UP : EGDI_CURSOR_DOWN,
                core::position2d<s32>(clamp32(x + Columns[j].Width - CellWidthPadding - 5),
                                      table.UpperLeftCorner.Y + 7),
                0, 0, false, &table);
        x += Columns[j].Width;
    }
    skin->draw3DButtonPaneStandard(this,
                                   core::rect<s32>(clamp32(x), table.UpperLeftCorner.Y,
                                                   table.LowerRightCorner.X, headerBottom),
                                   &table);

    IGUIElement::draw();
}

void CGUITable::serializeAttributes(io::IAttributes* out,
                                    io::SAttributeReadWriteOptions* options) const
{
    IGUITable::serializeAttributes(out, options);
    out->addInt("ColumnCount", static_cast<s32>(Columns.size()));
    for (u32 i = 0; i < Columns.size(); ++i) {
        const s32 n = static_cast<s32>(i);
        out->addString(key("Column", n, "name").c_str(), Columns[i].Name.c_str());
        out->addColor(key("Column", n, "color").c_str(), Columns[i].TextColor);
        out->addInt(key("Column", n, "width").c_str(), static_cast<s32>(Columns[i].Width));
        out->addEnum(key("Column", n, "OrderingMode").c_str(), Columns[i].OrderingMode,
                     GUIColumnOrderingNames);
    }
    out->addInt("RowCount", static_cast<s32>(Rows.size()));
    for (u32 i = 0; i < Rows.size(); ++i) {
        for (u32 j = 0; j < Rows[i].Items.size(); ++j) {
            const s32 r = static_cast<s32>(i);
            const s32 c = static_cast<s32>(j);
            out->addString(cellKey(r, c, "text").c_str(), Rows[i].Items[j].Text.c_str());
            out->addColor(cellKey(r, c, "color").c_str(), Rows[i].Items[j].Color);
        }
    }
    out->addBool("Clip", Clip);
    out->addBool("DrawBack", DrawBack);
    out->addBool("MoveOverSelect", MoveOverSelect);
    out->addBool("ResizableColumns", ResizableColumns);
    out->addInt("CellWidthPadding", CellWidthPadding);
    out->addInt("CellHeightPadding", CellHeightPadding);
    out->addEnum("CurrentOrdering", CurrentOrdering, GUIOrderingModeNames);
    out->addInt("DrawFlags", DrawFlags);
}

void CGUITable::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUITable::deserializeAttributes(in, options);

    Columns.clear();
    const s32 columnCount = in->getAttributeAsInt("ColumnCount");
    for (s32 i = 0; i < columnCount; ++i) {
        const core::stringc nameKey = key("Column", i, "name");
        // The columns end at the first one the list does not hold.
        if (!in->existsAttribute(nameKey.c_str()))
            break;
        Column column;
        column.Name = core::stringw(in->getAttributeAsString(nameKey.c_str()));
        column.TextColor = in->getAttributeAsColor(key("Column", i, "color").c_str());
        const s32 width = in->getAttributeAsInt(key("Column", i, "width").c_str());
        column.Width = width > 0 ? static_cast<u32>(width) : 0;
        const s32 mode = in->getAttributeAsEnumeration(key("Column", i, "OrderingMode").c_str(),
                                                       GUIColumnOrderingNames);
        column.OrderingMode = mode > 0 ? static_cast<EGUI_COLUMN_ORDERING>(mode) : EGCO_NONE;
        Columns.push_back(column);
    }

    Rows.clear();
    const s32 rowCount = in->getAttributeAsInt("RowCount");
    for (s32 i = 0; i < rowCount; ++i) {
        // The rows end at the first one the list holds no cell of.
        if (Columns.empty() || !in->existsAttribute(cellKey(i, 0, "text").c_str()))
            break;
        Row row;
        for (u32 j = 0; j < Columns.size(); ++j) {
            const s32 c = static_cast<s32>(j);
            Cell cell;
            cell.Text = core::stringw(in->getAttributeAsString(cellKey(i, c, "text").c_str()));
            breakText(cell.Text, cell.BrokenText, Columns[j].Width);
            cell.Color = in->getAttributeAsColor(cellKey(i, c, "color").c_str());
            row.Items.push_back(cell);
        }
        Rows.push_back(row);
    }

    ItemHeight = 0;
    TotalItemHeight = 0;
    TotalItemWidth = 0;
    if (Font)
        Font->drop();
    Font = nullptr;

    Clip = in->getAttributeAsBool("Clip");
    DrawBack = in->getAttributeAsBool("DrawBack");
    MoveOverSelect = in->getAttributeAsBool("MoveOverSelect");
    ResizableColumns = in->getAttributeAsBool("ResizableColumns");
    const s32 widthPadding = in->getAttributeAsInt("CellWidthPadding");
    const s32 heightPadding = in->getAttributeAsInt("CellHeightPadding");
    CellWidthPadding = widthPadding > 0 ? widthPadding : 0;
    CellHeightPadding = heightPadding > 0 ? heightPadding : 0;
    CurrentOrdering = static_cast<EGUI_ORDERING_MODE>(
        in->getAttributeAsEnumeration("CurrentOrdering", GUIOrderingModeNames));
    DrawFlags = in->getAttributeAsInt("DrawFlags");

    Selected = -1;
    ActiveTab = -1;
    CurrentResizedColumn = -1;
    ResizeStart = 0;
    Selecting = false;

    refreshControls();
}

} // namespace gui
} // namespace viz
