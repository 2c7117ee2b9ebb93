#pragma once

#include <string>

#include "promo/KivReview.h"

struct SKivTouch;
class KivFont;
namespace viz
{
namespace gui
{
class IGUIEditBox;
class IGUIElement;
} // namespace gui
} // namespace viz
class KivGame;
class KivTexture;

//! The review form's page: nickname, e-mail and review text inputs that
//! start with their placeholders, the use-mail check box, the game chosen
//! from a picker (the general entry, the hosting game or a game of the
//! review list), OK to end editing and send; the form rises while the
//! review text is edited so that it stays above the keyboard.
class KivReviewPage
{
public:
    enum E_INPUT
    {
        EI_NONE,
        EI_NICKNAME,
        EI_EMAIL,
        EI_TEXT
    };

    //! Fills the inputs with their placeholders (strings 27, 42, 29).
    KivReviewPage();

    //! Makes the three inputs GUI edit boxes under the form's element: they
    //! take the focus (and the keys) while edited and draw their texts. The
    //! nickname and e-mail fields begin right of their captions, measured in
    //! the font's body size.
    void attachInputs(viz::gui::IGUIElement* form, const KivFont& font);
    //! An input took the focus: editing begins there. True when it is one
    //! of the form's.
    bool inputFocused(const viz::gui::IGUIElement* element);
    //! Takes the edit boxes' texts (after keys were typed into them).
    void pullInputs();

    void beginEditing(E_INPUT input);
    void endEditing();
    E_INPUT editing() const { return m_editing; }
    //! OK: the keyboard leaves every input.
    void cancelQWERTY();
    void checkButton() { m_mailButtonSelected = !m_mailButtonSelected; }
    //! The picker's rows: 0 the general entry, 1 the hosting game, then the
    //! review list's games.
    void chooseGame(int row, KivGame* const* reviewList, int reviewCount);
    //! The picker's back button: no game chosen.
    void setCurrentGameDefault() { m_gameChosen = false; }
    //! Checks and sends through the form's sender: 0 sent, else the message
    //! id (or -1 while a request runs).
    int postReview();
    KivReview& sender() { return m_sender; }
    //! Called each frame: a successful send puts the text placeholder back.
    void update();

    bool raised() const { return m_raised; }
    bool okShown() const { return m_okShown; }
    const std::string& text(E_INPUT input) const;
    const std::string& gameCode() const { return m_currentGameCode; }
    bool mailSelected() const { return m_mailButtonSelected; }

    //! The window file's images, in its order (not owned); the picker's rows
    //! name the review list's games.
    void paint(KivTexture* const* images, const KivFont& font, KivGame* const* reviewList = nullptr,
               int reviewCount = 0) const;
    //! A release on a widget of the form; true when the back button asks to
    //! leave the promotion.
    bool handleTouch(const SKivTouch& touch, KivGame* const* reviewList, int reviewCount);

private:
    //! Puts the texts into the edit boxes and lays them out.
    void pushInputs();
    void raiseReviewTextForEdit();
    void getDownReviewTextForEdit();

    std::string m_nickname, m_email, m_text;
    std::string m_currentGameCode = "ALLG";
    std::string m_gameName;
    bool m_gameChosen = false;
    bool m_mailButtonSelected = true;
    bool m_raised = false;
    bool m_okShown = false;
    bool m_pickerShown = false;
    int m_lastResult = 0;
    E_INPUT m_editing = EI_NONE;
    KivReview m_sender;
    //! The edit boxes of the nickname, e-mail and review text (owned by the
    //! form's element), or none.
    viz::gui::IGUIEditBox* m_inputs[3] = {};
    bool m_focusing = false;
    bool m_wasPosting = false;
};
