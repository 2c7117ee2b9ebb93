#pragma once

#include <cstddef>

#include "online/game/VantorState.h"

struct TrophyInfo;

//! The section's first screen (4): sign-in, registration, password
//! retrieval and the service's terms on one screen, and after a sign-in the
//! chain of requests that ends with the main menu pushed over it.
class VantorStateLogin : public VantorState
{
public:
    enum OnlineSubState
    {
        LOGIN = 1,
        REGISTER = 2,
        RETRIEVAL = 3,
        WAITING = 4,
        TERMS = 5,
        MESSAGE = 6
    };
    //! The visible height of the terms text.
    static constexpr int kTermsHeight = 160;
    //! The terms' width: their lines end clear of the scroll bar's thumb.
    static constexpr int kTermsWidth = 405;
    //! A pending request (the whole sign-in chain) gives up after this.
    static constexpr int kRequestLimitMS = 90000;

    explicit VantorStateLogin(VantorStateHandler* handler);
    ~VantorStateLogin() override;
    VantorStateLogin(const VantorStateLogin&) = delete;
    VantorStateLogin& operator=(const VantorStateLogin&) = delete;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int functionId, const char* data, int length) override;
    void OnRequestFailure(int functionId, int code) override;
    void OnChatConnected() override;
    void OnChatDisconnect(int error) override;
    bool HandleEvent(const vantor::_event& event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return 4; }
    bool IsProcess() override { return m_iSubState == WAITING; }

    void SetSubState(OnlineSubState state);
    void SetRememberMe(bool remember);
    void SetEmailFlag(bool flag);
    //! Reads the profile; true when the remember-me box is to show ticked:
    //! a password is kept for the name, or there is no profile yet.
    bool LoadProfile();
    //! Saves the profile, with the password once the service has taken it
    //! (signedIn); true when a password stays remembered.
    bool SaveProfile(bool signedIn);
    void SendCreate();

    //! Reports the trophies "trophy.sav" marks for the signed-in player:
    //! the sum of their points once the award request went out, else -1.
    //! Releases the list either way.
    static int UploadTrophyData(TrophyInfo*& list, int count);
    //! Copies the content of the first element named tag (a prefix match)
    //! into destination, at most size - 1 bytes and without a terminator;
    //! nothing without an opening and its closing.
    static void getXMLContent(char* destination, size_t size, const char* source, const char* tag);
    //! The terms answer: field 1 (the text) into a new buffer as long as the
    //! answer, field 3 (the stamp) into a new one of 128 bytes, each
    //! replacing the buffer given.
    static void ParseTerms(const char* data, size_t length, char*& terms, char*& stamp);

    //! The text that the password cannot be remembered on this desktop.
    static constexpr int kNotKeptText = 243;
    //! The notice is up, and the main menu follows when it closes.
    bool NoticeBeforeMenu() const { return m_bMenuAfterNotice; }

    //! The buffer a field item types into, or null.
    char* FieldBuffer(int item);
    int SubState() const { return m_iSubState; }
    int PrevSubState() const { return m_iPrevSubState; }
    int ErrorCode() const { return m_iErrorCode; }
    const char* UserName() const { return m_szUserName; }
    const char* Password() const { return m_szPassword; }
    const char* TermsStamp() const { return m_szTermsStamp; }
    bool EmailFlag() const { return m_bEmailFlag; }
    int ScrollOffset() const { return m_iOffset; }
    int ContentHeight() const { return m_iContentHeight; }
    int ThumbLength() const { return m_iThumbLength; }
    //! The menu of a form or of the terms page, or null before it is built.
    VantorMenu* SubStateMenu(int subState) const
    {
        return subState == LOGIN       ? m_pLoginMenu
               : subState == REGISTER  ? m_pRegisterMenu
               : subState == RETRIEVAL ? m_pRetrievalMenu
               : subState == TERMS     ? m_pTermsMenu
                                       : nullptr;
    }

private:
    void buildLoginMenu();
    void buildRegisterMenu();
    void buildRetrievalMenu();
    void buildTermsMenu();
    void sendLogin();
    void startRequest();
    void failWith(int code);
    bool handleTerms(const vantor::_event& event);
    void clampOffset(int limit);
    void signInChain(const char* data, int length);
    void termsAccepted();
    void avatarStep();
    void avatarDownloaded(const char* data, int length);
    void advertStep(const char* data, int length);
    void signInToChat();
    //! Pushes the main menu (and a new account's profile) over the form.
    void enterMainMenu();
    //! Sends the advert request, the chain's last extra.
    void requestAdvert();
    //! Leaves out the avatar (the default shows) or the advert and goes on.
    void skipExtra(int functionId, int code);
    void writeTermsStamp();
    //! Forgets the remembered password, which no longer signs in.
    void forgetPassword();
    //! The player leaves the page without signing in: a cleared tick
    //! forgets the remembered password.
    void leavePage();
    void paintPage(int subState);
    void paintLogin();
    void paintRegister();
    void paintRetrieval();
    void paintTerms();
    void paintField(int id, const char* text, bool masked, int dy, bool cut);

    char m_szUserName[16] = {};
    char m_szPassword[16] = {};
    char m_szConfirm[16] = {};
    char m_szEmail[kEmailFieldBytes + 1] = {};
    bool m_bEmailFlag = false;
    int m_iLoginNumber = 0;
    VantorMenu* m_pLoginMenu = nullptr;
    VantorMenu* m_pRegisterMenu = nullptr;
    VantorMenu* m_pRetrievalMenu = nullptr;
    VantorMenu* m_pConfirmMenu = nullptr;
    VantorMenu* m_pTermsMenu = nullptr;
    bool m_bSignInConfirm = false;
    bool m_bRetrievalDone = false;
    int m_iErrorCode = 0;
    int m_iSubState = 0;
    int m_iPrevSubState = 0;
    int m_iRequestTime = -1;
    bool m_bAgree = false;
    char* m_szTerms = nullptr;
    char* m_szTermsStamp = nullptr;
    bool m_bReaccept = false;
    bool m_bTermsAccepted = false;
    int m_iContentHeight = 0;
    int m_iThumbLength = 0;
    int m_iThumbPos = 0;
    bool m_bThumbDrag = false;
    int m_iOffset = 0;
    int m_iPrevOffset = 0;
    int m_iLastY = 0;
    bool m_bTextDrag = false;
    int m_iFling = 0;
    TrophyInfo* m_pTrophies = nullptr;
    int m_iTrophyCount = 0;
    //! The avatar (101) or advert (88) request of the chain in flight, else 0.
    int m_iExtraPending = 0;
    //! The main menu lies over this screen since the last sign-in.
    bool m_bSignedIn = false;
    //! A ticked remember-me could not keep the password: the player is told
    //! once the sign-in is through.
    bool m_bTellNotKept = false;
    //! The password field holds the password the profile remembered.
    bool m_bRememberedPassword = false;
    //! The notice is up; its closing pushes the main menu.
    bool m_bMenuAfterNotice = false;
    //! The page has been left: what its tick asked for is done.
    bool m_bLeft = false;
};
