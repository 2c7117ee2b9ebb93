/*
 * Wraps the block in a long-form tag 82, behind a 32-bit 1 and the name "b", and opens those bytes
 * as a file. A stream then steps over the two fields, so that the abc_def starts reading at the
 * block's first byte.
 */
#include "tests/support/AbcBlock.h"

#include "swf/base/bq_file.h"
#include "swf/base/stream.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/movie_def_impl.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/BitWriter.h"

namespace test
{

swfplayer::smart_ptr<swfplayer::abc_def> readAbcBlock(const std::vector<uint8_t>& block,
                                                      swfplayer::player* owner)
{
    using namespace swfplayer;
    tools::swf::BitWriter tag;
    tag.tag(82, tools::swf::BitWriter().u32(1).string("b").bytes(block).take(), true);
    bq_file* file = MovieFiles::open(tag.take());
    smart_ptr<movie_def_impl> def =
        SWF_NEW movie_def_impl(owner, DO_LOAD_BITMAPS, DO_LOAD_FONT_SHAPES);
    smart_ptr<abc_def> abc = SWF_NEW abc_def(owner);
    {
        // The stream reads from file, so this scope ends its life before the file is deleted.
        stream in(file);
        in.open_tag();
        in.read_u32();
        bq_string name;
        in.read_string(name);
        abc->read(&in, def.get_ptr());
        in.close_tag();
    }
    delete file;
    return abc;
}

} // namespace test
