#include "platform/replay/state_hash.h"

#include <fmt/format.h>
#include <cstring>
#include <variant>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/runner/runner.h"
#include "platform/scenery/camera_target.h"
#include "platform/scenery/render_proxy.h"
#include "platform/scenery/scenery.h"
#include "platform/ui/elements.h"

namespace limo::replay {

// Each byte is mixed in before the multiplication, which wraps modulo 2^64, so the order of bytes
// matters. Size 0 leaves the hash as it was.
void Hasher::bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash_ ^= p[i];
        hash_ *= 1099511628211ull;
    }
}

// Because the length goes in first, even an empty string feeds eight bytes and leaves its mark.
void Hasher::text(std::string_view s) {
    number(static_cast<std::int64_t>(s.size()));
    bytes(s.data(), s.size());
}

// Bit patterns, not values: -0 and 0 count as different, as a run that reaches either is different.
void Hasher::number(double value) {
    bytes(&value, sizeof value);
}
void Hasher::number(float value) {
    bytes(&value, sizeof value);
}
void Hasher::number(std::int64_t value) {
    bytes(&value, sizeof value);
}

namespace {

void add(Hasher& h, engine::Vec3 v) {
    h.number(v.x);
    h.number(v.y);
    h.number(v.z);
}

void add(Hasher& h, engine::Quat q) {
    h.number(q.w);
    h.number(q.x);
    h.number(q.y);
    h.number(q.z);
}

// Feeds 7 numbers for an object without a rigid body and 13 for one with it.
void add_body(Hasher& h, const engine::GameObject& object) {
    add(h, object.position());
    add(h, object.rotation());
    if (const auto* body = object.get_component<physics::Rigidbody>()) {
        add(h, body->velocity());
        add(h, body->angular_velocity());
    }
}

// The scene manager's choice wins; without one, the first controller found stands in. The result
// can be null, and then nothing follows the word "car".
packages::VehicleController* players_car(engine::Engine& engine) {
    if (auto* manager = packages::VehicleSceneManager::find(engine))
        if (auto* player = manager->player_vehicle()) return player;
    return engine.find_first<packages::VehicleController>();
}

// What only a window reads: the still shapes it draws, the proxies of what moves and the mark of what its
// camera looks at. The game never reads them back, and a window's menus have a city of them behind them that
// a headless run (a replay among them) never builds.
bool drawn_only(const engine::Component& c) {
    return dynamic_cast<const scenery::Scenery*>(&c) || dynamic_cast<const scenery::CameraTarget*>(&c) ||
           dynamic_cast<const scenery::RenderProxy*>(&c);
}

// The player's own settings of the window (volumes, window size, key bindings) live under this prefix. The
// options overlay writes them between frames, where no recording sees it, and only change how the game is
// shown and heard.
constexpr std::string_view kWindowSettings = "limo.settings.";

}  // namespace

std::uint64_t state_hash(engine::Engine& engine) {
    Hasher h;
    h.text(engine.scenes().active_name());

    const engine::Time& time = engine.time();
    h.number(static_cast<std::int64_t>(time.frame));
    h.number(time.time);
    h.number(time.unscaled_time);
    h.number(time.time_scale);

    h.text("car");
    if (auto* car = players_car(engine)) add_body(h, car->object());

    // Every live object's pose (and a body's velocity), once per object, in creation order.
    h.text("objects");
    const engine::GameObject* last = nullptr;
    std::vector<double> clocks;
    for (const engine::Component* c : engine.find_all<engine::Component>()) {
        if (drawn_only(*c)) continue;
        const engine::GameObject& object = c->object();
        h.number(static_cast<std::int64_t>(c->enabled()));
        clocks.clear();
        c->time_state(clocks);
        for (double value : clocks) h.number(value);
        if (&object == last) continue;
        last = &object;
        h.text(object.name());
        add_body(h, object);
    }

    // Count-downs and gauges show in the UI: what a text says and how full an image is.
    h.text("ui");
    for (const ui::Text* text : engine.find_all<ui::Text>()) h.text(text->text);
    for (const ui::Image* image : engine.find_all<ui::Image>()) h.number(image->fill_amount());

    h.text("pending");
    for (const engine::Engine::PendingWork& work : engine.pending_work()) {
        h.text(work.owner ? work.owner->object().name() : std::string());
        h.text(work.name);
        h.number(work.due);
        h.number(static_cast<std::int64_t>(work.next_frame));
    }

    h.text("prefs");
    engine::Prefs& prefs = engine.prefs();
    for (const std::string& key : prefs.keys()) {
        if (key.starts_with(kWindowSettings)) continue;
        h.text(key);
        auto value = prefs.get(key);
        if (!value) continue;
        h.number(static_cast<std::int64_t>(value->index()));
        if (const int* i = std::get_if<int>(&*value))
            h.number(static_cast<std::int64_t>(*i));
        else if (const float* f = std::get_if<float>(&*value))
            h.number(*f);
        else
            h.text(std::get<std::string>(*value));
    }
    return h.value();
}

std::string state_hash_text(engine::Engine& engine) {
    return fmt::format("{:016x}", state_hash(engine));
}

void add_state_command(runner::Runner& runner) {
    runner.add_commands({
        {"state", "state", 0, 0,
         [](runner::Runner& r, const runner::Runner::Args&) {
             r.say("state " + state_hash_text(r.engine()));
         }},
    });
}

}  // namespace limo::replay
