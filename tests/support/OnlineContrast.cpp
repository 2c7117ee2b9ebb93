#include "tests/support/OnlineContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "online/game/CVantor.h"
#include "online/game/VantorState.h"
#include "online/gles/CVantorGraphicsGL.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "platform/gl/GLDispatch.h"
#include "tests/support/GLTest.h"
#include "tests/support/OnlineTest.h"

namespace test
{

namespace
{

//! One picture or rectangle drawn, as it reached the screen.
struct SDraw
{
    bool Glyph = false;
    bool Measurable = true; // drawn with no turn or 3-D view in force
    int X = 0, Y = 0, W = 0, H = 0;
    uint32_t Color = 0;
    bool Modulate = false;
    std::string Character;
};

//! The section's graphics that record what they draw and can leave the
//! fonts' glyphs out.
class CSpyGraphics : public vantor::CVantorGraphicsGL
{
public:
    CSpyGraphics(const std::set<const vantor::CVantorImage*>& glyphs,
                 const std::map<std::tuple<int, int, int, int>, std::string>& characters)
        : m_glyphPictures(glyphs), m_characters(characters)
    {}

    void DrawRegion_NoClip_NoTranslat(const vantor::CVantorImage* image, int sx, int sy, int width,
                                      int height, int transform, int x, int y,
                                      unsigned value) override
    {
        const bool glyph = m_glyphPictures.count(image) != 0;
        record(glyph, x, y, width, height);
        if (glyph) {
            const auto known = m_characters.find({sx, sy, width, height});
            Draws.back().Character = known == m_characters.end() ? "?" : known->second;
        }
        if (!(glyph && WithoutGlyphs))
            CVantorGraphicsGL::DrawRegion_NoClip_NoTranslat(image, sx, sy, width, height, transform,
                                                            x, y, value);
    }
    void FillRect(int x, int y, int width, int height) override
    {
        record(false, x, y, width, height);
        CVantorGraphicsGL::FillRect(x, y, width, height);
    }
    void BeginScale(float sx, float sy, int cx, int cy) override
    {
        m_scales.push_back({sx, sy, float(cx), float(cy)});
        CVantorGraphicsGL::BeginScale(sx, sy, cx, cy);
    }
    void EndScale() override
    {
        if (!m_scales.empty())
            m_scales.pop_back();
        CVantorGraphicsGL::EndScale();
    }
    void BeginRotate(float angle, int cx, int cy) override
    {
        ++m_unmeasurable;
        CVantorGraphicsGL::BeginRotate(angle, cx, cy);
    }
    void EndRotate() override
    {
        --m_unmeasurable;
        CVantorGraphicsGL::EndRotate();
    }
    void BeginDraw3D() override
    {
        ++m_unmeasurable;
        CVantorGraphicsGL::BeginDraw3D();
    }
    void EndDraw3D() override
    {
        --m_unmeasurable;
        CVantorGraphicsGL::EndDraw3D();
    }

    bool WithoutGlyphs = false;
    std::vector<SDraw> Draws;

private:
    void record(bool glyph, int x, int y, int width, int height)
    {
        // Scales in force, innermost first, move the box about their centres.
        float x0 = float(x), y0 = float(y), x1 = float(x + width), y1 = float(y + height);
        for (auto s = m_scales.rbegin(); s != m_scales.rend(); ++s) {
            x0 = s->Cx + (x0 - s->Cx) * s->Sx;
            x1 = s->Cx + (x1 - s->Cx) * s->Sx;
            y0 = s->Cy + (y0 - s->Cy) * s->Sy;
            y1 = s->Cy + (y1 - s->Cy) * s->Sy;
        }
        SDraw draw;
        draw.Glyph = glyph;
        draw.Measurable = m_unmeasurable == 0;
        draw.X = int(std::floor(std::min(x0, x1)));
        draw.Y = int(std::floor(std::min(y0, y1)));
        draw.W = int(std::ceil(std::max(x0, x1))) - draw.X;
        draw.H = int(std::ceil(std::max(y0, y1))) - draw.Y;
        draw.Color = m_color;
        draw.Modulate = m_bModulate;
        Draws.push_back(draw);
    }

    struct SScale
    {
        float Sx, Sy, Cx, Cy;
    };
    const std::set<const vantor::CVantorImage*>& m_glyphPictures;
    const std::map<std::tuple<int, int, int, int>, std::string>& m_characters;
    std::vector<SScale> m_scales;
    int m_unmeasurable = 0;
};

//! The landscape screen as RGB rows, top first.
std::vector<SRgb8> grabScreen()
{
    std::vector<uint8_t> portrait(size_t(GLTest::Width) * GLTest::Height * 4);
    platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    platform::gl.glReadPixels(0, 0, GLTest::Width, GLTest::Height, GL_RGBA, GL_UNSIGNED_BYTE,
                              portrait.data());
    // Landscape (x, y) is the portrait pixel (319 - y, x), rows from the top.
    std::vector<SRgb8> out(480 * 320);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            const uint8_t* p =
                &portrait[(size_t(GLTest::Height - 1 - x) * GLTest::Width + size_t(319 - y)) * 4];
            out[size_t(y) * 480 + size_t(x)] = {p[0], p[1], p[2]};
        }
    return out;
}

bool intersects(const SDraw& a, int x, int y, int w, int h)
{
    return a.X < x + w && x < a.X + a.W && a.Y < y + h && y < a.Y + a.H;
}

} // namespace

bool measureText(const std::vector<SRgb8>& with, const std::vector<SRgb8>& without, int width,
                 SDrawnText& t)
{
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
            const auto lay = [&](uint8_t c, uint8_t g) {
                return uint8_t(std::lround(g + (c - g) * a));
            };
            const SRgb8 ink{lay(colour.R, ground.R), lay(colour.G, ground.G),
                            lay(colour.B, ground.B)};
            // The channel that tells the text from the ground best says how
            // much of the pixel the text covers.
            const int full[3] = {ink.R - ground.R, ink.G - ground.G, ink.B - ground.B};
            const int seen[3] = {drawn.R - ground.R, drawn.G - ground.G, drawn.B - ground.B};
            int c = 0;
            for (int k = 1; k < 3; ++k)
                if (std::abs(full[k]) > std::abs(full[c]))
                    c = k;
            if (std::abs(full[c]) >= 4 && 2 * seen[c] * (full[c] < 0 ? -1 : 1) >= std::abs(full[c]))
                covered.push_back({contrastRatio(ink, ground), ink, ground});
        }
    const bool shows = !covered.empty();
    if (!shows) {
        const SRgb8 ground = height > 0
                                 ? without[size_t(std::clamp(t.Y, 0, height - 1)) * size_t(width) +
                                           size_t(std::clamp(t.X, 0, width - 1))]
                                 : SRgb8{};
        covered.push_back({contrastRatio(colour, ground), colour, ground});
    }
    std::sort(covered.begin(), covered.end(),
              [](const SPixelRatio& l, const SPixelRatio& r) { return l.Ratio < r.Ratio; });
    const SPixelRatio& tenth = covered[covered.size() / 10];
    t.Ratio = tenth.Ratio;
    t.Ink = tenth.Ink;
    t.Ground = tenth.Ground;
    return shows;
}

OnlineContrast::OnlineContrast(CVantor& main) : m_main(main)
{
    // Every font's glyph of each character it draws, by its place in the
    // picture: each drawn alone through graphics that only record.
    for (int font = 0; font < CVantor::kFonts; ++font) {
        CVantorFont* f = main.GetFont(font);
        if (!f)
            continue;
        for (unsigned code = 33; code < 256; ++code) {
            if (code >= 127 && code < 161)
                continue;
            std::string text;
            if (code < 128) {
                text = char(code);
            } else {
                text += char(0xC0 | (code >> 6));
                text += char(0x80 | (code & 0x3F));
            }
            RecordingGraphics recording;
            f->DrawString(&recording, text.c_str(), 100, 100, 20);
            if (recording.Calls.size() == 1) {
                const SDrawCall& c = recording.Calls[0];
                m_glyphs.emplace(std::make_tuple(c.sx, c.sy, c.width, c.height), text);
            }
        }
    }
}

std::vector<SDrawnText> OnlineContrast::texts()
{
    std::set<const vantor::CVantorImage*> pictures;
    for (int font = 0; font < CVantor::kFonts; ++font)
        if (CVantorFont* f = m_main.GetFont(font); f && f->m_pSprite)
            pictures.insert(f->m_pSprite->m_pImage);
    CSpyGraphics spy(pictures, m_glyphs);
    vantor::CVantorGraphicsGL* own = m_main.m_pGraphics;
    m_main.m_pGraphics = &spy;
    const auto paint = [&]() {
        spy.Draws.clear();
        spy.BeginDraw2D(320, 480);
        spy.ResetClip();
        if (VantorState* top = m_main.GetCurState())
            top->Paint();
        spy.EndDraw2D();
        return grabScreen();
    };
    const std::vector<SRgb8> without = [&] {
        spy.WithoutGlyphs = true;
        const std::vector<SRgb8> picture = paint();
        spy.WithoutGlyphs = false;
        return picture;
    }();
    const std::vector<SRgb8> with = paint();
    m_main.m_pGraphics = own;

    // Glyphs drawn one after another on a line in one colour make a text.
    struct SRun
    {
        size_t First, Last;
        SDrawnText Text;
        bool Measurable = true;
    };
    std::vector<SRun> runs;
    int lastRight = 0;
    for (size_t i = 0; i < spy.Draws.size(); ++i) {
        const SDraw& d = spy.Draws[i];
        if (!d.Glyph)
            continue;
        SRun* run = runs.empty() ? nullptr : &runs.back();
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
        // opaque picture may hide it.
        bool overlaid = false, later = false;
        for (size_t j = run.Last + 1; j < spy.Draws.size(); ++j) {
            const SDraw& d = spy.Draws[j];
            if (d.Glyph || !intersects(d, t.X, t.Y, t.W, t.H))
                continue;
            later = true;
            const uint32_t alpha = d.Color >> 24;
            overlaid = overlaid || (d.Modulate && alpha > 0 && alpha < 255);
        }
        if (!measureText(with, without, 480, t) && later && !overlaid)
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
