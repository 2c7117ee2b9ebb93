#pragma once

#include <string>

// Request addresses are built from templates whose keys are replaced by
// percent-encoded values, so no outside value can add a query key.

//! Replaces every occurrence of the key in the text, in place.
void replaceAll(std::string& text, const std::string& key, const std::string& value);
//! Percent-encodes everything but letters, digits and "-._~".
std::string percentEncode(const std::string& text);
