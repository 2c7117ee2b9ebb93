/*
 * Turns a press of the Share button into one request and its answer into an address for the
 * browser. twitterButton checks the host, builds the address, blocks touches and starts Client
 * with s_connection as delegate. The delegate gathers the bytes, and didFinishLoading either
 * leaves a checked address in urlToOpen or shows an alert. The delegate's endings and a refused
 * start all pass through giveInteractionBack, or the view would stay without touches. One delegate
 * object serves every request, so its buffer is emptied when a response begins.
 */
#include "game/core/ShareLink.h"

#include <cstring>
#include <string>

#include "game/core/GameLog.h"
#include "game/core/IHttpClient.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShellServices.h"
#include "game/core/UrlTemplate.h"
#include "platform/OpenURL.h"

std::string urlToOpen;
bool windowUserInteraction = true;

namespace
{

const char* const Template = "/redir/?from=CURRENTGAME&op=IPHO&pp=1&t=twitter&game=CURRENTGAME"
                             "&ver=VERSION&lg=LANG&country=COUNTRY&d=DEVICE&f=FIRMWARE"
                             "&udid=UDIDPHONE";
// Indexed by language in the order of GetDeviceLanguage; the service is sent JP and SP where the
// locale codes are ja and es.
const char* const langStr[6] = {"EN", "JP", "DE", "FR", "IT", "SP"};

IHttpClient* Client = nullptr;
std::string DeviceModel = "PC";

void giveInteractionBack()
{
    windowUserInteraction = true;
    DisplayIndicator(false);
}

//! The connection's delegate, as the view is on the phone.
class Connection : public IHttpClient::IDelegate
{
public:
    void didReceiveResponse() override
    {
        m_Data.clear();
        m_TooLong = false;
    }

    void didReceiveData(const void* bytes, size_t length) override
    {
        // m_Data never exceeds MaxShareAnswer, so the subtraction cannot wrap. With 4000 bytes
        // held, 96 more fit and 97 do not; the flag then turns away later, smaller pieces too,
        // which would otherwise join up with a gap.
        if (m_TooLong || length > MaxShareAnswer - m_Data.size()) {
            m_TooLong = true;
            return;
        }
        m_Data.append(static_cast<const char*>(bytes), length);
    }

    void didFinishLoading() override
    {
        gameDebug("Succeeded! Received %d bytes of data\n", static_cast<int>(m_Data.size()));
        // The game stays active while the browser shows the page.
        giveInteractionBack();
        // The line may end the answer; any other control character, a NUL
        // above all, makes it no address, as the browser would be given
        // only what comes before it.
        size_t end = m_Data.size();
        // An answer of 30 bytes ending in "\r\n" leaves end at 28; one of blanks alone leaves it
        // at 0.
        while (end > 0 && (m_Data[end - 1] == '\n' || m_Data[end - 1] == '\r' ||
                           m_Data[end - 1] == ' ' || m_Data[end - 1] == '\t'))
            --end;
        const std::string url = m_Data.substr(0, end);
        m_Data.clear();
        // isWebURL refuses every other control character, but reads only up
        // to a NUL.
        const bool cut = url.find('\0') != std::string::npos;
        // m_TooLong is tested as well because the bytes kept from an overlong answer could still
        // look like a whole address.
        if (m_TooLong || cut || !platform::isWebURL(url.c_str())) {
            gameLog("share answer is no web address (%d bytes)\n", static_cast<int>(end));
            showBadAnswer();
            return;
        }
        urlToOpen = url;
    }

    void didFailWithError(const char* description, const char* url) override
    {
        m_Data.clear();
        gameLog("Connection failed! Error - %s %s\n", description ? description : "",
                url ? url : "");
        giveInteractionBack();
        // The callback carries no language, so the one stored by twitterButton is used.
        showCannotConnect(languageSelectedNumber);
    }

    void didFailWithStatus(long status, const char* description, const char* url) override
    {
        m_Data.clear();
        gameLog("share service answered %ld, no web address: %s %s\n", status,
                description ? description : "", url ? url : "");
        giveInteractionBack();
        showBadAnswer();
    }

private:
    //! The host answered, but with nothing the browser may open: the player
    //! hears that, not that there is no network.
    static void showBadAnswer()
    {
        // twitterButton stores the language unchecked, and texts is indexed below, so -1 or 6
        // falls back to 0.
        const int language =
            languageSelectedNumber < 0 || languageSelectedNumber > 5 ? 0 : languageSelectedNumber;
        showGameAlert(shareLinkBadAnswerText(language), texts[language]);
    }

    std::string m_Data;
    bool m_TooLong = false;
};

Connection s_connection;

} // namespace

std::string localeCountry()
{
    // LANGUAGE, which GetDeviceLanguage reads first, is left out here; a locale with no
    // underscore, such as "C", gives an empty country.
    const char* value = firstSetVariable({"LC_ALL", "LC_MESSAGES", "LANG"});
    const char* underscore = value ? std::strchr(value, '_') : nullptr;
    if (!underscore)
        return std::string();
    const size_t length = std::strcspn(underscore + 1, ".@");
    return std::string(underscore + 1, length);
}

std::string shareLinkURL(int language)
{
    if (language < 0 || language > 5)
        language = 0;
    std::string url = Template;
    replaceAll(url, "CURRENTGAME", "TAZB");
    replaceAll(url, "VERSION", percentEncode(VERSION_NUMBER));
    replaceAll(url, "LANG", langStr[language]);
    replaceAll(url, "COUNTRY", percentEncode(localeCountry()));
    std::string model = DeviceModel;
    // Done before encoding, so "My PC" goes out as "My_PC" and not with an escaped space.
    for (char& c : model)
        if (c == ' ')
            c = '_';
    replaceAll(url, "DEVICE", percentEncode(model));
    replaceAll(url, "FIRMWARE", percentEncode(getSystemVersion()));
    // No device identifier leaves the device.
    replaceAll(url, "UDIDPHONE", "");
    return shareLinkHost() + url;
}

void twitterButton(int language)
{
    languageSelectedNumber = language;
    if (shareLinkHost().empty()) {
        gameLog("share link is off: COOKGAME_REDIRECT_HOST names no host\n");
        showGameAlert(shareLinkOffText(language),
                      texts[language < 0 || language > 5 ? 0 : language]);
        return;
    }
    const std::string url = shareLinkURL(language);
    gameDebug("%s\n", url.c_str());
    // Both come before start, so a delegate call made from within it would still undo them
    // afterwards.
    windowUserInteraction = false;
    DisplayIndicator(true);
    if (!Client || !Client->start(url.c_str(), 13.0, &s_connection)) {
        // With no client, or a start that returns false, the blocking is undone here rather than
        // by the delegate.
        giveInteractionBack();
        showCannotConnect(language);
    }
}

std::string shareLinkHost()
{
    const char* value = firstSetVariable({"COOKGAME_REDIRECT_HOST"});
    std::string host = value ? value : "";
    // Template begins with a slash, so closing ones are dropped to avoid a double; a value of
    // slashes alone becomes empty and turns the link off.
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host;
}

const char* shareLinkOffText(int language)
{
    static const char* const off[6] = {
        "Sharing is off: start the game with COOKGAME_REDIRECT_HOST set to the address of the "
        "share service.",
        "シェアはオフです。COOKGAME_REDIRECT_HOST にシェアサービスのアドレスを設定して、ゲームを"
        "起動してください。",
        "Teilen ist aus: Starte das Spiel mit COOKGAME_REDIRECT_HOST auf der Adresse des "
        "Teilen-Dienstes.",
        "Le partage est désactivé : lancez le jeu avec COOKGAME_REDIRECT_HOST réglé sur "
        "l'adresse du service de partage.",
        "La condivisione è disattivata: avvia il gioco con COOKGAME_REDIRECT_HOST impostato "
        "sull'indirizzo del servizio.",
        "Compartir está desactivado: inicia el juego con COOKGAME_REDIRECT_HOST en la dirección "
        "del servicio para compartir.",
    };
    // The entries follow the order of langStr, English first, so index 0 is the fallback.
    return off[language < 0 || language > 5 ? 0 : language];
}

const char* shareLinkBadAnswerText(int language)
{
    static const char* const bad[6] = {
        "The share service answered, but not with a web address. Please try again later.",
        "シェアサービスから応答がありましたが、ウェブアドレスではありませんでした。のちほどもう"
        "一度お試しください。",
        "Der Teilen-Dienst hat geantwortet, aber nicht mit einer Webadresse. Versuche es bitte "
        "später noch einmal.",
        "Le service de partage a répondu, mais pas par une adresse web. Veuillez réessayer plus "
        "tard.",
        "Il servizio di condivisione ha risposto, ma non con un indirizzo web. Si prega di "
        "riprovare più tardi.",
        "El servicio para compartir ha respondido, pero no con una dirección web. Por favor, "
        "inténtalo más tarde.",
    };
    return bad[language < 0 || language > 5 ? 0 : language];
}

void setHttpClient(IHttpClient* client)
{
    // Only the pointer is kept and nothing here deletes it, so the client has to outlive its use
    // or be replaced by null first.
    Client = client;
}

void setDeviceModel(const char* model)
{
    DeviceModel = model ? model : "";
}

const char* getDeviceModel()
{
    return DeviceModel.c_str();
}

void resetShareLink()
{
    urlToOpen.clear();
    windowUserInteraction = true;
    Client = nullptr;
    DeviceModel = "PC";
    // Clears a half-gathered answer and the too-long mark the same way a new response does.
    s_connection.didReceiveResponse();
}
