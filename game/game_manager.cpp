/*
 * Builds the stored level in the gameplay scene and then serves as the hub for its commands.
 * on_created reads the stored level and clones the car, zone and guide trigger at the places its
 * table row names; on_started then looks up the live objects and decides what is visible at first.
 * After that, control comes in through small commands: pause and resume, outcomes that load a
 * scene, relays to the level's mission script, and the phone offer, which a routine repeats until
 * it is answered. The level row drives most choices, and the walkers' order in it matters.
 */
#include "game/game_manager.h"

#include <fmt/format.h>

#include "ads/ads_script.h"
#include "ads/scene_names.h"
#include "frontend/loading.h"
#include "frontend/progress.h"
#include "game/checkpoint.h"
#include "game/checkpoint_guide.h"
#include "game/dialough.h"
#include "game/level1_controller.h"
#include "game/level2_controller.h"
#include "game/level3_controller.h"
#include "game/level6_controller.h"
#include "game/level7_controller.h"
#include "game/level8_controller.h"
#include "game/level9_controller.h"
#include "game/level_fail.h"
#include "game/levels.h"
#include "game/outside_pages.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/media/application.h"
#include "platform/media/audio.h"
#include "platform/media/game_events.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/on_foot_control_canvas.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/ui/elements.h"

namespace limo::game {

namespace {

constexpr const char* kWelcomeLine = "Welcome Onboard, enjoy your journey";

using scene_names::kGamePlay;

// The stored level's row when the gameplay scene plays it, else null.
const StoredLevel* gameplay_level(int level) {
    const StoredLevel* row = level_row(level);
    return row && row->scene == kGamePlay ? row : nullptr;
}

// Where each passenger walker lives on the manager, in the order of Walker: a field of its own or a
// `players` slot, and its animator field.
struct WalkerFields {
    // Pointers to members, so one constant table serves any manager. A null object means that the
    // slot counts; otherwise the slot is just a default value and must not be read.
    engine::GameObject* GameManager::*object;
    PlayerSlot slot;
    media::Animator* GameManager::*animator;
};

// Indexed by the Walker's number: entry 6, for example, leads to players[PlayerSlot::Banker] and
// aim6. Reordering either side alone would animate the wrong passenger.
constexpr WalkerFields kWalkerFields[] = {
    {&GameManager::gg, {}, &GameManager::aim},          {&GameManager::ggg, {}, &GameManager::aim1},
    {&GameManager::ff, {}, &GameManager::aim2},         {&GameManager::fff, {}, &GameManager::aim3},
    {&GameManager::hh, {}, &GameManager::aim4},         {&GameManager::hhh, {}, &GameManager::aim5},
    {nullptr, PlayerSlot::Banker, &GameManager::aim6},  {nullptr, PlayerSlot::Shopper, &GameManager::aim7},
    {nullptr, PlayerSlot::Picnic1, &GameManager::aim8}, {nullptr, PlayerSlot::Picnic2, &GameManager::aim9},
};

// Catches a missing or extra entry, but not two entries in the wrong order.
static_assert(std::size(kWalkerFields) == kWalkerCount);

// The object must not be null; the result is null when it carries no animator.
media::Animator* animator_of(engine::GameObject* object) {
    return object->get_component<media::Animator>();
}

}  // namespace

// One cache for the whole process, which is why Instance compares engines before it trusts the
// entry.
engine::Weak<GameManager> GameManager::_Instance;

// Copies the scene references by hand, so a new field that a clone needs must be added to this
// list. Fields left out, among them the mission list, the paused state and the ringing routine's
// id, begin at their defaults and are not shared with the original.
GameManager::GameManager(const GameManager& other)
    : engine::Component(other),
      gg(other.gg),
      ggg(other.ggg),
      ff(other.ff),
      fff(other.fff),
      hh(other.hh),
      hhh(other.hhh),
      aim(other.aim),
      aim1(other.aim1),
      aim2(other.aim2),
      aim3(other.aim3),
      aim4(other.aim4),
      aim5(other.aim5),
      aim6(other.aim6),
      aim7(other.aim7),
      aim8(other.aim8),
      aim9(other.aim9),
      instruction(other.instruction),
      intrect(other.intrect),
      checkPoint(other.checkPoint),
      CheckPoint_Spawnlocation(other.CheckPoint_Spawnlocation),
      players_Spawnlocation(other.players_Spawnlocation),
      trigger(other.trigger),
      triggers_Spawnlocation(other.triggers_Spawnlocation),
      players(other.players),
      controller_Buttons(other.controller_Buttons),
      canves(other.canves),
      canvesTavik(other.canvesTavik),
      fadeEffect(other.fadeEffect),
      pause(other.pause),
      car_Camera(other.car_Camera),
      car_SceneManager(other.car_SceneManager),
      filler(other.filler),
      phone(other.phone) {}

// Gives null when the engine has no manager, and then searches again at the next call.
GameManager* GameManager::Instance(engine::Engine& engine) {
    // A manager of an unloaded scene (or of another engine) reads as absent and is found again.
    GameManager* cached = _Instance.get();
    if (!cached || &cached->engine() != &engine) {
        cached = engine.find_first<GameManager>();
        _Instance = engine::GameObject::weak(cached);
    }
    return cached;
}

bool GameManager::ringing_routine_running() const {
    // The id stays set after the routine has ended, so being non-zero is not enough to tell that
    // it still runs.
    return ringing_ != 0 && routine_running(ringing_);
}

engine::GameObject* GameManager::walker(Walker which) const {
    const WalkerFields& fields = kWalkerFields[static_cast<std::size_t>(which)];
    return fields.object ? this->*fields.object : players[fields.slot];
}

// Returns a reference to the field itself, so that set_up_level can fill it and later calls read
// the same animator.
media::Animator*& GameManager::walker_animator(Walker which) {
    return this->*kWalkerFields[static_cast<std::size_t>(which)].animator;
}

// ---- set-up, when the scene is created -------------------------------------------------------------------

void GameManager::on_created() {
    // The build uses the level stored at this moment; most later commands read the store again.
    stored_level_ = frontend::Progress(engine().prefs()).stored_level();
    // Has to come before on_started, which searches the scene for the zone, trigger and car cloned
    // here.
    set_up_level();
}

void GameManager::set_up_level() {
    auto clone = [this](engine::GameObject* original, engine::GameObject& at) {
        engine().instantiate(*original, at.position(), at.rotation());
    };
    auto take_route_group = [this](std::size_t group) {
        // Replaces the field by one of its own children, so this must run just once per manager.
        // With group 2, the trigger is then cloned at the first child of child 2, and the guide
        // later collects its route from that same group.
        triggers_Spawnlocation = &triggers_Spawnlocation->child(group);
    };
    auto car_at = [&](PlayerSlot entry, std::size_t spawn) {
        clone(players[entry], players_Spawnlocation->child(spawn));
    };
    auto zone_and_trigger = [&](std::size_t spawn) {
        clone(checkPoint, CheckPoint_Spawnlocation->child(spawn));
        clone(trigger, triggers_Spawnlocation->child(0));
    };

    const StoredLevel* level = gameplay_level(stored_level_);
    if (!level) return;  // the track day has a scene of its own; other values build nothing
    if (level->starts_on_foot) instruction->set_active(true);
    // The passengers kept in `players` slots are shown before the build, the named ones after it.
    for (Walker w : level->walkers)
        if (in_players(w)) walker(w)->set_active(true);
    // Must precede zone_and_trigger, which takes child 0 of the chosen group.
    take_route_group(level->route_group);
    if (level->starts_on_foot) car_at(PlayerSlot::Driver, level->driver_spawn);
    car_at(level->car, level->car_spawn);
    zone_and_trigger(level->zone_spawn);
    for (Walker w : level->walkers)
        if (!in_players(w)) walker(w)->set_active(true);
    // Fills the fields that the zone's pick-up and passenger_arrived use to switch the running
    // animation; without this they would have no animator to work on.
    for (Walker w : level->walkers) walker_animator(w) = animator_of(walker(w));
}

// ---- wiring, when the manager starts ----------------------------------------------------------------------

void GameManager::on_started() {
    auto& world = engine();
    triggerforActive = world.find_first<CHECKPOINT>();
    dialough = object().get_component<Dialough>();
    levelfail = world.find_first<LevelFail>();
    car_Controller = world.find_first<packages::VehicleController>();
    auto* zone = world.find_first<Checkpoint>();
    // From here on the field names the zone found in the scene instead of the original that
    // set_up_level cloned, so showing and hiding act on the live one.
    checkPoint = zone ? &zone->object() : nullptr;
    loading = object().get_component<frontend::Loading>();
    level1Controller = world.find_first<Level1Controller>();
    level2Controller = world.find_first<Level2Controller>();
    level3Controller = world.find_first<Level3Controller>();
    level6Controller = world.find_first<Level6Controller>();
    level7Controller = world.find_first<Level7Controller>();
    level8Controller = world.find_first<Level8Controller>();
    level9Controller = world.find_first<Level9Controller>();
    // Used by index: pick-up starts, and greet_passengers may hide, the first N followers for a
    // level with N walkers, so the list must hold at least that many.
    _pathFollowers = world.find_all<packages::PathFollower>();
    missions_ = world.find_all<PassengerMission>();
    // Runs for every level, so the phone must be set even where no call is offered.
    phoneAnimator = animator_of(&phone->object());

    int level = frontend::Progress(world.prefs()).stored_level();
    const StoredLevel* row = gameplay_level(level);
    if (!row) {
        // A stored level from a damaged or foreign store: say so once and leave the empty scene running.
        log(fmt::format("GamePlay has no layout for stored level {}; nothing to play", level));
        return;
    }
    // Three cases follow. A level begun in the car with an offer hides the zone and guide until
    // _ConfirmCall; one without an offer hides them and shows them again just below; a level begun
    // on foot leaves them as built and starts no ringing.
    if (!row->starts_on_foot) {
        if (auto* canvas = world.find_first<packages::OnFootControlCanvas>())
            canvas->object().set_active(false);
        if (auto* manager = packages::EnterExitManager::instance(world)) manager->object().set_active(false);
        if (row->offer) ringing_ = start_routine(WaitForCall());
        checkPoint->set_active(false);
        triggerforActive->object().set_active(false);
    } else {
        car_SceneManager->register_first_vehicle_as_player = false;
    }
    // Without a call to wait for, the zone and the trigger are there from the start.
    if (!row->offer && !row->starts_on_foot) {
        checkPoint->set_active(true);
        triggerforActive->object().set_active(true);
    }
    // On the last level the button cannot be pressed, as there is no level to move on to.
    if (!row->has_next_level) next_level_button(*canves).get_component<ui::Button>()->interactable = false;
}

// ---- pause and tutorial commands -------------------------------------------------------------------------

void GameManager::Pause() {
    // A second Pause while paused keeps what the first one covered.
    if (!pause->active_self()) {
        // The timer's state has to be recorded before the line below stops it, or Resume would
        // find it stopped and leave it so. A scene without a LevelFail counts as not running.
        covered_ = {canves->active_self(), canvesTavik->active_self(),
                    levelfail && levelfail->timerIsRunning};
    }
    if (levelfail) levelfail->timerIsRunning = false;
    canves->set_active(true);
    pause->set_active(true);
    canvesTavik->set_active(false);
    engine().set_time_scale(0);
}

void GameManager::Resume() {
    // Resume gives back what Pause covered: a mission panel that was open stays open with its buttons, the
    // on-foot controls come back only if they were up, and a timer that had stopped (the level complete,
    // timed out) stays stopped.
    if (!pause->active_self()) {
        // Nothing was paused: the plain resume of a level in play.
        covered_ = {};
        // There is no record to restore here, so the level's row decides: the on-foot controls
        // come up just for a level that starts on foot.
        const StoredLevel* row = gameplay_level(frontend::Progress(engine().prefs()).stored_level());
        covered_.on_foot_controls = row && row->starts_on_foot;
    }
    if (levelfail) levelfail->timerIsRunning = covered_.timer_running;
    canvesTavik->set_active(covered_.on_foot_controls);
    pause->set_active(false);
    canves->set_active(covered_.mission_canvas);
    engine().set_time_scale(1);
}

// ---- level outcome ---------------------------------------------------------------------------------------

void GameManager::_levelcomplete(const std::string& nam) {
    frontend::Progress progress(engine().prefs());
    if (levelfail) levelfail->timerIsRunning = false;
    // Runs while the finished level is still stored; the next line overwrites it with 0.
    progress.apply_progress_rule();
    progress.set_stored_level(0);
    loading->Scene(nam);
    canvesTavik->set_active(false);
    log(fmt::format("555={}", progress.stored_level()));
    // The ads object may be absent, and then the level ends without telling it.
    if (auto* ads = ads::AdsScript::instance.get()) ads->LevelComplete();
}

void GameManager::_levelnext(const std::string& nam) {
    frontend::Progress progress(engine().prefs());
    if (levelfail) levelfail->timerIsRunning = false;
    // Looked up from the level just played, before move_on is called. When the next row names
    // another scene, that name is loaded and nam is ignored; with no next row the code falls
    // through to nam.
    const StoredLevel* next = next_level(progress.stored_level());
    if (next && next->scene != kGamePlay) {
        // The next level has a scene of its own (the track day).
        loading->Scene(std::string(next->scene));
        progress.move_on();
        return;
    }
    // The load is requested before move_on, so the store must have moved on by the time the new
    // scene's manager reads it in on_created.
    loading->Scene(nam);
    canvesTavik->set_active(false);
    progress.move_on();
    log(fmt::format("555={}", progress.stored_level()));
}

void GameManager::_levelfail(const std::string& nam) {
    // Retry and home can be pressed on the pause panel: the load only runs in moving time.
    if (engine().time_scale() == 0) engine().set_time_scale(1);
    // The stored level is left alone, so loading the gameplay scene again builds the same level.
    loading->Scene(nam);
    canvesTavik->set_active(false);
}

void GameManager::RU() {
    engine().service<media::Application>().open_url(kOutsidePages.rate_us);
}

void GameManager::_Intrect() {
    intrect->set_active(true);
    instruction->set_active(false);
}

void GameManager::_canbeControllable() {
    panel_of(*canves, Panel::Intro).set_active(false);
    canves->set_active(false);
    // Gives back the control that the zone's pick-up took away.
    car_Controller->can_control = true;
}

void GameManager::ControlsChange() {}

// ---- mission relays ---------------------------------------------------------------------------------------

void GameManager::type_on_panel(Panel panel, const std::string& line) {
    // The target must be set first, because ShowDlgBar clears and enables whichever element is
    // current, and the typing routine writes to it at each step.
    dialough->DlgBar_Text = panel_text(*canves, panel);
    dialough->ShowDlgBar(line);
}

void GameManager::_startMissionDialouge() {
    type_on_panel(Panel::Intro, "Its a fine Sunny Morning . Lets go to the Garage and pick up the Limousine");
    // Works only in a scene that holds the Level1Controller found at start.
    level1Controller->StartMission_Dialouge();
}

void GameManager::__refillingDialouge() {
    type_on_panel(Panel::Refuel, "Fill the gas");
}

void GameManager::__passengerDialouge() {
    // The relays pass stored level numbers, which are one below the number in their names:
    // _StopAnim6 passes 5, and _StopAnim3 passes 2. Names without a number pass 1.
    greet_passengers(1);
}

void GameManager::_StopAnim() {
    passenger_arrived(1);
}

void GameManager::_Refuel() {
    level2Controller->Refuel();
}

void GameManager::_Droppessanger() {
    drop_passengers(1);
}

void GameManager::_StopAnim3() {
    passenger_arrived(2);
}

void GameManager::_passengerDialouge3() {
    greet_passengers(2);
}

void GameManager::_DropPassenger3() {
    drop_passengers(2);
}

void GameManager::_StopAnim6() {
    passenger_arrived(5);
}

void GameManager::_passengerDialouge6() {
    greet_passengers(5);
}

void GameManager::_DropPassenger6() {
    drop_passengers(5);
}

void GameManager::_StopAnim7() {
    passenger_arrived(6);
}

void GameManager::_passengerDialouge7() {
    greet_passengers(6);
}

void GameManager::_DropPassenger7() {
    drop_passengers(6);
}

void GameManager::_StopAnim8() {
    passenger_arrived(7);
}

void GameManager::_passengerDialouge8() {
    greet_passengers(7);
}

void GameManager::_DropPassenger8() {
    drop_passengers(7);
}

void GameManager::_StopAnim9() {
    passenger_arrived(8);
}

void GameManager::_passengerDialouge9() {
    greet_passengers(8);
}

void GameManager::_DropPassenger9() {
    drop_passengers(8);
}

PassengerMission* GameManager::mission_for(int level) {
    // Matches on the stored level in the script's own row, not on its place in the list. Callers
    // treat null as nothing to do, so a missing script leaves just the log line.
    for (PassengerMission* mission : missions_)
        if (mission->level().stored_level == level) return mission;
    log(fmt::format("GamePlay has no mission script for stored level {}", level));
    return nullptr;
}

void GameManager::passenger_arrived(int level) {
    PassengerMission* mission = mission_for(level);
    if (!mission) return;
    const StoredLevel& row = mission->level();
    // Unless the script sees the passengers off as it welcomes them, they stop here.
    if (row.ride->leave != WalkersLeave::AtWelcome)
        for (Walker w : row.walkers) walker_animator(w)->set_bool("IsRunning", false);
    if (row.ride->arrival_log) log(row.ride->arrival_log);
    mission->welcome();
    // With AtGreeting the welcome and the greeting run in one call: the walkers stop, the script
    // welcomes them, then the followers are hidden and the line is typed. For other values the
    // greeting waits for its own relay.
    if (row.ride->leave == WalkersLeave::AtGreeting) greet_passengers(level);
}

void GameManager::greet_passengers(int level) {
    const StoredLevel* row = level_row(level);
    // The row must describe a ride; a level without one has no panel to type on.
    if (!row || !row->ride) return;
    if (row->ride->leave == WalkersLeave::AtGreeting)
        for (std::size_t k = 0; k < row->walkers.size(); ++k) _pathFollowers[k]->object().set_active(false);
    type_on_panel(row->ride->welcome_panel, kWelcomeLine);
}

void GameManager::drop_passengers(int level) {
    PassengerMission* mission = mission_for(level);
    if (!mission) return;
    mission->drop();
    // Brings back a guide that had hidden itself at its row's guide_hides_at step.
    if (mission->level().ride->relay_shows_guide_again) triggerforActive->object().set_active(true);
}

// ---- the phone-call offer ---------------------------------------------------------------------------------

engine::Routine GameManager::WaitForCall() {
    auto* ringtone = phone->object().get_component<media::AudioSource>();
    // The loop runs while isRingingDone is true; _PickCall and _ConfirmCall end it by setting
    // false. Starting with isRinging false gives five seconds of silence, five of ringing, then
    // silence again, so a new ring begins every ten seconds of game time.
    while (isRingingDone) {
        log("Out");
        while (isRinging) {
            phone->object().set_active(true);
            // Every ring offers the call again, so an offer declined earlier can still be taken.
            phone->interactable = true;
            phoneAnimator->set_bool("ringing", true);
            ringtone->play();
            media::publish(engine(), media::GameEvent::PhoneRinging);
            log("INNNN");
            co_await engine::wait_seconds(5);
            phoneAnimator->set_bool("ringing", false);
            ringtone->stop();
            phone->object().set_active(false);
            // Ends the inner loop after one ring; the wait below is the silence before the next.
            isRinging = false;
        }
        co_await engine::wait_seconds(5);
        isRinging = true;
    }
}

void GameManager::_PickCall() {
    // The routine notices this only at its next outer test. Answered two seconds into a ring, it
    // wakes three seconds later, hides the phone, waits five more and then ends.
    isRingingDone = false;
    phone->interactable = false;
    // Sound and animation stop here at once instead of at the routine's next step.
    phone->object().get_component<media::AudioSource>()->stop();
    phoneAnimator->set_bool("ringing", false);
    canves->set_active(true);
    panel_of(*canves, Panel::Call).set_active(true);
    dialough->DlgBar_Text = call_message(*canves);
    const StoredLevel* row = level_row(frontend::Progress(engine().prefs()).stored_level());
    // Without an offer the call panel is open but no caller or message is filled in.
    if (!row || !row->offer) return;
    call_caller(*canves)->text = row->offer->caller;
    dialough->ShowDlgBar(row->offer->message);
}

void GameManager::_ConfirmCall() {
    isRingingDone = false;
    phone->interactable = false;
    canves->set_active(false);
    // Shows the zone and guide that on_started kept hidden, so the level's driving can begin.
    checkPoint->set_active(true);
    triggerforActive->object().set_active(true);
    panel_of(*canves, Panel::Call).set_active(false);
}

void GameManager::_CancelCall() {
    // Set before the check below: a routine still in one of its waits sees true at its next test
    // and rings on by itself, and a new one would end at once if this were false.
    isRingingDone = true;
    canves->set_active(false);
    panel_of(*canves, Panel::Call).set_active(false);
    // A declined offer comes back. When the ringing has already ended it starts again as at the start of
    // the level: five seconds of silence, then a ring.
    if (!ringing_routine_running()) {
        // Makes the new routine skip the ring and begin with the silent wait.
        isRinging = false;
        ringing_ = start_routine(WaitForCall());
    }
}

}  // namespace limo::game
