#pragma once

#include "swf/base/smart_ptr.h"
#include "swf/movie/character_def.h"
#include "swf/render/bitmap_info.h"

namespace swfplayer
{

//! A bitmap of the dictionary: the render handler's picture of an image tag.
class bitmap_character_def : public character_def
{
public:
    bitmap_character_def(player* owner, bitmap_info* bi) : character_def(owner), m_bitmap_info(bi)
    {}

    bool is(int class_id) const override
    {
        return class_id == AS_BITMAP_CHARACTER || character_def::is(class_id);
    }
    bitmap_info* get_bitmap_info() const { return m_bitmap_info.get_ptr(); }

    //! One quad of the bitmap's size in twips, under the instance's world
    //! matrix and colour transform.
    void display(character* instance) override;
    //! Inside the bitmap's rectangle, edges included.
    bool point_test_local(float x, float y) override;
    void get_bound(rect* bound) override;

private:
    smart_ptr<bitmap_info> m_bitmap_info;
};

} // namespace swfplayer
