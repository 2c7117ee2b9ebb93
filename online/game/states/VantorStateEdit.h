#pragma once

#include <cstdint>

#include "engine/SEvent.h"
#include "online/game/VantorState.h"

class VantorViewController;

//! The text-entry screen (7): a text control over the section's background
//! with a title, or a message editor over the dimmed screen that opened it,
//! with back and OK buttons. OK writes the typed text into the caller's
//! buffer; both pop the screen with the switch flag.
class VantorStateEdit : public VantorState
{
public:
    //! The message editor: a multi-line text of up to 127 bytes.
    VantorStateEdit(VantorStateHandler* handler, char* text, VantorState* returnState);
    //! The titled entry.
    VantorStateEdit(VantorStateHandler* handler, const char* title, char* text, bool password,
                    int maxLength, bool multiLine);
    ~VantorStateEdit() override;

    void OnMenuItemClicked(int id) override;
    bool HandleEvent(const vantor::_event& event) override;
    void SwitchState() override {}
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return 7; }
    bool IsProcess() override { return false; }

    //! A key typed while the screen shows, for its control.
    bool HandleKeyEvent(const viz::SEvent& event);
    VantorViewController* controller() const { return m_pController; }

    //! The note that the control is full: its distance below the control
    //! and the colour of its plate.
    static constexpr int kFullGap = 6;
    static constexpr uint32_t kFullPlate = 0xFF8A1C1C;
    //! The room the note takes, between the message editor's control and its
    //! buttons.
    static constexpr int kNoteHeight = 24;

private:
    void finishInit();
    void paintFull();

    VantorViewController* m_pController;
    const char* m_szTitle;
    bool m_bOrientation = false;
    VantorState* m_pReturnState = nullptr;
};
