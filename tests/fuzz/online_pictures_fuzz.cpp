// Reads the input as the picture list of the online section's menu sprite
// and, when it is accepted, paints and packs every picture it describes.
// The faces are the fuzz target's own: its "font" line comes last, and the
// last one counts, so that no input opens a file it names.
#include "tests/fuzz/FuzzTarget.h"

#include <sstream>
#include <string>

#include "tests/support/ReadFile.h"
#include "tools/online/OnlineContent.h"
#include "tools/online/PakWriter.h"
#include "tools/strings/StringTableWriter.h"

namespace
{

const char* const k_faces = "font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n";

std::string readSource(const char* name)
{
    return test::readFile(std::string(VIZ_SOURCE_DIR) + "/content/online/" + name);
}

//! The section's own texts, which "label=@<id>" names.
const tools::strings::SStringTable& texts()
{
    static const tools::strings::SStringTable table = [] {
        tools::strings::SStringTable t;
        std::string message;
        tools::strings::StringTableWriter::parse(readSource("strings.txt"), t, message);
        return t;
    }();
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text =
        std::string(reinterpret_cast<const char*>(data), size) + "\n" + k_faces;
    std::vector<tools::online::PakWriter::Record> records;
    std::string error;
    tools::online::OnlineContent::menu(text, "fuzz.txt", &texts(), records, error);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::string> seeds = {
        "10 button 100 200 60 30 label=@0 sets=2\nrect 10 0 0 60 30\n",
        "0 spinner 0 0 24 24\n1-7 spinner 0 0 24 24\n",
        "0 star 0 0 20 20\n0 bubble 4 4 80 30 corners=top radius=nan\n",
        "3 rect 0 0 300 4 fill=FF0000,00FF00 edge=FFFFFF edgew=2 alpha=128\n",
    };
    // The section's own list, a few lines of one part a seed: painted whole
    // it takes longer than a unit of fuzzing may.
    std::istringstream list(readSource("menu.txt"));
    std::string seed, line;
    int lines = 0;
    const auto close = [&] {
        if (lines > 0)
            seeds.push_back(seed);
        seed.clear();
        lines = 0;
    };
    while (std::getline(list, line)) {
        if (line.rfind("# ----", 0) == 0)
            close();
        if (line.empty() || line[0] == '#' || line.rfind("font ", 0) == 0)
            continue;
        seed += line + "\n";
        if (++lines == 4)
            close();
    }
    close();
    std::vector<std::vector<uint8_t>> out;
    for (const std::string& s : seeds)
        out.emplace_back(s.begin(), s.end());
    return out;
}
