// The window draws what it is given: no name the scene builders give an object, a scene or a button's
// command appears as a string in the renderer's sources, so none of them can decide a look or a sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ads/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/scenery/mesh_hint.h"
#include "platform/scenery/render_proxy.h"
#include "platform/scenery/scenery.h"
#include "platform/ui/elements.h"
#include "scenes/build_list.h"

namespace limo::scenes {
namespace {

// Every object, scene and button command name of every scene in the build list, as built, and every model
// its hints, proxies and scenery draw.
std::set<std::string> names_the_builders_use() {
    engine::Engine engine;
    register_build_list(engine, {default_asset_dir(), {}, {}});
    std::set<std::string> names;
    for (std::size_t i = 0; i < engine.scenes().count(); ++i) {
        engine.scenes().load(static_cast<int>(i));
        engine.frame(engine::Engine::kHeadlessFrame);
        names.insert(engine.scenes().active_name());
        std::vector<engine::GameObject*> todo = engine.scenes().active()->roots();
        while (!todo.empty()) {
            engine::GameObject* o = todo.back();
            todo.pop_back();
            names.insert(o->name());
            if (auto* b = o->get_component<ui::Button>())
                for (auto& c : b->commands) names.insert(c.name);
            if (auto* hint = o->get_component<scenery::MeshHint>()) names.insert(hint->model);
            if (auto* proxy = o->get_component<scenery::RenderProxy>()) {
                proxy->refresh();
                names.insert(proxy->look.model);
            }
            if (auto* scenery = o->get_component<scenery::Scenery>())
                for (const scenery::DrawItem& item : scenery->items) names.insert(item.model);
            todo.insert(todo.end(), o->children().begin(), o->children().end());
        }
    }
    names.erase("");
    return names;
}

TEST(RenderNames, NoNameTheScenesUseIsWrittenInTheRenderer) {
    const char* source = std::getenv("LIMO_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through ctest, which sets LIMO_SOURCE_DIR";
    const std::set<std::string> names = names_the_builders_use();
    // The scenes' own: the main menu, a level's HUD and its phone, the level buttons; the limousine's and
    // a passenger's models, a zone's and a street's.
    for (const char* known : {"Mainmenu", scene_names::kGamePlay, "PauseButton", "Phone", "Filler", "Pause",
                              "Resume", "limousine", "walker_dress", "zone", "street_lamp"})
        EXPECT_TRUE(names.contains(known)) << known << " was not collected";
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(source) / "platform/render")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = text.str();
        for (const std::string& name : names)
            EXPECT_EQ(code.find('"' + name + '"'), std::string::npos)
                << entry.path().filename().string() << " names \"" << name << "\"";
    }
    EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace limo::scenes
