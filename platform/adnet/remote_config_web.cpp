// The browser's transport of the remote configuration. The browser build has no threads: an http(s)
// address goes through the browser's own fetch, whose answer comes back on the main thread between frames;
// a file:// address (the bundled configuration among the packed files, or any file under node) is read at
// once. Either way the outcome is posted to the main thread as the desktop's worker posts it. A page cannot
// tell a connection from an answer, so in the browser the whole fetch has the total time-out and no other.
#include <emscripten/em_asm.h>
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/adnet/remote_config.h"
#include "platform/adnet/remote_config_transport.h"
#include "platform/engine/files.h"

namespace limo::adnet {

using namespace remote_config_detail;

namespace {

// Whether this page can fetch at all (node cannot: it runs the command-line program).
bool browser_can_fetch() {
    return EM_ASM_INT({ return typeof XMLHttpRequest != 'undefined' ? 1 : 0; }) != 0;
}

// The ETag of a response from its raw headers ("name: value\r\n" lines); a cross-origin server shows it only
// when it names it in Access-Control-Expose-Headers.
std::string etag_of(emscripten_fetch_t* fetch) {
    std::vector<char> raw(emscripten_fetch_get_response_headers_length(fetch) + 1);
    emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
    std::string_view headers(raw.data());
    while (!headers.empty()) {
        const std::size_t end = headers.find('\n');
        std::string_view line = headers.substr(0, end);
        headers.remove_prefix(end == std::string_view::npos ? headers.size() : end + 1);
        if (auto etag = etag_header_value(line)) return *etag;
    }
    return {};
}

}  // namespace

// The browser's fetch in flight, with what its answer is concluded from.
struct RemoteConfig::Transport {
    RemoteConfig* client = nullptr;
    emscripten_fetch_t* fetch = nullptr;
    double started_ms = 0;
    Request request;
    CompletedHandler on_completed;
    std::string url;
    std::vector<std::string> header_texts;
    std::vector<const char*> headers;

    ~Transport() { stop(); }

    void stop() {
        if (fetch) emscripten_fetch_close(fetch);  // aborts a transfer still running
        fetch = nullptr;
    }

    // Concludes the fetch with what came back and hands the outcome over.
    void finish(Download got) {
        stop();
        Outcome outcome = client->conclude(std::move(request), std::move(got), compat::stop_token{});
        client->hand_over(std::move(outcome), std::move(on_completed));
        request = Request{};
        on_completed = nullptr;
    }

    static Transport& of(emscripten_fetch_t* fetch) { return *static_cast<Transport*>(fetch->userData); }

    static void on_success(emscripten_fetch_t* fetch) {
        Transport& transport = of(fetch);
        const std::size_t cap = transport.client->options_.max_body_bytes;
        Download got;
        if (fetch->numBytes > cap) {
            got.failure = "response larger than " + engine::size_text(cap);
        } else {
            got.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
            got.etag = etag_of(fetch);
        }
        transport.finish(std::move(got));
    }

    static void on_error(emscripten_fetch_t* fetch) {
        Transport& transport = of(fetch);
        const RemoteConfigOptions& options = transport.client->options_;
        Download got;
        if (fetch->status == 304 && !transport.request.etag.empty()) {
            got.not_modified = true;
        } else if (fetch->status != 0) {
            got.failure = "HTTP status " + std::to_string(fetch->status);
        } else if (emscripten_get_now() - transport.started_ms >=
                   static_cast<double>(options.total_timeout.count())) {
            got.failure = "timeout after " + seconds_text(options.total_timeout);
        } else {
            // The browser tells a page no more than this (refused, no such host, or a CORS refusal).
            got.failure = "could not reach " + options.url;
        }
        transport.finish(std::move(got));
    }
};

std::shared_ptr<RemoteConfig::Transport> RemoteConfig::make_transport(RemoteConfig& client) {
    auto transport = std::make_shared<Transport>();
    transport->client = &client;
    return transport;
}

RemoteConfig::Download RemoteConfig::download(const std::string& query, const std::string& etag,
                                              compat::stop_token stop) const {
    (void)etag;
    Download result;
    if (starts_with_any_case(options_.url, "http://") || starts_with_any_case(options_.url, "https://")) {
        (void)query;
        result.failure = "this build fetches an http(s) address only in a browser, in the background";
        return result;
    }
    if (!starts_with_any_case(options_.url, "file://")) {
        result.failure = "unsupported address \"" + options_.url + "\"";
        return result;
    }
    result.failure = read_file_address(options_.url, options_.max_body_bytes, stop, result.body);
    return result;
}

bool RemoteConfig::fetch(const Attributes& user_attributes, const Attributes& app_attributes,
                         CompletedHandler on_completed) {
    if (state_->in_flight.exchange(true)) {
        log_.write("Remote config: a fetch is already in flight; the new one is ignored");
        return false;
    }
    const std::string query = attribute_query(user_attributes, app_attributes);
    const bool http =
        starts_with_any_case(options_.url, "http://") || starts_with_any_case(options_.url, "https://");
    if (!http || !browser_can_fetch()) {
        // Read at once; the outcome still reaches the main thread's queue as a worker's would.
        hand_over(run(query, compat::stop_token{}), std::move(on_completed));
        return true;
    }

    Transport& transport = *transport_;
    try {
        transport.request = prepare(compat::stop_token{});
    } catch (const std::exception& error) {
        Download got;
        got.failure = error.what();
        got.internal_error = true;
        transport.on_completed = std::move(on_completed);
        transport.finish(std::move(got));
        return true;
    }
    transport.on_completed = std::move(on_completed);
    transport.url = address_with_query(options_.url, query);
    transport.header_texts = {"Accept", "application/json"};
    if (!transport.request.etag.empty()) {
        transport.header_texts.push_back("If-None-Match");
        transport.header_texts.push_back(transport.request.etag);
    }
    transport.headers.clear();
    for (const std::string& text : transport.header_texts) transport.headers.push_back(text.c_str());
    transport.headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = transport.headers.data();
    attr.timeoutMSecs = static_cast<unsigned>(options_.total_timeout.count());
    attr.userData = &transport;
    attr.onsuccess = &Transport::on_success;
    attr.onerror = &Transport::on_error;
    transport.started_ms = emscripten_get_now();
    transport.fetch = emscripten_fetch(&attr, transport.url.c_str());
    return true;
}

}  // namespace limo::adnet
