/*
 * Builds four unit-sized meshes on the CPU, puts them in GL buffers once, and then draws them or a
 * model's own mesh many times over with instancing. The constructor appends positions, normals and
 * indices to plain vectors and uploads each pair under its own vertex array. Each frame, upload()
 * must fill the shared instance buffer before draw() is called, because a draw passes only a range
 * into that buffer. draw() sets the mesh and the per-instance attributes; the program and the
 * textures are left to the caller.
 */
#include "platform/render/batch_drawer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace limo::render {

using engine::Vec3;

namespace {

// Position, then normal, tightly packed: the stride and the 12-byte normal offset given to GL in
// the constructor depend on this order.
struct ShapeVertex {
    float px, py, pz, nx, ny, nz;
};

// Each face gets its own four corners, 24 vertices and 36 indices in all, because a corner shared
// between faces could carry only one normal.
void add_cube(std::vector<ShapeVertex>& v, std::vector<std::uint32_t>& idx) {
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& face : n) {
        Vec3 normal{face[0], face[1], face[2]};
        // Two axes across the face, in an order that winds the face counter-clockwise seen from outside.
        Vec3 a = std::abs(normal.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 b = cross(normal, a);
        // Taken before the face's corners are pushed, so the indices stay right whatever the
        // vector already holds.
        auto base = static_cast<std::uint32_t>(v.size());
        for (auto [sa, sb] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
            // For the +X face, a is +Y and b is +Z, so the first corner is (0.5, -0.5, -0.5).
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
        // Latitude runs from -90 degrees in the first row to +90 in the last; a tube keeps it at
        // 0, so its normals stay horizontal.
        float lat = cylinder ? 0 : engine::kPi * (static_cast<float>(i) / stacks - 0.5f);
        // Each row has slices + 1 vertices, the last on top of the first, so the quads below need
        // no wrap-around.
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
            // A row is 25 vertices long: for i = 1, j = 2, a is 27 and b, straight above it, is
            // 52, giving triangles 27, 28, 53 and 27, 53, 52.
            auto a = static_cast<std::uint32_t>(i * (slices + 1) + j), b = a + slices + 1;
            for (std::uint32_t k : {a, a + 1, b + 1, a, b + 1, b}) idx.push_back(k);
        }
}

// A closed cylinder of diameter 1 and height 1 standing along y: the tube and its two end discs.
void add_cylinder(std::vector<ShapeVertex>& v, std::vector<std::uint32_t>& idx) {
    add_round(v, idx, true);
    // Must equal the slice count in add_round, or the rims of the discs and the tube would not
    // meet.
    const int slices = 24;
    for (float side : {-1.0f, 1.0f}) {
        auto centre = static_cast<std::uint32_t>(v.size());
        // The discs repeat the rim's positions instead of reusing the tube's vertices, since their
        // normals point along y and not outwards.
        v.push_back({0, side * 0.5f, 0, 0, side, 0});
        for (int j = 0; j <= slices; ++j) {
            float lon = 2 * engine::kPi * static_cast<float>(j) / slices;
            v.push_back({0.5f * std::sin(lon), side * 0.5f, 0.5f * std::cos(lon), 0, side, 0});
        }
        for (int j = 0; j < slices; ++j) {
            auto a = centre + 1 + static_cast<std::uint32_t>(j);
            // Growing longitude runs counter-clockwise seen from above, so the lower disc swaps
            // two indices to face downwards.
            if (side > 0)
                for (std::uint32_t k : {centre, a, a + 1}) idx.push_back(k);
            else
                for (std::uint32_t k : {centre, a + 1, a}) idx.push_back(k);
        }
    }
}

}  // namespace

BatchDrawer::BatchDrawer() {
    auto upload = [](Mesh& mesh, const std::vector<ShapeVertex>& v, const std::vector<std::uint32_t>& idx) {
        mesh.vao = make_vertex_array();
        mesh.vertices = make_buffer();
        mesh.indices = make_buffer();
        glBindVertexArray(mesh.vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(ShapeVertex)), v.data(),
                     GL_STATIC_DRAW);
        // The vertex array records this binding, so it has to be made while the array is bound;
        // that is why draw() never binds an index buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.id());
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
    for (ShapeMesh shape : {ShapeMesh::Cube, ShapeMesh::Sphere, ShapeMesh::Cylinder, ShapeMesh::Tube}) {
        std::vector<ShapeVertex> v;
        std::vector<std::uint32_t> idx;
        switch (shape) {
            case ShapeMesh::Cube:
                add_cube(v, idx);
                break;
            case ShapeMesh::Sphere:
                add_round(v, idx, false);
                break;
            case ShapeMesh::Cylinder:
                add_cylinder(v, idx);
                break;
            case ShapeMesh::Tube:
                add_round(v, idx, true);
                break;
        }
        upload(shapes_[static_cast<std::size_t>(shape)], v, idx);
    }
    // Only the buffer object is made here; its storage comes with each frame's upload().
    instances_ = make_buffer();

    // A white texel stands in for every missing texture: the material's own colour shows.
    white_ = make_texture();
    glBindTexture(GL_TEXTURE_2D, white_.id());
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void BatchDrawer::upload(const FrameData& frame) {
    draw_calls_ = 0;
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    // Replaces the whole store, so ranges planned for an earlier frame no longer apply.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.instances.size() * sizeof(Instance)),
                 frame.instances.data(), GL_STREAM_DRAW);
}

void BatchDrawer::draw(const Batch& batch, InstanceRange range) {
    // An empty range leaves GL state untouched and is not counted as a draw.
    if (range.count == 0) return;
    const Model::Primitive* prim = batch.source.primitive;
    const Mesh& shape = shapes_[static_cast<std::size_t>(batch.source.shape)];
    glBindVertexArray(prim ? prim->vao : shape.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    // The range's start goes into the attribute offsets: with range.first = 3, the draw's first
    // instance reads the fourth Instance in the buffer. The vertex array remembers these offsets,
    // so they are set again for each draw.
    const std::size_t base = range.first * sizeof(Instance);
    // A matrix attribute takes one location per column, so the model matrix fills locations 3 to
    // 6.
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(static_cast<GLuint>(3 + c));
        glVertexAttribPointer(static_cast<GLuint>(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, model) +
                                                      sizeof(glm::vec4) * static_cast<std::size_t>(c)));
        // A divisor of 1 moves on once per instance; with 0 the attribute would advance with each
        // vertex.
        glVertexAttribDivisor(static_cast<GLuint>(3 + c), 1);
    }
    // The normal matrix travels as three vec4 columns at 10 to 12; Collector::finish computes it
    // only for the copies in a batch's view range.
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
    // A model primitive shares this call with the plain shapes, so its indices must also be 32-bit
    // and form triangles.
    glDrawElementsInstanced(GL_TRIANGLES, prim ? prim->index_count : shape.index_count, GL_UNSIGNED_INT,
                            nullptr, static_cast<GLsizei>(range.count));
    ++draw_calls_;
}

}  // namespace limo::render
