#pragma once

#include <string>

class IHttpClient;

//! The share link: a request to the redirect host whose answer is a web
//! address opened in the browser at the next frame. It is off until the
//! player turns it on, and the game is offline until a client is given; the
//! request carries no device identifier.

//! The address the next frame opens; empty when there is none.
extern std::string urlToOpen;
//! False while a share request runs: the view takes no touches.
extern bool windowUserInteraction;

//! Starts the share request for the language (0 to 5).
void twitterButton(int language);

//! The request's address for the language (out of range: English).
std::string shareLinkURL(int language);

void setShareLinkEnabled(bool enabled);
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
