#pragma once

#include <memory>
#include <string>

#include "online/net/CorvixHttp.h"
#include "online/service/CorvixComponent.h"

//! A component that sends '|'-separated request texts to the service,
//! encoded as "b=", by GET or POST, steps its HTTP client once a frame,
//! gives up after 18 s and takes the answer header apart.
class CorvixWebComponent : public CorvixComponent
{
public:
    static constexpr int RequestLimitMS = 18000;
    //! The refusal code of a request builder.
    static constexpr int Refused = -100;
    //! The failure code of an answer whose outcome is neither "s" nor "e":
    //! the code of a network error, so the screens show it as one.
    static constexpr int Unreadable = -2;

    CorvixWebComponent();
    ~CorvixWebComponent() override;

    //! Sends by GET (a '|' is appended when the text lacks one). False when
    //! refused (a password request to a plain http service).
    virtual bool SendByGet(const char* text);
    virtual bool SendByPost(const char* text);
    void Update() override;
    //! Forgets the request in progress without a report.
    virtual void Cancel();

    //! The field from the cursor to the next '|' cut to size - 1 bytes; the
    //! cursor moves past the '|'.
    char* GetNextResponseToken(char* buffer, int size);
    bool IsNextResponseStringToken(const char* text);
    int GetNextResponseIntToken();
    //! n for kind 'f', n + 500 for 'g' (-1 past the int range), -1 otherwise.
    static int GetFunctionID(char kind, int n);

    bool IsBusy() const { return m_Enabled; }
    int GetCurrentFunctionID() const { return m_FunctionId; }
    const std::string& GetServiceURL() const { return m_URL; }
    const std::string& GetGameVersion() const { return m_GameVersion; }
    CorvixHttp& GetHttp() { return *m_Http; }

protected:
    virtual bool OnUpdateParse();
    //! Reports the payload from the cursor; components parse it first.
    virtual bool OnUpdateSuccess(int functionId);
    virtual bool OnUpdateFailure(int functionId);

    //! The answer text from the cursor to its end.
    const char* Payload() const;
    int PayloadLength() const;

    //! Reports the builder's refusal of function id; returns false.
    bool Refuse(int functionId);
    //! "f|id|i|game|u|user".
    std::string RequestStart(int functionId, const char* user = nullptr) const;

private:
    bool send(const char* text, bool post);
    //! Password requests go only to an https service unless plain http is
    //! allowed.
    bool mayCarryPassword() const;

    std::string m_Host;
    std::string m_Path;
    std::string m_Version;
    std::string m_URL;
    std::string m_GameVersion;
    std::string m_CACertFile;
    bool m_AllowPlainHttp = false;
    std::unique_ptr<CorvixHttp> m_Http;
    size_t m_Cursor = 0;
    bool m_Enabled = false;
    int m_StartTime = 0;
    int m_FunctionId = -1;
};
