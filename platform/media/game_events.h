#pragma once

#include <functional>
#include <vector>

namespace limo::engine {
class Engine;
}

namespace limo::media {

// What happened in the game that a player should hear (or a window show), said by the game itself as it
// happens. Nothing in the game reads them back: they change no state, and headless nobody listens.
enum class GameEvent : unsigned char {
    DoorOpened,     // the player got out of the car
    DoorClosed,     // the player got into the car
    PassengerIn,    // the passengers have reached the car and got in
    Crash,          // the car crashed (the level fails on it)
    GaugeTick,      // the checkpoint gauge has filled another tenth
    GaugeFull,      // the checkpoint gauge is full
    PhoneRinging,   // a ride offer rings on the phone
    LevelComplete,  // the level's complete panel shows
    LevelFailed,    // the level's failure panel shows (time out or crash)
};
const char* game_event_name(GameEvent event);

// The engine's event service: listeners hear every published event at once, in the order they
// subscribed.
class GameEvents {
  public:
    using Listener = std::function<void(GameEvent)>;
    // Returns the subscription's id for unsubscribe.
    int subscribe(Listener listener);
    void unsubscribe(int id);
    void publish(GameEvent event);

  private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_id_ = 1;
};

// Publishes `event` on the engine's event service.
void publish(engine::Engine& engine, GameEvent event);

}  // namespace limo::media
