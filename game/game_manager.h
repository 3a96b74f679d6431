#pragma once

#include <string>
#include <vector>

#include "game/gameplay_layout.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine
namespace limo::media {
class Animator;
}
namespace limo::ui {
class Button;
class Image;
}  // namespace limo::ui
namespace limo::packages {
class PathFollower;
class VehicleController;
class VehicleSceneManager;
}  // namespace limo::packages
namespace limo::frontend {
class Loading;
}

namespace limo::game {

class CHECKPOINT;
class Dialough;
class PassengerMission;
enum class Walker;
class LevelFail;
class Level1Controller;
class Level2Controller;
class Level3Controller;
class Level6Controller;
class Level7Controller;
class Level8Controller;
class Level9Controller;

// What the game's forward probe keeps between frames (game/tavik_ui_interaction_button.cpp).
struct BoardingState {
    double facing_since = -1;    // game time the probe found the vehicle ahead; -1 when none
    bool hint_put_away = false;  // the interaction hint, hidden while the character sits in the car
};

// The hub of the gameplay scene: builds the stored level's layout when created, finds the live objects
// when started, and carries the scene's button commands (pause, tutorial, phone call, mission relays).
class GameManager : public engine::Component {
  public:
    // Passenger walkers of stored levels 1, 2 and 5, and their animators (taken by the set-up).
    engine::GameObject* gg = nullptr;
    engine::GameObject* ggg = nullptr;
    engine::GameObject* ff = nullptr;
    engine::GameObject* fff = nullptr;
    engine::GameObject* hh = nullptr;
    engine::GameObject* hhh = nullptr;
    media::Animator* aim = nullptr;
    media::Animator* aim1 = nullptr;
    media::Animator* aim2 = nullptr;
    media::Animator* aim3 = nullptr;
    media::Animator* aim4 = nullptr;
    media::Animator* aim5 = nullptr;
    media::Animator* aim6 = nullptr;
    media::Animator* aim7 = nullptr;
    media::Animator* aim8 = nullptr;
    media::Animator* aim9 = nullptr;
    engine::GameObject* instruction = nullptr;
    engine::GameObject* intrect = nullptr;
    // The zone template until the manager starts, the live zone from then on.
    engine::GameObject* checkPoint = nullptr;
    CHECKPOINT* triggerforActive = nullptr;
    engine::GameObject* CheckPoint_Spawnlocation = nullptr;
    engine::GameObject* players_Spawnlocation = nullptr;
    engine::GameObject* trigger = nullptr;
    // The parent of the route groups until the set-up picks the level's group.
    engine::GameObject* triggers_Spawnlocation = nullptr;
    Players players;
    engine::GameObject* controller_Buttons = nullptr;
    engine::GameObject* canves = nullptr;
    engine::GameObject* canvesTavik = nullptr;
    engine::GameObject* fadeEffect = nullptr;
    engine::GameObject* pause = nullptr;
    engine::GameObject* car_Camera = nullptr;
    packages::VehicleController* car_Controller = nullptr;
    packages::VehicleSceneManager* car_SceneManager = nullptr;
    std::vector<packages::PathFollower*> _pathFollowers;
    LevelFail* levelfail = nullptr;
    Level1Controller* level1Controller = nullptr;
    Level2Controller* level2Controller = nullptr;
    Level3Controller* level3Controller = nullptr;
    Level6Controller* level6Controller = nullptr;
    Level7Controller* level7Controller = nullptr;
    Level8Controller* level8Controller = nullptr;
    Level9Controller* level9Controller = nullptr;
    Dialough* dialough = nullptr;
    frontend::Loading* loading = nullptr;
    ui::Image* filler = nullptr;
    ui::Button* phone = nullptr;
    BoardingState boarding;

  private:
    media::Animator* phoneAnimator = nullptr;
    bool isRinging = false;
    bool isRingingDone = true;
    int totalLevels = 5;
    static engine::Weak<GameManager> _Instance;

  public:
    GameManager() = default;
    // A clone starts without a ringing routine and with the phone state of a fresh scene.
    GameManager(const GameManager& other);

    // The manager of the loaded gameplay scene: the cached one while its scene lives, else the first
    // active one of `engine` (cached from then on). Null when the engine has none.
    static GameManager* Instance(engine::Engine& engine);

    void on_created() override;
    void on_started() override;

    void Pause();
    void Resume();
    void RU();
    void _Intrect();
    void _canbeControllable();
    void ControlsChange();

    // Mission relays: each reaches the level script or the dialogue bar that the scene binds it for.
    void _startMissionDialouge();
    void __refillingDialouge();
    void __passengerDialouge();
    void _StopAnim();
    void _Refuel();
    void _Droppessanger();
    void _StopAnim3();
    void _passengerDialouge3();
    void _DropPassenger3();
    void _StopAnim6();
    void _passengerDialouge6();
    void _DropPassenger6();
    void _StopAnim7();
    void _passengerDialouge7();
    void _DropPassenger7();
    void _StopAnim8();
    void _passengerDialouge8();
    void _DropPassenger8();
    void _StopAnim9();
    void _passengerDialouge9();
    void _DropPassenger9();

    // The level outcome: each takes the name of the scene to load, as the panel button passes it.
    void _levelcomplete(const std::string& nam);
    void _levelnext(const std::string& nam);
    void _levelfail(const std::string& nam);

    // The phone-call offer: the phone button, the call panel's accept and decline buttons.
    void _PickCall();
    void _ConfirmCall();
    void _CancelCall();

    // The stored level this scene was built for (read from stored settings when created).
    int stored_level() const { return stored_level_; }
    // True while the ringing routine runs.
    bool ringing_routine_running() const;

    // A passenger walker of the scene and its animator field (`aim` ... `aim9`).
    engine::GameObject* walker(Walker which) const;
    media::Animator*& walker_animator(Walker which);
    // A stored level's ride, as the scene binds it by the relay names of the level table: the passengers'
    // arrival, their welcome line typed into the level's welcome panel, and the drop.
    void passenger_arrived(int level);
    void greet_passengers(int level);
    void drop_passengers(int level);

  private:
    engine::Routine WaitForCall();
    void set_up_level();
    // The mission script serving a stored level's ride, or null (logged) when the scene has none.
    PassengerMission* mission_for(int level);
    // Points the dialogue bar at the line's text of `panel` and types `line`.
    void type_on_panel(Panel panel, const std::string& line);

    int stored_level_ = 0;
    engine::RoutineId ringing_ = 0;
    // What the pause panel covered when it came up, given back by Resume. Before any pause: what a level
    // in play shows (no panel, the timer counting).
    struct Covered {
        bool mission_canvas = false;
        bool on_foot_controls = false;
        bool timer_running = true;
    } covered_;
    // Every mission script of the scene (the level controllers among them), found when started.
    std::vector<PassengerMission*> missions_;
};

}  // namespace limo::game
