#pragma once

#include <string>
#include <string_view>
#include <vector>

//! Readers of the service's separated answer fields. Every copy keeps at
//! most the size its field allows; numbers read only their own field.
namespace corvix
{

//! The fields of the text cut at the separator; a text of n separators has
//! n + 1 fields (an empty text has one empty field).
std::vector<std::string_view> splitFields(std::string_view text, char separator);
//! Field i, or an empty view past the end.
std::string_view fieldAt(const std::vector<std::string_view>& fields, size_t i);
//! At most max bytes of the field, ending on a whole UTF-8 character.
std::string cutText(std::string_view field, size_t max);
//! The field as a decimal integer (0 when it is none).
int toInt(std::string_view field);
double toDouble(std::string_view field);
//! A count: capped at MaxCount, negative gives 0.
constexpr int MaxCount = 1000;
int toCount(std::string_view field);
//! A stock avatar id (starting with 's') completed with its suffix, ':'
//! turned to '@'; other ids unchanged. At most max bytes.
std::string completeAvatarId(std::string_view id, std::string_view suffix, size_t max);
//! A stock avatar id cut before its first '-' after position 0.
std::string stockAvatarRequestId(const char* id);

} // namespace corvix
