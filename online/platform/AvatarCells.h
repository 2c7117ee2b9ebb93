#pragma once

#include <cstdint>
#include <vector>

namespace viz
{
namespace video
{
class IImage;
} // namespace video
} // namespace viz

//! The cells of an avatar: a picture's pixels, given row by row as they are
//! stored, turned upright by their Exif orientation (1 to 8), cut to the
//! centred square and averaged into at most side × side cells (a box
//! filter), so that the whole picture is never held. A square smaller than
//! the side keeps one cell a pixel.
class AvatarCells
{
public:
    //! The stored picture's size; an orientation outside 1 to 8 counts as 1.
    AvatarCells(int width, int height, int orientation, int side);

    //! Adds the RGBA pixels of stored row y found at columns first,
    //! first + step, ... of the row (an interlace pass fills a row in steps).
    void addRow(int y, const uint8_t* rgba, int first = 0, int step = 1);

    //! Cells a side.
    int cells() const { return m_cells; }
    //! The cells as an A8R8G8B8 image (colours weighted by their alpha); null
    //! for an empty picture.
    viz::video::IImage* image() const;

private:
    int m_width, m_height;
    int m_orientation;
    //! The upright picture's square: its side and its offsets.
    int m_square = 0, m_left = 0, m_top = 0;
    int m_cells = 0;
    //! Per stored column, its cell's share of the cell index (-1 outside the
    //! square): a column along an upright row, or a row times the cells.
    std::vector<int> m_columnIndex;
    //! Sums of red, green and blue times alpha and of alpha, per cell.
    std::vector<uint64_t> m_sums;
    std::vector<uint32_t> m_counts;

    //! The cell along one upright axis of a coordinate; -1 outside the square.
    int cellOf(int coordinate, int offset) const;
    bool transposed() const { return m_orientation >= 5; }
};
