#include "game/level_fail.h"

#include "ads/ads_script.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "game/timer_text.h"
#include "platform/engine/engine.h"
#include "platform/physics/collision.h"
#include "platform/ui/elements.h"

namespace limo::game {

void LevelFail::on_started() {
    timerIsRunning = true;
    if (GameManager* manager = GameManager::Instance(engine())) cnv = manager->canves;
}

void LevelFail::on_frame() {
    if (!timerIsRunning) return;
    if (timeRemaining > 0) {
        timeRemaining -= static_cast<float>(engine().time().delta);
        if (timeText) timer_display_.show(timeText->text, timeRemaining);
        return;
    }
    log("Time has run out!");
    timeRemaining = 0;
    show_failure_panel();
    timerIsRunning = false;
    request_interstitial();
}

void LevelFail::on_collision(const physics::Collision& collision) {
    if (!collision.object || !collision.object->compare_tag("Player")) return;
    // The count-down carries on behind the panel; running out later shows it again.
    show_failure_panel();
    request_interstitial();
}

void LevelFail::show_failure_panel() {
    if (!cnv) return;
    cnv->set_active(true);
    if (GameManager* manager = GameManager::Instance(engine()); manager && manager->canvesTavik)
        manager->canvesTavik->set_active(false);
    set_panels_active(*cnv, Panel::LevelComplete, Panel::Welcome2, false);
    panel_of(*cnv, Panel::Failure).set_active(true);
    panel_of(*cnv, Panel::Spare).set_active(false);
}

void LevelFail::request_interstitial() {
    if (ads::AdsScript* ads = ads::AdsScript::instance.get()) ads->LevelComplete();
}

}  // namespace limo::game
