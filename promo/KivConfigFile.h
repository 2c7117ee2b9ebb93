#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Readers of the promotion's identity file, its configuration and its
// packaged free-edition files. Each takes the file's bytes and answers false
// on anything truncated or out of its bounds.

constexpr int kKivMaxGames = 100;
constexpr size_t kKivMaxBlock = 1022;
constexpr size_t kKivMaxPairs = 200;

//! "kivdata": game code, promotion version, language codes.
struct SKivData
{
    char game[5] = {};
    char version[6] = {};
    int languageCount = 0;
    std::vector<std::string> languages;
};
bool parseKivData(const uint8_t* data, size_t size, SKivData& out);

//! One block of country pairs "CC:value;".
typedef std::vector<std::pair<std::string, std::string>> KivPairs;
//! The pairs of a block; pieces that do not fit the form are skipped, and
//! no more than kKivMaxPairs are kept.
KivPairs parseKivBlock(const char* text, size_t length);
//! The value of the last pair whose key is the country; null when none is.
const std::string* findKivPair(const KivPairs& pairs, const char* country);

//! One game record of the configuration.
struct SKivConfigGame
{
    char code[5] = {};
    char demoCode[5] = {};
    int priorities[4] = {};
    std::string blocks[6];
    char md5[33] = {};
    char url[128] = {};
    char fileName[15] = {};
};
//! The records of a configuration file; false for another version, no game,
//! a count past kKivMaxGames or a cut or malformed record (the records before it are
//! kept in out).
bool parseKivConfig(const uint8_t* data, size_t size, std::vector<SKivConfigGame>& out);
//! The records of a configuration file (bundle, then documents) as
//! parseKivConfig reads them; false as well when the file does not open.
bool readKivConfig(const char* name, std::vector<SKivConfigGame>& out);

//! "demodata": each entry's name and bytes to the visitor, in file order; 1 +
//! 2 * languages entries per game. False on a cut or oversized entry.
typedef std::function<bool(const std::string& name, const uint8_t* data, size_t size)>
    KivDemoVisitor;
bool parseKivDemoData(const uint8_t* data, size_t size, int languages, const KivDemoVisitor& visit);
