#pragma once

// What the engine's tests share: a frame of the headless runner, and the journal that Recorder components
// write their lifecycle into.
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/support/recorder.h"

namespace limo::engine {

using limo::testing::load_test_scene;
using limo::testing::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

inline constexpr double kFrame = Engine::kHeadlessFrame;

// The journal so far, leaving it empty.
inline std::vector<std::string> take(std::vector<std::string>& journal) {
    return std::exchange(journal, {});
}

}  // namespace limo::engine
