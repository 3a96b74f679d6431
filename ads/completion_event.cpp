/*
 * Keeps an immutable list behind an atomic shared pointer: subscribe and unsubscribe change a copy
 * and swap it in, while raise walks the snapshot it loaded. A callback unsubscribed during a raise
 * can therefore still be called by that raise.
 */
#include "ads/completion_event.h"

#include <algorithm>

namespace limo::ads {

CompletionEvent::Token CompletionEvent::subscribe(Callback callback) {
    const Token token = next_token_.fetch_add(1);
    auto current = list_.load();
    std::shared_ptr<const List> next;
    do {
        auto copy = std::make_shared<List>(*current);
        // The callback is copied, not moved, because a failed swap reloads current and runs this
        // body again.
        copy->push_back({token, callback});
        next = std::move(copy);
    } while (!list_.compare_exchange_weak(current, next));
    return token;
}

void CompletionEvent::unsubscribe(Token token) {
    auto current = list_.load();
    std::shared_ptr<const List> next;
    do {
        auto copy = std::make_shared<List>(*current);
        std::erase_if(*copy, [token](const Entry& e) { return e.token == token; });
        next = std::move(copy);
    } while (!list_.compare_exchange_weak(current, next));
}

bool CompletionEvent::has_subscribers() const {
    return !list_.load()->empty();
}

void CompletionEvent::raise() const {
    const auto snapshot = list_.load();
    for (const auto& entry : *snapshot) entry.callback();
}

}  // namespace limo::ads
