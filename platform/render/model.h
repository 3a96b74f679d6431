#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace limo::render {

// What the game does to a node or a material of a model while playing, found from its name.
enum class NodeRole : std::uint8_t {
    Still,
    WheelFront,
    WheelRear,
    ArmLeft,
    ArmRight,
    LegLeft,
    LegRight,
    DoorLeft,
    DoorRight
};
enum class MaterialRole : std::uint8_t { Plain, TailLight, HeadLight, Cloth };

// A model on the GPU: its materials, its primitives (one vertex array each) and its node tree, in the
// game's frame (the file's right-handed frame mirrored in x).
struct Model {
    struct Material {
        glm::vec4 colour{1};  // linear
        glm::vec3 emissive{0};
        float metallic = 0, roughness = 1;
        std::uint32_t texture = 0;  // 0: none
        bool blend = false;
        MaterialRole role = MaterialRole::Plain;
    };
    struct Primitive {
        std::uint32_t vao = 0, vbo = 0, ebo = 0;
        int index_count = 0;
        int material = 0;
        // The box round its vertices in its node's frame (empty until they are read).
        glm::vec3 low{1}, high{-1};
    };
    struct Node {
        std::string name;
        glm::mat4 local{1};
        int parent = -1;  // nodes come after their parents
        std::vector<int> primitives;
        NodeRole role = NodeRole::Still;
    };
    std::vector<Material> materials;
    std::vector<Primitive> primitives;
    std::vector<Node> nodes;

    // The node of that name, or -1.
    int find(std::string_view name) const;
};

// What a file may hold before it counts as damaged: a model or an image file's size, the parts a model
// draws (nodes, and a node's primitives), its vertices and its indices, and an image's side in pixels.
// The game's own files lie far inside them.
inline constexpr std::size_t kMostFileBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMostModelParts = 16384;
inline constexpr std::size_t kMostModelVertices = 4'000'000;
inline constexpr int kMostImageSide = 4096;

// A model file read and checked, with nothing on the GPU yet.
struct ModelFile {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
    };
    struct Primitive {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;  // whole triangles, wound for the game's frame
        int material = 0;
    };
    struct Material {
        Model::Material look;  // its texture still 0
        std::string texture;   // the file under `textures/` its images name, or empty
    };
    std::vector<Material> materials;  // at least one
    std::vector<Primitive> primitives;
    std::vector<Model::Node> nodes;  // node primitives index `primitives`
};

// Reads a glTF binary. Only a regular file is opened (a pipe or a device would stall the window), and
// every count is checked against its buffer and the bounds above before anything is made of it; what is
// wrong is thrown as a std::runtime_error naming it.
ModelFile read_model_file(const std::filesystem::path& file);

// An image file decoded to 8-bit RGBA, rows top first.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Reads a PNG (or any format stb_image knows) of at most kMostImageSide a side, checking the size its
// header declares before decoding it; a regular file only. Throws std::runtime_error naming what is wrong.
Image read_image_file(const std::filesystem::path& file);

// Loads the models under `<assets>/models/` and the textures under `<assets>/textures/` on first use and
// keeps them. A missing or damaged file is logged once and then answered with null (a model) or 0 (a
// texture), so the caller draws its fallback (a file past the bounds above counts as damaged); with no asset
// folder at all, every answer is null or 0 and nothing is logged. Needs a current GL context for its whole
// life.
class ModelLibrary {
  public:
    using Log = std::function<void(std::string_view line)>;
    ModelLibrary(std::filesystem::path asset_dir, Log log);
    ~ModelLibrary();
    ModelLibrary(const ModelLibrary&) = delete;
    ModelLibrary& operator=(const ModelLibrary&) = delete;

    // The model `name` (`models/<name>.glb`), or null when it cannot be had.
    const Model* model(const std::string& name);
    // The far version of the model `name` (`models/<name>_far.glb`: the same outline with fewer faces,
    // drawn where each face would cover a pixel or two), or null when it has none.
    const Model* far_version(const std::string& name);
    // The texture `file` (under `textures/`), sRGB with its mipmaps, or 0 when it cannot be had.
    std::uint32_t texture(const std::string& file);

  private:
    std::unique_ptr<Model> load(const std::filesystem::path& file);

    std::filesystem::path dir_;
    Log log_;
    std::unordered_map<std::string, std::unique_ptr<Model>> models_;  // null: failed
    std::unordered_map<std::string, const Model*> far_versions_;      // null: none
    std::unordered_map<std::string, std::uint32_t> textures_;         // 0: failed
};

}  // namespace limo::render
