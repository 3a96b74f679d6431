#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace limo::engine {
class Engine;
}

namespace limo::media {

// The application: opens outside addresses and quits.
class Application {
  public:
    // Starts a program with an argument list (never through a shell); returns whether it started.
    using Opener = std::function<bool(const std::vector<std::string>& argv)>;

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
    engine::Engine& engine_;
    Opener opener_;
    std::vector<std::string> opened_;
    bool quit_requested_ = false;
};

}  // namespace limo::media
