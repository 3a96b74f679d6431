#pragma once

#include <optional>
#include <string>

#include "platform/scenery/render_proxy.h"
#include "platform/ui/types.h"

namespace limo::game {

// Colours of the limousine's plain shapes, drawn when its model is missing, so a picture can be searched
// for them.
inline constexpr ui::Color kCarBodyColor{0.62f, 0.06f, 0.10f, 1};
inline constexpr ui::Color kCarGlassColor{0.12f, 0.16f, 0.22f, 1};
inline constexpr ui::Color kTyreColor{0.08f, 0.08f, 0.08f, 1};
inline constexpr ui::Color kPersonColor{0.22f, 0.36f, 0.85f, 1};

// The limousine as the window draws it, from the VehicleController beside it: its model with the wheels
// rolling and the front pair steering, the tail lights bright while it brakes, the chassis box as its
// bounds; a body, a glass cabin and four wheels when the model is missing. Not drawn while the controller
// is off. The camera follows it while it is the player's car. A rear door swings open while passengers
// walk up to the car on its side and shuts again once they are in.
class LimousineLook : public scenery::RenderProxy {
  public:
    void refresh() override;

    // Passengers on their way this close to the car (metres) have the door on their side open: they walk up
    // to its front from the pavement.
    static constexpr float kDoorReach = 25.0f;
    // How fast a door opens and shuts (its travel a second).
    static constexpr float kDoorOpening = 1.6f;
    static constexpr float kDoorShutting = 1.2f;

  private:
    void move_doors();

    float door_[2] = {0, 0};  // left, right: 0 shut .. 1 wide open
    double doors_at_ = -1;    // game time the doors were last moved
};

// A person as the window draws it, from the walker beside it (a PathFollower or a WalkingCharacter): the
// walker model `model` (with the walker's node names) in `clothes`, its limbs striding with the ground it
// covers and running while its animator says so; a body and a head when the model is missing. Without
// clothes of its own it wears a colour of its place among the people. Not drawn while the walker is off.
// The camera follows the walking character while the player walks.
class PersonLook : public scenery::RenderProxy {
  public:
    PersonLook() { kind = Kind::Walking; }
    PersonLook(std::string m, ui::Color c) : model(std::move(m)), clothes(c) { kind = Kind::Walking; }
    void refresh() override;

    std::string model = "walker";
    std::optional<ui::Color> clothes;
};

}  // namespace limo::game
