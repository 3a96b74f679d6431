// The header-only libraries' code for the window in the browser (the desktop links Debian's builds of them).
// tinygltf brings stb_image's and stb_image_write's code in with its own.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
