#pragma once

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace limo::engine {
class Engine;
}

namespace limo::packages {

class VehicleController;

// Knows which vehicle is the player's. With `register_first_vehicle_as_player` on, the first active
// vehicle of the scene becomes the player's at the first frame tick that finds none.
class VehicleSceneManager : public engine::Component {
  public:
    bool register_first_vehicle_as_player = true;

    // The first active scene manager of the engine, or null.
    static VehicleSceneManager* find(engine::Engine& engine);

    VehicleController* player_vehicle() const { return player_.get(); }
    // Makes `vehicle` the player's (null: none).
    void register_player_vehicle(VehicleController* vehicle);

    void on_frame() override;

  private:
    engine::Weak<VehicleController> player_;
};

}  // namespace limo::packages
