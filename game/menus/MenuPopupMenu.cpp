/*
 * Shows a yes/no or a single-answer dialog on the popup stack. The static functions pack text,
 * callbacks and the asking menu's serial into a Request and queue it; onAttach unpacks it when the
 * popup opens. The movie then reports the answer, which runs the callback, and later "end", which
 * pops the dialog. If the asking menu closes first, onUpdate takes the dialog down and no callback
 * runs.
 */
#include "game/menus/MenuPopupMenu.h"

#include <cstring>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/ShellServices.h"
#include "game/menus/MenuManager.h"

// One value for all dialogs: it holds the latest answer and is what "end" hands to the pop.
int32_t MenuPopupMenu::m_confirm_tag = MenuPopupMenu::s_tagNo;

void MenuPopupMenu::open(const char* text, Callback yes, Callback no, void* userData, bool prompt,
                         bool blocking)
{
    Request request{};
    const char* message = text ? text : "";
    size_t length = std::strlen(message);
    if (length >= sizeof(request.text)) {
        // Cut before a character that continues another.
        length = sizeof(request.text) - 1;
        // In UTF-8 a byte of the form 10xxxxxx continues a character. If the cut falls on the last
        // byte of E2 82 AC, the loop steps back to E2 and the whole character is left out. The
        // zeroed request supplies the terminator.
        while (length > 0 && (static_cast<unsigned char>(message[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(request.text, message, length);
    request.yes = yes;
    request.no = no;
    request.userData = userData;
    request.prompt = prompt ? 1 : 0;
    MenuManager* menus = Application::GetInstance()->m_Menus;
    if (!menus) {
        gameLog("PopupMenu: no menu manager for the dialog\n");
        return;
    }
    // The menu asking is held at once: a second finger or a command still
    // playing out in its movie must not answer behind the dialog.
    request.owner = menus->holdTopForDialog();
    menus->pushPopupMenu("PopupMenu", blocking, &request, sizeof(request));
}

void MenuPopupMenu::showConfirmDialogBox(const char* text, Callback yes, Callback no,
                                         void* userData, bool blocking)
{
    open(text, yes, no, userData, false, blocking);
    // Starts each confirm dialog at no, so one that ends without an answer reports no and not the
    // previous dialog's reply.
    m_confirm_tag = s_tagNo;
}

void MenuPopupMenu::showPromptDialogBox(const char* text, Callback callback, void* userData,
                                        bool blocking)
{
    open(text, callback, nullptr, userData, true, blocking);
}

void MenuPopupMenu::onAttach(const OP* op)
{
    const Request* request = op && op->userData && op->userDataSize >= sizeof(Request)
                                 ? static_cast<const Request*>(op->userData)
                                 : nullptr;
    if (request && m_fx) {
        // The text goes in as an argument of "%s", so percent signs in it are shown and not read
        // as formats.
        if (swfplayer::character* prompt = findChild("Prompt"))
            m_fx->FormatHTML(prompt, "%s", request->text);
    }
    // Without a usable request the fields are cleared, so nothing remains from an earlier showing.
    m_yes = request ? request->yes : nullptr;
    m_no = request ? request->no : nullptr;
    m_userData = request ? request->userData : nullptr;
    m_owner = request ? request->owner : 0;
    m_closing = false;
    invokeOnRoot(request && request->prompt ? "showPrompt" : "showConfirm");
    holdSingleTouch(true);
}

void MenuPopupMenu::onDetach(const OP*)
{
    m_yes = m_no = nullptr;
    m_userData = nullptr;
    holdSingleTouch(false);
}

bool MenuPopupMenu::ownerClosed() const
{
    // Serial 0 means no menu was on top when the dialog was asked for; such a dialog never counts
    // as orphaned. With an owner but no manager, the owner counts as closed.
    return m_owner != 0 && (!m_manager || !m_manager->isOpen(m_owner));
}

void MenuPopupMenu::onUpdate(long)
{
    if (m_closing || !m_manager || !ownerClosed())
        return;
    gameLog("PopupMenu: the menu of the dialog has closed; the dialog closes too\n");
    // Pops are queued, so this update can run again before the popup is gone. The flag keeps a
    // second pop from being queued, here or from "end".
    m_closing = true;
    m_yes = m_no = nullptr;
    m_userData = nullptr;
    // The tag travels as the pointer value itself, hence the size of 0; it must not be
    // dereferenced.
    m_manager->popPopupMenu(reinterpret_cast<void*>(static_cast<intptr_t>(s_tagNo)), 0);
}

void MenuPopupMenu::answer(int32_t tag, Callback& callback)
{
    // Set even when the answer is dropped below, so the later pop still carries it. The dialog
    // stays up until the movie sends "end".
    m_confirm_tag = tag;
    // Cleared before the call: a callback runs at most once an answer.
    Callback call = callback;
    void* userData = m_userData;
    callback = nullptr;
    m_userData = nullptr;
    // The user data is the menu's own: it means nothing once the menu has gone.
    if (call && ownerClosed()) {
        gameLog("PopupMenu: the menu of the dialog has closed; the answer is dropped\n");
        return;
    }
    if (call)
        call(userData);
}

void MenuPopupMenu::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    if (std::strcmp(command, "confirmYes") == 0) {
        answer(s_tagYes, m_yes);
    } else if (std::strcmp(command, "confirmNo") == 0) {
        answer(s_tagNo, m_no);
    } else if (std::strcmp(command, "end") == 0) {
        if (m_manager && !m_closing)
            m_manager->popPopupMenu(reinterpret_cast<void*>(static_cast<intptr_t>(m_confirm_tag)),
                                    0);
        m_closing = true;
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}
