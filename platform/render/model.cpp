/*
 * Turns glTF binary models and image files into meshes and textures on the GPU. read_model_file
 * and read_image_file work in memory alone and throw on damage; ModelLibrary::load then uploads a
 * checked ModelFile, and the library keeps the result under the name it was asked for.
 * ModelLibrary::model and ModelLibrary::texture catch what is thrown, log it and store null or 0,
 * so a broken file is tried once and its caller can draw something plainer. Textures belong to the
 * library and not to a model, while vertex arrays and buffers go with the model that made them.
 */
#include "platform/render/model.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <tiny_gltf.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

#include "platform/engine/files.h"

namespace limo::render {

namespace {

using Vertex = ModelFile::Vertex;

// Reads a regular file of at most kMostFileBytes whole; anything else is refused unread (a pipe would stall
// the window).
std::string read_whole(const std::filesystem::path& path) {
    // The reader hands back its outcome as data, and this turns it into exceptions. Absence is
    // tested first so that a missing file gets its own words in the log.
    engine::FileRead read = engine::read_regular_file(path, kMostFileBytes);
    if (read.absent) throw std::runtime_error("no such file");
    if (!read.ok()) throw std::runtime_error(read.damage);
    return std::move(read.text);
}

// The glTF reader's own file access, for the buffers and images a model names outside itself: through
// the same reader, never writing.
bool gltf_file_exists(const std::string& path, void*) {
    // Whatever has that path counts as existing, a folder too; whether it can be read is settled
    // later, in gltf_read_file.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}
std::string gltf_expand_path(const std::string& path, void*) {
    return path;
}
// The glTF reader expects a bool and a message, so the exception of read_whole ends here and
// becomes both. The reader may pass no place for the message.
bool gltf_read_file(std::vector<unsigned char>* out, std::string* error, const std::string& path, void*) {
    try {
        const std::string bytes = read_whole(path);
        out->assign(bytes.begin(), bytes.end());
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}
bool gltf_write_file(std::string* error, const std::string&, const std::vector<unsigned char>&, void*) {
    if (error) *error = "models are only read";
    return false;
}

// The model's own images are not decoded by the glTF reader: the library loads them by name, so that a
// texture shared by several models is loaded once and a missing one costs only its own fallback.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                void*) {
    // True lets the parse go on with an image that has a name and no pixels; false would make the
    // whole model fail to load.
    return true;
}

// Where an accessor's elements lie, checked whole before any is read or anything is made for them: its
// view lies inside its buffer and every element of `element_bytes` inside its view.
struct Elements {
    // Points into the glTF model's own buffer and owns nothing, so it may be used only while that
    // model lives. `stride` is the distance in bytes from the start of one element to the start of
    // the next.
    const unsigned char* first = nullptr;
    std::size_t stride = 0, count = 0;
    const unsigned char* at(std::size_t i) const { return first + i * stride; }
};

Elements elements(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t element_bytes) {
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
        throw std::runtime_error("an accessor names a buffer view the file does not have");
    const auto& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m.buffers.size())
        throw std::runtime_error("a buffer view names a buffer the file does not have");
    const std::size_t size = m.buffers[static_cast<std::size_t>(view.buffer)].data.size();
    // The offset is compared first so that the subtraction after it cannot wrap below zero.
    if (view.byteOffset > size || view.byteLength > size - view.byteOffset)
        throw std::runtime_error("a buffer view runs past its buffer");
    // An example of the check below: with 100 bytes of room, an offset of 4, elements of 12 bytes
    // and a stride of 16, (100 - 4 - 12) / 16 is 5, so six elements pass. The sixth ends at byte
    // 96; a seventh would end at 112 and is refused.
    const std::size_t room = view.byteLength;
    // glTF writes no stride for tightly packed elements. Putting the element's size in its place
    // also keeps the division below from dividing by zero.
    const std::size_t stride = view.byteStride ? view.byteStride : element_bytes;
    // The last element ends inside the view; worked out so that no product can overflow.
    if (a.count > 0 && (a.byteOffset > room || element_bytes > room - a.byteOffset ||
                        (a.count - 1) > (room - a.byteOffset - element_bytes) / stride))
        throw std::runtime_error("an accessor runs past its buffer");
    return {m.buffers[static_cast<std::size_t>(view.buffer)].data.data() + view.byteOffset + a.byteOffset,
            stride, a.count};
}

template <int N>
Elements float_elements(const tinygltf::Model& m, const tinygltf::Accessor& a) {
    // glTF also allows normalised integers for some attributes, such as texture coordinates; they
    // are refused here, since read_floats would take their bytes for floats.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
        throw std::runtime_error("a vertex attribute is not made of floats");
    return elements(m, a, sizeof(float) * N);
}

template <int N>
glm::vec<N, float> read_floats(const Elements& e, std::size_t i) {
    glm::vec<N, float> out;
    // Copied bytewise because nothing promises that an element in the file's buffer is aligned for
    // a float.
    std::memcpy(&out[0], e.at(i), sizeof(float) * N);
    return out;
}

// Widens an index of any permitted type to 32 bits. It takes every type it does not know as four
// bytes wide, so index_bytes has to run first: that one throws for unknown types and gives
// elements() the size to check.
std::uint32_t read_index(const Elements& e, int type, std::size_t i) {
    const unsigned char* p = e.at(i);
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        default: {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

std::size_t index_bytes(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            return 4;
        default:
            throw std::runtime_error("an index has an unknown type");
    }
}

// Counts what a model makes against one of its bounds.
void count_against(std::size_t& total, std::size_t more, std::size_t most, const char* what) {
    // Compared by subtraction so that a huge `more` cannot overflow the sum. As totals start at 0
    // and grow only here, `most - total` stays at or above zero: with 16380 of 16384 used, 4 more
    // pass and 5 throw.
    if (more > most - total) throw std::runtime_error("more than " + std::to_string(most) + " " + what);
    total += more;
}

const tinygltf::Accessor& accessor(const tinygltf::Model& m, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
        throw std::runtime_error("a primitive names an accessor the file does not have");
    return m.accessors[static_cast<std::size_t>(index)];
}

// The game's frame is the file's mirrored in x: positions and normals change sign in x, rotations keep
// their angle about x and turn the other way about y and z.
glm::mat4 node_matrix(const tinygltf::Node& n) {
    const glm::mat4 mirror = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
    glm::mat4 m(1);
    // Both glTF and glm keep matrices column by column, so the sixteen numbers are copied in
    // order. A node with a matrix has its translation, rotation and scale ignored.
    if (n.matrix.size() == 16) {
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
    } else {
        // Each step multiplies on the right, so a vertex is scaled first, then rotated, then
        // moved, as glTF defines it.
        if (n.translation.size() == 3)
            m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
        // glTF stores a quaternion as x, y, z, w while this constructor takes w first, hence
        // element 3 in front.
        if (n.rotation.size() == 4)
            m *= glm::mat4_cast(
                glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                          static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
        if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    }
    // The mirror undoes itself, so between a parent and its child the two inner mirrors cancel and
    // a whole chain of nodes comes out mirrored just once. A translation of (2, 0, 5) becomes (-2,
    // 0, 5). It must match the sign change given to the vertices in read_model_file.
    return mirror * m * mirror;
}

// Wheels are matched by the start of the name, so `wheel_front_left` and `wheel_front_right` both
// turn as front wheels. The other parts need the exact name: `arm_left_2` stays Still.
NodeRole role_of_node(const std::string& name) {
    if (name.rfind("wheel_front", 0) == 0) return NodeRole::WheelFront;
    if (name.rfind("wheel_rear", 0) == 0) return NodeRole::WheelRear;
    if (name == "arm_left") return NodeRole::ArmLeft;
    if (name == "arm_right") return NodeRole::ArmRight;
    if (name == "leg_left") return NodeRole::LegLeft;
    if (name == "leg_right") return NodeRole::LegRight;
    if (name == "door_rear_left") return NodeRole::DoorLeft;
    if (name == "door_rear_right") return NodeRole::DoorRight;
    return NodeRole::Still;
}

MaterialRole role_of_material(const std::string& name) {
    if (name == "tail_light") return MaterialRole::TailLight;
    if (name == "head_light") return MaterialRole::HeadLight;
    if (name == "cloth") return MaterialRole::Cloth;
    return MaterialRole::Plain;
}

// Puts one primitive on the GPU and works out its box, the last thing that needs the vertices in
// memory. Vertices are interleaved in one buffer; position, normal and texture coordinate take
// attributes 0, 1 and 2, which a shader drawing them has to use as well.
void upload(Model::Primitive& p, const std::vector<Vertex>& vertices,
            const std::vector<std::uint32_t>& indices) {
    glGenVertexArrays(1, &p.vao);
    glGenBuffers(1, &p.vbo);
    glGenBuffers(1, &p.ebo);
    glBindVertexArray(p.vao);
    glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array remembers the element buffer bound while it is bound itself, so this must
    // come after glBindVertexArray and before the array is let go.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    p.index_count = static_cast<int>(indices.size());
    // With no vertices the box keeps its defaults, low 1 above high -1, which marks it as empty.
    if (vertices.empty()) return;
    // Started from a real vertex, since growing the default box would take in points the mesh
    // never reaches: vertices between x 5 and 6 would get a low of 1.
    p.low = p.high = vertices.front().position;
    for (const Vertex& v : vertices) {
        p.low = glm::min(p.low, v.position);
        p.high = glm::max(p.high, v.position);
    }
}

// Leaves textures alone, as other models may share them. GL ignores the name 0, so a primitive
// without buffers does no harm, and clearing the list keeps a second call from deleting the same
// names twice.
void free_buffers(Model& model) {
    for (auto& p : model.primitives) {
        glDeleteVertexArrays(1, &p.vao);
        glDeleteBuffers(1, &p.vbo);
        glDeleteBuffers(1, &p.ebo);
    }
    model.primitives.clear();
}

}  // namespace

// Searches in tree order, so when several nodes share a name the first one placed is found.
int Model::find(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

ModelLibrary::ModelLibrary(std::filesystem::path asset_dir, Log log)
    : dir_(std::move(asset_dir)), log_(std::move(log)) {}

// Entries that failed to load hold null or 0 and are passed over. The pointers in far_versions_
// are borrowed from models_, so nothing is freed for them.
ModelLibrary::~ModelLibrary() {
    for (auto& [name, model] : models_)
        if (model) free_buffers(*model);
    for (auto& [name, id] : textures_)
        if (id) glDeleteTextures(1, &id);
}

// The pointer returned stays good as long as the library: each model has its own allocation, which
// does not move when the map grows. Without an asset folder nothing is stored or logged.
const Model* ModelLibrary::model(const std::string& name) {
    if (dir_.empty()) return nullptr;
    auto it = models_.find(name);
    if (it != models_.end()) return it->second.get();
    const auto file = dir_ / "models" / (name + ".glb");
    std::unique_ptr<Model> model;
    try {
        model = load(file);
    } catch (const std::exception& e) {
        if (log_)
            log_("limo: cannot load the model " + file.string() + " (" + e.what() +
                 "); drawing its plain shape");
    }
    // A null is stored as well, and that is what keeps a failing file from being read and logged
    // again at each call.
    return models_.emplace(name, std::move(model)).first->second.get();
}

const Model* ModelLibrary::far_version(const std::string& name) {
    auto it = far_versions_.find(name);
    if (it != far_versions_.end()) return it->second;
    // Having none is normal: only what stands by the dozen along the streets has one.
    std::error_code ec;
    // Looked for before loading because model() would log an absent file as a failure. A far file
    // that is there but damaged still goes through model() and is logged. With the error code, a
    // folder that cannot be searched counts as having no far version instead of throwing.
    const bool present = !dir_.empty() && std::filesystem::exists(dir_ / "models" / (name + "_far.glb"), ec);
    return far_versions_.emplace(name, present ? model(name + "_far") : nullptr).first->second;
}

std::uint32_t ModelLibrary::texture(const std::string& file) {
    if (dir_.empty()) return 0;
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    const auto path = dir_ / "textures" / file;
    // Stays 0 when reading throws, as the name is made only after the image is decoded; that 0 is
    // then stored below as the remembered failure.
    GLuint id = 0;
    try {
        const Image image = read_image_file(path);
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The sRGB format makes the GPU turn colours into linear values when sampling, in line
        // with the material colours, which are linear already. Alpha is left as it is.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width, image.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // This filter needs the mipmaps made just above; without them the texture would be
        // incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindTexture(GL_TEXTURE_2D, 0);
    } catch (const std::exception& e) {
        if (log_)
            log_("limo: cannot load the texture " + path.string() + " (" + e.what() +
                 "); drawing its plain colour");
    }
    textures_.emplace(file, id);
    return id;
}

// The file is read and checked whole before the first GL call, so a damaged one throws with
// nothing to undo on the GPU.
std::unique_ptr<Model> ModelLibrary::load(const std::filesystem::path& file) {
    ModelFile read = read_model_file(file);
    auto out = std::make_unique<Model>();
    // A model whose upload fails part-way takes the buffers already made with it.
    struct Unfinished {
        Model* model;
        ~Unfinished() {
            if (model) free_buffers(*model);
        }
    } unfinished{out.get()};
    // A texture that cannot be had gives 0 and does not throw, so the model is still drawn, in its
    // material's plain colour.
    for (auto& m : read.materials) {
        if (!m.texture.empty()) m.look.texture = texture(m.texture);
        out->materials.push_back(m.look);
    }
    for (auto& prim : read.primitives) {
        Model::Primitive p;
        p.material = prim.material;
        upload(p, prim.vertices, prim.indices);
        out->primitives.push_back(p);
        // What is on the GPU is not kept twice.
        prim = {};
    }
    // Materials and primitives were copied in their order, so the indices held by nodes and
    // primitives still fit.
    out->nodes = std::move(read.nodes);
    // Disarms the guard: from here the caller owns the buffers, and leaving the function must not
    // free them.
    unfinished.model = nullptr;
    return out;
}

ModelFile read_model_file(const std::filesystem::path& file) {
    const std::string bytes = read_whole(file);
    tinygltf::TinyGLTF reader;
    reader.SetImageLoader(skip_image, nullptr);
    reader.SetFsCallbacks({gltf_file_exists, gltf_expand_path, gltf_read_file, gltf_write_file, nullptr});
    tinygltf::Model src;
    std::string error, warning;
    // The folder of the file is where buffers named by relative paths are looked for. The size
    // fits an unsigned, as read_whole stops at 64 MiB. Of a message of several lines only the
    // first is thrown, to keep the log to one line.
    if (!reader.LoadBinaryFromMemory(&src, &error, &warning,
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned>(bytes.size()), file.parent_path().string()))
        throw std::runtime_error(error.empty() ? "not a glTF binary" : error.substr(0, error.find('\n')));

    ModelFile out;
    // Materials keep the file's order because primitives refer to them by index. A colour is taken
    // only when it has its full number of components, otherwise the defaults stand.
    for (const auto& m : src.materials) {
        ModelFile::Material mat;
        const auto& pbr = m.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            mat.look.colour = {pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                               pbr.baseColorFactor[3]};
        if (m.emissiveFactor.size() == 3)
            mat.look.emissive = {m.emissiveFactor[0], m.emissiveFactor[1], m.emissiveFactor[2]};
        mat.look.metallic = static_cast<float>(pbr.metallicFactor);
        mat.look.roughness = static_cast<float>(pbr.roughnessFactor);
        // Of glTF's alpha modes just this one blends; `MASK` is drawn like `OPAQUE`.
        mat.look.blend = m.alphaMode == "BLEND";
        mat.look.role = role_of_material(m.name);
        const int tex = pbr.baseColorTexture.index;
        if (tex >= 0 && static_cast<std::size_t>(tex) < src.textures.size()) {
            // Only the last part of the name is kept: `../textures/road.png` becomes `road.png`,
            // which ModelLibrary::texture looks up in its own folder. An image embedded in the
            // model has no such name and leaves the material without a texture.
            const int image = src.textures[static_cast<std::size_t>(tex)].source;
            // Images name their file relative to the model's folder (`../textures/x.png`).
            if (image >= 0 && static_cast<std::size_t>(image) < src.images.size())
                mat.texture = std::filesystem::path(src.images[static_cast<std::size_t>(image)].uri)
                                  .filename()
                                  .string();
        }
        out.materials.push_back(std::move(mat));
    }
    // Guarantees a material 0, the one that primitives with a missing or wrong material fall back
    // to.
    if (out.materials.empty()) out.materials.emplace_back();

    // Mesh index -> our primitives, each mesh read once however many nodes use it.
    std::size_t vertex_total = 0, index_total = 0;
    std::vector<std::vector<int>> mesh_primitives(src.meshes.size());
    for (std::size_t mi = 0; mi < src.meshes.size(); ++mi) {
        for (const auto& prim : src.meshes[mi].primitives) {
            // Triangles are glTF's default, so a mode left unset (-1) counts as triangles. Strips,
            // fans, lines and points are skipped without an error.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
            auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end()) throw std::runtime_error("a primitive has no positions");
            const Elements pe = float_elements<3>(src, accessor(src, pos->second));
            // Counted before the vertices are made, so that an absurd count throws and no memory
            // is asked for. The total runs over the whole model, and an accessor used by several
            // primitives counts each time, as each gets its own copy.
            count_against(vertex_total, pe.count, kMostModelVertices, "vertices");
            ModelFile::Primitive p;
            p.vertices.resize(pe.count);
            for (std::size_t i = 0; i < pe.count; ++i) {
                glm::vec3 v = read_floats<3>(pe, i);
                p.vertices[i].position = {-v.x, v.y, v.z};
            }
            // The shorter of the two lists ends the loop, so surplus normals are not written past
            // the vertices. A primitive with no normals gets ones pointing straight up.
            if (auto n = prim.attributes.find("NORMAL"); n != prim.attributes.end()) {
                const Elements ne = float_elements<3>(src, accessor(src, n->second));
                for (std::size_t i = 0; i < std::min(ne.count, pe.count); ++i) {
                    glm::vec3 v = read_floats<3>(ne, i);
                    p.vertices[i].normal = {-v.x, v.y, v.z};
                }
            } else {
                for (auto& v : p.vertices) v.normal = {0, 1, 0};
            }
            if (auto t = prim.attributes.find("TEXCOORD_0"); t != prim.attributes.end()) {
                const Elements te = float_elements<2>(src, accessor(src, t->second));
                for (std::size_t i = 0; i < std::min(te.count, pe.count); ++i)
                    p.vertices[i].uv = read_floats<2>(te, i);
            }
            if (prim.indices >= 0) {
                const auto& ia = accessor(src, prim.indices);
                const Elements ie = elements(src, ia, index_bytes(ia.componentType));
                count_against(index_total, ie.count, kMostModelVertices, "indices");
                p.indices.resize(ie.count);
                for (std::size_t i = 0; i < ie.count; ++i) {
                    p.indices[i] = read_index(ie, ia.componentType, i);
                    // An index past the vertices would make the GPU fetch from outside the vertex
                    // buffer.
                    if (p.indices[i] >= pe.count)
                        throw std::runtime_error("an index points past the vertices");
                }
            } else {
                // Without an index list the vertices are drawn in their order, so a list 0, 1, 2
                // and so on is made; the upload then needs no second case.
                count_against(index_total, pe.count, kMostModelVertices, "indices");
                for (std::uint32_t i = 0; i < pe.count; ++i) p.indices.push_back(i);
            }
            // Drops an unfinished triangle at the end: 8 indices become 6. The swap below relies
            // on it to reach i + 2 without running past the list, turning 0, 1, 2 into 0, 2, 1.
            p.indices.resize(p.indices.size() / 3 * 3);
            // The mirror turns every triangle's winding: turn it back.
            for (std::size_t i = 0; i < p.indices.size(); i += 3)
                std::swap(p.indices[i + 1], p.indices[i + 2]);
            p.material = prim.material >= 0 && static_cast<std::size_t>(prim.material) < out.materials.size()
                             ? prim.material
                             : 0;
            mesh_primitives[mi].push_back(static_cast<int>(out.primitives.size()));
            out.primitives.push_back(std::move(p));
        }
    }

    // The node tree of the default scene (or every node no other node holds), parents before children.
    // Each node stands in the tree once: a node listed twice would be drawn as often as the paths to it,
    // twice as often at each level.
    std::vector<int> roots;
    if (!src.scenes.empty()) {
        const int s = src.defaultScene >= 0 ? src.defaultScene : 0;
        roots = src.scenes.at(static_cast<std::size_t>(s)).nodes;
    } else {
        // Marks each node that some other node lists as its child; those left unmarked are the
        // roots.
        std::vector<bool> held(src.nodes.size());
        for (const auto& n : src.nodes)
            for (int child : n.children)
                if (child >= 0 && static_cast<std::size_t>(child) < held.size())
                    held[static_cast<std::size_t>(child)] = true;
        for (std::size_t i = 0; i < src.nodes.size(); ++i)
            if (!held[i]) roots.push_back(static_cast<int>(i));
    }
    std::vector<bool> placed(src.nodes.size());
    // Counts what is drawn, not what is stored: 100 nodes sharing a mesh of 3 primitives make 400
    // parts, though its vertices exist once.
    std::size_t parts = 0;
    // A std::function, so that the lambda can call itself by name. The depth limit bounds the
    // recursion: roots are at 0 and a node deeper than 64 throws.
    std::function<void(int, int, int)> add = [&](int index, int parent, int depth) {
        if (index < 0 || static_cast<std::size_t>(index) >= src.nodes.size() || depth > 64)
            throw std::runtime_error("the node tree is broken");
        if (placed[static_cast<std::size_t>(index)])
            throw std::runtime_error("the node tree lists a node twice");
        placed[static_cast<std::size_t>(index)] = true;
        const auto& n = src.nodes[static_cast<std::size_t>(index)];
        Model::Node node;
        node.name = n.name;
        node.local = node_matrix(n);
        node.parent = parent;
        node.role = role_of_node(n.name);
        if (n.mesh >= 0 && static_cast<std::size_t>(n.mesh) < mesh_primitives.size())
            node.primitives = mesh_primitives[static_cast<std::size_t>(n.mesh)];
        count_against(parts, 1 + node.primitives.size(), kMostModelParts, "parts to draw");
        // The index this node is about to get, passed to the children as their parent. Because the
        // node is stored before they are added, a parent's index is always lower than its
        // children's, and one pass from the front can work out all the matrices.
        const int me = static_cast<int>(out.nodes.size());
        out.nodes.push_back(std::move(node));
        for (int child : n.children) add(child, me, depth + 1);
    };
    for (int r : roots) add(r, -1, 0);
    // Counts as damage so that the caller gets null and draws its plain shape, where an empty
    // model would show nothing.
    if (out.primitives.empty()) throw std::runtime_error("the file holds no triangles");
    return out;
}

Image read_image_file(const std::filesystem::path& file) {
    const std::string text = read_whole(file);
    const auto* bytes = reinterpret_cast<const stbi_uc*>(text.data());
    // Fits an int because read_whole refuses anything above 64 MiB.
    const int size = static_cast<int>(text.size());
    int w = 0, h = 0, channels = 0;
    // The header says how large the picture is before a byte of it is decoded.
    if (!stbi_info_from_memory(bytes, size, &w, &h, &channels))
        throw std::runtime_error(stbi_failure_reason());
    // Bounds the decoded picture too: 4096 x 4096 pixels of 4 bytes are 64 MiB.
    if (w > kMostImageSide || h > kMostImageSide)
        throw std::runtime_error(std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                                 std::to_string(kMostImageSide) + " a side");
    // The final 4 asks for RGBA whatever the file holds, while `channels` still reports the file's
    // own count. The copy below therefore multiplies by 4 and not by `channels`.
    stbi_uc* pixels = stbi_load_from_memory(bytes, size, &w, &h, &channels, 4);
    if (!pixels) throw std::runtime_error(stbi_failure_reason());
    Image out;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return out;
}

}  // namespace limo::render
