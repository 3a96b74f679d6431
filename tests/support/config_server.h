#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <httplib.h>

namespace limo::testing {

// A configuration server on loopback for the tests of the remote configuration: it answers GET /config
// with whatever handler the test sets, and POST /config with 405, as a static file host does. It keeps the
// last request it received.
class ConfigServer {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Binds to a free port on 127.0.0.1 and starts listening; port() is 0 when binding failed.
    ConfigServer() {
        server_.Get("/config", [this](const httplib::Request& request, httplib::Response& response) {
            Handler handler;
            {
                std::lock_guard lock(mutex_);
                last_request_ = request;
                handler = handler_;
            }
            request_seen_ = true;
            if (handler) handler(request, response);
        });
        server_.Post("/config", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                last_request_ = request;
            }
            request_seen_ = true;
            response.status = 405;
            response.set_header("Allow", "GET, HEAD");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~ConfigServer() { stop(); }
    ConfigServer(const ConfigServer&) = delete;
    ConfigServer& operator=(const ConfigServer&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

    // Sets what answers the requests from now on.
    void respond(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }
    // Answers every request with `body` as JSON and `status`.
    void respond_with(const std::string& body, int status = 200) {
        respond([body, status](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(body, "application/json");
        });
    }

    // A copy of the last request received (empty before the first).
    httplib::Request last_request() const {
        std::lock_guard lock(mutex_);
        return last_request_;
    }
    bool request_seen() const { return request_seen_; }
    // True once stop has been asked for: a handler that holds its response open waits for this.
    bool stopping() const { return stopping_; }

    // Stops the server and waits for its handlers to finish; does nothing the second time.
    void stop() {
        stopping_ = true;
        if (!thread_.joinable()) return;
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server_.stop();
        thread_.join();
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    httplib::Request last_request_;
    Handler handler_;
    std::atomic<bool> request_seen_{false};
    std::atomic<bool> stopping_{false};
};

// A port on loopback that nothing listens on: bound once to get a free number, then closed.
inline int closed_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace limo::testing
