/*
 * Ends a level in failure, either on time-out or on a collision with an object tagged "Player".
 * Both paths show the same panel and publish LevelFailed; a collision publishes Crash first and
 * asks for the ad in the same call, while the time-out leaves that to after_time_out.
 */
#include "game/level_fail.h"

#include "ads/ads_script.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "platform/engine/engine.h"
#include "platform/media/game_events.h"
#include "platform/physics/collision.h"
#include "platform/ui/elements.h"

namespace limo::game {

void LevelFail::on_started() {
    CountDown::on_started();
    if (GameManager* manager = GameManager::Instance(engine())) cnv = manager->canves;
}

void LevelFail::show_time_out() {
    show_failure_panel();
    media::publish(engine(), media::GameEvent::LevelFailed);
}

void LevelFail::after_time_out() {
    request_interstitial();
}

void LevelFail::on_collision(const physics::Collision& collision) {
    if (!collision.object || !collision.object->compare_tag("Player")) return;
    // The count-down carries on behind the panel; running out later shows it again.
    show_failure_panel();
    media::publish(engine(), media::GameEvent::Crash);
    media::publish(engine(), media::GameEvent::LevelFailed);
    request_interstitial();
}

void LevelFail::show_failure_panel() {
    // With no canvas the panel is skipped, but the callers still publish their events.
    if (!cnv) return;
    cnv->set_active(true);
    if (GameManager* manager = GameManager::Instance(engine()); manager && manager->canvesTavik)
        manager->canvesTavik->set_active(false);
    // The range is inclusive, so this hides children 1 to 4: LevelComplete, Refuel, Welcome1 and
    // Welcome2.
    set_panels_active(*cnv, Panel::LevelComplete, Panel::Welcome2, false);
    panel_of(*cnv, Panel::Failure).set_active(true);
    panel_of(*cnv, Panel::Spare).set_active(false);
}

void LevelFail::request_interstitial() {
    if (ads::AdsScript* ads = ads::AdsScript::instance.get()) ads->LevelComplete();
}

}  // namespace limo::game
