/*
 * Exercises expect_built, which checks that a canvas child just created has the name and index its
 * panel enum calls for. The first test builds a canvas from a list of names and claims a panel for
 * the last child; the second uses the TrackPanel form to show that the child passed must also be
 * the newest one. A mismatch surfaces as std::logic_error, so the tests look at the exception and,
 * in the first, at its text.
 */
#include "game/gameplay_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/engine/engine.h"

namespace limo::game {
namespace {

// The builders' check of each canvas child: the right name at the right place passes, anything else
// stops the build with a message naming what was expected.
TEST(GameplayLayout, TheBuildCheckNamesTheChildThatIsOutOfPlace) {
    struct Case {
        const char* what;
        std::vector<std::string> children;  // built in this order; the last one is checked
        Panel claimed;
        const char* message;  // empty: passes
    };
    const Case cases[] = {
        {"in place", {"Intro", "LevelComplete", "Refuel"}, Panel::Refuel, ""},
        {"first child", {"Intro"}, Panel::Intro, ""},
        {"wrong name",
         {"Intro", "LevelComplete", "Fuel"},
         Panel::Refuel,
         "child 2 of \"Canvas\" is named \"Fuel\", the game expects \"Refuel\""},
        {"a panel left out",
         {"Intro", "Refuel"},
         Panel::Refuel,
         "\"Refuel\" was built as child 1 of \"Canvas\", the game expects it at 2"},
        {"a panel too many",
         {"Intro", "Spare", "LevelComplete", "Refuel"},
         Panel::Refuel,
         "\"Refuel\" was built as child 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine engine;
        engine::Scene& scene = engine.scenes().persistent();
        engine::GameObject& canvas = scene.create("Canvas");
        engine::GameObject* last = nullptr;
        // After the loop, last is the newest child, the one being checked. A case needs at least
        // one name, or last stays null when it is dereferenced below.
        for (const std::string& name : c.children) last = &canvas.create_child(name);
        if (std::string(c.message).empty()) {
            EXPECT_NO_THROW(expect_built(canvas, *last, c.claimed));
            continue;
        }
        try {
            expect_built(canvas, *last, c.claimed);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& e) {
            // A substring match, so a case may give just the start of the message, as the last one
            // does.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(GameplayLayout, TheBuildCheckWantsTheChildJustBuilt) {
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().persistent();
    engine::GameObject& canvas = scene.create("TrackCanvas");
    engine::GameObject& welcome = canvas.create_child("Welcome");
    canvas.create_child("TrackComplete");
    // Welcome has the claimed name, but TrackComplete was built after it, so the check refuses it.
    EXPECT_THROW(expect_built(canvas, welcome, TrackPanel::Welcome), std::logic_error);
    EXPECT_NO_THROW(expect_built(canvas, canvas.child(1), TrackPanel::Complete));
}

}  // namespace
}  // namespace limo::game
