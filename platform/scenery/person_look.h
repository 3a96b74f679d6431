#pragma once

#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/ui/types.h"

namespace limo::scenery {

// How a walking person is dressed, for the window: which walker model (`assets/models/<model>.glb`, with
// the walker's node names) and the colour of its clothes. Without it a person is the plain walker in a
// colour of its place among the scene's walkers. Headless runs ignore it.
class PersonLook : public engine::Component {
  public:
    PersonLook() = default;
    PersonLook(std::string m, ui::Color c) : model(std::move(m)), clothes(c) {}
    std::string model = "walker";
    std::optional<ui::Color> clothes;
};

}  // namespace limo::scenery
