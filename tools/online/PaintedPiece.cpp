/*
 * Turns the words of one list line into a piece and hands it to the painter later, keeping the
 * line number so that an error found while painting still names its source.
 */
#include "tools/online/PaintedPiece.h"

#include "tools/content/ManifestReader.h"

namespace tools::online
{

bool PaintedPiece::read(const std::vector<std::string>& words, size_t at, const SLimits& limits,
                        size_t line)
{
    using content::ManifestReader;
    long value[4] = {};
    if (words.size() < at + 5 || !PicturePainter::knownRole(words[at]) ||
        !ManifestReader::number(words[at + 1], limits.MinX, limits.MaxX, value[0]) ||
        !ManifestReader::number(words[at + 2], limits.MinY, limits.MaxY, value[1]) ||
        !ManifestReader::number(words[at + 3], 1, limits.MaxWidth, value[2]) ||
        !ManifestReader::number(words[at + 4], 1, limits.MaxHeight, value[3]))
        return false;
    Options.clear();
    Label.clear();
    for (size_t i = at + 5; i < words.size(); ++i) {
        // The first '=' splits the word, so a value may hold more of them: "label=a=b" gives the
        // label "a=b". Of an option given twice the last value stays.
        const size_t equals = words[i].find('=');
        if (equals == std::string::npos || equals == 0)
            return false;
        const std::string key = words[i].substr(0, equals);
        if (key == "label")
            Label = words[i].substr(equals + 1);
        else
            Options[key] = words[i].substr(equals + 1);
    }
    Role = words[at];
    X = int(value[0]);
    Y = int(value[1]);
    Width = int(value[2]);
    Height = int(value[3]);
    Line = line;
    return true;
}

bool PaintedPiece::paint(PicturePainter& painter, int index, const std::string& list, SPicture& out,
                         std::string& error) const
{
    std::string message;
    // The painter goes by the size of out, not by Width and Height, so the caller has to size out
    // beforehand.
    if (painter.paint(Role, Options, Label, index, out, message))
        return true;
    error = list + ":" + std::to_string(Line) + ": " + Role + ": " + message;
    return false;
}

} // namespace tools::online
