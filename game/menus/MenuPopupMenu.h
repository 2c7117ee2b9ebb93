#pragma once

#include <cstdint>

#include "game/menus/MenuBase.h"

//! The modal dialog of the menus: a confirmation with yes and no, or a
//! prompt with one button; the answer calls back the menu that opened it
//! while the dialog is still open.
class MenuPopupMenu : public MenuBase
{
public:
    typedef void (*Callback)(void* userData);

    //! The request a dialog is opened with, copied by the menu manager. The
    //! text is held here, so that a caller's temporary may pass it.
    struct Request
    {
        char text[1024];
        Callback yes;
        Callback no;
        void* userData;
        uint8_t prompt;
        //! The serial of the menu the dialog was opened over; 0 for none.
        unsigned long owner;
    };

    static MenuBase* construct() { return new MenuPopupMenu; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onDetach(const OP* op) override;
    //! Closes a dialog whose menu has closed under it.
    void onUpdate(long frameTime) override;

    static void showConfirmDialogBox(const char* text, Callback yes, Callback no, void* userData,
                                     bool blocking);
    static void showPromptDialogBox(const char* text, Callback callback, void* userData,
                                    bool blocking);

    //! The value the pop that closes a dialog carries: 3276 after "yes",
    //! 3020 after a confirmation was opened or answered "no".
    static int32_t m_confirm_tag;
    static constexpr int32_t s_tagNo = 3020;
    static constexpr int32_t s_tagYes = 3276;

    Callback m_yes = nullptr;
    Callback m_no = nullptr;
    void* m_userData = nullptr;
    //! The menu the answers belong to; they never run once it has closed.
    unsigned long m_owner = 0;

private:
    //! Whether the menu that opened the dialog is gone.
    bool ownerClosed() const;
    bool m_closing = false;
    //! Sets the tag, then calls the answer's callback once with the user data.
    void answer(int32_t tag, Callback& callback);
    static void open(const char* text, Callback yes, Callback no, void* userData, bool prompt,
                     bool blocking);
};
