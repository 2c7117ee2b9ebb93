#pragma once

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/base/smart_ptr.h"
#include "swf/movie/bitmap_loaders.h"

namespace viz::video
{
class ITexture;
}

namespace swfplayer
{
class as_value;
class character;
class edit_text_character;
class movie_def_impl;
class player;
class player_context;
class root;
struct filter;
} // namespace swfplayer

//! The game's hold on one loaded SWF movie: a menu, a HUD element or a
//! loading screen. It sets the player up for the process, loads, advances
//! and draws its movie, finds characters, calls their ActionScript and runs
//! its own button logic for touch cursors, reporting to an event listener.
class DavevuVA
{
public:
    //! The set-up record of Initialize and CreateContext.
    struct InitializationParameters
    {
        //! The engine's video driver the render handler draws through.
        void* videoDriver = nullptr;
        //! Loads an engine texture for an exported bitmap; may be null.
        swfplayer::texture_loader_callback textureLoader = nullptr;
        //! The TrueType glyph texture cache; 0 or less: no cache.
        int glyphCacheWidth = 0;
        int glyphCacheHeight = 0;
        //! The bitmap-font glyph cache, made only when both are above 0.
        int bitmapGlyphCacheWidth = 0;
        int bitmapGlyphCacheHeight = 0;
        //! Font files are read wholly into memory when opened.
        bool fontsInMemory = true;
    };

    //! One touch as the caller sees it, in view pixels.
    struct Cursor
    {
        float x = 0;
        float y = 0;
        float rotation = 0;
        int pressed = 0;
    };

    enum E_EVENT_TYPE
    {
        EET_FOCUS_IN = 0,
        EET_FOCUS_OUT = 1,
        EET_CLICKED = 2,
        EET_PRESS = 4,
        EET_DRAG = 5,
        EET_RELEASE = 6,
        EET_RELEASE_OUTSIDE = 7,
        EET_ROLL_OVER = 8,
        EET_ROLL_OUT = 9,
    };

    //! What a listener hears about a character.
    struct Event
    {
        swfplayer::character* character = nullptr;
        //! The character's instance name, valid during the call.
        const char* name = "";
        int type = 0;
        //! The cursor in the character's local coordinates, in twips.
        float x = 0;
        float y = 0;
        float z = 0;
        int pressed = 0;
        int reserved = 0;
        int cursor = 0;
        //! Set by the listener to keep the ActionScript handler from running.
        bool handled = false;
        bool reserved2 = false;
    };

    //! Implemented by menus, HUD widgets and the loading screen; not owned.
    class EventListener
    {
    public:
        virtual void OnEvent(Event& event) = 0;
        virtual void OnFSCommand(const char* command, const char* arguments) = 0;
        //! Asked before roll events, release clicks and focus-in.
        virtual bool CanHandleEvent(Event& event) { return true; }

    protected:
        ~EventListener() = default;
    };

    //! What the layer keeps for one cursor index.
    struct CursorState
    {
        Cursor last;
        swfplayer::smart_ptr<swfplayer::character> focus;
        swfplayer::smart_ptr<swfplayer::character> hover;
        swfplayer::smart_ptr<swfplayer::character> cursorSprite;
        swfplayer::smart_ptr<swfplayer::character> pendingClick;
        swfplayer::smart_ptr<swfplayer::character> pressed;
        //! The character the cursor's press began on (it had the press
        //! event); only a release of that press clicks it.
        swfplayer::smart_ptr<swfplayer::character> pressedOn;
        bool enabled = true;
    };

    static const int s_cursorCount = 4;
    //! The longest component of a dotted path.
    static const int s_maxPathComponent = 255;
    //! FormatHTML's buffer, its terminator included.
    static const int s_stringBufferSize = 8192;

    // The player for the process.
    static void Initialize(InitializationParameters& params);
    static swfplayer::player_context* CreateContext(InitializationParameters& params);
    static void DestroyContext(swfplayer::player_context* context);
    static void Finalize();
    static void ClearGlyphTextureCaches(swfplayer::player_context* context);
    static void ClearFontEntities(swfplayer::player_context* context);
    static void ClearFonts(swfplayer::player_context* context);
    static swfplayer::player_context* GetDefaultContext() { return s_default_context; }
    //! Where the layer's lines for developers (the focus moving) go; none,
    //! as at start, drops them.
    typedef void (*DebugOutput)(const char* line);
    static void SetDebugOutput(DebugOutput output);

    DavevuVA();
    virtual ~DavevuVA();
    DavevuVA(const DavevuVA&) = delete;
    DavevuVA& operator=(const DavevuVA&) = delete;

    //! The loaded movie, null when loading failed; null context: the default.
    virtual swfplayer::character* Load(const char* path, swfplayer::player_context* context);
    //! A new instance of a movie read before from the path (a definition
    //! another player loaded, which stays alive as long), in a player of its
    //! own as Load makes one: the first frame's actions run afresh. The
    //! definition's own flags its instances change are not put back.
    swfplayer::character* LoadInstance(const char* path, swfplayer::movie_def_impl* definition,
                                       swfplayer::player_context* context);
    virtual void Unload();
    virtual void Update(int milliseconds, bool catchUp);

    void Render();
    void SetViewport(int x, int y, int width, int height);
    swfplayer::root* GetRoot() const;
    //! The root's viewport on the view and its stage in twips as the view
    //! turns it; false without a root or when either is empty.
    bool StageOnView(int& x0, int& y0, int& width, int& height, float& frameW, float& frameH) const;
    swfplayer::character* GetMovie() const { return m_movie; }
    swfplayer::player* GetPlayer() const { return m_player.get_ptr(); }
    const char* GetFileName() const { return m_fileName.c_str(); }

    void GetAllExportedTextures(swfplayer::array<viz::video::ITexture*>& out);
    void DropAllExportedTextures();
    void ReloadAllExportedTextures();
    void ReplaceExportedTexture(const char* exportName, const char* fileName);
    void ReplaceExportedTextureByHandler(const char* exportName, void* texture);

    //! Renders the characters into the glyph caches ahead of use; count.
    int PreloadGlyphs(unsigned short* codes, int count, const char* fontName, int pixelSize,
                      bool bold, bool italic, const swfplayer::filter* filter);
    //! The same for a UTF-8 text; an empty text gives 0.
    int PreloadGlyphs(const char* text, const char* fontName, int pixelSize, bool bold, bool italic,
                      const swfplayer::filter* filter);

    //! Preloads the text of every edit-text field below the character (the
    //! root's movie when null), with each of its filters and without.
    int PreloadGlyphs(swfplayer::character* ch);
    //! Preloads the text in the font of the field at the path; 1.
    int PreloadGlyphs(const char* text, const char* path, swfplayer::character* ch);

    // Characters, ActionScript and texts.
    swfplayer::character* Find(const char* path);
    swfplayer::character* Find(const char* path, swfplayer::character* base);
    //! Refilled on every call: copy it before the next search.
    swfplayer::array<swfplayer::character*>& FindCharacters(swfplayer::character* base,
                                                            const char* namePart, int flags);
    void CollectCharacters(swfplayer::character* ch, const char* namePart, int flags);
    bool InvokeASCallback(swfplayer::character* ch, const char* method,
                          const swfplayer::as_value* arguments, int count);
    bool InvokeASCallback(const char* path, const char* method,
                          const swfplayer::as_value* arguments, int count);
    //! Formats into the layer's buffer; the formatted length with a null
    //! character. Output past the buffer is cut at a character boundary.
    int FormatHTML(swfplayer::character* ch, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    void SetText(swfplayer::character* ch, const char* text, bool html);
    void SetTextHeightFactor(float factor);

    // Cursors, events and focus.
    void SendEvent(Event& event);
    void UpdateCursor(Cursor& cursor, int index);
    //! Whether the cursor is down on the button its press began on, so that
    //! its release may still click it; a backdrop that takes touches is no
    //! button.
    bool HoldsPress(int index) const;
    //! Forgets the clicks waiting for their release animations, so that
    //! none of them is sent.
    void CancelPendingClicks();
    void SetFocus(swfplayer::character* ch, int index, bool silent);
    void SetFocus(const char* path, int index, bool silent);
    void SetEnabled(swfplayer::character* ch, bool enabled);
    void SetEnabled(const char* path, bool enabled);
    void SetInputBehavior(int flags) { m_inputBehavior = flags; }
    void SetEventListener(EventListener* listener) { m_eventListener = listener; }
    EventListener* GetEventListener() const { return m_eventListener; }
    CursorState& GetCursorState(int index) { return m_cursors[index]; }
    //! The menu layer's test of whether a character takes mouse events.
    static bool CanHandleMouseEvent(swfplayer::character* ch);

    //! Set by the touch layer while it cancels every touch.
    static bool m_inCancel;

private:
    //! Plays the label on a sprite unless a release animation still runs;
    //! true when it was played.
    bool PlayLabel(swfplayer::character* ch, const char* label);
    Event MakeEvent(swfplayer::character* ch, int type, float x, float y, int pressed,
                    int index) const;
    //! The root's current movie with bit 4, else the movie of the load.
    swfplayer::character* HitMovie() const;
    void ReleaseCursorStates();
    void PreloadFieldGlyphs(swfplayer::edit_text_character* field, const char* text);
    void ReleasePlayer();
    //! A new player for a movie of the path, its working directory the
    //! path's folder.
    void StartPlayer(const char* path, swfplayer::player_context* context);

    static swfplayer::player_context* s_default_context;

    bool m_waitForLabelEnd;
    swfplayer::array<swfplayer::character*> m_foundCharacters;
    swfplayer::smart_ptr<swfplayer::player> m_player;
    swfplayer::smart_ptr<swfplayer::root> m_root;
    swfplayer::character* m_movie;
    swfplayer::bq_string m_fileName;
    CursorState m_cursors[s_cursorCount];
    int m_inputBehavior;
    EventListener* m_eventListener;
};
