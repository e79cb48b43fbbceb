#pragma once
// The one program window: a GTK window holding the web view that shows the embedded page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "shell/config.h"
#include "shell/platform.h"

namespace corvanta::shell::gtk {

struct MainWindowOptions {
    WindowConfig config;
    std::span<const std::uint8_t> icon_rgba;
    WebKitWebContext* web_context = nullptr;
    WebKitUserContentManager* content_manager = nullptr;
    bool automation = false;
    // Links the page asks to open elsewhere (clicked links, new windows).
    std::function<void(const std::string& url)> open_external;
    std::function<void()> on_destroyed;
};

class MainWindow final : public Window {
public:
    explicit MainWindow(MainWindowOptions options);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    bool alive() const { return window_ != nullptr; }
    GtkWindow* gtk_window() const { return window_; }
    WebKitWebView* web_view() const { return web_view_; }
    void show();
    void load(const std::string& uri);

    const std::string& label() const override { return options_.config.label; }
    WindowState state() const override;
    void minimize() override;
    void unminimize() override;
    void maximize() override;
    void unmaximize() override;
    void close() override;
    void set_fullscreen(bool on) override;
    void set_always_on_top(bool on) override;
    void set_focus() override;
    bool start_dragging() override;
    void run_script(const std::string& script) override;

private:
    static gboolean on_state_event(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static void on_view_close(WebKitWebView*, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self);

    MainWindowOptions options_;
    GtkWindow* window_ = nullptr;
    WebKitWebView* web_view_ = nullptr;
    GdkWindowState window_state_ = static_cast<GdkWindowState>(0);
    int last_width_ = 0;
    int last_height_ = 0;
    // The pointer press that a start_dragging call continues.
    bool button_down_ = false;
    guint press_button_ = 0;
    int press_x_root_ = 0;
    int press_y_root_ = 0;
    guint32 press_time_ = 0;
};

}  // namespace corvanta::shell::gtk
