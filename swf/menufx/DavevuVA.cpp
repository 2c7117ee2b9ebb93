/*
 * Plays one SWF movie per object and turns cursor input into focus, press, drag and click events
 * for a listener or, failing that, the movie's own script handlers. Initialize() comes first: it
 * sets up the render handler and the default player_context that Load() falls back on. The host
 * then calls Update() with the elapsed time, UpdateCursor() with a cursor's state, and Render().
 * Clicks can cross between these calls: UpdateCursor() may park one in pendingClick, and Update()
 * sends it once the character's animation has stopped. The player's userdata leads its callbacks
 * back to the object.
 */
#include "swf/menufx/DavevuVA.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "swf/base/bq_file.h"
#include "swf/base/log.h"
#include "swf/base/matrix.h"
#include "swf/base/point.h"
#include "swf/base/rect.h"
#include "swf/base/swf_memory.h"
#include "swf/base/utf8.h"
#include "swf/movie/bitmap_character_def.h"
#include "swf/movie/character.h"
#include "swf/movie/effect.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/player.h"
#include "swf/movie/player_context.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_instance.h"
#include "swf/movie/tag_loaders.h"
#include "swf/render/bitmap_info.h"
#include "swf/render/render_handler.h"
#include "swf/render/render_handler_virirore.h"
#include "swf/script/as_value.h"
#include "swf/script/call_method.h"
#include "swf/script/event_id.h"
#include "swf/script/standard_members.h"
#include "swf/text/bitmap_glyph_provider.h"
#include "swf/text/bitmap_glyph_texture_cache.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/font.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"

using swfplayer::character;
using swfplayer::smart_ptr;

// Doubles as the mark that Initialize() has run: while it is set, a second Initialize() returns at
// once.
swfplayer::player_context* DavevuVA::s_default_context = nullptr;
// Shared by all movies. While it is true, a release in UpdateCursor() plays the focus_out label
// instead of making a click.
bool DavevuVA::m_inCancel = false;

namespace
{

// Kept beside the copy registered with the player library because ReplaceExportedTexture() calls
// the loader directly; while it is null, that method does nothing.
swfplayer::texture_loader_callback s_texture_loader_callback = nullptr;
DavevuVA::DebugOutput s_debug_output = nullptr;
char buf[swfplayer::texture_path_size];
// One buffer for all movies: a text formatted here lasts only until the next FormatHTML() call.
char s_stringBuffer[DavevuVA::s_stringBufferSize];

//! The ActionScript handler of each event type left unhandled.
const char* const s_event_methods[] = {
    "on_focus_in", "on_focus_out", "on_clicked",       nullptr,      "onPress",
    nullptr,       "onRelease",    "onReleaseOutside", "onRollOver", "onRollOut",
};

swfplayer::bq_file* file_opener(const char* path)
{
    return SWF_NEW swfplayer::bq_file(path, "rb");
}

// Finds the menu through the player's userdata, which StartPlayer() sets and ReleasePlayer()
// clears. A command from a player already let go therefore ends here without reaching a listener.
void fscommand_callback_handler(character* ch, const char* command, const char* arguments)
{
    swfplayer::player* owner = ch ? ch->get_player() : nullptr;
    if (!owner)
        return;
    DavevuVA* menu = static_cast<DavevuVA*>(owner->get_userdata());
    if (!menu || !menu->GetEventListener())
        return;
    menu->GetEventListener()->OnFSCommand(command, arguments);
}

// Errors go to stderr in any case and to stdout as well when parsing is verbose; other text
// appears only when verbose. Each write is flushed so that the two streams keep their order on a
// shared console.
void log_callback(bool error, const char* text)
{
    const bool verbose = swfplayer::get_verbose_parse();
    if (error) {
        if (verbose) {
            std::fputs(text, stdout);
            std::fflush(stdout);
        }
        std::fputs(text, stderr);
        std::fflush(stderr);
    } else if (verbose) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

bool is_sprite(character* ch)
{
    return ch && ch->is(swfplayer::AS_SPRITE);
}

// The cast is unchecked, so callers test is_sprite() first.
swfplayer::sprite_instance* as_sprite(character* ch)
{
    return static_cast<swfplayer::sprite_instance*>(ch);
}

// Needs a character that is not null, unlike is_sprite().
bool name_contains(character* ch, const char* part)
{
    return std::strstr(ch->get_name().c_str(), part) != nullptr;
}

//! A button, as opposed to a backdrop that merely takes the touch: named as
//! one, or a sprite with the look of a click.
bool is_button(character* ch)
{
    if (!ch)
        return false;
    if (name_contains(ch, "btn"))
        return true;
    if (!is_sprite(ch))
        return false;
    // The look of a click is a frame labelled "released" or "clicked", the same two labels
    // UpdateCursor() plays on a release. Only the labels' existence matters here; frame is just a
    // place for the lookup to write to.
    auto* definition = static_cast<swfplayer::movie_definition_sub*>(ch->get_movie_definition());
    int frame = 0;
    return definition && (definition->get_labeled_frame("released", &frame) ||
                          definition->get_labeled_frame("clicked", &frame));
}

//! A blur or glow size as the glyph cache keys it: whole pixels, 0 to 255.
unsigned char filter_byte(float value)
{
    // Written as a negation so that NaN also gives 0. Fractions are cut: 3.7 becomes 3, and 0.9
    // becomes 0.
    if (!(value > 0))
        return 0;
    return value >= 255 ? 255 : static_cast<unsigned char>(value);
}

//! Movie coordinates handed to the player as whole pixels; the far ones
//! are held to a range an int takes.
int mouse_coordinate(float value)
{
    // Converting a float outside the range of int is undefined in C++, hence the limits. NaN slips
    // past both comparisons, so the caller checks that the value is finite first.
    const float limit = 1 << 30;
    if (value > limit)
        return 1 << 30;
    if (value < -limit)
        return -(1 << 30);
    return static_cast<int>(value);
}

} // namespace

// The player for the process.

void DavevuVA::Initialize(InitializationParameters& params)
{
    // Everything below is set up once; only after Finalize() does a further call take effect.
    if (s_default_context)
        return;
    swfplayer::register_file_opener_callback(file_opener);
    // Decided once, here: switching verbose parsing on later does not register the callback.
    if (swfplayer::get_verbose_parse())
        swfplayer::register_log_callback(log_callback);
    swfplayer::register_fscommand_callback(fscommand_callback_handler);
    swfplayer::s_render_handler = swfplayer::create_render_handler_virirore(params.videoDriver);
    swfplayer::s_render_handler->open();
    swfplayer::s_render_handler->set_antialiased(true);
    if (params.textureLoader) {
        swfplayer::register_texture_loader_callback(params.textureLoader);
        s_texture_loader_callback = params.textureLoader;
    }
    swfplayer::standard_method_map_init();
    s_default_context = CreateContext(params);
}

// Builds a context with its own glyph providers and texture caches, holding one reference on
// behalf of the caller. That reference and the providers are given up through DestroyContext().
swfplayer::player_context* DavevuVA::CreateContext(InitializationParameters& params)
{
    swfplayer::player_context* context = SWF_NEW swfplayer::player_context();
    context->add_ref();
    context->m_glyph_provider = SWF_NEW swfplayer::glyph_provider(
        params.glyphCacheWidth, params.glyphCacheHeight, params.fontsInMemory);
    context->m_bitmap_glyph_provider =
        SWF_NEW swfplayer::default_bitmap_glyph_provider(params.fontsInMemory);
    context->m_bitmap_glyph_provider->create_texture_cache(params.bitmapGlyphCacheWidth,
                                                           params.bitmapGlyphCacheHeight);
    return context;
}

// Deletes the providers even if players still hold the context. Their pointers are set to null
// before the reference is dropped, so the other methods here, which test them, find nothing
// instead of a deleted provider.
void DavevuVA::DestroyContext(swfplayer::player_context* context)
{
    if (!context)
        return;
    delete context->m_glyph_provider;
    context->m_glyph_provider = nullptr;
    delete context->m_bitmap_glyph_provider;
    context->m_bitmap_glyph_provider = nullptr;
    context->drop_ref();
}

void DavevuVA::Finalize()
{
    // The default context goes first, so its glyph providers and their texture caches are deleted
    // while the render handler still exists. Contexts made separately with CreateContext() are not
    // covered and need their own DestroyContext().
    DestroyContext(s_default_context);
    s_default_context = nullptr;
    delete swfplayer::s_render_handler;
    swfplayer::s_render_handler = nullptr;
    // The loader belongs to this set-up; a later one registers its own.
    swfplayer::register_texture_loader_callback(nullptr);
    s_texture_loader_callback = nullptr;
    swfplayer::clears_tag_loaders();
    swfplayer::clear_shared_libs();
    swfplayer::clear_standard_fnames();
    swfplayer::clear_standard_method_map();
    swfplayer::clear_standard_property_map();
}

void DavevuVA::SetDebugOutput(DebugOutput output)
{
    s_debug_output = output;
}

// Empties both glyph texture caches of a context, the default one when null is passed. The fonts
// themselves stay loaded, unlike with ClearFontEntities().
void DavevuVA::ClearGlyphTextureCaches(swfplayer::player_context* context)
{
    if (!context)
        context = s_default_context;
    if (!context)
        return;
    if (context->m_glyph_provider && context->m_glyph_provider->get_texture_cache())
        context->m_glyph_provider->get_texture_cache()->reset();
    if (context->m_bitmap_glyph_provider && context->m_bitmap_glyph_provider->get_texture_cache())
        context->m_bitmap_glyph_provider->get_texture_cache()->reset();
}

void DavevuVA::ClearFontEntities(swfplayer::player_context* context)
{
    if (!context)
        context = s_default_context;
    if (!context || !context->m_glyph_provider)
        return;
    // The cache is emptied together with the faces, so that no glyph image made from a dropped
    // face is found again.
    context->m_glyph_provider->clear_face_entities();
    if (context->m_glyph_provider->get_texture_cache())
        context->m_glyph_provider->get_texture_cache()->reset();
}

// Drops the fonts of both providers, then blanks every edit text under the current root movie of
// each menu playing in this context. The host has to set those texts again afterwards.
void DavevuVA::ClearFonts(swfplayer::player_context* context)
{
    if (!context)
        context = s_default_context;
    if (!context)
        return;
    ClearFontEntities(context);
    if (swfplayer::bitmap_glyph_provider* bitmaps = context->m_bitmap_glyph_provider) {
        bitmaps->clear_font_entities();
        if (bitmaps->get_texture_cache())
            bitmaps->get_texture_cache()->reset();
    }
    for (int i = 0; i < context->m_players.size(); ++i) {
        // Userdata is null for a player whose menu has let go of it; such a player is skipped.
        DavevuVA* menu = static_cast<DavevuVA*>(context->m_players[i]->get_userdata());
        swfplayer::root* r = menu ? menu->GetRoot() : nullptr;
        if (!r)
            continue;
        swfplayer::array<character*>& found = menu->FindCharacters(r->get_root_movie(), nullptr, 0);
        for (int j = 0; j < found.size(); ++j) {
            if (found[j]->is(swfplayer::AS_EDIT_TEXT))
                static_cast<swfplayer::edit_text_character*>(found[j])->set_text_value("", false);
        }
    }
}

// One movie.

DavevuVA::DavevuVA()
    : m_waitForLabelEnd(false), m_movie(nullptr), m_inputBehavior(0), m_eventListener(nullptr)
{}

DavevuVA::~DavevuVA()
{
    DavevuVA::Unload();
}

// Cuts the link in both directions: the player forgets this object before this object drops its
// reference.
void DavevuVA::ReleasePlayer()
{
    // A player kept alive elsewhere must not lead FS commands back here.
    if (m_player)
        m_player->set_userdata(nullptr);
    m_player = nullptr;
}

// Clears every reference a cursor holds to a character. The enabled flag and the last cursor state
// stay, so a press held across a reload is not taken for a new one.
void DavevuVA::ReleaseCursorStates()
{
    for (CursorState& s : m_cursors) {
        s.focus = nullptr;
        s.hover = nullptr;
        s.cursorSprite = nullptr;
        s.pendingClick = nullptr;
        s.pressed = nullptr;
        s.pressedOn = nullptr;
    }
}

// Replaces the player with a fresh one tied to this object, dropping the previous player first. A
// null path leaves m_fileName as it was and sets no working directory.
void DavevuVA::StartPlayer(const char* path, swfplayer::player_context* context)
{
    if (!context)
        context = s_default_context;
    if (path)
        m_fileName = path;
    ReleasePlayer();
    m_player = SWF_NEW swfplayer::player(context);
    m_player->set_userdata(this);
    if (path) {
        // Walks back to the last slash or backslash and keeps it: "ui/menu/a.swf" gives
        // "ui/menu/". A path without a separator sets no working directory.
        for (const char* end = path + std::strlen(path); end > path; --end) {
            if (end[-1] == '/' || end[-1] == '\\') {
                std::string workdir(path, static_cast<size_t>(end - path));
                m_player->set_workdir(workdir.c_str());
                break;
            }
        }
    }
}

// Returns the root movie, or null when the path is null or the file gives no root. The player
// exists even then, so GetRoot() can be called but may have nothing to give.
character* DavevuVA::Load(const char* path, swfplayer::player_context* context)
{
    StartPlayer(path, context);
    m_root = path ? m_player->load_file(path) : nullptr;
    m_movie = m_root ? m_root->get_root_movie() : nullptr;
    return m_movie;
}

// Like Load(), but makes the root from a definition already in memory. The path then serves only
// for the file name and the working directory.
character* DavevuVA::LoadInstance(const char* path, swfplayer::movie_def_impl* definition,
                                  swfplayer::player_context* context)
{
    StartPlayer(path, context);
    m_root = definition ? definition->create_instance_in(m_player.get_ptr()) : nullptr;
    m_movie = m_root ? m_root->get_root_movie() : nullptr;
    return m_movie;
}

// Returns the object to its state before Load() and may be called repeatedly, as the destructor
// does once more. The cursors are released too, because their references would otherwise keep
// characters of the old movie alive.
void DavevuVA::Unload()
{
    if (swfplayer::s_render_handler)
        swfplayer::s_render_handler->reset();
    m_root = nullptr;
    ReleasePlayer();
    m_movie = nullptr;
    ReleaseCursorStates();
}

void DavevuVA::Update(int milliseconds, bool catchUp)
{
    if (!m_player)
        return;
    // Held by a smart_ptr so that the root outlives this call even if a script or listener unloads
    // the movie during it.
    smart_ptr<swfplayer::root> r = m_player->get_root();
    if (!r)
        return;
    // The root takes seconds: 16 milliseconds become 0.016.
    r->advance(static_cast<float>(milliseconds) / 1000.0f, catchUp);
    for (int i = 0; i < s_cursorCount; ++i) {
        // A click parked by UpdateCursor() waits until its character stops playing. It is then
        // sent with position 0, 0, whereas a click sent at once from UpdateCursor() carries the
        // local position of the release.
        smart_ptr<character> pending = m_cursors[i].pendingClick;
        if (!pending || pending->get_play_state() != character::STOP)
            continue;
        Event event = MakeEvent(pending.get_ptr(), EET_CLICKED, 0, 0, 0, i);
        SendEvent(event);
        // A handler may have put another click in the slot.
        if (m_cursors[i].pendingClick == pending)
            m_cursors[i].pendingClick = nullptr;
    }
}

void DavevuVA::Render()
{
    smart_ptr<swfplayer::root> r = GetRoot();
    if (r)
        r->display();
}

void DavevuVA::SetViewport(int x, int y, int width, int height)
{
    smart_ptr<swfplayer::root> r = GetRoot();
    if (r)
        r->set_display_viewport(x, y, width, height);
}

// Asks the player each time instead of using m_root, so the result is the root the player has now;
// null without a player.
swfplayer::root* DavevuVA::GetRoot() const
{
    return m_player ? m_player->get_root() : nullptr;
}

// Exported bitmaps.

namespace
{

//! The bitmap of an exported resource, null for other resources.
swfplayer::bitmap_info* exported_bitmap(swfplayer::character_def* def)
{
    // The class check is what makes the cast below valid, as exports can be other kinds of
    // definition.
    if (!def || !def->is(swfplayer::AS_BITMAP_CHARACTER))
        return nullptr;
    return static_cast<swfplayer::bitmap_character_def*>(def)->get_bitmap_info();
}

template <typename F> void for_each_exported_bitmap(character* movie, F action)
{
    if (!movie)
        return;
    // The list holds references, so the definitions stay alive while action works on their
    // bitmaps.
    swfplayer::array<smart_ptr<swfplayer::character_def>> list;
    movie->get_all_exported_resource(list);
    for (int i = 0; i < list.size(); ++i) {
        if (swfplayer::bitmap_info* bi = exported_bitmap(list[i].get_ptr()))
            action(bi);
    }
}

} // namespace

// Appends to out without clearing it first. Bitmaps that have no texture at the moment are left
// out.
void DavevuVA::GetAllExportedTextures(swfplayer::array<viz::video::ITexture*>& out)
{
    for_each_exported_bitmap(m_movie, [&out](swfplayer::bitmap_info* bi) {
        if (viz::video::ITexture* texture = bi->get_texture())
            out.push_back(texture);
    });
}

void DavevuVA::DropAllExportedTextures()
{
    for_each_exported_bitmap(m_movie, [](swfplayer::bitmap_info* bi) { bi->release(); });
}

void DavevuVA::ReloadAllExportedTextures()
{
    for_each_exported_bitmap(m_movie, [](swfplayer::bitmap_info* bi) { bi->layout(); });
}

// Loads the file through the host's loader and puts the texture in the exported bitmap. An unknown
// name, an export that is no bitmap or a failed load leaves the bitmap as it was.
void DavevuVA::ReplaceExportedTexture(const char* exportName, const char* fileName)
{
    if (!s_texture_loader_callback || !m_movie || !exportName || !fileName)
        return;
    swfplayer::bitmap_info* bi = exported_bitmap(m_movie->find_exported_resource(exportName));
    if (!bi)
        return;
    // Emptied beforehand so that a loader that writes no path does not leave the previous one
    // behind; the last byte is set afterwards so the text is terminated in any case.
    buf[0] = 0;
    viz::video::ITexture* texture = s_texture_loader_callback(fileName, 0, 0, buf);
    buf[sizeof(buf) - 1] = 0;
    if (!texture)
        return;
    bi->set_texture(texture);
    bi->set_texture_path(buf);
}

// The handle must really be an ITexture pointer, since the cast cannot check it. The stored path
// is cleared because this texture came from no file.
void DavevuVA::ReplaceExportedTextureByHandler(const char* exportName, void* texture)
{
    if (!texture || !m_movie || !exportName)
        return;
    swfplayer::bitmap_info* bi = exported_bitmap(m_movie->find_exported_resource(exportName));
    if (!bi)
        return;
    bi->set_texture(static_cast<viz::video::ITexture*>(texture));
    bi->set_texture_path(nullptr);
}

// Glyphs.

int DavevuVA::PreloadGlyphs(unsigned short* codes, int count, const char* fontName, int pixelSize,
                            bool bold, bool italic, const swfplayer::filter* filter)
{
    // The return value is the number of codes passed in, not the number cached; it is the same
    // when there is no player.
    if (!codes || count <= 0 || !m_player)
        return count;
    swfplayer::player_context* context = m_player->get_context();
    swfplayer::glyph_texture_cache* cache = context && context->m_glyph_provider
                                                ? context->m_glyph_provider->get_texture_cache()
                                                : nullptr;
    swfplayer::bitmap_glyph_texture_cache* bitmapCache =
        context && context->m_bitmap_glyph_provider
            ? context->m_bitmap_glyph_provider->get_texture_cache()
            : nullptr;
    swfplayer::glyph_texture_cache::filter_info fi;
    if (filter) {
        if (filter->m_id == swfplayer::filter::GLOW) {
            // The cache keys a glow by one size, so the larger blur is taken: 4 by 6 gives 6. The
            // other two filter types keep both directions.
            fi.m_glow = filter_byte(std::fmax(filter->m_blur_x, filter->m_blur_y));
        } else if (filter->m_id == swfplayer::filter::DROP_SHADOW ||
                   filter->m_id == swfplayer::filter::BLUR) {
            fi.m_blur_x = filter_byte(filter->m_blur_x);
            fi.m_blur_y = filter_byte(filter->m_blur_y);
        }
    }
    smart_ptr<swfplayer::font> f = SWF_NEW swfplayer::font(m_player.get_ptr());
    f->m_name = fontName ? fontName : "";
    f->m_is_bold = bold;
    f->m_is_italic = italic;
    for (int i = 0; i < count; ++i) {
        smart_ptr<swfplayer::glyph> g = SWF_NEW swfplayer::glyph();
        // The glyph is fetched before the caches are tested, so the font does its part of the work
        // even when neither cache exists.
        if (!f->get_glyph(g.get_ptr(), codes[i], pixelSize) || (!cache && !bitmapCache))
            continue;
        swfplayer::rect region;
        // A glyph whose bitmap is the cache's own belongs to that texture cache, and its region is
        // stored per filter size. The others go to the bitmap glyph cache, which takes no filter.
        // Asking for the region is what fills the cache; region itself is not used further.
        if (cache && g->m_bitmap && g->m_bitmap == cache->m_bitmap)
            cache->get_glyph_region(codes[i], g->m_fe, pixelSize, fi, region);
        else if (bitmapCache)
            bitmapCache->get_glyph_region(codes[i], g->m_fe, pixelSize, region);
    }
    return count;
}

int DavevuVA::PreloadGlyphs(const char* text, const char* fontName, int pixelSize, bool bold,
                            bool italic, const swfplayer::filter* filter)
{
    if (!text || !*text)
        return 0;
    swfplayer::array<unsigned short> codes;
    const char* cursor = text;
    // The terminating zero decodes to code 0 and ends the loop.
    while (uint32_t code = swfplayer::decode_next_unicode_character(&cursor))
        codes.push_back(static_cast<unsigned short>(code));
    return PreloadGlyphs(codes.begin(), codes.size(), fontName, pixelSize, bold, italic, filter);
}

// Preloads the present text of every edit text at or below a character, or below the current root
// movie for null. The result counts all characters found, not just the text fields.
int DavevuVA::PreloadGlyphs(character* ch)
{
    if (!ch) {
        swfplayer::root* r = GetRoot();
        ch = r ? r->get_root_movie() : nullptr;
    }
    // Copied: preloading may search again.
    swfplayer::array<character*> found = FindCharacters(ch, nullptr, 0);
    for (int i = 0; i < found.size(); ++i) {
        if (found[i]->is(swfplayer::AS_EDIT_TEXT)) {
            swfplayer::edit_text_character* field =
                static_cast<swfplayer::edit_text_character*>(found[i]);
            PreloadFieldGlyphs(field, field->get_text().c_str());
        }
    }
    return found.size();
}

int DavevuVA::PreloadGlyphs(const char* text, const char* path, character* ch)
{
    character* found = Find(path);
    if (found && found->is(swfplayer::AS_EDIT_TEXT))
        PreloadFieldGlyphs(static_cast<swfplayer::edit_text_character*>(found), text);
    return 1;
}

// Preloads a text in the field's own font and size, once for each of its filters and once plain: a
// field with two filters takes three passes. The plain pass is needed because the cache keeps
// filtered glyphs apart.
void DavevuVA::PreloadFieldGlyphs(swfplayer::edit_text_character* field, const char* text)
{
    swfplayer::font* f = field->get_font();
    if (!f || !text)
        return;
    smart_ptr<character> hold = field;
    // Text height is in units of 20 to a pixel: a height of 480 with a factor of 1 gives 24.
    const int pixelSize =
        static_cast<int>(field->get_text_height() * character::m_text_height_factor / 20);
    const swfplayer::array<swfplayer::filter>& filters = field->get_effect().m_filters;
    for (int i = 0; i < filters.size(); ++i)
        PreloadGlyphs(text, f->get_name().c_str(), pixelSize, f->is_bold(), f->is_italic(),
                      &filters[i]);
    PreloadGlyphs(text, f->get_name().c_str(), pixelSize, f->is_bold(), f->is_italic(), nullptr);
}

// Characters.

character* DavevuVA::Find(const char* path, character* base)
{
    if (!path || !base)
        return nullptr;
    const char* component = path;
    for (;;) {
        const char* dot = std::strchr(component, '.');
        const size_t length = dot ? static_cast<size_t>(dot - component) : std::strlen(component);
        // An overlong component fails the whole path; cutting it could match a different
        // character.
        if (length > static_cast<size_t>(s_maxPathComponent))
            return nullptr;
        char name[s_maxPathComponent + 1];
        std::memcpy(name, component, length);
        name[length] = 0;

        // This search matches parts of names, so the loop below still compares the whole name. It
        // also overwrites m_foundCharacters, and with it any list a caller got from
        // FindCharacters().
        FindCharacters(base, name, 0);
        character* best = nullptr;
        int bestSteps = 1000;
        for (int i = 0; i < m_foundCharacters.size(); ++i) {
            character* candidate = m_foundCharacters[i];
            if (std::strcmp(candidate->get_name().c_str(), name) != 0)
                continue;
            // Steps are parent links up to base, and base itself counts as 0. The fewest steps
            // win; on a tie the one collected first stays, since the comparison is strict.
            int steps = 0;
            for (character* c = candidate; c && c != base; c = c->get_parent())
                ++steps;
            if (steps < bestSteps) {
                best = candidate;
                bestSteps = steps;
            }
        }
        if (!best)
            return nullptr;
        base = best;
        if (!dot)
            return base;
        component = dot + 1;
    }
}

// Tries the loaded movie, then the root movie the player has now, and last the script's own target
// lookup, which gets the path whole. A target that is not a character counts as not found.
character* DavevuVA::Find(const char* path)
{
    if (!path)
        return nullptr;
    if (character* found = Find(path, m_movie))
        return found;
    swfplayer::root* r = GetRoot();
    character* current = r ? r->get_root_movie() : nullptr;
    if (!current)
        return nullptr;
    if (character* found = Find(path, current))
        return found;
    swfplayer::as_object* target = current->find_target(swfplayer::as_value(path));
    return target && target->is(swfplayer::AS_CHARACTER) ? static_cast<character*>(target)
                                                         : nullptr;
}

// Returns the object's one shared list, which the next search, including one made by Find(),
// overwrites. Copy it if anything in between may search again.
swfplayer::array<character*>& DavevuVA::FindCharacters(character* base, const char* namePart,
                                                       int flags)
{
    m_foundCharacters.resize(0);
    CollectCharacters(base, namePart, flags);
    return m_foundCharacters;
}

// Collects depth first, a parent before its children. Flag 1 skips invisible characters and flag 2
// disabled sprites, in both cases with everything below them. Flag 4 leaves out unnamed characters
// but still looks at their children. A null namePart matches every name.
void DavevuVA::CollectCharacters(character* ch, const char* namePart, int flags)
{
    if (!ch)
        return;
    if ((flags & 1) && !ch->get_visible())
        return;
    if ((flags & 2) && is_sprite(ch) && !as_sprite(ch)->is_enabled_flag())
        return;
    const char* name = ch->get_name().c_str();
    if ((!namePart || std::strstr(name, namePart)) && (!(flags & 4) || name[0]))
        m_foundCharacters.push_back(ch);
    if (!is_sprite(ch))
        return;
    swfplayer::display_list& children = as_sprite(ch)->get_display_list();
    for (int i = 0; i < children.size(); ++i)
        CollectCharacters(children.get_character(i), namePart, flags);
}

// Calls a script method with ch as this. True means the call was made; what the method returned is
// dropped.
bool DavevuVA::InvokeASCallback(character* ch, const char* method,
                                const swfplayer::as_value* arguments, int count)
{
    if (!ch || !method)
        return false;
    swfplayer::as_environment* env = nullptr;
    if (is_sprite(ch)) {
        env = ch->get_environment();
    } else {
        // Only sprites are asked for an environment of their own here, so another character
        // borrows its parent's, and the call fails if the parent is no sprite.
        character* parent = ch->get_parent();
        if (!is_sprite(parent))
            return false;
        env = parent->get_environment();
    }
    if (!env)
        return false;
    // The method may remove the character from the movie; the reference keeps it alive until the
    // call is over.
    smart_ptr<character> hold = ch;
    swfplayer::call_method(env, ch, method, arguments, count);
    return true;
}

bool DavevuVA::InvokeASCallback(const char* path, const char* method,
                                const swfplayer::as_value* arguments, int count)
{
    return InvokeASCallback(Find(path), method, arguments, count);
}

// Formats into the shared buffer and shows the result as HTML in an edit text. With a null
// character it only formats and returns the length. A character that is not an edit text gives 0.
int DavevuVA::FormatHTML(character* ch, const char* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text would need, not what it wrote, so a value at or
    // above the buffer size means the text was cut. A negative value is a formatting error.
    const int wanted = std::vsnprintf(s_stringBuffer, sizeof(s_stringBuffer), format, args);
    va_end(args);
    if (wanted < 0) {
        s_stringBuffer[0] = 0;
        return 0;
    }
    int length = wanted;
    if (length >= s_stringBufferSize) {
        // Cut before a character that did not fit whole.
        length = s_stringBufferSize - 1;
        // Steps back over UTF-8 continuation bytes to the lead byte of the last character. With 7
        // bytes kept and bytes 5 and 6 being E4 B8, start ends at 6; the lead E4 needs 3 bytes, 5
        // + 3 exceeds 7, and the length becomes 5.
        int start = length;
        while (start > 0 && (static_cast<unsigned char>(s_stringBuffer[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0) {
            const unsigned char lead = static_cast<unsigned char>(s_stringBuffer[start - 1]);
            const int size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (start - 1 + size > length)
                length = start - 1;
        }
        s_stringBuffer[length] = 0;
        swfplayer::log_error("FormatHTML: %d bytes cut to %d\n", wanted, length);
    }
    if (!ch)
        return length;
    if (!ch->is(swfplayer::AS_EDIT_TEXT))
        return 0;
    smart_ptr<character> hold = ch;
    static_cast<swfplayer::edit_text_character*>(ch)->set_text_value(s_stringBuffer, true);
    return length;
}

// Null text empties the field; characters other than edit texts are ignored.
void DavevuVA::SetText(character* ch, const char* text, bool html)
{
    if (!ch || !ch->is(swfplayer::AS_EDIT_TEXT))
        return;
    smart_ptr<character> hold = ch;
    static_cast<swfplayer::edit_text_character*>(ch)->set_text_value(text ? text : "", html);
}

// Set as a script member of the loaded movie, so it has no effect before a movie is loaded.
void DavevuVA::SetTextHeightFactor(float factor)
{
    if (m_movie)
        m_movie->set_member("textHeightFactor", swfplayer::as_value(factor));
}

// Cursors, events and focus.

bool DavevuVA::CanHandleMouseEvent(character* ch)
{
    if (!ch)
        return false;
    if (name_contains(ch, "btn"))
        return !is_sprite(ch) || as_sprite(ch)->is_enabled_flag();
    return ch->has_mouse_handlers();
}

// Jumps a sprite to a labelled frame and plays on from there. False means nothing changed, either
// because the label is missing or because an earlier animation has to finish; callers use this to
// fall back to another label.
bool DavevuVA::PlayLabel(character* ch, const char* label)
{
    if (!is_sprite(ch))
        return false;
    // Set after a "released" animation starts. While it is set, a sprite that is still playing
    // refuses a new label; the first request for a sprite that has stopped clears it.
    if (m_waitForLabelEnd) {
        if (ch->get_play_state() == character::PLAY)
            return false;
        m_waitForLabelEnd = false;
    }
    if (!ch->goto_labeled_frame(label))
        return false;
    ch->set_play_state(character::PLAY);
    return true;
}

DavevuVA::Event DavevuVA::MakeEvent(character* ch, int type, float x, float y, int pressed,
                                    int index) const
{
    Event event;
    event.character = ch;
    event.name = ch ? ch->get_name().c_str() : "";
    event.type = type;
    event.x = x;
    event.y = y;
    event.pressed = pressed;
    event.cursor = index;
    return event;
}

// Offers the event to the listener first and calls the movie's script handler only if the listener
// does not mark it handled. The type is the index into s_event_methods: type 4 calls onPress,
// while types 3 and 5 have no method and end with the listener.
void DavevuVA::SendEvent(Event& event)
{
    // Keeps the character alive through the listener and the script call, either of which may
    // remove it.
    smart_ptr<character> hold = event.character;
    if (m_eventListener) {
        m_eventListener->OnEvent(event);
        if (event.handled)
            return;
    }
    if (event.type < 0 ||
        event.type >= static_cast<int>(sizeof(s_event_methods) / sizeof(*s_event_methods)))
        return;
    if (const char* method = s_event_methods[event.type])
        InvokeASCallback(event.character, method, nullptr, 0);
}

// Input behaviour bit 4 tests hits against the whole current root movie instead of the movie
// loaded by this object.
character* DavevuVA::HitMovie() const
{
    if (m_inputBehavior & 4) {
        swfplayer::root* r = GetRoot();
        return r ? r->get_root_movie() : nullptr;
    }
    return m_movie;
}

namespace
{

// Events carry positions in the character's own coordinates, so the hit is taken back through its
// world matrix.
swfplayer::point local_point(character* ch, const swfplayer::point& hit)
{
    swfplayer::point local;
    ch->get_world_matrix().transform_by_inverse(&local, hit);
    return local;
}

} // namespace

// Gives the viewport and the frame size as they lie on the screen. The outputs may be filled in
// even when the result is false, so they count only when it is true.
bool DavevuVA::StageOnView(int& x0, int& y0, int& width, int& height, float& frameW,
                           float& frameH) const
{
    swfplayer::root* r = GetRoot();
    if (!r || !r->get_movie_definition())
        return false;
    r->get_display_viewport(&x0, &y0, &width, &height);
    const swfplayer::rect& frame = r->get_movie_definition()->get_frame_size();
    frameW = frame.x_max - frame.x_min;
    frameH = frame.y_max - frame.y_min;
    const int orientation =
        swfplayer::s_render_handler ? swfplayer::s_render_handler->get_orientation() : 0;
    // In these orientations the stage lies on its side: a frame of 12800 by 9600 is measured as
    // 9600 by 12800.
    if (orientation == 1 || orientation == 3)
        std::swap(frameW, frameH);
    return width > 0 && height > 0 && frameW > 0 && frameH > 0;
}

// Handles one sample of a cursor: maps it into the movie, compares it with the last sample to find
// presses, moves and releases, updates the focus, and sends the events that follow. The early
// returns leave s.last alone, so a press or release that happens meanwhile is noticed on the next
// sample that gets through.
void DavevuVA::UpdateCursor(Cursor& cursor, int index)
{
    if (index < 0 || index >= s_cursorCount)
        return;
    CursorState& s = m_cursors[index];
    smart_ptr<swfplayer::root> r = GetRoot();
    // Movie coordinates; an empty viewport or frame maps nothing.
    int x0, y0, width, height;
    float frameW, frameH;
    if (!StageOnView(x0, y0, width, height, frameW, frameH))
        return;
    // Frame sizes are in units of 20 to a pixel. With a viewport at x 100 and 1280 wide, and a
    // frame 12800 wide, the scale is 1280 / 640 = 2; cursor x 300 gives movieX 100 and hit.x 2000.
    const float movieX = (cursor.x - x0) / (width / (frameW / 20));
    const float movieY = (cursor.y - y0) / (height / (frameH / 20));
    const swfplayer::point hit(movieX * 20, movieY * 20);

    // Done before the enabled test, so the cursor's sprite follows even while the cursor is
    // disabled. Positions that are not finite become 0 to keep them out of the matrix.
    if (s.cursorSprite) {
        swfplayer::matrix m;
        m.set_scale_rotation(1, 1, cursor.rotation);
        m.m[0][2] = std::isfinite(hit.x) ? hit.x : 0;
        m.m[1][2] = std::isfinite(hit.y) ? hit.y : 0;
        s.cursorSprite->set_matrix(m);
    }

    if (!s.enabled || !m_movie)
        return;
    // Bit 16 holds back all input of this cursor while a click waits for its animation.
    if ((m_inputBehavior & 16) && s.pendingClick)
        return;

    if (std::isfinite(movieX) && std::isfinite(movieY))
        r->notify_mouse_state(mouse_coordinate(movieX), mouse_coordinate(movieY), 0);

    // A move counts only between two pressed samples, so hovering without a press sends no roll or
    // drag events.
    bool justPressed = false, moved = false, justReleased = false;
    if (cursor.pressed) {
        if (!s.last.pressed)
            justPressed = true;
        else
            moved = cursor.x != s.last.x || cursor.y != s.last.y;
    } else {
        justReleased = s.last.pressed != 0;
    }

    character* hitMovie = HitMovie();
    // Held by reference because the handlers called below may remove the character.
    smart_ptr<character> topmost = hitMovie && std::isfinite(hit.x) && std::isfinite(hit.y)
                                       ? hitMovie->get_topmost_mouse_entity(hit.x, hit.y)
                                       : nullptr;

    // The focus follows what lies under the cursor, except during a drag, when s.pressed keeps it.
    // With bit 8 it changes only on a press; with bit 1 an empty spot does not take it away.
    if (!s.pressed && (justPressed || !(m_inputBehavior & 8))) {
        if (!(m_inputBehavior & 1) || topmost)
            SetFocus(topmost.get_ptr(), index, false);
    }

    // Runs after the focus was updated, so a press or release on something else drops the click
    // still waiting.
    if ((justPressed || justReleased) && s.pendingClick && s.pendingClick != s.focus)
        s.pendingClick = nullptr;

    // The dragged character is the focus; once the focus went elsewhere (a
    // menu coming back on top takes it) the drag is over, or the cursor
    // would never press anything again.
    if (s.pressed && (s.pressed != s.focus || !CanHandleMouseEvent(s.pressed.get_ptr())))
        s.pressed = nullptr;

    // While dragging, the character left gets its roll-out before the one entered gets its
    // roll-over. Both need a listener that accepts the event, even where a script handler would
    // take it.
    if (moved && topmost != s.hover) {
        smart_ptr<character> hover = s.hover;
        if (m_eventListener && CanHandleMouseEvent(hover.get_ptr())) {
            const swfplayer::point p = local_point(hover.get_ptr(), hit);
            Event out = MakeEvent(hover.get_ptr(), EET_ROLL_OUT, p.x, p.y, cursor.pressed, index);
            if (m_eventListener->CanHandleEvent(out))
                SendEvent(out);
        }
        if (m_eventListener && CanHandleMouseEvent(topmost.get_ptr())) {
            const swfplayer::point p = local_point(topmost.get_ptr(), hit);
            Event over =
                MakeEvent(topmost.get_ptr(), EET_ROLL_OVER, p.x, p.y, cursor.pressed, index);
            if (m_eventListener && m_eventListener->CanHandleEvent(over))
                SendEvent(over);
        }
    }
    s.hover = topmost;

    if (justPressed)
        s.pressedOn = nullptr;
    smart_ptr<character> focus = s.focus;
    if (focus && CanHandleMouseEvent(focus.get_ptr())) {
        character* f = focus.get_ptr();
        const swfplayer::point p = local_point(f, hit);
        const bool focusOnly = (m_inputBehavior & 1) != 0;
        // A finger that went down elsewhere never clicks what it lifts over.
        const bool ownPress = s.pressedOn == focus;
        if (justPressed) {
            if (!focusOnly && !topmost) {
                SetFocus(static_cast<character*>(nullptr), index, false);
            } else if (topmost == focus) {
                // Remembering where the press landed is what lets the release count as a click.
                // The press goes only to a focus that is really under the cursor, since with bit 1
                // the focus may lie elsewhere.
                s.pressedOn = focus;
                PlayLabel(f, "pressed");
                Event press = MakeEvent(f, EET_PRESS, p.x, p.y, cursor.pressed, index);
                SendEvent(press);
            }
        } else if (justReleased && !ownPress && focusOnly) {
            s.pressed = nullptr;
        } else if (justReleased && ownPress && (focusOnly || topmost == focus)) {
            // The press ends on the character it began on. With bit 1 the release may happen
            // anywhere; otherwise it must be over the focus.
            Event release = MakeEvent(f, EET_RELEASE, p.x, p.y, cursor.pressed, index);
            if (m_eventListener && m_eventListener->CanHandleEvent(release)) {
                if (m_inCancel) {
                    // A cancelled press never clicks, and its look leaves
                    // nothing for the next press to wait for.
                    PlayLabel(f, "focus_out");
                } else {
                    // Only a "released" animation sets m_waitForLabelEnd; "clicked" is the
                    // fallback for sprites without that label. If either plays, the click waits
                    // for Update(), and if neither does, it is sent at once.
                    bool played = PlayLabel(f, "released");
                    m_waitForLabelEnd = m_waitForLabelEnd || played;
                    if (!played)
                        played = PlayLabel(f, "clicked");
                    if (played) {
                        s.pendingClick = focus;
                    } else {
                        Event clicked = MakeEvent(f, EET_CLICKED, p.x, p.y, 0, index);
                        SendEvent(clicked);
                    }
                }
            }
            if (!focusOnly || name_contains(f, "_e_focus")) {
                SendEvent(release);
                // Silent, so that the focus_out label does not replace the release animation just
                // started; the focus-out event is still sent.
                SetFocus(static_cast<character*>(nullptr), index, true);
            }
            s.pressed = nullptr;
        } else if (justReleased && !focusOnly) {
            Event outside = MakeEvent(f, EET_RELEASE_OUTSIDE, p.x, p.y, cursor.pressed, index);
            SendEvent(outside);
            SetFocus(static_cast<character*>(nullptr), index, false);
            s.pressed = nullptr;
        } else if (moved && topmost != focus) {
            // With any input behaviour set, dragging onto an empty spot keeps the focus, unless
            // the name contains "_e_focus". In every other case, leaving the character ends the
            // press as a release outside.
            if (!(m_inputBehavior != 0 && !name_contains(f, "_e_focus") && !topmost)) {
                Event outside = MakeEvent(f, EET_RELEASE_OUTSIDE, p.x, p.y, cursor.pressed, index);
                SendEvent(outside);
                SetFocus(static_cast<character*>(nullptr), index, false);
                s.pressed = nullptr;
            }
        } else if (moved) {
            Event drag = MakeEvent(f, EET_DRAG, p.x, p.y, cursor.pressed, index);
            SendEvent(drag);
            // From the first drag on, the focus is locked to this character until the press ends
            // or the focus is taken away.
            s.pressed = focus;
        }
    }

    if (justReleased)
        s.pressedOn = nullptr;
    // Saved last, because every comparison above needs the previous sample.
    s.last = cursor;
}

// True while the cursor is down on a button that took the press and still has the focus; a press
// on a mere backdrop does not count.
bool DavevuVA::HoldsPress(int index) const
{
    if (index < 0 || index >= s_cursorCount)
        return false;
    const CursorState& s = m_cursors[index];
    return s.last.pressed && s.pressedOn && s.pressedOn == s.focus &&
           is_button(s.pressedOn.get_ptr());
}

// Drops the waiting clicks of every cursor without sending them; animations already running play
// on.
void DavevuVA::CancelPendingClicks()
{
    for (CursorState& s : m_cursors)
        s.pendingClick = nullptr;
}

// Moves one cursor's focus: the old character is told first, then the new one is stored and asked.
// If the listener is missing or refuses the focus-in event, the cursor ends up with no focus.
// Silent suppresses only the focus_out label, not the events.
void DavevuVA::SetFocus(character* ch, int index, bool silent)
{
    if (index < 0 || index >= s_cursorCount)
        return;
    CursorState& s = m_cursors[index];
    if (s.focus == ch)
        return;
    // Both characters are held, since the handlers called in between may remove either of them.
    smart_ptr<character> hold = ch;
    smart_ptr<character> old = s.focus;
    // A disabled sprite loses the focus without label or event, so its disabled look stays.
    if (is_sprite(old.get_ptr()) && as_sprite(old.get_ptr())->is_enabled_flag()) {
        if (s_debug_output)
            s_debug_output("focus_out\n");
        if (!silent)
            PlayLabel(old.get_ptr(), "focus_out");
        Event out = MakeEvent(old.get_ptr(), EET_FOCUS_OUT, 0, 0, 0, index);
        SendEvent(out);
    }
    // Stored before the listener is asked, so its handlers already see the new focus. The test in
    // the refusal branch leaves alone a focus that was changed meanwhile.
    s.focus = hold;
    if (!ch)
        return;
    Event in = MakeEvent(ch, EET_FOCUS_IN, 0, 0, 0, index);
    if (m_eventListener && m_eventListener->CanHandleEvent(in)) {
        if (s_debug_output)
            s_debug_output("focus_in\n");
        PlayLabel(ch, "focus_in");
        SendEvent(in);
    } else if (s.focus == hold) {
        s.focus = nullptr;
    }
}

void DavevuVA::SetFocus(const char* path, int index, bool silent)
{
    SetFocus(Find(path), index, silent);
}

// Plays a label only when the state really changes: "activated", or "focus_out" if that cannot
// play, when enabling, and "disabled" when disabling. The flag is set even if no label could be
// played.
void DavevuVA::SetEnabled(character* ch, bool enabled)
{
    if (!is_sprite(ch))
        return;
    swfplayer::sprite_instance* sprite = as_sprite(ch);
    if (sprite->is_enabled_flag() != enabled) {
        if (enabled) {
            if (!PlayLabel(ch, "activated"))
                PlayLabel(ch, "focus_out");
        } else {
            PlayLabel(ch, "disabled");
        }
    }
    sprite->set_enabled_flag(enabled);
}

void DavevuVA::SetEnabled(const char* path, bool enabled)
{
    SetEnabled(Find(path), enabled);
}
