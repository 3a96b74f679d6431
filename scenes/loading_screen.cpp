#include "scenes/loading_screen.h"

#include "frontend/loading.h"
#include "platform/engine/scene.h"
#include "platform/ui/elements.h"

namespace limo::scenes {

frontend::Loading& add_loading_screen(engine::Scene& scene, engine::GameObject& host, float start_fill) {
    auto& screen = scene.create("LoadingScreen");
    screen.add_component<ui::Canvas>(kLoadingCanvasOrder);
    screen.add_component<ui::RectTransform>(ui::Rect::full_screen());
    screen.add_component<ui::Panel>(true, ui::Color{0, 0, 0, 1});

    auto& title = screen.create_child("Title");
    title.add_component<ui::RectTransform>(ui::Rect{440, 260, 400, 80});
    title.add_component<ui::Text>("Loading...", 40);

    auto& bar = screen.create_child("Bar");
    bar.add_component<ui::RectTransform>(ui::Rect{240, 560, 800, 40});
    auto& fill = bar.add_component<ui::Image>("loading_bar");
    fill.filled = true;
    fill.set_fill_amount(start_fill);

    auto& percent = screen.create_child("Percent");
    percent.add_component<ui::RectTransform>(ui::Rect{560, 610, 160, 50});
    auto& text = percent.add_component<ui::Text>(frontend::Loading::percent_text(start_fill));

    auto& loading = host.add_component<frontend::Loading>();
    loading.loadingScreen = &screen;
    loading.loadingSlider = &fill;
    loading.loadingText = &text;
    screen.set_active(false);
    return loading;
}

}  // namespace limo::scenes
