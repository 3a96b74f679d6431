/*
 * This test keeps the README's table of runner commands and the commands actually registered in
 * step. It collects one set of names from each side and looks up every name of one set in the
 * other.
 */
#include "scenes/runner_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/engine/engine.h"
#include "platform/runner/runner.h"

namespace limo::scenes {
namespace {

// The command names of the README's runner table: the first word of every "| `...` |" row of its section.
std::set<std::string> readme_commands() {
    const char* source = std::getenv("LIMO_SOURCE_DIR");
    if (!source) return {};
    std::ifstream in(std::string(source) + "/README.md");
    std::set<std::string> names;
    bool in_section = false;
    for (std::string line; std::getline(in, line);) {
        // Each "## " heading opens or closes the section. A "### " heading does not match, because
        // its third character is no space, so subsections stay inside.
        if (line.rfind("## ", 0) == 0) in_section = line == "## The headless runner";
        if (!in_section || line.rfind("| `", 0) != 0) continue;
        // For a row starting "| `frames 20`" the cut leaves "frames 20`" and what follows, and the
        // name ends at the first space or backtick, giving "frames".
        std::string cell = line.substr(3);
        names.insert(cell.substr(0, cell.find_first_of(" `")));
    }
    return names;
}

TEST(RunnerCommands, TheReadmeTableListsEveryCommandOfTheGamesRunnerAndNoOther) {
    ASSERT_NE(std::getenv("LIMO_SOURCE_DIR"), nullptr) << "run through ctest, which sets LIMO_SOURCE_DIR";
    engine::Engine engine;
    std::ostringstream out;
    runner::Runner runner(engine, out);
    add_game_commands(runner);
    std::set<std::string> commands;
    for (const auto& [name, usage] : runner.usages()) commands.insert(name);

    const std::set<std::string> documented = readme_commands();
    for (const std::string& name : commands)
        EXPECT_TRUE(documented.count(name)) << "README lacks `" << name << "`";
    for (const std::string& name : documented)
        EXPECT_TRUE(commands.count(name)) << "README lists `" << name << "`";
    // Two empty sets would agree with each other, so a few known names must be present as well.
    for (const char* name : {"teleport", "ads", "close-ad", "network", "screenshot", "frames", "quit"})
        EXPECT_TRUE(commands.count(name)) << name;
}

}  // namespace
}  // namespace limo::scenes
