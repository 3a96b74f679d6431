// The desktop's transport of the remote configuration: libcurl, on a worker thread of the client's own.
#include <curl/curl.h>

#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/adnet/remote_config.h"
#include "platform/adnet/remote_config_transport.h"
#include "platform/engine/files.h"

namespace limo::adnet {

using namespace remote_config_detail;

struct RemoteConfig::Transport {
    Transport() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~Transport() {
        if (worker.joinable()) {
            worker.request_stop();
            worker.join();
        }
        curl_global_cleanup();
    }
    std::jthread worker;
};

std::shared_ptr<RemoteConfig::Transport> RemoteConfig::make_transport(RemoteConfig&) {
    return std::make_shared<Transport>();
}

bool RemoteConfig::fetch(const Attributes& user_attributes, const Attributes& app_attributes,
                         CompletedHandler on_completed) {
    if (state_->in_flight.exchange(true)) {
        log_.write("Remote config: a fetch is already in flight; the new one is ignored");
        return false;
    }
    std::string query = attribute_query(user_attributes, app_attributes);
    // Assigning joins the previous worker, which has already handed over its outcome.
    transport_->worker = std::jthread([this, query = std::move(query),
                                       on_completed = std::move(on_completed)](std::stop_token stop) mutable {
        Outcome outcome = run(query, stop);
        if (outcome.cancelled || stop.stop_requested()) return;
        hand_over(std::move(outcome), std::move(on_completed));
    });
    return true;
}

namespace {

struct Transfer {
    std::string body;
    std::size_t cap = 0;
    bool over_cap = false;
    std::string etag;  // of the last response (a redirect's headers are dropped)
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (starts_with_any_case(line, "http/")) transfer.etag.clear();  // a new response begins
    if (auto etag = etag_header_value(line)) transfer.etag = std::move(*etag);
    return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (transfer.body.size() + n > transfer.cap) {
        transfer.over_cap = true;
        return 0;  // anything but n makes libcurl abort the transfer
    }
    transfer.body.append(data, n);
    return n;
}

}  // namespace

// One GET through a multi handle, so that a stop request can wake the wait and end it at once. `query`
// (already encoded) is added to an http(s) address; `etag`, when there is one, asks the server to answer
// 304 if the response has not changed since. A file:// address is read as a file.
RemoteConfig::Download RemoteConfig::download(const std::string& query, const std::string& etag,
                                              compat::stop_token stop) const {
    const RemoteConfigOptions& options = options_;
    Download result;
    // Read here rather than by libcurl, which would open a pipe and wait on it for good.
    if (starts_with_any_case(options.url, "file://")) {
        result.failure = read_file_address(options.url, options.max_body_bytes, stop, result.body);
        result.cancelled = stop.stop_requested();
        return result;
    }
    if (!starts_with_any_case(options.url, "http://") && !starts_with_any_case(options.url, "https://")) {
        result.failure = "unsupported address \"" + options.url + "\"";
        return result;
    }
    const std::string url = address_with_query(options.url, query);

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    if (!easy || !multi) {
        result.failure = "could not start a transfer";
        return result;
    }
    Transfer transfer;
    transfer.cap = options.max_body_bytes;
    char error_text[CURL_ERROR_SIZE] = {};

    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
    // Refuses early when the server announces a larger body; the write callback covers the rest.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    headers.reset(curl_slist_append(nullptr, "Accept: application/json"));
    if (!etag.empty())
        headers.reset(curl_slist_append(headers.release(), ("If-None-Match: " + etag).c_str()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    curl_multi_add_handle(multi.get(), h);
    CURLcode code = CURLE_OK;
    {
        std::stop_callback wake(stop, [m = multi.get()] { curl_multi_wakeup(m); });
        int running = 1;
        while (running > 0) {
            if (stop.stop_requested()) {
                result.cancelled = true;
                break;
            }
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
            if (running > 0) curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
            if (message->msg == CURLMSG_DONE) code = message->data.result;
    }
    long status = 0;
    double connect_seconds = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME, &connect_seconds);
    curl_multi_remove_handle(multi.get(), h);
    if (result.cancelled) return result;

    if (transfer.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
        result.failure = "response larger than " + engine::size_text(options.max_body_bytes);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.failure = connect_seconds == 0
                             ? "no connection within " + seconds_text(options.connect_timeout)
                             : "timeout after " + seconds_text(options.total_timeout);
    } else if (code != CURLE_OK) {
        result.failure = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    } else if (status == 304 && !etag.empty()) {
        result.not_modified = true;
    } else if (status < 200 || status > 299) {
        result.failure = "HTTP status " + std::to_string(status);
    } else {
        result.body = std::move(transfer.body);
        result.etag = std::move(transfer.etag);
    }
    return result;
}

}  // namespace limo::adnet
