// The frame loop under load: 10,000 ticking components, 1,000 pending delayed calls, 1,000 waiting routines.
// And the cost of a frame that destroys one object (and makes one, so the count holds) among 1,000 and
// among 100,000 live objects: it does not grow with the number alive.
#include <benchmark/benchmark.h>

#include <vector>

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
BENCHMARK(BM_FrameLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

class Marker : public Component {};

void BM_FrameDestroyingOneObject(benchmark::State& state) {
    const int live = static_cast<int>(state.range(0));
    Engine engine;
    std::vector<GameObject*> objects;
    engine.scenes().add({"Bench",
                         [&](Scene& s) {
                             for (int i = 0; i < live; ++i) {
                                 objects.push_back(&s.create("o"));
                                 objects.back()->add_component<Marker>();
                             }
                         },
                         {}});
    engine.scenes().load("Bench");
    engine.frame(Engine::kHeadlessFrame);
    Scene& scene = *engine.scenes().active();
    // In the order they were made (the oldest goes), or spread over the whole list; spread, at 100,000 the
    // object to destroy is rarely in the processor's cache.
    const bool spread = state.range(1) != 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::size_t at = spread ? (next * 7919) % objects.size() : next % objects.size();
        ++next;
        GameObject*& slot = objects[at];
        engine.destroy(*slot);
        slot = &scene.create("o");
        slot->add_component<Marker>();
        engine.frame(Engine::kHeadlessFrame);
    }
}
BENCHMARK(BM_FrameDestroyingOneObject)
    ->ArgNames({"live", "spread"})
    ->ArgsProduct({{1000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
