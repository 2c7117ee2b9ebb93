/*
 * Reads a scene source and the files it includes into an SSceneSource, then checks the references
 * between its definitions. read() clears the last run's state, makes the scene file 0 and calls
 * readFile(), which passes each line to a reader from the directive table; that reader checks the
 * words and appends a definition. An include line calls readFile() again for the nested file,
 * while m_File and m_Line track the line being read. References are kept as written and resolved
 * after the whole tree is read, so a line may name something defined further down. The first fault
 * ends the run.
 */
#include "tools/scene/SceneSourceReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>

#include "tools/content/ManifestReader.h"
#include "tools/scene/PrimitiveMesh.h"

namespace tools
{
namespace scene
{

using content::ManifestReader;
typedef std::vector<std::string> Words;

namespace
{

const float MaxCoordinate = 100000.f;
// Degrees: ten full turns either way.
const float MaxTurn = 3600.f;
const float MaxScale = 1000.f;
// Milliseconds, so ten minutes; the limit for clips, keys, weights and events alike.
const long MaxTime = 600000;

std::string quoted(const std::string& word)
{
    return "\"" + word + "\"";
}

//! Whether the word is a plain name; the fault says which word when not.
bool checkedName(const std::string& word, std::string& error)
{
    if (ManifestReader::plainName(word))
        return true;
    error = "bad name " + quoted(word);
    return false;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 127 can have.
std::string lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

//! A decimal number that fits a float; false for anything else ("1.2.3",
//! "nan", "0x10", "1e39").
bool decimal(const std::string& word, float& out)
{
    if (word.empty() || word.size() > 32)
        return false;
    // std::strtod also takes "inf", "nan", hexadecimal and leading blanks; limiting the characters
    // first keeps those out.
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' &&
            c != 'e' && c != 'E')
            return false;
    }
    char* end = nullptr;
    // std::strtod sets errno on a range error but never clears it, so an old value would make a
    // good number fail.
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    // The end pointer catches leftovers: "1.2.3" stops at the second point, and a lone "-" is not
    // consumed at all. 1e39 is a finite double and fails only the FLT_MAX test.
    if (errno != 0 || *end != 0 || !std::isfinite(value) || std::fabs(value) > FLT_MAX)
        return false;
    out = static_cast<float>(value);
    return true;
}

//! The words after a directive's fixed ones, read key by key.
class Options
{
public:
    // first is the index of the first word after the fixed ones. The words are held by reference
    // and must outlive this object.
    Options(const Words& words, size_t first) : W(words), At(first) {}

    bool done() const { return At >= W.size(); }
    //! The next key; false (with the fault) for one given before.
    bool key(std::string& out, std::string& error)
    {
        // Needs done() to be false, as the index is not checked here. The key counts as seen
        // before its value is read.
        out = W[At++];
        if (!Seen.insert(out).second) {
            error = "key " + quoted(out) + " given twice";
            return false;
        }
        return true;
    }
    // Tells after readKeys() which keys the line gave, which a definition's default values cannot
    // show.
    bool has(const char* key) const { return Seen.count(key) > 0; }
    //! Whether another value follows that is a number.
    bool numberFollows() const
    {
        // Looks ahead without consuming the word; this is how an optional further number is told
        // from the next key.
        float ignored;
        return At < W.size() && decimal(W[At], ignored);
    }

    bool word(std::string& out, std::string& error)
    {
        if (At >= W.size()) {
            // Names the word before the gap, be it the key or an earlier value: "at 1 2" reports a
            // missing value after "2".
            error = "missing value after " + quoted(W[At - 1]);
            return false;
        }
        out = W[At++];
        return true;
    }
    bool name(std::string& out, std::string& error)
    {
        if (!word(out, error))
            return false;
        if (!checkedName(out, error))
            return false;
        return true;
    }
    //! A number within [low, high] (or (low, high] when open).
    bool number(const char* what, float low, float high, float& out, std::string& error,
                bool open = false)
    {
        std::string w;
        if (!word(w, error))
            return false;
        return inRange(w, what, low, high, out, error, open);
    }
    // Stops at the first bad component, so out may be partly filled on failure; the line is
    // refused then.
    bool vector(const char* what, float low, float high, float out[3], std::string& error)
    {
        for (int i = 0; i < 3; ++i) {
            if (!number(what, low, high, out[i], error))
                return false;
        }
        return true;
    }
    bool whole(const char* what, long low, long high, int& out, std::string& error)
    {
        std::string w;
        if (!word(w, error))
            return false;
        return wholeInRange(w, what, low, high, out, error);
    }

    // Static so that fixed words, which stand before the keys, get the same checks and messages as
    // key values.
    static bool inRange(const std::string& w, const char* what, float low, float high, float& out,
                        std::string& error, bool open = false)
    {
        if (!decimal(w, out)) {
            error = "bad number " + quoted(w);
            return false;
        }
        // Compared as floats, so a word equal to a limit passes: "0.1" becomes the same float as
        // 0.1f. With open set, a value equal to low is refused, which is how sizes exclude 0.
        if (out > high || out < low || (open && out == low)) {
            error = std::string(what) + " " + w + " not in " + (open ? "(" : "[") + bound(low) +
                    ", " + bound(high) + "]";
            return false;
        }
        return true;
    }
    static bool wholeInRange(const std::string& w, const char* what, long low, long high, int& out,
                             std::string& error)
    {
        long value;
        float ignored;
        // Parsed with very wide limits first, so that a whole number outside the caller's range
        // gets the message naming that range.
        if (!ManifestReader::number(w, LONG_MIN / 2, LONG_MAX / 2, value)) {
            error = "bad number " + quoted(w);
            // "1.5" is a number but not a whole one and gets its own message; "abc" keeps the
            // first.
            if (decimal(w, ignored))
                error = std::string(what) + " " + w + " is not a whole number";
            return false;
        }
        if (value < low || value > high) {
            error = std::string(what) + " " + w + " not in [" + std::to_string(low) + ", " +
                    std::to_string(high) + "]";
            return false;
        }
        // Loses nothing as long as callers pass limits that fit an int.
        out = static_cast<int>(value);
        return true;
    }

private:
    static std::string bound(float v) { return std::to_string(static_cast<long>(v)); }

    const Words& W;
    size_t At;
    // The keys read so far, both to refuse repeats and to answer has().
    std::set<std::string> Seen;
};

//! The readers of a directive's keys, each reading the key's values.
typedef std::vector<std::pair<const char*, std::function<bool()>>> KeyReaders;

//! Reads every key left with its reader: false with the fault for a key
//! given twice or unknown, or a value its reader refuses.
bool readKeys(Options& o, const KeyReaders& readers, std::string& error)
{
    while (!o.done()) {
        std::string key;
        if (!o.key(key, error))
            return false;
        // Compares the key's text with each name in turn; the lists are short enough for a linear
        // search.
        const auto reader = std::find_if(readers.begin(), readers.end(),
                                         [&](const auto& r) { return key == r.first; });
        if (reader == readers.end()) {
            error = "unknown key " + quoted(key);
            return false;
        }
        // The reader takes its own values from the same Options and sets the fault itself, so
        // nothing is added here.
        if (!reader->second())
            return false;
    }
    return true;
}

//! The fixed words of a directive: false with its form when there are
//! fewer.
bool fixedWords(const Words& words, size_t count, const char* form, std::string& error)
{
    // The count includes the directive's own word: a box has the directive, a node and three
    // sizes, so it needs 5.
    if (words.size() >= count)
        return true;
    error = std::string("expected: ") + form;
    return false;
}

//! A directive of exactly two plain names: false with its form when the
//! count differs, or with the name that is not plain.
bool twoNames(const Words& words, const char* form, std::string& error)
{
    if (words.size() != 3) {
        error = std::string("expected: ") + form;
        return false;
    }
    return checkedName(words[1], error) && checkedName(words[2], error);
}

// What readShape() must know to parse one kind of primitive; resolveControllers() uses the number
// of sizes again for morph targets.
struct SShapeForm
{
    const char* Name;
    E_SHAPE Shape;
    // How many size numbers follow the node's name.
    int Sizes;
    int MinAround; // the least first segment count
    int MinSecond; // the least second segment count
};

// A sphere, for example, takes one size, at least 3 segments for its first count and at least 2
// for its second.
const SShapeForm ShapeForms[] = {
    {"box", ESH_BOX, 3, 1, 1},     {"cylinder", ESH_CYLINDER, 2, 3, 1},
    {"cone", ESH_CONE, 2, 3, 1},   {"sphere", ESH_SPHERE, 1, 3, 2},
    {"plane", ESH_PLANE, 2, 1, 1},
};

} // namespace

// The one list of directives: readFile() finds the reader in it and formOf() the text shown when a
// line has the wrong form. The five primitives share readShape(), which tells them apart by the
// directive's word. A new directive needs a row here to be recognised.
const std::vector<SceneSourceReader::SDirective>& SceneSourceReader::directives()
{
    static const std::vector<SDirective> table = {
        {"colour", "colour <name> <r> <g> <b>", &SceneSourceReader::readColour},
        {"texture", "texture <name> <file>", &SceneSourceReader::readTexture},
        {"material", "material <name> [colour <c>] [texture <t>] [alpha <a>] [additive] [twosided]",
         &SceneSourceReader::readMaterial},
        {"node",
         "node <name> [parent <node>] [at <x> <y> <z>] [turn <x> <y> <z>] [scale <x> <y> <z>]",
         &SceneSourceReader::readNode},
        {"box", "box <node> <w> <h> <d> [options]", &SceneSourceReader::readShape},
        {"cylinder", "cylinder <node> <r> <h> [options]", &SceneSourceReader::readShape},
        {"cone", "cone <node> <r> <h> [options]", &SceneSourceReader::readShape},
        {"sphere", "sphere <node> <r> [options]", &SceneSourceReader::readShape},
        {"plane", "plane <node> <w> <d> [options]", &SceneSourceReader::readShape},
        {"camera", "camera <node> fov <degrees> [aspect <a>] [look <node>]",
         &SceneSourceReader::readCamera},
        {"light", "light <node> ambient|directional|point|spot <colour> [intensity <i>]",
         &SceneSourceReader::readLight},
        {"clip", "clip <name> <start ms> <end ms>", &SceneSourceReader::readClip},
        {"key",
         "key <node> <ms> [at <x> <y> <z>] [turn <x> <y> <z>] [scale <x> <y> <z>] [show|hide] "
         "[step]",
         &SceneSourceReader::readKey},
        {"event", "event <ms> <text>", &SceneSourceReader::readEvent},
        {"include", "include <source> [under <node>]", &SceneSourceReader::readInclude},
        {"morph", "morph <name> <node>", &SceneSourceReader::readMorph},
        {"target", "target <morph> [size <a> [<b> [<c>]]] [at <x> <y> <z>]",
         &SceneSourceReader::readTarget},
        {"weight", "weight <morph> <target> <ms> <weight> [step]", &SceneSourceReader::readWeight},
        {"skin", "skin <node> <bone>", &SceneSourceReader::readSkin},
        {"emitter",
         "emitter <node> [count <n>] [rate <r>] [life <s>] [size <s>] [speed <v>] [colour <c>]",
         &SceneSourceReader::readEmitter},
    };
    return table;
}

// Gives an empty string for an unknown directive, so the pointer is never null.
const char* SceneSourceReader::formOf(const std::string& directive)
{
    for (const SDirective& d : directives()) {
        if (directive == d.Name)
            return d.Form;
    }
    return "";
}

SceneSourceReader::SceneSourceReader(FileSource files, std::string shownRoot, ImageCheck images)
    : m_Files(std::move(files)), m_ShownRoot(std::move(shownRoot)), m_Images(std::move(images))
{}

bool SceneSourceReader::read(const std::string& path, SSceneSource& out, std::string& error)
{
    // The output and the maps that span lines are cleared, so one reader can read several scenes
    // in turn. After a failure out may hold what was read up to the fault.
    out = SSceneSource();
    m_Out = &out;
    m_File = 0;
    m_Line = 0;
    m_Failure.clear();
    m_NodeNames.clear();
    m_ClipNames.clear();
    m_Cameras.clear();
    m_Lights.clear();
    m_LastKey.clear();
    m_MorphNames.clear();
    m_Emitters.clear();
    m_LastWeight.clear();
    m_Vertices = 0;

    std::string text;
    // The test of m_Files comes before the call because calling an empty std::function throws.
    if (!ManifestReader::plainPath(path) || !m_Files || !m_Files(path, text)) {
        error = "cannot read " + quoted(m_ShownRoot + path);
        return false;
    }
    // Parent stays at its default of -1, which is where the walks up the include chain stop.
    SSourceFile top;
    top.Path = path;
    top.Shown = m_ShownRoot + path;
    out.Files.push_back(top);
    // The checks wait until the last file is read, since any file may refer to nodes of another.
    const bool ok = readFile(0, text, error) && resolve(error);
    m_Out = nullptr;
    return ok;
}

bool SceneSourceReader::readFile(int file, const std::string& text, std::string& error)
{
    // An include runs this function again in the middle of an outer file. Both values are restored
    // below so that the outer file's later definitions go into its own maps again.
    const int outerFile = m_File;
    const size_t outerLine = m_Line;
    m_File = file;
    // A copy: includes read on the way grow the list of files.
    const std::string shown = m_Out->Files[file].Shown;
    const bool ok = ManifestReader::read(
        text, shown,
        [&](size_t line, const Words& words, std::string& message) {
            // Set before the reader runs, because readInclude() stores it as the line of the
            // include.
            m_Line = line;
            for (const SDirective& d : directives()) {
                if (words[0] == d.Name)
                    return (this->*d.Read)(words, message);
            }
            message = "unknown directive " + quoted(words[0]);
            return false;
        },
        error);
    if (!ok) {
        // A fault of an included file comes back whole; any other one gains
        // the chain of includes that led here.
        if (m_Failure.empty())
            m_Failure = error + m_Out->includedFrom(file);
        // Each outer level returns the innermost fault from here, in place of what its own pass
        // made of the message.
        error = m_Failure;
    }
    m_File = outerFile;
    m_Line = outerLine;
    return ok;
}

// The short form of a place, for use inside a message; SSceneSource::fault() adds the include
// chain.
std::string SceneSourceReader::where(const SLocation& at) const
{
    return m_Out->Files[at.File].Shown + ":" + std::to_string(at.Line);
}

// Reserves a name across all files of the scene. The key is the lower-case form, so after "Door"
// both "Door" and "door" are refused, with different messages. The original spelling is stored
// beside it for the message and for resolveNode().
bool SceneSourceReader::claim(std::map<std::string, std::pair<std::string, SLocation>>& names,
                              const char* kind, const std::string& name, std::string& error)
{
    const auto it = names.find(lower(name));
    if (it == names.end()) {
        names[lower(name)] = {name, here()};
        return true;
    }
    const std::string& taken = it->second.first;
    if (taken == name)
        error = std::string(kind) + " " + quoted(name) + " already defined at " +
                where(it->second.second);
    else
        error = std::string(kind) + " " + quoted(name) + " differs only in case from " +
                quoted(taken) + " at " + where(it->second.second);
    return false;
}

namespace
{

//! A colour, texture or material of one file: false when the file
//! defined the name before.
template <class T>
bool define(std::map<std::string, T>& defs, const char* kind, const std::string& name, const T& def,
            const std::string& before, std::string& error)
{
    // Compared with case and within one file's map only: the same name in another file is no
    // repeat but takes part in the override along the include chain.
    if (defs.count(name)) {
        error = std::string(kind) + " " + quoted(name) + " already defined at " + before;
        return false;
    }
    defs[name] = def;
    return true;
}

} // namespace

bool SceneSourceReader::readColour(const Words& words, std::string& error)
{
    if (words.size() != 5) {
        error = std::string("expected: ") + formOf(words[0]);
        return false;
    }
    if (!checkedName(words[1], error))
        return false;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        // The range check makes the casts to uint8_t below exact.
        if (!Options::wholeInRange(words[2 + i], "colour value", 0, 255, rgb[i], error))
            return false;
    }
    SColourDef def;
    def.Colour = SRgb{static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                      static_cast<uint8_t>(rgb[2])};
    def.At = here();
    auto& defs = m_Out->Files[m_File].Colours;
    // Asks count() first because operator[] would insert the name, and define() would then refuse
    // its first definition.
    const std::string before = defs.count(words[1]) ? where(defs[words[1]].At) : "";
    return define(defs, "colour", words[1], def, before, error);
}

bool SceneSourceReader::readTexture(const Words& words, std::string& error)
{
    // Both the texture's name and its file name must pass the plain name check. Whether the image
    // exists is tested later, when a shape uses the texture.
    if (!twoNames(words, formOf(words[0]), error))
        return false;
    STextureDef def;
    def.File = words[2];
    def.At = here();
    auto& defs = m_Out->Files[m_File].Textures;
    const std::string before = defs.count(words[1]) ? where(defs[words[1]].At) : "";
    return define(defs, "texture", words[1], def, before, error);
}

bool SceneSourceReader::readMaterial(const Words& words, std::string& error)
{
    if (!fixedWords(words, 2, formOf(words[0]), error))
        return false;
    if (!checkedName(words[1], error))
        return false;
    SMaterialDef def;
    def.At = here();
    Options o(words, 2);
    // The colour and texture names are only checked for form here; they may be defined further
    // down or in an includer.
    if (!readKeys(o,
                  {{"colour", [&] { return o.name(def.Colour, error); }},
                   {"texture", [&] { return o.name(def.Texture, error); }},
                   {"alpha", [&] { return o.number("alpha", 0.f, 1.f, def.Alpha, error); }},
                   {"additive",
                    [&] {
                        // A flag takes no value, so the word after it is read as the next key.
                        def.Additive = true;
                        return true;
                    }},
                   {"twosided",
                    [&] {
                        def.TwoSided = true;
                        return true;
                    }}},
                  error))
        return false;
    auto& defs = m_Out->Files[m_File].Materials;
    const std::string before = defs.count(words[1]) ? where(defs[words[1]].At) : "";
    return define(defs, "material", words[1], def, before, error);
}

bool SceneSourceReader::readNode(const Words& words, std::string& error)
{
    if (!fixedWords(words, 2, formOf(words[0]), error))
        return false;
    SNodeDef node;
    node.Name = words[1];
    node.At = here();
    if (!checkedName(node.Name, error))
        return false;
    Options o(words, 2);
    if (!readKeys(
            o,
            {{"parent", [&] { return o.name(node.Parent, error); }},
             {"at",
              [&] {
                  return o.vector("coordinate", -MaxCoordinate, MaxCoordinate, node.Position,
                                  error);
              }},
             {"turn", [&] { return o.vector("angle", -MaxTurn, MaxTurn, node.Turn, error); }},
             {"scale", [&] { return o.vector("scale", -MaxScale, MaxScale, node.Scale, error); }}},
            error))
        return false;
    // Counts the nodes of all files together, since they share one list.
    if (m_Out->Nodes.size() >= MaxNodes) {
        error = "more than " + std::to_string(MaxNodes) + " nodes";
        return false;
    }
    // Unlike colours, node names are unique over the whole scene. resolveNode() searches this map,
    // so a node that was not claimed could not be referred to.
    if (!claim(m_NodeNames, "node", node.Name, error))
        return false;
    m_Out->Nodes.push_back(node);
    return true;
}

// Reads any of the five primitives. The form found for the directive's word decides how many sizes
// follow and where the keys begin.
bool SceneSourceReader::readShape(const Words& words, std::string& error)
{
    const SShapeForm* form = nullptr;
    for (const SShapeForm& f : ShapeForms) {
        if (words[0] == f.Name)
            form = &f;
    }
    if (!form || !fixedWords(words, 2 + static_cast<size_t>(form->Sizes), formOf(words[0]), error))
        return false;
    SShapeDef shape;
    shape.Shape = form->Shape;
    shape.Node = words[1];
    shape.At = here();
    if (!checkedName(shape.Node, error))
        return false;
    for (int i = 0; i < form->Sizes; ++i) {
        // The open lower end refuses a size of 0.
        if (!Options::inRange(words[2 + i], "size", 0.f, MaxCoordinate, shape.Size[i], error, true))
            return false;
    }
    Options o(words, 2 + static_cast<size_t>(form->Sizes));
    // Serves both keys: "colour" reads one name and "gradient" two, the bottom colour first. The
    // assembler depends on that order.
    auto colours = [&](size_t count) {
        shape.Colours.resize(count);
        for (std::string& c : shape.Colours) {
            if (!o.name(c, error))
                return false;
        }
        return true;
    };
    if (!readKeys(
            o,
            {{"segments",
              [&] {
                  // The second count is optional. "segments 12 4" sets both, while "segments 12 at
                  // 0 0 0" stops at the word "at" and leaves the second at 0.
                  return o.whole("segments", form->MinAround, MaxSegments, shape.Segments[0],
                                 error) &&
                         (!o.numberFollows() || o.whole("segments", form->MinSecond, MaxSegments,
                                                        shape.Segments[1], error));
              }},
             {"at",
              [&] {
                  return o.vector("coordinate", -MaxCoordinate, MaxCoordinate, shape.Offset, error);
              }},
             {"colour", [&] { return colours(1); }},
             {"gradient", [&] { return colours(2); }},
             {"texture", [&] { return o.name(shape.Texture, error); }},
             {"material", [&] { return o.name(shape.Material, error); }}},
            error))
        return false;
    // Adds three truth values, so any two of the keys refuse the line. A material may stand beside
    // any one of them, which then replaces the material's own texture or colour.
    if (o.has("colour") + o.has("gradient") + o.has("texture") > 1) {
        error = "colour, gradient and texture exclude each other";
        return false;
    }
    // Counted after the keys, when the segments are known. The total runs over all files, and
    // resolveControllers() goes on adding to it for morph targets.
    m_Vertices += PrimitiveMesh::vertexCount(shape);
    if (m_Vertices > MaxVertices) {
        error = "more than " + std::to_string(MaxVertices) + " vertices";
        return false;
    }
    m_Out->Shapes.push_back(shape);
    return true;
}

bool SceneSourceReader::readCamera(const Words& words, std::string& error)
{
    if (!fixedWords(words, 2, formOf(words[0]), error))
        return false;
    SCameraDef camera;
    camera.Node = words[1];
    camera.At = here();
    Options o(words, 2);
    if (!readKeys(o,
                  {{"fov", [&] { return o.number("fov", 1.f, 179.f, camera.Fov, error); }},
                   {"aspect", [&] { return o.number("aspect", 0.1f, 10.f, camera.Aspect, error); }},
                   {"look", [&] { return o.name(camera.Look, error); }}},
                  error))
        return false;
    // The definition has a default, so only has() shows that the required key was left out.
    if (!o.has("fov")) {
        error = std::string("expected: ") + formOf(words[0]);
        return false;
    }
    // One camera a node, because the assembler names it after the node and a second would get the
    // same name.
    const auto before = m_Cameras.find(camera.Node);
    if (before != m_Cameras.end()) {
        error = "node " + quoted(camera.Node) + " already has a camera at " + where(before->second);
        return false;
    }
    m_Cameras[camera.Node] = here();
    m_Out->Cameras.push_back(camera);
    return true;
}

bool SceneSourceReader::readLight(const Words& words, std::string& error)
{
    if (!fixedWords(words, 4, formOf(words[0]), error))
        return false;
    SLightDef light;
    light.Node = words[1];
    light.Colour = words[3];
    light.At = here();
    const std::map<std::string, E_LIGHT_KIND> kinds = {{"ambient", ELK_AMBIENT},
                                                       {"directional", ELK_DIRECTIONAL},
                                                       {"point", ELK_POINT},
                                                       {"spot", ELK_SPOT}};
    // An unknown kind is refused before the options are read, so its fault comes first.
    const auto kind = kinds.find(words[2]);
    if (kind == kinds.end()) {
        error = "unknown light kind " + quoted(words[2]);
        return false;
    }
    light.Kind = kind->second;
    Options o(words, 4);
    if (!readKeys(o,
                  {{"intensity",
                    [&] { return o.number("intensity", 0.f, 10.f, light.Intensity, error); }}},
                  error))
        return false;
    // As with cameras, the light is named after its node, so a node carries at most one.
    const auto before = m_Lights.find(light.Node);
    if (before != m_Lights.end()) {
        error = "node " + quoted(light.Node) + " already has a light at " + where(before->second);
        return false;
    }
    m_Lights[light.Node] = here();
    m_Out->Lights.push_back(light);
    return true;
}

bool SceneSourceReader::readClip(const Words& words, std::string& error)
{
    if (words.size() != 4) {
        error = std::string("expected: ") + formOf(words[0]);
        return false;
    }
    SClipDef clip;
    clip.Name = words[1];
    clip.At = here();
    if (!checkedName(clip.Name, error))
        return false;
    if (!Options::wholeInRange(words[2], "time", 0, MaxTime, clip.Start, error) ||
        !Options::wholeInRange(words[3], "time", 0, MaxTime, clip.End, error))
        return false;
    // A clip must last at least 1 ms: 500 to 500 is refused as well as 500 to 400.
    if (clip.End <= clip.Start) {
        error = "clip " + quoted(clip.Name) + " ends at " + words[3] + " ms, not after its start";
        return false;
    }
    if (!claim(m_ClipNames, "clip", clip.Name, error))
        return false;
    m_Out->Clips.push_back(clip);
    return true;
}

bool SceneSourceReader::readKey(const Words& words, std::string& error)
{
    if (!fixedWords(words, 3, formOf(words[0]), error))
        return false;
    SKeyDef key;
    key.Node = words[1];
    key.At = here();
    if (!Options::wholeInRange(words[2], "time", 0, MaxTime, key.Time, error))
        return false;
    Options o(words, 3);
    if (!readKeys(
            o,
            {{"at",
              [&] {
                  // Assigns and returns the same result, so the flag is true only when all three
                  // numbers were read.
                  return key.HasPosition = o.vector("coordinate", -MaxCoordinate, MaxCoordinate,
                                                    key.Position, error);
              }},
             {"turn",
              [&] { return key.HasTurn = o.vector("angle", -MaxTurn, MaxTurn, key.Turn, error); }},
             {"scale",
              [&] {
                  return key.HasScale = o.vector("scale", -MaxScale, MaxScale, key.Scale, error);
              }},
             {"show",
              [&] {
                  key.Visible = 1;
                  return true;
              }},
             {"hide",
              [&] {
                  key.Visible = 0;
                  return true;
              }},
             {"step",
              [&] {
                  key.Step = true;
                  return true;
              }}},
            error))
        return false;
    // Both keys write the same field and the later one would win, so the line is refused.
    if (o.has("show") && o.has("hide")) {
        error = "show and hide exclude each other";
        return false;
    }
    // Step alone changes no channel and does not count as a value.
    if (!key.HasPosition && !key.HasTurn && !key.HasScale && key.Visible < 0) {
        error = "key gives no value";
        return false;
    }
    // A node's keys go forward in time; one time may take several lines,
    // each giving other values. Channel -1 holds the node's last key.
    const bool given[] = {key.HasPosition, key.HasTurn, key.HasScale, key.Visible >= 0};
    int last = -1;
    for (int channel = -1; channel < 4; ++channel) {
        const auto it = m_LastKey.find({key.Node, channel});
        // Say a node has a position key at 500 ms. A turn key at 500 passes, since that channel
        // has no key there yet; a second position at 500 is refused, and so is anything at 400,
        // because channel -1 holds 500.
        if (it != m_LastKey.end() &&
            (it->second > key.Time || (channel >= 0 && given[channel] && it->second == key.Time)))
            last = std::max(last, it->second);
    }
    if (last >= 0) {
        error = "keys of " + quoted(key.Node) + " out of order: " + std::to_string(key.Time) +
                " ms after " + std::to_string(last) + " ms";
        return false;
    }
    // Recorded only once the line is accepted. The assembler does not sort keys, so it depends on
    // this order.
    m_LastKey[{key.Node, -1}] = key.Time;
    for (int channel = 0; channel < 4; ++channel) {
        if (given[channel])
            m_LastKey[{key.Node, channel}] = key.Time;
    }
    m_Out->Keys.push_back(key);
    return true;
}

bool SceneSourceReader::readEvent(const Words& words, std::string& error)
{
    // The text has to arrive as a single word.
    if (words.size() != 3) {
        error = std::string("expected: ") + formOf(words[0]);
        return false;
    }
    SEventDef event;
    event.At = here();
    event.Text = words[2];
    if (!Options::wholeInRange(words[1], "time", 0, MaxTime, event.Time, error))
        return false;
    if (event.Text.empty() || event.Text.size() > 255) {
        error = "event text must hold 1 to 255 bytes";
        return false;
    }
    m_Out->Events.push_back(event);
    return true;
}

// Reads the named file at once, at the place of the include line, so Files and the definitions end
// up in reading order, which sceneColour() follows.
bool SceneSourceReader::readInclude(const Words& words, std::string& error)
{
    if (words.size() != 2 && !(words.size() == 4 && words[2] == "under")) {
        error = std::string("expected: ") + formOf(words[0]);
        return false;
    }
    const std::string& path = words[1];
    if (!ManifestReader::plainPath(path)) {
        error = "bad path " + quoted(path);
        return false;
    }
    if (words.size() == 4 && !ManifestReader::plainName(words[3])) {
        error = "bad name " + quoted(words[3]);
        return false;
    }
    int depth = 0;
    std::string cycle;
    bool looped = false;
    // Walks from the current file up to the scene. depth therefore equals the number of includes
    // that lead to the new file: 1 for one included by the scene itself.
    for (int f = m_File; f >= 0; f = m_Out->Files[f].Parent) {
        ++depth;
        // Each includer is put in front, so when a includes b and b includes a, the text reads "a
        // -> b -> " and the message adds the final "a".
        cycle = m_Out->Files[f].Path + " -> " + cycle;
        // Only files on the current chain count as a cycle; including one file from two branches
        // is not refused here.
        looped = looped || m_Out->Files[f].Path == path;
    }
    if (looped) {
        error = "include cycle " + cycle + path;
        return false;
    }
    if (depth > MaxIncludeDepth) {
        error = "includes nested deeper than " + std::to_string(MaxIncludeDepth);
        return false;
    }
    std::string text;
    if (!m_Files || !m_Files(path, text)) {
        error = "cannot read " + quoted(path);
        return false;
    }
    SSourceFile file;
    file.Path = path;
    file.Shown = m_ShownRoot + path;
    file.Parent = m_File;
    file.IncludeLine = m_Line;
    // Without "under" the file takes over its includer's node, so nested includes stay below the
    // node chosen further out.
    file.Under = words.size() == 4 ? words[3] : m_Out->Files[m_File].Under;
    // Has to be in the list before readFile() runs, which looks it up by index. The push can move
    // the other entries, so no reference into Files may be held across it.
    m_Out->Files.push_back(file);
    const int index = static_cast<int>(m_Out->Files.size()) - 1;
    return readFile(index, text, error);
}

bool SceneSourceReader::readMorph(const Words& words, std::string& error)
{
    if (!twoNames(words, formOf(words[0]), error))
        return false;
    // Morph names are unique over all files, as targets and weights refer to a morph by name
    // alone.
    if (!claim(m_MorphNames, "morph", words[1], error))
        return false;
    m_Out->Morphs.push_back(SMorphDef{words[1], words[2], here()});
    return true;
}

bool SceneSourceReader::readTarget(const Words& words, std::string& error)
{
    if (!fixedWords(words, 2, formOf(words[0]), error))
        return false;
    STargetDef target;
    target.Morph = words[1];
    target.At = here();
    Options o(words, 2);
    if (!readKeys(o,
                  {{"size",
                    [&] {
                        // At least one size is needed and at most three are taken. Whether the
                        // number fits the primitive is checked in resolveControllers(), because
                        // the morph may be defined later.
                        do {
                            float size;
                            if (!o.number("size", 0.f, MaxCoordinate, size, error, true))
                                return false;
                            target.Size.push_back(size);
                        } while (target.Size.size() < 3 && o.numberFollows());
                        return true;
                    }},
                   {"at",
                    [&] {
                        // The flag tells an offset of 0 0 0 that was given from one that was left
                        // out, in which case the target keeps the shape's own.
                        return target.HasOffset = o.vector("coordinate", -MaxCoordinate,
                                                           MaxCoordinate, target.Offset, error);
                    }}},
                  error))
        return false;
    m_Out->Targets.push_back(target);
    return true;
}

bool SceneSourceReader::readWeight(const Words& words, std::string& error)
{
    if (words.size() != 5 && !(words.size() == 6 && words[5] == "step")) {
        error = std::string("expected: ") + formOf(words[0]);
        return false;
    }
    SWeightDef weight;
    weight.Morph = words[1];
    weight.Step = words.size() == 6;
    weight.At = here();
    // Targets count from 1. The upper limit here is the general one; whether the morph has that
    // many is checked at the end.
    if (!Options::wholeInRange(words[2], "target", 1, static_cast<long>(MaxTargets), weight.Target,
                               error) ||
        !Options::wholeInRange(words[3], "time", 0, MaxTime, weight.Time, error) ||
        !Options::inRange(words[4], "weight", 0.f, 1.f, weight.Weight, error))
        return false;
    const auto last = m_LastWeight.find({weight.Morph, weight.Target});
    // Times must rise strictly for each morph and target: a second weight at 200 ms is refused,
    // while another target may have its own key there.
    if (last != m_LastWeight.end() && last->second >= weight.Time) {
        error = "weights of " + quoted(weight.Morph) + " target " + words[2] +
                " out of order: " + words[3] + " ms after " + std::to_string(last->second) + " ms";
        return false;
    }
    m_LastWeight[{weight.Morph, weight.Target}] = weight.Time;
    m_Out->Weights.push_back(weight);
    return true;
}

bool SceneSourceReader::readSkin(const Words& words, std::string& error)
{
    if (!twoNames(words, formOf(words[0]), error))
        return false;
    // The names are compared here, but whether both nodes exist is left to resolveControllers().
    if (words[1] == words[2]) {
        error = "node " + quoted(words[1]) + " cannot be its own bone";
        return false;
    }
    m_Out->Skins.push_back(SSkinDef{words[1], words[2], here()});
    return true;
}

bool SceneSourceReader::readEmitter(const Words& words, std::string& error)
{
    if (!fixedWords(words, 2, formOf(words[0]), error))
        return false;
    SEmitterDef emitter;
    emitter.Node = words[1];
    emitter.At = here();
    if (!checkedName(emitter.Node, error))
        return false;
    Options o(words, 2);
    // Life and size must be above 0, whereas rate and speed may be 0.
    if (!readKeys(
            o,
            {{"count", [&] { return o.whole("count", 1, MaxParticles, emitter.Count, error); }},
             {"rate", [&] { return o.number("rate", 0.f, 1000.f, emitter.Rate, error); }},
             {"life", [&] { return o.number("life", 0.f, 60.f, emitter.Life, error, true); }},
             {"size", [&] { return o.number("size", 0.f, 1000.f, emitter.Size, error, true); }},
             {"speed", [&] { return o.number("speed", 0.f, 1000.f, emitter.Speed, error); }},
             {"colour", [&] { return o.name(emitter.Colour, error); }}},
            error))
        return false;
    // The emitter, its effect and its material are all named after the node, so a second one would
    // repeat those names.
    const auto before = m_Emitters.find(emitter.Node);
    if (before != m_Emitters.end()) {
        error =
            "node " + quoted(emitter.Node) + " already has an emitter at " + where(before->second);
        return false;
    }
    m_Emitters[emitter.Node] = here();
    m_Out->Emitters.push_back(emitter);
    return true;
}

// Checks morphs, targets, weights, skins and emitters once all lines are read. The order matters:
// targets need the table of morphs, and weights need the final number of targets.
bool SceneSourceReader::resolveControllers(std::string& error)
{
    const SSceneSource& s = *m_Out;
    // The pointers lead into s.Shapes, which no longer grows at this stage.
    auto shapesOf = [&s](const std::string& node) {
        std::vector<const SShapeDef*> shapes;
        for (const SShapeDef& shape : s.Shapes) {
            if (shape.Node == node)
                shapes.push_back(&shape);
        }
        return shapes;
    };
    std::map<std::string, const SMorphDef*> morphs;
    std::map<std::string, size_t> targets;
    for (const SMorphDef& morph : s.Morphs) {
        if (!resolveNode(morph.Node, morph.At, error))
            return false;
        // The assembler looks morphs up by node and would keep only one of the two.
        for (const SMorphDef& other : s.Morphs) {
            if (&other != &morph && other.Node == morph.Node) {
                error = s.fault(morph.At, "node " + quoted(morph.Node) + " has two morphs");
                return false;
            }
        }
        // Two primitives would give two controllers with the morph's name, and with none there
        // would be nothing to morph.
        if (shapesOf(morph.Node).size() != 1) {
            error = s.fault(morph.At, "morph " + quoted(morph.Name) + ": node " +
                                          quoted(morph.Node) + " must carry one primitive");
            return false;
        }
        morphs[morph.Name] = &morph;
        // The entry itself marks the morph as known to the weight check below, even with no
        // targets.
        targets[morph.Name] = 0;
    }
    for (const STargetDef& target : s.Targets) {
        const auto morph = morphs.find(target.Morph);
        if (morph == morphs.end()) {
            error = s.fault(target.At, "unknown morph " + quoted(target.Morph));
            return false;
        }
        // front() has an element because the loop above demanded exactly one primitive on the
        // node.
        const SShapeDef& base = *shapesOf(morph->second->Node).front();
        size_t sizes = 0;
        for (const SShapeForm& f : ShapeForms) {
            if (f.Shape == base.Shape)
                sizes = static_cast<size_t>(f.Sizes);
        }
        // No sizes means that the target keeps those of the base, so only a given list must match,
        // such as three for a box.
        if (!target.Size.empty() && target.Size.size() != sizes) {
            error = s.fault(target.At, "target of " + quoted(target.Morph) + " needs " +
                                           std::to_string(sizes) + " sizes");
            return false;
        }
        if (++targets[target.Morph] > MaxTargets) {
            error = s.fault(target.At, "more than " + std::to_string(MaxTargets) + " targets of " +
                                           quoted(target.Morph));
            return false;
        }
        // Each target becomes a mesh of its own: a base of 100 vertices with three targets counts
        // as 400.
        m_Vertices += PrimitiveMesh::vertexCount(base);
        if (m_Vertices > MaxVertices) {
            error = s.fault(target.At, "more than " + std::to_string(MaxVertices) + " vertices");
            return false;
        }
    }
    for (const SWeightDef& weight : s.Weights) {
        const auto count = targets.find(weight.Morph);
        if (count == targets.end()) {
            error = s.fault(weight.At, "unknown morph " + quoted(weight.Morph));
            return false;
        }
        // Compared with the count of all targets read, so a weight line may stand before its
        // target line.
        if (static_cast<size_t>(weight.Target) > count->second) {
            error = s.fault(weight.At, "morph " + quoted(weight.Morph) + " has no target " +
                                           std::to_string(weight.Target));
            return false;
        }
    }
    std::set<std::string> skinned;
    for (const SSkinDef& skin : s.Skins) {
        if (!resolveNode(skin.Node, skin.At, error) || !resolveNode(skin.Bone, skin.At, error))
            return false;
        // The assembler keeps one bone a node, so a second skin would replace the first.
        if (!skinned.insert(skin.Node).second) {
            error = s.fault(skin.At, "node " + quoted(skin.Node) + " has two skins");
            return false;
        }
        if (shapesOf(skin.Node).empty()) {
            error = s.fault(skin.At, "skin: node " + quoted(skin.Node) + " carries no primitive");
            return false;
        }
        // Each would put its own controller into the shape's instance, and the skin, set last,
        // would displace the morph.
        for (const SMorphDef& morph : s.Morphs) {
            if (morph.Node == skin.Node) {
                error = s.fault(skin.At, "node " + quoted(skin.Node) + " has a morph and a skin");
                return false;
            }
        }
    }
    for (const SEmitterDef& emitter : s.Emitters) {
        if (!resolveNode(emitter.Node, emitter.At, error) ||
            (!emitter.Colour.empty() &&
             !resolveColour(emitter.At.File, emitter.Colour, emitter.At, error)))
            return false;
    }
    return true;
}

bool SceneSourceReader::resolveNode(const std::string& name, const SLocation& at,
                                    std::string& error) const
{
    // Found through the lower-case key but accepted only in the exact spelling: "door" does not
    // refer to a node "Door".
    const auto it = m_NodeNames.find(lower(name));
    if (it != m_NodeNames.end() && it->second.first == name)
        return true;
    error = m_Out->fault(at, "unknown node " + quoted(name));
    return false;
}

bool SceneSourceReader::resolveColour(int file, const std::string& name, const SLocation& at,
                                      std::string& error) const
{
    if (m_Out->colour(file, name))
        return true;
    error = m_Out->fault(at, "unknown colour " + quoted(name));
    return false;
}

bool SceneSourceReader::resolveTexture(int file, const std::string& name, const SLocation& at,
                                       std::string& error) const
{
    // The two faults have different places: an unknown name is reported where it is used, a
    // missing image where the texture is defined.
    const STextureDef* texture = m_Out->texture(file, name);
    if (!texture) {
        error = m_Out->fault(at, "unknown texture " + quoted(name));
        return false;
    }
    // The image check is optional; with an empty m_Images the file's presence is not tested.
    if (m_Images && !m_Images(texture->File)) {
        error = m_Out->fault(texture->At,
                             "no image " + quoted(texture->File) + " in the scene's folder");
        return false;
    }
    return true;
}

// Checks the references that the line readers left open, in an order where later steps build on
// earlier ones. Materials are checked through the shapes that use them, so one that no shape names
// is not looked into.
bool SceneSourceReader::resolve(std::string& error)
{
    const SSceneSource& s = *m_Out;
    // Starts at 1 because the scene itself has no node to go under. The fault is placed at the
    // include line, the reason for passing the includer's index.
    for (size_t f = 1; f < s.Files.size(); ++f) {
        const SSourceFile& file = s.Files[f];
        if (!file.Under.empty() &&
            !resolveNode(file.Under, SLocation{file.Parent, file.IncludeLine}, error))
            return false;
    }
    std::map<std::string, const SNodeDef*> nodes;
    for (const SNodeDef& node : s.Nodes)
        nodes[node.Name] = &node;
    // Parents are resolved in a pass of their own so that the cycle walk below can follow any of
    // them.
    for (const SNodeDef& node : s.Nodes) {
        if (!node.Parent.empty() && !resolveNode(node.Parent, node.At, error))
            return false;
    }
    for (const SNodeDef& node : s.Nodes) {
        std::string path = node.Name;
        std::set<std::string> seen = {node.Name};
        // Follows parentOf(), so a cycle through an include's "under" node is found too. With a
        // under b and b under a, the walk from a gives "a -> b -> a" and faults; a node c below
        // them meets a twice and breaks off.
        for (const SNodeDef* n = &node; !s.parentOf(*n).empty();) {
            const std::string& parent = s.parentOf(*n);
            path += " -> " + parent;
            if (!seen.insert(parent).second) {
                if (parent == node.Name) {
                    error = s.fault(node.At, "parent cycle " + path);
                    return false;
                }
                break; // a cycle above this node, reported at one of its own nodes
            }
            n = nodes[parent];
            if (!n)
                break;
        }
    }
    for (const SShapeDef& shape : s.Shapes) {
        const int file = shape.At.File;
        if (!resolveNode(shape.Node, shape.At, error))
            return false;
        for (const std::string& c : shape.Colours) {
            if (!resolveColour(file, c, shape.At, error))
                return false;
        }
        if (!shape.Texture.empty() && !resolveTexture(file, shape.Texture, shape.At, error))
            return false;
        if (shape.Material.empty())
            continue;
        // Resolved from the shape's file, so an includer's material of the same name takes the
        // place of the file's own.
        const SMaterialDef* material = s.material(file, shape.Material);
        if (!material) {
            error = s.fault(shape.At, "unknown material " + quoted(shape.Material));
            return false;
        }
        // The names inside a material are resolved from the file that defines it, as the assembler
        // does, and faults point at that definition.
        if ((!material->Colour.empty() &&
             !resolveColour(material->At.File, material->Colour, material->At, error)) ||
            (!material->Texture.empty() &&
             !resolveTexture(material->At.File, material->Texture, material->At, error)))
            return false;
    }
    for (const SCameraDef& camera : s.Cameras) {
        if (!resolveNode(camera.Node, camera.At, error) ||
            (!camera.Look.empty() && !resolveNode(camera.Look, camera.At, error)))
            return false;
    }
    for (const SLightDef& light : s.Lights) {
        if (!resolveNode(light.Node, light.At, error) ||
            !resolveColour(light.At.File, light.Colour, light.At, error))
            return false;
    }
    for (const SKeyDef& key : s.Keys) {
        if (!resolveNode(key.Node, key.At, error))
            return false;
    }
    // Comes after the shapes, whose nodes are known to exist by now.
    if (!resolveControllers(error))
        return false;
    // The timeline reports an event when it passes the event's time; where
    // a clip stops it never passes, unless another clip starts there.
    for (const SEventDef& event : s.Events) {
        // With clips 0 to 500 and 500 to 900, an event at 500 is accepted because the second
        // starts there; with the first clip alone it is refused. The message names the first clip
        // in the source that ends at that time.
        const SClipDef* ending = nullptr;
        bool starting = false;
        for (const SClipDef& clip : s.Clips) {
            if (clip.End == event.Time && !ending)
                ending = &clip;
            starting = starting || clip.Start == event.Time;
        }
        if (ending && !starting) {
            error = s.fault(event.At, "event at " + std::to_string(event.Time) +
                                          " ms falls on the end of clip " + quoted(ending->Name) +
                                          ", where no clip starts");
            return false;
        }
    }
    return true;
}

} // namespace scene
} // namespace tools
