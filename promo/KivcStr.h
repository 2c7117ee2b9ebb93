#pragma once

#include <string>

//! The promotion's string table, read from "strings.bar" for one language.
class KivcStr
{
public:
    static constexpr int kMaxUnits = 2074;
    static constexpr int kStringCount = 51;

    static void AllocStringBuffers();
    //! False (the table left empty) when the language or the pack is bad.
    static bool LoadTexts(int language);
    //! The string as UTF-8; empty for an id outside the loaded table.
    static std::string GetNSString(int id);
    static void Free();
};
