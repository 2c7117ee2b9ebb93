/*
 * Runs the review form. The page's strings hold the entries, and the edit boxes, once attached,
 * are a second copy: pullInputs copies from the boxes, pushInputs copies to them and also sets
 * their visibility, place and focus. A change to the editing, picker or raised state therefore
 * reaches the boxes only with the next pushInputs. handleTouch turns releases into editing,
 * picking a game or sending, m_sender does the sending, and update notices when it ends.
 */
#include "promo/KivReviewPage.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/IGUIEditBox.h"
#include "engine/gui/IGUIEnvironment.h"
#include "game/core/ShellServices.h"
#include "promo/KIV.h"
#include "promo/KivFiles.h"
#include "promo/KivFont.h"
#include "promo/KivGame.h"
#include "promo/KivPoints.h"
#include "promo/KivTexture.h"
#include "promo/KivcStr.h"

namespace
{

using SBox = SKivBox;

const SBox BackButton = kKivBackButton;
const SBox GameButton = {15, 67, 290, 30};
const SBox SendButton = {178, 102, 130, 54};
const SBox OkButton = {13, 102, 67, 54};
const SBox CheckBox = {30, 229, 19, 19};
// The two rows meet at y 197, which belongs to the e-mail row because a box leaves out its lower
// edge.
const SBox NicknameRow = {30, 178, 260, 19};
const SBox EmailRow = {30, 197, 260, 25};
// The review text, and where it stands while raised above the keyboard.
const SBox ReviewText = {30, 279, 260, 107};
// Raised, the text covers the e-mail row and the check box, which is why those are neither drawn
// nor touchable meanwhile.
const SBox RaisedReviewText = {30, 193, 260, 90};
// The picker's rows over the form.
const float PickerTop = 78, PickerRow = 44;

// Stricter than the sender's check: only an empty text, a single space or the placeholder counts,
// so two spaces are kept when editing begins.
bool blank(const std::string& text)
{
    return text.empty() || text == " " || text == KivcStr::GetNSString(29);
}

// The edit boxes' colour.
const viz::video::SColor EntryColour(255, 145, 98, 71);

// A field begins right of its caption: its text width in the body font, + 35.
float fieldLeft(const KivFont& font, int caption)
{
    return font.sized(kKivBodyFontSize).width(KivcStr::GetNSString(caption)) + 35;
}

// The nickname (caption 6) and e-mail (caption 40) fields, ending at x 290.
viz::core::rect<viz::s32> fieldBox(const KivFont& font, int caption, int y)
{
    // Rounded up so that the field does not start inside the space after its caption. A caption
    // reaching past 290 gives a box of no width instead of a negative one.
    const viz::s32 left = viz::s32(std::ceil(fieldLeft(font, caption)));
    return viz::core::rect<viz::s32>(left, y, std::max(left, viz::s32(290)), y + 25);
}

viz::core::rect<viz::s32> boxOf(const SBox& box)
{
    // Leaves 4 points at the sides and 2 above and below: the review text at 30, 279 sized 260 x
    // 107 becomes 34, 281 to 286, 384.
    return viz::core::rect<viz::s32>(viz::s32(box.x + 4), viz::s32(box.y + 2),
                                     viz::s32(box.x + box.w - 4), viz::s32(box.y + box.h - 2));
}

std::string narrow(const wchar_t* text)
{
    // A null text gives an empty string, and values beyond the Unicode range are dropped.
    std::string out;
    for (; text && *text; ++text) {
        if (uint32_t(*text) < 0x110000)
            kivAppendUtf8(out, unsigned(*text));
    }
    return out;
}

} // namespace

KivReviewPage::KivReviewPage()
    : m_nickname(KivcStr::GetNSString(27)), m_email(KivcStr::GetNSString(42)),
      m_text(KivcStr::GetNSString(29))
{}

void KivReviewPage::attachInputs(viz::gui::IGUIElement* form, const KivFont& font)
{
    // The first box doubles as the mark that the boxes exist, so a second call does nothing.
    viz::gui::IGUIEnvironment* environment = form ? form->getEnvironment() : nullptr;
    if (!environment || m_inputs[0])
        return;
    const viz::core::rect<viz::s32> boxes[3] = {fieldBox(font, 6, 178), fieldBox(font, 40, 197),
                                                boxOf(ReviewText)};
    for (int i = 0; i < 3; ++i) {
        // The boxes start empty; the pushInputs call at the end gives them the page's strings.
        viz::gui::IGUIEditBox* box = environment->addEditBox(L"", boxes[i], false, form);
        box->setOverrideColor(EntryColour);
        box->setTextAlignment(viz::gui::EGUIA_UPPERLEFT, viz::gui::EGUIA_CENTER);
        m_inputs[i] = box;
    }
    m_inputs[2]->setMultiLine(true);
    m_inputs[2]->setWordWrap(true);
    m_inputs[2]->setTextAlignment(viz::gui::EGUIA_UPPERLEFT, viz::gui::EGUIA_UPPERLEFT);
    pushInputs();
}

bool KivReviewPage::inputFocused(const viz::gui::IGUIElement* element)
{
    // The index serves both the boxes and E_INPUT, so nickname, e-mail and text must stay
    // consecutive and in this order in both.
    for (int i = 0; i < 3; ++i) {
        if (element && element == m_inputs[i]) {
            // An input already being edited is not begun again. beginEditing sets m_editing before
            // pushInputs moves the focus, so a focus event coming back here for the same input
            // stops at this test.
            if (m_editing != E_INPUT(EI_NICKNAME + i) && !m_sender.posting()) {
                // The environment is giving it the focus already.
                m_focusing = true;
                beginEditing(E_INPUT(EI_NICKNAME + i));
                m_focusing = false;
            }
            // True means the element is one of the form's inputs, even when no editing was begun.
            return true;
        }
    }
    return false;
}

void KivReviewPage::pullInputs()
{
    // Without boxes the strings are the only copy and stay as they are.
    if (!m_inputs[0])
        return;
    m_nickname = narrow(m_inputs[0]->getText());
    m_email = narrow(m_inputs[1]->getText());
    m_text = narrow(m_inputs[2]->getText());
}

void KivReviewPage::pushInputs()
{
    if (!m_inputs[0])
        return;
    const std::string* texts[3] = {&m_nickname, &m_email, &m_text};
    for (int i = 0; i < 3; ++i) {
        // The page's strings win here: what was typed into a box is lost unless pullInputs took it
        // over before. A box that already agrees is left alone.
        if (narrow(m_inputs[i]->getText()) != *texts[i])
            m_inputs[i]->setText(kivWide(texts[i]->c_str()).c_str());
    }
    // While the review text is raised the fields stand hidden and disabled,
    // under the open picker all three; while a review is sent nothing takes
    // keys.
    const bool posting = m_sender.posting();
    for (int i = 0; i < 2; ++i) {
        m_inputs[i]->setVisible(!m_raised && !m_pickerShown);
        m_inputs[i]->setEnabled(!m_raised && !m_pickerShown && !posting);
    }
    m_inputs[2]->setVisible(!m_pickerShown);
    m_inputs[2]->setEnabled(!m_pickerShown && !posting);
    const viz::core::rect<viz::s32> at = boxOf(m_raised ? RaisedReviewText : ReviewText);
    // move() takes an offset, so the present corner is subtracted; a box already in place moves by
    // zero.
    m_inputs[2]->move(at.UpperLeftCorner - m_inputs[2]->getRelativeRect().UpperLeftCorner);
    // The keyboard goes to the input being edited.
    if (m_focusing)
        return;
    viz::gui::IGUIEnvironment* environment = m_inputs[0]->getEnvironment();
    viz::gui::IGUIElement* focus = environment->getFocus();
    if (m_editing != EI_NONE) {
        viz::gui::IGUIEditBox* wanted = m_inputs[m_editing - EI_NICKNAME];
        if (focus != wanted)
            environment->setFocus(wanted);
    } else {
        // Only the form's own inputs lose the focus; an element elsewhere that has it keeps it.
        for (viz::gui::IGUIEditBox* input : m_inputs) {
            if (focus == input)
                environment->removeFocus(input);
        }
    }
}

const std::string& KivReviewPage::text(E_INPUT input) const
{
    // Any value other than nickname and e-mail, EI_NONE included, gives the review text.
    return input == EI_NICKNAME ? m_nickname : input == EI_EMAIL ? m_email : m_text;
}

void KivReviewPage::beginEditing(E_INPUT input)
{
    // The text must come down first, since the other two fields are hidden and disabled while it
    // is raised.
    if (m_editing == EI_TEXT && input != EI_TEXT)
        getDownReviewTextForEdit();
    m_editing = input;
    m_okShown = input != EI_NONE;
    // A placeholder goes only on an exact match, so an entry the player made earlier stays for
    // further editing.
    if (input == EI_NICKNAME && m_nickname == KivcStr::GetNSString(27))
        m_nickname.clear();
    if (input == EI_EMAIL && m_email == KivcStr::GetNSString(42))
        m_email.clear();
    if (input == EI_TEXT) {
        if (blank(m_text))
            m_text.clear();
        raiseReviewTextForEdit();
    }
    pushInputs();
}

void KivReviewPage::endEditing()
{
    if (m_editing == EI_TEXT)
        getDownReviewTextForEdit();
    // An entry left empty stays empty here; its placeholder is not put back.
    m_editing = EI_NONE;
    m_okShown = false;
    pushInputs();
}

void KivReviewPage::cancelQWERTY()
{
    // A single space stands for an emptied review text. blank() clears it when editing begins
    // again, and the sender's check still refuses it.
    if (m_text.empty())
        m_text = " ";
    endEditing();
}

void KivReviewPage::raiseReviewTextForEdit()
{
    // Sets flags only; the box itself moves with the caller's pushInputs.
    m_raised = true;
    m_okShown = true;
}

void KivReviewPage::getDownReviewTextForEdit()
{
    m_raised = false;
}

void KivReviewPage::chooseGame(int row, KivGame* const* reviewList, int reviewCount)
{
    // The picker closes whichever row was hit, and the boxes hidden under it come back before the
    // choice is looked at.
    m_pickerShown = false;
    pushInputs();
    if (row == 0) {
        m_currentGameCode = "ALLG";
        m_gameName = KivcStr::GetNSString(39);
    } else if (row == 1) {
        m_currentGameCode = KIV::s_kivDataGame;
        m_gameName = KIV::s_mainGameShortTitle;
    } else if (row - 2 < reviewCount && reviewList[row - 2]) {
        m_currentGameCode = reviewList[row - 2]->m_code;
        m_gameName = reviewList[row - 2]->GetName();
    } else {
        return;
    }
    m_gameChosen = true;
}

int KivReviewPage::postReview()
{
    // The boxes may hold newer text than the strings, so they are read before the review is
    // filled.
    pullInputs();
    SKivReview review;
    review.nickname = m_nickname;
    review.email = m_email;
    review.useMail = m_mailButtonSelected;
    // Without a choice the code is empty, which the sender's check answers with message 45.
    review.gameCode = m_gameChosen ? m_currentGameCode : std::string();
    review.text = m_text;
    const int message = m_sender.postReview(review, KivcStr::GetNSString(29),
                                            KivcStr::GetNSString(42), KivcStr::GetNSString(27));
    // After a failed check or a request that could not start, the input stays open for the player
    // to correct or try again.
    if (message == 0)
        endEditing();
    return message;
}

void KivReviewPage::update()
{
    const int result = m_sender.lastResult();
    const bool posting = m_sender.posting();
    bool changed = posting != m_wasPosting;
    // lastResult() stays 1 after a success, so the text is reset only on the first update that
    // sees it; otherwise a new review would be wiped on every frame.
    if (result == 1 && m_lastResult != 1 && !posting) {
        m_text = KivcStr::GetNSString(29);
        changed = true;
    }
    // Cleared while a request is under way, so that a second success in a row is noticed although
    // the result is 1 both times.
    m_lastResult = posting ? 0 : result;
    m_wasPosting = posting;
    // Only a change reaches the inputs: a frame allocates nothing.
    if (changed)
        pushInputs();
}

void KivReviewPage::paint(KivTexture* const* images, const KivFont& font,
                          KivGame* const* reviewList, int reviewCount) const
{
    // The edit boxes draw the inputs' texts when the form has them.
    const bool ownTexts = !m_inputs[0];
    // Text colours as red, green and blue; Entry matches the edit boxes' colour, so entries look
    // the same whichever way they are drawn.
    static const uint8_t Caption[3] = {234, 94, 14}, Entry[3] = {145, 98, 71};
    if (KivTexture* background = images[KIV::EKW_BACKGROUND])
        background->draw(0, 0);
    drawIn(images[KIV::EKW_HEADER], kKivHeader);
    drawIn(images[KIV::EKW_BACK_BUTTON], BackButton);
    // The game button is a plain rounded button; its arrow sits at its right.
    fillRect(GameButton.x, GameButton.y, GameButton.w, GameButton.h, 0.95f, 0.95f, 0.95f);
    drawIn(images[KIV::EKW_ARROW_UP], {GameButton.x + GameButton.w - 44, GameButton.y + 6, 20, 20});
    const std::string game = m_gameChosen ? m_gameName : KivcStr::GetNSString(45);
    // A name of more than 10 characters is set in size 18 instead of 20.
    font.sized(KivFont::characters(game) > 10 ? 18 : 20)
        .drawIn(game, GameButton.x + 10, GameButton.y, GameButton.w - 70, GameButton.h, kKivRed,
                false);
    font.title(KivcStr::GetNSString(15)).drawIn(KivcStr::GetNSString(15), kKivTitle, kKivLight);
    drawIn(images[KIV::EKW_SEND_BUTTON], SendButton);
    font.sized(18).drawIn(KivcStr::GetNSString(17), 238, 102, 60, 54, kKivRed);
    // While nothing is edited the button is drawn at opacity 0, and handleTouch tests m_okShown
    // before it takes a touch there.
    drawIn(images[KIV::EKW_OK_BUTTON], OkButton, m_okShown ? 1 : 0);
    if (m_okShown)
        font.drawIn(KivcStr::GetNSString(19), 18, 102, 57, 54, kKivRed);
    drawIn(images[KIV::EKW_LINE], {0, 163, 320, 2});
    drawIn(images[KIV::EKW_BIG_BOX], {17, 171, 291, 224});
    if (!m_raised)
        drawIn(images[m_mailButtonSelected ? KIV::EKW_SELECTED_CHECK : KIV::EKW_UNSELECTED_CHECK],
               CheckBox);
    if (!m_raised) {
        // The captions measure where their fields begin.
        const float nicknameAt = fieldLeft(font, 6);
        const float emailAt = fieldLeft(font, 40);
        // The fields' boxes, 18 high in the middle of their rows (the rows
        // overlap by 6).
        const float lefts[2] = {nicknameAt, emailAt}, tops[2] = {178, 197};
        for (int i = 0; i < 2; ++i) {
            // Starts at the same rounded-up x as the edit box from fieldBox, so that the frame and
            // the box line up.
            const float x = std::ceil(lefts[i]), w = 290 - x;
            // The white inside is 2 points narrower than the frame, so a field this narrow would
            // have nothing to show.
            if (w <= 2)
                continue;
            // The 3.5 centres a height of 18 in a row of 25. The white rectangle, one point
            // smaller on each side, leaves the first as a border.
            fillRect(x, tops[i] + 3.5f, w, 18, 0.78f, 0.71f, 0.58f);
            fillRect(x + 1, tops[i] + 4.5f, w - 2, 16, 1, 1, 1);
        }
        font.drawIn(KivcStr::GetNSString(6), 30, 178, 260, 25, Caption, false);
        if (ownTexts)
            font.drawIn(m_nickname, nicknameAt, 178, 290 - nicknameAt, 25, Entry, false);
        font.drawIn(KivcStr::GetNSString(40), 30, 193, 260, 25, Caption, false);
        if (ownTexts)
            font.drawIn(m_email, emailAt, 197, 290 - emailAt, 25, Entry, false);
        font.drawIn(KivcStr::GetNSString(30), 60, 215, 230, 50, Entry, false);
    }
    // The review text view keeps its white page, raised while edited.
    const SBox& review = m_raised ? RaisedReviewText : ReviewText;
    // The caption stands in the 17 points above its text.
    font.drawIn(KivcStr::GetNSString(8), 30, review.y - 17, 260, 17, Caption, false);
    fillRect(review.x, review.y, review.w, review.h, 1, 1, 1);
    if (ownTexts)
        font.drawIn(m_text, review.x + 4, review.y + 4, review.w - 8, 18, Entry, false);
    if (m_pickerShown) {
        // Drawn last to lie over the form. It runs from y 68 to 430, where the eighth row ends: 78
        // + 8 * 44.
        fillRect(0, PickerTop - 10, 320, 362, 0.9f, 0.9f, 0.92f);
        for (int row = 0; row < 8; ++row) {
            const float top = PickerTop + float(row) * PickerRow;
            fillRect(10, top + 1, 300, PickerRow - 2, 1, 1, 1);
            // The general entry, the hosting game, then the review list.
            const KivGame* game = row >= 2 && row - 2 < reviewCount ? reviewList[row - 2] : nullptr;
            const std::string name = row == 0   ? KivcStr::GetNSString(39)
                                     : row == 1 ? KIV::s_mainGameShortTitle
                                     : game     ? game->GetName()
                                                : std::string();
            // Rows past the list or with a null entry stay blank.
            if (!name.empty())
                font.drawIn(name, 20, top + 1, 280, PickerRow - 2, Entry, false);
        }
    }
}

bool KivReviewPage::handleTouch(const SKivTouch& touch, KivGame* const* reviewList, int reviewCount)
{
    const float x = touch.x, y = touch.y;
    // Only a release acts, so presses and moves pass through. While a review is being sent the
    // back button alone still answers.
    if (touch.phase != 3 || (m_sender.posting() && !BackButton.contains(x, y)))
        return false;
    // Tested before the picker, so back also works while the picker is open. It is the one touch
    // answered with true.
    if (BackButton.contains(x, y)) {
        // Back waits for nothing: it drops the review being sent.
        m_sender.cancel();
        if (m_text.empty())
            m_text = " ";
        endEditing();
        return true;
    }
    if (m_pickerShown) {
        // A release at y 170 gives 92 / 44, so row 2, the first of the review list. The cast
        // rounds towards zero, so a point just above the picker would also give row 0; the test of
        // y below keeps it out.
        const int row = int((y - PickerTop) / PickerRow);
        if (y >= PickerTop && row < reviewCount + 2)
            chooseGame(row, reviewList, reviewCount);
        // An open picker keeps the touch from the form beneath it, whether or not a row was hit.
        return false;
    }
    if (GameButton.contains(x, y)) {
        if (m_text.empty())
            m_text = " ";
        // Editing ends before the picker opens, so the text is lowered and no input keeps the
        // focus; the second pushInputs then hides all three boxes.
        endEditing();
        m_pickerShown = true;
        pushInputs();
    } else if (m_okShown && OkButton.contains(x, y)) {
        // Only reached while an input is edited, since m_okShown is off otherwise; the same spot
        // does nothing then.
        cancelQWERTY();
    } else if (SendButton.contains(x, y)) {
        postReview();
    } else if (!m_raised && CheckBox.contains(x, y)) {
        checkButton();
    } else if (!m_raised && NicknameRow.contains(x, y)) {
        beginEditing(EI_NICKNAME);
    } else if (!m_raised && EmailRow.contains(x, y)) {
        beginEditing(EI_EMAIL);
    } else if ((m_raised ? RaisedReviewText : ReviewText).contains(x, y)) {
        // Tested where the text stands now, so a touch on the already raised text begins its
        // editing again and keeps what is typed.
        beginEditing(EI_TEXT);
    }
    return false;
}
