#pragma once

#include <initializer_list>
#include <memory>
#include <set>
#include <string>

#include "game/menus/OP.h"
#include "game/menus/TextPreloader.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/script/as_value.h"

class MenuManager;
class MenuEffectRender;

namespace swfplayer
{
class character;
}

//! The controller of one menu screen: it listens to the menu's movie, plays
//! the common button sounds, handles the shared FS commands, switches the
//! movie's touch cursor and localises and preloads its texts. Concrete menus
//! override the hooks. A plain MenuBase without a movie is the empty menu.
class MenuBase : public DavevuVA::EventListener
{
public:
    MenuBase() = default;
    //! A plain controller: the movie's common commands and sounds only.
    static MenuBase* construct() { return new MenuBase; }
    MenuBase(const MenuBase&) = delete;
    MenuBase& operator=(const MenuBase&) = delete;

    void OnEvent(DavevuVA::Event& event) override;
    void OnFSCommand(const char* command, const char* arguments) override;

    //! Releases the members only: the manager unloads the movie and detaches
    //! the cursor before it lets a controller go.
    virtual ~MenuBase() = default;
    virtual void pause(const OP* op);
    virtual void resume(const OP* op);
    virtual void onAttach(const OP* op) {}
    virtual void onDetach(const OP* op) {}
    virtual void onPause(const OP* op) {}
    virtual void onResume(const OP* op) {}
    virtual void onUpdate(long frameTime) {}
    //! The save store replaced the save while the menu was on top: what it
    //! shows of the save is read again.
    virtual void onSaveReplaced() {}
    virtual void onPreloadAllText() {}
    virtual void onPreloadExternalTextures() {}
    virtual void draw(bool front, MenuEffectRender* frontDefault,
                      MenuEffectRender* backDefault) const;
    virtual void processLocalization(bool force);
    virtual const char* localizeFormat(const char* text) { return text; }

    void setDavevuVa(const std::string& name, const std::shared_ptr<DavevuVA>& fx);
    void attach(const OP* op);
    void detach(const OP* op);
    void update(long frameTime);
    void preload();

    //! The localisation callback; user is the menu.
    static const char* textFormat(const char* text, void* user);
    void appendTextForPreloading(const std::string& text, const std::string& path);
    void appendTextureForPreloading(const std::string& fileName);

    const std::string& getName() const { return m_name; }
    const std::shared_ptr<DavevuVA>& getFx() const { return m_fx; }
    swfplayer::character* getRoot() const { return m_root; }
    //! Plays the sound once through the hub's sound player, if it has one.
    static void playSound(int id);
    //! Plays the sound of the sound table's name (music loops).
    static void playSound(const std::string& name);
    //! Stops the sound of the sound table's name.
    static void stopSound(const std::string& name);
    //! Plays the sound of the table's name once.
    static void playOnce(const char* name);
    //! The text of an "LC_" key in the current language; the key itself
    //! when the tables have none.
    static std::string localized(const std::string& key);

    //! Tells this controller from every other one built in the run, also
    //! from a later one at the same address.
    const unsigned long m_serial = ++s_lastSerial;
    std::string m_name;
    bool m_localized = false;
    //! The movie's texts are laid out at their fields' full size in every
    //! language, not at Japanese's smaller size.
    bool m_fullSizeTexts = false;
    std::shared_ptr<DavevuVA> m_fx;
    swfplayer::character* m_root = nullptr;
    MenuManager* m_manager = nullptr;
    std::set<std::string> m_preloadTextures;
    TextPreloader m_textPreloader;
    MenuEffectRender* m_frontEffect = nullptr;
    MenuEffectRender* m_backEffect = nullptr;

    //! Multiple touch is off while any menu holds single touch, and back as
    //! it was once the last lets go. The menu manager starts with none.
    static void holdSingleTouch(bool hold);
    static void resetSingleTouch();

protected:
    //! Invokes the ActionScript function on the menu's own character.
    bool invoke(const char* function, const swfplayer::as_value* arguments = nullptr,
                int count = 0);
    //! Invokes the ActionScript function on the movie's root, if the movie is built.
    bool invokeOnRoot(const char* function, const swfplayer::as_value* arguments = nullptr,
                      int count = 0);
    //! The same with the arguments given as a list.
    bool invokeOnRoot(const char* function, std::initializer_list<swfplayer::as_value> arguments);
    //! Gives the movie's exported bitmap the texture of the file; a name
    //! longer than a texture name may be (63 characters) is refused.
    void replaceTexture(const std::string& exportName, const std::string& fileName);
    //! The character at the path below the menu's clip, else anywhere.
    swfplayer::character* findChild(const char* path) const;
    //! Enables or disables every visible, named character of the movie whose
    //! name holds the text.
    void enableCharacters(const char* namePart, bool enable);
    //! Places the root's icon strip at x kept between minX and maxX and shows
    //! the arrows of the sides it can still go to.
    void moveIconStrip(float x, float minX, float maxX);
    //! Puts the game to sleep and hides the HUD under a pause menu.
    static void pauseGameUnderMenu();
    //! Wakes the game and brings the HUD back as it was.
    static void resumeGameUnderMenu();
    //! Closes a pause menu: pops it, lets the sound out of the pause and
    //! plays the unpause sound; once until the menu is attached again.
    void closePauseMenu();
    //! The pixel bounds (x min, x max, y min, y max) of the character at the
    //! path in its parent's space; false when the movie has none.
    bool pixelBounds(const char* path, float bounds[4]) const;

private:
    //! closePauseMenu has queued the menu's pop.
    bool m_closing = false;
    static unsigned long s_lastSerial;
    static int s_singleTouchHolds;
    static bool s_multiTouchBefore;
};
