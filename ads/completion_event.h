#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/compat.h"

namespace limo::ads {

// A list of callbacks without arguments, raised in the order they subscribed. Subscribing and
// unsubscribing swap in a whole new list with one compare-and-swap, so whichever thread subscribes or
// raises never sees a list half changed, and a subscriber may subscribe or unsubscribe while being raised.
class CompletionEvent {
  public:
    using Callback = std::function<void()>;
    using Token = std::uint64_t;

    // Adds a callback; the token unsubscribes it again.
    Token subscribe(Callback callback);
    void unsubscribe(Token token);
    bool has_subscribers() const;
    // Calls every callback of the list as it stands when the raise begins.
    void raise() const;

  private:
    struct Entry {
        Token token;
        Callback callback;
    };
    using List = std::vector<Entry>;

    compat::atomic_shared_ptr<const List> list_{std::make_shared<const List>()};
    std::atomic<Token> next_token_{1};
};

}  // namespace limo::ads
