/*
 * Checks when render_cache::is_valid tells the caller to record a text character again. The call
 * also updates the cache: it answers false once after a change, then true until the glyph texture
 * cache is reset. Field supplies the player, definition and instance that the check needs.
 */
#include "swf/render/render_cache.h"

#include <gtest/gtest.h>

#include "swf/base/smart_ptr.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/generic_character.h"
#include "swf/movie/player.h"
#include "swf/movie/player_context.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"
#include "swf/text/text.h"
#include "tests/support/RecordingRenderHandler.h"

using namespace swfplayer;

namespace
{

//! A text character of a player in the context.
struct Field
{
    explicit Field(player_context* context)
        : Owner(SWF_NEW player(context)), Def(SWF_NEW text_character_def(Owner.get_ptr(), nullptr)),
          Instance(SWF_NEW generic_character(Owner.get_ptr(), Def.get_ptr(), nullptr, 1))
    {}
    // Declared first because the other two are built from it; destruction runs the other way, so
    // the player's reference goes last.
    smart_ptr<player> Owner;
    smart_ptr<text_character_def> Def;
    smart_ptr<character> Instance;
};

} // namespace

TEST(RenderCache, FirstCheckIsInvalidThenValidUntilTheGlyphCacheChanges)
{
    test::RecordingRenderHandler handler;
    player_context context;
    glyph_provider provider(64, 64, false);
    context.m_glyph_provider = &provider;
    {
        // The inner block ends the character and its player while the provider is still in place.
        Field field(&context);
        render_cache cache;
        EXPECT_FALSE(cache.is_valid(field.Instance.get_ptr()));
        EXPECT_TRUE(cache.is_valid(field.Instance.get_ptr()));
        provider.get_texture_cache()->reset();
        EXPECT_FALSE(cache.is_valid(field.Instance.get_ptr())) << "rebuilt once";
        EXPECT_TRUE(cache.is_valid(field.Instance.get_ptr()));
    }
    // The provider is destroyed before the context, so the pointer must not outlast it.
    context.m_glyph_provider = nullptr;
}

TEST(RenderCache, WithoutGlyphCachesOnlyTheFirstCheckIsInvalid)
{
    test::RecordingRenderHandler handler;
    for (player_context* context : {static_cast<player_context*>(nullptr),
                                    static_cast<player_context*>(SWF_NEW player_context)}) {
        // Keeps the context alive until the field, declared later, is gone.
        smart_ptr<player_context> keep = context;
        Field field(context);
        render_cache cache;
        EXPECT_FALSE(cache.is_valid(field.Instance.get_ptr())) << "nothing recorded yet";
        EXPECT_TRUE(cache.is_valid(field.Instance.get_ptr()));
        EXPECT_TRUE(cache.is_valid(field.Instance.get_ptr()));
    }
}
