#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/scene/SSceneSource.h"

namespace tools
{
namespace scene
{

//! Reads a scene source (content/README.md, "Scenes"): one directive a line
//! in the content's line format, includes read where they stand. Every
//! fault stops the reading with one "file:line: message" line, followed by
//! the chain of includes that led to the file.
class SceneSourceReader
{
public:
    static const size_t MaxNodes = 256;
    static const int MaxIncludeDepth = 4;
    static const int MaxSegments = 64;
    static const size_t MaxVertices = 1 << 18;

    //! The text of the source that an include names (a path from the
    //! scenes' folder); false when there is none.
    typedef std::function<bool(const std::string& path, std::string& text)> FileSource;
    //! Whether an image file lies in the folder the scene is written to.
    typedef std::function<bool(const std::string& file)> ImageCheck;

    //! Faults show a file as shownRoot followed by its path. Without an
    //! image check every image file is taken to exist.
    explicit SceneSourceReader(FileSource files, std::string shownRoot = std::string(),
                               ImageCheck images = ImageCheck());

    //! Reads the scene at the path and everything it includes and resolves
    //! every name; false with the fault in error.
    bool read(const std::string& path, SSceneSource& out, std::string& error);

    //! One directive: its name, its form (shown when its words do not fit)
    //! and its reader, given the line's words.
    struct SDirective
    {
        const char* Name;
        const char* Form;
        bool (SceneSourceReader::*Read)(const std::vector<std::string>& words, std::string& error);
    };
    static const std::vector<SDirective>& directives();
    //! The form of the directive of that name ("" for none).
    static const char* formOf(const std::string& directive);

private:
    bool readFile(int file, const std::string& text, std::string& error);
    SLocation here() const { return SLocation{m_File, m_Line}; }
    std::string where(const SLocation& at) const;

    bool readColour(const std::vector<std::string>& words, std::string& error);
    bool readTexture(const std::vector<std::string>& words, std::string& error);
    bool readMaterial(const std::vector<std::string>& words, std::string& error);
    bool readNode(const std::vector<std::string>& words, std::string& error);
    bool readShape(const std::vector<std::string>& words, std::string& error);
    bool readCamera(const std::vector<std::string>& words, std::string& error);
    bool readLight(const std::vector<std::string>& words, std::string& error);
    bool readClip(const std::vector<std::string>& words, std::string& error);
    bool readKey(const std::vector<std::string>& words, std::string& error);
    bool readEvent(const std::vector<std::string>& words, std::string& error);
    bool readInclude(const std::vector<std::string>& words, std::string& error);

    //! A name unique without regard to case among names of its kind: false
    //! with the fault when it is taken.
    bool claim(std::map<std::string, std::pair<std::string, SLocation>>& names, const char* kind,
               const std::string& name, std::string& error);

    //! The checks that need the whole scene: every name resolves, no parent
    //! cycle, no event on a clip's end where no clip starts.
    bool resolve(std::string& error);
    bool resolveColour(int file, const std::string& name, const SLocation& at,
                       std::string& error) const;
    bool resolveTexture(int file, const std::string& name, const SLocation& at,
                        std::string& error) const;
    bool resolveNode(const std::string& name, const SLocation& at, std::string& error) const;

    FileSource m_Files;
    std::string m_ShownRoot;
    ImageCheck m_Images;

    SSceneSource* m_Out = nullptr;
    int m_File = 0;
    size_t m_Line = 0;
    //! A fault already written out in full (from an included file).
    std::string m_Failure;
    //! Names by their lower-case form: the name as written and where.
    std::map<std::string, std::pair<std::string, SLocation>> m_NodeNames, m_ClipNames;
    std::map<std::string, SLocation> m_Cameras, m_Lights;
    size_t m_Vertices = 0;
    //! The time of each node's last key of each channel (0 at, 1 turn,
    //! 2 scale, 3 show or hide; -1 any).
    std::map<std::pair<std::string, int>, int> m_LastKey;
};

} // namespace scene
} // namespace tools
