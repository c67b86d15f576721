// The Ogg Vorbis decoder's implementation, compiled once for both audio backends.
#include <stb_vorbis.h>
