#pragma once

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
enum class NodeRole : std::uint8_t { Still, WheelFront, WheelRear, ArmLeft, ArmRight, LegLeft, LegRight };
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

// Loads the models under `<assets>/models/` and the textures under `<assets>/textures/` on first use and
// keeps them. A missing or damaged file is logged once and then answered with null (a model) or 0 (a
// texture), so the caller draws its fallback; with no asset folder at all, every answer is null or 0
// and nothing is logged. Needs a current GL context for its whole life.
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
