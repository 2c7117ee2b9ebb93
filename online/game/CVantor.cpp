/*
 * Runs the online section one frame at a time over a stack of screens that starts with the login
 * screen. The first Update builds the graphics, archives, fonts, sprites and texts. An Update
 * turns the touch noted by handleTouch into an event, deletes screens popped earlier, pushes
 * waiting popups, updates and feeds the top screen, then paints. Screens may push and pop in the
 * middle of their own calls, so a popped one lives on until the next Update, and a change counter
 * ties a touch to the stack it began on. An empty stack ends the section.
 */
#include "online/game/CVantor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/ViriroreDevice.h"
#include "game/core/EAGLView.h"
#include "online/game/CVantorTouchpad.h"
#include "online/game/VantorState.h"
#include "online/game/states/VantorStateChat.h"
#include "online/game/states/VantorStateChatInvitation.h"
#include "online/game/states/VantorStateDisconnect.h"
#include "online/game/states/VantorStateEdit.h"
#include "online/game/states/VantorStateFriends.h"
#include "online/game/states/VantorStateLogin.h"
#include "online/game/states/VantorViewController.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorDisplay.h"
#include "online/gles/CVantorGraphicsGL.h"
#include "online/menu/VantorMenu.h"
#include "online/platform/VantorPlatform.h"
#include "online/platform/VantorUtil.h"
#include "online/portable/VantorPortable.h"
#include "online/res/CVantorResFile.h"
#include "online/res/CVantorResourceManager.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"

CVantor* g_pVantorInstance = nullptr;
vantor::CGLImage* g_pAvatarImage = nullptr;

namespace
{

using namespace vantor;

const char* const k_sprites_name[CVantor::kSprites] = {"menu", "flag"};
const int szFontCharSpace[CVantor::kFonts] = {-2, 0, 0, 0, 0, 0, 0, -4, 0, 0, 0, -3, 0, 0};

//! The GUI of the main object's view, where the picture chooser shows.
viz::gui::IGUIEnvironment* viewEnvironment()
{
    EAGLView* view = g_pVantorInstance ? g_pVantorInstance->m_pView : nullptr;
    viz::ViriroreDevice* device = view ? view->device() : nullptr;
    return device ? device->getGUIEnvironment() : nullptr;
}

//! The activity indicator: a 12-step spinner 40 × 40 at the screen's centre.
void paintIndicator(CVantorGraphics* graphics, int frame)
{
    // The brightest step moves on every 4 frames, and adding 120 keeps the remainder from going
    // negative. At frame 8 step 2 has age 0 and alpha 255, step 1 has age 1 and alpha 237, and
    // step 3 has age 11 and alpha 57.
    for (int i = 0; i < 12; ++i) {
        const double angle = (i * 30.0) * 3.14159265358979 / 180.0;
        const int x = 240 + static_cast<int>(std::lround(14 * std::sin(angle)));
        const int y = 160 - static_cast<int>(std::lround(14 * std::cos(angle)));
        const int age = ((frame / 4) - i + 120) % 12;
        graphics->m_color = uint32_t(255 - age * 18) << 24 | 0xFFFFFF;
        graphics->FillRect(x - 3, y - 3, 6, 6);
    }
}

} // namespace

CVantor::CVantor(Application* application, GameNameHereAppDelegate* window, EAGLView* view,
                 int language, const char* text, bool flag)
    : m_pApplication(application), m_pWindow(window), m_pView(view),
      m_iLanguage(language >= 0 && language <= 5 ? language : 0), m_szText(text), m_bFlag(flag)
{
    // Set before the hooks below, which capture nothing and reach the object through this global.
    g_pVantorInstance = this;
    m_dropped.reserve(4);
    // A click waiting out its frames may find its screen covered: the
    // screen on top hears it alone.
    VantorMenu::s_hearsClick = [](const CorvixObserver* observer) {
        return !g_pVantorInstance || g_pVantorInstance->IsOnTop(observer);
    };
    VantorUtil::EnvironmentSource = viewEnvironment;
    setStatusBarOrientation();
    DisplayIndicator(m_pWindow, true);
    checkLocal();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

CVantor::~CVantor()
{
    // Screens go first: they may still reach fonts, sprites and graphics.
    for (VantorState*& state : m_pStates) {
        delete state;
        state = nullptr;
    }
    deleteDropped();
    delete m_pInvitationState;
    delete m_pDisconnectState;
    if (VantorUtil::isPickerShown())
        EndPhotoLibrary(nullptr);
    VantorUtil::cancelReading();
    // A source that someone else installed since the constructor ran is left in place.
    if (VantorUtil::EnvironmentSource == viewEnvironment)
        VantorUtil::EnvironmentSource = VantorUtil::noEnvironment;
    VantorMenu::s_hearsClick = nullptr;

    delete g_pAvatarImage;
    g_pAvatarImage = nullptr;
    delete m_pAdImage;
    delete m_pResFile;
    delete m_pResourceManager;
    delete m_pDisplay;
    for (CVantorFont*& font : m_pFonts) {
        delete font;
        font = nullptr;
    }
    delete m_pTouchpad;
    delete m_pStringManager;
    for (CVantorASprite*& sprite : m_pSprites) {
        delete sprite;
        sprite = nullptr;
    }
    delete m_pGraphics;
    DisplayIndicator(m_pWindow, false);
    resetStatusBarOrientation();
    // Cleared last, since viewEnvironment reads it and may be called while the teardown above
    // still runs.
    g_pVantorInstance = nullptr;
}

void CVantor::Initialize()
{
    InitMacPathForVTR();
    VTRGetUDID(m_szUDID, sizeof(m_szUDID));

    m_pDisplay = new CVantorDisplay();
    m_pDisplay->InitializeScreen();
    m_pGraphics = new CVantorGraphicsGL();
    UpdateOrientation();

    m_pResourceManager = new CVantorResourceManager();
    m_pResFile = new CVantorResFile();
    if (!m_pResFile->Open("vtr_font.pak"))
        m_pResFile->Close();
    m_pResourceManager->AddResFile(m_pResFile);
    char name[16];
    for (int i = 0; i < kFonts; ++i) {
        std::snprintf(name, sizeof(name), "font%d", i + 1);
        m_pFonts[i] = new CVantorFont();
        m_pFonts[i]->Load(name, "font");
        m_pFonts[i]->SetCharSpacing(szFontCharSpace[i]);
    }
    // The same CVantorResFile object is reused for "vtr_res.pak", so the font archive is
    // unregistered and closed first. The second archive, once open, stays registered for the life
    // of the section.
    m_pResourceManager->RemoveResFile(m_pResFile);
    m_pResFile->Close();
    if (m_pResFile->Open("vtr_res.pak")) {
        m_pResourceManager->AddResFile(m_pResFile);
    } else {
        delete m_pResFile;
        m_pResFile = nullptr;
    }

    m_pTouchpad = new CVantorTouchpad();
    for (int i = 0; i < kSprites; ++i)
        m_pSprites[i] = new CVantorASprite(k_sprites_name[i], nullptr, 0, false);

    m_pStringManager = new StringManager();
    // The text archive is kept only while load() runs; load() is called even when the archive does
    // not open.
    CVantorResFile* strings = new CVantorResFile();
    if (strings->Open("vtr_str.pak")) {
        m_pResourceManager->AddResFile(strings);
        m_pStringManager->load();
        m_pResourceManager->RemoveResFile(strings);
    } else {
        m_pStringManager->load();
    }
    delete strings;

    DisplayIndicator(m_pWindow, false);
    // A lost connection leads back to the login screen; invitations show in
    // the popup over the screen on top.
    VantorState::s_makeDisconnectState = [](VantorStateHandler* handler, VantorState* top) {
        return static_cast<VantorState*>(new VantorStateDisconnect(handler, top));
    };
    VantorState::s_makeInvitationState = [](VantorStateHandler* handler, VantorState* top) {
        return static_cast<VantorState*>(new VantorStateChatInvitation(handler, top));
    };
    // The chat screen's invitations pick a friend from the friends screen
    // (unless a maker is set already).
    if (!VantorStateChat::s_makeFriendPicker)
        VantorStateChat::s_makeFriendPicker = [](VantorStateHandler* handler, char* destination) {
            return static_cast<VantorState*>(new VantorStateFriends(handler, destination));
        };
    PushVantorState(new VantorStateLogin(this));
}

bool CVantor::Update()
{
    // Must come before the empty-stack test below: until Initialize pushes the login screen m_iTop
    // is 0, which would end the section at once. A non-null m_pGraphics marks it as done.
    if (!m_pGraphics)
        Initialize();
    // After a tap that went down and up between two frames m_bTouchPressed is already false;
    // m_bPressUnseen reports it pressed for this frame, and the next frame reports the lift.
    m_pTouchpad->Update(static_cast<int>(m_fTouchX), static_cast<int>(m_fTouchY),
                        m_bTouchPressed || m_bPressUnseen);
    m_bPressUnseen = false;
    m_pTouchpad->SetTouchEvent(m_event);
    // Kind 2 is a lift, and a cancelled touch turns it into kind 4. The flag waits for that lift:
    // when press and cancel fall between the same two frames, the press is seen first and the end
    // one frame later.
    if (m_event.kind == 2) {
        if (m_bCancelUnseen)
            m_event.kind = 4;
        m_bCancelUnseen = false;
    }

    // Deletion happens here, before this frame calls any screen, so that no screen is destroyed
    // while one of its own methods is running.
    deleteDropped();
    if (m_bPopPending) {
        // Several pops can precede one frame: with m_iTop gone from 3 to 1, slots 2 and 3 are
        // deleted. The slots must be null afterwards, or the next push would queue a dead screen
        // for deletion again.
        for (int slot = m_iTop + 1; slot < kStackSlots; ++slot) {
            delete m_pStates[slot];
            m_pStates[slot] = nullptr;
        }
        m_bPopPending = false;
    }
    if (m_iTop == 0) {
        TerminateGame();
        QV_DEBUG_FINALIZE();
        return m_bTerminate;
    }
    VantorState* top = m_pStates[m_iTop];
    // A popup waiting to show paints over the screen it will be pushed on;
    // one already on the stack keeps the screen beneath it. The popup stays
    // queued while it shows; covered, it is not pushed twice.
    if (m_pInvitationState && !IsOnStack(m_pInvitationState)) {
        VantorState* popup = m_pInvitationState;
        // Told again in each frame the popup waits, as the top may have changed. The push is put
        // off while the top is in State 10 or processing.
        if (auto* invitation = dynamic_cast<VantorStateChatInvitation*>(popup))
            invitation->SetLastState(top);
        if (top->State() != 10 && !top->IsProcess() && PushVantorState(popup)) {
            popup->CancelRequest();
            popup->RegisterOnlineObject();
        }
    }
    // The top is looked up again, since the invitation may just have been pushed. Clearing the
    // member before the push leaves the screen one owner: the stack, or m_dropped when the push is
    // refused.
    if (m_pDisconnectState && m_pStates[m_iTop]->State() != 11) {
        VantorState* lost = m_pDisconnectState;
        m_pDisconnectState = nullptr;
        PushVantorState(lost);
    }

    // A picture read meanwhile reaches its screen before the screen's frame.
    VantorUtil::pollPicker();
    top = m_pStates[m_iTop];
    // Noted before UpdateAnimation: if the count is 5 here and the screen pushes another while
    // updating, it becomes 6, and this press and its rest are withheld.
    if (m_event.kind == 1) {
        m_uTouchStack = m_uStackChanges;
        m_touchScreen = VantorStateRef();
    }
    top->UpdateAnimation();
    // A screen popped or covered while it updated takes no more input, and
    // a touch that went down on a screen since popped or covered acts on
    // none: its rest waits for the next press, and the screen it pressed,
    // still on the stack, ends that press as cancelled.
    const bool sameTouch = m_event.kind == 0 || m_uTouchStack == m_uStackChanges;
    if (VantorUtil::isPickerShown()) {
        VantorUtil::pickerTouch(m_event.kind, m_event.x, m_event.y);
    } else if (GetCurState() == top && sameTouch) {
        top->HandleEvent(m_event);
        // Only a delivered press is noted, so a screen that got none is not sent a cancel.
        if (m_event.kind == 1)
            m_touchScreen = VantorStateRef(top);
    } else if (!sameTouch) {
        // The reference is dropped before the call, so the cancel goes out once, however many
        // events of this touch follow.
        if (VantorState* pressed = m_touchScreen.get(this)) {
            m_touchScreen = VantorStateRef();
            pressed->HandleEvent({false, 4, m_event.x, m_event.y});
        }
    }
    Paint();
    return m_bTerminate;
}

void CVantor::Paint()
{
    m_pGraphics->BeginDraw2D(320, 480);
    m_pGraphics->ResetClip();
    // Only the top screen is asked to paint. The indicator, and after it the chooser and the view
    // controller, come later so that they lie over it.
    if (VantorState* top = GetCurState())
        top->Paint();
    if (VTR_activity.Shown)
        paintIndicator(m_pGraphics, VTR_activity.Frame++);
    m_pGraphics->EndDraw2D();
    VantorUtil::paintPicker();
    VantorViewController::paintShown();
}

bool CVantor::handleKey(const viz::SEvent& event)
{
    VantorState* top = GetCurState();
    // The State of 7 is what makes the static_cast valid: no other class of screen may report 7.
    return top && top->State() == 7 && static_cast<VantorStateEdit*>(top)->HandleKeyEvent(event);
}

bool CVantor::IsOnStack(const VantorState* state) const
{
    for (int slot = 1; slot <= m_iTop; ++slot) {
        if (m_pStates[slot] == state)
            return true;
    }
    return false;
}

bool CVantor::IsOnTop(const CorvixObserver* state) const
{
    return state && m_iTop > 0 && static_cast<const CorvixObserver*>(m_pStates[m_iTop]) == state;
}

void CVantor::deleteDropped()
{
    for (VantorState* state : m_dropped)
        delete state;
    m_dropped.clear();
}

void CVantor::handleTouch(float x, float y, bool pressed, bool cancelled)
{
    if (!std::isfinite(x) || !std::isfinite(y) || VTR_activity.Shown)
        return;
    m_fTouchX = x;
    m_fTouchY = y;
    if (pressed && !m_bTouchPressed) {
        m_bPressUnseen = true;
        // A new press drops an earlier cancel still waiting, so that the lift ending this press is
        // not taken for one.
        m_bCancelUnseen = false;
    } else if (!pressed && m_bTouchPressed) {
        m_bCancelUnseen = cancelled;
    }
    m_bTouchPressed = pressed;
}

void CVantor::SetOrientation(int landscapeRight)
{
    vtrSetOrientation(landscapeRight != 0);
}

bool CVantor::PushVantorState(VantorState* state)
{
    if (!state)
        return false;
    // With m_iTop at 18 the push still fills slot 19, the last one; at 19 it is refused. Either
    // way the screen now belongs to this object, so a caller told false must not delete it.
    if (m_iTop > 18) {
        std::printf("Too more game state! Push failed!\n");
        std::fflush(stdout);
        // The refused screen registered itself as observer when it was made.
        m_dropped.push_back(state);
        if (VantorState* top = GetCurState())
            top->RegisterOnlineObject();
        return false;
    }
    // A screen popped in this frame still waits in the slot.
    if (VantorState* popped = m_pStates[m_iTop + 1])
        m_dropped.push_back(popped);
    m_pStates[++m_iTop] = state;
    ++m_uStackChanges;
    return true;
}

bool CVantor::PopVantorState(bool switchState)
{
    if (m_iTop < 1)
        return false;
    // Only the index moves. The popped screen may be the very one calling, so it stays in its slot
    // until the next Update, or until a push moves it to m_dropped.
    --m_iTop;
    m_bPopPending = true;
    ++m_uStackChanges;
    // Popping the last screen skips this block and still returns true; the next Update then ends
    // the section.
    if (VantorState* top = GetCurState()) {
        top->CancelRequest();
        top->RegisterOnlineObject();
        if (switchState)
            top->SwitchState();
    }
    return true;
}

VantorState* CVantor::GetCurState()
{
    return m_iTop > 0 ? m_pStates[m_iTop] : nullptr;
}

void CVantor::ClearScreen()
{
    if (!m_pGraphics)
        return;
    m_pGraphics->SetClip(0, 0, 480, 320);
    m_pGraphics->m_color = 0xFF000000;
    m_pGraphics->FillRect(0, 0, 480, 320);
}

CVantorFont* CVantor::GetFont(int index)
{
    return index >= 0 && index < kFonts ? m_pFonts[index] : nullptr;
}

vantor::CVantorGraphics* CVantor::GetGraphics()
{
    return m_pGraphics;
}

CVantorASprite* CVantor::GetASprite(int index)
{
    return index >= 0 && index < kSprites ? m_pSprites[index] : nullptr;
}

void CVantor::DrawButton(const vantor::_TouchRect& rect)
{
    if (!m_pGraphics)
        return;
    m_pGraphics->m_color = 0xFF0000FF;
    m_pGraphics->FillRect(rect.x, rect.y, rect.width, rect.height);
}

void CVantor::DrawImage(const vantor::CVantorImage* image, int x, int y, int anchor)
{
    if (m_pGraphics)
        m_pGraphics->DrawImage(image, x, y, anchor);
}

VantorState* CVantor::GetChatState()
{
    // Only the stack's screens: one popped in this frame is deleted at the
    // next update, with anything handed to it.
    for (int slot = 1; slot <= m_iTop; ++slot) {
        if (m_pStates[slot] && m_pStates[slot]->State() == 6)
            return m_pStates[slot];
    }
    return nullptr;
}

vantor::CGLImage* CVantor::GetImageByName(const char* name)
{
    // Searched from the oldest entry, so of two pictures cached under one name the first is found.
    // A null name finds none.
    for (int i = 0; name && i < m_iCacheCount; ++i) {
        if (std::strcmp(m_cacheNames[i], name) == 0)
            return m_cacheImages[i];
    }
    return nullptr;
}

bool CVantor::AddImageToCache(const char* name, vantor::CGLImage* image)
{
    // A name of 19 characters and its terminator fill the 20 bytes of an entry, so the strcpy
    // below fits; 20 characters are refused. The destructor does not delete cached pictures, so
    // their caller still has to.
    if (!name || !image || m_iCacheCount >= kCacheEntries ||
        std::strlen(name) > size_t(kCacheNameLength)) {
        QV_DEBUG_OUT("CVantor::AddImageToCache(), %s stays uncached\n", name ? name : "");
        return false;
    }
    std::strcpy(m_cacheNames[m_iCacheCount], name);
    m_cacheImages[m_iCacheCount++] = image;
    return true;
}

void CVantor::SetupScreen(int displayMode)
{
    // Mode 0 is the only one.
    m_iScreenWidth = kScreenSize[0][0];
    m_iScreenHeight = kScreenSize[0][1];
    CVantorGlRenderer::InvertAspect();
    CVantorGlRenderer::InvertAspect();
}

void CVantor::UpdateOrientation()
{
    // Mode 0 serves until the display exists.
    SetupScreen(m_pDisplay ? m_pDisplay->GetDisplayMode() : 0);
}
