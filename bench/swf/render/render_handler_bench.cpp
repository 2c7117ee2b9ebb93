// A 480×320 menu-like frame, 200 shapes (cached mesh sets, solid fills) and
// 20 bitmap quads, through the SWF render handler, beside OpenGL ES called
// directly with the same transformed geometry, one draw per texture change.
// And the tessellation of a shape outlined by 2,000 curves. Times are
// microseconds, GL work finished.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/RawQuads2D.h"
#include "engine/video/gles/CCommonGLTexture.h"
#include "engine/video/gles/COpenGLESDriver.h"
#include "swf/base/cxform.h"
#include "swf/base/image_rgba.h"
#include "swf/base/matrix.h"
#include "swf/base/rect.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/shape_character_def.h"
#include "swf/render/bitmap_info.h"
#include "swf/render/mesh_set.h"
#include "swf/render/render_handler_virirore.h"
#include "tests/support/BenchContext.h"

using namespace swfplayer;

namespace
{

const int Shapes = 200;
const int Bitmaps = 20;
// Coordinates are in twips, 20 to a pixel, so the 480×320 frame spans 9600 by 6400.
const float MovieWidth = 480 * 20;
const float MovieHeight = 320 * 20;

//! A rounded button: a rectangle with curved corners, one solid fill.
shape_character_def* button(int i)
{
    shape_character_def* s = SWF_NEW shape_character_def;
    s->fill_styles.resize(1);
    // The casts wrap at 256, which spreads the colours: button 7 has red 259, stored as 3.
    s->fill_styles[0].color = rgba(uint8_t(i * 37), uint8_t(i * 91), uint8_t(i * 13), 255);
    const float w = 1200;
    const float h = 500;
    const float r = 100;
    // Paths number their fill styles from 1 and use 0 for none, so the 1 here selects
    // fill_styles[0].
    path p(r, 0, 1, 0, 0);
    // An edge is a control point followed by an end point. Straight sides repeat the end point as
    // control; corners put the control on the rectangle's own corner, so the first one bends from
    // (1100, 0) round (1200, 0) to (1200, 100). The last edge returns to (r, 0) and closes the
    // path.
    p.edges.push_back(edge(w - r, 0, w - r, 0));
    p.edges.push_back(edge(w, 0, w, r));
    p.edges.push_back(edge(w, h - r, w, h - r));
    p.edges.push_back(edge(w, h, w - r, h));
    p.edges.push_back(edge(r, h, r, h));
    p.edges.push_back(edge(0, h, 0, h - r));
    p.edges.push_back(edge(0, r, 0, r));
    p.edges.push_back(edge(0, 0, r, 0));
    s->paths.push_back(p);
    s->bound.x_max = w;
    s->bound.y_max = h;
    return s;
}

matrix place(int i)
{
    matrix m;
    // The limits keep each button inside the movie: x stays below 8400, and 8400 + 1200 is the
    // full width of 9600; y stays below 5800, and 5800 + 500 is within 6400.
    m.m[0][2] = float((i * 631) % 8400);
    m.m[1][2] = float((i * 173) % 5800);
    return m;
}

struct Menu
{
    explicit Menu(render_handler_virirore* handler)
    {
        for (int i = 0; i < Shapes; ++i)
            shapes.push_back(button(i));
        for (int i = 0; i < Bitmaps; ++i) {
            image_rgba image(16, 16);
            // The blue value differs from one bitmap to the next, and each gets a bitmap_info of
            // its own, so consecutive quads need different textures.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    image.set_pixel(x, y, uint8_t(x * 16), uint8_t(y * 16), uint8_t(i * 10), 255);
            bitmaps.push_back(handler->create_bitmap_info_rgba(&image));
        }
        corners.x_max = 16;
        corners.y_max = 16;
        uv.x_max = 1;
        uv.y_max = 1;
    }
    matrix bitmap_matrix(int i) const
    {
        matrix m;
        // 20 twips per pixel at four times the size: a 16-pixel bitmap covers 16 * 80 = 1280
        // twips, or 64 pixels. With the offsets below 8000 and 5000 the quads stay inside the
        // movie.
        m.m[0][0] = m.m[1][1] = 20 * 4;
        m.m[0][2] = float((i * 977) % 8000);
        m.m[1][2] = float((i * 457) % 5000);
        return m;
    }
    void draw(render_handler_virirore* handler) const
    {
        handler->set_blend_mode(blend_mode::BLEND_NORMAL);
        handler->begin_display(rgba(), 0, 0, 480, 320, 0, MovieWidth, 0, MovieHeight);
        // All shapes come before the bitmaps, and the raw GL benchmark keeps this order, so both
        // versions paint the same layers.
        for (int i = 0; i < Shapes; ++i)
            shapes[i]->display(place(i), cxform::identity, 1, shapes[i]->fill_styles,
                               shapes[i]->line_styles);
        for (int i = 0; i < Bitmaps; ++i)
            handler->draw_bitmap(bitmap_matrix(i), bitmaps[i].get_ptr(), corners, uv,
                                 rgba(255, 255, 255, 255));
        handler->end_display();
    }
    std::vector<smart_ptr<shape_character_def>> shapes;
    std::vector<smart_ptr<bitmap_info>> bitmaps;
    rect corners;
    rect uv;
};

//! The driver, the registered handler and the menu, its mesh sets and
//! textures made by a first frame.
struct MenuFixture
{
    MenuFixture() : handler(create_render_handler_virirore(d.Driver))
    {
        // The shapes' display() is passed no handler, so the global one has to be in place before
        // the first draw.
        s_render_handler = handler;
        menu = new Menu(handler);
        // This frame also fills the mesh caches that the raw GL benchmark reads its triangle
        // strips from.
        menu->draw(handler);
    }
    ~MenuFixture()
    {
        // The menu goes first because its bitmaps came from the handler. The global pointer is
        // cleared before the handler is deleted, and the driver, a member, is destroyed after this
        // body has run.
        delete menu;
        s_render_handler = nullptr;
        delete handler;
    }
    // Must stay declared before handler: members are initialized in this order, and the
    // constructor makes the handler from d.Driver.
    test::DeviceGLDriver d;
    render_handler_virirore* handler;
    Menu* menu;
};

void BM_MenuFrame_Handler(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    MenuFixture f;
    for (auto _ : state) {
        f.d.Driver->beginScene();
        f.menu->draw(f.handler);
        f.d.Driver->endScene();
        // GL calls can return before their work is done; waiting here charges each frame's work to
        // its own iteration.
        platform::gl.glFinish();
    }
}
BENCHMARK(BM_MenuFrame_Handler)->Unit(benchmark::kMicrosecond);

// The same geometry straight to GL: CPU transform into one strip per run of
// one texture, joined by degenerate triangles, and one draw per run.
void BM_MenuFrame_RawGL(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    MenuFixture f;
    const Menu& menu = *f.menu;
    {
        const auto& gl = platform::gl;
        std::vector<float> xyz;
        std::vector<float> st;
        std::vector<uint8_t> rgbaBytes;
        // Appends one vertex to the three parallel arrays, which must stay the same length because
        // a draw indexes them together.
        auto add = [&](float x, float y, float u, float v, const rgba& c) {
            xyz.push_back(x);
            xyz.push_back(y);
            xyz.push_back(0);
            st.push_back(u);
            st.push_back(v);
            rgbaBytes.insert(rgbaBytes.end(), {c.r, c.g, c.b, c.a});
        };
        // Draws what has been gathered as one strip and empties the arrays. Texture 0 means an
        // untextured run. clear() keeps the vectors' capacity, so later frames hardly allocate.
        auto flushRun = [&](GLuint texture) {
            if (xyz.empty())
                return;
            if (texture) {
                gl.glEnable(GL_TEXTURE_2D);
                gl.glBindTexture(GL_TEXTURE_2D, texture);
            } else {
                gl.glDisable(GL_TEXTURE_2D);
            }
            // The pointers are given again for each run because the vectors may have moved while
            // growing. GL reads this memory during glDrawArrays(), so the arrays are cleared only
            // afterwards.
            gl.glVertexPointer(3, GL_FLOAT, 0, xyz.data());
            gl.glTexCoordPointer(2, GL_FLOAT, 0, st.data());
            gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, rgbaBytes.data());
            gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(xyz.size() / 3));
            xyz.clear();
            st.clear();
            rgbaBytes.clear();
        };
        for (auto _ : state) {
            bench::beginRawMovieQuads(MovieWidth, MovieHeight);
            for (int i = 0; i < Shapes; ++i) {
                const shape_character_def& s = *menu.shapes[i];
                const matrix m = place(i);
                // Index 0 throughout is enough because a button has one path with one solid fill
                // and the fixture has already drawn it. The strip holds x, y pairs, hence the
                // division by two.
                const array<float>& strip =
                    s.get_cached_meshes()[0]->get_layer(0).meshes[0]->triangle_strip;
                const int n = strip.size() / 2;
                for (int k = 0; k < n; ++k) {
                    // place() sets only the translation, so adding it is the whole transform.
                    const float x = strip[2 * k] + m.m[0][2];
                    const float y = strip[2 * k + 1] + m.m[1][2];
                    // Joins two strips by repeating the last vertex of the old one and the first
                    // of the new one. Strips a b c and d e f become a b c c d d e f, where the
                    // triangles bcc, ccd, cdd and dde have no area and draw nothing.
                    if (!xyz.empty() && k == 0) {
                        add(xyz[xyz.size() - 3], xyz[xyz.size() - 2], 0, 0, rgba());
                        add(x, y, 0, 0, s.fill_styles[0].color);
                    }
                    add(x, y, 0, 0, s.fill_styles[0].color);
                }
            }
            // Ends the single run that holds all the buttons; without this the first bitmap's
            // corners would be added to their strip.
            flushRun(0);
            for (int i = 0; i < Bitmaps; ++i) {
                const matrix m = menu.bitmap_matrix(i);
                const float x0 = m.m[0][2];
                const float y0 = m.m[1][2];
                const float x1 = x0 + 16 * m.m[0][0];
                const float y1 = y0 + 16 * m.m[1][1];
                // Top left, top right, bottom left, bottom right: in this order the strip's two
                // triangles cover the quad.
                add(x0, y0, 0, 0, rgba());
                add(x1, y0, 1, 0, rgba());
                add(x0, y1, 0, 1, rgba());
                add(x1, y1, 1, 1, rgba());
                viz::video::ITexture* t = menu.bitmaps[i]->get_texture();
                // Each quad is its own run, so a frame takes 21 draws: one for the buttons and 20
                // for the bitmaps. The cast relies on the driver being a GL one, and a bitmap
                // without a texture is drawn untextured.
                flushRun(t ? static_cast<viz::video::CCommonGLTexture*>(t)->getGLName() : 0);
            }
            gl.glFinish();
        }
        bench::endRawQuads2D();
    }
}
BENCHMARK(BM_MenuFrame_RawGL)->Unit(benchmark::kMicrosecond);

//! A closed outline of 2,000 curves around a wavy circle.
class WavyShape : public shape_character_def
{
public:
    WavyShape()
    {
        fill_styles.resize(1);
        const int n = 2000;
        const float r = 20000;
        path p(r, 0, 1, 0, 0);
        for (int i = 1; i <= n; ++i) {
            const float a0 = 6.2831853f * (i - 0.5f) / n;
            const float a1 = 6.2831853f * i / n;
            const float wave = (i % 2 ? 1.005f : 0.995f);
            // End points lie on the circle of radius 20000, while control points alternate between
            // 20100 and 19900. A quadratic curve's middle moves half as far as its control, so the
            // curves swell about 50 units outward and inward in turn.
            p.edges.push_back(edge(r * wave * std::cos(a0), r * wave * std::sin(a0),
                                   r * std::cos(a1), r * std::sin(a1)));
        }
        paths.push_back(p);
    }
};

void BM_Tessellate2000Curves(benchmark::State& state)
{
    smart_ptr<WavyShape> shape = SWF_NEW WavyShape;
    for (auto _ : state) {
        // Building a mesh_set directly goes round the shape's own cache, so each pass tessellates
        // anew; destroying the set is timed as well.
        mesh_set set(shape.get_ptr(), 15);
        benchmark::DoNotOptimize(set.get_layer_count());
    }
}
BENCHMARK(BM_Tessellate2000Curves)->Unit(benchmark::kMicrosecond);

} // namespace
