/*
 * Draws SWF shapes, lines, bitmaps and nested masks through the engine's video driver. A frame
 * runs from begin_display(), which saves the driver's transforms and installs the movie's own, to
 * end_display(), which restores them; styles and matrices set in between apply to the draws that
 * follow. Triangles and bitmaps are transformed on the CPU in shared working arrays and queued in
 * one batch, while lines go straight to the driver. One shared material holds the texture, blend
 * and depth state, and its type EMT_SOLID also marks that a mask is being submitted.
 */
#include "swf/render/render_handler_virirore.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/core/vizMath.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/gles/CCommonGLDriver.h"
#include "platform/gl/GLDispatch.h"
#include "platform/gl/UnseenFrames.h"
#include "swf/base/membuf.h"
#include "swf/base/rect.h"
#include "swf/base/swf_memory.h"
#include "swf/render/bitmap_info_ogl.h"
#include "swf/render/gpc.h"
#include "swf/render/material_renderer_swf_player.h"
#include "swf/render/render_cache.h"

using namespace viz;

namespace swfplayer
{

namespace
{

// The blend renderer is registered and looked up under this name, so a second handler on the same
// driver finds the existing one.
const char* const SWF_RENDERER_NAME = "MaterialRenderer_SwfPlayer";
const int BATCH_CAPACITY = 1024;
const int WORKING_CAPACITY = 256;
// Mask triangles go to the batch in runs of whole triangles.
const int MASK_RUN = 255;
// A line strip draws in pieces that 16-bit indices can address.
const int MAX_LINE_PIECE = BufferedRenderer::MAX_BATCH_VERTICES;
// Added for each submitted mask and not taken back within a frame: the third mask writes at about
// 0.003 even when the first two have ended.
const float MASK_DEPTH_STEP = 0.001f;

// Never destroyed: a texture it still holds at exit belongs to a driver that
// may be gone by then; the handler lets go of it when it is deleted.
video::SMaterial& s_material = *new video::SMaterial();

const unsigned char WHITE[4] = {255, 255, 255, 255};

// For fields assigned directly, such as Param1 or Thickness, where the dirty bit has to be set by
// hand.
void mark_other(video::SMaterial& m)
{
    m.DirtyFlags |= video::EMD_OTHER;
}

void set_type(video::SMaterial& m, s32 type)
{
    if (m.MaterialType != type) {
        m.MaterialType = type;
        m.DirtyFlags |= video::EMD_TYPE_AND_FLAGS;
    }
}

// Only the low three bits are replaced; the other bits of the field are kept.
void set_depth_function(video::SMaterial& m, u32 function)
{
    m.ZBufferFunc = (m.ZBufferFunc & ~7u) | function;
    mark_other(m);
}

void clear_texture(video::SMaterial& m)
{
    if (m.TextureLayer[0].Texture)
        m.setTexture(0, nullptr);
}

//! Bitmap quads land on whole pixels; values outside the int range stay.
float snap_to_pixel(float v)
{
    // The test is negated so that NaN takes the early return too, which keeps the cast to int
    // defined.
    if (!(v > static_cast<float>(INT_MIN + 20) && v < static_cast<float>(INT_MAX - 20)))
        return v;
    // A pixel is 20 twips, and adding half of one before the integer division rounds positive
    // values to the nearest: 47 gives 57 / 20 * 20 = 40, and 52 gives 60.
    return static_cast<float>((static_cast<int>(v) + 10) / 20 * 20);
}

// Unrolls a strip into separate triangles: five vertices give 0 1 2, 1 2 3 and 2 3 4, nine points
// in all. The winding alternates, which does not matter as begin_display() turns culling off.
// Fewer than three vertices add nothing.
void append_strip_triangles(array<point>& out, const gpc_vertex_list& strip)
{
    for (int k = 2; k < strip.num_vertices; ++k)
        for (int j = k - 2; j <= k; ++j)
            out.push_back(point(strip.vertex[j].x, strip.vertex[j].y));
}

} // namespace

// The pointer must really be an IVideoDriver, since the cast checks nothing.
render_handler_virirore* create_render_handler_virirore(void* video_driver)
{
    return SWF_NEW render_handler_virirore(static_cast<video::IVideoDriver*>(video_driver));
}

video::SMaterial& render_handler_virirore::get_material()
{
    return s_material;
}

render_handler_virirore::render_handler_virirore(video::IVideoDriver* driver)
    : m_driver(driver), m_batch(driver, BATCH_CAPACITY)
{
    // This reference keeps the driver alive until the destructor drops it.
    m_driver->grab();
    allocate_working_arrays(WORKING_CAPACITY);

    const u32 count = m_driver->getMaterialRendererCount();
    for (u32 i = 0; i < count; ++i) {
        const char* name = m_driver->getMaterialRendererName(i);
        if (!name || std::strcmp(name, SWF_RENDERER_NAME) != 0)
            continue;
        video::IMaterialRenderer* renderer = m_driver->getMaterialRenderer(i);
        if (!renderer)
            continue;
        // The new match is grabbed before the earlier one is dropped, so exactly one reference is
        // held and the last match wins.
        renderer->grab();
        if (m_swf_material_renderer)
            m_swf_material_renderer->drop();
        m_swf_material_renderer = renderer;
        m_swf_material_type = static_cast<int>(i);
    }
    // Only these two driver types are cast to CCommonGLDriver. Elsewhere no renderer is added, and
    // set_blend_mode() uses the special type only when it is not negative.
    if (!m_swf_material_renderer && (m_driver->getDriverType() == video::EDT_OGLES1_DRIVER ||
                                     m_driver->getDriverType() == video::EDT_COMMON_GL)) {
        m_swf_material_renderer =
            SWF_NEW MaterialRenderer_SwfPlayer(static_cast<video::CCommonGLDriver*>(m_driver));
        m_swf_material_type =
            m_driver->addMaterialRenderer(m_swf_material_renderer, SWF_RENDERER_NAME);
    }
}

render_handler_virirore::~render_handler_virirore()
{
    free_working_arrays();
    if (m_swf_material_renderer)
        m_swf_material_renderer->drop();
    // The texture and the material renderer are released while the driver is still held, and the
    // driver goes last.
    clear_texture(s_material);
    m_driver->drop();
}

// Frees nothing itself, so the old arrays must be released first. Positions and texture
// coordinates are cleared because a colour fill or a mask queues texture coordinates without
// writing them; colours and indices are filled before each use.
void render_handler_virirore::allocate_working_arrays(int n)
{
    m_vertex_capacity = n;
    const size_t count = static_cast<size_t>(n);
    m_positions = static_cast<core::vector3d<float>*>(
        SwfAlloc(count * sizeof(core::vector3d<float>), swf::EMH_DEFAULT));
    m_tex_coords = static_cast<float*>(SwfAlloc(count * 2 * sizeof(float), swf::EMH_DEFAULT));
    m_colors = static_cast<unsigned char*>(SwfAlloc(count * 4, swf::EMH_DEFAULT));
    m_indices =
        static_cast<unsigned short*>(SwfAlloc(count * sizeof(unsigned short), swf::EMH_DEFAULT));
    std::memset(static_cast<void*>(m_positions), 0, count * sizeof(core::vector3d<float>));
    std::memset(m_tex_coords, 0, count * 2 * sizeof(float));
}

void render_handler_virirore::free_working_arrays()
{
    SwfFree(m_positions);
    SwfFree(m_tex_coords);
    SwfFree(m_colors);
    SwfFree(m_indices);
    m_positions = nullptr;
    m_tex_coords = nullptr;
    m_colors = nullptr;
    m_indices = nullptr;
    m_vertex_capacity = 0;
}

// Growing discards the contents, so call this before filling the arrays.
void render_handler_virirore::ensure_buffer_capacity(int n)
{
    if (m_vertex_capacity >= n)
        return;
    free_working_arrays();
    allocate_working_arrays(n);
}

// Bitmaps -------------------------------------------------------------------------

bitmap_info* render_handler_virirore::create_bitmap_info_empty()
{
    return SWF_NEW bitmap_info_ogl(m_driver);
}

bitmap_info* render_handler_virirore::create_bitmap_info_alpha(int width, int height,
                                                               unsigned char* data)
{
    return SWF_NEW bitmap_info_ogl(m_driver, width, height, data);
}

bitmap_info* render_handler_virirore::create_bitmap_info_rgb(image_rgb* image)
{
    return SWF_NEW bitmap_info_ogl(m_driver, image);
}

bitmap_info* render_handler_virirore::create_bitmap_info_rgba(image_rgba* image)
{
    return SWF_NEW bitmap_info_ogl(m_driver, image);
}

bitmap_info* render_handler_virirore::create_bitmap_info_texture(video::ITexture* texture)
{
    return SWF_NEW bitmap_info_ogl(m_driver, texture);
}

bitmap_info* render_handler_virirore::create_bitmap_info_native(int width, int height,
                                                                const membuf* data)
{
    return bitmap_info_ogl::create_native(m_driver, width, height, data);
}

bitmap_info* render_handler_virirore::create_bitmap_info_target(int width, int height)
{
    return bitmap_info_ogl::create_target(m_driver, width, height);
}

// Frame -----------------------------------------------------------------------------

void render_handler_virirore::set_context(player_context* context)
{
    m_context = context;
    m_batch.setContext(context);
}

void render_handler_virirore::begin_display(rgba background_color, int vx, int vy, int vw, int vh,
                                            float x0, float x1, float y0, float y1)
{
    // The movie rectangle may run in either direction; is_visible() needs plain sizes.
    m_frame_width = std::fabs(x1 - x0);
    m_frame_height = std::fabs(y1 - y0);
    m_saved_projection = core::CMatrix4<float>(m_driver->getTransform(video::ETS_PROJECTION),
                                               core::CMatrix4<float>::EM4CONST_COPY);
    m_saved_view = core::CMatrix4<float>(m_driver->getTransform(video::ETS_VIEW),
                                         core::CMatrix4<float>::EM4CONST_COPY);
    m_saved_world = core::CMatrix4<float>(m_driver->getTransform(video::ETS_WORLD),
                                          core::CMatrix4<float>::EM4CONST_COPY);
    m_saved_batching = m_driver->getOption(video::EVDO_DYNAMIC_BATCHING);

    m_driver->setViewPort(core::rect<s32>(vx, vy, vx + vw, vy + vh));
    m_driver->setColorMask(true, true, true, true);
    m_batch.reset();
    // The handler gathers triangles itself, so the driver's own batching stays off until
    // end_display() restores the saved option.
    m_driver->setOption(video::EVDO_DYNAMIC_BATCHING, false);
    m_driver->clearBuffers(2);

    m_unseen = platform::viewDrawsLeftOut();
    // Masks start from nothing in each frame, so one left open in the frame before cannot carry
    // over.
    m_mask_level = 0;
    m_mask_depth = 0;
    for (int i = 0; i < m_mask_triangles.size(); ++i)
        m_mask_triangles[i].clear();

    // The material is shared and outlives the frame, so its type and flags are set to a known
    // start here.
    set_type(s_material, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
    s_material.setFlag(video::EMF_ZBUFFER, false);
    s_material.setFlag(video::EMF_ZWRITE_ENABLE, false);
    s_material.setFlag(video::EMF_LIGHTING, false);
    s_material.setFlag(video::EMF_FRONT_FACE_CULLING, false);
    s_material.setFlag(video::EMF_BACK_FACE_CULLING, false);

    // An empty or non-finite movie rectangle has no view: nothing is drawn.
    const float w = x1 - x0;
    const float h = y1 - y0;
    m_empty_frame = !(std::isfinite(w) && std::isfinite(h) && w != 0 && h != 0 &&
                      std::isfinite(x1 + x0) && std::isfinite(y1 + y0));
    if (m_empty_frame)
        return;

    core::CMatrix4<float> p;
    // Flips y, because SWF coordinates grow downwards, and maps z to z / 2 + 0.5. As the view
    // negates z, a mask depth of 0.002 ends at 0.499 and one of 0.004 at 0.498, so a newer mask
    // lies nearer.
    p[5] = -1;
    p[10] = 0.5f;
    p[14] = 0.5f;
    const int orientation = m_driver->getOrthoOrientation();
    if (orientation >= 1 && orientation <= 3) {
        // Orientation 1 has the angle -90 degrees, so c is 0 and s is -1: p[1] and p[4] become 1,
        // p[0] and p[5] become 0, and x and y change places. Slot 0 is not reached.
        const float angles[4] = {0, -core::PI / 2, core::PI, core::PI / 2};
        const float a = angles[orientation];
        const float c = static_cast<float>(std::cos(static_cast<double>(a)));
        const float s = static_cast<float>(std::sin(static_cast<double>(a)));
        // The flipped projection times the turn about z.
        p[0] = c;
        p[1] = -s;
        p[4] = -s;
        p[5] = -c;
    }
    m_swf_projection = p;
    m_driver->setTransform(video::ETS_PROJECTION, m_swf_projection);

    core::CMatrix4<float> v(core::CMatrix4<float>::EM4CONST_NOTHING);
    for (int i = 0; i < 16; ++i)
        v[i] = 0;
    // Maps the movie rectangle to -1 to 1. With x0 = 0 and x1 = 8000 the scale is 2 / 8000 and the
    // offset -1, so x = 8000 gives 2 - 1 = 1.
    v[0] = 2 / w;
    v[5] = 2 / h;
    v[10] = -1;
    v[12] = -(x1 + x0) / w;
    v[13] = -(y1 + y0) / h;
    v[14] = -0.0f;
    v[15] = 1;
    m_swf_view = v;
    m_driver->setTransform(video::ETS_VIEW, m_swf_view);
    // The world matrix stays the identity, because the draw methods transform vertices before
    // queueing them.
    m_swf_world = core::CMatrix4<float>();
    m_driver->setTransform(video::ETS_WORLD, m_swf_world);
}

void render_handler_virirore::end_display()
{
    // The flush comes first, so that queued triangles are still drawn with the movie's transforms.
    m_batch.flush();
    m_driver->setTransform(video::ETS_PROJECTION, m_saved_projection);
    m_driver->setTransform(video::ETS_VIEW, m_saved_view);
    m_driver->setTransform(video::ETS_WORLD, m_saved_world);
    m_driver->setOption(video::EVDO_DYNAMIC_BATCHING, m_saved_batching);
}

// Installs again the transforms begin_display() computed, so that drawing can go on after other
// code has used the driver.
void render_handler_virirore::end_display_callback()
{
    m_driver->setTransform(video::ETS_PROJECTION, m_swf_projection);
    m_driver->setTransform(video::ETS_VIEW, m_swf_view);
    m_driver->setTransform(video::ETS_WORLD, m_swf_world);
}

void render_handler_virirore::reset()
{
    m_driver->setMaterial(video::SMaterial());
}

render_handler::orientation_mode render_handler_virirore::get_orientation()
{
    return static_cast<orientation_mode>(m_driver->getOrthoOrientation());
}

bool render_handler_virirore::is_visible(const rect& r)
{
    // The frame is taken to start at 0, 0, and touching its edge counts as visible: in a frame
    // 8000 wide an x_min of 8000 passes and 8001 does not. With NaN bounds every comparison fails,
    // so the rectangle counts as visible.
    return !(m_frame_width < r.x_min || r.x_max < 0 || r.y_max < 0 || m_frame_height < r.y_min);
}

void render_handler_virirore::set_blend_mode(blend_mode::id mode)
{
    // While a mask is being submitted the type must stay as it is, or process_mask_intersection()
    // would stop collecting triangles.
    if (s_material.MaterialType == video::EMT_SOLID)
        return;
    if ((mode == blend_mode::BLEND_MULTIPLY || mode == blend_mode::BLEND_SCREEN ||
         mode == blend_mode::BLEND_OVERLAY) &&
        m_swf_material_type >= 0) {
        set_type(s_material, m_swf_material_type);
        // The renderer's switch tests this number: 3, 4 or 13. It is marked dirty separately,
        // since going from multiply to screen leaves the material type unchanged.
        s_material.Param1 = static_cast<float>(mode);
        mark_other(s_material);
    } else {
        set_type(s_material, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
    }
}

void render_handler_virirore::set_target(bitmap_info* target)
{
    m_driver->setRenderTarget(target ? target->get_texture() : nullptr, 3);
    m_unseen = platform::viewDrawsLeftOut();
}

void render_handler_virirore::clear_frame_buffer()
{
    platform::gl.glClearColor(0, 0, 0, 0);
    platform::gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void render_handler_virirore::read_frame_buffer(int x, int y, int width, int height,
                                                unsigned char* destination)
{
    // The destination must hold width * height * 4 bytes, and OpenGL delivers the bottom row
    // first.
    platform::gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
}

void render_handler_virirore::set_buffer_capacity(buffer_mode mode, int vertex_capacity)
{
    m_batch.setFlushMode(mode);
    // The capacity only grows; a smaller request changes nothing but the flush mode.
    if (vertex_capacity > m_batch.getCapacity())
        m_batch.setCapacity(vertex_capacity);
}

// Styles --------------------------------------------------------------------------

void render_handler_virirore::fill_style_disable(int side)
{
    if (side == 0 || side == 1)
        m_fill_style[side].m_mode = style::DISABLED;
}

void render_handler_virirore::fill_style_color(int side, const rgba& color)
{
    if (side != 0 && side != 1)
        return;
    m_fill_style[side].m_mode = style::COLOR;
    // The colour transform is folded in now, so a later set_cxform() does not reach a fill that is
    // already selected.
    m_fill_style[side].m_color = m_current_cxform.transform(color);
}

void render_handler_virirore::fill_style_bitmap(int side, bitmap_info* bi, const matrix& m,
                                                bitmap_wrap_mode wrap_mode)
{
    if (side != 0 && side != 1)
        return;
    style& s = m_fill_style[side];
    s.m_mode = wrap_mode == WRAP_REPEAT ? style::BITMAP_WRAP : style::BITMAP_CLAMP;
    s.m_bitmap = bi;
    s.m_bitmap_matrix = m;
    s.m_bitmap_cxform = m_current_cxform;
    // The byte casts below need factors from 0 to 1; a factor of 0.5 becomes 127, because the cast
    // cuts off 127.5.
    s.m_bitmap_cxform.clamp();
    // Only the multiply terms reach a bitmap fill.
    s.m_color = rgba(static_cast<uint8_t>(s.m_bitmap_cxform.m[0][0] * 255),
                     static_cast<uint8_t>(s.m_bitmap_cxform.m[1][0] * 255),
                     static_cast<uint8_t>(s.m_bitmap_cxform.m[2][0] * 255),
                     static_cast<uint8_t>(s.m_bitmap_cxform.m[3][0] * 255));
}

void render_handler_virirore::line_style_color(rgba color)
{
    m_line_style.m_mode = style::COLOR;
    m_line_style.m_color = m_current_cxform.transform(color);
}

// Fills the first n colours, and for a bitmap the texture coordinates, so the working arrays must
// already hold n vertices. The coordinates are those of the shape before the current matrix, since
// the bitmap matrix maps from that space to texels.
void render_handler_virirore::apply_fill_style(const style& s, const float* coords, int n)
{
    if (s.m_mode == style::COLOR) {
        clear_texture(s_material);
    } else if ((s.m_mode == style::BITMAP_WRAP || s.m_mode == style::BITMAP_CLAMP) && s.m_bitmap) {
        // Layout has to precede the reads of texture and size, because an encoded image is decoded
        // only then.
        s.m_bitmap->layout();
        if (s_material.AmbientColor != video::SColor(255, 255, 255, 255)) {
            s_material.AmbientColor = video::SColor(255, 255, 255, 255);
            mark_other(s_material);
        }
        video::ITexture* texture = s.m_bitmap->get_texture();
        if (s_material.TextureLayer[0].Texture != texture)
            s_material.setTexture(0, texture);
        if (texture) {
            const u8 wrap = s.m_mode == style::BITMAP_WRAP ? 0 : 2;
            texture->setWrapU(wrap);
            texture->setWrapV(wrap);
        }
        const float w = static_cast<float>(s.m_bitmap->get_width());
        const float h = static_cast<float>(s.m_bitmap->get_height());
        const float(&m)[2][3] = s.m_bitmap_matrix.m;
        for (int i = 0; i < n; ++i) {
            const float x = coords[2 * i];
            const float y = coords[2 * i + 1];
            // Dividing the texel position by the size gives 0 to 1 across the bitmap: x = 640 with
            // a matrix scale of 0.05 is texel 32, or 0.5 on a width of 64. A size of zero yields 0
            // instead of a division by zero.
            m_tex_coords[2 * i] = w > 0 ? (m[0][0] * x + m[0][1] * y + m[0][2]) / w : 0;
            m_tex_coords[2 * i + 1] = h > 0 ? (m[1][0] * x + m[1][1] * y + m[1][2]) / h : 0;
        }
    }
    // The colour travels with each vertex and not in the material, so two plain fills of different
    // colour need no material change between them.
    for (int i = 0; i < n; ++i) {
        unsigned char* c = m_colors + 4 * i;
        c[0] = s.m_color.r;
        c[1] = s.m_color.g;
        c[2] = s.m_color.b;
        c[3] = s.m_color.a;
    }
}

// Drawing ------------------------------------------------------------------------

void render_handler_virirore::queue(int n, scene::E_PRIMITIVE_TYPE type)
{
    queue(m_positions, m_tex_coords, n, type);
}

// Colours are taken from m_colors even when the positions belong to a render cache, so the caller
// must fill them first. The strides are bytes: three floats, two floats and four colour bytes.
void render_handler_virirore::queue(core::vector3d<float>* positions, float* tex_coords, int n,
                                    scene::E_PRIMITIVE_TYPE type)
{
    video::S3DVertexComponentArrays arrays{};
    arrays.Position = {video::EVCT_FLOAT, positions, 12};
    arrays.TexCoord[0].Type = video::EVCT_FLOAT;
    arrays.TexCoord[0].Data = tex_coords;
    arrays.TexCoord[0].Stride = 8;
    arrays.Color = {video::EVCT_UNSIGNED_BYTE, m_colors, 4};
    m_batch.queueBuffer(arrays, n, 0, type);
}

void render_handler_virirore::draw_triangles(const void* coords, int n,
                                             scene::E_PRIMITIVE_TYPE type)
{
    if (!drawing() || !coords || n <= 0)
        return;
    const float* xy = static_cast<const float*>(coords);
    ensure_buffer_capacity(n + 2);
    // Comes after the arrays are sized, as it writes into them, and before setMaterial(), as it
    // may change the texture of the shared material.
    apply_fill_style(m_fill_style[0], xy, n);
    m_batch.setMaterial(s_material);
    const float(&m)[2][3] = m_current_matrix.m;
    for (int i = 0; i < n; ++i) {
        const float x = xy[2 * i];
        const float y = xy[2 * i + 1];
        // Z carries the newest mask depth, which the depth test compares with what the masks
        // wrote; it is 0 until the frame's first mask.
        m_positions[i] = core::vector3d<float>(m[0][0] * x + m[0][1] * y + m[0][2],
                                               m[1][0] * x + m[1][1] * y + m[1][2], m_mask_depth);
    }
    // A true result means the triangles went into the region of an inner mask, which
    // end_submit_mask() draws later, so nothing is queued here.
    if (!process_mask_intersection(m_positions, n, type == scene::EPT_TRIANGLE_STRIP))
        queue(n, type);
}

void render_handler_virirore::draw_mesh_strip(const void* coords, int vertex_count)
{
    draw_triangles(coords, vertex_count, scene::EPT_TRIANGLE_STRIP);
}

void render_handler_virirore::draw_triangle_list(const void* coords, int vertex_count)
{
    draw_triangles(coords, vertex_count, scene::EPT_TRIANGLES);
}

void render_handler_virirore::draw_line_strip(const void* coords, int n)
{
    if (!drawing() || !coords || n < 2)
        return;
    // Lines bypass the batch, so whatever is queued has to go out first to keep the drawing order.
    m_batch.flush();
    const float(&m)[2][3] = m_current_matrix.m;
    const float sx = std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1]);
    const float sy = std::sqrt(m[1][0] * m[1][0] + m[1][1] * m[1][1]);
    // The mean length of the two matrix rows scales the width, and 20 twips make a pixel: scales
    // of 2 and 1 with a width of 40 give 1.5 * 40 / 20 = 3.
    float thickness = (sx + sy) / 2 * m_line_style.m_width / 20;
    // Written as a negation so that NaN also ends at 1, the thinnest line drawn.
    if (!(thickness > 1.0f))
        thickness = 1.0f;
    if (s_material.Thickness != thickness) {
        s_material.Thickness = thickness;
        mark_other(s_material);
    }
    clear_texture(s_material);
    m_driver->setMaterial(s_material);

    if (m_vertex_capacity < n) {
        free_working_arrays();
        allocate_working_arrays(n);
    }
    const float* xy = static_cast<const float*>(coords);
    const rgba& color = m_line_style.m_color;
    for (int i = 0; i < n; ++i) {
        const float x = xy[2 * i];
        const float y = xy[2 * i + 1];
        m_positions[i] = core::vector3d<float>(m[0][0] * x + m[0][1] * y + m[0][2],
                                               m[1][0] * x + m[1][1] * y + m[1][2], m_mask_depth);
        unsigned char* c = m_colors + 4 * i;
        c[0] = color.r;
        c[1] = color.g;
        c[2] = color.b;
        c[3] = color.a;
    }
    // Pieces that 16-bit indices can address, each starting at the last
    // vertex of the one before.
    for (int start = 0; start < n - 1;) {
        // With a limit of 4 and ten vertices the pieces start at 0, 3 and 6 and cover 0 to 3, 3 to
        // 6 and 6 to 9; start is then 9 and the loop ends. The arrays are offset by start, so the
        // indices begin at 0 in each piece.
        const int count = n - start < MAX_LINE_PIECE ? n - start : MAX_LINE_PIECE;
        for (int i = 0; i < count; ++i)
            m_indices[i] = static_cast<unsigned short>(i);
        video::S3DVertexComponentArrays arrays{};
        arrays.Position = {video::EVCT_FLOAT, m_positions + start, 12};
        arrays.Color = {video::EVCT_UNSIGNED_BYTE, m_colors + 4 * start, 4};
        m_driver->drawVertexPrimitiveList(&arrays, m_indices, 0, static_cast<u32>(count),
                                          static_cast<u32>(count - 1), video::EVT_COMPONENT_ARRAYS,
                                          scene::EPT_LINE_STRIP, video::EIT_16BIT, nullptr);
        start += count - 1;
    }
}

void render_handler_virirore::draw_bitmap(const matrix& m, bitmap_info* bi, const rect& coords,
                                          const rect& uv, rgba color)
{
    if (color.a == 0 || !drawing() || !bi)
        return;
    bi->layout();
    video::ITexture* texture = bi->get_texture();
    if (s_material.TextureLayer[0].Texture != texture)
        s_material.setTexture(0, texture);
    if (texture) {
        texture->setWrapU(1);
        texture->setWrapV(1);
    }
    m_batch.setMaterial(s_material);

    point p0;
    point p1;
    point p2;
    // The corners go through the given matrix alone, and the colour is used as passed; the current
    // matrix and colour transform play no part here.
    m.transform(&p0, point(coords.x_min, coords.y_min));
    m.transform(&p1, point(coords.x_max, coords.y_min));
    m.transform(&p2, point(coords.x_min, coords.y_max));
    // An affine matrix turns a rectangle into a parallelogram, so the fourth corner follows from
    // the other three: 0, 0 with 10, 0 and 0, 5 gives 10, 5.
    const point p3(p1.x + p2.x - p0.x, p1.y + p2.y - p0.y);
    // The order is that of a triangle strip, zigzagging across the quad, and u and v below must
    // follow it.
    const point corners[4] = {p0, p1, p2, p3};
    const float u[4] = {uv.x_min, uv.x_max, uv.x_min, uv.x_max};
    const float v[4] = {uv.y_min, uv.y_min, uv.y_max, uv.y_max};
    ensure_buffer_capacity(4);
    for (int i = 0; i < 4; ++i) {
        m_positions[i] = core::vector3d<float>(snap_to_pixel(corners[i].x),
                                               snap_to_pixel(corners[i].y), m_mask_depth);
        m_tex_coords[2 * i] = u[i];
        m_tex_coords[2 * i + 1] = v[i];
        unsigned char* c = m_colors + 4 * i;
        c[0] = color.r;
        c[1] = color.g;
        c[2] = color.b;
        c[3] = color.a;
    }
    // While a mask is submitted the recorded region takes the whole quad as two triangles,
    // whatever the picture's alpha.
    if (!process_mask_intersection(m_positions, 4, true))
        queue(4, scene::EPT_TRIANGLE_STRIP);

    if (m_render_cache) {
        // Recorded even when the mask took the quad: a replay meets the same mask.
        render_cache::batch b;
        b.m_bitmap = bi;
        b.m_color = color;
        // Taken before the four vertices are appended. The same index serves the texture
        // coordinates, so both arrays must grow together.
        b.m_first = m_render_cache->m_positions.size();
        b.m_count = 4;
        m_render_cache->m_batches.push_back(b);
        for (int i = 0; i < 4; ++i) {
            m_render_cache->m_positions.push_back(m_positions[i]);
            render_cache::tex_coord tc;
            tc.u = m_tex_coords[2 * i];
            tc.v = m_tex_coords[2 * i + 1];
            m_render_cache->m_tex_coords.push_back(tc);
        }
    }
}

void render_handler_virirore::set_render_cache(render_cache* cache)
{
    m_render_cache = cache;
    // A recording starts empty, so setting a cache loses what it held before.
    if (cache)
        cache->clear();
}

void render_handler_virirore::draw(render_cache* cache)
{
    if (!cache || !drawing())
        return;
    for (const render_cache::batch& b : cache->m_batches) {
        // Skips a batch whose range leaves the arrays, and every batch when positions and texture
        // coordinates differ in number.
        if (b.m_count <= 0 || b.m_first < 0 || b.m_first + b.m_count > cache->m_positions.size() ||
            cache->m_positions.size() != cache->m_tex_coords.size())
            continue;
        video::ITexture* texture = b.m_bitmap ? b.m_bitmap->get_texture() : nullptr;
        if (s_material.TextureLayer[0].Texture != texture)
            s_material.setTexture(0, texture);
        m_batch.setMaterial(s_material);
        core::vector3d<float>* positions = &cache->m_positions[b.m_first];
        // The quads still carry the mask depth from when they were recorded, so under a mask they
        // get the current one, written into the cache itself.
        if (m_mask_level > 0)
            for (int i = 0; i < b.m_count; ++i)
                positions[i].Z = m_mask_depth;
        // Positions and texture coordinates are used straight from the cache; only the colours
        // need working space.
        ensure_buffer_capacity(b.m_count);
        for (int i = 0; i < b.m_count; ++i) {
            unsigned char* c = m_colors + 4 * i;
            c[0] = b.m_color.r;
            c[1] = b.m_color.g;
            c[2] = b.m_color.b;
            c[3] = b.m_color.a;
        }
        // A tex_coord is two floats in a row, so the array can be passed on as plain u, v pairs.
        float* tex_coords = &cache->m_tex_coords[b.m_first].u;
        if (!process_mask_intersection(positions, b.m_count, true))
            queue(positions, tex_coords, b.m_count, scene::EPT_TRIANGLE_STRIP);
    }
}

// Masks ---------------------------------------------------------------------------

void render_handler_virirore::set_mask_submission_state()
{
    // A mask writes depth but no colour, so it marks an area without showing. Callers flush
    // beforehand, because queued triangles must not be drawn with colour writes off.
    s_material.setFlag(video::EMF_ZBUFFER, true);
    set_depth_function(s_material, 3);
    s_material.setFlag(video::EMF_ZWRITE_ENABLE, true);
    set_type(s_material, video::EMT_SOLID);
    m_driver->setColorMask(false, false, false, false);
}

void render_handler_virirore::set_masked_drawing_state()
{
    s_material.setFlag(video::EMF_ZBUFFER, true);
    set_depth_function(s_material, 2);
    // Masked content tests depth without writing it, which leaves the mask's area intact for the
    // next drawing.
    s_material.setFlag(video::EMF_ZWRITE_ENABLE, false);
    set_type(s_material, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
    m_driver->setColorMask(true, true, true, true);
}

void render_handler_virirore::begin_submit_mask()
{
    m_batch.flush();
    ++m_mask_level;
    m_mask_depth += MASK_DEPTH_STEP;
    // Level n keeps its triangles at index n - 1; the array stays allocated when a mask ends and
    // is used again.
    if (m_mask_triangles.size() < m_mask_level)
        m_mask_triangles.resize(m_mask_level);
    set_mask_submission_state();
}

// Expects the submission state to be set already. With 600 points the runs are 255, 255 and 90
// vertices.
void render_handler_virirore::draw_mask_triangles(const array<point>& triangles)
{
    clear_texture(s_material);
    m_batch.setMaterial(s_material);
    ensure_buffer_capacity(MASK_RUN + 2);
    for (int start = 0; start < triangles.size(); start += MASK_RUN) {
        const int left = triangles.size() - start;
        const int n = left < MASK_RUN ? left : MASK_RUN;
        for (int i = 0; i < n; ++i) {
            const point& p = triangles[start + i];
            m_positions[i] = core::vector3d<float>(p.x, p.y, m_mask_depth);
            std::memcpy(m_colors + 4 * i, WHITE, 4);
        }
        queue(n, scene::EPT_TRIANGLES);
    }
    // Sent out at once, because the callers switch to the masked drawing state right after.
    m_batch.flush();
}

void render_handler_virirore::end_submit_mask()
{
    if (m_mask_level <= 0)
        return;
    // From level 2 on the shapes were held back and cut to the outer mask, so the region is drawn
    // only now; a first-level mask was already queued as its shapes arrived.
    if (m_mask_level >= 2)
        draw_mask_triangles(m_mask_triangles[m_mask_level - 1]);
    m_batch.flush();
    set_masked_drawing_state();
}

void render_handler_virirore::disable_mask()
{
    if (m_mask_level <= 0)
        return;
    m_batch.flush();
    // Once lowered, the level is the index of the mask that has just ended, and level - 1 is that
    // of the mask in force again.
    --m_mask_level;
    s_material.setFlag(video::EMF_ZBUFFER, false);
    s_material.setFlag(video::EMF_ZWRITE_ENABLE, false);
    m_driver->setColorMask(true, true, true, true);
    m_mask_triangles[m_mask_level].clear();
    if (m_mask_level > 0) {
        // The outer region is written again at the newest depth.
        set_mask_submission_state();
        // Content drawn from now on has the newest mask depth, which so far only the smaller area
        // of the inner mask has written, so the outer area needs it too.
        draw_mask_triangles(m_mask_triangles[m_mask_level - 1]);
        set_masked_drawing_state();
    }
}

// Returns true when the caller must not draw the triangles. At level 1 they are recorded and still
// drawn; deeper down they are cut to the enclosing mask and kept for end_submit_mask(). Outside
// mask submission nothing is recorded.
bool render_handler_virirore::process_mask_intersection(core::vector3d<float>* positions, int n,
                                                        bool strip)
{
    if (m_mask_level < 1 || s_material.MaterialType != video::EMT_SOLID || n < 3)
        return false;
    // Both inputs are brought to separate triangles: a strip of four vertices becomes 0 1 2 and 1
    // 2 3, while leftover vertices of a list that make no full triangle are dropped.
    m_scratch_triangles.clear();
    if (strip) {
        for (int k = 2; k < n; ++k)
            for (int j = k - 2; j <= k; ++j)
                m_scratch_triangles.push_back(point(positions[j].X, positions[j].Y));
    } else {
        for (int j = 0; j + 2 < n; j += 3)
            for (int i = j; i < j + 3; ++i)
                m_scratch_triangles.push_back(point(positions[i].X, positions[i].Y));
    }
    if (m_mask_level == 1) {
        array<point>& region = m_mask_triangles[0];
        for (int i = 0; i < m_scratch_triangles.size(); ++i)
            region.push_back(m_scratch_triangles[i]);
        return false;
    }

    // The enclosing region was itself cut to the masks around it, so clipping against this one
    // level covers all of them.
    const array<point>& outer = m_mask_triangles[m_mask_level - 2];
    array<point>& inner = m_mask_triangles[m_mask_level - 1];
    gpc_vertex subject_vertices[3];
    gpc_vertex clip_vertices[3];
    // The contours point at the two vertex arrays above, so refilling those for each pair is
    // enough.
    gpc_vertex_list subject_contour = {3, subject_vertices};
    gpc_vertex_list clip_contour = {3, clip_vertices};
    gpc_polygon subject = {1, nullptr, &subject_contour};
    gpc_polygon clip = {1, nullptr, &clip_contour};
    // Each submitted triangle meets each outer one, so the cost is the product: 100 against 200
    // makes 20000 clips.
    for (int t = 0; t + 2 < m_scratch_triangles.size(); t += 3) {
        for (int u = 0; u + 2 < outer.size(); u += 3) {
            for (int i = 0; i < 3; ++i) {
                subject_vertices[i] = {m_scratch_triangles[t + i].x, m_scratch_triangles[t + i].y};
                clip_vertices[i] = {outer[u + i].x, outer[u + i].y};
            }
            gpc_tristrip result;
            gpc_reset();
            gpc_tristrip_clip(GPC_INT, &subject, &clip, &result);
            // Two triangles overlap in one convex area of at most six corners. The strip lives in
            // the clipper's static area, so its points are copied before the next reset.
            if (result.num_strips > 0)
                append_strip_triangles(inner, result.strip[0]);
        }
    }
    return true;
}

} // namespace swfplayer
