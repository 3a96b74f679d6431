#include "scenes/loading_screen.h"

#include "frontend/loading.h"
#include "frontend/progress.h"
#include "platform/engine/scene.h"
#include "platform/ui/elements.h"
#include "scenes/ui_kit.h"

namespace limo::scenes {

frontend::Loading& add_loading_screen(engine::Scene& scene, engine::GameObject& host, float start_fill) {
    auto& screen = canvas(scene, "LoadingScreen", kLoadingCanvasOrder);
    screen.add_component<ui::RectTransform>(ui::Rect::full_screen());
    screen.add_component<ui::Panel>(true, ui::Color{0, 0, 0, 1});

    text(screen, "Title", {440, 260, 400, 80}, "Loading...", 40);

    auto& fill = ui_object(screen, "Bar", {240, 560, 800, 40}).add_component<ui::Image>("loading_bar");
    fill.filled = true;
    fill.set_fill_amount(start_fill);

    auto& percent =
        text(screen, "Percent", {560, 610, 160, 50}, frontend::Loading::percent_text(start_fill), kLabelSize);

    auto& loading = host.add_component<frontend::Loading>();
    loading.loadingScreen = &screen;
    loading.loadingSlider = &fill;
    loading.loadingText = &percent;
    screen.set_active(false);
    return loading;
}

}  // namespace limo::scenes
