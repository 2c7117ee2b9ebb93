/*
 * Sends encoded requests to the web service and turns each outcome into a success, failure,
 * network error or time-out report. SendByGet and SendByPost both end in send, which marks the
 * request as running; Update must then be called repeatedly, as it steps the HTTP client and, once
 * that is done, hands over to OnUpdateParse. The token readers share m_Cursor, so a read consumes
 * its field and reads must follow the order of the fields. An override of OnUpdateSuccess
 * therefore starts at the first field after the status.
 */
#include "online/service/CorvixWebComponent.h"

#include <climits>
#include <cstring>

#include "online/net/SecretText.h"
#include "online/platform/VantorPlatform.h"
#include "online/portable/VantorPortable.h"
#include "online/service/CorvixFields.h"
#include "online/service/SSEncDec.h"

using vantor::QV_DEBUG_OUT;

namespace
{

std::string configValue(const char* key)
{
    char value[256];
    return VTRGetConfigValue(key, value, sizeof(value)) ? std::string(value) : std::string();
}

} // namespace

CorvixWebComponent::CorvixWebComponent()
{
    m_GameId = corvix::toInt(configValue("GGI"));
    m_URL = configValue("QorvelURL");
    // host: between the second and the third '/'; path: from the third on.
    const size_t slash1 = m_URL.find('/');
    const size_t slash2 = slash1 == std::string::npos ? slash1 : m_URL.find('/', slash1 + 1);
    if (slash2 != std::string::npos) {
        // With the second '/' at 7 and the third at 12, the host is the 12 - 7 - 1 = 4 characters
        // from 8 and the path starts at 12. Without a third '/' the host runs to the end and the
        // path stays empty.
        const size_t slash3 = m_URL.find('/', slash2 + 1);
        m_Host =
            m_URL.substr(slash2 + 1, slash3 == std::string::npos ? slash3 : slash3 - slash2 - 1);
        if (slash3 != std::string::npos)
            m_Path = m_URL.substr(slash3);
    }
    m_Version = configValue("QVPHPVerNo");
    m_GameVersion = configValue("GameVer");
    char ca[1024];
    m_CACertFile = VTRGetConfigFileValue("CACertFile", ca, sizeof(ca)) ? ca : "";
    m_AllowPlainHttp = configValue("AllowPlainHttp") == "1";
    m_Http.reset(new CorvixHttp(m_Host.c_str(), m_Version.c_str(), m_Path.c_str()));
    m_Http->GetSocket().SetCACertFile(m_CACertFile.c_str());
}

CorvixWebComponent::~CorvixWebComponent() = default;

int CorvixWebComponent::GetFunctionID(char kind, int n)
{
    // The test comes before the addition, so the sum can't overflow: INT_MAX - 500 is the largest
    // n that is mapped.
    if (kind == 'g')
        return n <= INT_MAX - 500 ? n + 500 : -1;
    return kind == 'f' ? n : -1;
}

std::string CorvixWebComponent::RequestStart(int functionId, const char* user) const
{
    std::string text = "f|" + std::to_string(functionId) + "|i|" + std::to_string(m_GameId) + "|u|";
    // A null user falls back to GetUID(); when that is null too, the field stays empty but keeps
    // its place.
    if (user)
        text += user;
    else if (GetUID())
        text += GetUID();
    return text;
}

bool CorvixWebComponent::Refuse(int functionId)
{
    ReportFailure(functionId, Refused);
    return false;
}

bool CorvixWebComponent::mayCarryPassword() const
{
    // An empty or shorter URL fails the comparison, so it counts as plain http.
    return m_AllowPlainHttp || m_URL.compare(0, 8, "https://") == 0;
}

bool CorvixWebComponent::SendByGet(const char* text)
{
    return send(text, false);
}

bool CorvixWebComponent::SendByPost(const char* text)
{
    return send(text, true);
}

bool CorvixWebComponent::send(const char* text, bool post)
{
    std::string request = text ? text : "";
    const std::vector<std::string_view> fields = corvix::splitFields(request, '|');
    // The fields are views of request, so the id is read before the text is extended or wiped. In
    // "f|15|i|7" field 1 is 15.
    const int functionId = corvix::toInt(corvix::fieldAt(fields, 1));
    // Requests with these ids carry a password; a new one of that kind must be added here, or it
    // skips the https test.
    const bool password =
        functionId == 15 || functionId == 11 || functionId == 14 || functionId == 50;
    if (password && !mayCarryPassword()) {
        QV_DEBUG_OUT("CorvixWebComponent, request %d not sent: its password needs https\n",
                     functionId);
        wipeText(request);
        return Refuse(functionId);
    }
    if (!post && !request.empty() && request.back() != '|')
        request += '|';
    std::string parameter = "b=";
    SSEncDec_Append(parameter, request.data(), request.size());
    wipeText(request);

    m_Enabled = true;
    m_FunctionId = functionId;
    m_StartTime = VTRGetMSTime();
    m_Cursor = 0;
    if (m_URL.empty() || m_Version.empty()) {
        QV_DEBUG_OUT("CorvixWebComponent, no service in oconf.bar\n");
        m_Http->GetSocket().Fail();
    } else if (post) {
        m_Http->sendByPost(m_URL.c_str(), parameter.c_str());
    } else {
        m_Http->sendByGet(m_URL.c_str(), parameter.c_str());
    }
    // The encoding can be reversed, so the encoded copy is wiped like the plain one.
    wipeText(parameter);
    return true;
}

void CorvixWebComponent::Cancel()
{
    m_Enabled = false;
    m_Http->Cancel();
    m_StartTime = 0;
    m_FunctionId = -1;
}

void CorvixWebComponent::Update()
{
    if (!m_Enabled)
        return;
    m_Http->UpdateRequest();
    if (m_Http->IsInProgress()) {
        // The limit counts only while the client is still working: an answer completed by the step
        // above is parsed even when it comes late. The id is saved first because Cancel resets it.
        if (VTRElapsedMS(m_StartTime, VTRGetMSTime()) > RequestLimitMS) {
            const int functionId = m_FunctionId;
            Cancel();
            ReportTimeout(functionId);
        }
        return;
    }
    // Cleared before the report as well: done afterwards, it would stop a request that the
    // observer has just started.
    m_Enabled = false;
    m_StartTime = 0;
    // Cleared before the report: the observer may send the next request,
    // whose id its time-out names.
    m_FunctionId = -1;
    if (m_Http->IsErrorOccurred() || !m_Http->GetResponse())
        ReportNetworkError();
    else
        OnUpdateParse();
}

const char* CorvixWebComponent::Payload() const
{
    const char* response = m_Http->GetResponse();
    return response ? response + m_Cursor : "";
}

int CorvixWebComponent::PayloadLength() const
{
    return m_Http->GetResponse() ? m_Http->GetResponseLength() - int(m_Cursor) : 0;
}

char* CorvixWebComponent::GetNextResponseToken(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = 0;
    const char* response = m_Http->GetResponse();
    const size_t length = size_t(m_Http->GetResponseLength());
    if (!response || m_Cursor >= length) {
        m_Cursor = length;
        return buffer;
    }
    const char* start = response + m_Cursor;
    const char* bar = static_cast<const char*>(std::memchr(start, '|', length - m_Cursor));
    const size_t field = bar ? size_t(bar - start) : length - m_Cursor;
    // A field that doesn't fit is cut, yet the cursor passes all of it: 10 bytes read with size 4
    // give 3 bytes and move the cursor by 11 when a '|' follows.
    const size_t copied = field < size_t(size) ? field : size_t(size) - 1;
    std::memcpy(buffer, start, copied);
    buffer[copied] = 0;
    m_Cursor += bar ? field + 1 : field;
    return buffer;
}

bool CorvixWebComponent::IsNextResponseStringToken(const char* text)
{
    char field[256];
    GetNextResponseToken(field, sizeof(field));
    return text && std::strcmp(field, text) == 0;
}

int CorvixWebComponent::GetNextResponseIntToken()
{
    char field[256];
    return corvix::toInt(GetNextResponseToken(field, sizeof(field)));
}

bool CorvixWebComponent::OnUpdateParse()
{
    // The header is kind, number, "r" and status: "f|12|r|s|data" gives function 12, success, and
    // leaves the cursor at 9, where the payload begins.
    m_Cursor = 0;
    char kind[1024], number[1024], status[1024];
    GetNextResponseToken(kind, sizeof(kind));
    if ((std::strcmp(kind, "f") != 0 && std::strcmp(kind, "g") != 0)) {
        ReportNetworkError();
        return true;
    }
    const int n = corvix::toInt(GetNextResponseToken(number, sizeof(number)));
    if (!IsNextResponseStringToken("r")) {
        ReportNetworkError();
        return true;
    }
    const int functionId = GetFunctionID(kind[0], n);
    GetNextResponseToken(status, sizeof(status));
    if (std::strcmp(status, "s") == 0)
        OnUpdateSuccess(functionId);
    else if (std::strcmp(status, "e") == 0)
        OnUpdateFailure(functionId);
    else
        ReportFailure(functionId, Unreadable); // a screen never waits on it
    return true;
}

bool CorvixWebComponent::OnUpdateSuccess(int functionId)
{
    ReportSuccess(functionId, Payload(), PayloadLength());
    return true;
}

bool CorvixWebComponent::OnUpdateFailure(int functionId)
{
    ReportFailure(functionId, GetNextResponseIntToken());
    return true;
}
