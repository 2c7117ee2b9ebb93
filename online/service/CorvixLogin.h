#pragma once

#include "online/service/CorvixWebComponent.h"

//! Opens and closes the user's session and keeps it alive every 50 s.
class CorvixLogin : public CorvixWebComponent
{
public:
    static constexpr int KeepAliveMS = 50000;
    //! An unusable login answer.
    static constexpr int BadAnswer = 40;

    //! Function 15; refused without name or password.
    bool SendLogin(const char* name, const char* password, int t, int o, int n, const char* d,
                   const char* l, const char* udid);
    bool SendLogout();
    bool SendKeepAlive();

    int GetTimeStamp() const { return m_TimeStamp; }
    bool IsLoggedIn() const { return m_LoggedIn; }
    //! Clearing it stops the keep-alive.
    void SetLoggedIn(bool loggedIn) { m_LoggedIn = loggedIn; }
    bool ShouldSendKeepAlive() const;
    void KeepAlive();
    void Update() override;

protected:
    bool OnUpdateSuccess(int functionId) override;

private:
    int m_TimeStamp = 0;
    bool m_LoggedIn = false;
    int m_LastKeepAlive = 0;
    bool m_KeepAliveSent = false;
    char m_LoginName[16] = {};
};
