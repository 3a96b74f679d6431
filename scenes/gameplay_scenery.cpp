#include "scenes/gameplay_scenery.h"

#include <functional>
#include <string>

namespace limo::scenes {

using engine::Vec3;
using scenery::DrawItem;

namespace {

constexpr float kGroundSize = 600;
constexpr float kProud = 0.06f;  // how far a building's walls stand out of its collider

DrawItem flat_box(Vec3 centre, Vec3 size, ui::Color color) {
    DrawItem item;
    item.shape = scenery::Shape::Box;
    item.position = centre;
    item.size = size;
    item.color = color;
    return item;
}

// Facade colours: warm stone, brick, concrete, picked by name so a building keeps its colour.
ui::Color facade(const std::string& name, std::size_t index) {
    static constexpr ui::Color kFacades[] = {{0.78f, 0.72f, 0.62f, 1}, {0.66f, 0.42f, 0.34f, 1},
                                             {0.62f, 0.64f, 0.66f, 1}, {0.84f, 0.80f, 0.70f, 1},
                                             {0.52f, 0.56f, 0.62f, 1}, {0.72f, 0.58f, 0.44f, 1}};
    std::size_t h = std::hash<std::string>{}(name) + index;
    return kFacades[h % std::size(kFacades)];
}

}  // namespace

std::vector<DrawItem> map_scenery(const GameplayMap& map) {
    std::vector<DrawItem> out;
    // The ground's top sits a hair above the ground collider's, the roads above that.
    out.push_back(flat_box({0, -0.49f, 0}, {kGroundSize, 1, kGroundSize}, {0.36f, 0.55f, 0.30f, 1}));
    for (const auto& r : map.roads)
        out.push_back(flat_box({(r.min_x + r.max_x) / 2, 0.02f, (r.min_z + r.max_z) / 2},
                               {r.max_x - r.min_x, 0.02f, r.max_z - r.min_z}, {0.24f, 0.25f, 0.27f, 1}));
    for (std::size_t i = 0; i < map.buildings.size(); ++i) {
        const auto& b = map.buildings[i];
        const Vec3 size{b.max_x - b.min_x + 2 * kProud, b.height + kProud, b.max_z - b.min_z + 2 * kProud};
        const Vec3 centre{(b.min_x + b.max_x) / 2, size.y / 2, (b.min_z + b.max_z) / 2};
        out.push_back(flat_box(centre, size, facade(b.name, i)));
        // A flat roof of a darker shade, a little inset.
        ui::Color roof = facade(b.name, i);
        roof = {roof.r * 0.6f, roof.g * 0.6f, roof.b * 0.6f, 1};
        out.push_back(
            flat_box({centre.x, size.y + 0.15f, centre.z}, {size.x * 0.9f, 0.3f, size.z * 0.9f}, roof));
    }
    return out;
}

}  // namespace limo::scenes
