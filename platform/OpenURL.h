#pragma once

namespace platform
{

//! Whether the text is a web address the browser may be given: "http://" or
//! "https://" (any case) with a host, of printable ASCII without spaces.
bool isWebURL(const char* url);

//! Hands a web address to the desktop's browser ("xdg-open"), spawned
//! directly without a shell; anything but isWebURL opens nothing. False when
//! refused or when the program cannot be started.
bool openURL(const char* url);

//! Replaces the spawning of the browser (tests); null restores it.
typedef bool (*URLSpawner)(const char* url);
void setURLSpawner(URLSpawner spawner);

} // namespace platform
