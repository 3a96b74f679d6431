#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace limo::testing {

// A component that writes every lifecycle hook it receives into a shared journal as "<label>:<hook>".
class Recorder : public engine::Component {
  public:
    Recorder(std::vector<std::string>* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

    void on_created() override { note("created"); }
    void on_enabled() override { note("enabled"); }
    void on_started() override { note("started"); }
    void on_frame() override { note("frame"); }
    void on_disabled() override { note("disabled"); }
    void on_destroyed() override { note("destroyed"); }

    void note(const std::string& what) { journal_->push_back(label_ + ":" + what); }

  private:
    std::vector<std::string>* journal_;
    std::string label_;
};

// An engine with one scene "Test" built by `build`, loaded and activated by one frame.
inline void load_test_scene(engine::Engine& engine, std::function<void(engine::Scene&)> build,
                            std::string name = "Test") {
    engine.scenes().add({name, std::move(build), {}});
    engine.scenes().load(name);
    engine.frame(engine::Engine::kHeadlessFrame);
}

}  // namespace limo::testing
