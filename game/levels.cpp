/*
 * Holds the table that says how each level is built, played and rated, together with the lookups
 * the rest of the game reads it through. The table is one constant vector, and every lookup goes
 * to it through the same accessor, so all readers see the same rows. Lookups go by a row's own
 * level number or by its welcome panel, never by position, and hand out pointers into the table,
 * with null for no match. The star rating and the step to the next level are built on the lookup
 * by number, so a new row takes part in both without further code.
 */
#include "game/levels.h"

namespace limo::game {

namespace {

using enum Panel;
using enum StageFlag;

// Built at the first call and never changed after, so the references, spans and row pointers
// handed out stay good while the program runs; a mission script keeps such a pointer as a member.
// Making the table growable at run time would break that, as a vector may move its rows when it
// grows. The fields of a row must be written in the order the structs declare them, as designated
// initialisers require, and a field left out takes its default from levels.h: level 4 names no
// `hides_up_to`, so its completion hides no panel.
const std::vector<StoredLevel>& rows() {
    // Level 1 shows how the flags spread the play over several fills, starting with both flags
    // false. Fill one: `isFilled` reads false, so Refuel runs and raises it 2 s later; the delay
    // matters, since PickUp is tried in the same fill and would follow at once on an immediate
    // raise. Fill two: PickUp runs, clears `isFilled` and raises `isDroped` after 1 s. Fill three:
    // Complete runs on `isDroped`. Refuel matches there too, `isFilled` being false again, so the
    // completion has to hide the panels from the refuel one on.
    static const std::vector<StoredLevel> levels = {
        {
            .stored_level = 0,
            .route_group = 0,
            .car = PlayerSlot::ParkedCar,
            .car_spawn = 2,
            .zone_spawn = 0,
            .starts_on_foot = true,
            .driver_spawn = 0,
            .stages = {{.kind = StageKind::Complete,
                        .log_before = "collison  1",
                        .hides_on_foot_canvas = true}},
            .star_times = {.three = 25, .two = 35},
        },
        {
            .stored_level = 1,
            .route_group = 1,
            .car = PlayerSlot::CarOfLevel1,
            .car_spawn = 1,
            .zone_spawn = 1,
            .walkers = {Walker::gg, Walker::ggg},
            .offer = Offer{"Call For Camping", "Hello We are going for camping if you could pick us"},
            .guide_hides_at = 6,
            .stages = {{.kind = StageKind::Refuel,
                        .runs_if = isFilled,
                        .flag_set = false,
                        .log_before = "collison  2",
                        .raises = isFilled,
                        .raise_after = 2},
                       {.kind = StageKind::PickUp,
                        .runs_if = isFilled,
                        .flag_set = true,
                        .log_after = "collison  3",
                        .hides_fade = true,
                        .clears = isFilled,
                        .raises = isDroped,
                        .raise_after = 1},
                       {.kind = StageKind::Complete,
                        .runs_if = isDroped,
                        .flag_set = true,
                        .log_after = "collison  4",
                        .hides_up_to = Failure,
                        .hides_zone = false}},
            .refuel = RefuelStop{.car_spawn = 3, .zone_spawn = 2},
            .ride = PassengerRide{.welcome_panel = Welcome1,
                                  .leave = WalkersLeave::AtDrop,
                                  .welcome_resets_first_panels = true,
                                  .arrival_relay = "_StopAnim",
                                  .drop_relay = "_Droppessanger",
                                  .drop_car_spawn = 4,
                                  .drop_zone_spawn = 3,
                                  .drop_hides_up_to = Failure},
            .star_times = {.three = 55, .two = 80},
        },
        {
            .stored_level = 2,
            .route_group = 2,
            .car = PlayerSlot::CarOfLevel2,
            .car_spawn = 1,
            .zone_spawn = 4,
            .walkers = {Walker::ff, Walker::fff},
            .offer = Offer{"Party Girls", "Hello We are going for party if you could drop us at club"},
            .guide_hides_at = 6,
            .stages = {{.kind = StageKind::PickUp,
                        .runs_if = isFilled1,
                        .flag_set = false,
                        .log_before = "collison  5",
                        .hides_fade = true,
                        .raises = isFilled1,
                        .raise_after = 2},
                       {.kind = StageKind::Complete,
                        .runs_if = isFilled1,
                        .flag_set = true,
                        .log_after = "collison  4",
                        .clears = isFilled1,
                        .hides_up_to = Spare}},
            .ride = PassengerRide{.welcome_panel = Welcome2,
                                  .leave = WalkersLeave::AtGreeting,
                                  .welcome_resets_first_panels = true,
                                  .arrival_relay = "_StopAnim3",
                                  .arrival_log = "54884",
                                  .welcome_log_after = "Reached at Pickup",
                                  .drop_relay = "_DropPassenger3",
                                  .drop_zone_spawn = 5,
                                  .drop_hides_up_to = Failure},
            .star_times = {.three = 55, .two = 80},
        },
        {
            .stored_level = 3,
            .scene = "Track",
            .star_times = {.three = 20, .two = 30},
        },
        {
            .stored_level = 4,
            .route_group = 3,
            .car = PlayerSlot::CarOfLevel4,
            .car_spawn = 1,
            .zone_spawn = 6,
            .offer = Offer{"Wife", "It's late please come back home"},
            .stages = {{.kind = StageKind::Complete}},
            .star_times = {.three = 30, .two = 40},
        },
        {
            .stored_level = 5,
            .route_group = 4,
            .car = PlayerSlot::CarOfLevel5,
            .car_spawn = 1,
            .zone_spawn = 7,
            .walkers = {Walker::hh, Walker::hhh},
            .offer = Offer{"Wedding Couple",
                           "Hi there we want to book limousine for our wedding if you could pick us"},
            .guide_hides_at = 8,
            .stages = {{.kind = StageKind::PickUp,
                        .runs_if = isFilled,
                        .flag_set = false,
                        .hides_fade = true,
                        .raises = isFilled,
                        .raise_after = 2},
                       {.kind = StageKind::Complete,
                        .runs_if = isFilled,
                        .flag_set = true,
                        .hides_up_to = Call,
                        .hides_zone = false}},
            .ride = PassengerRide{.welcome_panel = Welcome5,
                                  .arrival_relay = "_StopAnim6",
                                  .arrival_log = "965841",
                                  .welcome_log_after = "Reached at Pickup",
                                  .drop_relay = "_DropPassenger6",
                                  .drop_car_spawn = 5,
                                  .drop_zone_spawn = 8,
                                  .drop_hides_up_to = Failure},
            .star_times = {.three = 50, .two = 70},
        },
        {
            .stored_level = 6,
            .route_group = 5,
            .car = PlayerSlot::CarOfLevel6,
            .car_spawn = 1,
            .zone_spawn = 9,
            .walkers = {Walker::Banker},
            .offer = Offer{"Banker", "Hi there I am banker If you could pick from office and drop at bank"},
            .guide_hides_at = 7,
            .stages = {{.kind = StageKind::PickUp,
                        .runs_if = isFilled,
                        .flag_set = false,
                        .log_before = "Banker Pick",
                        .raises = isFilled,
                        .raise_after = 2},
                       {.kind = StageKind::Complete,
                        .runs_if = isFilled,
                        .flag_set = true,
                        .hides_up_to = Welcome6,
                        .hides_zone = false}},
            .ride = PassengerRide{.welcome_panel = Welcome6,
                                  .arrival_relay = "_StopAnim7",
                                  .arrival_log = "965841321",
                                  .welcome_log_after = "Reached at Pickup",
                                  .drop_relay = "_DropPassenger7",
                                  .drop_zone_spawn = 10,
                                  .drop_hides_up_to = Call,
                                  .relay_shows_guide_again = true},
            .star_times = {.three = 75, .two = 100},
        },
        {
            .stored_level = 7,
            .route_group = 6,
            .car = PlayerSlot::CarOfLevel7,
            .car_spawn = 1,
            .zone_spawn = 11,
            .walkers = {Walker::Shopper},
            .offer =
                Offer{"Lady for Shoping", "Hi there i am going for shopping please drop me at the store"},
            .guide_hides_at = 3,
            .stages = {{.kind = StageKind::PickUp,
                        .runs_if = isFilled,
                        .flag_set = false,
                        .log_before = "Banker Pick",
                        .raises = isFilled,
                        .raise_after = 2},
                       {.kind = StageKind::Complete,
                        .runs_if = isFilled,
                        .flag_set = true,
                        .hides_up_to = Welcome7,
                        .hides_zone = false}},
            .ride = PassengerRide{.welcome_panel = Welcome7,
                                  .arrival_relay = "_StopAnim8",
                                  .arrival_log = "965841321",
                                  .welcome_log_after = "Reached at Pickup",
                                  .drop_relay = "_DropPassenger8",
                                  .drop_zone_spawn = 12,
                                  .drop_hides_up_to = Welcome7,
                                  .relay_shows_guide_again = true},
            .star_times = {.three = 80, .two = 110},
        },
        {
            .stored_level = 8,
            .route_group = 7,
            .car = PlayerSlot::CarOfLevel8,
            .car_spawn = 1,
            .zone_spawn = 13,
            .walkers = {Walker::Picnic1, Walker::Picnic2},
            .offer = Offer{"Call For picnic", "Hi there we am going for outing if you could pick us up"},
            .guide_hides_at = 5,
            .stages = {{.kind = StageKind::PickUp,
                        .runs_if = isFilled,
                        .flag_set = false,
                        .log_before = "picnic Pick",
                        .raises = isFilled,
                        .raise_after = 2},
                       {.kind = StageKind::Complete,
                        .runs_if = isFilled,
                        .flag_set = true,
                        .hides_up_to = Welcome8,
                        .hides_zone = false}},
            .ride = PassengerRide{.welcome_panel = Welcome8,
                                  .arrival_relay = "_StopAnim9",
                                  .arrival_log = "96584132122345",
                                  .welcome_log_before = "Reached at Pickup9",
                                  .drop_relay = "_DropPassenger9",
                                  .drop_zone_spawn = 14,
                                  .drop_hides_up_to = Welcome8,
                                  .relay_shows_guide_again = true},
            .star_times = {.three = 70, .two = 100},
        },
        {
            .stored_level = 9,
            .route_group = 8,
            .car = PlayerSlot::CarOfLevel9,
            .car_spawn = 6,
            .zone_spawn = 15,
            .stages = {{.kind = StageKind::Complete, .hides_up_to = Welcome8, .hides_zone = false}},
            .has_next_level = false,
            .star_times = {.three = 20, .two = 30},
        },
    };
    return levels;
}

}  // namespace

// The span looks straight into the table, so walking it copies no row. Position and level number
// agree, element 3 being level 3, only as long as the rows stand in order without a gap;
// `level_row` does not depend on that.
std::span<const StoredLevel> stored_levels() {
    return rows();
}

// Compares each row's `stored_level` instead of indexing, so a value such as -1 or 10 ends in null
// rather than a read outside the table. Callers have to test the result, as `stars_for` does. If
// two rows had the same number, the first would win and the second could never be found, so a new
// row needs a number of its own.
const StoredLevel* level_row(int level) {
    // Bound by reference because the address is returned; a copy would be gone once the loop moved
    // on.
    for (const StoredLevel& row : rows())
        if (row.stored_level == level) return &row;
    return nullptr;
}

// Next means the number one higher, so a gap in the numbers would end the chain early. From 2 this
// gives the row of level 3, whose scene is "Track"; from 9 it looks for 10 and gives null.
// `has_next_level` is not consulted here, so adding a level 10 also means changing that flag on
// row 9.
const StoredLevel* next_level(int level) {
    return level_row(level + 1);
}

// The limits are tested from the strictest down, and each includes its own value. With level 1's
// 55 and 80, a run of 55 s earns three stars, 55.1 s two, 80 s still two and 80.1 s one. `three`
// has to stay below `two`, or no time could earn two stars. A row without `star_times` has both
// limits at 0, so any time above zero earns one star.
int stars_for(int level, double seconds) {
    const StoredLevel* row = level_row(level);
    // Zero is kept for an unknown level, so it cannot be mistaken for a slow completion, which
    // still earns one.
    if (!row) return 0;
    if (seconds <= row->star_times.three) return 3;
    if (seconds <= row->star_times.two) return 2;
    return 1;
}

// Goes from a welcome panel back to its level, which works because no two rides in the table share
// a panel; if they did, the earlier row would answer for both. `Welcome5` gives level 5, while
// `Failure`, which no ride welcomes on, gives null.
const StoredLevel* level_welcoming_on(Panel panel) {
    // `ride` is tested first because reading through an empty optional is undefined, and levels 0,
    // 3, 4 and 9 have no ride.
    for (const StoredLevel& row : rows())
        if (row.ride && row.ride->welcome_panel == panel) return &row;
    return nullptr;
}

}  // namespace limo::game
