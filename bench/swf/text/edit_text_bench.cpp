// A 40-line DejaVu edit-text field laid out and drawn every frame through the
// SWF render handler, its glyph cache warm, beside OpenGL ES replaying the
// same textured quads (captured from a first frame) directly. Times are
// microseconds, GL work finished.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/RawQuads2D.h"
#include "engine/video/gles/CCommonGLTexture.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/movie/player.h"
#include "swf/movie/player_context.h"
#include "swf/render/bitmap_info.h"
#include "swf/render/render_handler_virirore.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/glyph_provider.h"
#include "tests/support/BenchContext.h"

using namespace swfplayer;

namespace
{

const int Lines = 40;
const float MovieWidth = 480 * 20;
const float MovieHeight = 320 * 20;

bool sansFile(const char*, bool, bool, char* path, int size)
{
    std::snprintf(path, static_cast<size_t>(size),
                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return true;
}

//! One textured quad as the handler was asked to draw it, in movie twips.
struct Quad
{
    float x[4];
    float y[4];
    rect uv;
    rgba color;
    bitmap_info* bitmap;
};

//! The engine's handler, keeping the glyph quads of a frame when asked.
class CapturingHandler : public render_handler_virirore
{
public:
    using render_handler_virirore::render_handler_virirore;
    void draw_bitmap(const matrix& m, bitmap_info* bi, const rect& coords, const rect& uv,
                     rgba color) override
    {
        if (Capture) {
            Quad q;
            const float cx[4] = {coords.x_min, coords.x_max, coords.x_min, coords.x_max};
            const float cy[4] = {coords.y_min, coords.y_min, coords.y_max, coords.y_max};
            for (int i = 0; i < 4; ++i) {
                q.x[i] = m.m[0][0] * cx[i] + m.m[0][1] * cy[i] + m.m[0][2];
                q.y[i] = m.m[1][0] * cx[i] + m.m[1][1] * cy[i] + m.m[1][2];
            }
            q.uv = uv;
            q.color = color;
            q.bitmap = bi;
            Quads.push_back(q);
        }
        render_handler_virirore::draw_bitmap(m, bi, coords, uv, color);
    }
    bool Capture = false;
    std::vector<Quad> Quads;
};

//! The context with its TrueType provider, a player, and the field with 40
//! lines of text, drawn once so that the glyph cache is warm.
struct FieldFixture
{
    FieldFixture() : handler(SWF_NEW CapturingHandler(d.Driver))
    {
        register_fontfile_callback(sansFile);
        s_render_handler = handler;
        // Made once the render handler is there: its cache texture comes from it.
        provider = std::make_unique<glyph_provider>(512, 512, false);
        context.m_glyph_provider = provider.get();
        owner = SWF_NEW player(&context);
        parent = SWF_NEW character(owner.get_ptr(), nullptr, -1);
        smart_ptr<edit_text_character_def> def =
            SWF_NEW edit_text_character_def(owner.get_ptr(), 480, 320);
        def->m_font->m_name = "Sans";
        def->m_text_height = 150;
        def->m_multiline = true;
        std::string text;
        for (int i = 0; i < Lines; ++i)
            text += "Line " + std::to_string(i) + ": the quick brown fox jumps\n";
        field = def->create_character_instance(parent.get_ptr(), 0);
        static_cast<edit_text_character*>(field.get_ptr())->set_text(text.c_str(), false);
        handler->Capture = true;
        frame();
        handler->Capture = false;
    }
    ~FieldFixture()
    {
        field = nullptr;
        parent = nullptr;
        owner = nullptr;
        context.m_glyph_provider = nullptr;
        provider = nullptr;
        s_render_handler = nullptr;
        delete handler;
        register_fontfile_callback(nullptr);
    }
    void frame()
    {
        field->format_text(false);
        handler->begin_display(rgba(), 0, 0, 480, 320, 0, MovieWidth, 0, MovieHeight);
        field->display();
        handler->end_display();
    }

    test::DeviceGLDriver d;
    CapturingHandler* handler;
    player_context context;
    std::unique_ptr<glyph_provider> provider;
    smart_ptr<player> owner;
    smart_ptr<character> parent;
    smart_ptr<character> field;
};

void BM_Field40Lines_Handler(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    FieldFixture f;
    for (auto _ : state) {
        f.d.Driver->beginScene();
        f.frame();
        f.d.Driver->endScene();
        platform::gl.glFinish();
    }
    state.counters["quads"] = static_cast<double>(f.handler->Quads.size());
}
BENCHMARK(BM_Field40Lines_Handler)->Unit(benchmark::kMicrosecond);

// The captured quads straight to GL: triangles of one texture, one draw.
void BM_Field40Lines_RawGL(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    FieldFixture f;
    const auto& gl = platform::gl;
    std::vector<float> xyz;
    std::vector<float> st;
    std::vector<uint8_t> colors;
    GLuint texture = 0;
    for (auto _ : state) {
        bench::beginRawMovieQuads(MovieWidth, MovieHeight);
        xyz.clear();
        st.clear();
        colors.clear();
        for (const Quad& q : f.handler->Quads) {
            const float u[4] = {q.uv.x_min, q.uv.x_max, q.uv.x_min, q.uv.x_max};
            const float v[4] = {q.uv.y_min, q.uv.y_min, q.uv.y_max, q.uv.y_max};
            for (int k : {0, 1, 2, 2, 1, 3}) {
                xyz.insert(xyz.end(), {q.x[k], q.y[k], 0});
                st.insert(st.end(), {u[k], v[k]});
                colors.insert(colors.end(), {q.color.r, q.color.g, q.color.b, q.color.a});
            }
            if (!texture && q.bitmap)
                if (viz::video::ITexture* t = q.bitmap->get_texture())
                    texture = static_cast<viz::video::CCommonGLTexture*>(t)->getGLName();
        }
        gl.glEnable(GL_TEXTURE_2D);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glVertexPointer(3, GL_FLOAT, 0, xyz.data());
        gl.glTexCoordPointer(2, GL_FLOAT, 0, st.data());
        gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors.data());
        gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(xyz.size() / 3));
        gl.glFinish();
    }
    bench::endRawQuads2D();
    state.counters["quads"] = static_cast<double>(f.handler->Quads.size());
}
BENCHMARK(BM_Field40Lines_RawGL)->Unit(benchmark::kMicrosecond);

} // namespace
