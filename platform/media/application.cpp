#include "platform/media/application.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <fmt/format.h>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/engine/engine.h"

#if defined(__EMSCRIPTEN__)
// In the browser the address opens in a new tab, with no hold on this page; a page with no window (node)
// opens nothing.
EM_JS(int, open_in_new_tab, (const char* url), {
    if (typeof window == 'undefined') return 0;
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
});
#else
extern char** environ;
#endif

namespace limo::media {

// Addresses whose opener ended with an error, handed from the reaper threads to the main thread.
struct Application::Finished {
    std::mutex mutex;
    std::vector<std::string> failed;
};

namespace {

#if defined(__EMSCRIPTEN__)
bool spawn_detached(const std::vector<std::string>& argv, std::function<void(const std::string&)>) {
    return open_in_new_tab(argv.back().c_str()) != 0;
}
#else
// Starts the opener and returns at once; a thread of its own waits for it to end, so no zombie stays
// behind and no frame waits on a slow desktop. `failed` is called on that thread when the opener fails.
bool spawn_detached(const std::vector<std::string>& argv, std::function<void(const std::string&)> failed) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    std::thread([pid, url = argv.back(), failed = std::move(failed)] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed(url);
    }).detach();
    return true;
}
#endif

bool starts_with_ci(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

Application::Application(engine::Engine& engine)
    : engine_(engine),
      finished_(std::make_shared<Finished>()),
      opener_([finished = finished_](const std::vector<std::string>& argv) {
          return spawn_detached(argv, [finished](const std::string& url) {
              std::lock_guard lock(finished->mutex);
              finished->failed.push_back(url);
          });
      }) {
    report_finished_ = engine_.add_frame_end_listener([this] {
        std::vector<std::string> failed;
        {
            std::lock_guard lock(finished_->mutex);
            failed.swap(finished_->failed);
        }
        for (const auto& url : failed)
            engine_.log().write(fmt::format("Application: could not open \"{}\"", url));
    });
}

bool Application::is_openable(std::string_view url) {
    if (url.empty() || url.size() > 2048) return false;
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; }))
        return false;
    for (std::string_view scheme : {"https://", "http://", "market://", "itms-apps://"})
        if (starts_with_ci(url, scheme) && url.size() > scheme.size()) return true;
    return false;
}

bool Application::open_url(std::string_view url) {
    if (!is_openable(url)) {
        engine_.log().write(fmt::format(
            "Application: refused to open \"{}\" (only http, https and store addresses open)", url));
        return false;
    }
    opened_.emplace_back(url);
    // The address is one argument of its own and starts with its scheme, so it is never read as an option.
    if (!opener_({"xdg-open", std::string(url)})) {
        engine_.log().write(fmt::format("Application: could not open \"{}\"", url));
        return false;
    }
    return true;
}

}  // namespace limo::media
