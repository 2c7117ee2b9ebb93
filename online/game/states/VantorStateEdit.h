#pragma once

#include <cstdint>

#include "engine/SEvent.h"
#include "online/game/VantorState.h"

class VantorViewController;

//! The text-entry screen (7): a text control over the section's background
//! with a title, or a message editor over the dimmed screen that opened it,
//! with back and OK buttons. OK writes the typed text into the caller's
//! buffer, only while the caller (the screen that owns the buffer) is still
//! on the stack; both pop the screen with the switch flag.
class VantorStateEdit : public VantorState
{
public:
    //! The message editor: a multi-line text of up to 127 bytes, owned by
    //! the screen beneath.
    VantorStateEdit(VantorStateHandler* handler, char* text, VantorState* returnState);
    //! The titled entry, for a text the owner keeps.
    VantorStateEdit(VantorStateHandler* handler, const char* title, char* text, bool password,
                    int maxLength, bool multiLine, VantorState* owner);
    ~VantorStateEdit() override;

    void OnMenuItemClicked(int id) override;
    bool HandleEvent(const vantor::_event& event) override;
    void SwitchState() override {}
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return 7; }
    //! Busy while it shows: an invitation popup would cover what is typed.
    bool IsProcess() override { return true; }

    //! A key typed while the screen shows, for its control.
    bool HandleKeyEvent(const viz::SEvent& event);
    VantorViewController* controller() const { return m_pController; }

    //! The note that the control is full: its distance below the control,
    //! the colour of its plate and the plate's margin round the text.
    static constexpr int kFullGap = 6;
    static constexpr uint32_t kFullPlate = 0xFF8A1C1C;
    static constexpr int kNotePad = 4;

private:
    void finishInit();
    void paintFull();
    //! The note's plate in the note's font: its height, and its width when
    //! asked; 0 without the font. The message editor's buttons stand below it.
    int noteHeight(int* width = nullptr) const;

    //! The caller's buffer while its owner is on the stack, else null.
    char* destination() const;

    VantorViewController* m_pController;
    const char* m_szTitle;
    bool m_bOrientation = false;
    //! The message editor's screen beneath; none for the titled entry.
    VantorStateRef m_returnState;
    VantorStateRef m_owner;
    char* m_pText;
};
