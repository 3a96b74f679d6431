#pragma once

#include <functional>
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/media/keyboard.h"
#include "platform/packages/character_record.h"

namespace limo::engine {
class Engine;
}

namespace limo::packages {

class VehicleController;
class WalkingCharacter;

// Gets the player's character into and out of vehicles. One per scene (`instance`). A switch (in or
// out) is refused while `switch_timer` is below `switch_interval`, and resets the timer. Getting in hides
// the character and its on-foot canvas and hands control and camera to the vehicle; getting out takes
// control away, puts the character beside the vehicle's door and shows it again.
//
// Two places are left for the game: the forward probe (run at every frame tick, after the timer has
// grown) and the interact operation (the on-screen enter button). Each has a default; a hook set with
// set_probe_hook / set_interact_hook runs instead of it.
class EnterExitManager : public engine::Component {
  public:
    using Hook = std::function<void(EnterExitManager&)>;

    media::Key exit_key = media::Key::E;
    double switch_interval = 1.0;  // seconds between two switches
    // Where the character stands after getting out, in the vehicle's local space (left of the driver).
    engine::Vec3 exit_offset{-1.6f, 0.0f, 0.4f};
    float probe_length = 1.5f;

    // State the game's hooks read and write.
    bool get_in_hint = false;                        // the package's own "press to get in" hint
    double switch_timer = 0;                         // seconds since the last switch
    engine::Weak<VehicleController> target_vehicle;  // the vehicle found ahead by the probe
    std::optional<CharacterRecord> record;           // present once a character has registered

    // The first active manager of the engine, or null.
    static EnterExitManager* instance(engine::Engine& engine);

    // Makes `character` the player's character, on foot.
    void register_character(WalkingCharacter& character);
    bool has_record() const { return record.has_value(); }
    WalkingCharacter* character() const;
    // The vehicle the character sits in, or null.
    VehicleController* current_vehicle() const;

    // Puts the character into `vehicle`; returns false when refused (timer, already inside, no record).
    bool request_get_in(VehicleController& vehicle);
    // Puts the character beside its vehicle; returns false when refused (timer, on foot, no record).
    bool request_get_out();

    // HOOK POINT 1: the forward probe, run by every frame tick after the switch timer has grown.
    void set_probe_hook(Hook hook) { probe_hook_ = std::move(hook); }
    // HOOK POINT 2: the interact operation (the enter button).
    void set_interact_hook(Hook hook) { interact_hook_ = std::move(hook); }

    // Runs the interact hook, or the default: get in the target vehicle when on foot, else get out.
    void interact();
    // The default probe: in a vehicle, clears the target and gets out on the exit key; on foot, casts a
    // ray of `probe_length` from the character's probe origin and remembers the vehicle it hits.
    void default_probe();
    void default_interact();
    // The vehicle a hit object belongs to (on the object or a parent), or null.
    static VehicleController* vehicle_of(engine::GameObject& object);

    void on_frame() override;
    void time_state(std::vector<double>& out) const override { out.push_back(switch_timer); }

  private:
    Hook probe_hook_;
    Hook interact_hook_;
    engine::Weak<engine::GameObject> on_foot_canvas_;  // hidden while driving, shown again on foot
};

}  // namespace limo::packages
