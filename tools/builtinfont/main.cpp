// Draws the engine's built-in GUI font: a 128 × 128, 4-bit Windows bitmap
// whose glyph cells are framed by marker pixels, written out as a C++ source
// that defines BuiltInFontData and BuiltInFontDataSize.
//
//   builtinfont <font.ttf> <output.cpp>
//
// Characters 32 to 126 and the Latin letters of latinLetters() come from the
// given TrueType font (DejaVu Sans Mono), rendered monochrome; the skin's icons
// (sprites 225 to 246, characters 257 to 278) are drawn here. The source also
// names a character that shows the dotted cell of characters without a glyph. The tool uses
// FreeType and the standard library only, so the engine can be built after it.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

const int Size = 128;
// Glyph rows of a band; its lower-right markers lie on the row below. Ten bands
// fit in 128 rows only when some start on the marker row of the band above:
// the first SharedRows band changes, between bands of ASCII text whose cells
// seldom meet the markers above them, do so.
const int CellHeight = 12;
const int SharedRows = 2;
const int Baseline = 10;  // rows above the baseline in a cell: room for capital accents
const int PixelSize = 10; // FreeType pixel size: 6 pixels advance
const int TextWidth = 6;
const int IconWidth = 10; // centred on column 5, as the skin centres sprites

enum Colour : uint8_t
{
    Black = 0,
    Red = 1,
    Green = 2,
    Yellow = 3,
    White = 4
};

struct Image
{
    std::vector<uint8_t> Pixels = std::vector<uint8_t>(Size * Size, Green);
    void set(int x, int y, Colour c)
    {
        if (x >= 0 && y >= 0 && x < Size && y < Size)
            Pixels[y * Size + x] = c;
    }
};

// The glyph of one cell: its advance and the pixels it inks.
struct Glyph
{
    int Width;
    std::vector<std::pair<int, int>> Ink;
};

// A glyph being drawn: its pixels stay inside the cell and off its marker.
struct Cell
{
    Glyph* Target;
    void glyph(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= Target->Width || y >= CellHeight || (x == 0 && y == 0))
            return;
        Target->Ink.emplace_back(x, y);
    }
    void row(int y, int x0, int x1) const
    {
        for (int x = x0; x <= x1; ++x)
            glyph(x, y);
    }
    void column(int x, int y0, int y1) const
    {
        for (int y = y0; y <= y1; ++y)
            glyph(x, y);
    }
};

using Painter = std::function<void(const Cell&)>;

// The characters beyond ASCII drawn from the TrueType font: the Latin-1 letters
// and marks that French, German, Italian and Spanish type, and the French
// ligatures. Every other character up to the last of them gets a thin dotted
// cell; C1 controls and the no-break space stay blank.
std::set<unsigned> latinLetters()
{
    const char32_t* const letters = U"¡¿ÀÁÂÄÆÇÈÉÊËÌÍÎÏÑÒÓÔÖÙÚÛÜßàáâäæçèéêëìíîïñòóôöùúûüÿŒœ";
    std::set<unsigned> codes;
    for (const char32_t* c = letters; *c; ++c)
        codes.insert(static_cast<unsigned>(*c));
    return codes;
}

// Icons are centred on pixel (5, 6) of their cell, which the skin places on
// the icon's position.
void triangleUp(const Cell& c, int top, int rows)
{
    for (int i = 0; i < rows; ++i)
        c.row(top + i, 5 - i, 5 + i);
}
void triangleDown(const Cell& c, int top, int rows)
{
    for (int i = 0; i < rows; ++i)
        c.row(top + i, 5 - (rows - 1 - i), 5 + (rows - 1 - i));
}
void triangleLeft(const Cell& c, int left, int cols)
{
    for (int i = 0; i < cols; ++i)
        c.column(left + i, 6 - i, 6 + i);
}
void triangleRight(const Cell& c, int left, int cols)
{
    for (int i = 0; i < cols; ++i)
        c.column(left + i, 6 - (cols - 1 - i), 6 + (cols - 1 - i));
}
void box(const Cell& c, int x0, int y0, int x1, int y1)
{
    c.row(y0, x0, x1);
    c.row(y1, x0, x1);
    c.column(x0, y0, y1);
    c.column(x1, y0, y1);
}

std::vector<Painter> icons()
{
    return {
        // 225 window maximize: a window with a thick title bar
        [](const Cell& c) {
            box(c, 2, 3, 8, 9);
            c.row(4, 2, 8);
        },
        // 226 window restore: two overlapping windows
        [](const Cell& c) {
            box(c, 4, 2, 9, 6);
            c.row(3, 4, 9);
            box(c, 1, 5, 6, 10);
            c.row(6, 1, 6);
        },
        // 227 window close: a cross
        [](const Cell& c) {
            for (int i = 0; i < 7; ++i) {
                c.row(3 + i, 2 + i, 3 + i);
                c.row(3 + i, 7 - i, 8 - i);
            }
        },
        // 228 window minimize: a bar at the bottom
        [](const Cell& c) {
            c.row(8, 2, 8);
            c.row(9, 2, 8);
        },
        // 229 cursor up, 230 down, 231 left, 232 right
        [](const Cell& c) { triangleUp(c, 4, 4); },
        [](const Cell& c) { triangleDown(c, 5, 4); },
        [](const Cell& c) { triangleLeft(c, 3, 4); },
        [](const Cell& c) { triangleRight(c, 4, 4); },
        // 233 check box checked: a tick
        [](const Cell& c) {
            for (int i = 0; i < 3; ++i)
                c.column(2 + i, 5 + i, 7 + i);
            for (int i = 0; i < 4; ++i)
                c.column(5 + i, 6 - 2 * i, 8 - 2 * i);
        },
        // 234 drop down
        [](const Cell& c) { triangleDown(c, 5, 4); },
        // 235 small cursor up, 236 small cursor down
        [](const Cell& c) { triangleUp(c, 5, 3); },
        [](const Cell& c) { triangleDown(c, 5, 3); },
        // 237 radio button checked: a dot
        [](const Cell& c) {
            c.row(4, 4, 6);
            c.row(5, 3, 7);
            c.row(6, 3, 7);
            c.row(7, 3, 7);
            c.row(8, 4, 6);
        },
        // 238 more left, 239 more right, 240 more up, 241 more down
        [](const Cell& c) { triangleLeft(c, 4, 3); },
        [](const Cell& c) { triangleRight(c, 4, 3); },
        [](const Cell& c) { triangleUp(c, 5, 3); },
        [](const Cell& c) { triangleDown(c, 5, 3); },
        // 242 window resize: a grip of diagonals
        [](const Cell& c) {
            for (int d = 0; d < 3; ++d)
                for (int i = 0; i <= 2 * d + 1; ++i)
                    c.glyph(9 - i, 9 - (2 * d + 1) + i);
        },
        // 243 expand: a plus in a box, 244 collapse: a minus in a box
        [](const Cell& c) {
            box(c, 1, 2, 9, 10);
            c.row(6, 3, 7);
            c.column(5, 4, 8);
        },
        [](const Cell& c) {
            box(c, 1, 2, 9, 10);
            c.row(6, 3, 7);
        },
        // 245 file: a page with a folded corner
        [](const Cell& c) {
            c.row(1, 2, 6);
            c.column(2, 1, 11);
            c.row(11, 2, 8);
            c.column(8, 3, 11);
            c.column(6, 1, 3);
            c.row(3, 6, 8);
            c.glyph(7, 2);
        },
        // 246 directory: a folder
        [](const Cell& c) {
            c.row(2, 1, 4);
            c.column(1, 2, 10);
            c.glyph(5, 3);
            c.row(4, 5, 9);
            c.row(10, 1, 9);
            c.column(9, 4, 10);
            c.row(5, 1, 9);
        },
    };
}

Glyph paint(int width, const Painter& painter)
{
    Glyph glyph{width, {}};
    painter(Cell{&glyph});
    return glyph;
}

bool drawText(FT_Face face, unsigned code, const Cell& cell)
{
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
        return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return false;
    const int left = face->glyph->bitmap_left;
    const int top = Baseline - face->glyph->bitmap_top;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        for (unsigned x = 0; x < bitmap.width; ++x)
            if (row[x >> 3] & (0x80 >> (x & 7)))
                cell.glyph(left + static_cast<int>(x), top + static_cast<int>(y));
    }
    return true;
}

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<uint8_t> bitmapFile(const Image& image)
{
    const uint32_t palette[5] = {0x000000, 0xFF0000, 0x18FF00, 0xFFFF00, 0xFFFFFF};
    const uint32_t pixelBytes = Size * Size / 2;
    const uint32_t offset = 14 + 40 + 5 * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + pixelBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, Size);
    put32(out, Size);
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, pixelBytes);
    put32(out, 2915);
    put32(out, 2915);
    put32(out, 5);
    put32(out, 5);
    for (uint32_t rgb : palette) {
        out.push_back(rgb & 0xFF);
        out.push_back((rgb >> 8) & 0xFF);
        out.push_back((rgb >> 16) & 0xFF);
        out.push_back(0);
    }
    for (int y = Size - 1; y >= 0; --y)
        for (int x = 0; x < Size; x += 2)
            out.push_back(static_cast<uint8_t>(image.Pixels[y * Size + x] << 4 |
                                               image.Pixels[y * Size + x + 1]));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: builtinfont <font.ttf> <output.cpp>\n");
        return 2;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "builtinfont: FreeType does not start\n");
        return 1;
    }
    FT_Face face;
    if (FT_New_Face(library, argv[1], 0, &face) || FT_Set_Pixel_Sizes(face, 0, PixelSize)) {
        std::fprintf(stderr, "builtinfont: cannot open %s\n", argv[1]);
        FT_Done_FreeType(library);
        return 1;
    }

    Image image;
    int x = 0;
    int y = 0;
    int bandChanges = 0;
    bool ok = true;
    // Places the next cell, opening a new band when the row is full: the
    // lower-right marker of the last cell must stay inside the image. On a
    // band's top row, which holds the markers of the band above, a cell moves
    // right until neither its upper-left marker nor its pixels meet one.
    auto place = [&](const Glyph& glyph) {
        const auto fits = [&] {
            if (image.Pixels[y * Size + x] == Red)
                return false;
            for (const auto& p : glyph.Ink)
                if (p.second == 0 && image.Pixels[y * Size + x + p.first] == Red)
                    return false;
            return true;
        };
        while (ok) {
            if (x + glyph.Width > Size - 1) {
                x = 0;
                y += bandChanges++ < SharedRows ? CellHeight : CellHeight + 1;
            }
            if (y + CellHeight > Size - 1)
                ok = false;
            else if (fits())
                break;
            else
                ++x;
        }
        if (!ok)
            return;
        image.set(x, y, Yellow);
        image.set(x + glyph.Width, y + CellHeight, Red);
        for (const auto& p : glyph.Ink)
            image.set(x + p.first, y + p.second, White);
        x += glyph.Width;
    };

    const Glyph blank{1, {}};
    const Glyph unknown = paint(1, [](const Cell& c) {
        for (int row = 2; row <= 10; row += 2)
            c.glyph(0, row);
    });
    const auto text = [&](unsigned code) {
        Glyph glyph{TextWidth, {}};
        if (!drawText(face, code, Cell{&glyph})) {
            std::fprintf(stderr, "builtinfont: no glyph for %u\n", code);
            ok = false;
        }
        return glyph;
    };
    const std::set<unsigned> letters = latinLetters();
    // The first character that shows the dotted cell: text draws it in place
    // of the icons' characters.
    unsigned mark = 161;
    while (letters.count(mark))
        ++mark;
    place(Glyph{TextWidth, {}});
    unsigned code = 33;
    for (; code <= 126; ++code)
        place(text(code));
    for (; code <= 160; ++code)
        place(blank);
    for (; code <= 256; ++code)
        place(letters.count(code) ? text(code) : unknown);
    for (const Painter& painter : icons())
        place(paint(IconWidth, painter));
    code += static_cast<unsigned>(icons().size());
    for (const unsigned last = *letters.rbegin(); code <= last; ++code)
        place(letters.count(code) ? text(code) : unknown);

    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) {
        std::fprintf(stderr, "builtinfont: the glyphs do not fit\n");
        return 1;
    }

    // The first row leads with the marker colours the loader reads: the
    // upper-left corner, the lower-right corner and the background.
    image.set(1, 0, Red);
    image.set(2, 0, Green);

    const std::vector<uint8_t> bytes = bitmapFile(image);
    std::ofstream out(argv[2]);
    out << "// Generated by tools/builtinfont from DejaVu Sans Mono; do not edit.\n"
           "#include \"engine/gui/BuiltInFont.h\"\n\n"
           "namespace viz\n{\nnamespace gui\n{\n\n"
           "const u8 BuiltInFontData[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        out << (i % 16 ? " " : "\n    ") << static_cast<unsigned>(bytes[i]) << ",";
    }
    out << "\n};\n\nconst u32 BuiltInFontDataSize = " << bytes.size()
        << ";\n\nconst u32 BuiltInFontMarkCharacter = " << mark
        << ";\n\n} // namespace gui\n} // namespace viz\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "builtinfont: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
