// Reads the input as the body of a DefineShape tag (the first byte picks the
// version), then tessellates the shape at a few scales and hit-tests it, as
// drawing and the mouse would, without a renderer.
#include "tests/fuzz/FuzzTarget.h"

#include "swf/base/bq_file.h"
#include "swf/base/cxform.h"
#include "swf/base/matrix.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/shape_character_def.h"
#include "swf/render/mesh_set.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/BitWriter.h"
#include "tools/swf/Shape.h"

using namespace swfplayer;

namespace
{

// Turns raw bytes into a shape and exercises it. The first byte picks a tag type from this table,
// the rest is wrapped as a tag of that type and parsed through a stream into a shape definition,
// which is then displayed at three scales and hit-tested over its bounds. The seed writer stores
// indices into this table, so the order of the entries and its index expression must change
// together.
const uint16_t s_tag_types[4] = {2, 22, 32, 83};

std::vector<uint8_t> tag_of(uint16_t type, const std::vector<uint8_t>& body)
{
    return tools::swf::BitWriter().tag(type, body, true).take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // A first byte of 6 gives 6 % 4 = 2, hence tag 32. Every byte value maps to a valid entry.
    const uint16_t type = s_tag_types[data[0] % 4];
    bq_file* file =
        test::MovieFiles::open(tag_of(type, std::vector<uint8_t>(data + 1, data + size)));
    smart_ptr<shape_character_def> shape = SWF_NEW shape_character_def;
    {
        // The stream works on the file, so its scope closes before the file is deleted.
        stream in(file);
        in.open_tag();
        shape->read(&in, type, true, nullptr);
        in.close_tag();
    }
    delete file;

    // An edge of 400 twips measures 20 at scale 0.05 and 12000 at scale 30, so the same curves are
    // asked for at very different sizes.
    for (float scale : {1.0f, 0.05f, 30.0f}) {
        matrix m;
        m.m[0][0] = m.m[1][1] = scale;
        shape->display(m, cxform::identity, 1, shape->fill_styles, shape->line_styles);
    }
    rect bound;
    shape->get_bound(&bound);
    // A grid of 5 by 5 points that includes the edges and corners of the bounds: a range of 0 to
    // 400 is tested at 0, 100, 200, 300 and 400. The multiplication comes before the division,
    // which keeps the arithmetic in floating point.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            shape->point_test_local(bound.x_min + (bound.x_max - bound.x_min) * i / 4,
                                    bound.y_min + (bound.y_max - bound.y_min) * j / 4);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using tools::swf::Shape;
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<Shape> shapes;
    shapes.push_back(Shape::filledRect({0, 400, 0, 300}, {255, 0, 0}));
    Shape curves(22);
    curves.setFill0(curves.solidFill({0, 255, 0}))
        .setLine(curves.lineStyle(40, {0, 0, 0}))
        .moveTo(0, 0)
        .curveTo(200, -200, 400, 0)
        .curveTo(600, 200, 400, 400)
        .lineTo(0, 0);
    shapes.push_back(curves);
    Shape gradient(83);
    // The inner rectangle comes after a change of styles, so its fill is looked up in a second
    // style list in the middle of the records.
    gradient.setFill1(gradient.linearGradient({}, {{0, {255, 0, 0}}, {255, {0, 0, 255}}}))
        .rectangle({0, 1000, 0, 1000})
        .newStyles()
        .setFill0(gradient.radialGradient({}, {{0, {255, 255, 255}}}))
        .rectangle({200, 800, 200, 800});
    shapes.push_back(gradient);
    Shape bitmap(2);
    // No bitmap with id 7 goes with this seed, so the fill names a character that cannot be found.
    bitmap.setFill0(bitmap.bitmapFill(7, {})).rectangle({0, 100, 0, 100});
    shapes.push_back(bitmap);
    for (const Shape& s : shapes) {
        tools::swf::BitWriter body;
        s.write(body);
        std::vector<uint8_t> seed = body.take();
        // The reverse of the table lookup: tag 32 becomes 2, which the target turns back into 32.
        // Whatever is not 2, 22 or 32 is stored as 3, the entry for 83.
        const int index = s.tagType() == 2 ? 0 : s.tagType() == 22 ? 1 : s.tagType() == 32 ? 2 : 3;
        seed.insert(seed.begin(), uint8_t(index));
        seeds.push_back(seed);
    }
    return seeds;
}
