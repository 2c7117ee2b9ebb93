/*
 * Loads movies for scripts and reports their progress to listeners. as_mcloader_loadclip creates
 * the movie definition and queues a request; the rest happens in advance, which polls each
 * request, puts the movie in the place of its target once a frame is loaded, and drops the request
 * when its bytes are in. An advance that finds the queue empty takes the loader off its root's
 * frame listeners, where adding a listener had put it.
 */
#include "swf/script/as_mcloader.h"

#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/movie_folder.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/as_environment.h"
#include "swf/script/event_id.h"
#include "swf/script/fn_call.h"

namespace swfplayer
{

namespace
{

as_mcloader* loader_of(const fn_call& fn)
{
    return fn.this_ptr && fn.this_ptr->is(AS_MCLOADER) ? static_cast<as_mcloader*>(fn.this_ptr)
                                                       : nullptr;
}

int loaded_bytes(movie_definition* def)
{
    // Definitions of another class report 0 here and in file_bytes, so advance finds 0 < 0 false
    // and completes their request in its first pass.
    return def->is(AS_MOVIE_DEF_IMPL) ? static_cast<movie_def_impl*>(def)->get_loaded_bytes() : 0;
}

int file_bytes(movie_definition* def)
{
    return def->is(AS_MOVIE_DEF_IMPL) ? static_cast<movie_def_impl*>(def)->get_file_bytes() : 0;
}

int loaded_frames(movie_definition* def)
{
    return def->is(AS_MOVIE_DEFINITION_SUB)
               ? static_cast<movie_definition_sub*>(def)->get_loading_frame()
               : 0;
}

//! addListener and removeListener: true with exactly one argument. Adding
//! is what puts the loader in its root's advance list.
void change_listeners(const fn_call& fn, bool add)
{
    as_mcloader* loader = loader_of(fn);
    if (!loader)
        return;
    if (fn.nargs != 1) {
        fn.result->set_bool(false);
        return;
    }
    as_object* obj = fn.arg(0).to_object();
    if (!add) {
        loader->get_listeners().remove(obj);
        // The answer is true even if the object was not in the list.
        fn.result->set_bool(true);
        return;
    }
    loader->get_listeners().add(obj);
    fn.result->set_bool(true);
    if (root* r = loader->get_root())
        r->get_frame_listeners().add(loader);
}

} // namespace

as_mcloader::as_mcloader(player* owner) : as_object(owner)
{
    builtin_member("addListener", as_value(as_mcloader_addlistener));
    builtin_member("removeListener", as_value(as_mcloader_removelistener));
    builtin_member("loadClip", as_value(as_mcloader_loadclip));
    builtin_member("unloadClip", as_value(as_mcloader_unloadclip));
    builtin_member("getProgress", as_value(as_mcloader_getprogress));
}

void as_mcloader::advance(float)
{
    // A listener may drop the last reference to this loader.
    smart_ptr<as_mcloader> keep(this);
    if (m_requests.size() == 0) {
        if (root* r = get_root())
            r->get_frame_listeners().remove(this);
        return;
    }
    // Listeners may call loadClip, which grows the array: requests are
    // reached by index after every notification, never through a reference.
    int i = 0;
    while (i < m_requests.size()) {
        // The counted copy keeps the definition alive for this pass, whatever listeners do to the
        // queue.
        smart_ptr<movie_definition> def = m_requests[i].m_def;
        array<as_value> args;
        args.push_back(as_value(static_cast<as_object*>(m_requests[i].m_instance.get_ptr())));
        // One loaded frame is enough to place the movie, so the swap doesn't wait for the whole
        // file; the instance test keeps a placed movie from being placed again.
        if (loaded_frames(def.get_ptr()) >= 1 && !m_requests[i].m_instance) {
            if (character* target = m_requests[i].m_target.get_ptr())
                m_requests[i].m_instance = target->replace_me(def.get_ptr());
            m_listeners.notify(event_id(event_id::ON_LOAD_INIT, &args));
        }
        const int loaded = loaded_bytes(def.get_ptr());
        const int total = file_bytes(def.get_ptr());
        // The array grows from one value to three, so the progress and complete events carry the
        // clip, the loaded bytes and the total.
        args.push_back(as_value(loaded));
        args.push_back(as_value(total));
        m_listeners.notify(event_id(event_id::ON_LOAD_PROGRESS, &args));
        // An unfinished request stays queued: at 400 of 1000 bytes the index moves on, and the
        // next advance asks again.
        if (loaded < total) {
            ++i;
            continue;
        }
        m_listeners.notify(event_id(event_id::ON_LOAD_COMPLETE, &args));
        // The index is not raised after a removal, because the request that moves into the freed
        // position has yet to be handled.
        m_requests.remove_at(i);
    }
}

void as_global_mcloader_ctor(const fn_call& fn)
{
    fn.result->set_as_object(SWF_NEW as_mcloader(fn.get_player()));
}

void as_mcloader_addlistener(const fn_call& fn)
{
    change_listeners(fn, true);
}

void as_mcloader_removelistener(const fn_call& fn)
{
    change_listeners(fn, false);
}

void as_mcloader_loadclip(const fn_call& fn)
{
    // The counted pointer keeps the loader alive while listeners are notified below, since they
    // may drop the script's last reference to it.
    smart_ptr<as_mcloader> loader = loader_of(fn);
    if (!loader)
        return;
    // False stands until the request is queued and announced, so the failure paths below can
    // simply return.
    fn.result->set_bool(false);
    player* owner = fn.get_player();
    if (fn.nargs != 2 || !owner)
        return;
    array<as_value> args;
    args.push_back(as_value());
    const bq_string url = fn.arg(0).to_bq_string();
    movie_definition* def = nullptr;
    // The folder check comes before the path is resolved and opened. A refused address leaves def
    // null, so listeners get the same error event as for a movie that could not be created.
    if (stays_in_movie_folder(url.c_str()))
        def = owner->create_movie(get_full_url(owner->get_workdir(), url.c_str()).c_str());
    else
        log_error("can't load '%s': it lies outside the movie's folder\n", url.c_str());
    if (!def) {
        args.push_back(as_value("URLNotFound"));
        loader->get_listeners().notify(event_id(event_id::ON_LOAD_ERROR, &args));
        return;
    }
    as_object* target = fn.env ? fn.env->find_target(fn.arg(1)) : nullptr;
    as_mcloader::request r;
    // If the target is not a character, m_target stays empty: the movie still loads and reports
    // progress, but advance has nothing to replace.
    r.m_def = def;
    if (target && target->is(AS_CHARACTER))
        r.m_target = static_cast<character*>(target);
    // Queuing comes before the start event, so a listener that calls loadClip from that event gets
    // its request placed behind this one.
    loader->get_requests().push_back(r);
    loader->get_listeners().notify(event_id(event_id::ON_LOAD_START, &args));
    fn.result->set_bool(true);
}

void as_mcloader_unloadclip(const fn_call& fn)
{
    if (!loader_of(fn))
        return;
    if (fn.nargs != 1 || !fn.env) {
        fn.result->set_bool(false);
        return;
    }
    fn.env->load_file("", fn.arg(0));
    fn.result->set_bool(true);
}

void as_mcloader_getprogress(const fn_call& fn)
{
    // Null remains the answer unless the single argument is a sprite.
    fn.result->set_as_object(nullptr);
    as_object* obj = fn.nargs == 1 ? fn.arg(0).to_object() : nullptr;
    if (!obj || !obj->is(AS_SPRITE))
        return;
    const sprite_instance* clip = static_cast<sprite_instance*>(obj);
    smart_ptr<as_object> progress(SWF_NEW as_object(fn.get_player()));
    // The counts are taken at the time of the call; a script must ask again to see later progress.
    progress->set_member("bytesLoaded", as_value(clip->get_loaded_bytes()));
    progress->set_member("bytesTotal", as_value(clip->get_file_bytes()));
    fn.result->set_as_object(progress.get_ptr());
}

} // namespace swfplayer
