/*
 * Drives scene changes through a real Engine and checks what each leaves behind: the active scene,
 * the log and a journal of lifecycle events. Recorder components write entries such as
 * "Menu:frame" into a vector owned by the test, and take() hands over what has gathered, so the
 * next check starts from an empty journal. A load call requests the change and a later
 * engine.frame() carries it out, which is why the tests run a frame before they look at the new
 * scene. The last test looks at a preferences file instead, whose writes can be made to fail.
 */
#include "platform/engine/scene.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/engine.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/faulty_vfs.h"

namespace limo::engine {
namespace {

// The build callback runs when the scene is loaded, long after this call returns, so the name is
// captured by value. The journal is captured as a pointer and must outlive the engine.
void add_scene(Engine& engine, const std::string& name, std::vector<std::string>* j) {
    engine.scenes().add({name, [name, j](Scene& s) { s.create(name).add_component<Recorder>(j, name); }, {}});
}

TEST(Scenes, AsyncLoadHoldsAtNinetyPercentUntilAllowedThenActivatesOnALaterFrame) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    add_scene(engine, "Menu", &j);
    engine.scenes().add({"Stage",
                         [&](Scene& s) {
                             // ASSERT_NE returns from this lambda, not from the test; that is
                             // enough to keep the next line from dereferencing null.
                             ASSERT_NE(s.prepared<int>(), nullptr);
                             EXPECT_EQ(*s.prepared<int>(), 42);
                             s.create("Stage").add_component<Recorder>(&j, "level");
                         },
                         [] { return std::any(42); }});
    engine.scenes().load("Menu");
    engine.frame(kFrame);
    take(j);

    auto op = engine.scenes().load_async("Stage");
    // Withheld before any frame runs, so the load cannot finish ahead of the hold.
    op->set_allow_activation(false);
    engine.run_frames(10);
    // Drops the entries Menu wrote during the ten held frames, so that the last check sees the
    // change alone.
    take(j);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->is_done());
    EXPECT_EQ(engine.scenes().active_name(), "Menu");

    op->set_allow_activation(true);
    // Allowing activation does not switch scenes inside the call; the old scene stays active until
    // the next frame.
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    engine.frame(kFrame);
    EXPECT_TRUE(op->is_done());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.scenes().active_name(), "Stage");
    // The old scene is torn down before the new one is built, and all of it fits in one frame.
    // There is no "Menu:frame" entry, so the change comes before the frame's updates, and the new
    // scene already gets its own.
    EXPECT_THAT(take(j), ElementsAre("Menu:disabled", "Menu:destroyed", "level:created", "level:enabled",
                                     "level:started", "level:frame"));
}

TEST(Scenes, UnknownNameIsRefusedWithOneLogLineAndTheSceneKeepsRunning) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    engine.log().start_capture();
    add_scene(engine, "Menu", &j);
    engine.scenes().load("Menu");
    engine.frame(kFrame);
    take(j);
    EXPECT_FALSE(engine.scenes().load("Nowhere"));
    auto op = engine.scenes().load_async("Nowhere");
    EXPECT_TRUE(op->failed());
    // Loading by number is refused the same way: Menu is the one scene added, so 0 is the highest
    // number in the list.
    EXPECT_FALSE(engine.scenes().load(7));
    engine.run_frames(3);
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    // Three frames give three plain updates. A disabled, destroyed or created entry here would
    // mean that a refused load had disturbed the running scene.
    EXPECT_THAT(take(j), ElementsAre("Menu:frame", "Menu:frame", "Menu:frame"));
    EXPECT_THAT(engine.log().captured(),
                ElementsAre("Scene \"Nowhere\" is not in the build list; staying in \"Menu\"",
                            "Scene \"Nowhere\" is not in the build list; staying in \"Menu\"",
                            "Scene number 7 is not in the build list; staying in \"Menu\""));
}

TEST(Scenes, APreparationThatFailsIsLoggedAndTheSceneKeepsRunning) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    engine.log().start_capture();
    add_scene(engine, "Menu", &j);
    // The return type is spelled out because a body that only throws would be deduced as returning
    // void. The exception's text reappears in brackets in the log line.
    engine.scenes().add(
        {"Broken", [](Scene&) {}, []() -> std::any { throw std::runtime_error("map data damaged"); }});
    engine.scenes().load("Menu");
    engine.frame(kFrame);
    auto op = engine.scenes().load_async("Broken");
    engine.run_frames(2);
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    EXPECT_THAT(
        engine.log().captured(),
        ElementsAre("Scene \"Broken\" could not be prepared (map data damaged); staying in \"Menu\""));
}

TEST(Scenes, KeptAliveObjectSurvivesTwoLoadsAndWeakHandlesIntoUnloadedScenesReadAbsent) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    GameObject* record = nullptr;
    engine.scenes().add({"Startup",
                         [&](Scene& s) {
                             record = &s.create("Record");
                             record->add_component<Recorder>(&j, "record");
                             record->create_child("Part");
                             s.create("Local");
                         },
                         {}});
    add_scene(engine, "A", &j);
    add_scene(engine, "B", &j);
    engine.scenes().load("Startup");
    engine.frame(kFrame);
    // Called after the frame that made Startup active, so the object already exists. Its child
    // Part goes with it, while Local stays behind and is destroyed with its scene.
    engine.scenes().keep_alive(*record);
    // A weak handle can be asked about its object after the unload, where a raw pointer would
    // dangle.
    Weak<GameObject> local = engine.scenes().active()->find("Local")->handle();

    engine.scenes().load("A");
    engine.frame(kFrame);
    EXPECT_FALSE(local);
    // Scenes are numbered from 0 in the order they were added: Startup is 0, A is 1, B is 2.
    engine.scenes().load(2);
    engine.frame(kFrame);
    EXPECT_EQ(engine.scenes().active_name(), "B");
    EXPECT_TRUE(record->handle());
    EXPECT_EQ(record->child_count(), 1u);
    EXPECT_EQ(engine.find_object("Record"), record);
    auto journal = take(j);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "record:destroyed"), 0);
    // One update for each of the three frames, under Startup, A and B, so neither change made the
    // object miss a frame or run twice. Entries are counted because A and B write to the same
    // journal.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "record:frame"), 3);
}

// Keeps its own object alive from its created hook, as the ad record does at start-up.
class KeepsItselfAlive : public Component {
  public:
    // The object leaves its scene while that scene is still working through its created hooks, so
    // the engine must cope with its object list changing during the walk.
    void on_created() override { engine().scenes().keep_alive(object()); }
};

TEST(Scenes, KeepAliveFromACreatedHookLeavesTheRestOfTheBuildToBeCreated) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    load_test_scene(engine, [&](Scene& s) {
        auto& record = s.create("Record");
        record.add_component<KeepsItselfAlive>();
        record.create_child("Part").add_component<Recorder>(&j, "part");
        s.create("Next").add_component<Recorder>(&j, "next");
        s.create("Last").add_component<Recorder>(&j, "last");
    });
    // Created and enabled run as a pair for each object in build order; started follows once all
    // three have been enabled, and the first update comes last. Part, a child of the object that
    // moved, keeps its place ahead of Next.
    EXPECT_THAT(take(j), ElementsAre("part:created", "part:enabled", "next:created", "next:enabled",
                                     "last:created", "last:enabled", "part:started", "next:started",
                                     "last:started", "part:frame", "next:frame", "last:frame"));
}

// A store that could not take a write gets another chance at the next scene change.
TEST(Scenes, SceneChangeWritesTheChangesTheStoreCouldNotTakeBefore) {
    auto& vfs = limo::testing::FaultyVfs::install();
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("limo-scenes-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    EngineOptions options;
    options.prefs_path = folder / "prefs.db";
    {
        // The inner block destroys the engine, and with it its preferences, before the folder is
        // removed.
        Engine engine(options);
        engine.scenes().add({"Next", [](Scene& s) { s.create("Nothing"); }, {}});
        vfs.set(limo::testing::FaultyVfs::Fault::full);
        EXPECT_FALSE(engine.prefs().set_int("Unlock", 3));
        // The fault is lifted before the frame, so what stays unsaved below is down to nobody
        // having tried again.
        vfs.set(limo::testing::FaultyVfs::Fault::none);
        engine.frame(Engine::kHeadlessFrame);
        EXPECT_TRUE(engine.prefs().has_unsaved_changes()) << "only a scene change or a write tries again";
        engine.scenes().load("Next");
        engine.frame(Engine::kHeadlessFrame);
        EXPECT_FALSE(engine.prefs().has_unsaved_changes());
        // A second Prefs on the same path reads what reached the file, not the engine's own copy.
        // The engine is still alive here, so the write cannot have come from its shut-down.
        EXPECT_EQ(Prefs(options.prefs_path, engine.log()).get_int("Unlock"), 3);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace limo::engine
