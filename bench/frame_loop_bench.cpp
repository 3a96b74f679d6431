// The frame loop under load: 10,000 ticking components, 1,000 pending delayed calls, 1,000 waiting routines.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace {

using namespace limo::engine;

class Spinner : public Component {
  public:
    void on_frame() override { angle += 0.5f; }
    Routine idle() {
        for (;;) co_await wait_seconds(1000);
    }
    float angle = 0;
};

void BM_FrameLoop(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    Engine engine;
    std::vector<Spinner*> spinners;
    engine.scenes().add({"Bench",
                         [&](Scene& s) {
                             for (int i = 0; i < components; ++i)
                                 spinners.push_back(&s.create(std::to_string(i)).add_component<Spinner>());
                         },
                         {}});
    engine.scenes().load("Bench");
    engine.frame(Engine::kHeadlessFrame);
    for (int i = 0; i < 1000; ++i) {
        spinners[i]->invoke("later", 1000.0 + i, [] {});
        spinners[i]->start_routine(spinners[i]->idle());
    }
    engine.frame(Engine::kHeadlessFrame);

    for (auto _ : state) engine.frame(Engine::kHeadlessFrame);

    state.counters["ns_per_component_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * components,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(spinners.front()->angle);
}
BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
