#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/subscription.h"

namespace limo::engine {
class Engine;
}

namespace limo::media {

// The application: opens outside addresses and quits.
class Application {
  public:
    // Starts a program with an argument list (never through a shell) and returns at once, whether it
    // started; it must not wait for the program.
    using Opener = std::function<bool(const std::vector<std::string>& argv)>;

    // The system's opener runs on its own: it is started without waiting and reaped on a thread of its own,
    // and one that fails is logged at the end of a later frame.
    explicit Application(engine::Engine& engine);

    // Opens an http, https or store address with the system's opener. Anything else is refused with one
    // log line. Returns whether the address was handed to the opener.
    bool open_url(std::string_view url);
    // Whether open_url would accept the address.
    static bool is_openable(std::string_view url);
    // Addresses handed to the opener, in order.
    const std::vector<std::string>& opened() const { return opened_; }
    // Replaces the system's opener (the headless runner records instead of opening).
    void set_opener(Opener opener) { opener_ = std::move(opener); }

    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

  private:
    struct Finished;

    engine::Engine& engine_;
    // Shared with the reaper threads, which may outlive this object.
    std::shared_ptr<Finished> finished_;
    engine::Subscription report_finished_;
    Opener opener_;
    std::vector<std::string> opened_;
    bool quit_requested_ = false;
};

}  // namespace limo::media
