#pragma once

namespace viz::video
{
class ITexture;
}

namespace swfplayer
{

class bitmap_character_def;
class bq_string;
class membuf;
class movie_definition_sub;
class stream;

//! The size of the path buffer every texture loader is handed, terminator
//! included: a loader writes at most this many bytes into it.
const int texture_path_size = 1024;

//! The embedder's loader of an engine texture for an exported bitmap; it
//! writes the path it used into the path buffer of texture_path_size bytes.
typedef viz::video::ITexture* (*texture_loader_callback)(const char* name, int width, int height,
                                                         char* path);

void register_texture_loader_callback(texture_loader_callback callback);
//! The registered texture loader, or null.
texture_loader_callback get_texture_loader_callback();

void define_bits_jpeg_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_bits_jpeg2_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_bits_jpeg3_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_bits_lossless_2_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_native_image_loader(stream* in, int tag_type, movie_definition_sub* m);

//! Inflates a zlib stream read from the rest of the current tag into the
//! buffer, at most size bytes; stops at the stream's end, a zlib error or the
//! end of the tag. The buffer ends up holding what came out, which it
//! answers.
int inflate_wrapper(stream* in, membuf& out, int size);

//! Offers an exported bitmap to the texture loader, which may give it an
//! engine texture found by the export name.
void substitute_bitmap_character(const bq_string& name, bitmap_character_def* def,
                                 movie_definition_sub* m);

} // namespace swfplayer
