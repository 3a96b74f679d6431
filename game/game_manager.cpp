#include "game/game_manager.h"

#include <fmt/format.h>

#include "ads/ads_script.h"
#include "frontend/loading.h"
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
#include "game/outside_pages.h"
#include "game/progress.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/media/application.h"
#include "platform/media/audio.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/on_foot_control_canvas.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/ui/elements.h"

namespace limo::game {

namespace {

constexpr const char* kWelcomeLine = "Welcome Onboard, enjoy your journey";

struct Offer {
    int level;
    const char* caller;
    const char* message;
};

constexpr Offer kOffers[] = {
    {1, "Call For Camping", "Hello We are going for camping if you could pick us"},
    {2, "Party Girls", "Hello We are going for party if you could drop us at club"},
    {4, "Wife", "It's late please come back home"},
    {5, "Wedding Couple", "Hi there we want to book limousine for our wedding if you could pick us"},
    {6, "Banker", "Hi there I am banker If you could pick from office and drop at bank"},
    {7, "Lady for Shoping", "Hi there i am going for shopping please drop me at the store"},
    {8, "Call For picnic", "Hi there we am going for outing if you could pick us up"},
};

bool has_layout(int level) {
    return level >= 0 && level <= 9 && level != 3;
}

media::Animator* animator_of(engine::GameObject* object) {
    return object->get_component<media::Animator>();
}

void set_running(media::Animator* animator, bool running) {
    animator->set_bool("IsRunning", running);
}

}  // namespace

engine::Weak<GameManager> GameManager::_Instance;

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
    return ringing_ != 0 && routine_running(ringing_);
}

// ---- set-up, when the scene is created -------------------------------------------------------------------

void GameManager::on_created() {
    stored_level_ = engine().prefs().get_int("Level");
    set_up_level();
}

void GameManager::set_up_level() {
    auto clone = [this](engine::GameObject* original, engine::GameObject& at) {
        engine().instantiate(*original, at.position(), at.rotation());
    };
    auto take_route_group = [this](std::size_t group) {
        triggers_Spawnlocation = &triggers_Spawnlocation->child(group);
    };
    auto car_at = [&](PlayerSlot entry, std::size_t spawn) {
        clone(players[entry], players_Spawnlocation->child(spawn));
    };
    auto zone_and_trigger = [&](std::size_t spawn) {
        clone(checkPoint, CheckPoint_Spawnlocation->child(spawn));
        clone(trigger, triggers_Spawnlocation->child(0));
    };

    switch (stored_level_) {
        case 0:
            instruction->set_active(true);
            take_route_group(0);
            car_at(PlayerSlot::Driver, 0);
            car_at(PlayerSlot::ParkedCar, 2);
            zone_and_trigger(0);
            break;
        case 1:
            take_route_group(1);
            car_at(PlayerSlot::CarOfLevel1, 1);
            zone_and_trigger(1);
            gg->set_active(true);
            ggg->set_active(true);
            aim = animator_of(gg);
            aim1 = animator_of(ggg);
            break;
        case 2:
            take_route_group(2);
            car_at(PlayerSlot::CarOfLevel2, 1);
            zone_and_trigger(4);
            ff->set_active(true);
            fff->set_active(true);
            aim2 = animator_of(ff);
            aim3 = animator_of(fff);
            break;
        case 4:
            take_route_group(3);
            car_at(PlayerSlot::CarOfLevel4, 1);
            zone_and_trigger(6);
            break;
        case 5:
            take_route_group(4);
            car_at(PlayerSlot::CarOfLevel5, 1);
            zone_and_trigger(7);
            hh->set_active(true);
            hhh->set_active(true);
            aim4 = animator_of(hh);
            aim5 = animator_of(hhh);
            break;
        case 6:
            players[PlayerSlot::Banker]->set_active(true);
            take_route_group(5);
            car_at(PlayerSlot::CarOfLevel6, 1);
            zone_and_trigger(9);
            aim6 = animator_of(players[PlayerSlot::Banker]);
            break;
        case 7:
            players[PlayerSlot::Shopper]->set_active(true);
            take_route_group(6);
            car_at(PlayerSlot::CarOfLevel7, 1);
            zone_and_trigger(11);
            aim7 = animator_of(players[PlayerSlot::Shopper]);
            break;
        case 8:
            players[PlayerSlot::Picnic1]->set_active(true);
            players[PlayerSlot::Picnic2]->set_active(true);
            take_route_group(7);
            car_at(PlayerSlot::CarOfLevel8, 1);
            zone_and_trigger(13);
            aim8 = animator_of(players[PlayerSlot::Picnic1]);
            aim9 = animator_of(players[PlayerSlot::Picnic2]);
            break;
        case 9:
            take_route_group(8);
            car_at(PlayerSlot::CarOfLevel9, 6);
            zone_and_trigger(15);
            break;
        default:
            break;  // the track day has a scene of its own; other values build nothing
    }
}

// ---- wiring, when the manager starts ----------------------------------------------------------------------

void GameManager::on_started() {
    auto& world = engine();
    triggerforActive = world.find_first<CHECKPOINT>();
    dialough = object().get_component<Dialough>();
    levelfail = world.find_first<LevelFail>();
    car_Controller = world.find_first<packages::VehicleController>();
    auto* zone = world.find_first<Checkpoint>();
    checkPoint = zone ? &zone->object() : nullptr;
    loading = object().get_component<frontend::Loading>();
    level1Controller = world.find_first<Level1Controller>();
    level2Controller = world.find_first<Level2Controller>();
    level3Controller = world.find_first<Level3Controller>();
    level6Controller = world.find_first<Level6Controller>();
    level7Controller = world.find_first<Level7Controller>();
    level8Controller = world.find_first<Level8Controller>();
    level9Controller = world.find_first<Level9Controller>();
    _pathFollowers = world.find_all<packages::PathFollower>();
    phoneAnimator = animator_of(&phone->object());

    int level = world.prefs().get_int("Level");
    if (!has_layout(level)) {
        // A stored level from a damaged or foreign store: say so once and leave the empty scene running.
        log(fmt::format("GamePlay has no layout for stored level {}; nothing to play", level));
        return;
    }
    if (level != 0) {
        if (auto* canvas = world.find_first<packages::OnFootControlCanvas>())
            canvas->object().set_active(false);
        if (auto* manager = packages::EnterExitManager::instance(world)) manager->object().set_active(false);
        if (level != 9) ringing_ = start_routine(WaitForCall());
        checkPoint->set_active(false);
        triggerforActive->object().set_active(false);
    } else {
        car_SceneManager->register_first_vehicle_as_player = false;
    }
    if (level == 9) {
        checkPoint->set_active(true);
        triggerforActive->object().set_active(true);
        next_level_button(*canves).get_component<ui::Button>()->interactable = false;
    }
}

// ---- pause and tutorial commands -------------------------------------------------------------------------

void GameManager::Pause() {
    if (levelfail) levelfail->timerIsRunning = false;
    canves->set_active(true);
    pause->set_active(true);
    canvesTavik->set_active(false);
    engine().set_time_scale(0);
}

void GameManager::Resume() {
    if (levelfail) levelfail->timerIsRunning = true;
    if (engine().prefs().get_int("Level") == 0) canvesTavik->set_active(true);
    canves->set_active(false);
    pause->set_active(false);
    engine().set_time_scale(1);
}

// ---- level outcome ---------------------------------------------------------------------------------------

void GameManager::_levelcomplete(const std::string& nam) {
    auto& prefs = engine().prefs();
    if (levelfail) levelfail->timerIsRunning = false;
    apply_progress_rule(prefs);
    prefs.set_int("Level", 0);
    loading->Scene(nam);
    canvesTavik->set_active(false);
    log(fmt::format("555={}", prefs.get_int("Level")));
    if (auto* ads = ads::AdsScript::instance.get()) ads->LevelComplete();
}

void GameManager::_levelnext(const std::string& nam) {
    auto& prefs = engine().prefs();
    if (levelfail) levelfail->timerIsRunning = false;
    int level = prefs.get_int("Level");
    if (level == 2) {
        // The level after stored level 2 is the track day, which has a scene of its own.
        loading->Scene("Track");
        apply_progress_rule(prefs);
        prefs.set_int("Level", level + 1);
        return;
    }
    loading->Scene(nam);
    canvesTavik->set_active(false);
    apply_progress_rule(prefs);
    prefs.set_int("Level", level + 1);
    log(fmt::format("555={}", level + 1));
}

void GameManager::_levelfail(const std::string& nam) {
    // Retry and home can be pressed on the pause panel: the load only runs in moving time.
    if (engine().time_scale() == 0) engine().set_time_scale(1);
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
    car_Controller->can_control = true;
}

void GameManager::ControlsChange() {}

// ---- mission relays ---------------------------------------------------------------------------------------

void GameManager::type_on_panel(Panel panel, const std::string& line) {
    dialough->DlgBar_Text = panel_text(*canves, panel);
    dialough->ShowDlgBar(line);
}

void GameManager::_startMissionDialouge() {
    type_on_panel(Panel::Intro, "Its a fine Sunny Morning . Lets go to the Garage and pick up the Limousine");
    level1Controller->StartMission_Dialouge();
}

void GameManager::__refillingDialouge() {
    type_on_panel(Panel::Refuel, "Fill the gas");
}

void GameManager::__passengerDialouge() {
    type_on_panel(Panel::Welcome1, kWelcomeLine);
}

void GameManager::_StopAnim() {
    set_running(aim, false);
    set_running(aim1, false);
    level2Controller->Pickpessanger();
}

void GameManager::_Refuel() {
    level2Controller->Refuel();
}

void GameManager::_Droppessanger() {
    level2Controller->Droppessanger();
}

void GameManager::_StopAnim3() {
    set_running(aim2, false);
    set_running(aim3, false);
    log("54884");
    level3Controller->Pickpessanger();
    _passengerDialouge3();
}

void GameManager::_passengerDialouge3() {
    _pathFollowers[0]->object().set_active(false);
    _pathFollowers[1]->object().set_active(false);
    type_on_panel(Panel::Welcome2, kWelcomeLine);
}

void GameManager::_DropPassenger3() {
    level3Controller->DropPassengers();
}

void GameManager::_StopAnim6() {
    log("965841");
    level6Controller->PassangerWelcome();
}

void GameManager::_passengerDialouge6() {
    type_on_panel(Panel::Welcome5, kWelcomeLine);
}

void GameManager::_DropPassenger6() {
    level6Controller->DropPassengers();
}

void GameManager::_StopAnim7() {
    log("965841321");
    level7Controller->PassangerWelcome();
}

void GameManager::_passengerDialouge7() {
    type_on_panel(Panel::Welcome6, kWelcomeLine);
}

void GameManager::_DropPassenger7() {
    level7Controller->DropPassengers();
    triggerforActive->object().set_active(true);
}

void GameManager::_StopAnim8() {
    log("965841321");
    level8Controller->PassangerWelcome();
}

void GameManager::_passengerDialouge8() {
    type_on_panel(Panel::Welcome7, kWelcomeLine);
}

void GameManager::_DropPassenger8() {
    level8Controller->DropPassengers();
    triggerforActive->object().set_active(true);
}

void GameManager::_StopAnim9() {
    log("96584132122345");
    level9Controller->PassangerWelcome();
}

void GameManager::_passengerDialouge9() {
    type_on_panel(Panel::Welcome8, kWelcomeLine);
}

void GameManager::_DropPassenger9() {
    level9Controller->DropPassengers();
    triggerforActive->object().set_active(true);
}

// ---- the phone-call offer ---------------------------------------------------------------------------------

engine::Routine GameManager::WaitForCall() {
    auto* ringtone = phone->object().get_component<media::AudioSource>();
    while (isRingingDone) {
        log("Out");
        while (isRinging) {
            phone->object().set_active(true);
            // Every ring offers the call again, so an offer declined earlier can still be taken.
            phone->interactable = true;
            phoneAnimator->set_bool("ringing", true);
            ringtone->play();
            log("INNNN");
            co_await engine::wait_seconds(5);
            phoneAnimator->set_bool("ringing", false);
            ringtone->stop();
            phone->object().set_active(false);
            isRinging = false;
        }
        co_await engine::wait_seconds(5);
        isRinging = true;
    }
}

void GameManager::_PickCall() {
    isRingingDone = false;
    phone->interactable = false;
    phone->object().get_component<media::AudioSource>()->stop();
    phoneAnimator->set_bool("ringing", false);
    canves->set_active(true);
    panel_of(*canves, Panel::Call).set_active(true);
    dialough->DlgBar_Text = call_message(*canves);
    int level = engine().prefs().get_int("Level");
    for (const Offer& offer : kOffers) {
        if (offer.level != level) continue;
        call_caller(*canves)->text = offer.caller;
        dialough->ShowDlgBar(offer.message);
        return;
    }
}

void GameManager::_ConfirmCall() {
    isRingingDone = false;
    phone->interactable = false;
    canves->set_active(false);
    checkPoint->set_active(true);
    triggerforActive->object().set_active(true);
    panel_of(*canves, Panel::Call).set_active(false);
}

void GameManager::_CancelCall() {
    isRingingDone = true;
    canves->set_active(false);
    panel_of(*canves, Panel::Call).set_active(false);
    // A declined offer comes back. When the ringing has already ended it starts again as at the start of
    // the level: five seconds of silence, then a ring.
    if (!ringing_routine_running()) {
        isRinging = false;
        ringing_ = start_routine(WaitForCall());
    }
}

}  // namespace limo::game
