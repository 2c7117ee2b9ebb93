#pragma once

#include <string>
#include <vector>

#include "online/game/VantorState.h"
#include "online/menu/VantorTouch.h"

//! The picture the avatar chooser delivered (a 64 × 64 PNG) and its length;
//! set while a picked picture awaits upload.
extern unsigned char* pPicBuf;
extern int iPicLength;
extern bool isAvatarChanged;

//! The profile screen (1): the player's name, password, e-mail, e-mail flag,
//! country and avatar, edited on working copies and saved through a chain
//! of requests (name, information, avatar, then the own record). The avatar
//! list and the country list are two paged grids that slide page by page;
//! from the avatar list the player uploads a picked picture and deletes
//! uploaded ones.
class VantorStateProfile : public VantorState
{
public:
    enum SubScreen
    {
        MAIN = 1,
        AVATARS = 2,
        COUNTRIES = 3,
        PASSWORD = 4,
        DELETE_CONFIRM = 5,
        REPLACE = 6,
        BUSY = 7,
        MESSAGE = 8
    };
    //! Uploaded pictures the service keeps at most.
    static constexpr int kMaxUploads = 10;
    //! Preview position of a chosen avatar or flag.
    static constexpr int kPreviewX = 28;
    static constexpr int kPreviewY = 18;
    //! The preview's name, below the title band's edge.
    static constexpr int kPreviewNameY = 66;

    //! The paged grid shared by the avatar and the country list.
    struct SGrid
    {
        int Offset = 0, PrevOffset = 0;
        int Current = 0;
        int Left = 0, Top = 0, Visible = 0;
        int PageWidth = 0, TotalWidth = 0;
        int Count = 0, Cell = 0, Gap = 0, PerPage = 0, Pages = 1, Page = 0;
        int PageExtra = 0, RowDrawn = 0;
        int DotX = 0, DotY = 0;
        int LastX = 0;
        bool Dragging = false, Moved = false;
        int StillFrames = 0, Velocity = 0;
        float FlightX = 0, FlightY = 0, FlightDX = 0, FlightDY = 0;
        bool Flying = false;
        int Chosen = -1;
        float PopScale = 0, BaseScale = 1;
        bool Popping = false;
        bool LeftHeld = false, RightHeld = false;
        bool DeleteMode = false, CancelDeleteHeld = false, CellPress = false;
        int LongPress = 0;
        int PressX = 0, PressY = 0;

        //! The left edge of an entry's cell on the strip.
        int EntryX(int entry) const;
        int EntryY(int entry) const { return Top + (entry % 2) * RowDrawn; }
        //! The offset at which the current page rests.
        int Target() const { return -(Page * PageWidth); }
        bool Resting() const { return Offset == Target(); }
    };

    explicit VantorStateProfile(VantorStateHandler* handler);
    ~VantorStateProfile() override;
    VantorStateProfile(const VantorStateProfile&) = delete;
    VantorStateProfile& operator=(const VantorStateProfile&) = delete;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int functionId, const char* data, int length) override;
    void OnRequestFailure(int functionId, int code) override;
    void OnChatConnected() override;
    bool HandleEvent(const vantor::_event& event) override;
    void SwitchState() override { CheckAvatarList(); }
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return 1; }
    bool IsProcess() override { return m_iSubState == BUSY || readingPicture(); }

    void SetEmailFlag(bool flag);
    //! Checks the working profile; false after showing its error.
    bool CheckProfile();
    bool SendChangeUsername();
    bool SendChangeUserInfo();
    bool SendChangeAvatar();

    void PageUp();
    void PageDown();
    //! Asks for the first avatar without a picture; true when all are there.
    bool CheckAvatarList();
    void LoadAvatarListFromLocal();
    void InitSelAvatarData();
    //! Uploads the picked picture behind a double quote.
    void UploadPicture();
    //! The photo chooser's callback: a picked picture is pending.
    static void CallBackEndPhotoLibrary();

    int SubScreen() const { return m_iSubState; }
    int PrevSubScreen() const { return m_iPrevSubState; }
    char* UserName() { return m_szUserName; }
    char* Email() { return m_szEmail; }
    char* OldPassword() { return m_szOldPassword; }
    char* NewPassword() { return m_szNewPassword; }
    char* ConfirmPassword() { return m_szConfirmPassword; }
    bool EmailFlag() const { return m_bEmailFlag; }
    VantorMenu* MainMenu() const { return m_pMainMenu; }
    VantorMenu* PasswordMenu() const { return m_pPasswordMenu; }
    int Country() const { return m_iCountry; }
    int SelectedAvatar() const { return m_iSelAvatar; }
    const char* AvatarId() const { return m_szAvatarId; }
    const char* ChosenAvatarId() const { return m_szChosenAvatarId; }
    const SGrid& Grid() const { return m_grid; }
    int AvatarCount() const { return int(m_avatars.size()); }
    const vantor::CGLImage* Avatar(int index) const { return m_avatars[size_t(index)]; }
    bool UploadAfterDelete() const { return m_bUploadAfterDelete; }

private:
    //! The avatar list waits for the chosen picture, read beside the frames.
    bool readingPicture() const;
    //! Leaves the avatar or the country list for the main page; a picture
    //! still being read is dropped.
    void leaveList();
    void showMessage(int title, const char* text, int buttons);
    void goBusy();
    //! Sends the first request of the saving chain from the given step on.
    void continueSave(int step);
    void openPassword(bool open);
    void changePassword();
    void releaseMessage();
    void releaseAvatars();
    int findAvatar(const char* id) const;
    int uploadedCount() const;
    bool deletable(int index) const;
    void avatarListAnswer();
    void downloadAnswer(const char* data, int length);
    void downloadFailed();
    void initCountryGrid();
    void pickEntry(int entry);
    void updateGrid();
    //! A chosen file the chooser refused: the message tells why.
    void checkRefusedPicture();
    void checkPickedPicture();
    bool handleGrid(const vantor::_event& event, bool avatars);
    void releaseAfterDrag();
    bool handleReplace(const vantor::_event& event);
    //! The uploaded pictures shown on the replace grid, in list order.
    std::vector<int> replaceable() const;
    void renameStampFiles(const char* oldName, const char* newName);

    void paintMain();
    void paintPassword();
    void paintList(bool avatars);
    void paintAvatarEntry(int entry, int x, int y, float scale);
    void paintFlag(int country, int x, int y, float sx, float sy);
    void paintDimmed();
    void paintReplace();
    void paintPage(int sub);

    int m_iCountry = 1;
    char m_szAvatarId[128] = {};
    char m_szEmail[kEmailFieldBytes + 1] = {};
    char m_szUserName[16] = {};
    bool m_bEmailFlag = false;
    int m_iSelAvatar = -1;
    char m_szOldPassword[16] = {};
    char m_szNewPassword[16] = {};
    char m_szConfirmPassword[16] = {};
    bool m_bReturnMain = false;
    bool m_bUserNameChanged = false;
    int m_iSubState = MAIN;
    int m_iPrevSubState = MAIN;
    VantorMenu* m_pMainMenu = nullptr;
    VantorMenu* m_pPasswordMenu = nullptr;
    VantorMenu* m_pConfirmMenu = nullptr;

    SGrid m_grid;
    std::vector<vantor::CGLImage*> m_avatars;
    //! Per avatar: its download failed once already.
    std::vector<bool> m_retried;
    int m_iDownloading = -1;
    bool m_bUploadAfterDelete = false;
    char m_szChosenAvatarId[128] = {};
    //! The replace grid's press.
    bool m_bReplaceArmed = false;
    //! The finger now down went down on a notice.
    bool m_bMessagePressed = false;
    int m_iReplaceX = 0, m_iReplaceY = 0;
};
