/*
 * Turns a folder of hand-written sources into the game's data tree: scripts, string tables, menu
 * movies, sounds, fonts and two zip archives. ContentBuilder::build runs the steps in a fixed
 * order and stops at the first that fails, leaving its reason in the error string. Loose files are
 * written as their step runs, while textures and scenes collect in a shared map of archive entries
 * that is written near the end. Painted pictures are parsed before the movies that use them, and
 * textures are listed before the scenes that are checked against them. The remaining functions
 * encode fonts, tones and images in memory.
 */
#include "tools/content/ContentBuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "tools/bdae/CSceneWriter.h"
#include "tools/content/ManifestReader.h"
#include "tools/content/MovieDescription.h"
#include "tools/content/PictureSource.h"
#include "tools/online/OnlineContent.h"
#include "tools/promo/PromoContent.h"
#include "tools/scene/SceneAssembler.h"
#include "tools/scene/SceneSourceReader.h"
#include "tools/strings/StringTableWriter.h"
#include "tools/swf/BitWriter.h"
#include "tools/zip/ZipWriter.h"

namespace fs = std::filesystem;

namespace tools::content
{

// Both prefixes are joined to names by plain concatenation, so they must keep their closing slash.
const char* const ContentBuilder::TexturePath = "data3/gfx/2d/Shared/Textures/";
const char* const ContentBuilder::ScenePath = "data/gfx/3d/";

// Reads a whole file into memory, replacing what out held. The size is taken through an error code
// instead of an exception, so a missing path ends in the same false return and message as one that
// cannot be opened or is larger than 64 MiB.
bool readFile(const fs::path& path, std::string& out, std::string& error)
{
    const uint64_t MaxSourceBytes = 64u << 20;
    std::error_code code;
    const uint64_t size = fs::file_size(path, code);
    std::ifstream in(path, std::ios::binary);
    if (code || !in || size > MaxSourceBytes) {
        error = "cannot read " + path.string();
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Creates missing parent folders and replaces an existing file, so callers need not prepare the
// output tree.
bool writeFile(const fs::path& path, const void* data, size_t size, std::string& error)
{
    std::error_code code;
    fs::create_directories(path.parent_path(), code);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffered bytes, so a write that fails only at that point still shows in
    // the stream state tested next.
    out.close();
    if (code || !out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    return writeFile(path, bytes.data(), bytes.size(), error);
}

namespace
{

// Each name serves twice: as strings/<name>.txt among the sources and as the sheet name handed to
// the writer.
const char* const Sheets[] = {"game", "menu"};

//! The archive entries gathered while building, by archive name.
typedef std::map<std::string, std::vector<zip::SZipEntry>> Archives;

// Mirrors the data2 source folder into the output, keeping each file's path relative to that root.
// The folder must exist: failing to open it counts as an error, not as an empty set of scripts.
bool copyScripts(const fs::path& sources, const fs::path& output, std::string& error)
{
    const fs::path root = sources / "data2";
    std::error_code code;
    // The iterator advances through increment(code) because ++ would throw. An error ends the loop
    // just as reaching the end does, so code has to be tested again afterwards to tell the two
    // apart.
    for (fs::recursive_directory_iterator it(root, code), end; !code && it != end;
         it.increment(code)) {
        if (!it->is_regular_file())
            continue;
        std::string bytes;
        if (!readFile(it->path(), bytes, error) ||
            !writeFile(output / "data2" / fs::relative(it->path(), root), bytes.data(),
                       bytes.size(), error))
            return false;
    }
    if (code) {
        error = "cannot list " + root.string();
        return false;
    }
    return true;
}

bool writeStrings(const fs::path& sources, const fs::path& output, std::string& error)
{
    const fs::path folder = output / "data2" / "text";
    std::error_code code;
    fs::create_directories(folder, code);
    for (const char* sheet : Sheets) {
        const fs::path source = sources / "strings" / (std::string(sheet) + ".txt");
        std::string text, message;
        strings::SStringTable table;
        if (!readFile(source, text, error))
            return false;
        if (!strings::StringTableWriter::parse(text, table, message)) {
            // The parser is given only the text, so the file's path is put in front of its message
            // here.
            error = source.string() + ": " + message;
            return false;
        }
        if (!strings::StringTableWriter::writeSheet(table, folder.string(), sheet, error))
            return false;
    }
    return true;
}

//! The painted pictures of pictures.txt, when there is one, each packed
//! into data3.pak where the menus' texture loader finds it.
bool paintPictures(const fs::path& sources, PictureSource::Pictures& pictures, Archives& archives,
                   std::string& error)
{
    const fs::path list = sources / "pictures.txt";
    std::error_code code;
    // The list is optional: without it pictures stays empty, and writeMovies then packs every
    // movie image itself.
    if (!fs::exists(list, code))
        return true;
    std::string text;
    if (!readFile(list, text, error) || !PictureSource::parse(text, list.string(), pictures, error))
        return false;
    for (const auto& picture : pictures) {
        archives["data3.pak"].emplace_back(ContentBuilder::TexturePath + picture.first,
                                           ContentBuilder::targa(picture.second.Width,
                                                                 picture.second.Height,
                                                                 picture.second.Pixels),
                                           8);
    }
    return true;
}

// Compiles each .menu file directly inside movies/ into data2/gfx/2d/<Folder>/<stem>.S, where the
// folder comes from the parsed description and the stem from the file name. Needs the pictures
// filled by paintPictures, both to build the movie and to know which images are already packed.
bool writeMovies(const fs::path& sources, const fs::path& output,
                 const PictureSource::Pictures& pictures, Archives& archives, std::string& error)
{
    std::error_code code;
    for (fs::directory_iterator it(sources / "movies", code), end; !code && it != end;
         it.increment(code)) {
        const fs::path& path = it->path();
        if (path.extension() != ".menu")
            continue;
        std::string text;
        SMovieDescription movie;
        if (!readFile(path, text, error) ||
            !SMovieDescription::parse(text, path.string(), movie, error))
            return false;
        const fs::path file =
            output / "data2" / "gfx" / "2d" / movie.Folder / (path.stem().string() + ".S");
        if (!writeFile(file, movie.builder(pictures).bytes(), error))
            return false;
        // Pictures that are not painted are packed as the movie shows them.
        std::vector<SMovieImage> images = movie.Images;
        // The copies made for list pictures are images in their own right, so they join the
        // movie's own images and get a texture entry too.
        for (const SMovieDescription::SListPictures& list : movie.ListPictures) {
            const std::vector<SMovieImage> copies = movie.listImages(list);
            images.insert(images.end(), copies.begin(), copies.end());
        }
        for (const SMovieImage& image : images) {
            // paintPictures has already packed this name. A second entry would come later in the
            // archive list, and writeArchives would keep it instead of the painted one.
            if (pictures.count(image.Name))
                continue;
            archives["data3.pak"].emplace_back(
                ContentBuilder::TexturePath + image.Name,
                ContentBuilder::targa(image.Width, image.Height, image.pixels()), 8);
        }
    }
    if (code) {
        error = "cannot list " + (sources / "movies").string();
        return false;
    }
    return true;
}

//! Reads one of the content's lists, a line at a time.
bool readList(const fs::path& sources, const char* name, const ManifestReader::LineHandler& handler,
              std::string& error)
{
    std::string text;
    const fs::path list = sources / name;
    // The handler runs only if the file could be read; otherwise the error already names the list.
    return readFile(list, text, error) && ManifestReader::read(text, list.string(), handler, error);
}

bool writeSounds(const fs::path& sources, const fs::path& output, std::string& error)
{
    return readList(
        sources, "sounds.txt",
        [&](const std::vector<std::string>& w, std::string& message) {
            long frequency, length;
            // The word count is tested first, so the later operands never index past a short line.
            if (w.size() != 3 || !ManifestReader::plainName(w[0]) ||
                !ManifestReader::number(w[1], 20, 20000, frequency) ||
                !ManifestReader::number(w[2], 1, 60000, length)) {
                message = "expected: <name> <frequency 20-20000 Hz> <length 1-60000 ms>";
                return false;
            }
            return writeFile(
                output / "data2" / "sounds" / (w[0] + ".snd"),
                ContentBuilder::tone(static_cast<int>(frequency), static_cast<int>(length)),
                message);
        },
        error);
}

bool copyFonts(const fs::path& sources, const fs::path& output, std::string& error)
{
    return readList(
        sources, "fonts.txt",
        [&](const std::vector<std::string>& w, std::string& message) {
            std::string bytes;
            // A line without a third word keeps 100, which skips scaleFont and copies the font
            // byte for byte.
            long percent = 100;
            if (w.size() < 2 || w.size() > 3 || !ManifestReader::plainName(w[0]) ||
                (w.size() == 3 && !ManifestReader::number(w[2], 50, 400, percent))) {
                message = "expected: <font name> <font file> [<glyph size 50-400 %>]";
                return false;
            }
            // The font file is opened by the path as written in the list, so a relative one is
            // resolved against the working directory, not the sources folder.
            return readFile(w[1], bytes, message) &&
                   (percent == 100 || ContentBuilder::scaleFont(bytes, percent, message)) &&
                   writeFile(output / "fonts" / (w[0] + ".ttf"), bytes.data(), bytes.size(),
                             message);
        },
        error);
}

// Adds one single-colour image per line of textures.txt to the archive the line names. It only
// queues entries; writeArchives decides between entries of the same path.
bool listTextures(const fs::path& sources, Archives& archives, std::string& error)
{
    return readList(
        sources, "textures.txt",
        [&](const std::vector<std::string>& w, std::string& message) {
            long size[2], rgb[3];
            bool ok = w.size() == 7 && (w[0] == "data.pak" || w[0] == "data3.pak") &&
                      ManifestReader::plainPath(w[1]);
            // Both loops stop once ok is false, so a line with the wrong word count is never
            // indexed and size and rgb are used only when fully set.
            for (int i = 0; ok && i < 2; ++i)
                ok = ManifestReader::number(w[2 + i], 1, 1024, size[i]);
            for (int i = 0; ok && i < 3; ++i)
                ok = ManifestReader::number(w[4 + i], 0, 255, rgb[i]);
            if (!ok) {
                message = "expected: data.pak|data3.pak <entry path> <width> <height> <r> <g> <b>"
                          " (sizes 1-1024, channels 0-255)";
                return false;
            }
            SMovieImage image;
            image.Width = static_cast<uint16_t>(size[0]);
            image.Height = static_cast<uint16_t>(size[1]);
            image.Color = {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                           static_cast<uint8_t>(rgb[2]), 255};
            archives[w[0]].emplace_back(
                w[1], ContentBuilder::targa(image.Width, image.Height, image.pixels()), 8);
            return true;
        },
        error);
}

//! Every scenes/<path>.scene as data/gfx/3d/<path>.bdae in data.pak; its
//! images must be textures of data.pak in the same folder.
bool writeScenes(const fs::path& sources, Archives& archives, std::string& error)
{
    const fs::path root = sources / "scenes";
    std::set<std::string> entries;
    // A snapshot of the textures queued so far, against which image references are checked. It is
    // why listTextures must run before this step.
    for (const zip::SZipEntry& entry : archives["data.pak"])
        entries.insert(entry.Name);
    std::error_code code;
    if (!fs::exists(root, code))
        return true;
    std::vector<std::string> scenes;
    for (fs::recursive_directory_iterator it(root, code), end; !code && it != end;
         it.increment(code)) {
        if (it->is_regular_file() && it->path().extension() == ".scene")
            scenes.push_back(fs::relative(it->path(), root).generic_string());
    }
    if (code) {
        error = "cannot list " + root.string();
        return false;
    }
    // Directory order is unspecified. Sorting gives the same entry order, and the same first
    // failing scene, on every run.
    std::sort(scenes.begin(), scenes.end());
    for (const std::string& scene : scenes) {
        // The 6 is the length of ".scene": "a/b.scene" becomes "data/gfx/3d/a/b.bdae", and its
        // folder, with the closing slash, is "data/gfx/3d/a/".
        const std::string written =
            ContentBuilder::ScenePath + scene.substr(0, scene.size() - 6) + ".bdae";
        const std::string folder = written.substr(0, written.rfind('/') + 1);
        scene::SceneSourceReader reader(
            [&](const std::string& path, std::string& text) {
                // The reader's callback can report only success or failure, so the detailed
                // message is dropped here.
                std::string ignored;
                return readFile(root / path, text, ignored);
            },
            (root / "").string(),
            [&](const std::string& file) { return entries.count(folder + file) > 0; });
        scene::SSceneSource source;
        if (!reader.read(scene, source, error))
            return false;
        archives["data.pak"].emplace_back(
            written, bdae::CSceneWriter::write(scene::SceneAssembler::assemble(source)), 8);
    }
    return true;
}

// Writes both archives even when one has gathered no entries, since looking up a missing name
// creates an empty list. The entries are moved out, so the map's contents are spent afterwards.
bool writeArchives(const fs::path& output, Archives& archives, std::string& error)
{
    for (const char* name : {"data.pak", "data3.pak"}) {
        zip::ZipBuilder zip;
        // A path packed twice keeps its last content: textures.txt comes
        // after the movies' pictures, so its colours win.
        std::vector<zip::SZipEntry>& entries = archives[name];
        std::map<std::string, size_t> last;
        // Later indices overwrite earlier ones: if a path stands at 0 and 3, last holds 3, so
        // entry 0 is skipped and entry 3 is added at its own place.
        for (size_t i = 0; i < entries.size(); ++i)
            last[entries[i].Name] = i;
        for (size_t i = 0; i < entries.size(); ++i) {
            // The name is read before the entry is moved from, and no later pass looks at that
            // entry again.
            if (last[entries[i].Name] == i)
                zip.add(std::move(entries[i]));
        }
        if (!writeFile(output / name, zip.build(), error))
            return false;
    }
    return true;
}

} // namespace

bool ContentBuilder::build(const std::string& sources, const std::string& output,
                           std::string& error)
{
    Archives archives;
    PictureSource::Pictures pictures;
    // The order matters: writeMovies needs the parsed pictures, listTextures must follow it to
    // override its images, writeScenes checks against the listed textures, and writeArchives needs
    // all entries. A failure skips the later steps but leaves files already written in place.
    return copyScripts(sources, output, error) && writeStrings(sources, output, error) &&
           paintPictures(sources, pictures, archives, error) &&
           writeMovies(sources, output, pictures, archives, error) &&
           writeSounds(sources, output, error) && copyFonts(sources, output, error) &&
           listTextures(sources, archives, error) && writeScenes(sources, archives, error) &&
           writeArchives(output, archives, error) &&
           online::OnlineContent::build(sources, output, error) &&
           promo::PromoContent::build(sources, output, error);
}

namespace
{

// Reads size bytes, at most 4, with the most significant first; the caller makes sure they lie
// inside the string.
uint32_t bigEndian(const std::string& bytes, size_t at, size_t size)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Fills the field from its last byte backwards and drops bits that do not fit: 1365 (0x0555) in
// two bytes becomes 05 55.
void putBigEndian(std::string& bytes, size_t at, size_t size, uint32_t value)
{
    for (size_t i = size; i-- > 0; value >>= 8)
        bytes[at + i] = static_cast<char>(value & 0xFF);
}

//! The sum of the big-endian 32-bit words of the bytes, the last padded with zeros.
uint32_t tableSum(const std::string& bytes, size_t at, size_t length)
{
    // The sum wraps modulo 2^32, as TrueType checksums do. The bytes 01 02 03 04 05 give
    // 0x01020304 + 0x05000000 = 0x06020304.
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < length ? static_cast<uint8_t>(bytes[at + i + k]) : 0u);
        sum += word;
    }
    return sum;
}

} // namespace

// Resizes glyphs without touching their outlines, by changing the units per em in the head table.
// Outlines and advances are measured in those units, so a smaller em draws them larger at the same
// pixel size. Every check comes before the first write, so a false return leaves the font
// unchanged.
bool ContentBuilder::scaleFont(std::string& font, long percent, std::string& error)
{
    if (percent <= 0) {
        error = "glyphs cannot be drawn at " + std::to_string(percent) + " % of their size";
        return false;
    }
    // The offset table: version, table count, then 16-byte records of tag,
    // checksum, offset and length.
    const size_t size = font.size();
    if (size < 12 || bigEndian(font, 0, 4) != 0x00010000) {
        error = "not a TrueType font";
        return false;
    }
    const size_t tables = bigEndian(font, 4, 2);
    // Zero can stand for "not found" because the first record starts at byte 12. The loop bound
    // also keeps each record inside the file, whatever count the header claims.
    size_t record = 0;
    for (size_t i = 0; i < tables && 12 + 16 * (i + 1) <= size; ++i)
        if (font.compare(12 + 16 * i, 4, "head") == 0)
            record = 12 + 16 * i;
    const size_t head = record ? bigEndian(font, record + 8, 4) : 0;
    const size_t length = record ? bigEndian(font, record + 12, 4) : 0;
    // A head table is 54 bytes long. Testing head > size first keeps size - head from wrapping
    // below zero.
    if (!record || length < 54 || head > size || size - head < length) {
        error = "the font has no whole head table";
        return false;
    }
    const long em = static_cast<long>(bigEndian(font, head + 18, 2));
    // Adding half the divisor rounds to the nearest unit: an em of 2048 at 150 % gives (204800 +
    // 75) / 150 = 1365.
    const long scaled = (em * 100 + percent / 2) / percent;
    // TrueType allows 16 to 16384 units per em.
    if (scaled < 16 || scaled > 16384) {
        error = "an em of " + std::to_string(em) + " units cannot be scaled by " +
                std::to_string(percent) + " %";
        return false;
    }
    putBigEndian(font, head + 18, 2, static_cast<uint32_t>(scaled));
    // The head's checksum is taken with its adjustment at zero; the
    // adjustment then makes the whole font sum to 0xB1B0AFBA.
    putBigEndian(font, head + 8, 4, 0);
    // This must precede the next line, because the table record is itself part of the bytes summed
    // for the whole font.
    putBigEndian(font, record + 4, 4, tableSum(font, head, length));
    putBigEndian(font, head + 8, 4, 0xB1B0AFBAu - tableSum(font, 0, size));
    return true;
}

// Builds a complete mono 16-bit WAV file holding a sine wave that fades from its peak towards
// silence.
std::vector<uint8_t> ContentBuilder::tone(int frequency, int milliseconds, int sampleRate)
{
    // The product is taken in 64 bits: 60000 ms at 44100 Hz is 2,646,000,000, more than a 32-bit
    // int holds. A fraction of a sample is cut off.
    const uint32_t samples = static_cast<uint32_t>(int64_t(sampleRate) * milliseconds / 1000);
    const uint32_t dataBytes = samples * 2;
    swf::BitWriter out;
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    out.bytes("RIFF").u32(36 + dataBytes).bytes("WAVE");
    out.bytes("fmt ").u32(16);
    out.u16(1); // linear PCM
    out.u16(1); // mono
    out.u32(static_cast<uint32_t>(sampleRate)).u32(static_cast<uint32_t>(sampleRate) * 2);
    // Two bytes per sample frame, 16 bits per sample; the byte rate above is the sample rate times
    // the same 2.
    out.u16(2).u16(16);
    out.bytes("data").u32(dataBytes);
    // The phase advance per sample in radians: 441 Hz at 44100 Hz gives 2π / 100, a full wave
    // every 100 samples.
    const double step = 2 * 3.14159265358979323846 * frequency / sampleRate;
    for (uint32_t i = 0; i < samples; ++i) {
        // A linear fade keeps the end free of a click.
        const double level = 12000.0 * (samples - i) / samples;
        out.s16(static_cast<int16_t>(std::lround(level * std::sin(step * i))));
    }
    return out.take();
}

// Encodes pixels, given row by row from the top, as an uncompressed 32-bit TGA: an 18-byte header
// followed by the pixel data.
std::vector<uint8_t> ContentBuilder::targa(uint16_t width, uint16_t height,
                                           const std::vector<swf::Rgba>& pixels)
{
    swf::BitWriter out;
    // The third byte, 2, marks uncompressed true colour; the zeros mean no ID field, no colour map
    // and an origin of 0, 0.
    out.bytes(std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    out.u16(width).u16(height);
    out.u8(32);
    out.u8(0x28); // top row first, 8 alpha bits
    // Widening width first keeps the product from overflowing int for large 16-bit sizes. Pixels
    // beyond width times height are left out.
    for (size_t i = 0; i < size_t(width) * height && i < pixels.size(); ++i) {
        const swf::Rgba& p = pixels[i];
        // TGA stores the channels as blue, green, red, alpha.
        out.u8(p.B).u8(p.G).u8(p.R).u8(p.A);
    }
    return out.take();
}

} // namespace tools::content
