// The page's own window: state queries and the operations its title bar and test screen use.
#include <unordered_map>

#include "shell/config.h"
#include "shell/plugins.h"

namespace corvanta::shell {

namespace {

using json = nlohmann::json;

// The window a call acts on: the one named by `label`, by default the caller's own.
Window* target_window(Runtime& runtime, const Invocation& call) {
    std::string label = call.window_label;
    if (auto it = call.args.find("label"); it != call.args.end() && it->is_string()) label = it->get<std::string>();
    return runtime.platform.find_window(label);
}

bool bool_value(const Invocation& call) {
    const auto it = call.args.find("value");
    if (it == call.args.end() || !it->is_boolean()) throw std::invalid_argument("expected a boolean `value`");
    return it->get<bool>();
}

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

class AppModule final : public Plugin {
public:
    std::string_view name() const override { return "app"; }

    bool invoke(Runtime&, Invocation& call) override {
        if (call.command == "name") call.resolve(std::string(kProductName));
        else if (call.command == "version" || call.command == "shell_version") call.resolve(std::string(kVersion));
        else if (call.command == "identifier") call.resolve(std::string(kIdentifier));
        else if (call.command == "supports_multiple_windows") call.resolve(false);
        else return false;
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> window_module() { return std::make_unique<WindowModule>(); }
std::unique_ptr<Plugin> app_module() { return std::make_unique<AppModule>(); }

std::string page_event_script(std::string_view event, const nlohmann::json& payload) {
    // Both parts go in as JSON literals, so no page text is ever spliced into code.
    return "window.__CORVANTA_IPC__&&window.__CORVANTA_IPC__.__emit(" + json(std::string(event)).dump() + "," +
           payload.dump() + ");";
}

}  // namespace corvanta::shell
