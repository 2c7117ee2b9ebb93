/*
 * Sends the login, keep-alive and logout requests (functions 15, 16 and 17) and keeps the session
 * state their answers change. A good login answer stores the user id and a timestamp and sets
 * m_LoggedIn. From then on Update sends keep-alives, which like the logout carry the latest
 * timestamp.
 */
#include "online/service/CorvixLogin.h"

#include <cstdio>
#include <cstring>

#include "online/net/SecretText.h"
#include "online/platform/VantorPlatform.h"
#include "online/service/CorvixFields.h"

bool CorvixLogin::SendLogin(const char* name, const char* password, int t, int o, int n,
                            const char* d, const char* l, const char* udid)
{
    if (!name || !password)
        return Refuse(15);
    // A long name is cut to fit m_LoginName, while the request is built from the full one.
    std::snprintf(m_LoginName, sizeof(m_LoginName), "%s", name);
    std::string text = RequestStart(15, name);
    text.append("|p|").append(password);
    if (o > 0)
        text.append("|o|").append(std::to_string(o));
    if (d)
        text.append("|d|").append(d);
    // The device id leaves only when the settings allow it.
    char allowed[8];
    if (udid && udid[0] && VTRGetConfigValue("SendDeviceId", allowed, sizeof(allowed)) &&
        std::strcmp(allowed, "1") == 0)
        text.append("|udid|").append(udid);
    if (!GetGameVersion().empty())
        text.append("|ver|").append(GetGameVersion());
    text.append("|un|1|n|").append(std::to_string(n));
    text.append("|l|").append(l ? l : "");
    text.append("|t|").append(std::to_string(t));
    const bool sent = SendByGet(text.c_str());
    // The text contains the password, so it is wiped whether or not the send worked.
    wipeText(text);
    return sent;
}

bool CorvixLogin::SendLogout()
{
    // Cleared before any answer arrives, which stops the keep-alives at once.
    m_LoggedIn = false;
    return SendByGet((RequestStart(17) + "|t|" + std::to_string(m_TimeStamp)).c_str());
}

bool CorvixLogin::SendKeepAlive()
{
    // Noted before sending and whatever the result, so a failed send is tried again after
    // KeepAliveMS and not on the next frame.
    m_LastKeepAlive = VTRGetMSTime();
    m_KeepAliveSent = true;
    return SendByGet((RequestStart(16) + "|t|" + std::to_string(m_TimeStamp)).c_str());
}

bool CorvixLogin::ShouldSendKeepAlive() const
{
    // A login answer resets m_KeepAliveSent, so the first keep-alive goes out without waiting for
    // the interval.
    return m_LoggedIn &&
           (!m_KeepAliveSent || VTRElapsedMS(m_LastKeepAlive, VTRGetMSTime()) > KeepAliveMS);
}

void CorvixLogin::KeepAlive()
{
    if (ShouldSendKeepAlive())
        SendKeepAlive();
}

void CorvixLogin::Update()
{
    KeepAlive();
    CorvixWebComponent::Update();
}

bool CorvixLogin::OnUpdateSuccess(int functionId)
{
    const std::vector<std::string_view> fields = corvix::splitFields(Payload(), '|');
    if (functionId == 15) {
        if (corvix::fieldAt(fields, 0) != "u") {
            ReportFailure(15, BadAnswer);
            return true;
        }
        SetUID(corvix::cutText(corvix::fieldAt(fields, 1), 127).c_str());
        if (corvix::fieldAt(fields, 2) != "t" || fields.size() < 4) {
            ReportFailure(15, BadAnswer);
            return true;
        }
        m_TimeStamp = corvix::toInt(fields[3]);
        m_LoggedIn = true;
        m_KeepAliveSent = false;
        // Finds what follows the timestamp. In "u|bob|t|42|x" rest is 10, the separator is skipped
        // and the observer gets "x" with length 1. In "u|bob|t|42" nothing follows, so nothing is
        // skipped and the length is 0.
        const size_t rest = size_t(fields[3].data() + fields[3].size() - Payload());
        const char* after = Payload() + rest + (rest < size_t(PayloadLength()) ? 1 : 0);
        ReportSuccess(15, after, PayloadLength() - int(after - Payload()));
        return true;
    }
    // These two answers update the session state and then still go through the base class, unlike
    // the login answer.
    if (functionId == 17)
        m_LoggedIn = false;
    else if (functionId == 16)
        m_TimeStamp = corvix::toInt(corvix::fieldAt(fields, 1));
    return CorvixWebComponent::OnUpdateSuccess(functionId);
}
