#include "game/level1_controller.h"

#include "game/checkpoint_guide.h"
#include "game/dialough.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "game/mission_steps.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"

namespace limo::game {

void Level1Controller::on_started() {
    canv = GameManager::Instance(engine())->canves;
}

void Level1Controller::StartMission_Dialouge() {
    canv->set_active(true);
    panel_of(*canv, Panel::Intro).set_active(true);
    // The button waits its full time even when the line has finished typing earlier.
    invoke("btn_interactable", 4.1, [this] { btn_interactable(); });
}

void Level1Controller::btn_interactable() {
    // On a slow machine the line may still be typing when the button's time comes (a window's frame lasts at
    // most 0.1 s of game time, and the line grows by a letter a frame): the button waits for the line's end.
    const Dialough* dialough = GameManager::Instance(engine())->dialough;
    if (dialough && dialough->typing_into(panel_text(*canv, Panel::Intro))) {
        invoke("btn_interactable", 0.05f, [this] { btn_interactable(); });
        return;
    }
    panel_of(*canv, Panel::Intro).child(kPanelButton).set_active(true);
}

}  // namespace limo::game
