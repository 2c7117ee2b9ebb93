#pragma once

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/gui/IGUITable.h"

namespace viz
{
namespace gui
{

class IGUIFont;
class IGUIScrollBar;

/*! The table: a header of columns over rows of text cells cut to their
    column's width, a selected row, an active column that can order the rows,
    columns the user can widen, and scroll bars that appear when the content
    does not fit. Holds a reference to its font and both scroll bars. */
class CGUITable : public IGUITable
{
public:
    struct Cell
    {
        core::stringw Text;
        //! The text as cut to the column, which is what is drawn.
        core::stringw BrokenText;
        video::SColor Color;
        void* Data = nullptr;
    };

    struct Column
    {
        core::stringw Name;
        video::SColor TextColor;
        u32 Width = 0;
        EGUI_COLUMN_ORDERING OrderingMode = EGCO_NONE;
    };

    CGUITable(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
              const core::rect<s32>& rectangle, bool clip = true, bool drawBack = false,
              bool moveOverSelect = false);
    ~CGUITable() override;

    bool OnEvent(const SEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    void addColumn(const wchar_t* caption, s32 columnIndex = -1) override;
    void removeColumn(u32 columnIndex) override;
    s32 getColumnCount() const override { return static_cast<s32>(Columns.size()); }
    bool setActiveColumn(s32 idx, bool doOrder = false) override;
    s32 getActiveColumn() const override { return ActiveTab; }
    EGUI_ORDERING_MODE getActiveColumnOrdering() const override { return CurrentOrdering; }
    void setColumnWidth(u32 columnIndex, u32 width) override;
    void setResizableColumns(bool resizable = true) override { ResizableColumns = resizable; }
    bool hasResizableColumns() const override { return ResizableColumns; }
    void setColumnOrdering(u32 columnIndex, EGUI_COLUMN_ORDERING mode) override;
    s32 getSelected() const override { return Selected; }
    s32 getSelectedColumn() const override { return SelectedColumn; }
    s32 getRowCount() const override { return static_cast<s32>(Rows.size()); }
    void addRow(u32 rowIndex) override;
    void removeRow(u32 rowIndex) override;
    void clearRows() override;
    void swapRows(u32 rowIndexA, u32 rowIndexB) override;
    void orderRows(s32 columnIndex = -1, EGUI_ORDERING_MODE mode = EGOM_NONE) override;
    void getRowColumn(u32 x, u32 y, s32& row, s32& column) override;
    void setCellText(u32 rowIndex, u32 columnIndex, const wchar_t* text) override;
    void setCellText(u32 rowIndex, u32 columnIndex, const wchar_t* text,
                     video::SColor color) override;
    void setCellData(u32 rowIndex, u32 columnIndex, void* data) override;
    void setCellColor(u32 rowIndex, u32 columnIndex, video::SColor color) override;
    const wchar_t* getCellText(u32 rowIndex, u32 columnIndex) const override;
    void* getCellData(u32 rowIndex, u32 columnIndex) const override;
    void clear() override;
    void setDrawFlags(s32 flags) override { DrawFlags = flags; }
    s32 getDrawFlags() const override { return DrawFlags; }
    void setSelectableColumn(bool selectable) override { SelectableColumn = selectable; }
    bool getSelectableColumn() const override { return SelectableColumn; }

    //! Places the table, hides the bars and measures everything again.
    virtual void refreshControls();
    //! Shows, sizes and places the scroll bars the content needs.
    virtual void checkScrollbars();

    const Column* getColumn(u32 index) const
    {
        return index < Columns.size() ? &Columns[index] : nullptr;
    }
    const Cell* getCell(u32 row, u32 column) const;
    IGUIScrollBar* getVerticalScrollBar() const { return VerticalScrollBar; }
    IGUIScrollBar* getHorizontalScrollBar() const { return HorizontalScrollBar; }
    s32 getItemHeight() const { return ItemHeight; }
    s32 getTotalWidth() const { return TotalItemWidth; }
    s32 getCellWidthPadding() const { return CellWidthPadding; }
    s32 getCellHeightPadding() const { return CellHeightPadding; }

private:
    struct Row
    {
        core::array<Cell> Items;
    };

    //! Selects the row at y and tells the parent unless only hovering.
    void selectNew(s32 ypos, bool onlyHover = false);
    //! Cuts text to a cell of the width, ending in "..." when cut.
    void breakText(const core::stringw& text, core::stringw& brokenText, u32 cellWidth);
    void recalculateHeights();
    //! A new empty cell in the colour of new text.
    Cell newCell() const;
    s32 sumOfWidths() const;
    //! The vertical offset of the rows: the bar's position while it shows.
    s32 verticalOffset() const;
    s32 horizontalOffset() const;
    //! The row at screen y (signed, unclamped); 0 without a row height.
    s64 rowAt(s64 y) const;
    //! Hands a press or release over the visible scroll bars to them.
    bool passToScrollBars(const SEvent& event);
    //! The column whose span holds screen x, or -1.
    s32 columnAt(s32 x) const;
    //! Whether a is ordered before b.
    static bool textLess(const core::stringw& a, const core::stringw& b);
    bool handleEvent(const SEvent& event);

    core::array<Column> Columns;
    core::array<Row> Rows;
    IGUIFont* Font;
    IGUIScrollBar* VerticalScrollBar;
    IGUIScrollBar* HorizontalScrollBar;
    bool Clip;
    bool DrawBack;
    bool MoveOverSelect;
    bool Selecting;
    s32 CurrentResizedColumn;
    s32 ResizeStart;
    bool ResizableColumns;
    bool SelectableColumn;
    s32 ItemHeight;
    s32 TotalItemHeight;
    s32 TotalItemWidth;
    s32 Selected;
    s32 SelectedColumn;
    s32 CellHeightPadding;
    s32 CellWidthPadding;
    s32 ActiveTab;
    EGUI_ORDERING_MODE CurrentOrdering;
    s32 DrawFlags;
};

} // namespace gui
} // namespace viz
