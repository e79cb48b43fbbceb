// The page's own window: state queries and the operations its title bar and test screen use.
#include <unordered_map>

#include "shell/config.h"
#include "shell/plugins/builtin_plugins.h"

namespace corvanta::shell {

namespace {

using json = nlohmann::json;

// The window a call acts on: the one named by `label`, by default the caller's own.
Window* target_window(Runtime& runtime, const Invocation& call) {
    return runtime.platform.find_window(call.args.optional_string("label").value_or(call.window_label));
}

bool bool_value(const Invocation& call) { return call.args.boolean("value"); }

json size_json(int width, int height) { return json{{"width", width}, {"height", height}}; }

class WindowModule final : public Plugin {
public:
    std::string_view name() const override { return "window"; }

    bool invoke(Runtime& runtime, Invocation& call) override {
        using Action = std::function<json(Window&, const Invocation&)>;
        static const std::unordered_map<std::string_view, Action> kActions{
            {"minimize", [](Window& w, const Invocation&) { w.minimize(); return json(nullptr); }},
            {"maximize", [](Window& w, const Invocation&) { w.maximize(); return json(nullptr); }},
            {"unmaximize", [](Window& w, const Invocation&) { w.unmaximize(); return json(nullptr); }},
            {"toggle_maximize", toggle_maximize},
            {"internal_toggle_maximize", toggle_maximize},
            {"close", [](Window& w, const Invocation&) { w.close(); return json(nullptr); }},
            {"set_fullscreen", [](Window& w, const Invocation& c) { w.set_fullscreen(bool_value(c)); return json(nullptr); }},
            {"set_always_on_top",
             [](Window& w, const Invocation& c) { w.set_always_on_top(bool_value(c)); return json(nullptr); }},
            {"start_dragging",
             [](Window& w, const Invocation&) {
                 if (!w.start_dragging()) throw std::runtime_error("no pointer button is pressed");
                 return json(nullptr);
             }},
            {"is_maximized", [](Window& w, const Invocation&) { return json(w.state().maximized); }},
            {"is_minimized", [](Window& w, const Invocation&) { return json(w.state().minimized); }},
            {"is_fullscreen", [](Window& w, const Invocation&) { return json(w.state().fullscreen); }},
            {"is_focused", [](Window& w, const Invocation&) { return json(w.state().focused); }},
            {"is_visible", [](Window& w, const Invocation&) { return json(w.state().visible); }},
            {"is_decorated", [](Window& w, const Invocation&) { return json(w.state().decorated); }},
            {"is_resizable", [](Window& w, const Invocation&) { return json(w.state().resizable); }},
            {"is_always_on_top", [](Window& w, const Invocation&) { return json(w.state().always_on_top); }},
            {"is_maximizable", [](Window&, const Invocation&) { return json(main_window_config().maximizable); }},
            {"is_minimizable", [](Window&, const Invocation&) { return json(main_window_config().minimizable); }},
            {"is_closable", [](Window&, const Invocation&) { return json(main_window_config().closable); }},
            {"is_enabled", [](Window&, const Invocation&) { return json(true); }},
            {"title", [](Window& w, const Invocation&) { return json(w.state().title); }},
            {"scale_factor", [](Window& w, const Invocation&) { return json(w.state().scale_factor); }},
            {"inner_size",
             [](Window& w, const Invocation&) {
                 const WindowState s = w.state();
                 return size_json(s.inner_width, s.inner_height);
             }},
            {"outer_size",
             [](Window& w, const Invocation&) {
                 const WindowState s = w.state();
                 return size_json(s.outer_width, s.outer_height);
             }},
        };
        const auto action = kActions.find(call.command);
        if (action == kActions.end()) return false;
        Window* window = target_window(runtime, call);
        if (!window) {
            call.reject("window not found");
            return true;
        }
        call.resolve(action->second(*window, call));
        return true;
    }

private:
    static json toggle_maximize(Window& w, const Invocation&) {
        if (w.state().maximized) w.unmaximize();
        else w.maximize();
        return nullptr;
    }
};

}  // namespace

std::unique_ptr<Plugin> window_module() { return std::make_unique<WindowModule>(); }

}  // namespace corvanta::shell
