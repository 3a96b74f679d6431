/*
 * Reads binary glTF files into GPU buffers and a flat node list, and caches the results by name. A
 * request goes through the library's cache first; on a miss, load() converts materials, then
 * meshes, then nodes, in that order because primitives refer to materials by index and nodes refer
 * to primitives by index. Geometry and node matrices are both mirrored in x, and the two must stay
 * in step. Broken input is reported by exceptions inside load(), which model() turns into a cached
 * null. The library owns the GL objects and deletes them in its destructor.
 */
#include "platform/render/model.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <tiny_gltf.h>

#include <cstdlib>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

namespace limo::render {

namespace {

// Interleaved layout of the vertex buffer. upload() describes it to GL by sizeof and offsetof, so
// a field added or retyped here needs its attribute pointer there changed too.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// The model's own images are not decoded by the glTF reader: the library loads them by name, so that a
// texture shared by several models is loaded once and a missing one costs only its own fallback.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                void*) {
    // Reporting success lets the reader carry on without pixels; load() needs no more than the
    // image's uri.
    return true;
}

// Reads element `i` of an accessor of floats, `n` components wide.
template <int N>
glm::vec<N, float> read_floats(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i) {
    // An accessor without a buffer view holds -1 there, so it is refused before the value is used
    // as an index.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.bufferView < 0)
        throw std::runtime_error("a vertex attribute is not made of floats");
    const auto& view = m.bufferViews.at(static_cast<std::size_t>(a.bufferView));
    const auto& buffer = m.buffers.at(static_cast<std::size_t>(view.buffer));
    // A stride of 0 means tightly packed elements, 12 bytes apart for a vec3. With a view offset
    // of 100, an accessor offset of 12 and a stride of 32, element 2 starts at 100 + 12 + 64 =
    // 176.
    const std::size_t stride = view.byteStride ? view.byteStride : sizeof(float) * N;
    const std::size_t at = view.byteOffset + a.byteOffset + i * stride;
    if (at + sizeof(float) * N > buffer.data.size())
        throw std::runtime_error("an accessor runs past its buffer");
    glm::vec<N, float> out;
    // Copying bytes avoids reading a float through a pointer that may not be aligned for it.
    std::memcpy(&out[0], buffer.data.data() + at, sizeof(float) * N);
    return out;
}

// Widens an index of one, two or four bytes to 32 bits, so that upload() deals with a single index
// type. A negative buffer view becomes a huge number in the cast, and at() then throws, which
// model() catches like the other errors.
std::uint32_t read_index(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i) {
    const auto& view = m.bufferViews.at(static_cast<std::size_t>(a.bufferView));
    const auto& buffer = m.buffers.at(static_cast<std::size_t>(view.buffer));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (size <= 0) throw std::runtime_error("an index has an unknown type");
    const std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(size);
    const std::size_t at = view.byteOffset + a.byteOffset + i * stride;
    if (at + static_cast<std::size_t>(size) > buffer.data.size())
        throw std::runtime_error("the indices run past their buffer");
    const unsigned char* p = buffer.data.data() + at;
    // The size check above lets signed and floating types through, since they do have a size; the
    // default case is what rejects them.
    switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default:
            throw std::runtime_error("an index has an unknown type");
    }
}

// Accessor numbers come straight from the file, so they are checked here before load() reads a
// count or any elements through them.
const tinygltf::Accessor& accessor(const tinygltf::Model& m, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
        throw std::runtime_error("a primitive names an accessor the file does not have");
    return m.accessors[static_cast<std::size_t>(index)];
}

// The game's frame is the file's mirrored in x: positions and normals change sign in x, rotations keep
// their angle about x and turn the other way about y and z.
glm::mat4 node_matrix(const tinygltf::Node& n) {
    // Mirroring on both sides expresses the same transform in the mirrored frame: a translation of
    // (2, 0, 5) becomes (-2, 0, 5). As two mirrors cancel, the product of a parent's and a child's
    // results is the mirrored product, so chains of nodes need no further correction.
    const glm::mat4 mirror = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
    glm::mat4 m(1);
    // glTF and glm both store matrices column by column, so the sixteen numbers are copied in
    // order. Such a matrix takes the place of the separate translation, rotation and scale.
    if (n.matrix.size() == 16) {
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
    } else {
        if (n.translation.size() == 3)
            m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
        // glTF stores a quaternion as x, y, z, w while this glm constructor takes w first, hence
        // index 3 in front. Multiplying in the order translation, rotation, scale means that a
        // point is scaled first and moved last.
        if (n.rotation.size() == 4)
            m *= glm::mat4_cast(
                glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                          static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
        if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    }
    return mirror * m * mirror;
}

// Wheels match by prefix, so a name such as "wheel_front_left" counts as a front wheel; arms and
// legs must match exactly. Names that match nothing stay still.
NodeRole role_of_node(const std::string& name) {
    if (name.rfind("wheel_front", 0) == 0) return NodeRole::WheelFront;
    if (name.rfind("wheel_rear", 0) == 0) return NodeRole::WheelRear;
    if (name == "arm_left") return NodeRole::ArmLeft;
    if (name == "arm_right") return NodeRole::ArmRight;
    if (name == "leg_left") return NodeRole::LegLeft;
    if (name == "leg_right") return NodeRole::LegRight;
    return NodeRole::Still;
}

MaterialRole role_of_material(const std::string& name) {
    if (name == "tail_light") return MaterialRole::TailLight;
    if (name == "head_light") return MaterialRole::HeadLight;
    if (name == "cloth") return MaterialRole::Cloth;
    return MaterialRole::Plain;
}

// Creates the three GL objects of a primitive and records the index count in it. The attribute
// numbers 0, 1 and 2 (position, normal, uv) have to agree with the shaders that draw it.
void upload(Model::Primitive& p, const std::vector<Vertex>& vertices,
            const std::vector<std::uint32_t>& indices) {
    glGenVertexArrays(1, &p.vao);
    glGenBuffers(1, &p.vbo);
    glGenBuffers(1, &p.ebo);
    // The vertex array is bound first because it records the element buffer binding and the
    // attribute setup that follow.
    glBindVertexArray(p.vao);
    glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment, so the vertex
    // buffer must still be bound here.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Unbinding keeps later buffer calls from altering this vertex array by accident.
    glBindVertexArray(0);
    p.index_count = static_cast<int>(indices.size());
}

// Clearing the list afterwards makes a second call on the same model harmless. Nodes keep their
// primitive numbers, so the model must not be drawn after this.
void free_buffers(Model& model) {
    for (auto& p : model.primitives) {
        glDeleteVertexArrays(1, &p.vao);
        glDeleteBuffers(1, &p.vbo);
        glDeleteBuffers(1, &p.ebo);
    }
    model.primitives.clear();
}

}  // namespace

// A linear search that returns the first match when several nodes share a name.
int Model::find(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

ModelLibrary::ModelLibrary(std::filesystem::path asset_dir, Log log)
    : dir_(std::move(asset_dir)), log_(std::move(log)) {}

// Failed entries (null or 0) hold nothing to delete. The far versions are plain pointers into
// models_, so they are not freed separately.
ModelLibrary::~ModelLibrary() {
    for (auto& [name, model] : models_)
        if (model) free_buffers(*model);
    for (auto& [name, id] : textures_)
        if (id) glDeleteTextures(1, &id);
}

// The returned pointer stays valid while the table grows, because the entry holds a unique_ptr and
// the model itself does not move. The library keeps ownership.
const Model* ModelLibrary::model(const std::string& name) {
    if (dir_.empty()) return nullptr;
    auto it = models_.find(name);
    if (it != models_.end()) return it->second.get();
    const auto file = dir_ / "models" / (name + ".glb");
    std::unique_ptr<Model> model;
    // A failed load leaves the pointer null, and that null is stored below like a model, so the
    // next request neither reads the disk nor logs again.
    try {
        model = load(file);
    } catch (const std::exception& e) {
        if (log_)
            log_("limo: cannot load the model " + file.string() + " (" + e.what() +
                 "); drawing its plain shape");
    }
    return models_.emplace(name, std::move(model)).first->second.get();
}

// Checks that the file exists before asking model() for it, because model() would log an absent
// one as an error. For "tree" the request becomes "tree_far", so the far model is owned by models_
// and this table merely remembers the answer, null included.
const Model* ModelLibrary::far_version(const std::string& name) {
    auto it = far_versions_.find(name);
    if (it != far_versions_.end()) return it->second;
    // Having none is normal: only what stands by the dozen along the streets has one.
    std::error_code ec;
    const bool present = !dir_.empty() && std::filesystem::exists(dir_ / "models" / (name + "_far.glb"), ec);
    return far_versions_.emplace(name, present ? model(name + "_far") : nullptr).first->second;
}

std::uint32_t ModelLibrary::texture(const std::string& file) {
    if (dir_.empty()) return 0;
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    const auto path = dir_ / "textures" / file;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, which matches the GL_RGBA
    // upload below.
    stbi_uc* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    GLuint id = 0;
    if (!pixels) {
        if (log_)
            log_("limo: cannot load the texture " + path.string() + " (" + stbi_failure_reason() +
                 "); drawing its plain colour");
    } else {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // With an sRGB internal format, sampling returns linear colour, the same space as a
        // material's colour factor.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindTexture(GL_TEXTURE_2D, 0);
        stbi_image_free(pixels);
    }
    // A failure is stored too, as 0, which keeps a bad file from being decoded again at each
    // request.
    textures_.emplace(file, id);
    return id;
}

// Builds a complete model or throws; it does not return a partial one. It calls texture(), so
// textures found before a failure remain in the library's cache.
std::unique_ptr<Model> ModelLibrary::load(const std::filesystem::path& file) {
    tinygltf::TinyGLTF reader;
    reader.SetImageLoader(skip_image, nullptr);
    tinygltf::Model src;
    std::string error, warning;
    if (!std::filesystem::exists(file)) throw std::runtime_error("no such file");
    // Only the first line of the reader's message is kept, so that the log entry stays on one
    // line.
    if (!reader.LoadBinaryFromFile(&src, &error, &warning, file.string()))
        throw std::runtime_error(error.empty() ? "not a glTF binary" : error.substr(0, error.find('\n')));

    auto out = std::make_unique<Model>();
    // A file found broken after some of its meshes went up takes their buffers with it.
    struct Unfinished {
        // Declared after `out`, so it is destroyed before it: when an exception unwinds, the model
        // is still alive while its buffers are freed.
        Model* model;
        ~Unfinished() {
            if (model) free_buffers(*model);
        }
    } unfinished{out.get()};
    for (const auto& m : src.materials) {
        Model::Material mat;
        const auto& pbr = m.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            mat.colour = {pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                          pbr.baseColorFactor[3]};
        if (m.emissiveFactor.size() == 3)
            mat.emissive = {m.emissiveFactor[0], m.emissiveFactor[1], m.emissiveFactor[2]};
        mat.metallic = static_cast<float>(pbr.metallicFactor);
        mat.roughness = static_cast<float>(pbr.roughnessFactor);
        mat.blend = m.alphaMode == "BLEND";
        mat.role = role_of_material(m.name);
        // A material leads to its file in steps, from texture index to image index to uri. Each
        // index may be -1 or out of range, and the material then keeps texture 0.
        const int tex = pbr.baseColorTexture.index;
        if (tex >= 0 && static_cast<std::size_t>(tex) < src.textures.size()) {
            const int image = src.textures[static_cast<std::size_t>(tex)].source;
            if (image >= 0 && static_cast<std::size_t>(image) < src.images.size()) {
                // Images name their file relative to the model's folder (`../textures/x.png`).
                const std::string uri = src.images[static_cast<std::size_t>(image)].uri;
                // Only the last part of the path counts: "../textures/wall.png" becomes
                // "wall.png", which texture() looks up in its own folder.
                mat.texture = texture(std::filesystem::path(uri).filename().string());
            }
        }
        out->materials.push_back(mat);
    }
    // Guarantees that material 0 exists, since primitives with no valid material fall back to it.
    if (out->materials.empty()) out->materials.emplace_back();

    // Mesh index -> our primitives, each mesh uploaded once however many nodes use it.
    std::vector<std::vector<int>> mesh_primitives(src.meshes.size());
    for (std::size_t mi = 0; mi < src.meshes.size(); ++mi) {
        for (const auto& prim : src.meshes[mi].primitives) {
            // An unset mode (-1) is taken as triangles; points, lines, strips and fans are skipped
            // without an error.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
            auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end()) throw std::runtime_error("a primitive has no positions");
            const auto& pa = accessor(src, pos->second);
            std::vector<Vertex> vertices(pa.count);
            for (std::size_t i = 0; i < pa.count; ++i) {
                glm::vec3 p = read_floats<3>(src, pa, i);
                vertices[i].position = {-p.x, p.y, p.z};
            }
            if (auto n = prim.attributes.find("NORMAL"); n != prim.attributes.end()) {
                const auto& na = accessor(src, n->second);
                // The smaller count keeps a longer normal array from writing past the vertices.
                // Texture coordinates are treated the same way.
                for (std::size_t i = 0; i < std::min(na.count, pa.count); ++i) {
                    glm::vec3 v = read_floats<3>(src, na, i);
                    vertices[i].normal = {-v.x, v.y, v.z};
                }
            } else {
                for (auto& v : vertices) v.normal = {0, 1, 0};
            }
            if (auto t = prim.attributes.find("TEXCOORD_0"); t != prim.attributes.end()) {
                const auto& ta = accessor(src, t->second);
                for (std::size_t i = 0; i < std::min(ta.count, pa.count); ++i)
                    vertices[i].uv = read_floats<2>(src, ta, i);
            }
            std::vector<std::uint32_t> indices;
            if (prim.indices >= 0) {
                const auto& ia = accessor(src, prim.indices);
                indices.resize(ia.count);
                for (std::size_t i = 0; i < ia.count; ++i) {
                    indices[i] = read_index(src, ia, i);
                    // Checked here because the GPU would otherwise be told to fetch vertices
                    // outside the buffer.
                    if (indices[i] >= pa.count) throw std::runtime_error("an index points past the vertices");
                }
            } else {
                for (std::uint32_t i = 0; i < pa.count; ++i) indices.push_back(i);
            }
            // Integer division drops an incomplete last triangle: 8 indices become 6. The swap
            // below relies on this, as it touches i + 1 and i + 2.
            indices.resize(indices.size() / 3 * 3);
            // The mirror turns every triangle's winding: turn it back.
            for (std::size_t i = 0; i < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
            Model::Primitive p;
            p.material = prim.material >= 0 && static_cast<std::size_t>(prim.material) < out->materials.size()
                             ? prim.material
                             : 0;
            upload(p, vertices, indices);
            // The size before the push is the new primitive's index, so these two lines must keep
            // their order.
            mesh_primitives[mi].push_back(static_cast<int>(out->primitives.size()));
            out->primitives.push_back(p);
        }
    }

    // The node tree of the default scene (or of every root), parents before children.
    std::vector<int> roots;
    if (!src.scenes.empty()) {
        // A file that names no default scene uses its first one; a number past the end makes at()
        // throw.
        const int s = src.defaultScene >= 0 ? src.defaultScene : 0;
        roots = src.scenes.at(static_cast<std::size_t>(s)).nodes;
    } else {
        for (std::size_t i = 0; i < src.nodes.size(); ++i) roots.push_back(static_cast<int>(i));
    }
    // Adds a node and then, recursively, its children. The depth limit ends the recursion when a
    // node is its own descendant, which would otherwise never stop. A node reached by two paths
    // gets two entries that share the same primitives.
    std::function<void(int, int, int)> add = [&](int index, int parent, int depth) {
        if (index < 0 || static_cast<std::size_t>(index) >= src.nodes.size() || depth > 64)
            throw std::runtime_error("the node tree is broken");
        const auto& n = src.nodes[static_cast<std::size_t>(index)];
        Model::Node node;
        node.name = n.name;
        node.local = node_matrix(n);
        node.parent = parent;
        node.role = role_of_node(n.name);
        if (n.mesh >= 0 && static_cast<std::size_t>(n.mesh) < mesh_primitives.size())
            node.primitives = mesh_primitives[static_cast<std::size_t>(n.mesh)];
        // The node's index is taken before it is pushed, and it is pushed before its children. A
        // parent therefore has a lower index than its children, and one forward pass over the list
        // can combine the matrices.
        const int me = static_cast<int>(out->nodes.size());
        out->nodes.push_back(std::move(node));
        for (int child : n.children) add(child, me, depth + 1);
    };
    for (int r : roots) add(r, -1, 0);
    if (out->primitives.empty()) throw std::runtime_error("the file holds no triangles");
    // Disarms the cleanup. This has to come after the last check that can throw, and from here the
    // caller is responsible for the buffers.
    unfinished.model = nullptr;
    return out;
}

}  // namespace limo::render
