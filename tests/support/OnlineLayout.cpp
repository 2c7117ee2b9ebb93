#include "tests/support/OnlineLayout.h"

#include <algorithm>
#include <cstdlib>

namespace test
{

namespace
{

//! How far a word on a picture keeps from its edges: a picture's border
//! lies within its box.
constexpr int kMargin = 2;

//! True when the boxes come closer than the gap: 0 when they overlap, 1
//! when they touch.
template <typename Box> bool meets(const SDrawnItem& a, const Box& b, int gap)
{
    return a.X < b.X + b.W + gap && b.X < a.X + a.W + gap && a.Y < b.Y + b.H + gap &&
           b.Y < a.Y + a.H + gap;
}

bool word(const SDrawnItem& item)
{
    return item.What[0] == '"';
}

bool wholeScreen(const SDrawnItem& item)
{
    return item.W >= 480 && item.H >= 320;
}

bool holds(const SDrawnItem& outer, const SDrawnItem& inner)
{
    return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.W <= outer.X + outer.W &&
           inner.Y + inner.H <= outer.Y + outer.H;
}

void grow(SDrawnItem& item, const SDraw& d)
{
    const int x1 = std::max(item.X + item.W, d.X + d.W);
    const int y1 = std::max(item.Y + item.H, d.Y + d.H);
    item.X = std::min(item.X, d.X);
    item.Y = std::min(item.Y, d.Y);
    item.W = x1 - item.X;
    item.H = y1 - item.Y;
}

//! Shrinks a word's box, its glyphs' cells, to the pixels its glyphs
//! change; false when they change none (hidden or clipped away).
bool inked(SDrawnItem& word, const std::vector<SRgb8>& with, const std::vector<SRgb8>& without)
{
    int x0 = 480, y0 = 320, x1 = -1, y1 = -1;
    for (int y = std::max(0, word.Y); y < std::min(320, word.Y + word.H); ++y)
        for (int x = std::max(0, word.X); x < std::min(480, word.X + word.W); ++x) {
            const SRgb8 &a = with[size_t(y) * 480 + size_t(x)],
                        &b = without[size_t(y) * 480 + size_t(x)];
            if (std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) < 48)
                continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    if (x1 < 0)
        return false;
    word.X = x0;
    word.Y = y0;
    word.W = x1 - x0 + 1;
    word.H = y1 - y0 + 1;
    return true;
}

std::string describe(const SDrawnItem& item)
{
    return item.What + " (" + std::to_string(item.X) + ", " + std::to_string(item.Y) + ", " +
           std::to_string(item.W) + " x " + std::to_string(item.H) + ")";
}

} // namespace

OnlineLayout::OnlineLayout(CVantor& main) : m_drawing(main)
{}

std::vector<SDrawnItem> OnlineLayout::items()
{
    struct SGroup
    {
        SDrawnItem Item;
        const SDraw* Last;
    };
    std::vector<SGroup> groups;
    m_drawing.paint(true);
    const std::vector<SRgb8> without = grabScreen();
    const std::vector<SDraw> draws = m_drawing.paint();
    const std::vector<SRgb8> with = grabScreen();
    for (const SDraw& d : draws) {
        if (!d.Measurable || d.W <= 0 || d.H <= 0)
            continue;
        SGroup* group = groups.empty() ? nullptr : &groups.back();
        const SDraw* last = group ? group->Last : nullptr;
        bool joins = false;
        if (last && d.Glyph)
            // Glyphs of a word meet; fonts drawn with a negative spacing
            // overlap, numbers are drawn from their right.
            joins = last->Glyph && last->Color == d.Color && std::abs(d.Y - last->Y) <= 3 &&
                    d.X <= last->X + last->W + 2 && d.X + d.W >= last->X - 2;
        else if (last && group->Item.W < 480 && d.W < 480)
            // A layer as wide as the screen stands alone.
            joins = !last->Glyph && last->Picture == d.Picture && meets(group->Item, d, 2);
        if (joins) {
            std::string& what = group->Item.What;
            what.insert(d.X < last->X ? 1 : what.size() - 1, d.Character);
            grow(group->Item, d);
            group->Item.Clipped = group->Item.Clipped || d.Clipped;
            group->Last = &d;
            // A layer over the whole screen hides or dims all before it.
            if (wholeScreen(group->Item))
                groups.erase(groups.begin(), groups.end() - 1);
            continue;
        }
        SDrawnItem item;
        item.What = d.Glyph ? "\"" + d.Character + "\"" : d.Picture ? "picture" : "rectangle";
        item.X = d.X;
        item.Y = d.Y;
        item.W = d.W;
        item.H = d.H;
        item.Clipped = d.Clipped;
        if (wholeScreen(item))
            groups.clear();
        groups.push_back({item, &d});
    }
    std::vector<SDrawnItem> out;
    for (SGroup& g : groups) {
        g.Item.Layer = g.Item.W >= 480;
        if (!word(g.Item) || inked(g.Item, with, without))
            out.push_back(g.Item);
    }
    return out;
}

std::vector<std::string> OnlineLayout::faults(const std::string& page)
{
    const std::vector<SDrawnItem> drawn = items();
    std::vector<std::string> out;
    const auto fault = [&](const SDrawnItem& a, const SDrawnItem& b) {
        out.push_back(page + ": " + describe(a) + " against " + describe(b));
    };
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const SDrawnItem &a = drawn[i], &b = drawn[j];
            if (a.Layer || b.Layer) {
                // A word may not cross the edge of a band, a stripe or a
                // separator.
                const SDrawnItem &layer = a.Layer ? a : b, &other = a.Layer ? b : a;
                if (!layer.Layer || !word(other) || other.Clipped)
                    continue;
                const auto crosses = [&](int edge) {
                    return other.Y < edge && edge < other.Y + other.H;
                };
                if (crosses(layer.Y) || crosses(layer.Y + layer.H))
                    fault(a, b);
                continue;
            }
            if (holds(a, b) || holds(b, a)) {
                // A word on a picture keeps off its edges.
                const SDrawnItem &outer = holds(a, b) ? a : b, &inner = holds(a, b) ? b : a;
                if (word(inner) && !inner.Clipped && !word(outer) &&
                    (inner.X < outer.X + kMargin || inner.Y < outer.Y + kMargin ||
                     inner.X + inner.W > outer.X + outer.W - kMargin ||
                     inner.Y + inner.H > outer.Y + outer.H - kMargin))
                    fault(a, b);
                continue;
            }
            // Side by side, a word may not touch a picture.
            const bool beside = a.Y < b.Y + b.H && b.Y < a.Y + a.H;
            if (meets(a, b, word(a) != word(b) && beside ? 1 : 0))
                fault(a, b);
        }
    return out;
}

} // namespace test
