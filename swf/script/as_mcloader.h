#pragma once

#include "swf/base/array.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/weak_ptr.h"
#include "swf/script/as_object.h"
#include "swf/script/listener.h"

namespace swfplayer
{

class character;
class movie_definition;

//! MovieClipLoader: loads movies into clips and reports the progress to its
//! listeners over the following frames, from its root's advance list.
class as_mcloader : public as_object
{
public:
    //! One loadClip waiting for its movie: the definition, the clip to
    //! replace and the instance made from the movie (null until made or
    //! once it is gone).
    struct request
    {
        smart_ptr<movie_definition> m_def;
        weak_ptr<character> m_target;
        weak_ptr<character> m_instance;
    };

    explicit as_mcloader(player* owner);

    bool is(int class_id) const override
    {
        return class_id == AS_MCLOADER || as_object::is(class_id);
    }
    void advance(float delta_time) override;

    listener& get_listeners() { return m_listeners; }
    array<request>& get_requests() { return m_requests; }

private:
    listener m_listeners;
    array<request> m_requests;
};

void as_global_mcloader_ctor(const fn_call& fn);
void as_mcloader_addlistener(const fn_call& fn);
void as_mcloader_removelistener(const fn_call& fn);
void as_mcloader_loadclip(const fn_call& fn);
void as_mcloader_unloadclip(const fn_call& fn);
void as_mcloader_getprogress(const fn_call& fn);

} // namespace swfplayer
