#include "platform/render/gl_scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace limo::render {

using engine::Vec3;

namespace {

// Column-major 4 x 4 matrices, as GL takes them.
using Mat4 = std::array<float, 16>;

Mat4 identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

Mat4 perspective(float fov_degrees, float aspect, float near_plane, float far_plane) {
    float f = 1.0f / std::tan(fov_degrees * engine::kDegToRad / 2);
    Mat4 m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (far_plane + near_plane) / (near_plane - far_plane);
    m[11] = -1;
    m[14] = 2 * far_plane * near_plane / (near_plane - far_plane);
    return m;
}

// The world is left-handed (X right, Y up, Z forward), GL's clip space right-handed: looking along +Z, +X
// must be on the right of the picture. The mirror this takes flips the winding of triangles on screen.
Mat4 look_at(Vec3 eye, Vec3 target) {
    Vec3 f = (target - eye).normalized();
    if (f.length() < 0.5f) f = {0, 0, 1};
    Vec3 up{0, 1, 0};
    if (std::abs(dot(f, up)) > 0.999f) up = {0, 0, 1};
    Vec3 s = cross(up, f).normalized();
    Vec3 u = cross(f, s);
    Mat4 m = identity();
    m[0] = s.x, m[4] = s.y, m[8] = s.z;
    m[1] = u.x, m[5] = u.y, m[9] = u.z;
    m[2] = -f.x, m[6] = -f.y, m[10] = -f.z;
    m[12] = -dot(s, eye), m[13] = -dot(u, eye), m[14] = dot(f, eye);
    return m;
}

// Translation, then rotation, then scale.
Mat4 model_matrix(Vec3 p, engine::Quat q, Vec3 s) {
    Vec3 x = q.rotate({1, 0, 0}) * s.x, y = q.rotate({0, 1, 0}) * s.y, z = q.rotate({0, 0, 1}) * s.z;
    return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
}

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat4 u_view_proj;
out vec3 v_normal;
out vec3 v_world;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(transpose(inverse(u_model))) * a_normal;
    gl_Position = u_view_proj * world;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 v_normal;
in vec3 v_world;
uniform vec4 u_color;
uniform vec3 u_light;
uniform float u_ambient;
uniform vec3 u_sky;
uniform vec2 u_fog;
uniform vec3 u_eye;
out vec4 o_color;
void main() {
    float diffuse = max(dot(normalize(v_normal), -u_light), 0.0);
    vec3 lit = u_color.rgb * (u_ambient + (1.0 - u_ambient) * diffuse);
    float fog = clamp((distance(v_world, u_eye) - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0);
    o_color = vec4(mix(lit, u_sky, fog), u_color.a);
}
)";

GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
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

struct Vertex {
    float px, py, pz, nx, ny, nz;
};

void add_cube(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx) {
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
void add_round(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx, bool cylinder) {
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
void add_cylinder(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx) {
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

}  // namespace

GlSceneRenderer::GlSceneRenderer() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    u_model_ = glGetUniformLocation(program_, "u_model");
    u_view_proj_ = glGetUniformLocation(program_, "u_view_proj");
    u_color_ = glGetUniformLocation(program_, "u_color");
    u_light_ = glGetUniformLocation(program_, "u_light");
    u_ambient_ = glGetUniformLocation(program_, "u_ambient");
    u_sky_ = glGetUniformLocation(program_, "u_sky");
    u_fog_ = glGetUniformLocation(program_, "u_fog");
    u_eye_ = glGetUniformLocation(program_, "u_eye");

    auto upload = [](Mesh& mesh, void (*build)(std::vector<Vertex>&, std::vector<std::uint32_t>&)) {
        std::vector<Vertex> v;
        std::vector<std::uint32_t> idx;
        build(v, idx);
        glGenVertexArrays(1, &mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glGenBuffers(1, &mesh.ebo);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glBindVertexArray(0);
        mesh.index_count = static_cast<int>(idx.size());
    };
    upload(cube_, add_cube);
    upload(sphere_, [](std::vector<Vertex>& v, std::vector<std::uint32_t>& i) { add_round(v, i, false); });
    upload(cylinder_, [](std::vector<Vertex>& v, std::vector<std::uint32_t>& i) { add_round(v, i, true); });
    upload(closed_cylinder_, add_cylinder);
}

GlSceneRenderer::~GlSceneRenderer() {
    for (Mesh* m : {&cube_, &sphere_, &cylinder_, &closed_cylinder_}) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ebo);
    }
    glDeleteProgram(program_);
}

void GlSceneRenderer::draw(const SceneSnapshot& scene, const CameraPose& camera, int width, int height,
                           const SceneLook& look) {
    glViewport(0, 0, width, height);
    glClearColor(look.sky.r, look.sky.g, look.sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scene.items.empty()) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // the meshes wind counter-clockwise seen from outside; the view mirrors them
    glUseProgram(program_);
    Mat4 view_proj =
        multiply(perspective(look.field_of_view, static_cast<float>(width) / std::max(height, 1), 0.1f, 2000),
                 look_at(camera.eye, camera.look_at));
    glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, view_proj.data());
    Vec3 light = look.light_direction.normalized();
    glUniform3f(u_light_, light.x, light.y, light.z);
    glUniform1f(u_ambient_, look.ambient);
    glUniform3f(u_sky_, look.sky.r, look.sky.g, look.sky.b);
    glUniform2f(u_fog_, look.fog_start, look.fog_end);
    glUniform3f(u_eye_, camera.eye.x, camera.eye.y, camera.eye.z);

    // Solid shapes near ones first: what they hide fails the depth test before it is shaded.
    std::vector<const DrawItem*> solid, see_through;
    for (auto& item : scene.items) (item.translucent ? see_through : solid).push_back(&item);
    auto reach = [&](const DrawItem* a) {
        return distance(a->position, camera.eye) - 0.5f * std::max({a->size.x, a->size.y, a->size.z});
    };
    std::sort(solid.begin(), solid.end(),
              [&](const DrawItem* a, const DrawItem* b) { return reach(a) < reach(b); });
    for (auto* item : solid) draw_item(*item);
    if (!see_through.empty()) {
        // Far ones first, without writing depth, so markers overlap sensibly and never hide what is behind.
        std::sort(see_through.begin(), see_through.end(), [&](const DrawItem* a, const DrawItem* b) {
            return distance(a->position, camera.eye) > distance(b->position, camera.eye);
        });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto* item : see_through) draw_item(*item);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void GlSceneRenderer::draw_item(const DrawItem& item) {
    switch (item.shape) {
        case Shape::Box:
            draw_mesh(cube_, model_matrix(item.position, item.rotation, item.size).data(), item.color);
            break;
        case Shape::Sphere:
            draw_mesh(sphere_, model_matrix(item.position, item.rotation, item.size).data(), item.color);
            break;
        case Shape::Cylinder:
            draw_mesh(closed_cylinder_, model_matrix(item.position, item.rotation, item.size).data(),
                      item.color);
            break;
        case Shape::Capsule: {
            float d = item.size.x, body = std::max(item.size.y - d, 0.0f);
            Vec3 up = item.rotation.rotate({0, body / 2, 0});
            draw_mesh(cylinder_, model_matrix(item.position, item.rotation, {d, body, d}).data(), item.color);
            draw_mesh(sphere_, model_matrix(item.position + up, item.rotation, {d, d, d}).data(), item.color);
            draw_mesh(sphere_, model_matrix(item.position - up, item.rotation, {d, d, d}).data(), item.color);
            break;
        }
    }
}

void GlSceneRenderer::draw_mesh(const Mesh& mesh, const float* model, ui::Color color) {
    glUniformMatrix4fv(u_model_, 1, GL_FALSE, model);
    glUniform4f(u_color_, color.r, color.g, color.b, color.a);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr);
}

}  // namespace limo::render
