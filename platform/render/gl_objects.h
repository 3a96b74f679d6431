#pragma once

#include <cstdint>
#include <utility>

namespace limo::render {

// One OpenGL object that deletes itself: made by its constructor, deleted by its destructor, moved but
// never copied, so no pass frees a name by hand or twice. Needs a current GL context for its whole life.
template <void (*Delete)(std::uint32_t)>
class GlName {
  public:
    GlName() = default;
    explicit GlName(std::uint32_t id) : id_(id) {}
    ~GlName() { reset(); }
    GlName(GlName&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    std::uint32_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (id_) Delete(id_);
        id_ = 0;
    }

  private:
    std::uint32_t id_ = 0;
};

void delete_buffer(std::uint32_t id);
void delete_vertex_array(std::uint32_t id);
void delete_texture(std::uint32_t id);
void delete_framebuffer(std::uint32_t id);
void delete_renderbuffer(std::uint32_t id);
void delete_program(std::uint32_t id);

using GlBuffer = GlName<delete_buffer>;
using GlVertexArray = GlName<delete_vertex_array>;
using GlTexture = GlName<delete_texture>;
using GlFramebuffer = GlName<delete_framebuffer>;
using GlRenderbuffer = GlName<delete_renderbuffer>;
using GlProgram = GlName<delete_program>;

GlBuffer make_buffer();
GlVertexArray make_vertex_array();
GlTexture make_texture();
GlFramebuffer make_framebuffer();
GlRenderbuffer make_renderbuffer();
// The bound 2D texture filtered linearly and clamped at its edges.
void filter_linear_clamped();

// A program from a vertex and a fragment shader written for OpenGL 3.3 (WebGL 2 reads them as GLSL ES 3.00);
// `defines` go after the version line. What does not compile or link is written to the error stream.
GlProgram link_program(const char* vertex, const char* fragment, const char* defines = "");
// A uniform's location in `program` (-1: the program has none of that name).
int uniform_at(const GlProgram& program, const char* name);

// A square depth texture that compares as it is sampled (filtered over 2 x 2 texels), and the frame
// buffer that draws into it.
struct DepthMap {
    GlTexture texture;
    GlFramebuffer frame_buffer;
};
DepthMap make_depth_map(int size);

}  // namespace limo::render
