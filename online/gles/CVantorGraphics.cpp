/*
 * Does the device-independent part of 2-D drawing: it cuts shapes to m_clip and hands what is left
 * to virtual methods that a subclass supplies. DrawImage turns an anchor into a corner and goes
 * through DrawRegion, which ends in DrawRegion_NoClip_NoTranslat; DrawLine likewise ends in
 * DrawLine_NoClip_NoTranslat. FillTriangle is built from FillRect and DrawLine. The clip is
 * half-open, with right and bottom just outside it, and SaveClip keeps a single copy for LoadClip.
 */
#include "online/gles/CVantorGraphics.h"

#include <algorithm>
#include <cstdint>

#include "online/gles/CVantorImage.h"

namespace vantor
{

namespace
{

int16_t saturate(long long value)
{
    // Clip edges are 16-bit, so a value out of range sticks at the limit instead of wrapping to
    // the other side.
    return static_cast<int16_t>(std::clamp<long long>(value, INT16_MIN, INT16_MAX));
}

//! Cohen–Sutherland region code of a point relative to a w × h box.
int regionCode(long long x, long long y, long long w, long long h)
{
    // Bits 1 and 2 mean above and below, 4 and 8 right and left; 0 is inside. Coordinates equal to
    // w or h are outside, as the box is half-open.
    int code = 0;
    if (y < 0)
        code |= 1;
    else if (y >= h)
        code |= 2;
    if (x >= w)
        code |= 4;
    else if (x < 0)
        code |= 8;
    return code;
}

//! Cuts a region's span on one screen axis to [low, high): the source moves
//! by what is cut off the start, or off the end when the axis is mirrored.
void clipSpan(int& at, int& size, int& source, bool mirror, int low, int high)
{
    // With at -10, size 30, source 5 and low 0, this gives at 0, size 20 and source 15. Mirrored,
    // source stays 5, because the part cut off shows the far end of the source.
    if (at < low) {
        const int d = low - at;
        size -= d;
        at = low;
        if (!mirror)
            source += d;
    }
    if (static_cast<long long>(at) + size > high) {
        // A span wholly past the end gets a negative size: at 500, size 30 and high 480 leave -20.
        // The caller must test for that.
        const int d = static_cast<int>(static_cast<long long>(at) + size - high);
        size -= d;
        if (mirror)
            source += d;
    }
}

} // namespace

int CVantorGraphics::TransformToFlag(int transform)
{
    // Indexed by transform, with bits 1 mirror in x, 2 mirror in y and 4 quarter turn. Transform 6
    // gives 7, a quarter turn plus both mirrors, which is a three-quarter turn.
    static const int flag[8] = {0, 2, 1, 3, 6, 4, 7, 5};
    return transform >= 0 && transform < 8 ? flag[transform] : 0;
}

void CVantorGraphics::SetClip(int x, int y, int width, int height)
{
    long long left = x, top = std::max(0, y);
    long long right = static_cast<long long>(x) + width;
    // Taken from the y passed in, not the limited top: y -10 and height 50 give rows 0 to 40.
    long long bottom = static_cast<long long>(y) + height;
    if (m_pTarget) {
        right = std::min<long long>(right, m_pTarget->m_iWidth);
        bottom = std::min<long long>(bottom, m_pTarget->m_iHeight);
    }
    m_clip = {saturate(left), saturate(top), saturate(right), saturate(bottom)};
}

void CVantorGraphics::ResetClip()
{
    // Without a target the clip is empty.
    m_clip = {0, 0, saturate(m_pTarget ? m_pTarget->m_iWidth : 0),
              saturate(m_pTarget ? m_pTarget->m_iHeight : 0)};
}

void CVantorGraphics::SaveClip()
{
    // There is one slot, so a second save before LoadClip loses the first.
    m_savedClip = m_clip;
}

void CVantorGraphics::LoadClip()
{
    // Goes through the virtual SetClip, so the subclass's own limits apply again, as does the size
    // of the target set now.
    SetClip(m_savedClip.left, m_savedClip.top, m_savedClip.right - m_savedClip.left,
            m_savedClip.bottom - m_savedClip.top);
}

void CVantorGraphics::DrawRegion(const CVantorImage* image, int sx, int sy, int width, int height,
                                 int transform, int x, int y, unsigned value)
{
    if (!image)
        return;
    const int flags = TransformToFlag(transform);
    const bool mirrorX = flags & 1, mirrorY = flags & 2, turn = flags & 4;
    // The screen's horizontal extent and the source coordinate it moves.
    int& across = turn ? height : width;
    int& down = turn ? width : height;
    // These are references to the parameters, so what clipSpan cuts reaches the final draw call
    // directly.
    int& acrossSource = turn ? sy : sx;
    int& downSource = turn ? sx : sy;
    const bool acrossMirror = turn ? mirrorY : mirrorX;
    const bool downMirror = turn ? mirrorX : mirrorY;

    clipSpan(x, across, acrossSource, acrossMirror, m_clip.left, m_clip.right);
    clipSpan(y, down, downSource, downMirror, m_clip.top, m_clip.bottom);
    if (width > 0 && height > 0)
        DrawRegion_NoClip_NoTranslat(image, sx, sy, width, height, transform, x, y, value);
}

void CVantorGraphics::DrawImage(const CVantorImage* image, int x, int y, int anchor)
{
    if (!image)
        return;
    const int width = image->m_iWidth, height = image->m_iHeight;
    // Centre wins over right, and below over bottom, if both bits are set. A centred width of 33
    // moves x by 16.
    if (anchor & 1)
        x -= width / 2;
    else if (anchor & 8)
        x -= width;
    if (anchor & 2)
        y -= height / 2;
    else if (anchor & 32)
        y -= height;
    DrawRegion(image, 0, 0, width, height, 0, x, y, 0);
}

void CVantorGraphics::DrawLine(int x1, int y1, int x2, int y2)
{
    const long long w = m_clip.right - m_clip.left, h = m_clip.bottom - m_clip.top;
    long long ax = x1 - m_clip.left, ay = y1 - m_clip.top;
    long long bx = x2 - m_clip.left, by = y2 - m_clip.top;
    int codeA = regionCode(ax, ay, w, h), codeB = regionCode(bx, by, w, h);
    while (codeA | codeB) {
        // A shared bit puts both ends beyond the same edge, so nothing can show. Past this test
        // the ends lie on different sides of the edge being cut, so the divisors below are not 0.
        if (codeA & codeB)
            return;
        const bool first = codeA != 0;
        const int code = first ? codeA : codeB;
        long long x = 0, y = 0;
        if (code & 1) {
            y = 0;
            // A line from (10, -10) to (30, 10) enters at x = 10 + 20 * 10 / 20 = 20.
            x = ax + (bx - ax) * (0 - ay) / (by - ay);
        } else if (code & 2) {
            // The last row inside; h itself would still count as outside.
            y = h - 1;
            x = ax + (bx - ax) * (h - 1 - ay) / (by - ay);
        } else if (code & 4) {
            x = w - 1;
            y = ay + (by - ay) * (w - 1 - ax) / (bx - ax);
        } else {
            x = 0;
            y = ay + (by - ay) * (0 - ax) / (bx - ax);
        }
        if (first) {
            ax = x;
            ay = y;
            codeA = regionCode(ax, ay, w, h);
        } else {
            bx = x;
            by = y;
            codeB = regionCode(bx, by, w, h);
        }
    }
    DrawLine_NoClip_NoTranslat(int(ax + m_clip.left), int(ay + m_clip.top), int(bx + m_clip.left),
                               int(by + m_clip.top));
}

void CVantorGraphics::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3)
{
    const int xs[3] = {x1, x2, x3}, ys[3] = {y1, y2, y3};
    const int top = std::min({y1, y2, y3});
    // Limits the fill to 319 rows, however far apart the vertices are.
    const int bottom = std::min(std::max({y1, y2, y3}), top + 318);
    for (int y = top; y <= bottom; ++y) {
        // Starts reversed, so a row that no edge touches has from above to and is skipped.
        long long from = INT32_MAX, to = INT32_MIN;
        for (int e = 0; e < 3; ++e) {
            const int ax = xs[e], ay = ys[e], bx = xs[(e + 1) % 3], by = ys[(e + 1) % 3];
            if (y < std::min(ay, by) || y > std::max(ay, by))
                continue;
            // A level edge gives both its ends, as the formula below would divide by 0.
            if (ay == by) {
                from = std::min<long long>({from, ax, bx});
                to = std::max<long long>({to, ax, bx});
                continue;
            }
            // For (0,0), (10,0), (0,10) at y 5, the edges give x 5 and 0, so FillRect gets x 0 and
            // width 6, both ends included.
            const long long x = ax + static_cast<long long>(bx - ax) * (y - ay) / (by - ay);
            from = std::min(from, x);
            to = std::max(to, x);
        }
        if (from <= to)
            FillRect(int(from), y, int(to - from + 1), 1);
    }
    DrawLine(x1, y1, x2, y2);
    DrawLine(x2, y2, x3, y3);
    DrawLine(x3, y3, x1, y1);
}

} // namespace vantor
