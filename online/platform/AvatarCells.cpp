/*
 * Shrinks a picture to a small upright square from running sums, one stored row at a time. The
 * constructor fixes the square and gives each stored column its share of a cell index; addRow
 * works out the row's share, adds the two and sums the pixels into that cell. image then divides
 * the sums into colours. Rows may come in any order or in pieces, but a pixel given twice counts
 * twice.
 */
#include "online/platform/AvatarCells.h"

#include <algorithm>

#include "engine/VizMemory.h"
#include "engine/video/CImage.h"

AvatarCells::AvatarCells(int width, int height, int orientation, int side)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_orientation(orientation >= 1 && orientation <= 8 ? orientation : 1)
{
    // Orientations 5 to 8 stand the stored picture on its side.
    const int uprightWidth = transposed() ? m_height : m_width;
    const int uprightHeight = transposed() ? m_width : m_height;
    // Orientation 6 on a stored 400 by 300 picture gives 300 by 400 upright, so the square is 300
    // with left 0 and top 50.
    m_square = std::min(uprightWidth, uprightHeight);
    m_left = (uprightWidth - m_square) / 2;
    m_top = (uprightHeight - m_square) / 2;
    m_cells = std::min(m_square, std::max(side, 0));
    if (m_cells <= 0)
        return;

    // A stored row runs along an upright row for 1 to 4 (mirrored for 2
    // and 3) and down an upright column for 5 to 8 (upwards for 7 and 8).
    const bool reversed =
        m_orientation == 2 || m_orientation == 3 || m_orientation == 7 || m_orientation == 8;
    m_columnIndex.resize(size_t(m_width));
    for (int x = 0; x < m_width; ++x) {
        const int along = reversed ? m_width - 1 - x : x;
        const int cell = cellOf(along, transposed() ? m_top : m_left);
        // When transposed, a stored column picks the cell's row, hence the factor; addRow then
        // adds the bare column.
        m_columnIndex[size_t(x)] = cell < 0 ? -1 : transposed() ? cell * m_cells : cell;
    }
    m_sums.assign(size_t(m_cells) * m_cells * 4, 0);
    m_counts.assign(size_t(m_cells) * m_cells, 0);
}

int AvatarCells::cellOf(int coordinate, int offset) const
{
    const int inside = coordinate - offset;
    if (inside < 0 || inside >= m_square)
        return -1;
    // Since m_cells never exceeds m_square, no cell is left without coordinates; 299 of 300 into
    // 100 cells gives 99.
    return int(int64_t(inside) * m_cells / m_square);
}

void AvatarCells::addRow(int y, const uint8_t* rgba, int first, int step)
{
    if (m_cells <= 0 || y < 0 || y >= m_height || !rgba || step <= 0 || first < 0)
        return;
    // The stored row is one upright row (1 to 4) or column (5 to 8).
    const bool flipped =
        m_orientation == 3 || m_orientation == 4 || m_orientation == 6 || m_orientation == 7;
    // With orientation 6 the first stored row is the rightmost upright column.
    const int across = flipped ? m_height - 1 - y : y;
    const int cell = cellOf(across, transposed() ? m_left : m_top);
    if (cell < 0)
        return;
    const int rowIndex = transposed() ? cell : cell * m_cells;
    for (int x = first; x < m_width; x += step) {
        const int column = m_columnIndex[size_t(x)];
        if (column < 0)
            continue;
        const size_t at = size_t(rowIndex + column);
        const uint8_t* p = rgba + size_t(x) * 4;
        const uint64_t alpha = p[3];
        uint64_t* sum = &m_sums[at * 4];
        sum[0] += p[0] * alpha;
        sum[1] += p[1] * alpha;
        sum[2] += p[2] * alpha;
        sum[3] += alpha;
        ++m_counts[at];
    }
}

viz::video::IImage* AvatarCells::image() const
{
    if (m_cells <= 0)
        return nullptr;
    viz::video::CImage* out = VIZ_NEW viz::video::CImage(
        viz::video::ECF_A8R8G8B8, viz::core::dimension2d<viz::s32>(m_cells, m_cells));
    if (!out)
        return nullptr;
    const auto rounded = [](uint64_t sum, uint64_t count) {
        // A wholly clear cell has no alpha to divide by, so its colours become 0.
        return count ? uint32_t((sum + count / 2) / count) : 0u;
    };
    for (int cy = 0; cy < m_cells; ++cy) {
        for (int cx = 0; cx < m_cells; ++cx) {
            const size_t at = size_t(cy) * m_cells + cx;
            const uint64_t* sum = &m_sums[at * 4];
            const uint32_t alpha = rounded(sum[3], m_counts[at]);
            // Dividing by the alpha sum keeps clear pixels from darkening the colour: red 200 at
            // alpha 255 beside a clear pixel stays 200, with alpha 128.
            const uint32_t red = rounded(sum[0], sum[3]);
            const uint32_t green = rounded(sum[1], sum[3]);
            const uint32_t blue = rounded(sum[2], sum[3]);
            out->setPixel(viz::u32(cx), viz::u32(cy), viz::video::SColor(alpha, red, green, blue));
        }
    }
    return out;
}
