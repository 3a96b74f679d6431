#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"
#include "tests/support/recorder.h"

namespace limo::adnet::testing {

// A fresh engine with a scene holding one object, "Ads", the ad record's object.
class NetworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        limo::testing::load_test_scene(engine, [this](engine::Scene& s) { ads_object = &s.create("Ads"); });
    }
    void frames(int n) { engine.run_frames(n); }
    // Runs frames until `done` holds; returns how many it took, or -1 after `limit`.
    int frames_until(const std::function<bool()>& done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            engine.frame(engine::Engine::kHeadlessFrame);
            if (done()) return i;
        }
        return -1;
    }
    AdScreen& screen() { return engine.service<AdScreen>(); }

    engine::Engine engine;
    engine::GameObject* ads_object = nullptr;
};

}  // namespace limo::adnet::testing
