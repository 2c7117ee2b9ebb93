/*
 * Swaps a recording graphics object into the main object for one paint of its top state, so that
 * regions and filled rectangles are drawn and also leave their boxes in landscape coordinates. The
 * constructor first draws the fonts' characters one by one through RecordingGraphics, which gives
 * a map from a glyph's place in the font picture to its text; a later paint looks its glyphs up
 * there. grabScreen reads the frame buffer as it stands, so a caller that compares two paints has
 * to grab after the first and before the second, as OnlineLayout::items does.
 */
#include "tests/support/OnlineDrawing.h"

#include <algorithm>
#include <cmath>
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
        // A region counts as a glyph when it comes from a font's picture. It is recorded even when
        // WithoutGlyphs keeps it off the screen: leaving glyphs out changes the picture, not the
        // list.
        const bool glyph = m_glyphPictures.count(image) != 0;
        record(glyph, image, x, y, width, height);
        if (glyph) {
            // record has just added one entry, so Draws.back() is this glyph. A source box that
            // differs from the mapped ones in any of its four numbers gives "?".
            const auto known = m_characters.find({sx, sy, width, height});
            Draws.back().Character = known == m_characters.end() ? "?" : known->second;
        }
        if (!(glyph && WithoutGlyphs))
            CVantorGraphicsGL::DrawRegion_NoClip_NoTranslat(image, sx, sy, width, height, transform,
                                                            x, y, value);
    }
    void FillRect(int x, int y, int width, int height) override
    {
        // As the rectangle is filled: inside the clip.
        const int left = std::max(x, int(m_clip.left)), top = std::max(y, int(m_clip.top));
        const int right = std::min(x + width, int(m_clip.right));
        const int bottom = std::min(y + height, int(m_clip.bottom));
        // A rectangle wholly outside the clip leaves no entry. With a clip from y 40 to 280, a
        // fill at y 20 of height 30 is recorded at y 40 with height 10; it then meets the clip's
        // edge, so record marks it Clipped.
        if (right > left && bottom > top)
            record(false, nullptr, left, top, right - left, bottom - top);
        CVantorGraphicsGL::FillRect(x, y, width, height);
    }
    void BeginScale(float sx, float sy, int cx, int cy) override
    {
        m_scales.push_back({sx, sy, float(cx), float(cy)});
        CVantorGraphicsGL::BeginScale(sx, sy, cx, cy);
    }
    void EndScale() override
    {
        // pop_back on an empty vector is undefined, so an end without a beginning leaves the list
        // alone.
        if (!m_scales.empty())
            m_scales.pop_back();
        CVantorGraphicsGL::EndScale();
    }
    void BeginRotate(float angle, int cx, int cy) override
    {
        // A count rather than a flag, since a turn and a 3-D view may be nested: draws stay
        // unmeasurable until the last of them has ended.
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
    void record(bool glyph, const void* picture, int x, int y, int width, int height)
    {
        // Scales in force, innermost first, move the box about their centres.
        float x0 = float(x), y0 = float(y), x1 = float(x + width), y1 = float(y + height);
        // The order matters. With an inner scale of 2 about 0 and an outer one of 0.5 about 100, x
        // 30 goes to 60 and then to 80; taken the other way round it would end at 130.
        for (auto s = m_scales.rbegin(); s != m_scales.rend(); ++s) {
            x0 = s->Cx + (x0 - s->Cx) * s->Sx;
            x1 = s->Cx + (x1 - s->Cx) * s->Sx;
            y0 = s->Cy + (y0 - s->Cy) * s->Sy;
            y1 = s->Cy + (y1 - s->Cy) * s->Sy;
        }
        SDraw draw;
        const bool narrow =
            m_clip.left > 0 || m_clip.top > 0 || m_clip.right < 480 || m_clip.bottom < 320;
        // Meeting the edge is enough, as a box that ends there may have been cut by the caller.
        // With a clip from y 40 to 280, a box at y 260 of height 20 counts as clipped although it
        // just fits.
        draw.Clipped = narrow && (x <= m_clip.left || y <= m_clip.top ||
                                  x + width >= m_clip.right || y + height >= m_clip.bottom);
        draw.Glyph = glyph;
        draw.Measurable = m_unmeasurable == 0;
        // A negative scale swaps the sides, hence min and max. Rounding goes outwards, so that
        // partly covered pixels belong to the box: sides at 10.4 and 20.2 give X 10 and W 11.
        draw.X = int(std::floor(std::min(x0, x1)));
        draw.Y = int(std::floor(std::min(y0, y1)));
        draw.W = int(std::ceil(std::max(x0, x1))) - draw.X;
        draw.H = int(std::ceil(std::max(y0, y1))) - draw.Y;
        const SClip& c = m_savedClip;
        if (!m_scales.empty() && (c.left > 0 || c.top > 0 || c.right < 480 || c.bottom < 320)) {
            // A scaled draw is cut at the clip in force on the screen.
            const int left = std::max(draw.X, int(c.left)), top = std::max(draw.Y, int(c.top));
            const int right = std::min(draw.X + draw.W, int(c.right));
            const int bottom = std::min(draw.Y + draw.H, int(c.bottom));
            if (left != draw.X || top != draw.Y || right != draw.X + draw.W ||
                bottom != draw.Y + draw.H)
                draw.Clipped = true;
            draw.X = left;
            draw.Y = top;
            // A box wholly outside the clip gets a width or height of 0 rather than a negative
            // one, and OnlineLayout::items passes over it.
            draw.W = std::max(0, right - left);
            draw.H = std::max(0, bottom - top);
        }
        draw.Color = m_color;
        draw.Modulate = m_bModulate;
        draw.Picture = picture;
        Draws.push_back(draw);
    }

    struct SScale
    {
        float Sx, Sy, Cx, Cy;
    };
    // Both are borrowed: the set is a local of paint and the map a member of OnlineDrawing, and
    // they have to outlive the spy.
    const std::set<const vantor::CVantorImage*>& m_glyphPictures;
    const std::map<std::tuple<int, int, int, int>, std::string>& m_characters;
    std::vector<SScale> m_scales;
    int m_unmeasurable = 0;
};

} // namespace

std::vector<SRgb8> grabScreen()
{
    // One buffer for the program's grabs: each reads it over whole.
    static std::vector<uint8_t> portrait(size_t(GLTest::Width) * GLTest::Height * 4);
    platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    platform::gl.glReadPixels(0, 0, GLTest::Width, GLTest::Height, GL_RGBA, GL_UNSIGNED_BYTE,
                              portrait.data());
    // Landscape (x, y) is the portrait pixel (319 - y, x), rows from the top.
    std::vector<SRgb8> out(480 * 320);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            // GL hands rows over from the bottom up, so portrait row x from the top is row Height
            // - 1 - x of the buffer.
            const uint8_t* p =
                &portrait[(size_t(GLTest::Height - 1 - x) * GLTest::Width + size_t(319 - y)) * 4];
            out[size_t(y) * 480 + size_t(x)] = {p[0], p[1], p[2]};
        }
    return out;
}

OnlineDrawing::OnlineDrawing(CVantor& main) : m_main(main)
{
    // Every font's glyph of each character it draws, by its place in the
    // picture: each drawn alone through graphics that only record.
    for (int font = 0; font < CVantor::kFonts; ++font) {
        CVantorFont* f = main.GetFont(font);
        if (!f)
            continue;
        // Starts after the space; 127 to 160 are control codes and the no-break space, which show
        // nothing.
        for (unsigned code = 33; code < 256; ++code) {
            if (code >= 127 && code < 161)
                continue;
            std::string text;
            if (code < 128) {
                text = char(code);
            } else {
                // Two-byte UTF-8, which is enough below 0x800: code 0xE9 becomes 0xC3 0xA9.
                text += char(0xC0 | (code >> 6));
                text += char(0x80 | (code & 0x3F));
            }
            RecordingGraphics recording;
            f->DrawString(&recording, text.c_str(), 100, 100, 20);
            // A character drawn with no region or with several has no single place and is left
            // out. emplace keeps the first text for a place, so where characters share one, the
            // lower font index wins, then the lower code.
            if (recording.Calls.size() == 1) {
                const SDrawCall& c = recording.Calls[0];
                m_glyphs.emplace(std::make_tuple(c.sx, c.sy, c.width, c.height), text);
            }
        }
    }
}

std::vector<SDraw> OnlineDrawing::paint(bool withoutGlyphs)
{
    std::set<const vantor::CVantorImage*> pictures;
    for (int font = 0; font < CVantor::kFonts; ++font)
        if (CVantorFont* f = m_main.GetFont(font); f && f->m_pSprite)
            pictures.insert(f->m_pSprite->m_pImage);
    CSpyGraphics spy(pictures, m_glyphs);
    spy.WithoutGlyphs = withoutGlyphs;
    // The section's own graphics must be back before this function returns: the spy is a local,
    // and m_pGraphics would be left pointing to a dead object.
    vantor::CVantorGraphicsGL* own = m_main.m_pGraphics;
    m_main.m_pGraphics = &spy;
    spy.BeginDraw2D(320, 480);
    spy.ResetClip();
    if (VantorState* top = m_main.GetCurState())
        top->Paint();
    spy.EndDraw2D();
    m_main.m_pGraphics = own;
    // Draws is a member of a local, so without the move the return would copy the list.
    return std::move(spy.Draws);
}

} // namespace test
