#pragma once

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace gui
{

//! What making a column active does to the rows.
enum EGUI_COLUMN_ORDERING : s32
{
    //! Nothing.
    EGCO_NONE = 0,
    //! The parent hears table header changed and orders the rows itself.
    EGCO_CUSTOM,
    EGCO_ASCENDING,
    EGCO_DESCENDING,
    //! Ascending, or descending when the table was ascending.
    EGCO_FLIP_ASCENDING_DESCENDING,
    EGCO_COUNT
};

static const c8* const GUIColumnOrderingNames[] = {"none",    "custom",         "ascend",
                                                   "descend", "ascend_descend", nullptr};

//! The order of a table's rows.
enum EGUI_ORDERING_MODE : s32
{
    EGOM_NONE = 0,
    EGOM_ASCENDING,
    EGOM_DESCENDING,
    EGOM_COUNT
};

static const c8* const GUIOrderingModeNames[] = {"ascending", "descending", nullptr};

//! What a table draws besides its texts.
enum EGUI_TABLE_DRAW_FLAGS : s32
{
    EGTDF_ROWS = 1,
    EGTDF_COLUMNS = 2,
    EGTDF_ACTIVE_ROW = 4,
    EGTDF_COUNT
};

//! A grid of text cells under a header of columns.
class IGUITable : public IGUIElement
{
public:
    IGUITable(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
              const core::rect<s32>& rectangle, EGUI_ELEMENT_TYPE type = EGUIET_TABLE)
        : IGUIElement(type, environment, parent, id, rectangle)
    {}

    //! Inserts at columnIndex, or appends for an index out of range.
    virtual void addColumn(const wchar_t* caption, s32 columnIndex = -1) = 0;
    virtual void removeColumn(u32 columnIndex) = 0;
    virtual s32 getColumnCount() const = 0;
    //! With doOrder the rows follow the column's ordering; false out of range.
    virtual bool setActiveColumn(s32 idx, bool doOrder = false) = 0;
    virtual s32 getActiveColumn() const = 0;
    virtual EGUI_ORDERING_MODE getActiveColumnOrdering() const = 0;
    //! Never narrower than the caption and its padding.
    virtual void setColumnWidth(u32 columnIndex, u32 width) = 0;
    virtual void setResizableColumns(bool resizable = true) = 0;
    virtual bool hasResizableColumns() const = 0;
    virtual void setColumnOrdering(u32 columnIndex, EGUI_COLUMN_ORDERING mode) = 0;
    //! -1 for none.
    virtual s32 getSelected() const = 0;
    virtual s32 getSelectedColumn() const = 0;
    virtual s32 getRowCount() const = 0;
    //! Inserts a row of empty cells; nothing past the count.
    virtual void addRow(u32 rowIndex) = 0;
    virtual void removeRow(u32 rowIndex) = 0;
    virtual void clearRows() = 0;
    virtual void swapRows(u32 rowIndexA, u32 rowIndexB) = 0;
    //! Column -1 is the active column.
    virtual void orderRows(s32 columnIndex = -1, EGUI_ORDERING_MODE mode = EGOM_NONE) = 0;
    //! The row and column at a screen point; -1 or unwritten where none.
    virtual void getRowColumn(u32 x, u32 y, s32& row, s32& column) = 0;
    virtual void setCellText(u32 rowIndex, u32 columnIndex, const wchar_t* text) = 0;
    virtual void setCellText(u32 rowIndex, u32 columnIndex, const wchar_t* text,
                             video::SColor color) = 0;
    virtual void setCellData(u32 rowIndex, u32 columnIndex, void* data) = 0;
    virtual void setCellColor(u32 rowIndex, u32 columnIndex, video::SColor color) = 0;
    //! Null out of range.
    virtual const wchar_t* getCellText(u32 rowIndex, u32 columnIndex) const = 0;
    virtual void* getCellData(u32 rowIndex, u32 columnIndex) const = 0;
    //! Removes every row and column.
    virtual void clear() = 0;
    //! EGUI_TABLE_DRAW_FLAGS bits.
    virtual void setDrawFlags(s32 flags) = 0;
    virtual s32 getDrawFlags() const = 0;
    virtual void setSelectableColumn(bool selectable) = 0;
    virtual bool getSelectableColumn() const = 0;
};

} // namespace gui
} // namespace viz
