#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tools
{
namespace scene
{

// A scene source as SceneSourceReader reads it: every definition of the file
// and of the files it includes, each with the line it came from. Names that
// refer to other definitions are kept as written; the reader has checked
// that each one resolves.

//! A line of a source file: the file's index in SSceneSource::Files and its
//! 1-based line number.
struct SLocation
{
    int File = 0;
    size_t Line = 0;
};

struct SRgb
{
    uint8_t R = 255, G = 255, B = 255;
};

struct SColourDef
{
    SRgb Colour;
    SLocation At;
};

struct STextureDef
{
    std::string File;
    SLocation At;
};

struct SMaterialDef
{
    std::string Colour, Texture;
    float Alpha = 1.f;
    bool Additive = false;
    bool TwoSided = false;
    SLocation At;
};

//! A source file: its name as includes give it and as faults show it, the
//! file and line that included it (-1 for the scene itself), the node its top
//! nodes go under, and its own colours, textures and materials, which an
//! includer's definitions of the same names override.
struct SSourceFile
{
    std::string Path;
    std::string Shown;
    int Parent = -1;
    size_t IncludeLine = 0;
    std::string Under;
    std::map<std::string, SColourDef> Colours;
    std::map<std::string, STextureDef> Textures;
    std::map<std::string, SMaterialDef> Materials;
};

struct SNodeDef
{
    std::string Name, Parent;
    float Position[3] = {0.f, 0.f, 0.f};
    //! Degrees about x, y and z.
    float Turn[3] = {0.f, 0.f, 0.f};
    float Scale[3] = {1.f, 1.f, 1.f};
    SLocation At;
};

enum E_SHAPE
{
    ESH_BOX = 0,
    ESH_CYLINDER,
    ESH_CONE,
    ESH_SPHERE,
    ESH_PLANE,
    ESH_COUNT
};

//! A primitive on a node. Sizes by shape: box w h d, cylinder and cone r h,
//! sphere r, plane w d (unused ones 0).
struct SShapeDef
{
    E_SHAPE Shape = ESH_BOX;
    std::string Node;
    float Size[3] = {0.f, 0.f, 0.f};
    int Segments[2] = {0, 0};
    float Offset[3] = {0.f, 0.f, 0.f};
    //! One colour, or the bottom and top colours of a gradient.
    std::vector<std::string> Colours;
    std::string Texture, Material;
    SLocation At;
};

struct SCameraDef
{
    std::string Node;
    float Fov = 60.f;
    //! The engine camera's own aspect, so that fov is the width seen.
    float Aspect = 4.f / 3.f;
    std::string Look;
    SLocation At;
};

enum E_LIGHT_KIND
{
    ELK_POINT = 0,
    ELK_SPOT = 1,
    ELK_DIRECTIONAL = 2,
    ELK_AMBIENT = 3
};

struct SLightDef
{
    std::string Node;
    E_LIGHT_KIND Kind = ELK_POINT;
    std::string Colour;
    float Intensity = 1.f;
    SLocation At;
};

struct SClipDef
{
    std::string Name;
    int Start = 0, End = 0;
    SLocation At;
};

//! A key of a node at a time; each channel only when given.
struct SKeyDef
{
    std::string Node;
    int Time = 0;
    bool HasPosition = false, HasTurn = false, HasScale = false;
    float Position[3] = {0.f, 0.f, 0.f};
    float Turn[3] = {0.f, 0.f, 0.f};
    float Scale[3] = {1.f, 1.f, 1.f};
    //! -1 not given, 0 hide, 1 show.
    int Visible = -1;
    //! The values hold until the node's next key instead of blending into it.
    bool Step = false;
    SLocation At;
};

struct SEventDef
{
    int Time = 0;
    std::string Text;
    SLocation At;
};

struct SSceneSource
{
    std::vector<SSourceFile> Files;
    std::vector<SNodeDef> Nodes;
    std::vector<SShapeDef> Shapes;
    std::vector<SCameraDef> Cameras;
    std::vector<SLightDef> Lights;
    std::vector<SClipDef> Clips;
    std::vector<SKeyDef> Keys;
    std::vector<SEventDef> Events;

    //! The definition a name of that file means: the first of the files
    //! from the scene itself down the include chain to that file that
    //! defines it; null when none does.
    const SColourDef* colour(int file, const std::string& name) const;
    const STextureDef* texture(int file, const std::string& name) const;
    const SMaterialDef* material(int file, const std::string& name) const;
    //! The colour as the scene itself names it, or as the first of its
    //! includes that defines it (in reading order); null when none does.
    const SColourDef* sceneColour(const std::string& name) const;

    //! The node's parent: the one it names, else the node its file's top
    //! nodes go under (empty for a top node of the scene).
    const std::string& parentOf(const SNodeDef& node) const;

    //! " (included from a.scene:3, from ...)" for an included file, else "".
    std::string includedFrom(int file) const;
    //! "file:line: message", followed by the chain of includes that led to
    //! the file.
    std::string fault(const SLocation& at, const std::string& message) const;
};

} // namespace scene
} // namespace tools
