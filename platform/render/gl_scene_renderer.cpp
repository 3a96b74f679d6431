#include "platform/render/gl_scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "platform/engine/compat.h"
#include "platform/render/sun_frame.h"

namespace limo::render {

using engine::Vec3;

namespace {

constexpr float kNear = 0.3f, kFar = 1500.0f;
constexpr float kSmoothBelow = 0.75f;  // the roughness under which a material shines
constexpr float kFarDetail = 45;       // metres beyond which a model's far version (fewer faces) stands in
// The sun's depth is pushed back by this much per unit of slope and this many depth steps, so lit
// surfaces do not shadow themselves.
constexpr float kShadowSlopeOffset = 1.5f, kShadowDepthOffset = 3.0f;
// The sunlight on surfaces is a little stronger than the sun's colour: the sky's light adds to it.
constexpr float kSunOnSurfaces = 1.1f;
// What the ground gives back as light from below and shows in mirrors: sunlit asphalt and stone.
constexpr ui::Color kGroundLight{0.40f, 0.39f, 0.37f, 1};

glm::vec3 to_glm(Vec3 v) {
    return {v.x, v.y, v.z};
}

glm::quat to_glm(engine::Quat q) {
    return {q.w, q.x, q.y, q.z};
}

float linear(float c) {
    return std::pow(std::max(c, 0.0f), 2.2f);
}

glm::vec3 linear(ui::Color c) {
    return {linear(c.r), linear(c.g), linear(c.b)};
}

// The world is left-handed (X right, Y up, Z forward), GL's clip space right-handed: looking along +Z, +X
// must be on the right of the picture. The mirror this takes flips the winding of triangles on screen.
glm::mat4 view_matrix(const CameraPose& camera) {
    glm::vec3 eye = to_glm(camera.eye), target = to_glm(camera.look_at);
    glm::vec3 f = target - eye;
    if (glm::length(f) < 1e-4f) target = eye + glm::vec3(0, 0, 1), f = {0, 0, 1};
    glm::vec3 up{0, 1, 0};
    if (std::abs(glm::dot(glm::normalize(f), up)) > 0.999f) up = {0, 0, 1};
    return glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)) * glm::lookAt(eye, target, up);
}

glm::mat4 projection(const SceneLook& look, int width, int height) {
    return glm::perspective(glm::radians(look.field_of_view), static_cast<float>(width) / std::max(height, 1),
                            kNear, kFar);
}

// The six planes of a view volume (inward normals), from its matrix.
struct Frustum {
    std::array<glm::vec4, 6> planes;
    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool sees(const glm::vec3& centre, float radius) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_colour;
layout(location = 8) in vec4 i_uv;
layout(location = 9) in vec4 i_extra;
layout(location = 10) in vec3 i_normal0;
layout(location = 11) in vec3 i_normal1;
layout(location = 12) in vec3 i_normal2;
uniform mat4 u_view_proj;
uniform mat4 u_light_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
out vec3 v_light;
flat out float v_glow;
void main() {
    vec4 world = i_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = normalize(mat3(i_normal0, i_normal1, i_normal2) * a_normal);
    if (i_uv.z > 0.0) {
        // Laid in world space: the top from above, the sides upright with the texture's top upwards.
        vec3 n = abs(v_normal);
        vec2 p;
        if (n.y > 0.5)
            p = i_uv.w > 0.5 ? vec2(world.z - i_uv.y, world.x - i_uv.x) : vec2(world.x - i_uv.x, world.z - i_uv.y);
        else
            p = vec2(n.x > n.z ? world.z : world.x, -world.y);
        v_uv = p / i_uv.z;
    } else {
        v_uv = a_uv;
    }
    v_colour = i_colour;
    v_glow = i_extra.x;
    // The sun's map is orthographic: its coordinates change linearly, so they are worked out here.
    v_light = (u_light_proj * world).xyz * 0.5 + 0.5;
    gl_Position = u_view_proj * world;
}
)";

// Light in linear space: the sun (shadowed), sky light from above and ground light from below, a glossy
// highlight and the sky mirrored in smooth surfaces, what glows, then fog into the horizon; sRGB out.
const char* kFragmentShader = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
in vec3 v_light;
flat in float v_glow;
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadow;
uniform vec4 u_base;
uniform vec3 u_emissive;
uniform vec2 u_metal_rough;
uniform vec3 u_sun_dir;
uniform vec3 u_sun;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_eye;
uniform vec2 u_fog;
uniform float u_ambient;
out vec4 o_color;

vec3 sky(vec3 d) {
    if (d.y < 0.0) return mix(u_horizon, u_ground * 0.8, clamp(-d.y * 3.0, 0.0, 1.0));
    return mix(u_horizon, u_zenith, sqrt(d.y));  // as the sky itself rises
}

// One filtered tap of the sun's map (a 2 x 2 comparison, blended: edges soft over a texel), fading out
// towards the map's edge so the end of its shadows does not show as a line; outside the map, lit.
float sunlight() {
    vec3 p = v_light;
    float s = texture(u_shadow, vec3(p.xy, p.z - 0.0006));
    vec2 edge = min(p.xy, 1.0 - p.xy);
    return mix(1.0, s, clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0) * step(p.z, 1.0));
}

void main() {
    // Explicit gradients pick the same mipmap level as texture() would; the software renderer runs them
    // several times faster in a shader this size.
    vec4 tex = textureGrad(u_texture, v_uv, dFdx(v_uv), dFdy(v_uv));
    vec3 albedo = u_base.rgb * v_colour.rgb * tex.rgb;
    float alpha = u_base.a * v_colour.a * tex.a;
    vec3 n = normalize(v_normal);
    n = gl_FrontFacing ? n : -n;
    float metal = u_metal_rough.x, rough = u_metal_rough.y;
    float lit = max(dot(n, u_sun_dir), 0.0);
    float shade = lit > 0.0 ? sunlight() : 1.0;
    // Sky light is the whole bright sky, not only its deep blue top: shade stays readable.
    vec3 sky_light = mix(u_horizon, u_zenith, 0.4);
    vec3 ambient = mix(u_ground, sky_light, 0.5 + 0.5 * n.y) * u_ambient * 2.4;
    vec3 colour = albedo * (1.0 - metal) * (ambient + u_sun * lit * shade);
    // Only smooth materials (paint, glass, chrome) shine and mirror the sky.
#ifdef SMOOTH
    {
        vec3 v = normalize(u_eye - v_world);
        vec3 f0 = mix(vec3(0.04), albedo, metal);
        float k = 1.0 - max(dot(n, v), 0.0);
        float k2 = k * k;
        vec3 fresnel = f0 + (1.0 - f0) * (k2 * k2 * k);
        float smooth_ = (1.0 - rough) * (1.0 - rough);
        float shininess = clamp(2.0 / max(rough * rough, 0.002), 2.0, 1200.0);
        vec3 h = normalize(u_sun_dir + v);
        colour += fresnel * u_sun * (pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 40.0) * lit * shade * smooth_;
        colour += fresnel * sky(reflect(-v, n)) * smooth_;
    }
#endif
    colour += u_emissive * v_glow;
    // Per pixel: a road's quad is hundreds of metres long, its corners deep in the fog.
    float fog = clamp((distance(v_world, u_eye) - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0);
    colour = mix(colour, u_horizon, fog * fog * (3.0 - 2.0 * fog));
    // To sRGB: the square root is within a few levels of the exact curve and far cheaper.
    o_color = vec4(sqrt(clamp(colour, 0.0, 1.0)), alpha);
}
)";

const char* kShadowVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 i_model;
uniform mat4 u_light_proj;
void main() { gl_Position = u_light_proj * i_model * vec4(a_position, 1.0); }
)";

const char* kShadowFragmentShader = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen at the far plane: only where nothing was drawn does it pass. The way
// through each pixel is worked out at the corners: on the far plane it changes linearly across the screen.
const char* kSkyVertexShader = R"(#version 330 core
uniform mat4 u_inverse_view_proj;
uniform vec3 u_eye;
out vec3 v_way;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 far = u_inverse_view_proj * vec4(p, 1.0, 1.0);
    v_way = far.xyz / far.w - u_eye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient and the sun's disc and glow without pow(): on a software renderer each pow costs as
// much as the rest of the sky. Squaring gives the sun the same curves; the gradient rises as a square root.
const char* kSkyFragmentShader = R"(#version 330 core
in vec3 v_way;
uniform vec3 u_sun_dir;
uniform vec3 u_sun;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
out vec4 o_color;
void main() {
    vec3 d = normalize(v_way);
    vec3 c = d.y < 0.0 ? mix(u_horizon, u_ground * 0.8, clamp(-d.y * 3.0, 0.0, 1.0))
                       : mix(u_horizon, u_zenith, sqrt(d.y));
    float s = max(dot(d, u_sun_dir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32;
    float s128 = s64 * s64, s256 = s128 * s128, s512 = s256 * s256, s1024 = s512 * s512;
    c += u_sun * (s1024 * s512 * s256 * s8 * 6.0 + s16 * s8 * 0.25);
    o_color = vec4(sqrt(clamp(c, 0.0, 1.0)), 1.0);
}
)";

// The view drawn off screen, stretched over the window: a screen-aligned quad of two triangles with one
// filtered texture read, which a software renderer draws in about two thirds of the time of a scaled blit.
// The quad reads the view inside its border: u_inner is where the view starts in the texture and how much
// of it the view fills.
const char* kStretchVertexShader = R"(#version 330 core
uniform vec4 u_inner;
out vec2 v_uv;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(0, 1), vec2(1, 0), vec2(1, 1));
    vec2 p = corners[gl_VertexID];
    v_uv = u_inner.xy + p * u_inner.zw;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The view off screen has a border this many texels wide, drawn as the view goes on past its edges. Mesa's
// software renderer stretches a texture row by row quickly only where no filtered read falls outside the
// texture; with the border none does, so the window's edges cost no more than the rest of it.
constexpr int kOffscreenBorder = 1;

const char* kStretchFragmentShader = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_view;
out vec4 o_color;
void main() { o_color = texture(u_view, v_uv); }
)";

// The shaders are written for OpenGL 3.3; WebGL 2 reads the same code as GLSL ES 3.00, with its version line
// and the precisions ES asks for in place of the first line.
std::string for_platform(const char* source) {
    std::string s = source;
#if defined(__EMSCRIPTEN__)
    s.replace(0, s.find('\n'), "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;");
#endif
    return s;
}

GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    const std::string platform_source = for_platform(source);
    const char* text = platform_source.c_str();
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

// A shader's source with a line of definitions after its first (the version) line.
std::string with_defines(const char* source, const char* defines) {
    std::string s = source;
    s.insert(s.find('\n') + 1, defines);
    return s;
}

GLuint link(const char* vertex, const char* fragment) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024];
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        std::fprintf(stderr, "limo: a scene shader did not link: %s\n", info);
    }
    return program;
}

struct ShapeVertex {
    float px, py, pz, nx, ny, nz;
};

void add_cube(std::vector<ShapeVertex>& v, std::vector<std::uint32_t>& idx) {
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& face : n) {
        Vec3 normal{face[0], face[1], face[2]};
        // Two axes across the face, in an order that winds the face counter-clockwise seen from outside.
        Vec3 a = std::abs(normal.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 b = cross(normal, a);
        auto base = static_cast<std::uint32_t>(v.size());
        for (auto [sa, sb] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
            Vec3 p = (normal + a * sa + b * sb) * 0.5f;
            v.push_back({p.x, p.y, p.z, normal.x, normal.y, normal.z});
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
    }
}

// A sphere of diameter 1 (or, with `cylinder`, an open tube of diameter 1 and height 1) around the origin.
void add_round(std::vector<ShapeVertex>& v, std::vector<std::uint32_t>& idx, bool cylinder) {
    const int slices = 24, stacks = cylinder ? 1 : 14;
    for (int i = 0; i <= stacks; ++i) {
        float lat = cylinder ? 0 : engine::kPi * (static_cast<float>(i) / stacks - 0.5f);
        for (int j = 0; j <= slices; ++j) {
            float lon = 2 * engine::kPi * static_cast<float>(j) / slices;
            Vec3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
            Vec3 p = n * 0.5f;
            if (cylinder) p.y = static_cast<float>(i) - 0.5f;
            v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            auto a = static_cast<std::uint32_t>(i * (slices + 1) + j), b = a + slices + 1;
            for (std::uint32_t k : {a, a + 1, b + 1, a, b + 1, b}) idx.push_back(k);
        }
}

// A closed cylinder of diameter 1 and height 1 standing along y: the tube and its two end discs.
void add_cylinder(std::vector<ShapeVertex>& v, std::vector<std::uint32_t>& idx) {
    add_round(v, idx, true);
    const int slices = 24;
    for (float side : {-1.0f, 1.0f}) {
        auto centre = static_cast<std::uint32_t>(v.size());
        v.push_back({0, side * 0.5f, 0, 0, side, 0});
        for (int j = 0; j <= slices; ++j) {
            float lon = 2 * engine::kPi * static_cast<float>(j) / slices;
            v.push_back({0.5f * std::sin(lon), side * 0.5f, 0.5f * std::cos(lon), 0, side, 0});
        }
        for (int j = 0; j < slices; ++j) {
            auto a = centre + 1 + static_cast<std::uint32_t>(j);
            if (side > 0)
                for (std::uint32_t k : {centre, a, a + 1}) idx.push_back(k);
            else
                for (std::uint32_t k : {centre, a + 1, a}) idx.push_back(k);
        }
    }
}

// A square depth texture that compares as it is sampled (filtered over 2 x 2 texels), and a frame buffer
// that draws into it.
void make_depth_map(int size, std::uint32_t& texture, std::uint32_t& frame_buffer) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &frame_buffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_buffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum no_colour = GL_NONE;
    glDrawBuffers(1, &no_colour);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Translation, then rotation, then scale.
glm::mat4 transform(Vec3 p, engine::Quat q, Vec3 s) {
    return glm::scale(glm::translate(glm::mat4(1), to_glm(p)) * glm::mat4_cast(to_glm(q)), to_glm(s));
}

// How far a door wide open has swung out (radians).
constexpr float kDoorSwing = 1.15f;

// Where a model's nodes stand this frame: their rest place, with the wheels rolled and steered and the
// limbs swung by the pose.
glm::mat4 posed(const Model::Node& node, const ModelPose& pose) {
    switch (node.role) {
        case NodeRole::Still:
            return node.local;
        case NodeRole::WheelFront:
            return node.local * glm::rotate(glm::mat4(1), glm::radians(pose.steer), glm::vec3(0, 1, 0)) *
                   glm::rotate(glm::mat4(1), pose.wheel_turn, glm::vec3(1, 0, 0));
        case NodeRole::WheelRear:
            return node.local * glm::rotate(glm::mat4(1), pose.wheel_turn, glm::vec3(1, 0, 0));
        case NodeRole::ArmLeft:
        case NodeRole::ArmRight:
        case NodeRole::LegLeft:
        case NodeRole::LegRight: {
            const bool arm = node.role == NodeRole::ArmLeft || node.role == NodeRole::ArmRight;
            const bool left = node.role == NodeRole::ArmLeft || node.role == NodeRole::LegLeft;
            // Opposite arm and leg swing together; a standing figure's arms hang with a slight sway.
            float swing = std::sin(pose.walk_phase) * pose.walk_amount * (arm ? 0.6f : 0.5f);
            if (left != arm) swing = -swing;
            return node.local * glm::rotate(glm::mat4(1), swing, glm::vec3(1, 0, 0));
        }
        // A door hangs at its front edge and swings its back edge out, away from the car's side.
        case NodeRole::DoorLeft:
            return node.local * glm::rotate(glm::mat4(1), pose.door_left * kDoorSwing, glm::vec3(0, 1, 0));
        case NodeRole::DoorRight:
            return node.local * glm::rotate(glm::mat4(1), -pose.door_right * kDoorSwing, glm::vec3(0, 1, 0));
    }
    return node.local;
}

}  // namespace

std::optional<Vec3> project_to_screen(const CameraPose& camera, const SceneLook& look, int width, int height,
                                      Vec3 world) {
    glm::vec4 clip = projection(look, width, height) * view_matrix(camera) * glm::vec4(to_glm(world), 1);
    if (clip.w <= 1e-4f) return std::nullopt;
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return Vec3{(ndc.x * 0.5f + 0.5f) * static_cast<float>(width),
                (0.5f - ndc.y * 0.5f) * static_cast<float>(height), clip.w};
}

GlSceneRenderer::GlSceneRenderer(std::filesystem::path asset_dir, ModelLibrary::Log log)
    : library_(std::move(asset_dir), std::move(log)) {
    for (auto [program, defines] : {std::pair{&rough_, ""}, std::pair{&smooth_, "#define SMOOTH\n"}}) {
        const GLuint id = link(kVertexShader, with_defines(kFragmentShader, defines).c_str());
        glUseProgram(id);
        glUniform1i(glGetUniformLocation(id, "u_texture"), 0);
        glUniform1i(glGetUniformLocation(id, "u_shadow"), 1);
        auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
        *program = {id,
                    at("u_base"),
                    at("u_emissive"),
                    at("u_metal_rough"),
                    at("u_view_proj"),
                    at("u_light_proj"),
                    at("u_sun_dir"),
                    at("u_sun"),
                    at("u_zenith"),
                    at("u_horizon"),
                    at("u_ground"),
                    at("u_eye"),
                    at("u_fog"),
                    at("u_ambient")};
    }
    shadow_program_ = link(kShadowVertexShader, kShadowFragmentShader);
    shadow_light_proj_ = glGetUniformLocation(shadow_program_, "u_light_proj");
    sky_.id = link(kSkyVertexShader, kSkyFragmentShader);
    auto sky_at = [this](const char* name) { return glGetUniformLocation(sky_.id, name); };
    sky_.inverse_view_proj = sky_at("u_inverse_view_proj");
    sky_.eye = sky_at("u_eye");
    sky_.sun_dir = sky_at("u_sun_dir");
    sky_.sun = sky_at("u_sun");
    sky_.zenith = sky_at("u_zenith");
    sky_.horizon = sky_at("u_horizon");
    sky_.ground = sky_at("u_ground");
    stretch_program_ = link(kStretchVertexShader, kStretchFragmentShader);
    stretch_inner_ = glGetUniformLocation(stretch_program_, "u_inner");
    glUseProgram(stretch_program_);
    glUniform1i(glGetUniformLocation(stretch_program_, "u_view"), 0);
    glUseProgram(0);

    auto upload = [](Mesh& mesh, void (*build)(std::vector<ShapeVertex>&, std::vector<std::uint32_t>&)) {
        std::vector<ShapeVertex> v;
        std::vector<std::uint32_t> idx;
        build(v, idx);
        glGenVertexArrays(1, &mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glGenBuffers(1, &mesh.ebo);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(ShapeVertex)), v.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glBindVertexArray(0);
        mesh.index_count = static_cast<int>(idx.size());
    };
    upload(cube_, add_cube);
    upload(sphere_,
           [](std::vector<ShapeVertex>& v, std::vector<std::uint32_t>& i) { add_round(v, i, false); });
    upload(cylinder_,
           [](std::vector<ShapeVertex>& v, std::vector<std::uint32_t>& i) { add_round(v, i, true); });
    upload(closed_cylinder_, add_cylinder);
    glGenBuffers(1, &instance_vbo_);
    glGenVertexArrays(1, &sky_vao_);

    // A white texel stands in for every missing texture: the material's own colour shows.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    make_depth_map(shadow_size_, shadow_map_, shadow_fbo_);
    make_depth_map(shadow_size_, sun_map_, sun_fbo_);
#if defined(__EMSCRIPTEN__)
    copy_image_ = false;  // WebGL 2 has no image copy: the blit does it
#else
    copy_image_ = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
#endif
}

GlSceneRenderer::~GlSceneRenderer() {
    for (Mesh* m : {&cube_, &sphere_, &cylinder_, &closed_cylinder_}) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ebo);
    }
    glDeleteBuffers(1, &instance_vbo_);
    glDeleteVertexArrays(1, &sky_vao_);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &shadow_map_);
    glDeleteFramebuffers(1, &shadow_fbo_);
    glDeleteFramebuffers(1, &sun_fbo_);
    glDeleteTextures(1, &sun_map_);
    if (offscreen_fbo_) {
        glDeleteFramebuffers(1, &offscreen_fbo_);
        glDeleteTextures(1, &offscreen_colour_);
        glDeleteRenderbuffers(1, &offscreen_depth_);
    }
    glDeleteProgram(stretch_program_);
    glDeleteProgram(rough_.id);
    glDeleteProgram(smooth_.id);
    glDeleteProgram(shadow_program_);
    glDeleteProgram(sky_.id);
}

GlSceneRenderer::Batch& GlSceneRenderer::batch_for(std::uint64_t key) {
    auto [it, fresh] = batch_index_.try_emplace(key, batches_.size());
    if (fresh) batches_.emplace_back();
    return batches_[it->second];
}

void GlSceneRenderer::add_shape(const DrawItem& item, float distance, bool seen, bool shadow_seen,
                                float opacity_scale) {
    const Mesh* mesh = &cube_;
    switch (item.shape) {
        case Shape::Box:
            mesh = &cube_;
            break;
        case Shape::Sphere:
            mesh = &sphere_;
            break;
        case Shape::Cylinder:
            mesh = &closed_cylinder_;
            break;
        case Shape::Capsule: {
            // A tube and two balls.
            float d = item.size.x, body = std::max(item.size.y - d, 0.0f);
            Vec3 up = item.rotation.rotate({0, body / 2, 0});
            DrawItem part = item;
            part.fallback.clear();
            part.shape = Shape::Sphere;
            part.size = {d, d, d};
            part.position = item.position + up;
            add_shape(part, distance, seen, shadow_seen, opacity_scale);
            part.position = item.position - up;
            add_shape(part, distance, seen, shadow_seen, opacity_scale);
            part.position = item.position;
            part.size = {d, body, d};
            const bool blend = item.translucent || item.color.a < 1;
            std::uint64_t key =
                (1ull << 63) | (7ull << 40) | (blend ? 1ull << 39 : 0) | (item.casts_shadow ? 1ull << 38 : 0);
            Batch& b = batch_for(key);
            b.vao = cylinder_.vao;
            b.index_count = cylinder_.index_count;
            b.texture = white_;
            b.blend = blend;
            b.shadow = item.casts_shadow;
            b.nearest = std::min(b.nearest, distance);
            Instance in{transform(part.position, part.rotation, part.size),
                        glm::vec4(linear(item.color), item.color.a * opacity_scale), glm::vec4(0),
                        glm::vec4(1, 0, 0, 0)};
            if (seen || shadow_seen)
                b.instances.push_back({in, shadow_seen ? shadow_kind_ : ShadowKind::None, seen});
            return;
        }
    }
    std::uint32_t texture = item.texture.empty() ? 0 : library_.texture(item.texture);
    const bool blend = item.translucent || item.color.a < 1;
    std::uint64_t key = (1ull << 63) | (static_cast<std::uint64_t>(item.shape) << 40) |
                        (blend ? 1ull << 39 : 0) | (item.casts_shadow ? 1ull << 38 : 0) | texture;
    Batch& b = batch_for(key);
    b.vao = mesh->vao;
    b.index_count = mesh->index_count;
    b.texture = texture ? texture : white_;
    b.blend = blend;
    b.shadow = item.casts_shadow;
    // Flat ground-like things go after everything that stands on them, top layer first.
    const float top = item.position.y + item.size.y / 2;
    b.nearest = item.casts_shadow ? std::min(b.nearest, distance) : std::min(b.nearest, 1e6f - top * 100);
    glm::vec4 uv(0);
    if (texture) {
        uv = {item.texture_origin.x, item.texture_origin.z, std::max(item.texture_size, 0.01f),
              item.texture_turned ? 1.0f : 0.0f};
    }
    Instance in{transform(item.position, item.rotation, item.size),
                glm::vec4(linear(item.color), item.color.a * opacity_scale), uv, glm::vec4(1, 0, 0, 0)};
    if (seen || shadow_seen) b.instances.push_back({in, shadow_seen ? shadow_kind_ : ShadowKind::None, seen});
}

void GlSceneRenderer::add_model(const DrawItem& item, const Model& model, float distance, bool seen,
                                bool shadow_seen) {
    const glm::mat4 base = transform(item.model_position, item.model_rotation, item.model_scale);
    const int only = item.node.empty() ? -1 : model.find(item.node);
    thread_local std::vector<glm::mat4> world;
    thread_local std::vector<char> wanted;
    world.assign(model.nodes.size(), glm::mat4(1));
    wanted.assign(model.nodes.size(), only < 0);
    const glm::vec3 tint = linear(item.color);
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const auto& node = model.nodes[i];
        const glm::mat4 local = posed(node, item.pose);
        world[i] = node.parent >= 0 ? world[static_cast<std::size_t>(node.parent)] * local : base * local;
        if (only >= 0)
            wanted[i] = static_cast<int>(i) == only ||
                        (node.parent >= 0 && wanted[static_cast<std::size_t>(node.parent)]);
        if (!wanted[i]) continue;
        for (int p : node.primitives) {
            const auto& prim = model.primitives[static_cast<std::size_t>(p)];
            const auto& mat = model.materials[static_cast<std::size_t>(prim.material)];
            Batch& b = batch_for(reinterpret_cast<std::uintptr_t>(&prim));
            b.vao = prim.vao;
            b.index_count = prim.index_count;
            b.material = &mat;
            b.texture = mat.texture ? mat.texture : white_;
            b.blend = mat.blend;
            b.shadow = !mat.blend && item.casts_shadow;
            b.nearest = std::min(b.nearest, distance);
            const bool glows = mat.role != MaterialRole::HeadLight;
            Instance in{world[i], glm::vec4(mat.role == MaterialRole::Cloth ? tint : glm::vec3(1), 1),
                        glm::vec4(0), glm::vec4(glows ? item.pose.glow : 1.0f, 0, 0, 0)};
            if (seen || shadow_seen)
                b.instances.push_back({in, shadow_seen ? shadow_kind_ : ShadowKind::None, seen});
        }
    }
}

void GlSceneRenderer::collect(const SceneSnapshot& scene, const glm::vec3& eye, const glm::mat4& view_proj,
                              const glm::mat4& light_proj, const glm::mat4& moving_proj,
                              float sun_texels_per_metre) {
    for (auto& b : batches_) b.instances.clear(), b.nearest = 1e30f;
    const Frustum view(view_proj), sun(light_proj), moving_sun(moving_proj);
    moving_bounds_ = {1e9f, 1e9f, -1e9f, -1e9f};
    std::function<void(const DrawItem&)> add = [&](const DrawItem& item) {
        const glm::vec3 centre = to_glm(item.position);
        float radius = 0.5f * glm::length(to_glm(item.size));
        const Model* model = item.model.empty() ? nullptr : library_.model(item.model);
        if (model && item.node.empty())
            radius = std::max(radius,
                              3.0f * std::max({item.model_scale.x, item.model_scale.y, item.model_scale.z}));
        const bool seen = item.visible && view.sees(centre, radius);
        // What moves casts a shadow only inside the square round the followed car.
        const bool shadow_seen = item.casts_shadow && (item.still ? sun : moving_sun).sees(centre, radius);
        if (!seen && !shadow_seen) return;
        if (shadow_seen && !item.still) {
            const glm::vec4 p = light_proj * glm::vec4(centre, 1);
            const glm::vec2 at = (glm::vec2(p) * 0.5f + 0.5f) * static_cast<float>(shadow_size_);
            const float r = radius * sun_texels_per_metre;
            moving_bounds_ = {std::min(moving_bounds_.x, at.x - r), std::min(moving_bounds_.y, at.y - r),
                              std::max(moving_bounds_.z, at.x + r), std::max(moving_bounds_.w, at.y + r)};
        }
        const float distance = glm::length(centre - eye) - radius;
        shadow_kind_ = item.still ? ShadowKind::Still : ShadowKind::Moving;
        if (model && item.node.empty() && distance > kFarDetail) {
            if (const Model* far = library_.far_version(item.model)) model = far;
        }
        if (model) {
            add_model(item, *model, distance, seen, shadow_seen);
        } else if (!item.model.empty() && !item.fallback.empty()) {
            for (DrawItem f : item.fallback) {
                f.visible = f.visible && item.visible;
                f.still = f.still || item.still;
                f.casts_shadow = f.casts_shadow && item.casts_shadow;
                add(f);
            }
        } else {
            add_shape(item, distance, seen, shadow_seen);
        }
    };
    for (const auto& item : scene.items) add(item);
}

void GlSceneRenderer::upload_instances() {
    // Every instance of the frame goes up in one buffer before the first draw: changing a buffer that
    // queued draws still read makes the software renderer finish them first.
    frame_instances_.clear();
    // What the still map shows, exactly: each batch's mesh and count and where each of its instances
    // stands. A sum of it could come out the same for a different scenery.
    still_key_.clear();
    for (auto& b : batches_) {
        b.still_first = frame_instances_.size();
        for (const Placed& p : b.instances)
            if (p.shadow == ShadowKind::Still && b.shadow) {
                frame_instances_.push_back(p.gpu);
                for (int k = 0; k < 3; ++k)
                    still_key_.push_back(compat::bit_cast<std::uint32_t>(p.gpu.model[3][k]));
            }
        b.still_count = frame_instances_.size() - b.still_first;
        if (b.still_count > 0) {
            still_key_.push_back(b.vao);
            still_key_.push_back(static_cast<std::uint32_t>(b.still_count));
        }
        b.shadow_first = frame_instances_.size();
        for (const Placed& p : b.instances)
            if (p.shadow == ShadowKind::Moving) frame_instances_.push_back(p.gpu);
        b.shadow_count = frame_instances_.size() - b.shadow_first;
        b.view_first = frame_instances_.size();
        for (const Placed& p : b.instances)
            if (p.seen) {
                Instance& seen = frame_instances_.emplace_back(p.gpu);
                const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(p.gpu.model)));
                for (int c = 0; c < 3; ++c) seen.normal[c] = glm::vec4(n[c], 0);
            }
        b.view_count = frame_instances_.size() - b.view_first;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame_instances_.size() * sizeof(Instance)),
                 frame_instances_.data(), GL_STREAM_DRAW);
}

void GlSceneRenderer::bind_instances(const Batch& batch, std::size_t first) {
    glBindVertexArray(batch.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const std::size_t base = first * sizeof(Instance);
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(static_cast<GLuint>(3 + c));
        glVertexAttribPointer(static_cast<GLuint>(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, model) +
                                                      sizeof(glm::vec4) * static_cast<std::size_t>(c)));
        glVertexAttribDivisor(static_cast<GLuint>(3 + c), 1);
    }
    const std::pair<GLuint, std::size_t> rest[] = {{7, offsetof(Instance, colour)},
                                                   {8, offsetof(Instance, uv)},
                                                   {9, offsetof(Instance, extra)},
                                                   {10, offsetof(Instance, normal)},
                                                   {11, offsetof(Instance, normal) + sizeof(glm::vec4)},
                                                   {12, offsetof(Instance, normal) + 2 * sizeof(glm::vec4)}};
    for (auto [loc, offset] : rest) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offset));
        glVertexAttribDivisor(loc, 1);
    }
}

void GlSceneRenderer::draw_batches(Pass pass, bool blended) {
    const bool shadow_pass = pass != Pass::View;
    auto range = [pass](const Batch& b) {
        switch (pass) {
            case Pass::StillShadow:
                return std::pair{b.still_first, b.still_count};
            case Pass::MovingShadow:
                return std::pair{b.shadow_first, b.shadow_count};
            case Pass::View:
                break;
        }
        return std::pair{b.view_first, b.view_count};
    };
    std::vector<Batch*> order;
    for (auto& b : batches_)
        if (range(b).second > 0 && b.blend == blended && (!shadow_pass || b.shadow)) order.push_back(&b);
    // Solid ones near first (what they hide fails the depth test before it is shaded); blended far first.
    std::sort(order.begin(), order.end(), [blended](const Batch* a, const Batch* b) {
        return blended ? a->nearest > b->nearest : a->nearest < b->nearest;
    });
    for (Batch* b : order) {
        const auto [first, count] = range(*b);
        bind_instances(*b, first);
        if (!shadow_pass) {
            const Model::Material plain;
            const Model::Material& m = b->material ? *b->material : plain;
            const float roughness = b->material ? m.roughness : 0.9f;
            const SurfaceProgram* program = roughness < kSmoothBelow ? &smooth_ : &rough_;
            if (program != current_) glUseProgram(program->id);
            current_ = program;
            glUniform4f(program->base, m.colour.r, m.colour.g, m.colour.b, m.colour.a);
            glUniform3f(program->emissive, m.emissive.r, m.emissive.g, m.emissive.b);
            glUniform2f(program->metal_rough, m.metallic, roughness);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, b->texture);
        }
        glDrawElementsInstanced(GL_TRIANGLES, b->index_count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++draw_calls_;
    }
}

void GlSceneRenderer::draw_sky(const glm::mat4& view_proj, const glm::vec3& eye, const SceneLook& look) {
    glUseProgram(sky_.id);
    glUniformMatrix4fv(sky_.inverse_view_proj, 1, GL_FALSE, glm::value_ptr(glm::inverse(view_proj)));
    glUniform3fv(sky_.eye, 1, glm::value_ptr(eye));
    glm::vec3 sun_dir = -glm::normalize(to_glm(look.light_direction));
    glUniform3fv(sky_.sun_dir, 1, glm::value_ptr(sun_dir));
    glUniform3fv(sky_.sun, 1, glm::value_ptr(linear(look.sun)));
    glUniform3fv(sky_.zenith, 1, glm::value_ptr(linear(look.zenith)));
    glUniform3fv(sky_.horizon, 1, glm::value_ptr(linear(look.sky)));
    glUniform3fv(sky_.ground, 1, glm::value_ptr(linear(kGroundLight)));
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(sky_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draw_calls_;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlSceneRenderer::draw(const SceneSnapshot& scene, const CameraPose& camera, int width, int height,
                           const SceneLook& look) {
    draw_calls_ = 0;
    GLint screen_fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen_fbo);
    // At a lower resolution, or when the screen has no depth of its own, the view is drawn off screen, then
    // stretched over the window, which covers every pixel of it.
    const float scale = std::clamp(look.resolution_scale, 0.25f, 1.0f);
    const bool off_screen = scale < 1.0f || !has_depth(screen_fbo);
    glViewport(0, 0, width, height);
    const glm::vec3 horizon = glm::sqrt(linear(look.sky));
    glClearColor(horizon.r, horizon.g, horizon.b, 1);
    if (scene.items.empty() || !off_screen) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scene.items.empty()) return;
    const int full_width = width, full_height = height;
    GLuint target = static_cast<GLuint>(screen_fbo);
    glm::mat4 proj = projection(look, width, height);
    if (off_screen) {
        width = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
        height = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
        // The same view, seen a little wider so it fills the border too: every pixel of it lands where
        // it would without one, moved in by the border.
        proj = projection(look, width, height);
        const float bordered_width = static_cast<float>(width + 2 * kOffscreenBorder);
        const float bordered_height = static_cast<float>(height + 2 * kOffscreenBorder);
        proj = glm::scale(glm::mat4(1), glm::vec3(static_cast<float>(width) / bordered_width,
                                                  static_cast<float>(height) / bordered_height, 1)) *
               proj;
        width += 2 * kOffscreenBorder;
        height += 2 * kOffscreenBorder;
        target = offscreen(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    const glm::vec3 eye = to_glm(camera.eye);
    const glm::mat4 view_proj = proj * view_matrix(camera);
    // The sun's view: a square around the ground the camera looks at, a little ahead of it, snapped to
    // whole steps so the shadows' edges stand still while the camera moves, and the square round what the
    // camera follows, where what moves casts its shadow.
    const glm::vec3 light = glm::normalize(to_glm(look.light_direction));
    const SunFrame sun =
        sun_frame(camera, scene.target ? scene.target->position : camera.look_at, look, shadow_size_);
    const glm::mat4& light_proj = sun.light_proj;
    const glm::vec3 c = sun.centre, m = sun.followed;
    const float reach = sun.reach, per_metre = sun.per_metre;
    collect(scene, eye, view_proj, light_proj, sun.moving_proj, per_metre);
    upload_instances();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    // The sun's depth, both faces, pushed back a little so lit surfaces do not shadow themselves. What never
    // moves is drawn into a map of its own only when the sun's square moves (in steps of several metres) or
    // the still scenery changes. The map the view reads is a copy of it with what moves drawn in, inside the
    // square round what the camera follows; each frame the copy takes back the still depth where the last
    // frame drew what moved. One map, one look-up a pixel.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowSlopeOffset, kShadowDepthOffset);
    glUseProgram(shadow_program_);
    glUniformMatrix4fv(shadow_light_proj_, 1, GL_FALSE, glm::value_ptr(light_proj));
    glViewport(0, 0, shadow_size_, shadow_size_);
    if (!still_valid_ || light_proj != still_light_proj_ || still_key_ != still_drawn_key_) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        draw_batches(Pass::StillShadow, false);
        still_valid_ = true;
        still_light_proj_ = light_proj;
        still_drawn_key_ = still_key_;
        moving_drawn_ = {0, 0, shadow_size_, shadow_size_};
    }
    glDisable(GL_SCISSOR_TEST);
    const auto [x0, y0, x1, y1] = moving_drawn_;
    if (x1 > x0 && y1 > y0) {
        // A plain copy where the driver has one; a blit may go through a drawing of its own.
#if !defined(__EMSCRIPTEN__)
        if (copy_image_) {
            glCopyImageSubData(shadow_map_, GL_TEXTURE_2D, 0, x0, y0, 0, sun_map_, GL_TEXTURE_2D, 0, x0, y0,
                               0, x1 - x0, y1 - y0, 1);
        } else
#endif
        {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, shadow_fbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sun_fbo_);
            glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sun_fbo_);
    // Where what moves is drawn, in the map's texels: round the things themselves (a texel or two more for
    // the slope offset), inside the moving square (light_proj spans 2 reach round the snapped centre c).
    const glm::vec2 square_lo = (glm::vec2(m) - glm::vec2(c) + reach - kMovingShadowReach) * per_metre;
    const glm::vec2 square_hi = (glm::vec2(m) - glm::vec2(c) + reach + kMovingShadowReach) * per_metre;
    auto in_map = [this](float at) { return std::clamp(static_cast<int>(at), 0, shadow_size_); };
    moving_drawn_ = {in_map(std::floor(std::max(square_lo.x, moving_bounds_.x) - 2)),
                     in_map(std::floor(std::max(square_lo.y, moving_bounds_.y) - 2)),
                     in_map(std::ceil(std::min(square_hi.x, moving_bounds_.z) + 2)),
                     in_map(std::ceil(std::min(square_hi.y, moving_bounds_.w) + 2))};
    if (moving_drawn_[2] > moving_drawn_[0] && moving_drawn_[3] > moving_drawn_[1]) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(moving_drawn_[0], moving_drawn_[1], moving_drawn_[2] - moving_drawn_[0],
                  moving_drawn_[3] - moving_drawn_[1]);
        draw_batches(Pass::MovingShadow, false);
        glDisable(GL_SCISSOR_TEST);
    } else {
        moving_drawn_ = {};
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);

    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // the meshes wind counter-clockwise seen from outside; the view mirrors them
    for (const SurfaceProgram* program : {&rough_, &smooth_}) {
        const SurfaceProgram& p = *program;
        glUseProgram(p.id);
        auto uniform3 = [](GLint at, glm::vec3 v) { glUniform3fv(at, 1, glm::value_ptr(v)); };
        glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
        glUniformMatrix4fv(p.light_proj, 1, GL_FALSE, glm::value_ptr(light_proj));
        uniform3(p.sun_dir, -light);
        uniform3(p.sun, linear(look.sun) * kSunOnSurfaces);
        uniform3(p.zenith, linear(look.zenith));
        uniform3(p.horizon, linear(look.sky));
        uniform3(p.ground, linear(kGroundLight));
        uniform3(p.eye, eye);
        glUniform2f(p.fog, look.fog_start, look.fog_end);
        glUniform1f(p.ambient, look.ambient);
    }
    current_ = &smooth_;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sun_map_);
    glActiveTexture(GL_TEXTURE0);
    draw_batches(Pass::View, false);
    draw_sky(view_proj, eye, look);

    // See-through things last, far first, without writing depth, so they never hide what is behind.
    current_ = nullptr;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    draw_batches(Pass::View, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    if (off_screen) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen_fbo));
        glViewport(0, 0, full_width, full_height);
        glUseProgram(stretch_program_);
        const float w = static_cast<float>(width), h = static_cast<float>(height), b = kOffscreenBorder;
        glUniform4f(stretch_inner_, b / w, b / h, (w - 2 * b) / w, (h - 2 * b) / h);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, offscreen_colour_);
        glBindVertexArray(sky_vao_);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++draw_calls_;
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
    }
}

bool GlSceneRenderer::has_depth(int framebuffer) {
    GLint found = 0;
    if (framebuffer == 0) {
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &found);
    } else {
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &found);
    }
    return found != 0 && found != GL_NONE;
}

std::uint32_t GlSceneRenderer::offscreen(int width, int height) {
    if (offscreen_fbo_ && offscreen_width_ == width && offscreen_height_ == height) return offscreen_fbo_;
    if (offscreen_fbo_) {
        glDeleteFramebuffers(1, &offscreen_fbo_);
        glDeleteTextures(1, &offscreen_colour_);
        glDeleteRenderbuffers(1, &offscreen_depth_);
    }
    glGenFramebuffers(1, &offscreen_fbo_);
    glGenTextures(1, &offscreen_colour_);
    glGenRenderbuffers(1, &offscreen_depth_);
    glBindTexture(GL_TEXTURE_2D, offscreen_colour_);
    // In the order of the window's own pixels. Unsized, so Mesa keeps the BGRA order the upload names
    // (a sized GL_RGBA8 is stored RGBA): its software renderer stretches only a BGRA texture over a
    // BGRA window with its quick row-by-row path, and shades every pixel through the shader otherwise.
    // WebGL 2 has no BGRA upload order.
#if defined(__EMSCRIPTEN__)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
#else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
#endif
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, offscreen_depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, offscreen_colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offscreen_depth_);
    offscreen_width_ = width;
    offscreen_height_ = height;
    return offscreen_fbo_;
}

}  // namespace limo::render
