/*
 * Gives the online screens their common base: a menu with back and Go items, one shared set of
 * service objects, and helpers for painting, input checks and cached pictures. The first screen
 * makes the service objects and the last one deletes them; in between, whichever screen registered
 * last hears their answers. Failures feed one shared counter, and the third queues a
 * connection-lost screen on the main object. Chat invitations are queued there too, while room
 * messages and presence are passed on to the chat screen.
 */
#include "online/game/VantorState.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "online/chat/CorvixChat.h"
#include "online/game/CVantor.h"
#include "online/game/VantorStateHandler.h"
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
#include "online/text/StringManager.h"

using vantor::QV_DEBUG_OUT;

namespace
{

// The position is the country's index, so reordering changes the meaning of indexes already handed
// out. Entry 0 is a blank, and the two lookup functions have the last index, 83, written into
// them.
const char* const k_country[84] = {
    "",   "US", "AR", "AU", "AT", "BE", "BW", "BR", "BG", "CF", "CM", "CA", "CL", "CO",
    "HR", "CZ", "DK", "DO", "FI", "FR", "EC", "EG", "SV", "EE", "DE", "GR", "GT", "GN",
    "HN", "HK", "HU", "IN", "ID", "IE", "IT", "CI", "JM", "JP", "JO", "KE", "LV", "LI",
    "LT", "LU", "MO", "MK", "MG", "MY", "ML", "MT", "MU", "MX", "MD", "ME", "NL", "NZ",
    "NI", "NE", "NO", "PA", "PY", "PE", "PH", "PL", "PT", "PR", "RO", "RU", "AS", "SN",
    "SG", "ZA", "ES", "SI", "SE", "CH", "TW", "TH", "TR", "AE", "GB", "UY", "VG", "VE"};

// Pairs of error code and text id, read by GetErrorString: 1007, for example, gives text 148.
const int k_errors[][2] = {{41, 137},   {46, 138},   {47, 139},   {48, 141},   {49, 142},
                           {54, 184},   {55, 18},    {60, 144},   {62, 145},   {63, 146},
                           {65, 147},   {67, 176},   {69, 185},   {70, 207},   {93, 217},
                           {97, 17},    {1000, 149}, {1001, 154}, {1002, 155}, {1003, 190},
                           {1004, 140}, {1005, 244}, {1006, 143}, {1007, 148}, {1008, 242}};
static_assert(VantorState::kChatRefused == 1006 && VantorState::kEmailTooLong == 1007 &&
                  VantorState::kChatElsewhere == 1008,
              "the local codes' texts");

//! The save folder's path of the lower-cased name; empty when unsafe.
std::string localPath(const char* name, size_t maxBytes)
{
    if (!VantorState::IsSafeCacheName(name, maxBytes))
        return std::string();
    // Names that differ only in the case of ASCII letters share one file: "Ab.png" and "ab.png"
    // both become "ab.png".
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    char path[1024];
    VTRGetSaveFilePath(path, sizeof(path), lower.c_str());
    return path;
}

//! Cache files are named after an id of at most 63 bytes and ".png".
constexpr size_t MaxFileName = 67;

} // namespace

// These pointers are set and cleared as a group, so the methods below test one of them to learn
// whether the others exist.
CorvixLogin* VantorState::m_gl_login = nullptr;
CorvixMessage* VantorState::m_gl_message = nullptr;
CorvixUser* VantorState::m_gl_user = nullptr;
CorvixUserFriend* VantorState::m_gl_userFriend = nullptr;
vantor::CorvixChat* VantorState::m_gl_chat = nullptr;
int VantorState::m_instanceCount = 0;
int VantorState::m_frameCount = 0;
int VantorState::m_iKeepFailedCount = 0;
bool VantorState::m_bLoginFromOtherPlace = false;
bool VantorState::m_bChatRefused = false;
bool VantorState::m_bAutoLogin = false;
unsigned VantorState::s_uSerials = 0;
// While a maker is null, no screen of its kind gets queued.
VantorState::StateMaker VantorState::s_makeDisconnectState = nullptr;
VantorState::StateMaker VantorState::s_makeInvitationState = nullptr;

// The handler is asked first because m_pState may point to a deleted screen and must not be read
// until it is known to be on the stack. The serial then catches a new screen at an old address: a
// reference holding serial 5 gives null if serial 9 now lives there.
VantorState* VantorStateRef::get(const VantorStateHandler* handler) const
{
    if (!m_pState || !handler || !handler->IsOnStack(m_pState))
        return nullptr;
    return m_pState->Serial() == m_uSerial ? m_pState : nullptr;
}

// Takes over the answers of the shared components from the screen that had them. With cancel set,
// requests that an earlier screen left running are dropped first.
VantorState::VantorState(VantorStateHandler* handler, bool cancel)
    : m_pHandler(handler), m_uSerial(++s_uSerials)
{
    // The back item (0) and the Go item (1).
    CVantorASprite* sprite = handler ? handler->GetASprite(0) : nullptr;
    // The touch area is as large as the sprite frame, so without a sprite both items get a width
    // and height of zero.
    const auto size = [sprite](int frame, int16_t x, int16_t y) {
        return vantor::_TouchRect{x, y, int16_t(sprite ? sprite->GetFrameWidth(frame) : 0),
                                  int16_t(sprite ? sprite->GetFrameHeight(frame) : 0)};
    };
    m_pMenu = new VantorMenu(0, 0);
    const vantor::_TouchRect backRect = size(8, 12, 251);
    m_pMenu->AddMenuItem(this, 0, vantor::GetString(0, -1), backRect);
    if (VantorMenuItem* back = m_pMenu->GetItemById(0)) {
        back->SetFont(3, 0);
        back->SetPic(0, 8, 0, 0);
        back->SetSelPic(0, 9, 0, 0);
        back->SetTitlePos(backRect.width, 0, 24, 0);
    }
    const vantor::_TouchRect goRect = size(10, 406, 251);
    m_pMenu->AddMenuItem(this, 1, vantor::GetString(3, -1), goRect);
    if (VantorMenuItem* go = m_pMenu->GetItemById(1)) {
        go->SetFont(3, 0);
        go->SetPic(0, 10, 0, 0);
        go->SetSelPic(0, 11, 0, 0);
        go->SetTitlePos(goRect.width / 2, -3, 33, 0);
    }

    // The count is raised only at the end of the constructor, so zero here means that no other
    // screen is alive.
    if (m_instanceCount == 0) {
        m_gl_login = new CorvixLogin;
        m_gl_message = new CorvixMessage;
        m_gl_user = new CorvixUser;
        m_gl_userFriend = new CorvixUserFriend;
        m_gl_chat = new vantor::CorvixChat;
    }
    if (cancel)
        CancelRequest();
    RegisterOnlineObject();
    ++m_instanceCount;
    // The frame count is shared by all screens, so a new screen restarts the loading animation
    // from its first step.
    m_frameCount = 0;
}

VantorState::~VantorState()
{
    delete m_pMenu;
    delete m_pMessageBox;
    // No answer still on its way reaches a screen that is gone.
    for (CorvixComponent* component :
         {static_cast<CorvixComponent*>(m_gl_login), static_cast<CorvixComponent*>(m_gl_message),
          static_cast<CorvixComponent*>(m_gl_user), static_cast<CorvixComponent*>(m_gl_userFriend)})
        if (component && component->GetObserver() == this)
            component->RegisterObserver(nullptr);
    if (m_gl_chat) {
        if (m_gl_chat->m_observer == this)
            m_gl_chat->m_observer = nullptr;
        if (m_gl_chat->m_roomObserver == this)
            m_gl_chat->m_roomObserver = nullptr;
    }
    --m_instanceCount;
    // The observers were cleared above, before the objects they belong to are deleted. Setting the
    // pointers to null matters as well: the guards in the other methods rely on it until a later
    // screen makes a new set.
    if (m_instanceCount == 0) {
        delete m_gl_message;
        delete m_gl_login;
        delete m_gl_user;
        delete m_gl_userFriend;
        if (m_gl_chat)
            m_gl_chat->Logout();
        delete m_gl_chat;
        m_gl_chat = nullptr;
        m_gl_message = nullptr;
        m_gl_login = nullptr;
        m_gl_user = nullptr;
        m_gl_userFriend = nullptr;
    }
    // The main object never keeps a queued screen that is gone.
    if (g_pVantorInstance) {
        if (g_pVantorInstance->m_pInvitationState == this)
            g_pVantorInstance->m_pInvitationState = nullptr;
        if (g_pVantorInstance->m_pDisconnectState == this)
            g_pVantorInstance->m_pDisconnectState = nullptr;
    }
}

// Only back is handled here; a click on Go (1) has no effect in this version.
void VantorState::OnMenuItemClicked(int id)
{
    if (id == 0 && m_pHandler)
        m_pHandler->PopVantorState(true);
}

// Code -2 passes the filter in OnRequestFailure whatever the function id, so a lost network counts
// even outside the keep-alive call.
void VantorState::OnNetworkError()
{
    OnRequestFailure(0, -2);
}

// A timeout counts towards the lost connection only for function 16, because 41 is not the code
// that passes for the others.
void VantorState::OnRequestTimeout(int functionId)
{
    OnRequestFailure(functionId, 41);
}

void VantorState::OnRequestSuccess(int functionId, const char*, int)
{
    // Function 16 is the keep-alive call. Its success clears the count, so the three failures must
    // come without such a success between them.
    if (functionId == 16)
        m_iKeepFailedCount = 0;
}

bool VantorState::HandleEvent(const vantor::_event& event)
{
    return m_pMenu ? m_pMenu->HandleEvent(event) : false;
}

void VantorState::Paint()
{
    if (m_pMenu)
        m_pMenu->Repaint(m_pHandler);
}

// Each component has a single observer, so this call takes the answers away from the screen
// registered before.
void VantorState::RegisterOnlineObject()
{
    if (!m_gl_login)
        return;
    m_gl_login->RegisterObserver(this);
    m_gl_message->RegisterObserver(this);
    m_gl_userFriend->RegisterObserver(this);
    m_gl_user->RegisterObserver(this);
    if (m_gl_chat) {
        m_gl_chat->m_observer = this;
        m_gl_chat->m_roomObserver = this;
    }
}

void VantorState::EnableGo(bool flag)
{
    if (VantorMenuItem* go = m_pMenu ? m_pMenu->GetItemById(1) : nullptr)
        go->SetVisible(flag);
}

// The login component is left out, so its requests carry on.
void VantorState::CancelRequest()
{
    if (!m_gl_message)
        return;
    m_gl_message->Cancel();
    m_gl_user->Cancel();
    m_gl_userFriend->Cancel();
}

// Counts a failure if it is a network error (-2) or belongs to function 16, and acts on the third.
// Two timeouts of function 16 followed by one network error reach 3 and queue the screen; a
// timeout of function 9 is ignored. At 3 the count stays put, so further failures return at once
// until a keep-alive succeeds. Nothing is counted on a screen in state 4.
void VantorState::OnRequestFailure(int functionId, int code)
{
    if (m_iKeepFailedCount >= 3 || State() == 4 || (code != -2 && functionId != 16))
        return;
    ++m_iKeepFailedCount;
    QV_DEBUG_OUT("[VantorState] Keep Alive Failed Count----------- %d\n", m_iKeepFailedCount);
    if (m_iKeepFailedCount < 3 || !m_pHandler)
        return;
    VantorState* top = m_pHandler->GetCurState();
    // A screen in state 7 is removed first, and top is read again so that the maker gets the
    // screen beneath it and not the one just popped.
    if (top && top->State() == 7) {
        m_pHandler->PopVantorState(false);
        top = m_pHandler->GetCurState();
    }
    // One connection-lost screen at a time.
    if (g_pVantorInstance && !g_pVantorInstance->m_pDisconnectState && s_makeDisconnectState)
        g_pVantorInstance->m_pDisconnectState = s_makeDisconnectState(m_pHandler, top);
}

void VantorState::OnChatDisconnect(int error)
{
    if (error == kChatElsewhere)
        m_bLoginFromOtherPlace = true;
    else if (error == kChatRefused)
        m_bChatRefused = true;
    // A chat disconnect does not wait for three failures: with the count at 2, the call below
    // makes it 3 and queues the screen at once. Function 16 lets code 0 through the filter.
    // Setting 2 also reopens a count that had already stopped at 3.
    m_iKeepFailedCount = 2;
    OnRequestFailure(16, 0);
}

void VantorState::OnChatRoomInvitation(const char* room, const char* inviter, const char* reason,
                                       const char* /*password*/, const char* inviterName)
{
    std::string name = inviterName ? inviterName : "";
    // Without a display name, the part of the inviter before '@' is used: "abc@host" gives "abc".
    // If there is no '@', the whole string is kept.
    if (name.empty() && inviter)
        name = std::string(inviter).substr(0, std::string(inviter).find('@'));
    // The room's password stays out of the log.
    QV_DEBUG_OUT("[VantorState] Receive Chat Room Invitation!\n");
    QV_DEBUG_OUT("[VantorState] Room    : %s\n", room ? room : "");
    QV_DEBUG_OUT("[VantorState] Invitor : %s\n", name.c_str());
    QV_DEBUG_OUT("[VantorState] Reason  : %s\n", reason ? reason : "");
    // An invitation that arrives while a screen in state 4 is on top is dropped, not kept for
    // later.
    VantorState* top = m_pHandler ? m_pHandler->GetCurState() : nullptr;
    if (!m_pHandler || (top && top->State() == 4))
        return;
    if (!g_pVantorInstance)
        return;
    // An open text entry stays with what was typed: the popup waits until
    // it closes (the entry is busy for it).
    if (!g_pVantorInstance->m_pInvitationState && s_makeInvitationState) {
        // The popup hears the components once it shows; until then the
        // screen on top does.
        g_pVantorInstance->m_pInvitationState = s_makeInvitationState(m_pHandler, top);
        if (top)
            top->RegisterOnlineObject();
    }
    // A popup that is already queued takes the further invitations too, so several can wait in one
    // screen. It is null here when no maker is set.
    if (VantorState* popup = g_pVantorInstance->m_pInvitationState)
        popup->PushInvitation(room, name.c_str(), reason, inviter ? inviter : "");
}

// The screen that hears the chat need not be the one that shows it, so the message is handed on.
// The test against this stops a chat screen that runs this version from calling itself without
// end.
void VantorState::OnChatRoomMessage(const char* room, const char* sender, const char* text)
{
    VantorState* chat = g_pVantorInstance ? g_pVantorInstance->GetChatState() : nullptr;
    if (chat && chat != this)
        chat->OnChatRoomMessage(room, sender, text);
}

void VantorState::OnChatRoomPresence(const char* room, const char* nick, int state)
{
    VantorState* chat = g_pVantorInstance ? g_pVantorInstance->GetChatState() : nullptr;
    if (chat && chat != this)
        chat->OnChatRoomPresence(room, nick, state);
}

// Drives the shared components as well as this screen's menu, so it should run for one screen per
// frame; a second call would advance the components and the shared frame count twice.
void VantorState::UpdateAnimation()
{
    if (m_gl_login) {
        m_gl_login->Update();
        m_gl_message->Update();
        m_gl_userFriend->Update();
        m_gl_user->Update();
    }
    if (m_gl_chat)
        m_gl_chat->Update();
    ++m_frameCount;
    if (m_pMenu)
        m_pMenu->Update();
}

void VantorState::PaintLoading()
{
    vantor::CVantorGraphics* graphics = m_pHandler ? m_pHandler->GetGraphics() : nullptr;
    CVantorASprite* sprite = m_pHandler ? m_pHandler->GetASprite(0) : nullptr;
    if (!graphics || !sprite)
        return;
    // Expects an open 2D pass, ends it and starts one of 320 by 480, which is still open on
    // return.
    graphics->EndDraw2D();
    graphics->BeginDraw2D(320, 480);
    graphics->m_bModulate = true;
    // A negative count would give a negative remainder and so a frame below 196: -5 would choose
    // 191.
    const int n = m_frameCount < 0 ? 0 : m_frameCount;
    graphics->m_color = 0x88F08008;
    sprite->PaintFrame(graphics, 195, 0, 0, 0);
    const uint32_t trail[3] = {0x99F08008, 0xCCF08008, 0xFFF08008};
    // Three neighbouring frames of the twelve from 196 to 207 form a trail that moves on by one
    // each frame. The colour's top byte rises along it, so the last one drawn is the head. At n =
    // 11 the frames are 207, 196 and 197.
    for (int i = 0; i < 3; ++i) {
        graphics->m_color = trail[i];
        sprite->PaintFrame(graphics, 196 + (n + i) % 12, 0, 0, 0);
    }
    graphics->m_bModulate = false;
}

void VantorState::PaintDimmed()
{
    vantor::CVantorGraphics* graphics = m_pHandler ? m_pHandler->GetGraphics() : nullptr;
    CVantorASprite* sprite = m_pHandler ? m_pHandler->GetASprite(0) : nullptr;
    if (!graphics || !sprite)
        return;
    // The caller's colour is put back at the end, but m_bModulate is left false whatever it was
    // before.
    const uint32_t color = graphics->m_color;
    graphics->m_bModulate = true;
    graphics->m_color = 0x80000000;
    sprite->PaintFrame(graphics, 0, 0, 0, 0);
    graphics->m_bModulate = false;
    graphics->m_color = color;
}

// A null image means the picture is not there yet and cycles frames 232 to 239, so a count of 10
// shows 234. An image that holds nothing gets the still frame 224. Pictures are drawn at 64 by 64,
// and a width and height of 32 scale that by 0.5; if either is zero or less, the size stays 64.
void VantorState::PaintAvatar(const vantor::CGLImage* image, int x, int y, int width, int height)
{
    vantor::CVantorGraphics* graphics = m_pHandler ? m_pHandler->GetGraphics() : nullptr;
    if (!graphics)
        return;
    const bool scaled = width > 0 && height > 0;
    if (scaled)
        graphics->BeginScale(width / 64.0f, height / 64.0f, x, y);
    CVantorASprite* sprite = m_pHandler->GetASprite(0);
    if (!image) {
        if (sprite)
            sprite->PaintFrame(graphics, 232 + (m_frameCount < 0 ? 0 : m_frameCount) % 8, x, y, 0);
    } else if (image->IsNull()) {
        if (sprite)
            sprite->PaintFrame(graphics, 224, x, y, 0);
    } else {
        graphics->DrawRegion(image, 0, 0, 64, 64, 1, x, y, 0);
    }
    if (scaled)
        graphics->EndScale();
}

const char* VantorState::GetErrorString(int code)
{
    // Text 136 stands for every code that the table does not list.
    int id = 136;
    for (const auto& entry : k_errors)
        if (entry[0] == code)
            id = entry[1];
    return vantor::GetString(id, -1);
}

// Null and empty text pass, so a caller that needs some input has to test for that itself.
bool VantorState::CheckInput(const char* text)
{
    for (const char* c = text ? text : ""; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
              *c == '_'))
            return false;
    return true;
}

bool VantorState::CheckEmail(const char* text)
{
    const char* at = text ? std::strchr(text, '@') : nullptr;
    if (!at || at == text || at - text > 64 || std::strchr(at + 1, '@'))
        return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and be refused
    // as control characters.
    for (const char* c = text; c < at; ++c)
        if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7F)
            return false;
    int labels = 0;
    for (const char* label = at + 1;; ++labels) {
        const char* end = std::strchr(label, '.');
        const size_t length = end ? size_t(end - label) : std::strlen(label);
        // The zero test has to come first, since label[length - 1] would otherwise read before the
        // label. It also refuses "a@b..co" and a dot at the end.
        if (length == 0 || length > 63 || label[0] == '-' || label[length - 1] == '-')
            return false;
        bool digits = true;
        for (size_t i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(label[i]);
            const bool digit = c >= '0' && c <= '9';
            if (!(digit || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                  c >= 0x80))
                return false;
            digits = digits && digit;
        }
        // No dot follows, so this is the last label. labels counts those before it, which makes 1
        // the least for a two-part domain; an all-digit ending, as in a numeric address, is
        // refused.
        if (!end)
            return labels >= 1 && length >= 2 && !digits;
        label = end + 1;
    }
}

// Returns 0 for a usable address, or else a code that GetErrorString can turn into text. Length is
// measured in bytes and tested before the form, so an overlong malformed address reports
// kEmailTooLong.
int VantorState::EmailError(const char* text)
{
    if (!text || !text[0])
        return 54;
    if (std::strlen(text) > size_t(kEmailBytes))
        return kEmailTooLong;
    return CheckEmail(text) ? 0 : 55;
}

const char* VantorState::IndexToCountry(int index)
{
    return index >= 1 && index <= 83 ? k_country[index] : "";
}

// Null or unknown codes give 1, the index of "US". The match is case-sensitive: "CA" gives 11, but
// "ca" falls back to 1.
int VantorState::CountryToIndex(const char* code)
{
    for (int i = 1; code && i <= 83; ++i)
        if (std::strcmp(code, k_country[i]) == 0)
            return i;
    return 1;
}

// Slashes, backslashes, colons and spaces are refused, so an accepted name cannot lead into
// another folder. Refusing a leading dot rules out ".." and hidden files, while dots further in
// are allowed.
bool VantorState::IsSafeCacheName(const char* name, size_t maxBytes)
{
    if (!name || !name[0] || name[0] == '.' || std::strlen(name) > maxBytes)
        return false;
    for (const char* c = name; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
              *c == '_' || *c == '-' || *c == '@' || *c == '.'))
            return false;
    return true;
}

// On success the caller owns *data and frees it with delete[], even when the file was empty and
// *length is 0. On failure neither output is written.
bool VantorState::LoadFileFromLocal(const char* name, unsigned char** data, int* length)
{
    const std::string path = localPath(name, MaxFileName);
    const int handle = path.empty() ? 0 : vantor::QV_API_FILE_OPEN(path.c_str(), "rb+");
    if (!handle || !data || !length) {
        QV_DEBUG_OUT("LoadFile(), Error creating file %s \n", path.c_str());
        if (handle)
            vantor::QV_API_FILE_CLOSE(handle);
        return false;
    }
    // The extra byte keeps the array from having zero size. It is not set, so the data must not be
    // read as a terminated string.
    const int size = vantor::QV_API_FILE_GET_LENGTH(handle);
    *data = new unsigned char[size_t(size > 0 ? size : 0) + 1];
    *length = size > 0 ? vantor::QV_API_FILE_READ(*data, 1, size, handle) : 0;
    vantor::QV_API_FILE_CLOSE(handle);
    return true;
}

bool VantorState::SaveFileToLocal(const char* name, const void* data, int length)
{
    if (!data || length <= 0) {
        QV_DEBUG_OUT("[VantorState]SaveFile(), Error data!\n");
        return false;
    }
    const std::string path = localPath(name, MaxFileName);
    const int handle = path.empty() ? 0 : vantor::QV_API_FILE_OPEN(path.c_str(), "wb+");
    if (!handle) {
        QV_DEBUG_OUT("[VantorState]SaveFile(), Error creating file %s \n", path.c_str());
        return false;
    }
    // A short write returns false but leaves the partial file in place. The result is stored first
    // so that the file is closed either way.
    const bool written = vantor::QV_API_FILE_WRITE(data, 1, length, handle) == length;
    vantor::QV_API_FILE_CLOSE(handle);
    return written;
}

// The caller owns the returned image. An empty name gives a blank image, so there is nothing to
// fetch; null means that the cache has no usable picture under this name.
vantor::CGLImage* VantorState::LoadPicFromLocal(const char* name)
{
    if (!name || !name[0])
        return new vantor::CGLImage;
    if (!IsSafeCacheName(name))
        return nullptr;
    unsigned char* data = nullptr;
    int length = 0;
    if (!LoadFileFromLocal((std::string(name) + ".png").c_str(), &data, &length))
        return nullptr;
    vantor::CGLImage* image = new vantor::CGLImage(data, length);
    // The bytes are freed straight after construction, so the image must not depend on them later.
    delete[] data;
    if (!image->HoldsPicture()) {
        // A damaged cache file counts as none: the picture is fetched again.
        QV_DEBUG_OUT("[VantorState] cached picture %s does not decode\n", name);
        delete image;
        return nullptr;
    }
    return image;
}

// Unlike loading, an empty name fails here, because IsSafeCacheName refuses it. Null data or a
// length of zero or less is turned down by SaveFileToLocal.
bool VantorState::SavePicToLocal(const char* name, const void* data, int length)
{
    if (!name) {
        QV_DEBUG_OUT("[VantorState] Save pic failed, for invalid data!\n");
        return false;
    }
    if (!IsSafeCacheName(name))
        return false;
    return SaveFileToLocal((std::string(name) + ".png").c_str(), data, length);
}
