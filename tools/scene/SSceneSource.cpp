/*
 * Answers questions that need the include tree: which definition a name means in a given file,
 * which node another hangs under, and how a fault names its place. The walks follow
 * SSourceFile::Parent upwards and end because the reader appends an included file after its
 * includer. Definitions come back as pointers into Files, so they hold only while Files and its
 * maps stay unchanged.
 */
#include "tools/scene/SSceneSource.h"

#include <algorithm>

namespace tools
{
namespace scene
{

namespace
{

//! The files from the scene down to file, the scene first.
std::vector<int> chain(const std::vector<SSourceFile>& files, int file)
{
    std::vector<int> out;
    for (int f = file; f >= 0 && static_cast<size_t>(f) < files.size(); f = files[f].Parent)
        out.push_back(f);
    std::reverse(out.begin(), out.end());
    return out;
}

template <class T, class M>
const T* lookUp(const std::vector<SSourceFile>& files, int file, const std::string& name,
                M SSourceFile::*map)
{
    // Scene first, so an outer definition wins: if file 0 includes 1 and 1 includes 2, a lookup
    // from 2 tries 0, 1, then 2. Files on other branches are not searched.
    for (int f : chain(files, file)) {
        const auto& defs = files[f].*map;
        const auto it = defs.find(name);
        if (it != defs.end())
            return &it->second;
    }
    return nullptr;
}

} // namespace

const SColourDef* SSceneSource::colour(int file, const std::string& name) const
{
    return lookUp<SColourDef>(Files, file, name, &SSourceFile::Colours);
}

const STextureDef* SSceneSource::texture(int file, const std::string& name) const
{
    return lookUp<STextureDef>(Files, file, name, &SSourceFile::Textures);
}

const SMaterialDef* SSceneSource::material(int file, const std::string& name) const
{
    return lookUp<SMaterialDef>(Files, file, name, &SSourceFile::Materials);
}

const SColourDef* SSceneSource::sceneColour(const std::string& name) const
{
    for (const SSourceFile& file : Files) {
        const auto it = file.Colours.find(name);
        if (it != file.Colours.end())
            return &it->second;
    }
    return nullptr;
}

const std::string& SSceneSource::parentOf(const SNodeDef& node) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    if (!node.Parent.empty())
        return node.Parent;
    if (node.At.File < 0 || static_cast<size_t>(node.At.File) >= Files.size())
        return none;
    return Files[node.At.File].Under;
}

std::string SSceneSource::includedFrom(int file) const
{
    std::string out;
    const char* lead = " (included from ";
    // Stops at the scene, whose Parent is -1, so a fault there gets an empty string and no closing
    // bracket.
    for (int f = file; f >= 0 && static_cast<size_t>(f) < Files.size() && Files[f].Parent >= 0;
         f = Files[f].Parent) {
        out += lead + Files[Files[f].Parent].Shown + ":" + std::to_string(Files[f].IncludeLine);
        lead = ", from ";
    }
    return out.empty() ? out : out + ")";
}

std::string SSceneSource::fault(const SLocation& at, const std::string& message) const
{
    if (at.File < 0 || static_cast<size_t>(at.File) >= Files.size())
        return message;
    return Files[at.File].Shown + ":" + std::to_string(at.Line) + ": " + message +
           includedFrom(at.File);
}

} // namespace scene
} // namespace tools
