/*
 * Each handler takes its AppController flag as the state before the press, applies the opposite to
 * the picture and the audio source, then stores the new value.
 */
#include "frontend/sound_manager.h"

#include "frontend/app_controller.h"
#include "platform/engine/engine.h"
#include "platform/media/audio.h"
#include "platform/ui/elements.h"

namespace limo::frontend {

using frontend::AppController;

void SoundManager::_Music() {
    auto* source = object().get_component<media::AudioSource>();
    if (AppController::isMusic) {
        btn->get_component<ui::Image>()->sprite = sprite;
        source->pause();
        AppController::isMusic = false;
    } else {
        btn->get_component<ui::Image>()->sprite = temp;
        source->play();
        AppController::isMusic = true;
    }
}

void SoundManager::_Sound() {
    auto* source = object().get_component<media::AudioSource>();
    if (AppController::isSound) {
        btn1->get_component<ui::Image>()->sprite = sprite1;
        source->pause();
        // UIHandler tests this flag before it plays its click, so menu clicks fall silent from
        // here on.
        AppController::isSound = false;
    } else {
        btn1->get_component<ui::Image>()->sprite = temp1;
        source->play();
        AppController::isSound = true;
    }
}

}  // namespace limo::frontend
