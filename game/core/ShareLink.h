#pragma once

#include <string>

class IHttpClient;

//! The share link: a request to the redirect host whose answer is a web
//! address opened in the browser at the next frame. It is on while
//! COOKGAME_REDIRECT_HOST names the host, and the game is offline until a
//! client is given; the request carries no device identifier.

//! The address the next frame opens; empty when there is none.
extern std::string urlToOpen;
//! False while a share request runs: the view takes no touches.
extern bool windowUserInteraction;

//! The Share button, for the language (0 to 5). Every press answers the
//! player: with the link off, an alert says so and how to turn it on;
//! with it on, the request goes out under the activity indicator and its
//! answer opens in the browser, or an alert says the host cannot be
//! reached or answered no web address.
void twitterButton(int language);

//! The request's address for the language (out of range: English) on the
//! redirect host.
std::string shareLinkURL(int language);

//! The redirect host, "http://host[:port]" or "https://...", from
//! COOKGAME_REDIRECT_HOST, without a closing '/'; empty, the link off,
//! while that names none.
std::string shareLinkHost();
//! The alert of a press while the link is off, by language (English out
//! of range).
const char* shareLinkOffText(int language);
//! The alert of an answer that is no web address the browser may open: the
//! host was reached, so it says so rather than that no network was found
//! (English out of range).
const char* shareLinkBadAnswerText(int language);

//! Null: offline, every request fails to start.
void setHttpClient(IHttpClient* client);
//! The device model the request names (a setting, "PC" by default).
void setDeviceModel(const char* model);
const char* getDeviceModel();

//! Answers of at most this many bytes are taken.
constexpr size_t MaxShareAnswer = 4096;

//! The country of the locale (LC_ALL, LC_MESSAGES, LANG, the first one set):
//! "de_DE.UTF-8" gives "DE"; empty without one.
std::string localeCountry();

//! Puts the share link back as at start (tests).
void resetShareLink();
