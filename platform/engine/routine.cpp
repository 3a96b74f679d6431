/*
 * Turns each co_await into a wait registered with the engine, whose pointer and id the promise
 * must already hold.
 */
#include "platform/engine/routine.h"

#include "platform/engine/engine.h"

namespace limo::engine {

void WaitSeconds::await_suspend(Routine::Handle h) const {
    h.promise().engine->wait_routine(h.promise().id, seconds, false);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().engine->wait_routine(h.promise().id, 0, true);
}

}  // namespace limo::engine
