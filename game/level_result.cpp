/*
 * Adds up the metres driven and turns a completed level into a stored record and up to three lines
 * of text. The odometer keeps a running sum; the panel reads it together with the count-down's
 * elapsed time, rates and stores the run, then shows what the store gives back.
 */
#include "game/level_result.h"

#include <fmt/format.h>

#include "frontend/level_records.h"
#include "frontend/progress.h"
#include "game/count_down.h"
#include "game/levels.h"
#include "platform/engine/engine.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/ui/elements.h"

namespace limo::game {

void Odometer::on_frame() {
    if (!car_) car_ = engine().find_first<packages::VehicleController>();
    if (car_) metres_ += car_->speed() * engine().time().delta;
}

void LevelResultPanel::on_enabled() {
    // The panel can show again (a refill in some levels): the run is kept once.
    if (recorded_ || !count_down) return;
    recorded_ = true;
    // The store must still name the level just driven here, or the run would be filed under
    // another one.
    const int level = frontend::Progress(engine().prefs()).stored_level();
    const double seconds = count_down->time_taken();
    const double metres = odometer ? odometer->metres() : 0;
    const frontend::LevelResult run =
        frontend::record_completion(engine().prefs(), level, seconds, metres, stars_for(level, seconds));
    if (stars) stars->text = frontend::star_text(run.stars);
    if (result) {
        // 1540 m reads "1.5 km", 640 m reads "640 m".
        result->text =
            metres >= 1000
                ? fmt::format("Time {}   Distance {:.1f} km", frontend::clock_text(seconds), metres / 1000)
                : fmt::format("Time {}   Distance {:.0f} m", frontend::clock_text(seconds), metres);
    }
    if (best) best->text = run.new_best ? "New best time!" : "Best " + frontend::clock_text(run.best);
}

}  // namespace limo::game
