#pragma once

#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}
namespace limo::media {
class Animator;
}
namespace limo::ui {
class Image;
}

namespace limo::game {

struct Stage;
struct StoredLevel;
enum class StageFlag;

// The checkpoint zone: while something stays inside, the shared gauge grows; a full gauge runs the stored
// level's next stage (refuel, pick-up or drop).
class Checkpoint : public engine::Component {
  public:
    void on_started() override;
    void on_trigger_stay(physics::Collider& other) override;

    // Shows the refuel panel's button.
    void btn_interactable();

  private:
    void _ISFilled();
    void _ISFilled1();
    void _ISDroped();
    // Runs the stored level's checks of a full gauge.
    void run_stage(int level);
    void refuel(const Stage& stage);
    void pick_up(const StoredLevel& level, const Stage& stage);
    void complete(const Stage& stage);
    static bool& flag(StageFlag which);
    // The delayed call that sets `which` true after `seconds`.
    void raise_later(StageFlag which, double seconds);

    ui::Image* filler = nullptr;
    engine::GameObject* canv = nullptr;
    engine::GameObject* player1 = nullptr;
    engine::GameObject* player2 = nullptr;
    media::Animator* anim = nullptr;
    media::Animator* anim1 = nullptr;
    media::Animator* anim2 = nullptr;
    float timeRemaining = 600;
};

}  // namespace limo::game
