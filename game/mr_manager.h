#pragma once

#include <string>

#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}
namespace limo::frontend {
class Loading;
}

namespace limo::game {

class Dialough;

// Runs the track day from the finish volume it sits on: the welcome line, the finish, pause and resume,
// retry, and the move on to the next stored level with the progress update.
class MR_Manager : public engine::Component {
  public:
    MR_Manager() = default;
    // `canvas` is the track-day canvas, its children as game/gameplay_layout.h lists them.
    explicit MR_Manager(engine::GameObject* canvas) : canv(canvas) {}

  private:
    engine::GameObject* canv = nullptr;

  public:
    // The track-day canvas, for what reads the day's panels (the window's HUD).
    engine::GameObject* canvas() const { return canv; }
    // The dialogue bar that types the welcome line; its text target comes with the scene.
    Dialough* dialough = nullptr;
    // Replaced when started by the Loading on this object.
    frontend::Loading* loading = nullptr;
    // Shown while driving, hidden whenever play stops.
    engine::GameObject* player = nullptr;

    void on_started() override;
    void on_trigger_enter(physics::Collider& other) override;

    // Button commands.
    void _retry(const std::string& n);
    void _levelComplete(const std::string& nam);
    void Pause();
    void Resume();
    void WelcomeMessgaeCancel();

  private:
    // What the pause panel covered when it came up, given back by Resume.
    struct Covered {
        bool canvas = false;
        bool player = true;
    } covered_;
};

}  // namespace limo::game
