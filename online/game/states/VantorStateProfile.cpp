/*
 * Lets the signed-in player change name, e-mail address, country, avatar and password on pages
 * told apart by m_iSubState, with m_iPrevSubState naming the page beneath a wait or a notice.
 * Edits gather in members, and Go on the main page sends them one request at a time:
 * OnRequestSuccess resumes continueSave at the next step until the user info is fetched again. The
 * avatar and country lists share m_grid, which handleGrid changes by touch and updateGrid animates
 * per frame. A photo from the library arrives through the file's globals, which UpdateAnimation
 * polls while the avatar list is shown.
 */
#include "online/game/states/VantorStateProfile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "online/chat/CorvixChat.h"
#include "online/game/CVantor.h"
#include "online/game/VantorStateHandler.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateEdit.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/platform/VantorPlatform.h"
#include "online/platform/VantorUtil.h"
#include "online/portable/VantorPortable.h"
#include "online/service/CorvixUser.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"

using vantor::QV_DEBUG_OUT;

// The photo taken from the library. It lives outside the class because the library's callback is
// handed over without an object. dropPicture frees it with delete[], so the buffer must come from
// new[].
unsigned char* pPicBuf = nullptr;
int iPicLength = 0;
// Raised when a photo waits for the player's answer. While it is up, closing a notice starts the
// upload, and the confirm box asks about making room instead of about a deletion.
bool isAvatarChanged = false;

namespace
{

// A menu item's id and its touch area as x, y, width and height. The button's picture is placed at
// the same x and y.
struct SItem
{
    int Id;
    vantor::_TouchRect Rect;
};

// Main page: avatar, country, user name, password, e-mail.
const SItem k_mainItems[] = {{2560, {144, 80, 79, 26}},
                             {2561, {382, 80, 79, 26}},
                             {2562, {382, 139, 79, 26}},
                             {2564, {382, 173, 79, 26}},
                             {2563, {382, 207, 79, 26}}};
// Change password: old, new, confirmation with their prompts.
const struct
{
    // The order of the rows matters: paintPassword pairs row i with the i-th of its three buffers.
    int Id;
    vantor::_TouchRect Rect;
    int Title;
} k_passwordItems[] = {
    {2567, {56, 74, 368, 54}, 48}, {2568, {56, 130, 368, 54}, 49}, {2569, {56, 186, 368, 54}, 50}};

// Both arrows serve the avatar and the country list alike, as touch areas in handleGrid and as
// picture positions in paintList.
const vantor::_TouchRect k_leftArrow = {25, 145, 20, 40};
const vantor::_TouchRect k_rightArrow = {433, 145, 20, 40};
// In delete mode a press outside this area, lifted again without entering the grid, ends the mode.
const vantor::_TouchRect k_deleteArea = {22, 86, 437, 158};
const vantor::_TouchRect k_replaceArea = {37, 48, 408, 200};
// Tied to the literal numbers in initCountryGrid: 83 countries at 8 a page need 11 pages, the last
// holding 3.
constexpr int kCountries = 83;
// Why a chosen picture was refused: no picture, too large, unreadable.
constexpr int kNotAPictureText = 181;
constexpr int kTooLargeText = 182;
constexpr int kUnreadableText = 183;
// Avatars are drawn 64 pixels wide at scale 1, so this gives 64 × 0.828125 = 53, the side of the
// preview a chosen avatar flies to.
constexpr float kAvatarPreviewScale = 0.828125f;

bool inside(int x, int y, const vantor::_TouchRect& r)
{
    return r.Contain(vantor::_TouchPoint{x, y});
}

// Upper and lower case are equal in avatar ids, and a null id counts as the empty one, so the two
// match.
bool sameId(const char* a, const char* b)
{
    return strcasecmp(a ? a : "", b ? b : "") == 0;
}

// Turns null into an empty string so that strcmp and strlen can take the result. Any other pointer
// comes back as it is, without a copy.
const char* text(const char* value)
{
    return value ? value : "";
}

// Cuts a value that is too long and still ends it with a zero: a 16-byte buffer keeps 15
// characters. The value must not overlap the buffer, which snprintf does not allow.
void copyText(char* out, size_t size, const char* value)
{
    std::snprintf(out, size, "%s", text(value));
}

//! Stock avatars have ids beginning with 's'.
bool stock(const char* id)
{
    // A null id is not a stock one here, so a caller that needs a real id has to test for null
    // itself, as deletable does.
    return id && id[0] == 's';
}

//! One '*' per character of a password.
std::string masked(const char* password)
{
    return std::string(std::strlen(text(password)), '*');
}

//! Flags are the frames of the flag sprite in the order of the country
//! table, index 1 first.
int flagFrame(int country)
{
    // Index 1 gives frame 0. Index 0 gives -1, which paintFlag refuses, so nothing is drawn for
    // it.
    return country - 1;
}

// Buffer, length and flag are reset together, so that a length or a raised flag cannot outlast the
// bytes it speaks of. Calling it without a picture does no harm, since delete[] accepts null.
void dropPicture()
{
    delete[] pPicBuf;
    pPicBuf = nullptr;
    iPicLength = 0;
    isAvatarChanged = false;
}

//! Stores the remember-me flag with the name and the password, keeping the
//! saved sign-in number.
void saveSignIn(const char* name, const char* password)
{
    char oldName[16] = {};
    char oldPassword[16] = {};
    int number = 0;
    // SaveUserInfo writes the number along with name and password, so the saved one has to be read
    // first or it would be replaced by 0.
    CVantor::ReadUserInfo(oldName, sizeof(oldName), oldPassword, sizeof(oldPassword), &number);
    std::memset(oldPassword, 0, sizeof(oldPassword));
    CVantor::SaveUserInfo(VantorState::m_bAutoLogin, text(name), text(password), number);
}

} // namespace

// Entries run down two rows and then on to the next column, so entry / 2 is the column. PageExtra
// fills a page's columns up to PageWidth: for avatars 5 × 76 + 20 = 400. Entry 13 at offset 0 lies
// at 60 + 6 × 76 + 20 = 536, one page and one column from the left edge.
int VantorStateProfile::SGrid::EntryX(int entry) const
{
    return Left + Offset + (entry / 2) * (Cell + Gap) + PageExtra * (entry / PerPage);
}

// The fields edited here are copies of the user's data. The Send methods compare them with the
// user object later and send just what differs.
VantorStateProfile::VantorStateProfile(VantorStateHandler* handler) : VantorState(handler, true)
{
    if (m_gl_user) {
        copyText(m_szEmail, sizeof(m_szEmail), m_gl_user->getEmail());
        copyName(m_szUserName, sizeof(m_szUserName), text(m_gl_user->getUserName()));
        copyText(m_szAvatarId, sizeof(m_szAvatarId), m_gl_user->getAvatarId());
        // Two ids are kept: m_szAvatarId is the avatar the profile will be saved with,
        // m_szChosenAvatarId the one picked in the list, which counts once Go accepts it.
        copyText(m_szChosenAvatarId, sizeof(m_szChosenAvatarId), m_szAvatarId);
        m_iCountry = CountryToIndex(m_gl_user->getCountry());
    }
    for (int id : {0, 1})
        if (VantorMenuItem* item = m_pMenu ? m_pMenu->GetItemById(id) : nullptr)
            item->SetTitle("");

    // Picks the language's pictures. The normal ones start at frame 137 and the selected ones at
    // 142, so a set above 4 would run from the first group into the second.
    const int set = ZEZ_LANG_MAP[sectionLanguage()];
    m_pMainMenu = new VantorMenu(0, 0);
    for (const SItem& item : k_mainItems) {
        m_pMainMenu->AddMenuItem(this, item.Id, "", item.Rect);
        if (VantorMenuItem* added = m_pMainMenu->GetItemById(item.Id)) {
            added->SetFont(5, -1);
            added->SetPic(0, 137 + set, item.Rect.x, item.Rect.y);
            added->SetSelPic(0, 142 + set, item.Rect.x - 7, item.Rect.y - 7);
        }
    }
    m_pMainMenu->AddMenuItem(this, 2565, vantor::GetString(14, -1), {120, 250, 280, 32});
    if (VantorMenuItem* flag = m_pMainMenu->GetItemById(2565)) {
        flag->SetFont(3, -1);
        flag->SetPic(0, 17, 120, 250);
        flag->SetSelPic(0, 18, 115, 245);
        flag->SetTitlePos(30, 13, 6, 0);
    }

    m_pPasswordMenu = new VantorMenu(0, 0);
    for (const auto& item : k_passwordItems) {
        m_pPasswordMenu->AddMenuItem(this, item.Id, vantor::GetString(item.Title, -1), item.Rect);
        if (VantorMenuItem* added = m_pPasswordMenu->GetItemById(item.Id)) {
            added->SetFont(6, -1);
            added->SetPic(0, 83, item.Rect.x, item.Rect.y + 22);
            added->SetTitlePos(8, 5, 20, 0);
        }
    }
    m_pPasswordMenu->AddMenuItem(this, 2571, vantor::GetString(51, -1), {368, 277, 113, 38});
    if (VantorMenuItem* ok = m_pPasswordMenu->GetItemById(2571)) {
        ok->SetFont(5, -1);
        ok->SetPic(0, 99, 0, 0);
        ok->SetSelPic(0, 100, 0, 0);
        ok->SetTitlePos(56, 19, 3, 0);
    }
    m_pConfirmMenu = CVantorMessageBox::GenerateConfirmMenu(this);

    // The member is first set to the opposite of the wanted value, because SetEmailFlag returns
    // early on an equal one and would leave the picture as it is. With the user's flag on, it
    // starts as false and the call then sets true and frame 16. Without a user the flag ends up
    // off.
    m_bEmailFlag = !(m_gl_user && m_gl_user->getEmailFlag());
    SetEmailFlag(!m_bEmailFlag);
    // showMessage and Paint use the box without testing for null, so it has to exist from here on.
    if (!m_pMessageBox)
        m_pMessageBox = new CVantorMessageBox("", "");
}

// Frees the menus, the list's pictures and a photo not yet sent. g_pAvatarImage is not part of
// m_avatars and is left alone here.
VantorStateProfile::~VantorStateProfile()
{
    delete m_pMainMenu;
    delete m_pPasswordMenu;
    delete m_pConfirmMenu;
    releaseAvatars();
    // The photo's globals outlive the screen. A flag left up would make the next profile screen
    // offer this photo as soon as its avatar list is shown.
    dropPicture();
    // A picture still being read, or a refusal not yet told, is not for a
    // later screen.
    VantorUtil::cancelReading();
    VantorUtil::takeRefusal();
}

// Keeps the flag and its picture in step. UpdateAnimation may call this every frame, and the early
// return makes the repeated calls cost nothing.
void VantorStateProfile::SetEmailFlag(bool flag)
{
    if (flag == m_bEmailFlag)
        return;
    if (VantorMenuItem* item = m_pMainMenu ? m_pMainMenu->GetItemById(2565) : nullptr)
        item->SetPic(0, flag ? 16 : 17, 120, 250);
    m_bEmailFlag = flag;
}

// Only fills the box. It appears when the caller sets m_iSubState to MESSAGE, or to DELETE_CONFIRM
// for a question, and m_iPrevSubState must name the page to paint beneath and to return to. Button
// type 0 goes with notices, 1 with questions answered through m_pConfirmMenu.
void VantorStateProfile::showMessage(int title, const char* message, int buttons)
{
    m_pMessageBox->SetTitle(vantor::GetString(title, -1));
    m_pMessageBox->SetText(message);
    m_pMessageBox->SetButtonType(buttons);
}

// Reading is not a sub-state of its own: the screen stays in AVATARS, so that UpdateAnimation goes
// on polling for the photo or its refusal while HandleEvent and Paint treat the list as busy.
bool VantorStateProfile::readingPicture() const
{
    return m_iSubState == AVATARS && VantorUtil::isReadingPicture();
}

// Returns to the main page without taking over the choice; Go does that before it calls this. The
// reading is stopped because the photo's arrival is handled on the avatar list alone.
void VantorStateProfile::leaveList()
{
    VantorUtil::cancelReading();
    m_grid.DeleteMode = false;
    m_iSubState = MAIN;
}

// The page left is kept for painting beneath the loading sign and for closing an error notice. The
// sub-state must therefore be a real page at the call, which is why callers coming from a question
// or a wait set AVATARS first.
void VantorStateProfile::goBusy()
{
    m_iPrevSubState = m_iSubState;
    m_iSubState = BUSY;
}

// ---------------------------------------------------------------- saving

bool VantorStateProfile::CheckProfile()
{
    // The address the service holds is its own to keep: only one the player
    // typed is checked.
    const bool emailKept = std::strcmp(m_szEmail, text(m_gl_user->getEmail())) == 0;
    // The first fault found is the one shown: a missing name, then a bad address, then characters
    // the name may not have. Each later test runs only while error is still 0.
    int error = !m_szUserName[0] ? 46 : emailKept ? 0 : EmailError(m_szEmail);
    if (!error && !CheckInput(m_szUserName))
        error = 1003;
    if (!error)
        return true;
    showMessage(22, GetErrorString(error), 0);
    m_iPrevSubState = m_iSubState;
    m_iSubState = MESSAGE;
    return false;
}

// Like the two Send methods below, returns true when a request went out and continueSave must stop
// for its answer, false when nothing has changed.
bool VantorStateProfile::SendChangeUsername()
{
    const char* current = text(m_gl_user->getUserName());
    if (std::strcmp(m_szUserName, current) == 0)
        return false;
    m_gl_user->sendChangeUserName(current, m_gl_user->getPassword(), m_szUserName);
    return true;
}

// Address, e-mail flag and country travel in one request, so a change in one of them sends all
// three. Countries are compared as table indices, the form m_iCountry holds.
bool VantorStateProfile::SendChangeUserInfo()
{
    if (std::strcmp(m_szEmail, text(m_gl_user->getEmail())) == 0 &&
        m_bEmailFlag == m_gl_user->getEmailFlag() &&
        m_iCountry == CountryToIndex(m_gl_user->getCountry()))
        return false;
    m_gl_user->sendUpdateUserInfo(m_szEmail, m_bEmailFlag ? 1 : 0, IndexToCountry(m_iCountry),
                                  nullptr, nullptr, nullptr, nullptr);
    return true;
}

// A negative m_iSelAvatar means the list was not loaded or holds no matching avatar, and nothing
// is sent. The request is the one UploadPicture uses, here with an id in place of picture data.
// Function 71 answers both, told apart by m_bUploadAfterDelete.
bool VantorStateProfile::SendChangeAvatar()
{
    if (m_iSelAvatar < 0 || sameId(m_szAvatarId, m_gl_user->getAvatarId()))
        return false;
    m_gl_user->sendUploadUserPhoto(m_szAvatarId);
    return true;
}

// Sends the first change found from the given step on and leaves the rest to its answer, so one
// save request is under way at a time. If just the country changed, step 1 sends nothing, step 2
// sends, and answer 82 resumes at 3. There the avatar is unchanged, so the user info is fetched.
// With no change at all the fetch comes at once.
void VantorStateProfile::continueSave(int step)
{
    if (step <= 1 && SendChangeUsername())
        return;
    if (step <= 2 && SendChangeUserInfo())
        return;
    if (step <= 3 && SendChangeAvatar())
        return;
    m_gl_user->sendGetUserInfo(nullptr);
}

// Moves the contents of the old name's stamp file to the new name's. Without a usable name on both
// sides, or without an old file, nothing happens.
void VantorStateProfile::renameStampFiles(const char* oldName, const char* newName)
{
    // Only names that may name a file carry a stamp file.
    const std::string from = termsStampFile(oldName);
    const std::string to = termsStampFile(newName);
    unsigned char* bytes = nullptr;
    int length = 0;
    if (from.empty() || to.empty() || !LoadFileFromLocal(from.c_str(), &bytes, &length))
        return;
    if (length > 0) {
        SaveFileToLocal(to.c_str(), bytes, length);
        // The old file is not removed but overwritten with its first byte alone.
        SaveFileToLocal(from.c_str(), bytes, 1);
    }
    // LoadFileFromLocal hands over the buffer, and it is freed here.
    delete[] bytes;
}

// ---------------------------------------------------------------- password

void VantorStateProfile::openPassword(bool open)
{
    // The password page has its own OK item, 2571, so the screen's Go, which saves or accepts a
    // choice elsewhere, is switched off while the page is open.
    EnableGo(!open);
    if (VantorMenuItem* back = m_pMenu ? m_pMenu->GetItemById(0) : nullptr)
        back->SetTitle(open ? vantor::GetString(0, -1) : "");
    // The fields are emptied on opening, so a second visit does not start with what was typed in
    // the first. Closing leaves them as they are.
    if (open) {
        std::memset(m_szOldPassword, 0, sizeof(m_szOldPassword));
        std::memset(m_szNewPassword, 0, sizeof(m_szNewPassword));
        std::memset(m_szConfirmPassword, 0, sizeof(m_szConfirmPassword));
    }
    m_iSubState = open ? PASSWORD : MAIN;
}

void VantorStateProfile::changePassword()
{
    const char* error = nullptr;
    // The first test that fails decides the message. The old password is compared with the one
    // held by the user object, so a wrong one is refused without asking the service.
    if (!m_szOldPassword[0])
        error = GetErrorString(1001);
    else if (std::strcmp(m_szOldPassword, text(m_gl_user->getPassword())) != 0)
        error = vantor::GetString(142, -1);
    else if (!m_szNewPassword[0])
        error = GetErrorString(1002);
    else if (!CheckInput(m_szOldPassword) || !CheckInput(m_szNewPassword) ||
             !CheckInput(m_szConfirmPassword))
        error = GetErrorString(1003);
    else if (std::strcmp(m_szNewPassword, m_szConfirmPassword) != 0)
        error = GetErrorString(1000);
    // Set before the ways part, since both the notice and the wait are painted over the password
    // page and an error notice returns to it.
    m_iPrevSubState = m_iSubState;
    if (error) {
        showMessage(22, error, 0);
        m_iSubState = MESSAGE;
        return;
    }
    // A new password equal to the old one needs no request. The player sees the same notice as
    // after a real change and goes back to the main page.
    if (std::strcmp(m_szOldPassword, m_szNewPassword) == 0) {
        showMessage(241, vantor::GetString(191, -1), 0);
        m_bReturnMain = true;
        m_iSubState = MESSAGE;
        return;
    }
    // The wait is entered before the request is made, so that an answer arriving during the call
    // would not have its sub-state overwritten.
    m_iSubState = BUSY;
    m_gl_user->sendChangePassword(m_gl_user->getUserName(), m_szOldPassword, m_szNewPassword,
                                  m_szConfirmPassword);
}

void VantorStateProfile::releaseMessage()
{
    // A closed notice leads to one of three places. After a password change it is the main page,
    // after the notice about a new photo the upload, and otherwise the page beneath. A failed save
    // thus returns to the main page with the edits still in place.
    if (m_bReturnMain) {
        m_bReturnMain = false;
        openPassword(false);
        return;
    }
    if (isAvatarChanged) {
        UploadPicture();
        return;
    }
    m_iSubState = m_iPrevSubState;
}

// ---------------------------------------------------------------- items

void VantorStateProfile::OnMenuItemClicked(int id)
{
    // Opens the edit screen on the member's own buffer rather than on a copy, so this screen has
    // to stay alive beneath it.
    auto edit = [&](int prompt, char* buffer, bool password, int length) {
        m_pHandler->PushVantorState(new VantorStateEdit(m_pHandler, vantor::GetString(prompt, -1),
                                                        buffer, password, length, false, this));
    };
    switch (id) {
    // On the main page back goes to the base class; on the other pages it leads to the main page
    // and drops the choice made there. During a wait or a notice it does nothing.
    case 0:
        if (m_iSubState == MAIN) {
            VantorState::OnMenuItemClicked(0);
        } else if (m_iSubState == PASSWORD) {
            openPassword(false);
        } else if (m_iSubState == AVATARS || m_iSubState == COUNTRIES) {
            leaveList();
        }
        return;
    // Go sends something on the main page alone. On the two lists it merely takes the choice into
    // the profile, to be sent by a later Go there.
    case 1:
        if (m_iSubState == MAIN) {
            if (!CheckProfile())
                return;
            goBusy();
            continueSave(1);
        } else if (m_iSubState == AVATARS) {
            // Grid entry 0 is the photo library, so avatar i is entry i + 1. If Current is 0 the
            // index becomes -1, and SendChangeAvatar then sends nothing.
            m_iSelAvatar = m_grid.Current - 1;
            copyText(m_szAvatarId, sizeof(m_szAvatarId), m_szChosenAvatarId);
            leaveList();
        } else if (m_iSubState == COUNTRIES) {
            m_iCountry = m_grid.Current;
            m_iSubState = MAIN;
        }
        return;
    // The list is fetched anew at each opening. The page changes in avatarListAnswer, when the
    // answer has come.
    case 2560:
        goBusy();
        m_gl_user->sendGetAvatarList();
        return;
    case 2561:
        // The country table is local, so the page opens at once. The grid is reset by this call,
        // and Current has to be set after it.
        initCountryGrid();
        m_grid.Current = m_iCountry;
        m_iSubState = COUNTRIES;
        return;
    case 2562:
        edit(44, m_szUserName, false, 15);
        return;
    case 2563:
        edit(43, m_szEmail, false, kEmailFieldBytes);
        return;
    case 2564:
        openPassword(true);
        return;
    case 2565:
        SetEmailFlag(m_szEmail[0] ? !m_bEmailFlag : false);
        return;
    case 2567:
        edit(48, m_szOldPassword, true, 15);
        return;
    case 2568:
        edit(49, m_szNewPassword, true, 15);
        return;
    case 2569:
        edit(50, m_szConfirmPassword, true, 15);
        return;
    case 2571:
        changePassword();
        return;
    case CVantorMessageBox::kConfirm:
        if (m_iSubState != DELETE_CONFIRM)
            return;
        // The same box asks two questions. With a photo waiting, yes means that an uploaded avatar
        // shall make room for it, and the choice of which one follows.
        if (isAvatarChanged) {
            // The photo itself is kept for UploadPicture. A flag left up would make the list ask
            // again, and closing the notice of a failed deletion would start the upload without
            // room having been made.
            isAvatarChanged = false;
            m_iSubState = REPLACE;
            m_bReplaceArmed = false;
            return;
        }
        if (m_grid.Chosen > 0 && m_grid.Chosen <= AvatarCount()) {
            m_gl_user->sendDelCustomAvatar(m_gl_user->getUserAvatarId(m_grid.Chosen - 1));
            // goBusy stores the current sub-state as the page beneath, so the question is first
            // replaced by the list.
            m_iSubState = AVATARS;
            goBusy();
        }
        m_grid.Chosen = -1;
        return;
    case CVantorMessageBox::kCancel:
        if (m_iSubState != DELETE_CONFIRM)
            return;
        // Refusing to make room gives up the photo. Without this the list would raise the same
        // question in the next frame.
        if (isAvatarChanged)
            dropPicture();
        m_grid.Chosen = -1;
        m_iSubState = AVATARS;
        return;
    default:
        VantorState::OnMenuItemClicked(id);
    }
}

// ---------------------------------------------------------------- answers

void VantorStateProfile::OnRequestSuccess(int functionId, const char* data, int length)
{
    switch (functionId) {
    case 14: {
        QV_DEBUG_OUT("[VantorStateProfile] Change username OK!\n");
        saveSignIn(m_szUserName, m_gl_user->getPassword());
        // This runs before the user info is fetched again, because getUserName has to give the old
        // name for the stamp file.
        renameStampFiles(m_gl_user->getUserName(), m_szUserName);
        m_bUserNameChanged = true;
        continueSave(2);
        return;
    }
    case 82:
        QV_DEBUG_OUT("[VantorStateProfile] Change user info OK!\n");
        continueSave(3);
        return;
    case 71:
        // Function 71 answers an upload as well as the choice of an avatar. After an upload the
        // list is fetched again to show the new picture, while after a choice the save goes on.
        if (m_bUploadAfterDelete) {
            QV_DEBUG_OUT("[VantorStateProfile] Upload avatar OK!\n");
            m_bUploadAfterDelete = false;
            m_gl_user->sendGetAvatarList();
            return;
        }
        QV_DEBUG_OUT("[VantorStateProfile] Change avatar OK!\n");
        delete g_pAvatarImage;
        g_pAvatarImage = LoadPicFromLocal(m_szAvatarId);
        // An avatar the service had no picture for is never cached: it shows
        // as the default avatar, not as one still to come.
        if (!g_pAvatarImage)
            g_pAvatarImage = new vantor::CGLImage;
        m_gl_user->setAvatarId(m_szAvatarId);
        m_gl_user->sendGetUserInfo(nullptr);
        return;
    case 81:
        QV_DEBUG_OUT("[VantorStateProfile] Reget user info OK!\n");
        // Without a new name the save ends here and the screen closes. With one, the chat is
        // signed in again first and OnChatConnected closes the screen.
        if (!m_bUserNameChanged) {
            m_pHandler->PopVantorState(true);
            return;
        }
        if (m_gl_chat) {
            m_gl_chat->Logout();
            // A login refused at once is reported as a lost connection, since there would be no
            // OnChatConnected to wait for.
            if (!m_gl_chat->Login(m_gl_user->getUserName(), m_gl_user->getPassword()))
                OnChatDisconnect(vantor::CHAT_LOST);
        }
        return;
    case 50:
        QV_DEBUG_OUT("[VantorStateProfile] Change password OK!\n");
        m_gl_user->setPassword(m_szNewPassword);
        // The name comes from the user object because m_szUserName may hold one that was typed but
        // not saved.
        saveSignIn(m_gl_user->getUserName(), m_szNewPassword);
        showMessage(241, vantor::GetString(191, -1), 0);
        m_bReturnMain = true;
        m_iSubState = MESSAGE;
        return;
    case 103:
        QV_DEBUG_OUT("[VantorStateProfile] Load avatar info list OK!\n");
        avatarListAnswer();
        return;
    case 101:
        QV_DEBUG_OUT("[VantorStateProfile] Download avatar data OK!\n");
        downloadAnswer(data, length);
        return;
    case 102:
        QV_DEBUG_OUT("[VantorStateProfile] Delete avatar data OK!\n");
        // A deletion made for room is followed by the upload of the waiting photo. One from delete
        // mode just needs the changed list.
        if (m_bUploadAfterDelete)
            UploadPicture();
        else
            m_gl_user->sendGetAvatarList();
        return;
    default:
        VantorState::OnRequestSuccess(functionId, data, length);
    }
}

void VantorStateProfile::OnRequestFailure(int functionId, int code)
{
    // Function 101, the download of one avatar, fails without a notice because downloadFailed
    // retries it or puts a default in place. Function 16 gives no notice here either.
    if (functionId != 16 && functionId != 101) {
        showMessage(22, GetErrorString(code), 0);
        m_iSubState = MESSAGE;
        QV_DEBUG_OUT("[VantorStateProfile] OnRequestFailure.\n");
    }
    if (functionId == 101)
        downloadFailed();
    else
        CheckAvatarList();
    // A failed deletion or upload ends the replacement. Were the flag left set, a later answer 71
    // or 102 would be taken for a part of it.
    m_bUploadAfterDelete = false;
    switch (functionId) {
    case 14:
        QV_DEBUG_OUT("[VantorStateProfile] Change username failed!\n");
        break;
    case 50:
        QV_DEBUG_OUT("[VantorStateProfile] Change password failed!\n");
        break;
    case 71:
        QV_DEBUG_OUT("[VantorStateProfile] Change avatar failed!\n");
        break;
    case 82:
        QV_DEBUG_OUT("[VantorStateProfile] Change user info failed!\n");
        break;
    case 101:
        return;
    default:
        break;
    }
    VantorState::OnRequestFailure(functionId, code);
}

void VantorStateProfile::OnChatConnected()
{
    // Connections made without a change of name are none of this screen's business. After one,
    // this is the last step of the save.
    if (!m_bUserNameChanged)
        return;
    QV_DEBUG_OUT("[VantorStateProfile] Relogin chat server OK!\n");
    m_pHandler->PopVantorState(true);
}

// ---------------------------------------------------------------- avatar list

int VantorStateProfile::findAvatar(const char* id) const
{
    // Gives the index of the first avatar with this id, or -1. The index belongs to the user's
    // list; the avatar's grid entry is one higher.
    for (int i = 0; i < m_gl_user->getNumberAvatarList(); ++i)
        if (sameId(m_gl_user->getUserAvatarId(i), id))
            return i;
    return -1;
}

int VantorStateProfile::uploadedCount() const
{
    // Counts the avatars that are not stock ones, the one in use included. checkPickedPicture
    // compares the number with kMaxUploads.
    int count = 0;
    for (int i = 0; i < m_gl_user->getNumberAvatarList(); ++i)
        count += !stock(m_gl_user->getUserAvatarId(i));
    return count;
}

bool VantorStateProfile::deletable(int index) const
{
    // An avatar can go if the player uploaded it, it is not the one in use at the service, and its
    // picture is loaded.
    const char* id = m_gl_user->getUserAvatarId(index);
    return index >= 0 && index < AvatarCount() && id && !stock(id) &&
           !sameId(id, m_gl_user->getAvatarId()) && m_avatars[size_t(index)];
}

std::vector<int> VantorStateProfile::replaceable() const
{
    // The result holds list indices, and the position in it is the cell in the replace view, both
    // for painting and for touches. Avatars still loading are included, so that cells do not shift
    // when a picture arrives; handleReplace refuses a tap on them.
    std::vector<int> shown;
    for (int i = 0; i < AvatarCount(); ++i) {
        const char* id = m_gl_user->getUserAvatarId(i);
        if (!stock(id) && !sameId(id, m_gl_user->getAvatarId()))
            shown.push_back(i);
    }
    return shown;
}

void VantorStateProfile::releaseAvatars()
{
    for (vantor::CGLImage* image : m_avatars)
        delete image;
    // The two vectors run in parallel, one element of each per avatar, and are therefore cleared
    // and sized together.
    m_avatars.clear();
    m_retried.clear();
}

void VantorStateProfile::LoadAvatarListFromLocal()
{
    releaseAvatars();
    const int count = m_gl_user->getNumberAvatarList();
    m_avatars.assign(size_t(count), nullptr);
    m_retried.assign(size_t(count), false);
    // A slot left null is a picture not stored locally, which CheckAvatarList then asks the
    // service for.
    for (int i = 0; i < count; ++i)
        m_avatars[size_t(i)] = LoadPicFromLocal(m_gl_user->getUserAvatarId(i));
}

void VantorStateProfile::InitSelAvatarData()
{
    // The whole grid is reset except for the current entry, which avatarListAnswer has just worked
    // out.
    const int current = m_grid.Current;
    m_grid = SGrid();
    m_grid.Count = AvatarCount() + 1;
    m_grid.Cell = 56;
    m_grid.Gap = 20;
    m_grid.RowDrawn = 66;
    m_grid.PerPage = 10;
    m_grid.PageWidth = 400;
    m_grid.PageExtra = 20;
    // The photo library entry counts too, so this rounds n + 1 entries up to pages of 10: 9
    // avatars give 19 / 10 = 1 page, 10 avatars give 20 / 10 = 2.
    m_grid.Pages = (AvatarCount() + 10) / 10;
    m_grid.TotalWidth = m_grid.Pages * 400;
    m_grid.Left = 60;
    m_grid.Top = 101;
    m_grid.Visible = 360;
    m_grid.BaseScale = 0.875f;
    // The dots stand 15 pixels apart and are centred as a row: two pages start at (486 - 30) / 2 =
    // 228.
    m_grid.DotX = (486 - 15 * m_grid.Pages) / 2;
    m_grid.DotY = 255;
    m_grid.Current = current;
    // True when the list is opened from the main page, where picking starts from the profile's
    // avatar. When the list is fetched again after an upload or a deletion, the previous page is
    // AVATARS and the player's choice stays.
    if (m_iSubState != AVATARS && m_iPrevSubState != AVATARS) {
        m_grid.Current = m_iSelAvatar + 1;
        copyText(m_szChosenAvatarId, sizeof(m_szChosenAvatarId), m_szAvatarId);
    }
}

void VantorStateProfile::initCountryGrid()
{
    m_grid = SGrid();
    // The numbers below depend on each other: 4 columns of 78 + 18 and an extra 54 make a page of
    // 438, and 11 pages make 4818. The 11 dots take 165 pixels and start at (486 - 165) / 2 = 160.
    m_grid.Count = kCountries;
    m_grid.Cell = 78;
    m_grid.Gap = 18;
    m_grid.RowDrawn = 78;
    m_grid.PerPage = 8;
    m_grid.PageWidth = 438;
    m_grid.PageExtra = 54;
    m_grid.Pages = 11;
    m_grid.TotalWidth = 4818;
    m_grid.Left = 57;
    m_grid.Top = 101;
    m_grid.Visible = 366;
    m_grid.BaseScale = 1.0f;
    m_grid.DotX = 160;
    m_grid.DotY = 255;
}

void VantorStateProfile::avatarListAnswer()
{
    // Indices may have moved in the new list, so the profile's avatar is looked up by id. If it is
    // gone, the user's current one takes its place, and if that is missing as well the index stays
    // -1.
    m_iSelAvatar = findAvatar(m_szAvatarId);
    if (m_iSelAvatar < 0) {
        copyText(m_szAvatarId, sizeof(m_szAvatarId), m_gl_user->getAvatarId());
        m_iSelAvatar = findAvatar(m_szAvatarId);
    }
    // The same goes for the choice in the list: a chosen avatar that was deleted gives way to the
    // profile's.
    const int chosen = findAvatar(m_szChosenAvatarId);
    if (chosen < 0) {
        m_grid.Current = m_iSelAvatar + 1;
        copyText(m_szChosenAvatarId, sizeof(m_szChosenAvatarId), m_szAvatarId);
    } else {
        m_grid.Current = chosen + 1;
    }
    LoadAvatarListFromLocal();
    // Must come before m_iSubState is set, because it tells a first opening from a refresh by the
    // sub-states as they were during the wait.
    InitSelAvatarData();
    m_iDownloading = -1;
    m_iSubState = AVATARS;
    CheckAvatarList();
}

// Asks for the first picture missing and returns false, or returns true when none is. The answers
// and failures of downloads call it again, so pictures load one after another, with m_iDownloading
// noting whose answer is awaited.
bool VantorStateProfile::CheckAvatarList()
{
    for (int i = 0; i < AvatarCount(); ++i) {
        if (!m_avatars[size_t(i)]) {
            m_iDownloading = i;
            m_gl_user->sendDownloadAvatar(m_gl_user->getUserAvatarId(i));
            return false;
        }
    }
    return true;
}

void VantorStateProfile::downloadAnswer(const char* data, int length)
{
    // The slot comes from m_iDownloading and not from the answer. It is cleared before use, so an
    // answer that was not awaited finds -1 and is ignored.
    const int i = m_iDownloading;
    m_iDownloading = -1;
    if (i < 0 || i >= AvatarCount())
        return;
    vantor::CGLImage* image = pictureFromAnswer(data, length, m_gl_user->getUserAvatarId(i));
    delete m_avatars[size_t(i)];
    m_avatars[size_t(i)] = image;
    CheckAvatarList();
}

void VantorStateProfile::downloadFailed()
{
    const int i = m_iDownloading;
    m_iDownloading = -1;
    // One retry; then the default avatar stands in.
    if (i >= 0 && i < AvatarCount() && !m_avatars[size_t(i)]) {
        // The first failure just marks the slot, and CheckAvatarList asks for it again. The second
        // fills it; a slot still empty would be requested without end and hold up the pictures
        // after it.
        if (m_retried[size_t(i)])
            m_avatars[size_t(i)] = new vantor::CGLImage;
        else
            m_retried[size_t(i)] = true;
    }
    CheckAvatarList();
}

void VantorStateProfile::CallBackEndPhotoLibrary()
{
    // Merely raises the flag. The screen reacts in its next frame on the avatar list, in
    // checkPickedPicture. A pick that brought no bytes leaves the flag down.
    if (pPicBuf && iPicLength > 0)
        isAvatarChanged = true;
}

void VantorStateProfile::UploadPicture()
{
    isAvatarChanged = false;
    // With nothing to send, the player is put back on the list and no wait begins.
    if (!pPicBuf || iPicLength <= 0) {
        m_iSubState = AVATARS;
        return;
    }
    char* encoded = nullptr;
    int length = 0;
    base64_encode(pPicBuf, iPicLength, encoded, length);
    const std::string picture = std::string("\"") + (encoded ? encoded : "");
    delete[] encoded;
    // The raw bytes are no longer needed once their text form is made, so a failed upload means
    // picking the photo again.
    dropPicture();
    // Set even when no deletion came before, because it is what makes OnRequestSuccess read answer
    // 71 as a finished upload.
    m_bUploadAfterDelete = true;
    m_iSubState = AVATARS;
    goBusy();
    m_gl_user->sendUploadUserPhoto(picture.c_str());
}

void VantorStateProfile::checkRefusedPicture()
{
    const E_PICTURE_REFUSAL refusal = VantorUtil::takeRefusal();
    if (refusal == EPR_NONE)
        return;
    // A refusal that is neither of the two named here gets the text for something that is not a
    // picture.
    const int text = refusal == EPR_TOO_LARGE    ? kTooLargeText
                     : refusal == EPR_UNREADABLE ? kUnreadableText
                                                 : kNotAPictureText;
    showMessage(22, vantor::GetString(text, -1), 0);
    m_iPrevSubState = AVATARS;
    m_iSubState = MESSAGE;
}

void VantorStateProfile::checkPickedPicture()
{
    if (!isAvatarChanged)
        return;
    m_iPrevSubState = AVATARS;
    // With room left the notice is enough, and closing it starts the upload. At the limit the
    // player has to agree to replace an avatar first. The flag stays up in both cases, as the next
    // step depends on it, and leaving AVATARS keeps this check from running again meanwhile.
    if (uploadedCount() < kMaxUploads) {
        char message[256];
        formatChecked(message, sizeof(message), "\n%s", 's', 1, vantor::GetString(211, -1));
        showMessage(38, message, 0);
        m_iSubState = MESSAGE;
    } else {
        showMessage(38, vantor::GetString(215, -1), 1);
        m_iSubState = DELETE_CONFIRM;
    }
}

// ---------------------------------------------------------------- grids

void VantorStateProfile::PageUp()
{
    // Up is towards page 0. Just the page number changes here, and updateGrid slides the strip
    // there over the next frames.
    if (m_grid.Page > 0)
        --m_grid.Page;
}

void VantorStateProfile::PageDown()
{
    if (m_grid.Page < m_grid.Pages - 1)
        ++m_grid.Page;
}

void VantorStateProfile::pickEntry(int entry)
{
    SGrid& g = m_grid;
    // An entry already chosen is in flight or growing back, and another tap must not start it
    // afresh.
    if (entry < 0 || entry >= g.Count || entry == g.Chosen)
        return;
    auto fly = [&] {
        g.Chosen = entry;
        g.Flying = true;
        g.Popping = false;
        g.FlightX = float(g.EntryX(entry));
        g.FlightY = float(g.EntryY(entry));
        // The full distance is kept for the whole flight: updateGrid covers a third of it per
        // frame and also measures the arrival against it.
        g.FlightDX = kPreviewX - g.FlightX;
        g.FlightDY = kPreviewY - g.FlightY;
        g.PopScale = g.BaseScale;
    };
    if (m_iSubState == COUNTRIES) {
        fly();
        return;
    }
    if (g.DeleteMode) {
        // Entry 0, the photo library, cannot be deleted, and a tap on an avatar that cannot go has
        // no effect.
        if (entry > 0 && deletable(entry - 1)) {
            g.Chosen = entry;
            showMessage(38, vantor::GetString(214, -1), 1);
            m_iPrevSubState = AVATARS;
            m_iSubState = DELETE_CONFIRM;
        }
        return;
    }
    if (entry == 0) {
        // The library gets the addresses of buffer and length, and the callback judges the pick by
        // them. An earlier photo left there would pass for a new one.
        dropPicture();
        ShowPhotoLibrary(&pPicBuf, &iPicLength, CallBackEndPhotoLibrary);
        return;
    }
    if (!m_avatars[size_t(entry - 1)])
        return;
    const int state = m_gl_user->getUserAvatarState(entry - 1);
    // Avatars in state 1 or 2 bring up a notice and are not taken as the choice. paintAvatarEntry
    // marks the same two states.
    if (state == 1 || state == 2) {
        showMessage(22, vantor::GetString(state == 1 ? 212 : 213, -1), 0);
        m_iPrevSubState = AVATARS;
        m_iSubState = MESSAGE;
        return;
    }
    fly();
}

void VantorStateProfile::releaseAfterDrag()
{
    SGrid& g = m_grid;
    // Positive when the strip was pulled left of its page's place, towards the next page. A finger
    // that stood still before lifting must have pulled it over half the visible width, more than
    // 180 pixels for avatars. A moving finger turns the page at any distance if it still moves
    // away from the place: with d = 50 and Velocity -8 the next page comes, with +8 the strip
    // slides back.
    const int d = g.Target() - g.Offset;
    if (g.StillFrames >= 1) {
        if (d > g.Visible / 2)
            PageDown();
        else if (d < -g.Visible / 2)
            PageUp();
    } else if (d > 0 && g.Velocity < 0) {
        PageDown();
    } else if (d < 0 && g.Velocity > 0) {
        PageUp();
    }
}

bool VantorStateProfile::handleGrid(const vantor::_event& event, bool avatars)
{
    SGrid& g = m_grid;
    // The avatar area starts 10 pixels above the first row and is 20 higher than two cells, as its
    // rows stand 5 pixels apart and its delete marks reach above them.
    const vantor::_TouchRect area =
        avatars ? vantor::_TouchRect{int16_t(g.Left), int16_t(g.Top - 10), int16_t(g.Visible),
                                     int16_t(2 * g.Cell + 20)}
                : vantor::_TouchRect{int16_t(g.Left), int16_t(g.Top), int16_t(g.Visible),
                                     int16_t(2 * g.Cell)};
    const int x = event.x, y = event.y;
    switch (event.kind) {
    case 1: {
        if (inside(x, y, area)) {
            g.Dragging = true;
            g.Moved = false;
            g.LastX = x;
            g.PrevOffset = g.Offset;
            g.StillFrames = 0;
            g.Velocity = 0;
            g.PressX = x;
            g.PressY = y;
            g.LongPress = 0;
            // An avatar press counts when it hits a cell and not the gap. With a pitch of 76, x
            // 130 right of the edge gives 130 % 76 = 54, inside the 56 of the cell, while 140
            // gives 64 and misses. Both the pick and the long press depend on it.
            g.CellPress = !avatars ||
                          (x >= g.Left && y >= g.Top && (x - g.Left) % (g.Cell + g.Gap) <= g.Cell &&
                           (y - g.Top) % (g.Cell + 5) <= g.Cell);
            return true;
        }
        bool held = true;
        // The arrows take a press while the strip rests and if there is a page in their direction.
        if (inside(x, y, k_leftArrow) && g.Resting() && g.Page > 0)
            g.LeftHeld = true;
        else if (inside(x, y, k_rightArrow) && g.Resting() && !g.LeftHeld && g.Page < g.Pages - 1)
            g.RightHeld = true;
        else if (avatars && g.DeleteMode && !inside(x, y, k_deleteArea))
            g.CancelDeleteHeld = true;
        else
            held = false;
        // The country list also gives a held arrow's press to back and Go.
        if (avatars && held)
            return true;
        return VantorState::HandleEvent(event) || held;
    }
    case 3:
        if (g.Dragging) {
            const int step = x - g.LastX;
            g.PrevOffset = g.Offset;
            g.Offset += step;
            // The strip stops at its ends. For countries the offset stays between 438 - 4818 =
            // -4380, the last page, and 0, the first.
            if (g.Offset > 0)
                g.Offset = 0;
            if (g.Offset < g.PageWidth - g.TotalWidth)
                g.Offset = g.PageWidth - g.TotalWidth;
            // A step of more than one pixel makes the touch a drag, which picks nothing on
            // lifting. A flight or growth under way is given up with its choice, as the cells move
            // away beneath it.
            if (std::abs(step) > 1) {
                g.Moved = true;
                if (g.Flying || g.Popping)
                    g.Chosen = -1;
                g.Flying = g.Popping = false;
            }
            g.LastX = x;
            return true;
        }
        // An arrow left by the finger lets go for good: sliding back onto it does not hold it
        // again.
        if (g.LeftHeld && !inside(x, y, k_leftArrow))
            g.LeftHeld = false;
        if (g.RightHeld && !inside(x, y, k_rightArrow))
            g.RightHeld = false;
        if (g.CancelDeleteHeld && inside(x, y, area))
            g.CancelDeleteHeld = false;
        return VantorState::HandleEvent(event);
    case 2:
    case 4: {
        // A cancel lets go as a lift does, but turns no page, ends no mode
        // and picks nothing: a dragged strip slides back to its page.
        const bool lifted = event.kind == 2;
        if (!g.Dragging) {
            if (lifted && g.LeftHeld)
                PageUp();
            if (lifted && g.RightHeld)
                PageDown();
            if (lifted && g.CancelDeleteHeld)
                g.DeleteMode = false;
            g.LeftHeld = g.RightHeld = g.CancelDeleteHeld = false;
            return VantorState::HandleEvent(event);
        }
        g.Dragging = false;
        if (!lifted)
            return true;
        releaseAfterDrag();
        // A tap has to start on a cell, stay in place and end in the grid. Points left of or above
        // the first cell are refused here, because dividing their small negative distance would
        // round to 0 and pick the first column or row.
        if (g.Moved || !g.CellPress || !inside(x, y, area) || x < g.Left || y < g.Top)
            return true;
        const int column = (x - g.Left) / (g.Cell + g.Gap);
        const int row = (y - g.Top) / (avatars ? g.Cell + 5 : g.Cell);
        if (row > 1)
            return true;
        // The reverse of EntryX. On page 1 of the avatars a tap at (150, 170) gives column 90 / 76
        // = 1 and row 69 / 61 = 1, so entry 10 + 1 + 2 = 13.
        pickEntry(g.PerPage * g.Page + row + 2 * column);
        return true;
    }
    default:
        return VantorState::HandleEvent(event);
    }
}

void VantorStateProfile::updateGrid()
{
    SGrid& g = m_grid;
    if (g.Dragging) {
        // The speed is taken once a frame. Frames that move the strip by 2 pixels or less count as
        // still, which is how releaseAfterDrag tells a held finger from a flick.
        g.Velocity = g.Offset - g.PrevOffset;
        g.PrevOffset = g.Offset;
        g.StillFrames = std::abs(g.Velocity) <= 2 ? g.StillFrames + 1 : 0;
        // A finger resting on a cell turns on delete mode in the 21st frame. Ending the drag here
        // keeps the following lift from picking that cell.
        if (m_iSubState == AVATARS && g.CellPress && !g.Moved && !g.DeleteMode &&
            ++g.LongPress > 20) {
            g.DeleteMode = true;
            g.Dragging = false;
        }
    } else if (g.Offset != g.Target()) {
        const int direction = g.Target() > g.Offset ? 1 : -1;
        int step = 20 * direction;
        // The strip moves 20 pixels a frame, but starts with the finger's speed if that pointed
        // the same way. From -50 towards -400 at speed -35 it goes to -85, then -105. The last
        // step lands on the target exactly, so the strip cannot swing around it.
        if (std::abs(g.Velocity) > 2 && (g.Velocity > 0) == (direction > 0))
            step = g.Velocity;
        g.Velocity = 0;
        if (std::abs(g.Target() - g.Offset) <= std::abs(step))
            g.Offset = g.Target();
        else
            g.Offset += step;
    }
    if (g.Flying) {
        const float target = m_iSubState == COUNTRIES ? 53.0f / float(g.Cell) : kAvatarPreviewScale;
        g.FlightX += g.FlightDX / 3;
        g.FlightY += g.FlightDY / 3;
        g.PopScale += (target - g.BaseScale) / 3;
        // Landing is accepted once a third of the way is left, with half a pixel for rounding. Of
        // 300 pixels 200 remain after the first frame, which is too far, and 100 after the second,
        // which is within 100.5.
        if (std::fabs(kPreviewX - g.FlightX) <= std::fabs(g.FlightDX) / 3 + 0.5f &&
            std::fabs(kPreviewY - g.FlightY) <= std::fabs(g.FlightDY) / 3 + 0.5f) {
            g.Flying = false;
            if (m_iSubState == COUNTRIES) {
                // Current has two meanings: for countries the table index, which starts at 1 while
                // entries start at 0, and for avatars the entry itself.
                g.Current = g.Chosen + 1;
            } else {
                g.Current = g.Chosen;
                copyText(m_szChosenAvatarId, sizeof(m_szChosenAvatarId),
                         m_gl_user->getUserAvatarId(g.Chosen - 1));
            }
            // The cell taken off regrows from nothing by 0.1 a frame. Chosen is released when it
            // is full again, and from then on the same entry can be picked once more.
            g.Popping = true;
            g.PopScale = 0;
        }
    } else if (g.Popping) {
        g.PopScale += 0.1f;
        if (g.PopScale >= g.BaseScale) {
            g.Popping = false;
            g.Chosen = -1;
        }
    }
}

bool VantorStateProfile::handleReplace(const vantor::_event& event)
{
    const int x = event.x, y = event.y;
    if (event.kind == 1) {
        m_bReplaceArmed = inside(x, y, k_replaceArea);
        m_iReplaceX = x;
        m_iReplaceY = y;
    } else if (event.kind == 3) {
        // More than 2 pixels away from the press is a drag, which must not cost the player an
        // avatar.
        if (std::abs(x - m_iReplaceX) > 2 || std::abs(y - m_iReplaceY) > 2)
            m_bReplaceArmed = false;
    } else if (event.kind == 4) {
        m_bReplaceArmed = false;
    } else if (event.kind == 2 && m_bReplaceArmed) {
        m_bReplaceArmed = false;
        if (x < 60 || y < 100)
            return true;
        // Cells repeat every 78 pixels across and 66 down, and the test below refuses the gaps
        // between them. A tap at (150, 175) gives column 1 and row 1, which end at x 195 and y
        // 223, so n is 3.
        const int column = (x - 60) / 78, row = (y - 100) / 66;
        if (x >= 117 + 78 * column || y >= 157 + 66 * row || row > 1)
            return true;
        const std::vector<int> shown = replaceable();
        const size_t n = size_t(2 * column + row);
        if (n < shown.size() && m_avatars[size_t(shown[n])]) {
            m_gl_user->sendDelCustomAvatar(m_gl_user->getUserAvatarId(shown[n]));
            // Makes the answer to the deletion go on with the upload of the photo kept in pPicBuf.
            m_bUploadAfterDelete = true;
            m_iSubState = AVATARS;
            goBusy();
        }
    }
    return true;
}

// ---------------------------------------------------------------- frame

bool VantorStateProfile::HandleEvent(const vantor::_event& event)
{
    // A notice closes to a tap that began on it, not to the lift of a finger
    // already down when it came (as it comes when a picture's reading ends).
    if (event.kind == 1)
        m_bMessagePressed = m_iSubState == MESSAGE;
    // The base class, which serves back and Go, gets events on the pages alone, after the page's
    // own menu or grid has passed on them. Questions, notices, the replace view and the wait keep
    // events to themselves.
    switch (m_iSubState) {
    case MAIN:
        return m_pMainMenu->HandleEvent(event) || VantorState::HandleEvent(event);
    case AVATARS:
        // While the picture is read only back and Go answer.
        return readingPicture() ? VantorState::HandleEvent(event) : handleGrid(event, true);
    case COUNTRIES:
        return handleGrid(event, false);
    case PASSWORD:
        return m_pPasswordMenu->HandleEvent(event) || VantorState::HandleEvent(event);
    case DELETE_CONFIRM:
        return m_pConfirmMenu->HandleEvent(event);
    case REPLACE:
        return handleReplace(event);
    case MESSAGE:
        if (event.kind == 2 && m_bMessagePressed) {
            m_bMessagePressed = false;
            releaseMessage();
        }
        return true;
    default:
        return true;
    }
}

void VantorStateProfile::UpdateAnimation()
{
    switch (m_iSubState) {
    case AVATARS:
        updateGrid();
        checkRefusedPicture();
        checkPickedPicture();
        break;
    case COUNTRIES:
        updateGrid();
        break;
    case DELETE_CONFIRM:
        // The list stays visible behind the question, so a strip still sliding is brought to its
        // place.
        updateGrid();
        m_pConfirmMenu->Update();
        break;
    case MAIN:
        // The address is typed on another screen, so its removal is noticed here: without an
        // address the e-mail flag cannot stay on.
        if (!m_szEmail[0])
            SetEmailFlag(false);
        break;
    default:
        break;
    }
    m_pMainMenu->Update();
    m_pPasswordMenu->Update();
    VantorState::UpdateAnimation();
}

// ---------------------------------------------------------------- painting

void VantorStateProfile::paintFlag(int country, int x, int y, float sx, float sy)
{
    CVantorASprite* flags = m_pHandler->GetASprite(1);
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    const int frame = flagFrame(country);
    if (!flags || frame < 0 || frame >= flags->GetFrameCount())
        return;
    // Flags are drawn as 78 × 53 cells at scale 1.
    const int w = flags->GetFrameWidth(frame), h = flags->GetFrameHeight(frame);
    // Keeps the division below from meeting an empty frame.
    if (w <= 0 || h <= 0)
        return;
    // The frame's own size cancels out: one of 156 × 106 at sx 0.5 is scaled by 0.25 and comes out
    // 39 wide, half a 78-pixel cell.
    g->BeginScale(sx * 78.0f / float(w), sy * 53.0f / float(h), x, y);
    flags->PaintFrame(g, frame, x, y, 0);
    g->EndScale();
}

void VantorStateProfile::paintMain()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    if (sprite) {
        sprite->PaintFrame(g, 0, 0, 0, 0);
        sprite->PaintFrame(g, 2, 0, 0, 0);
    }
    if (CVantorFont* title = m_pHandler->GetFont(1))
        title->DrawString(g, vantor::GetString(135, -1), 180, 35, 6);
    // Shows the avatar accepted from the list even before it is saved. Until a list is loaded, or
    // while its picture is missing, the current avatar's picture stands in.
    const vantor::CGLImage* avatar =
        m_iSelAvatar >= 0 && m_iSelAvatar < AvatarCount() && m_avatars[size_t(m_iSelAvatar)]
            ? m_avatars[size_t(m_iSelAvatar)]
            : g_pAvatarImage;
    PaintAvatar(avatar, 23, 28, 92, 92);
    paintFlag(m_iCountry, 320, 80, 0.5f, 0.4906f);
    if (sprite)
        for (int y : {135, 169, 203, 237})
            sprite->PaintFrame(g, 94, 0, y, 0);
    if (CVantorFont* label = m_pHandler->GetFont(6)) {
        label->DrawString(g, vantor::GetString(44, -1), 23, 154, 6);
        label->DrawString(g, vantor::GetString(45, -1), 23, 188, 6);
        label->DrawString(g, vantor::GetString(43, -1), 23, 222, 6);
    }
    if (CVantorFont* value = m_pHandler->GetFont(0)) {
        value->DrawString(g, m_szUserName, 120, 154, 6, 255);
        value->DrawString(g, masked(m_gl_user->getPassword()).c_str(), 120, 188, 6, 255);
        value->DrawString(g, m_szEmail, 120, 222, 6, 255);
    }
    m_pMainMenu->Repaint(m_pHandler);
    VantorState::Paint();
}

void VantorStateProfile::paintPassword()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    if (CVantorASprite* sprite = m_pHandler->GetASprite(0)) {
        sprite->PaintFrame(g, 0, 0, 0, 0);
        sprite->PaintFrame(g, 2, 0, 0, 0);
    }
    if (CVantorFont* title = m_pHandler->GetFont(2))
        title->DrawString(g, vantor::GetString(47, -1), 180, 35, 6);
    m_pPasswordMenu->Repaint(m_pHandler);
    if (CVantorFont* stars = m_pHandler->GetFont(3)) {
        const char* buffers[] = {m_szOldPassword, m_szNewPassword, m_szConfirmPassword};
        for (int i = 0; i < 3; ++i) {
            const vantor::_TouchRect& r = k_passwordItems[i].Rect;
            stars->DrawString(g, masked(buffers[i]).c_str(), r.x + 10, r.y + r.height / 2 + 12, 2);
        }
    }
    VantorState::Paint();
}

void VantorStateProfile::paintAvatarEntry(int entry, int x, int y, float scale)
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    // At the list's scale of 0.875 this is 56, the grid's cell size.
    const int side = int(64 * scale);
    if (entry == 0) {
        if (sprite) {
            g->BeginScale(scale, scale, x, y);
            sprite->PaintFrame(g, 3, x, y, 0);
            g->EndScale();
        }
        return;
    }
    // A cell that has just begun to grow back has scale 0 and there is nothing to draw yet.
    if (side <= 0)
        return;
    PaintAvatar(m_avatars[size_t(entry - 1)], x, y, side, side);
    const int state = m_gl_user->getUserAvatarState(entry - 1);
    if (sprite && (state == 1 || state == 2)) {
        g->BeginScale(scale, scale, x, y);
        sprite->PaintFrame(g, state == 1 ? 278 : 277, x, y, 0);
        g->EndScale();
    }
}

void VantorStateProfile::paintList(bool avatars)
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    const SGrid& grid = m_grid;
    if (sprite)
        for (int frame : {0, 2, 1})
            sprite->PaintFrame(g, frame, 0, 0, 0);
    if (CVantorFont* title = m_pHandler->GetFont(2))
        title->DrawString(g, vantor::GetString(avatars ? 236 : 237, -1), 180, 35, 6);
    CVantorFont* small = m_pHandler->GetFont(6);
    if (avatars) {
        const vantor::CGLImage* preview = grid.Current > 0 && grid.Current <= AvatarCount()
                                              ? m_avatars[size_t(grid.Current - 1)]
                                              : g_pAvatarImage;
        PaintAvatar(preview, kPreviewX, kPreviewY, 53, 53);
        if (small)
            small->DrawString(g, m_szUserName, 88, kPreviewNameY, 6);
        // The clip is wider than the grid, because the delete marks are drawn 8 pixels left of and
        // above their cells.
        g->SetClip(grid.Left - 8, grid.Top - 10, grid.Visible + 10, 170);
    } else {
        paintFlag(grid.Current, kPreviewX, kPreviewY, 54.0f / 78.0f, 36.0f / 53.0f);
        // The country names follow string 51 in table order, so index 1 is string 52.
        if (small)
            small->DrawString(g, vantor::GetString(51 + grid.Current, -1), 28, kPreviewNameY, 6);
        g->SetClip(grid.Left, grid.Top, grid.Visible, 2 * grid.Cell);
    }
    for (int e = 0; e < grid.Count; ++e) {
        int x = grid.EntryX(e), y = grid.EntryY(e);
        if (x + grid.Cell < grid.Left - 8 || x > grid.Left + grid.Visible)
            continue;
        // The entry in flight leaves the list on its way to the preview, so it is drawn further
        // down, after the clip is lifted.
        if (e == grid.Chosen && grid.Flying)
            continue;
        float scale = grid.BaseScale;
        if (e == grid.Chosen && grid.Popping) {
            // Grown about the cell's centre.
            scale = grid.PopScale;
            // Half of the missing size is added on both axes: a country at scale 0.5 moves by 78 ×
            // 0.5 / 2 = 19 pixels. Avatars count from 64, their size at scale 1, and not from the
            // cell's 56.
            const int full = avatars ? 64 : grid.Cell;
            x += int(full * (grid.BaseScale - scale) / 2);
            y += int(full * (grid.BaseScale - scale) / 2);
        }
        if (!avatars) {
            paintFlag(e + 1, x, y, scale, scale);
            continue;
        }
        if (grid.DeleteMode) {
            // Delete mode makes the avatars shake. With the frame count x runs 0, 0, 1, 1 and y
            // runs 0, 1; adding the entry number puts neighbours out of step.
            x += ((e + m_frameCount) % 4) / 2;
            y += (e + m_frameCount) % 2;
        }
        paintAvatarEntry(e, x, y, scale);
        if (grid.DeleteMode && e > 0 && sprite && deletable(e - 1))
            sprite->PaintFrame(g, 240, x - 8, y - 8, 0);
    }
    g->ResetClip();
    if (sprite) {
        for (int i = 0; i < grid.Pages; ++i)
            sprite->PaintFrame(g, i == grid.Page ? 13 : 12, grid.DotX + 15 * i, grid.DotY, 0);
    }
    if (grid.Flying && grid.Chosen >= 0) {
        const int x = int(grid.FlightX), y = int(grid.FlightY);
        if (avatars)
            paintAvatarEntry(grid.Chosen, x, y, grid.PopScale);
        else
            paintFlag(grid.Chosen + 1, x, y, grid.PopScale, grid.PopScale);
    }
    if (sprite) {
        if (grid.Page > 0)
            sprite->PaintFrame(g, grid.LeftHeld ? 5 : 4, k_leftArrow.x, k_leftArrow.y, 0);
        if (grid.Page < grid.Pages - 1)
            sprite->PaintFrame(g, grid.RightHeld ? 7 : 6, k_rightArrow.x, k_rightArrow.y, 0);
    }
    VantorState::Paint();
}

void VantorStateProfile::paintDimmed()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    g->EndDraw2D();
    g->BeginDraw2D(320, 480);
    PaintDimmed();
}

void VantorStateProfile::paintReplace()
{
    vantor::CVantorGraphics* g = m_pHandler->GetGraphics();
    paintList(true);
    paintDimmed();
    if (CVantorASprite* sprite = m_pHandler->GetASprite(0))
        sprite->PaintFrame(g, 279, 0, 0, 0);
    if (CVantorFont* font = m_pHandler->GetFont(6))
        font->DrawString(g, vantor::GetString(216, -1), 240, 70, 3);
    const std::vector<int> shown = replaceable();
    // Position n stands in column n / 2 and row n % 2, with the same origin and pitch that
    // handleReplace divides by. The two must be changed together.
    for (size_t n = 0; n < shown.size(); ++n)
        PaintAvatar(m_avatars[size_t(shown[n])], 60 + 78 * int(n / 2), 100 + 66 * int(n % 2), 56,
                    56);
}

void VantorStateProfile::paintPage(int sub)
{
    // Anything that is not one of the three sub-pages is painted as the main page.
    switch (sub) {
    case AVATARS:
        paintList(true);
        break;
    case COUNTRIES:
        paintList(false);
        break;
    case PASSWORD:
        paintPassword();
        break;
    default:
        paintMain();
        break;
    }
}

void VantorStateProfile::Paint()
{
    m_pHandler->ClearScreen();
    switch (m_iSubState) {
    // A wait and a notice have no background of their own, so the page they came from is painted
    // first and m_iPrevSubState must name it.
    case BUSY:
        paintPage(m_iPrevSubState);
        PaintLoading();
        break;
    case MESSAGE:
        paintPage(m_iPrevSubState);
        m_pMessageBox->Repaint(m_pHandler);
        break;
    case DELETE_CONFIRM:
        paintList(true);
        paintDimmed();
        m_pMessageBox->Repaint(m_pHandler);
        m_pConfirmMenu->Repaint(m_pHandler);
        break;
    case REPLACE:
        paintReplace();
        break;
    default:
        paintPage(m_iSubState);
        // A photo being read shows the loading sign although the sub-state is still AVATARS.
        if (readingPicture())
            PaintLoading();
        break;
    }
}
