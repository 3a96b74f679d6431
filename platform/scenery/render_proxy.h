#pragma once

#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/scenery/scenery.h"
#include "platform/ui/types.h"

namespace limo::scenery {

// A part of a wheel among a proxy's plain shapes (a tyre, a spoke): it rolls about the object's x axis with
// the distance the proxy's wheels cover and, when it steers, turns with the steering angle of the pose.
struct ProxyWheel {
    DrawItem shape;      // its shape, size and colour; its rotation is the part's own, before it rolls
    engine::Vec3 mount;  // where it sits in the object's space
    bool steers = false;
};

// What the window draws for a thing that moves on its own (a car, a person) and how it stands. The
// component that knows the thing derives from it and fills it in `refresh`, which the window calls before
// it reads the proxy; the window draws what the proxy says and never looks at what the thing is. When the
// object carries a mesh hint, the hint draws it instead; its colliders are never drawn.
class RenderProxy : public engine::Component {
  public:
    enum class Kind {
        Rolling,  // its model's wheels roll with the distance it covers forward (a car)
        Walking,  // its model's limbs swing with the ground it covers (a person)
    };
    // The camera follows the proxy that asks for it (one at a time).
    struct Follow {
        bool vehicle = true;  // at a car's distance, else a walker's
        float speed = 0;      // units per second, for the speedometer and the engine's sound
        bool driven = false;  // the player drives it
    };

    // Brings the fields below up to date with the thing's state now.
    virtual void refresh() {}

    Kind kind = Kind::Rolling;
    // False: not drawn, though a person still keeps its place among the people (its colour stays).
    bool shown = true;
    // What is drawn, in world space: the model (with its steering and glow in `pose`) and its bounds
    // shape; the window adds the pose of what moves. A person without a colour of its own gets one from its
    // place among the people, so each keeps its colour.
    DrawItem look;
    bool own_colour = true;
    // What shows when the model is missing: still shapes in world space, then the parts of its wheels.
    std::vector<DrawItem> plain;
    std::vector<ProxyWheel> wheels;
    // What moves: the forward speed the wheels roll at (units a second) and their radius; whether a
    // person runs (striding even while turning on the spot).
    float roll_speed = 0;
    float wheel_radius = 0.4f;
    bool running = false;
    std::optional<Follow> follow;
};

}  // namespace limo::scenery
