/*
 * Carries a player from the sign-in form to the main menu, by way of registration, password
 * retrieval, the terms page and a chain of service requests. Taps arrive in OnMenuItemClicked,
 * which checks the typed fields and sends a request; the answer returns through OnRequestSuccess
 * or OnRequestFailure, and a good sign-in answer starts the chain that ends when chat connects.
 * m_iSubState selects the page that takes input and is painted, while m_iPrevSubState is the page
 * drawn under the loading and message states. m_iRequestTime is -1 while no request is pending,
 * and answers that come then are dropped. A request sent by a tap is therefore paired with
 * startRequest.
 */
#include "online/game/states/VantorStateLogin.h"

#include <cstring>
#include <string>
#include <vector>

#include "online/chat/CorvixChat.h"
#include "online/game/CVantor.h"
#include "online/game/VantorStateHandler.h"
#include "online/game/states/TrophyInfo.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateEdit.h"
#include "online/game/states/VantorStateMenu.h"
#include "online/game/states/VantorStateProfile.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/platform/VantorPlatform.h"
#include "online/portable/VantorPortable.h"
#include "online/service/CorvixLogin.h"
#include "online/service/CorvixMessage.h"
#include "online/service/CorvixUser.h"
#include "online/service/CorvixUserFriend.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"

using vantor::QV_DEBUG_OUT;

namespace
{

//! The trophy marks of "trophy.sav".
constexpr int kTrophyMarks = 1005;

// Null without the application object, where deviceId gives an empty string instead.
const char* deviceText()
{
    return g_pVantorInstance ? g_pVantorInstance->m_szText : nullptr;
}

const char* deviceId()
{
    return g_pVantorInstance ? g_pVantorInstance->m_szUDID : "";
}

// Adds the item, then looks it up again by id, so an id must be unique within its menu. A negative
// text makes an item without a title. The result can be null, and the callers test it before
// styling the item.
VantorMenuItem* addItem(VantorMenu* menu, CorvixObserver* observer, int id, int text,
                        const vantor::_TouchRect& rect, int font)
{
    menu->AddMenuItem(observer, id, text >= 0 ? vantor::GetString(text, -1) : nullptr, rect);
    VantorMenuItem* item = menu->GetItemById(id);
    if (item)
        item->SetFont(font, 0);
    return item;
}

//! A field the player taps to type into: its title at the top left.
void addField(VantorMenu* menu, CorvixObserver* observer, int id, int text,
              const vantor::_TouchRect& rect)
{
    if (VantorMenuItem* item = addItem(menu, observer, id, text, rect, 6))
        item->SetTitlePos(8, 5, 20, 0);
}

//! A check box: its box at the item's corner, the pressed picture 5 pixels
//! up and left of it.
void addCheckBox(VantorMenu* menu, CorvixObserver* observer, int id, int text,
                 const vantor::_TouchRect& rect, bool ticked)
{
    if (VantorMenuItem* item = addItem(menu, observer, id, text, rect, 3)) {
        // Frame 16 is the ticked box and 17 the empty one; setTick swaps the same two.
        item->SetPic(0, ticked ? 16 : 17, rect.x, rect.y);
        item->SetSelPic(0, 18, rect.x - 5, rect.y - 5);
        // The title starts 30 pixels in, beside the box, at half the item's height: 12 for a
        // height of 25.
        item->SetTitlePos(30, rect.height / 2, 6, 0);
    }
}

// Accepts a null menu, because the flags can change before the page that shows them has been
// built.
void setTick(VantorMenu* menu, int id, bool ticked)
{
    if (VantorMenuItem* item = menu ? menu->GetItemById(id) : nullptr)
        item->SetPic(0, ticked ? 16 : 17, item->GetRect().x, item->GetRect().y);
}

//! The fields the player types into: item, title text, password mode and
//! most bytes.
struct SField
{
    int Item;
    int Text;
    bool Password;
    // Most bytes the player may type; it is handed to the edit screen together with the buffer
    // from FieldBuffer, so the two must agree.
    int MaxLength;
};
// Each id here also needs a case in FieldBuffer and in OnMenuItemClicked. Three of the rows, 259,
// 513 and 768, edit the same name buffer.
const SField k_fields[] = {{259, 4, false, 15},  {260, 5, true, 15},
                           {513, 10, false, 15}, {514, 11, false, VantorState::kEmailFieldBytes},
                           {515, 12, true, 15},  {516, 13, true, 15},
                           {768, 4, false, 15}};

// Gives null for an id without a row. OnMenuItemClicked uses the result unchecked, which holds
// because its field cases are exactly the ids of the table.
const SField* fieldOf(int item)
{
    for (const SField& field : k_fields)
        if (field.Item == item)
            return &field;
    return nullptr;
}

//! The service's codes for a sign-in whose name or password it refused: no
//! name, no password, a wrong password, no such player.
bool refusesSignIn(int code)
{
    return code == 46 || code == 47 || code == 49 || code == 67;
}

// Frees the old buffer and keeps a cut copy. The new buffer starts zeroed and at most size - 1
// bytes are copied, so the text stays terminated: with size 128, a text of 200 bytes keeps its
// first 127. The field must be null or come from new[], and size must be at least 1.
void replaceText(char*& field, const std::string& text, size_t size)
{
    delete[] field;
    field = new char[size]{};
    std::memcpy(field, text.data(), text.size() < size ? text.size() : size - 1);
}

} // namespace

// Opens the sign-in form and, when the profile holds both a name and a password, signs in at once
// without a tap.
VantorStateLogin::VantorStateLogin(VantorStateHandler* handler) : VantorState(handler, true)
{
    EnableGo(false);
    // Comes before LoadProfile, because opening the sign-in form clears the password buffer and
    // would wipe a loaded password.
    SetSubState(LOGIN);
    if (!m_pMessageBox)
        m_pMessageBox = new CVantorMessageBox("", "");
    m_iLoginNumber = 0;
    const bool ticked = LoadProfile();
    // For the moment this only means that a password was loaded; SetRememberMe below replaces it
    // with the tick the profile asks for.
    m_bAutoLogin = m_szPassword[0] != 0;
    if (m_bAutoLogin && m_szUserName[0]) {
        // Marks the password as the stored one rather than a typed one, so that a refusal makes
        // OnRequestFailure erase it from the profile.
        m_bRememberedPassword = true;
        sendLogin();
        SetSubState(WAITING);
    } else {
        // A password without a name is of no use and must not stay behind the masked field.
        std::memset(m_szPassword, 0, sizeof(m_szPassword));
    }
    // The tick shows what is kept.
    SetRememberMe(ticked);
    m_pConfirmMenu = CVantorMessageBox::GenerateConfirmMenu(this);
    // Built now rather than when the terms open, because the tick handler and UpdateAnimation use
    // this menu without testing it for null.
    buildTermsMenu();
}

// leavePage runs first, while the fields and flags it depends on are still as the player left
// them. It does nothing if the back button has already called it.
VantorStateLogin::~VantorStateLogin()
{
    // The section ends, or the window closes, with the page open.
    leavePage();
    delete[] m_szTerms;
    delete[] m_szTermsStamp;
    delete m_pLoginMenu;
    delete m_pRegisterMenu;
    delete m_pRetrievalMenu;
    delete m_pConfirmMenu;
    delete m_pTermsMenu;
    delete[] m_pTrophies;
    std::memset(m_szPassword, 0, sizeof(m_szPassword));
    std::memset(m_szConfirm, 0, sizeof(m_szConfirm));
}

// Builds the form once; later visits reuse the items, and ticks are changed through setTick. The
// check box takes m_bAutoLogin as it stands at that moment, and the constructor corrects it after
// reading the profile.
void VantorStateLogin::buildLoginMenu()
{
    if (m_pLoginMenu)
        return;
    m_pLoginMenu = new VantorMenu(0, 0);
    VantorMenu* m = m_pLoginMenu;
    if (VantorMenuItem* item = addItem(m, this, 256, 6, {174, 250, 163, 63}, 5)) {
        item->SetPic(0, 25, 0, 0);
        item->SetSelPic(0, 26, 0, 0);
        item->SetTitlePos(163 / 2, 63 / 2, 3, 0);
    }
    if (VantorMenuItem* item = addItem(m, this, 258, 15, {341, 249, 62, 65}, 3)) {
        // The picture is placed for an item at x = 406, as on the registration form; this item
        // begins at 341, so the picture moves by 341 - 406 = -65.
        item->SetPic(0, 27, -65, 0);
        item->SetSelPic(0, 28, -65, 0);
    }
    if (VantorMenuItem* item = addItem(m, this, 257, 7, {406, 249, 62, 65}, 3)) {
        item->SetPic(0, 29, 0, 0);
        item->SetSelPic(0, 30, 0, 0);
    }
    addCheckBox(m, this, 261, 46, {58, 210, 210, 25}, m_bAutoLogin);
    addField(m, this, 259, 4, {58, 92, 366, 53});
    addField(m, this, 260, 5, {58, 149, 366, 53});
}

// Built on the first visit, with ids of its own: the clicks of every page end in one switch, and
// paintField finds a field's menu by its id.
void VantorStateLogin::buildRegisterMenu()
{
    if (m_pRegisterMenu)
        return;
    m_pRegisterMenu = new VantorMenu(0, 0);
    VantorMenu* m = m_pRegisterMenu;
    if (VantorMenuItem* item = addItem(m, this, 512, 15, {406, 249, 62, 65}, 3)) {
        item->SetPic(0, 27, 0, 0);
        item->SetSelPic(0, 28, 0, 0);
    }
    addField(m, this, 513, 10, {36, 98, 200, 48});
    addField(m, this, 514, 11, {243, 98, 200, 48});
    addField(m, this, 515, 12, {35, 155, 200, 48});
    addField(m, this, 516, 13, {243, 155, 200, 48});
    addCheckBox(m, this, 517, 14, {35, 207, 300, 25}, m_bEmailFlag);
}

// Holds just the name field. The form is sent by the Go button, item 1 of the base class's menu,
// which SetSubState enables for this page.
void VantorStateLogin::buildRetrievalMenu()
{
    if (m_pRetrievalMenu)
        return;
    m_pRetrievalMenu = new VantorMenu(0, 0);
    addField(m_pRetrievalMenu, this, 768, 4, {55, 120, 366, 53});
}

void VantorStateLogin::buildTermsMenu()
{
    if (m_pTermsMenu)
        return;
    m_pTermsMenu = new VantorMenu(0, 0);
    addCheckBox(m_pTermsMenu, this, 518, 203, {90, 240, 370, 25}, false);
    // Has no title and no picture yet: SetSubState gives it the picture for the language each time
    // the terms open.
    addItem(m_pTermsMenu, this, 519, -1, {355, 276, 113, 28}, 3);
}

// Changes the page, remembers the one left and prepares the new one. Several callers assign
// m_iSubState directly instead, to skip that preparation: clearing fields, or overwriting the
// message box with an error text.
void VantorStateLogin::SetSubState(OnlineSubState state)
{
    // Asking for the current state does nothing, so a caller that needs the preparation again must
    // first move m_iSubState to another value, as enterMainMenu does.
    if (state == m_iSubState)
        return;
    // Kept for the step from WAITING to MESSAGE. A failed sign-in goes LOGIN, WAITING, MESSAGE:
    // m_iPrevSubState is LOGIN, becomes WAITING, and is put back to LOGIN below.
    const int beforeWaiting = m_iPrevSubState;
    m_iPrevSubState = m_iSubState;
    m_iSubState = state;
    // Off for every page; RETRIEVAL turns it on again.
    EnableGo(false);
    switch (state) {
    case LOGIN:
        // Closing a message returns to the form with everything still typed in it.
        if (m_iPrevSubState == MESSAGE)
            break;
        buildLoginMenu();
        // The name typed stays, back from the retrieval form or after a
        // sign-in; the registration form's fields are its own.
        if (m_iPrevSubState == REGISTER)
            std::memset(m_szUserName, 0, sizeof(m_szUserName));
        // Reached from any page but a message, so a password typed for registration does not turn
        // up on the sign-in form.
        std::memset(m_szPassword, 0, sizeof(m_szPassword));
        break;
    case REGISTER:
        // A refused registration comes back here, and the player corrects the fields instead of
        // typing them all again.
        if (m_iPrevSubState == MESSAGE || m_iPrevSubState == WAITING)
            break;
        buildRegisterMenu();
        std::memset(m_szUserName, 0, sizeof(m_szUserName));
        std::memset(m_szPassword, 0, sizeof(m_szPassword));
        std::memset(m_szConfirm, 0, sizeof(m_szConfirm));
        std::memset(m_szEmail, 0, sizeof(m_szEmail));
        SetEmailFlag(false);
        break;
    case RETRIEVAL:
        EnableGo(true);
        if (VantorMenuItem* go = m_pMenu ? m_pMenu->GetItemById(1) : nullptr) {
            go->SetPic(0, 84, 0, 0);
            go->SetSelPic(0, 85, 0, 0);
            go->SetTitle(vantor::GetString(42, -1));
        }
        // The form starts with the name typed on the sign-in form.
        buildRetrievalMenu();
        break;
    case WAITING:
        break;
    // Starts afresh on each opening: not agreed, scrolled to the top, the accept button off.
    case TERMS: {
        m_bAgree = false;
        setTick(m_pTermsMenu, 518, false);
        if (VantorMenuItem* accept = m_pTermsMenu ? m_pTermsMenu->GetItemById(519) : nullptr) {
            // Three frames per language: 209 is the enabled button, 210 the pressed one and 211
            // the disabled one, each plus 3 times the mapped language. A mapped value of 2 gives
            // 215, 216 and 217.
            accept->SetPic(0, 211 + 3 * ZEZ_LANG_MAP[sectionLanguage()], 0, 0);
            accept->SetEnable(false);
        }
        m_iContentHeight = 0;
        if (CVantorFont* font = m_pHandler->GetFont(6)) {
            // Wraps the text to the width paintTerms draws with, so the height measured here
            // matches the lines on the screen. Without the font the height stays 0 and nothing
            // scrolls.
            font->InitPage(m_szTerms ? m_szTerms : "", kTermsWidth);
            m_iContentHeight = font->GetLineCount() * font->GetLineHeight();
        }
        // A text that fits the visible area scrolls nothing and has no thumb.
        m_iThumbLength =
            m_iContentHeight > kTermsHeight ? kTermsHeight * kTermsHeight / m_iContentHeight : 0;
        m_iThumbPos = 0;
        m_iOffset = m_iPrevOffset = 0;
        m_bThumbDrag = m_bTextDrag = false;
        m_iFling = 0;
        break;
    }
    case MESSAGE:
        if (m_pMessageBox) {
            // The text comes from m_iErrorCode, which must be set before this state is entered.
            // Notices with a text of their own fill the box themselves and assign m_iSubState
            // directly, or this would replace their text.
            m_pMessageBox->SetTitle(vantor::GetString(22, -1));
            m_pMessageBox->SetText(GetErrorString(m_iErrorCode));
        }
        // Without this, closing the message would return to the loading state, which ignores all
        // input while no request is left to end it.
        if (m_iPrevSubState == WAITING)
            m_iPrevSubState = beforeWaiting;
        break;
    }
}

// The forms share buffers: the name serves sign-in, registration and retrieval, the password the
// first two. That is how a name carries over from one form to the next, and why SetSubState clears
// the buffers when a page must start empty.
char* VantorStateLogin::FieldBuffer(int item)
{
    switch (item) {
    case 259:
    case 513:
    case 768:
        return m_szUserName;
    case 260:
    case 515:
        return m_szPassword;
    case 516:
        return m_szConfirm;
    case 514:
        return m_szEmail;
    default:
        return nullptr;
    }
}

// Changes only the flag and the picture. The profile itself is written by SaveProfile,
// forgetPassword or leavePage.
void VantorStateLogin::SetRememberMe(bool remember)
{
    m_bAutoLogin = remember;
    setTick(m_pLoginMenu, 261, remember);
}

void VantorStateLogin::SetEmailFlag(bool flag)
{
    // UpdateAnimation calls this on every tick while the e-mail field is empty, so the usual case
    // ends here.
    if (flag == m_bEmailFlag)
        return;
    m_bEmailFlag = flag;
    setTick(m_pRegisterMenu, 517, flag);
}

// Gives the tick to show: the profile's own setting, or ticked when no profile could be read. The
// flag is read after the call that fills it, since || evaluates its left side first.
bool VantorStateLogin::LoadProfile()
{
    bool remembered = false;
    return !CVantor::ReadUserInfo(m_szUserName, sizeof(m_szUserName), m_szPassword,
                                  sizeof(m_szPassword), &m_iLoginNumber, &remembered) ||
           remembered;
}

// Hands over the password only once the service has accepted it; before that only the name and the
// login number go with the tick. The result tells whether the password was kept, and signInChain
// clears the tick when it was not.
bool VantorStateLogin::SaveProfile(bool signedIn)
{
    bool kept = false;
    CVantor::SaveUserInfo(m_bAutoLogin, m_szUserName, signedIn ? m_szPassword : nullptr,
                          m_iLoginNumber, &kept);
    return kept;
}

void VantorStateLogin::leavePage()
{
    // Signed in, the sign-in saved the tick; otherwise a tick cleared on the
    // page forgets the password the profile remembers.
    if (m_bLeft || m_bSignedIn)
        return;
    // The back button and the destructor both call this; the flag lets only the first call act.
    m_bLeft = true;
    if (!m_bAutoLogin)
        CVantor::ForgetUserPassword();
}

// Writes the profile again with its name but no password. The tick on the form stays, so the next
// good sign-in can store a new password.
void VantorStateLogin::forgetPassword()
{
    m_bRememberedPassword = false;
    CVantor::SaveUserInfo(false, m_szUserName, nullptr, m_iLoginNumber);
}

// Starts the clock for a request. The later steps of the sign-in chain do not call it, so
// kRequestLimitMS covers the whole chain, not each request.
void VantorStateLogin::startRequest()
{
    m_iRequestTime = vantor::QV_API_GET_TIME();
    m_iExtraPending = 0;
}

// Does not change the state; each caller chooses how to enter WAITING, because that decides the
// page shown beneath it.
void VantorStateLogin::sendLogin()
{
    m_gl_login->SendLogin(m_szUserName, m_szPassword, m_iLoginNumber, 1, false, deviceText(),
                          LANG_FOR_SERVER[sectionLanguage()], deviceId());
    startRequest();
}

void VantorStateLogin::SendCreate()
{
    // Registration sends a country in any case; "US" fills in when none has been set.
    if (!vtr_country[0])
        std::strcpy(vtr_country, "US");
    m_gl_user->sendRegister(m_szUserName, m_szPassword, m_szEmail, vtr_country, m_bEmailFlag,
                            deviceText(), LANG_FOR_SERVER[sectionLanguage()], deviceId());
    startRequest();
    SetSubState(WAITING);
    // Set explicitly so that a refusal returns to the registration form whatever state this was
    // called in.
    m_iPrevSubState = REGISTER;
}

void VantorStateLogin::failWith(int code)
{
    // The code goes first, because entering MESSAGE turns it into the text.
    m_iErrorCode = code;
    SetSubState(MESSAGE);
}

void VantorStateLogin::SwitchState()
{
    // Back on top by a switch while signed in: the main menu signed out,
    // and the next visit starts without the name.
    if (m_bSignedIn) {
        m_bSignedIn = false;
        std::memset(m_szUserName, 0, sizeof(m_szUserName));
    }
    SetRememberMe(m_bAutoLogin);
    // Only the sign-in form's name belongs in the profile; on the other pages the shared buffer
    // may hold a name that is still being registered or looked up.
    if (m_iSubState == LOGIN)
        SaveProfile(false);
    // An answer that was still under way when the screen was covered is now ignored.
    m_iRequestTime = -1;
}

// Receives the clicks of the page menus, the confirmation menu and the base menu, so ids must not
// collide between them. What it does not know goes to the base class.
void VantorStateLogin::OnMenuItemClicked(int id)
{
    switch (id) {
    case 256:
        // An empty field is reported with the code the service itself uses, so the player reads
        // the same message whichever side finds it.
        if (!m_szUserName[0])
            failWith(46);
        else if (!m_szPassword[0])
            failWith(47);
        else {
            sendLogin();
            SetSubState(WAITING);
        }
        return;
    case 257:
        SetSubState(RETRIEVAL);
        return;
    case 258:
        // Registration begins with the terms: answer 98 opens them, and their accept button opens
        // the form.
        m_gl_user->sendGetGeneralCondition(LANG_FOR_SERVER[sectionLanguage()]);
        startRequest();
        m_iSubState = WAITING;
        m_iPrevSubState = LOGIN;
        return;
    case 259:
    case 260:
    case 513:
    case 514:
    case 515:
    case 516:
    case 768: {
        // Once the field is opened the password counts as typed. If the service refuses it, the
        // one stored in the profile is left alone.
        if (id == 260)
            m_bRememberedPassword = false;
        const SField* field = fieldOf(id);
        m_pHandler->PushVantorState(
            new VantorStateEdit(m_pHandler, vantor::GetString(field->Text, -1), FieldBuffer(id),
                                field->Password, field->MaxLength, false, this));
        return;
    }
    case 261:
        SetRememberMe(!m_bAutoLogin);
        return;
    case 517:
        // The box cannot be ticked without an e-mail address; UpdateAnimation takes the tick away
        // if the address is emptied later.
        SetEmailFlag(m_szEmail[0] ? !m_bEmailFlag : false);
        return;
    case 512:
        // The first test that fails picks the message: 46 for no name, 1003 for input CheckInput
        // refuses, 1004 for an empty password or confirmation, 1000 when the two differ, then
        // EmailError's own code, where 0 means no error.
        if (!m_szUserName[0])
            failWith(46);
        else if (!CheckInput(m_szUserName) || !CheckInput(m_szPassword) || !CheckInput(m_szConfirm))
            failWith(1003);
        else if (!m_szPassword[0] || !m_szConfirm[0])
            failWith(1004);
        else if (std::strcmp(m_szPassword, m_szConfirm) != 0)
            failWith(1000);
        else if (const int error = EmailError(m_szEmail))
            failWith(error);
        else
            SendCreate();
        return;
    case 1:
        // The Go button belongs to the retrieval form alone.
        if (m_iSubState != RETRIEVAL)
            return;
        if (!m_szUserName[0]) {
            failWith(46);
            return;
        }
        m_gl_user->sendRetrievalPassword(m_szUserName);
        startRequest();
        SetSubState(WAITING);
        return;
    // The accept button follows the tick in both directions: unticking disables it again.
    case 518: {
        m_bAgree = !m_bAgree;
        setTick(m_pTermsMenu, 518, m_bAgree);
        if (VantorMenuItem* accept = m_pTermsMenu->GetItemById(519)) {
            accept->SetPic(0, (m_bAgree ? 209 : 211) + 3 * ZEZ_LANG_MAP[sectionLanguage()], 0, 0);
            accept->SetSelPic(0, 210 + 3 * ZEZ_LANG_MAP[sectionLanguage()], 0, 0);
            accept->SetEnable(m_bAgree);
        }
        return;
    }
    case 519:
        // The terms open for two reasons. In the middle of a sign-in whose stamp has changed,
        // accepting resumes the chain; otherwise the player is on the way to registering.
        if (m_bReaccept)
            termsAccepted();
        else
            SetSubState(REGISTER);
        return;
    case CVantorMessageBox::kConfirm:
        if (!m_bSignInConfirm)
            return;
        // The buffers still hold the name and password just registered. m_iSubState is assigned
        // directly so that m_iPrevSubState stays REGISTER, by which enterMainMenu knows a new
        // account and opens its profile.
        sendLogin();
        m_iSubState = WAITING;
        m_bSignInConfirm = false;
        return;
    case CVantorMessageBox::kCancel:
        if (!m_bSignInConfirm)
            return;
        // Coming from a message, LOGIN clears nothing, so the sign-in form opens with the new
        // account's name and password filled in.
        SetSubState(LOGIN);
        m_bSignInConfirm = false;
        return;
    case 0:
        if (m_iSubState == REGISTER || m_iSubState == RETRIEVAL) {
            SetSubState(LOGIN);
        } else if (m_iSubState == TERMS) {
            // Leaving the terms also drops a pending renewed acceptance. The state is assigned
            // directly, which keeps what was typed on the sign-in form.
            m_bReaccept = false;
            m_iSubState = LOGIN;
            buildLoginMenu();
        } else {
            leavePage();
            VantorState::OnMenuItemClicked(0);
        }
        return;
    default:
        VantorState::OnMenuItemClicked(id);
    }
}

// Keeps the offset within 0 and limit, and stops the glide at either end. With limit 50, an offset
// of 60 becomes 50 and one of -3 becomes 0. A text shorter than its area gives a negative limit,
// which counts as 0.
void VantorStateLogin::clampOffset(int limit)
{
    if (limit < 0)
        limit = 0;
    if (m_iOffset < 0) {
        m_iOffset = 0;
        m_iFling = 0;
    } else if (m_iOffset > limit) {
        m_iOffset = limit;
        m_iFling = 0;
    }
}

bool VantorStateLogin::handleTerms(const vantor::_event& event)
{
    // A cancel ends the text's own press too, whatever the menu held.
    if (m_pTermsMenu && m_pTermsMenu->HandleEvent(event) && event.kind != 4)
        return true;
    const vantor::_TouchPoint point = {event.x, event.y};
    const vantor::_TouchRect text = {30, 60, 415, kTermsHeight};
    // Follows the thumb where paintTerms last placed it.
    const vantor::_TouchRect thumb = {436, int16_t(49 + m_iThumbPos), 30, 30};
    const int range = m_iContentHeight - kTermsHeight;
    if (event.kind == 1) {
        if (m_iThumbLength > 0 && thumb.Contain(point)) {
            m_bThumbDrag = true;
        } else if (text.Contain(point)) {
            m_bTextDrag = true;
            m_iLastY = event.y;
        }
    } else if (event.kind == 3) {
        if (m_bThumbDrag && kTermsHeight > m_iThumbLength) {
            // Turns the finger's height into an offset: y = 65 gives 0, and the end of the thumb's
            // travel, 65 + kTermsHeight - m_iThumbLength, gives the full range. The condition
            // above keeps the divisor positive. paintTerms does the reverse.
            m_iOffset = range * (event.y - 65) / (kTermsHeight - m_iThumbLength);
            clampOffset(range);
        } else if (m_bTextDrag) {
            // UpdateAnimation takes the distance from this value as the speed of the glide.
            m_iPrevOffset = m_iOffset;
            // The text follows the finger: moving up from 120 to 110 adds 10 to the offset.
            m_iOffset += m_iLastY - event.y;
            clampOffset(range);
            m_iLastY = event.y;
            // A finger that leaves the text lets go of it, and the text glides on from there.
            if (!text.Contain(point))
                m_bTextDrag = false;
        }
        return true;
    } else if (event.kind == 2 || event.kind == 4) {
        // A cancel lets go as a lift does; a dragged text glides on.
        m_bThumbDrag = m_bTextDrag = false;
    }
    return VantorState::HandleEvent(event);
}

// Sends input to the page that is showing, its own menu before the base class. While a request
// runs, the default case swallows every event, so nothing can be sent twice.
bool VantorStateLogin::HandleEvent(const vantor::_event& event)
{
    switch (m_iSubState) {
    case LOGIN:
    case REGISTER:
    case RETRIEVAL: {
        VantorMenu* menu = m_iSubState == LOGIN      ? m_pLoginMenu
                           : m_iSubState == REGISTER ? m_pRegisterMenu
                                                     : m_pRetrievalMenu;
        if (menu && menu->HandleEvent(event))
            return true;
        return VantorState::HandleEvent(event);
    }
    case TERMS:
        return handleTerms(event);
    case MESSAGE:
        // The order of these tests matters: the three special messages each close in their own
        // way, and only a plain error goes back to the previous page.
        if (m_bSignInConfirm)
            return m_pConfirmMenu->HandleEvent(event);
        if (m_bMenuAfterNotice) {
            if (event.kind == 2) {
                // Cleared before the menu opens, since the flag makes OnChatDisconnect treat the
                // sign-in as unfinished.
                m_bMenuAfterNotice = false;
                enterMainMenu();
            }
            return true;
        }
        if (m_bRetrievalDone) {
            m_bRetrievalDone = false;
            if (event.kind == 1) {
                // Coming straight from MESSAGE, SetSubState would skip the form's preparation;
                // from RETRIEVAL it builds the form and clears the password. The name survives
                // that, so it is cleared separately.
                m_iSubState = RETRIEVAL;
                SetSubState(LOGIN);
                std::memset(m_szUserName, 0, sizeof(m_szUserName));
            }
            return true;
        }
        // Closes on the lift, so the end of the same touch does not reach the page underneath.
        if (event.kind == 2)
            SetSubState(static_cast<OnlineSubState>(m_iPrevSubState));
        return true;
    default:
        return true;
    }
}

void VantorStateLogin::UpdateAnimation()
{
    // Back on top without a switch (the connection was lost): the name
    // stays for the next sign-in.
    m_bSignedIn = false;
    // A menu that reports true ends the tick here; the scrolling and the time-out wait for the
    // next one.
    for (VantorMenu* menu : {m_pLoginMenu, m_pRegisterMenu, m_pRetrievalMenu})
        if (menu && menu->Update())
            return;
    if (m_iSubState == REGISTER && !m_szEmail[0])
        SetEmailFlag(false);
    if (m_bSignInConfirm)
        m_pConfirmMenu->Update();
    if (m_iSubState == TERMS) {
        if (m_bTextDrag) {
            // While the finger holds the text, the last movement is kept as the speed to glide
            // with after the release.
            m_iFling = m_iOffset - m_iPrevOffset;
            m_iPrevOffset = m_iOffset;
        } else {
            // The glide loses 5 a tick: a speed of 12 moves the text by 7, then by 2, then stops.
            // Speeds from -5 to 5 stop at once, so it cannot swing back and forth around zero.
            if (m_iFling >= -5 && m_iFling <= 5)
                m_iFling = 0;
            else
                m_iFling += m_iFling > 0 ? -5 : 5;
            m_iOffset += m_iFling;
            clampOffset(m_iContentHeight - 188);
        }
        m_pTermsMenu->Update();
    }
    if (m_iRequestTime != -1 &&
        VTRElapsedMS(m_iRequestTime, vantor::QV_API_GET_TIME()) > kRequestLimitMS) {
        // Cleared before the calls below, so the time-out fires once and an answer that still
        // arrives is ignored.
        m_iRequestTime = -1;
        if (m_gl_login) {
            OnRequestTimeout(0);
            CancelRequest();
        }
    }
    VantorState::UpdateAnimation();
}

// ---- answers --------------------------------------------------------------

void VantorStateLogin::OnRequestSuccess(int functionId, const char* data, int length)
{
    // A cancelled or timed-out request may still be answered; acting on that would push the player
    // through the chain again.
    if (m_iRequestTime == -1) {
        QV_DEBUG_OUT("[VantorStateLogin] answer %d ignored: no request pending\n", functionId);
        return;
    }
    // Copies at most length bytes and stops at a zero byte, so the answer need not be terminated.
    // Null data or a length of 0 gives an empty text.
    const std::string text(data ? data : "",
                           data && length > 0 ? strnlen(data, size_t(length)) : 0);
    // The order of the sign-in chain lies in these cases: 15 signs in, 99 asks for the number of
    // friends, 73 for the messages, 74 or 63 for the trophies, 86 uploads stored trophies or asks
    // for the player's data, 81 fetches the avatar, 101 asks for the advert and 88 signs in to
    // chat. A case that sends nothing would leave the chain waiting until the time-out.
    switch (functionId) {
    case 15:
        signInChain(text.c_str(), int(text.size()));
        return;
    case 98: {
        // The clock stops while the player reads; termsAccepted starts it again when a sign-in
        // goes on.
        m_iRequestTime = -1;
        ParseTerms(text.c_str(), text.size(), m_szTerms, m_szTermsStamp);
        SetSubState(TERMS);
        return;
    }
    // The account exists: the box offers to sign in with it at once.
    case 11:
        m_pMessageBox->SetTitle(vantor::GetString(241, -1));
        m_pMessageBox->SetText(vantor::GetString(205, -1));
        m_pMessageBox->SetButtonType(1);
        m_iSubState = MESSAGE;
        m_iPrevSubState = REGISTER;
        m_bSignInConfirm = true;
        m_iRequestTime = -1;
        // The terms were accepted on the way to the form, so their stamp is stored under the new
        // name and the first sign-in does not ask again.
        writeTermsStamp();
        return;
    case 52:
        m_pMessageBox->SetTitle(vantor::GetString(241, -1));
        m_pMessageBox->SetText(vantor::GetString(186, -1));
        m_iPrevSubState = RETRIEVAL;
        m_iSubState = MESSAGE;
        m_bRetrievalDone = true;
        m_iRequestTime = -1;
        return;
    case 17:
        SetSubState(LOGIN);
        return;
    case 99:
        m_gl_userFriend->sendGetUserFriendsCount();
        return;
    case 73:
        m_gl_message->SendGetMessageCount(-1, 0);
        return;
    case 74:
    case 63:
        m_gl_user->sendGetGameTrophyList(nullptr);
        return;
    case 86:
        delete[] m_pTrophies;
        m_pTrophies = processTrophyList(text.c_str(), int(text.size()), m_iTrophyCount);
        // A negative result means nothing was sent and no answer 85 will come, so the chain must
        // go on from here.
        if (UploadTrophyData(m_pTrophies, m_iTrophyCount) < 0)
            m_gl_user->sendGetUserInfo(nullptr);
        return;
    case 85:
        m_gl_user->sendGetUserInfo(nullptr);
        return;
    case 81:
        avatarStep();
        return;
    case 101:
        avatarDownloaded(text.c_str(), int(text.size()));
        return;
    case 88:
        // The last extra is done; a failure from now on counts as a failed sign-in.
        m_iExtraPending = 0;
        advertStep(text.c_str(), int(text.size()));
        signInToChat();
        return;
    case 16:
        return;
    default:
        VantorState::OnRequestSuccess(functionId, data, length);
    }
}

// Takes over the session after a good sign-in, then compares the stamp of the service's terms with
// the one stored for this player. Equal stamps continue the chain; different ones show the terms
// first.
void VantorStateLogin::signInChain(const char* data, int length)
{
    // The components need the password and the user id before the chain sends its first request
    // through them.
    m_gl_user->setPassword(m_szPassword);
    const char* uid = m_gl_login->GetUID();
    m_gl_user->SetUID(uid);
    m_gl_message->SetUID(uid);
    m_gl_userFriend->SetUID(uid);
    m_iLoginNumber = m_gl_login->GetTimeStamp();
    // The tick shows what is kept: without a store to take the password,
    // only the name is remembered.
    if (!SaveProfile(true) && m_bAutoLogin) {
        SetRememberMe(false);
        m_bTellNotKept = true;
    }
    // An answer without fields carries no stamp to compare, so the chain goes on at once.
    if (length <= 0) {
        termsAccepted();
        return;
    }
    // The answer's fields, each cut to 127 bytes, walked once.
    std::vector<std::string> fields(1);
    for (int i = 0; i < length; ++i) {
        if (data[i] == '|')
            fields.emplace_back();
        else if (fields.back().size() < 127)
            fields.back() += data[i];
    }
    // One less than the number of fields, so a key always has a field after it and a key in last
    // place is ignored. "gct|20|un|7" gives the stamp 20 and the user number 7; the extra ++j
    // steps over each value, so a value is not read as a key.
    const int n = int(fields.size()) - 1;
    for (int j = 0; j < n; ++j) {
        if (fields[size_t(j)] == "gct") {
            replaceText(m_szTermsStamp, fields[size_t(j) + 1], 128);
            ++j;
        } else if (fields[size_t(j)] == "un") {
            m_gl_user->setUserNumber(fields[size_t(j) + 1].c_str());
            ++j;
        }
    }
    // Stays empty when no stamp was stored. That matches an answer without a stamp, and otherwise
    // the terms are shown.
    std::string saved;
    const std::string file = termsStampFile(m_szUserName);
    unsigned char* bytes = nullptr;
    int size = 0;
    if (!file.empty() && LoadFileFromLocal(file.c_str(), &bytes, &size))
        saved.assign(reinterpret_cast<const char*>(bytes), size_t(size > 0 ? size : 0));
    delete[] bytes;
    if (saved != (m_szTermsStamp ? m_szTermsStamp : "")) {
        // Tells the accept button to resume this sign-in rather than open the registration form.
        m_bReaccept = true;
        m_gl_user->sendGetGeneralCondition(LANG_FOR_SERVER[sectionLanguage()]);
        return;
    }
    m_bTermsAccepted = true;
    m_gl_user->sendGetAttention();
}

// Resumes the chain with the request that follows the terms. After a renewed acceptance it must
// also leave the terms page, restart the clock that answer 98 stopped, and store the new stamp.
void VantorStateLogin::termsAccepted()
{
    if (!m_bReaccept) {
        m_bTermsAccepted = true;
        m_gl_user->sendGetAttention();
        return;
    }
    m_bReaccept = false;
    m_gl_user->sendGetAttention();
    // Assigned by hand so that the sign-in form, not the terms, lies under the loading picture and
    // under any error that follows.
    m_iPrevSubState = LOGIN;
    m_iSubState = WAITING;
    startRequest();
    writeTermsStamp();
}

// Stores the stamp in the file signInChain compares with at the next sign-in. The name buffer must
// still hold the player it belongs to; without a file name or a stamp nothing is written.
void VantorStateLogin::writeTermsStamp()
{
    const std::string file = termsStampFile(m_szUserName);
    if (file.empty() || !m_szTermsStamp)
        return;
    SaveFileToLocal(file.c_str(), m_szTermsStamp, int(std::strlen(m_szTermsStamp)));
}

// Sends the trophies marked in the local file to the service and returns their points, or -1 when
// nothing was sent. A mark belongs to the list entry at the same place: with marks at 0 and 2 and
// points 10, 20 and 30, two ids go out and the result is 40. It takes over the list: the array is
// freed and the caller's pointer set to null in every case.
int VantorStateLogin::UploadTrophyData(TrophyInfo*& list, int count)
{
    int result = -1;
    unsigned char* marks =
        m_gl_user && list ? CVantor::LoadTrophyData(m_gl_user->getUserNumber()) : nullptr;
    if (marks) {
        std::vector<int> ids;
        int points = 0;
        for (int i = 0; i < count && i < kTrophyMarks; ++i) {
            if (marks[i]) {
                ids.push_back(list[i].id);
                points += list[i].points;
            }
        }
        if (!ids.empty() && m_gl_user->sendAwardTrophy(ids.data(), int(ids.size())))
            result = points;
    }
    delete[] marks;
    delete[] list;
    list = nullptr;
    return result;
}

void VantorStateLogin::getXMLContent(char* destination, size_t size, const char* source,
                                     const char* tag)
{
    // Leaves the destination untouched when the tag is missing or incomplete, so the caller must
    // zero it first; the copy adds no terminator either.
    if (!destination || size == 0 || !source || !tag || !tag[0])
        return;
    const std::string opening = std::string("<") + tag;
    const char* open = std::strstr(source, opening.c_str());
    if (!open)
        return;
    // Skips to the end of the opening tag, so a tag with attributes is read too.
    const char* start = std::strchr(open + opening.size(), '>');
    if (!start)
        return;
    ++start;
    const std::string closing = std::string("</") + tag;
    const char* end = std::strstr(start, closing.c_str());
    if (!end)
        return;
    const size_t length = size_t(end - start);
    // From "<width>32</width>" this copies "32". At most size - 1 bytes go in, which leaves the
    // last zero of the caller's buffer in place.
    std::memcpy(destination, start, length < size - 1 ? length : size - 1);
}

void VantorStateLogin::ParseTerms(const char* data, size_t length, char*& terms, char*& stamp)
{
    const std::string text(data ? data : "", data ? strnlen(data, length) : 0);
    delete[] terms;
    // As large as the whole answer, so the terms fit however long they are.
    terms = new char[text.size() + 1]{};
    vantor::getValue(text.c_str(), terms, int(text.size() + 1), 1, '|');
    char field[128] = {};
    vantor::getValue(text.c_str(), field, sizeof(field), 3, '|');
    // Kept in 128 bytes, as signInChain keeps the stamp from the sign-in answer, so both are cut
    // alike.
    replaceText(stamp, field, 128);
}

// Prefers the picture stored locally; only when there is none is it downloaded. Either way the
// advert is next.
void VantorStateLogin::avatarStep()
{
    delete g_pAvatarImage;
    // Reset at once, because the global must not point to the deleted picture while the new one
    // loads.
    g_pAvatarImage = nullptr;
    const char* avatar = m_gl_user->getAvatarId();
    g_pAvatarImage = LoadPicFromLocal(avatar);
    if (g_pAvatarImage) {
        requestAdvert();
    } else {
        // Marks the request as one the sign-in can do without: OnRequestFailure then goes to
        // skipExtra instead of showing an error.
        m_iExtraPending = 101;
        m_gl_user->sendDownloadAvatar(avatar);
    }
}

void VantorStateLogin::avatarDownloaded(const char* data, int length)
{
    delete g_pAvatarImage;
    g_pAvatarImage = pictureFromAnswer(data, length, m_gl_user->getAvatarId());
    requestAdvert();
}

// Also reached when the avatar could not be had, so the chain has a single way on to the advert.
void VantorStateLogin::requestAdvert()
{
    m_iExtraPending = 88;
    m_gl_user->sendGetAdvRSS(nullptr);
}

// Takes the chain past an extra that failed. After the avatar an empty picture stands in and the
// advert is still requested; after the advert only chat is left.
void VantorStateLogin::skipExtra(int functionId, int code)
{
    QV_DEBUG_OUT("[VantorStateLogin] request %d failed: %d; the sign-in goes on\n", functionId,
                 code);
    if (functionId == 101) {
        delete g_pAvatarImage;
        g_pAvatarImage = new vantor::CGLImage;
        requestAdvert();
    } else {
        m_iExtraPending = 0;
        signInToChat();
    }
}

void VantorStateLogin::advertStep(const char* data, int length)
{
    CVantor* main = g_pVantorInstance;
    if (!main)
        return;
    if (length > 0) {
        char item[1024] = {};
        // In an RSS feed the channel has a title and a link of its own, so the fields are looked
        // for inside the first item only.
        getXMLContent(item, sizeof(item), data, "item");
        auto text = [&](char* field, size_t size, const char* tag) {
            // A tag the item lacks must leave an empty field, not the text of an earlier advert.
            std::memset(field, 0, size);
            getXMLContent(field, size, item, tag);
        };
        auto number = [&](const char* tag) {
            // Holds at most nine characters and the terminator, so the number fits a 32-bit int.
            char value[10];
            text(value, sizeof(value), tag);
            return vantor::QV_API_ATOI(value);
        };
        text(main->m_szAdTitle, sizeof(main->m_szAdTitle), "title");
        text(main->m_szAdDescription, sizeof(main->m_szAdDescription), "description");
        text(main->m_szAdLink, sizeof(main->m_szAdLink), "link");
        text(main->m_szAdFileType, sizeof(main->m_szAdFileType), "fileType");
        main->m_iAdAttachmentId = number("attachment_id");
        main->m_iAdFileSize = number("fileSize");
        main->m_iAdWidth = number("width");
        main->m_iAdHeight = number("height");
        main->m_iAdTimes = number("times");
    }
    char path[1024];
    // The picture comes from a local file, not from the answer, and is loaded even when the answer
    // is empty.
    VTRGetConfigFilePath(path, sizeof(path), "vtr_ad.pak");
    const int file = path[0] ? vantor::QV_API_FILE_OPEN(path, "rb") : 0;
    if (!file)
        return;
    const int size = vantor::QV_API_FILE_GET_LENGTH(file);
    // The picture data begins after the first 17 bytes. A file with nothing behind them leaves the
    // current picture in place.
    if (size > 17) {
        std::vector<unsigned char> bytes(size_t(size), 0);
        const int read = vantor::QV_API_FILE_READ(bytes.data(), 1, size, file);
        if (read > 17) {
            delete main->m_pAdImage;
            // Uses the count actually read, not the file's size: 100 bytes read give 83 bytes of
            // picture.
            main->m_pAdImage = new vantor::CGLImage(bytes.data() + 17, read - 17);
        }
    }
    vantor::QV_API_FILE_CLOSE(file);
}

void VantorStateLogin::signInToChat()
{
    // The result comes as OnChatConnected or OnChatDisconnect.
    if (!m_gl_chat || !m_gl_chat->Login(m_gl_user->getUserName(), m_gl_user->getPassword())) {
        QV_DEBUG_OUT("[VantorStateLogin] chat sign-in could not start\n");
        // No callback will come for a sign-in that never started, so the failure is reported here
        // or the page would wait for the time-out.
        OnChatDisconnect(vantor::CHAT_LOST);
    }
}

void VantorStateLogin::OnChatConnected()
{
    if (m_iRequestTime == -1) {
        QV_DEBUG_OUT("[VantorStateLogin] chat connected with no sign-in pending\n");
        return;
    }
    m_iRequestTime = -1;
    // The player asked for the password to be remembered and it could not be, so a notice comes
    // before the menu; closing it calls enterMainMenu.
    if (m_bTellNotKept) {
        // Over the form with its tick cleared; the main menu follows.
        m_bTellNotKept = false;
        m_bMenuAfterNotice = true;
        m_pMessageBox->SetTitle(vantor::GetString(241, -1));
        m_pMessageBox->SetText(vantor::GetString(kNotKeptText, -1));
        // Assigned directly: m_iPrevSubState must still say whether this is a new account when the
        // menu opens.
        m_iSubState = MESSAGE;
        return;
    }
    enterMainMenu();
}

void VantorStateLogin::enterMainMenu()
{
    // The menu goes on the stack first, so a new player who closes the profile arrives there.
    m_pHandler->PushVantorState(new VantorStateMenu(m_pHandler));
    // A new account goes on to its profile.
    if (m_iPrevSubState == REGISTER)
        m_pHandler->PushVantorState(new VantorStateProfile(m_pHandler));
    // The form as after the wait: the name stays, the password goes.
    m_iSubState = WAITING;
    // After the notice the state would be MESSAGE, and LOGIN would then keep the password; coming
    // from WAITING it clears it. This has to follow the test for REGISTER above, as it overwrites
    // m_iPrevSubState.
    SetSubState(LOGIN);
    m_iRequestTime = -1;
    // Lets leavePage keep the stored password, and SwitchState clear the name when the player
    // returns signed out.
    m_bSignedIn = true;
    m_bRememberedPassword = false;
}

void VantorStateLogin::OnChatDisconnect(int error)
{
    // Until the notice before the main menu closes, the sign-in is not over.
    if (m_iSubState != WAITING && !m_bMenuAfterNotice)
        return;
    m_bMenuAfterNotice = false;
    // Sets up the path LOGIN, WAITING, MESSAGE, from which SetSubState makes the sign-in form the
    // page to return to.
    m_iSubState = WAITING;
    m_iPrevSubState = LOGIN;
    m_iErrorCode = error;
    // With no request pending, the answer to the sign-out below is ignored and the message stays
    // up.
    m_iRequestTime = -1;
    // A password chat refuses does not sign in: it goes from the field and
    // from wherever the sign-in kept it.
    if (error == kChatRefused) {
        std::memset(m_szPassword, 0, sizeof(m_szPassword));
        forgetPassword();
    }
    // Without chat there is no signing in: the service's session ends too,
    // as it does when chat is lost.
    if (m_gl_login)
        m_gl_login->SendLogout();
    if (m_gl_chat)
        m_gl_chat->Logout();
    SetSubState(MESSAGE);
}

void VantorStateLogin::OnRequestFailure(int functionId, int code)
{
    // The avatar and the advert are extras of the main menu: without them it
    // shows the default avatar and no advert, and the sign-in goes on,
    // whatever kept them away: a refusal, an answer that does not read, the
    // request's time-out, or a transport failure (told without the request's
    // id, once the user component has ended its request).
    const int extra = m_iExtraPending;
    // An extra may fail without ending the sign-in, but only while the chain is still running. Id
    // 0 stands for a transport failure; it counts only when the user component is idle, so that it
    // is not taken for an extra still under way.
    if (extra && m_iRequestTime != -1 && m_iSubState == WAITING &&
        (functionId == extra || (functionId == 0 && !m_gl_user->IsBusy()))) {
        skipExtra(extra, code);
        return;
    }
    // Every other failure ends the session and shows its code. For 16 and 17 there is no error to
    // show.
    if (functionId != 16 && functionId != 17) {
        if (m_gl_login)
            m_gl_login->SetLoggedIn(false);
        m_iRequestTime = -1;
        m_iErrorCode = code;
        SetSubState(MESSAGE);
    }
    // A name or password the service refused leaves no password to type on
    // to; any other failure keeps what was typed.
    if (functionId == 15 && refusesSignIn(code)) {
        std::memset(m_szPassword, 0, sizeof(m_szPassword));
        // A remembered one no longer signs in: it is forgotten.
        if (m_bRememberedPassword)
            forgetPassword();
    }
    switch (functionId) {
    case 11:
    case 15:
    case 52:
    case 67:
    case 70:
    case 73:
    case 74:
    case 81:
    case 98:
    case 99:
        // These are fully handled by the message above; the remaining ids go to the base class as
        // well.
        QV_DEBUG_OUT("[VantorStateLogin] request %d failed: %d\n", functionId, code);
        return;
    case 17:
        // A sign-out after a refusal leaves its message up.
        if (m_iSubState != MESSAGE)
            SetSubState(LOGIN);
        return;
    default:
        VantorState::OnRequestFailure(functionId, code);
    }
}

// ---- painting -------------------------------------------------------------

void VantorStateLogin::paintField(int id, const char* text, bool masked, int dy, bool cut)
{
    // Finds the page by the field's id, so the painters need not name their menu. A page not built
    // yet has no such item, and nothing is drawn.
    VantorMenu* menu = nullptr;
    for (VantorMenu* m : {m_pLoginMenu, m_pRegisterMenu, m_pRetrievalMenu})
        if (m && m->GetItemById(id))
            menu = m;
    VantorMenuItem* item = menu ? menu->GetItemById(id) : nullptr;
    CVantorFont* font = m_pHandler->GetFont(3);
    if (!item || !font || !text)
        return;
    const vantor::_TouchRect& r = item->GetRect();
    // One star per byte: "abc" shows as "***".
    std::string shown = masked ? std::string(std::strlen(text), '*') : std::string(text);
    const int x = r.x + 10;
    // dy moves the text down from the field's middle, to clear the title at the top.
    const int y = r.y + r.height / 2 + dy;
    // The registration fields are narrow: at a width of 200 the text gets 190 pixels, after its
    // indent of 10.
    if (cut)
        font->DrawString(m_pHandler->GetGraphics(), shown.c_str(), x, y, 36, r.width - 10);
    else
        font->DrawString(m_pHandler->GetGraphics(), shown.c_str(), x, y, 36);
}

// Paints from back to front: the panel's frames, the typed text, then the menu with its titles and
// buttons.
void VantorStateLogin::paintLogin()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    if (CVantorASprite* sprite = m_pHandler->GetASprite(0))
        for (int frame : {0, 14, 31, 108})
            sprite->PaintFrame(g, frame, 0, 0, 0);
    paintField(259, m_szUserName, false, 15, false);
    paintField(260, m_szPassword, true, 15, false);
    if (m_pLoginMenu)
        m_pLoginMenu->Repaint(m_pHandler);
}

void VantorStateLogin::paintRegister()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    if (CVantorASprite* sprite = m_pHandler->GetASprite(0))
        for (int frame : {0, 14, 31, 15})
            sprite->PaintFrame(g, frame, 0, 0, 0);
    paintField(513, m_szUserName, false, 11, true);
    paintField(514, m_szEmail, false, 11, true);
    paintField(515, m_szPassword, true, 11, true);
    paintField(516, m_szConfirm, true, 11, true);
    if (m_pRegisterMenu)
        m_pRegisterMenu->Repaint(m_pHandler);
}

void VantorStateLogin::paintRetrieval()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    // The forms' panel, shortened to end above the title of the Go button.
    if (sprite)
        for (int frame : {0, 281, 31})
            sprite->PaintFrame(g, frame, 0, 0, 0);
    VantorMenuItem* field = m_pRetrievalMenu ? m_pRetrievalMenu->GetItemById(768) : nullptr;
    if (field) {
        // The field's picture and the hint below it are placed from the item's rectangle, so they
        // move along if the field does.
        const vantor::_TouchRect& r = field->GetRect();
        if (sprite)
            sprite->PaintFrame(g, 83, r.x, r.y + 25, 0);
        paintField(768, m_szUserName, false, 14, false);
        if (CVantorFont* font = m_pHandler->GetFont(3)) {
            const char* text = vantor::GetString(8, -1);
            font->InitPage(text, r.width);
            font->DrawPage(g, text, r.x, r.y + r.height + 10, 20, 0);
        }
        m_pRetrievalMenu->Repaint(m_pHandler);
    }
}

void VantorStateLogin::paintTerms()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    if (sprite) {
        sprite->PaintFrame(g, 0, 0, 0, 0);
        sprite->PaintFrame(g, 96, 0, 0, 0);
        // The scale holds until EndScale, so only this one frame is drawn smaller.
        g->BeginScale(0.55f, 0.55f, 295, 8);
        sprite->PaintFrame(g, 31, 211, -10, 0);
        g->EndScale();
    }
    if (CVantorFont* font = m_pHandler->GetFont(6)) {
        const char* text = m_szTerms ? m_szTerms : "";
        // The clip keeps scrolled lines inside the text area; it must be restored before the
        // scroll bar and the menu, which lie outside it.
        g->SaveClip();
        g->SetClip(30, 60, kTermsWidth, kTermsHeight);
        font->InitPage(text, kTermsWidth);
        // A larger offset moves the text up by as many pixels.
        font->DrawPage(g, text, 30, 60 - m_iOffset, 20, 0);
        g->LoadClip();
    }
    if (sprite && m_iThumbLength > 0) {
        sprite->PaintFrame(g, 95, 448, 65, 0);
        const int range = m_iContentHeight - kTermsHeight;
        // Maps the offset onto the thumb's travel: 0 stays at the top, half the range gives half
        // the travel, the full range gives kTermsHeight - m_iThumbLength. handleTerms reads the
        // result to find the thumb under a finger.
        m_iThumbPos = range > 0 ? m_iOffset * (kTermsHeight - m_iThumbLength) / range : 0;
        // A very long text would shrink the thumb to almost nothing; the smallest length is
        // stored, so dragging uses it too.
        if (m_iThumbLength < 10)
            m_iThumbLength = 10;
        sprite->PaintFrame(g, 98, 442, 55 + m_iThumbPos, 0);
    }
    if (m_pTermsMenu)
        m_pTermsMenu->Repaint(m_pHandler);
}

// Takes the state as a parameter, so that Paint can also draw the page lying under a message or
// the loading picture. WAITING and MESSAGE are no pages themselves and draw nothing.
void VantorStateLogin::paintPage(int subState)
{
    switch (subState) {
    case LOGIN:
        paintLogin();
        break;
    case REGISTER:
        paintRegister();
        break;
    case RETRIEVAL:
        paintRetrieval();
        break;
    case TERMS:
        paintTerms();
        break;
    default:
        return;
    }
    VantorState::Paint();
}

void VantorStateLogin::Paint()
{
    switch (m_iSubState) {
    case WAITING:
        paintPage(m_iPrevSubState);
        PaintLoading();
        break;
    case MESSAGE:
        paintPage(m_iPrevSubState);
        if (m_pMessageBox)
            m_pMessageBox->Repaint(m_pHandler);
        // Drawn after the message box, so the buttons lie on top of it.
        if (m_bSignInConfirm)
            m_pConfirmMenu->Repaint(m_pHandler);
        break;
    default:
        paintPage(m_iSubState);
    }
}
