/*
 * Finds the texts on a screen that contrast too little with their ground. The screen is painted
 * twice, without and with glyphs; the glyph draws of the second painting are joined into runs, and
 * measureText compares the two pictures inside each run's box. Draws that follow a run decide
 * whether it is dropped as hidden or marked as overlaid, and faults lists the unmarked texts under
 * a minimum. The screen must not change between the paintings, or the change could be taken for
 * text.
 */
#include "tests/support/OnlineContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace test
{

namespace
{

bool intersects(const SDraw& a, int x, int y, int w, int h)
{
    // Touching edges do not count: a draw that ends at x = 10 does not meet a box that starts at
    // 10.
    return a.X < x + w && x < a.X + a.W && a.Y < y + h && y < a.Y + a.H;
}

} // namespace

bool measureText(const std::vector<SRgb8>& with, const std::vector<SRgb8>& without, int width,
                 SDrawnText& t)
{
    // Both pictures must have the same size, as one index serves both. A width of 0 gives height
    // 0, and so no pixels.
    const int height = width > 0 ? int(without.size()) / width : 0;
    const double a = double(t.Color >> 24) / 255.0;
    const SRgb8 colour{uint8_t(t.Color >> 16), uint8_t(t.Color >> 8), uint8_t(t.Color)};
    struct SPixelRatio
    {
        double Ratio;
        SRgb8 Ink, Ground;
    };
    std::vector<SPixelRatio> covered;
    for (int y = std::max(0, t.Y); y < std::min(height, t.Y + t.H); ++y)
        for (int x = std::max(0, t.X); x < std::min(width, t.X + t.W); ++x) {
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            const SRgb8 ground = without[at], drawn = with[at];
            const SRgb8 ink = laidOver(colour, a, ground);
            // The channel that tells the text from the ground best says how
            // much of the pixel the text covers.
            const int full[3] = {ink.R - ground.R, ink.G - ground.G, ink.B - ground.B};
            const int seen[3] = {drawn.R - ground.R, drawn.G - ground.G, drawn.B - ground.B};
            int c = 0;
            for (int k = 1; k < 3; ++k)
                if (std::abs(full[k]) > std::abs(full[c]))
                    c = k;
            // The pixel must have gone at least half the way from ground to ink, in the ink's
            // direction. From 200 to 0, a drawn 90 has gone 110 and counts; a drawn 120 has gone
            // 80 and does not. A channel that differs by less than 4 is too close to judge by.
            if (std::abs(full[c]) >= 4 && 2 * seen[c] * (full[c] < 0 ? -1 : 1) >= std::abs(full[c]))
                covered.push_back({contrastRatio(ink, ground), ink, ground});
        }
    const bool shows = !covered.empty();
    // Adds one entry so that the pick below has something to take; the corner is clamped because
    // the box may lie outside the picture.
    if (!shows) {
        const SRgb8 ground = height > 0
                                 ? without[size_t(std::clamp(t.Y, 0, height - 1)) * size_t(width) +
                                           size_t(std::clamp(t.X, 0, width - 1))]
                                 : SRgb8{};
        covered.push_back({contrastRatio(colour, ground), colour, ground});
    }
    std::sort(covered.begin(), covered.end(),
              [](const SPixelRatio& l, const SPixelRatio& r) { return l.Ratio < r.Ratio; });
    // Sorted from worst to best: of 50 pixels entry 5 is taken, a ratio that 45 of them reach.
    // With fewer than ten pixels it is the worst one.
    const SPixelRatio& tenth = covered[covered.size() / 10];
    t.Ratio = tenth.Ratio;
    t.Ink = tenth.Ink;
    t.Ground = tenth.Ground;
    return shows;
}

OnlineContrast::OnlineContrast(CVantor& main) : m_drawing(main)
{}

std::vector<SDrawnText> OnlineContrast::texts()
{
    m_drawing.paint(true);
    const std::vector<SRgb8> without = grabScreen();
    const std::vector<SDraw> draws = m_drawing.paint();
    const std::vector<SRgb8> with = grabScreen();

    // Glyphs drawn one after another on a line in one colour make a text.
    struct SRun
    {
        size_t First, Last;
        SDrawnText Text;
        bool Measurable = true;
    };
    std::vector<SRun> runs;
    int lastRight = 0;
    for (size_t i = 0; i < draws.size(); ++i) {
        const SDraw& d = draws[i];
        if (!d.Glyph)
            continue;
        SRun* run = runs.empty() ? nullptr : &runs.back();
        // The draw indices must follow on, so a picture drawn in between ends the run. After a
        // glyph ending at x = 100, one 10 high joins if it starts from 98 to 120.
        const bool joins = run && run->Last + 1 == i && run->Text.Color == d.Color &&
                           std::abs(d.Y - run->Text.Y) <= 3 && d.X >= lastRight - 2 &&
                           d.X - lastRight <= 2 * d.H;
        if (!joins) {
            runs.push_back({i, i, {}});
            run = &runs.back();
            run->Text.X = d.X;
            run->Text.Y = d.Y;
            run->Text.Color = d.Modulate ? d.Color : 0xFFFFFFFF;
        } else {
            // Glyphs are one pixel apart; a wider gap is a space.
            if (d.X - lastRight > 2)
                run->Text.Text += ' ';
            // The far edges are worked out before X and Y move, as W and H still count from the
            // old corner.
            const int x1 = std::max(run->Text.X + run->Text.W, d.X + d.W);
            const int y1 = std::max(run->Text.Y + run->Text.H, d.Y + d.H);
            run->Text.X = std::min(run->Text.X, d.X);
            run->Text.Y = std::min(run->Text.Y, d.Y);
            run->Text.W = x1 - run->Text.X;
            run->Text.H = y1 - run->Text.Y;
        }
        if (run->First == i) {
            run->Text.W = d.W;
            run->Text.H = d.H;
        }
        run->Text.Text += d.Character;
        run->Last = i;
        run->Measurable = run->Measurable && d.Measurable;
        lastRight = d.X + d.W;
    }

    std::vector<SDrawnText> out;
    for (SRun& run : runs) {
        SDrawnText& t = run.Text;
        if (!run.Measurable)
            continue;
        // What is drawn later over the text: a translucent layer dims it, an
        // opaque picture may hide it. A text of which nothing shows is hidden
        // only where later draws cover all of its box; one of its ground's
        // colour that something merely touches is measured.
        bool overlaid = false;
        // One flag for each pixel of the box, so several pictures can hide a text together.
        std::vector<bool> hidden(size_t(std::max(0, t.W)) * size_t(std::max(0, t.H)), false);
        for (size_t j = run.Last + 1; j < draws.size(); ++j) {
            const SDraw& d = draws[j];
            if (d.Glyph || !intersects(d, t.X, t.Y, t.W, t.H))
                continue;
            const uint32_t alpha = d.Color >> 24;
            const bool translucent = d.Modulate && alpha > 0 && alpha < 255;
            overlaid = overlaid || translucent;
            if (translucent)
                continue;
            for (int y = std::max(d.Y, t.Y); y < std::min(d.Y + d.H, t.Y + t.H); ++y)
                for (int x = std::max(d.X, t.X); x < std::min(d.X + d.W, t.X + t.W); ++x)
                    hidden[size_t(y - t.Y) * size_t(t.W) + size_t(x - t.X)] = true;
        }
        const bool covered =
            !hidden.empty() && std::find(hidden.begin(), hidden.end(), false) == hidden.end();
        // measureText stands first because it has to run for each text to fill in Ratio, Ink and
        // Ground. Full cover alone does not drop a text, as the text may still show through a
        // picture.
        if (!measureText(with, without, 480, t) && covered && !overlaid)
            continue; // hidden by what came later
        t.Covered = overlaid;
        out.push_back(t);
    }
    return out;
}

std::vector<std::string> OnlineContrast::faults(const std::string& page, double minimum)
{
    std::vector<std::string> out;
    for (const SDrawnText& t : texts()) {
        // The comparison uses the unrounded ratio: 4.46 against a minimum of 4.5 is listed, though
        // it prints as 4.5:1.
        if (t.Covered || t.Ratio >= minimum)
            continue;
        char line[512];
        std::snprintf(line, sizeof(line),
                      "%s: \"%s\" at (%d, %d): %.1f:1, (%d,%d,%d) on (%d,%d,%d)", page.c_str(),
                      t.Text.c_str(), t.X, t.Y, t.Ratio, t.Ink.R, t.Ink.G, t.Ink.B, t.Ground.R,
                      t.Ground.G, t.Ground.B);
        out.push_back(line);
    }
    return out;
}

} // namespace test
