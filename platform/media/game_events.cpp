#include "platform/media/game_events.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace limo::media {

const char* game_event_name(GameEvent event) {
    switch (event) {
        case GameEvent::DoorOpened:
            return "door opened";
        case GameEvent::DoorClosed:
            return "door closed";
        case GameEvent::PassengerIn:
            return "passenger in";
        case GameEvent::Crash:
            return "crash";
        case GameEvent::GaugeTick:
            return "gauge tick";
        case GameEvent::GaugeFull:
            return "gauge full";
        case GameEvent::PhoneRinging:
            return "phone ringing";
        case GameEvent::LevelComplete:
            return "level complete";
        case GameEvent::LevelFailed:
            return "level failed";
    }
    return "";
}

int GameEvents::subscribe(Listener listener) {
    listeners_.emplace_back(next_id_, std::move(listener));
    return next_id_++;
}

void GameEvents::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void GameEvents::publish(GameEvent event) {
    // A listener may subscribe or leave while it hears one: it hears the list as it stood.
    const auto listeners = listeners_;
    for (const auto& l : listeners) l.second(event);
}

void publish(engine::Engine& engine, GameEvent event) {
    // Headless nobody has subscribed: no service is made just to hold nobody.
    if (auto* events = engine.find_service<GameEvents>()) events->publish(event);
}

}  // namespace limo::media
