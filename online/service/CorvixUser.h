/*
 * Holds the last known account and profile state between service answers. The send methods issue
 * requests, the two protected handlers store what comes back, and the getters only read it, so new
 * data shows only after the matching answer. Text getters return pointers into the members, which
 * a later answer or a clear call can invalidate.
 */
#pragma once

#include <string>
#include <vector>

#include "online/service/CorvixWebComponent.h"

//! The user's account and profile: registration, password and name changes,
//! information about the user and others, avatars, games, reputation,
//! trophies, icons, conditions and notices.
class CorvixUser : public CorvixWebComponent
{
public:
    //! A registration refused with a suggested name.
    static constexpr int NameTaken = 48;

    // Wipes the password the object holds.
    ~CorvixUser() override;

    bool sendRegister(const char* name, const char* password, const char* email,
                      const char* country, bool emailFlag, const char* d, const char* l,
                      const char* udid);
    bool sendChangeUserName(const char* name, const char* password, const char* newName);
    bool sendChangePassword(const char* name, const char* password, const char* newPassword,
                            const char* repeated);
    bool sendRetrievalPassword(const char* name);
    bool sendGetUserGameList(const char* other, int d, int l);
    bool sendGetReputation(const char* other);
    bool sendPointUserReputation(const char* other, int r);
    bool sendGetUserPhoto(const char* other);
    bool sendUploadUserPhoto(const char* picture);
    bool sendGetUserInfo(const char* other);
    bool sendUpdateUserInfo(const char* email, int emailFlag, const char* country,
                            const char* firstName, const char* lastName, const char* sex,
                            const char* birthday);
    bool sendGetTrophyIcon(int trophy);
    bool sendAwardTrophy(const int* ids, int count);
    bool sendGetGameTrophyList(const char* game);
    bool sendGetUserGameTrophyList(const char* game, const char* other);
    bool sendGetAdvRSS(const char* p);
    bool sendGetGameIcon(const char* game);
    bool sendGetGeneralCondition(const char* l);
    bool sendGetAttention();
    bool sendDownloadAvatar(const char* avatarId);
    bool sendDelCustomAvatar(const char* avatarId);
    bool sendGetAvatarList();

    int getUserNumber() const;
    const char* getUserName() const { return text(m_UserName); }
    // Unlike the other text getters this one goes by a flag and not by emptiness, so an empty
    // password can be told from none.
    const char* getPassword() const { return m_HasPassword ? m_Password.c_str() : nullptr; }
    const char* getEmail() const { return text(m_Email); }
    const char* getCountry() const { return text(m_Country); }
    const char* getAvatarId() const { return text(m_AvatarId); }
    const char* getOtherUserAvatar() const { return text(m_OtherAvatar); }
    // Filled by a registration refused with NameTaken.
    const char* getSuggestedName() const { return text(m_SuggestedName); }
    bool getEmailFlag() const { return m_EmailFlag; }
    int getTotalTrophy() const { return m_TotalTrophy; }
    double getUserReputation() const { return m_Reputation; }
    // Both counts come from the reputation answer only; the profile answer sets the reputation
    // without them.
    int getUserBadReputationCount() const { return m_BadCount; }
    int getUserGoodReputationCount() const { return m_GoodCount; }
    int getNumberUserGameList() const { return int(m_Games.size()); }
    int getNumberAvatarList() const { return int(m_Avatars.size()); }
    //! Defaults (null, -1) for an index outside the lists.
    const char* getUserGamePID(int index) const;
    const char* getUserGameName(int index) const;
    int getUserGameTrophy(int index) const;
    const char* getUserAvatarId(int index) const;
    int getUserAvatarState(int index) const;
    // -1 until a best score has been received.
    int getBestScore() const { return m_BestScore; }

    void setUserNumber(const char* number);
    void setPassword(const char* password);
    //! The current avatar id, as the profile chose it.
    void setAvatarId(const char* avatarId) { m_AvatarId = avatarId ? avatarId : ""; }
    void clearUserInformation();
    void clearUserAvatarList() { m_Avatars.clear(); }
    void clearUserGameList() { m_Games.clear(); }

protected:
    bool OnUpdateSuccess(int functionId) override;
    // Reports the failure itself and returns true in every case.
    bool OnUpdateFailure(int functionId) override;

private:
    // One shape for two lists. For games Number is the trophy number; for avatars it is the state,
    // and Name holds the suffix the id was completed with.
    struct SEntry
    {
        std::string Id, Name;
        int Number = 0;
    };
    // Turns an empty member into null, so callers must test the result before using it. The
    // pointer belongs to the string passed in, which therefore must not be a temporary.
    static const char* text(const std::string& value)
    {
        return value.empty() ? nullptr : value.c_str();
    }
    bool sendOther(int functionId, const char* other);

    std::string m_UserNumber, m_UserName, m_Password, m_SuggestedName, m_Email, m_Country;
    bool m_HasPassword = false;
    bool m_EmailFlag = false;
    int m_TotalTrophy = 0;
    // The getters check their index against the current sizes, so either list may be cleared
    // between two calls.
    std::vector<SEntry> m_Games;
    std::vector<SEntry> m_Avatars;
    double m_Reputation = 0;
    // The id from an answer is stored already completed, with its suffix beside it; setAvatarId
    // replaces the id alone.
    std::string m_AvatarId, m_AvatarSuffix;
    int m_BadCount = 0, m_GoodCount = 0;
    std::string m_OtherAvatar;
    std::string m_OtherName;
    int m_BestScore = -1;
    int m_TrophyScore = 0;
    std::string m_UserData, m_Attention;
};
