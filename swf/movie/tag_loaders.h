#pragma once

#include "swf/base/array.h"

namespace swfplayer
{

class action_buffer;
class as_environment;
class movie_definition_sub;
class stream;

//! Reads one tag (the stream stands after its header) into the definition.
typedef void (*loader_function)(stream* in, int tag_type, movie_definition_sub* m);

void register_tag_loader(int tag_type, loader_function loader);
//! Stores the type's loader into *out (when out is not null); false when
//! the type has none.
bool get_tag_loader(int tag_type, loader_function* out);
bool is_tag_loaders_initialized();
//! Registers every tag loader once; clears_tag_loaders lets it run again.
void ensure_loaders_registered();
void clears_tag_loaders();

//! Runs each buffer in order in the environment.
void execute_actions(as_environment* env, const array<const action_buffer*>& actions);

// Loaders of this module; the definition-building ones live with their types.
void end_loader(stream* in, int tag_type, movie_definition_sub* m);
void null_loader(stream* in, int tag_type, movie_definition_sub* m);
void set_background_color_loader(stream* in, int tag_type, movie_definition_sub* m);
void jpeg_tables_loader(stream* in, int tag_type, movie_definition_sub* m);
void frame_label_loader(stream* in, int tag_type, movie_definition_sub* m);
void export_loader(stream* in, int tag_type, movie_definition_sub* m);
void import_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_enable_debugger_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_video_loader(stream* in, int tag_type, movie_definition_sub* m);
void video_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_tabindex_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_file_attribute_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_csm_textsetting_loader(stream* in, int tag_type, movie_definition_sub* m);
void symbol_class_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_metadata_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_scene_loader(stream* in, int tag_type, movie_definition_sub* m);
void sprite_loader(stream* in, int tag_type, movie_definition_sub* m);
void place_object_2_loader(stream* in, int tag_type, movie_definition_sub* m);
void remove_object_2_loader(stream* in, int tag_type, movie_definition_sub* m);

//! Nested DefineSprite tags read at most this deep.
const int s_max_sprite_nesting = 16;

} // namespace swfplayer
