#include "scenes/backdrop.h"

#include <utility>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/scenery/camera_target.h"
#include "platform/scenery/scenery.h"
#include "scenes/gameplay_map.h"
#include "scenes/gameplay_scenery.h"

namespace limo::scenes {

using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kReach = 140;     // metres round the crossing that the picture keeps
const Vec3 kCarAt{2.8f, 0, 34};   // in the right-hand lane, just short of the crossing
constexpr float kCarYaw = 196;    // facing the crossing, a little turned
constexpr float kCameraYaw = 37;  // the camera stands behind this heading: at the car's front left

}  // namespace

std::any prepare_backdrop(const std::filesystem::path& asset_dir) {
    try {
        return load_gameplay_map(gameplay_map_file(asset_dir));
    } catch (const std::exception&) {
        return {};
    }
}

void add_backdrop(engine::Scene& scene, const GameplayMap& map) {
    std::vector<scenery::DrawItem> items;
    for (auto& item : map_scenery(map))
        if (Vec3{item.position.x, 0, item.position.z}.length() < kReach) items.push_back(std::move(item));

    scenery::DrawItem car;
    car.rotation = Quat::yaw(kCarYaw);
    car.position = kCarAt + Vec3{0, 1.0f, 0};
    car.size = {1.9f, 1.6f, 5.8f};
    car.color = {0.1f, 0.1f, 0.12f, 1};
    car.model = "limousine";
    car.model_position = kCarAt;
    car.model_rotation = car.rotation;
    items.push_back(car);
    // Two people on the pavement, one of them mid-stride.
    const struct {
        Vec3 at;
        float yaw, phase;
        ui::Color clothes;
    } people[] = {{{7.6f, 0.15f, 30.5f}, 250, 0.9f, {0.80f, 0.22f, 0.20f, 1}},
                  {{8.4f, 0.15f, 27.2f}, 80, 0.0f, {0.22f, 0.36f, 0.85f, 1}}};
    for (const auto& p : people) {
        scenery::DrawItem person;
        person.shape = scenery::Shape::Capsule;
        person.rotation = Quat::yaw(p.yaw);
        person.position = p.at + Vec3{0, 0.9f, 0};
        person.size = {0.6f, 1.8f, 0.6f};
        person.color = p.clothes;
        person.model = "walker";
        person.model_position = p.at;
        person.model_rotation = person.rotation;
        person.pose.walk_phase = p.phase;
        person.pose.walk_amount = p.phase > 0 ? 1.0f : 0.0f;
        items.push_back(person);
    }
    scene.create("Backdrop").add_component<scenery::Scenery>(std::move(items));
    auto& eye = scene.create("BackdropCamera");
    eye.set_position_and_rotation(kCarAt, Quat::yaw(kCameraYaw));
    eye.add_component<scenery::CameraTarget>();
}

}  // namespace limo::scenes
