/*
 * Creates and deletes OpenGL objects for owning handles, and builds shader programs and depth maps
 * out of them. Each make function wraps a new name in a GlName, whose destructor calls the
 * matching delete function here. Shader sources are adapted to the platform before they are
 * compiled, and a failure is reported without stopping the program.
 */
#include "platform/render/gl_objects.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <string>

namespace limo::render {

// GlName takes its deleter as a template argument called with one id, so these adapt the GL calls
// that want a count and an address.
void delete_buffer(std::uint32_t id) {
    glDeleteBuffers(1, &id);
}
void delete_vertex_array(std::uint32_t id) {
    glDeleteVertexArrays(1, &id);
}
void delete_texture(std::uint32_t id) {
    glDeleteTextures(1, &id);
}
void delete_framebuffer(std::uint32_t id) {
    glDeleteFramebuffers(1, &id);
}
void delete_renderbuffer(std::uint32_t id) {
    glDeleteRenderbuffers(1, &id);
}
void delete_program(std::uint32_t id) {
    glDeleteProgram(id);
}

namespace {
// One name from a glGen* call.
template <class Generate>
GLuint generated(Generate generate) {
    GLuint id = 0;
    generate(1, &id);
    return id;
}
}  // namespace

GlBuffer make_buffer() {
    return GlBuffer(generated(glGenBuffers));
}
GlVertexArray make_vertex_array() {
    return GlVertexArray(generated(glGenVertexArrays));
}
GlTexture make_texture() {
    return GlTexture(generated(glGenTextures));
}
GlFramebuffer make_framebuffer() {
    return GlFramebuffer(generated(glGenFramebuffers));
}
GlRenderbuffer make_renderbuffer() {
    return GlRenderbuffer(generated(glGenRenderbuffers));
}

void filter_linear_clamped() {
    // The default minifying filter reads mipmaps, which would leave a texture with only level 0,
    // such as the depth map, incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

namespace {

// The shaders are written for OpenGL 3.3; WebGL 2 reads the same code as GLSL ES 3.00, with its version line
// and the precisions ES asks for in place of the first line.
std::string for_platform(const char* source, const char* defines) {
    std::string s = source;
    // GLSL wants the version line first, so the source must begin with it and the defines follow
    // its newline. They need a closing newline of their own, or they run into the next line.
    s.insert(s.find('\n') + 1, defines);
#if defined(__EMSCRIPTEN__)
    // The newline itself is kept, so the defines stay on the line after the precisions.
    s.replace(0, s.find('\n'), "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;");
#endif
    return s;
}

GLuint compile(GLenum type, const char* source, const char* defines) {
    GLuint s = glCreateShader(type);
    const std::string platform_source = for_platform(source, defines);
    const char* text = platform_source.c_str();
    // The null length means the text ends at its zero byte. GL copies it, so the local string may
    // go afterwards.
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024];
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        std::fprintf(stderr, "limo: a scene shader did not compile: %s\n", info);
    }
    return s;
}

}  // namespace

GlProgram link_program(const char* vertex, const char* fragment, const char* defines) {
    // Only the fragment shader sees the defines.
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, ""), fs = compile(GL_FRAGMENT_SHADER, fragment, defines);
    GlProgram program(glCreateProgram());
    glAttachShader(program.id(), vs);
    glAttachShader(program.id(), fs);
    glLinkProgram(program.id());
    // An attached shader is only marked here; it goes when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024];
        glGetProgramInfoLog(program.id(), sizeof info, nullptr, info);
        std::fprintf(stderr, "limo: a scene shader did not link: %s\n", info);
    }
    // A program that failed to link still has its id, so the handle testing true does not mean it
    // linked.
    return program;
}

int uniform_at(const GlProgram& program, const char* name) {
    return glGetUniformLocation(program.id(), name);
}

DepthMap make_depth_map(int size) {
    DepthMap map{make_texture(), make_framebuffer()};
    glBindTexture(GL_TEXTURE_2D, map.texture.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    filter_linear_clamped();
    // A lookup now yields a comparison: against a stored 0.5, a reference of 0.4 gives 1 and 0.6
    // gives 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, map.frame_buffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture.id(), 0);
    // There is no colour attachment, so drawing and reading colour are both turned off for this
    // frame buffer.
    const GLenum no_colour = GL_NONE;
    glDrawBuffers(1, &no_colour);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return map;
}

}  // namespace limo::render
