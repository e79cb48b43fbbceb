#include "shell/gtk/main_window.h"

#include <gdk/gdkx.h>

#include <nlohmann/json.hpp>

#include "shell/page_scripts.h"

namespace corvanta::shell::gtk {

namespace {

GdkPixbuf* icon_pixbuf(std::span<const std::uint8_t> rgba) {
    // The pixels are compiled in and outlive the window, so the pixbuf may borrow them.
    return gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, 32, 32, 32 * 4, nullptr, nullptr);
}

}  // namespace

MainWindow::MainWindow(MainWindowOptions options) : options_(std::move(options)) {
    const WindowConfig& config = options_.config;
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    g_object_ref_sink(window_);
    gtk_window_set_title(window_, config.title.c_str());
    gtk_window_set_decorated(window_, config.decorations);
    gtk_window_set_resizable(window_, config.resizable);
    gtk_window_set_default_size(window_, config.width, config.height);
    GdkGeometry hints{};
    hints.min_width = config.min_width;
    hints.min_height = config.min_height;
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
    if (config.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(window_, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(window_, config.skip_taskbar);
    if (!options_.icon_rgba.empty()) {
        GdkPixbuf* icon = icon_pixbuf(options_.icon_rgba);
        gtk_window_set_icon(window_, icon);
        gtk_window_set_default_icon(icon);
        g_object_unref(icon);
    }

    web_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", options_.web_context,
                                             "user-content-manager", options_.content_manager,
                                             "is-controlled-by-automation", options_.automation ? TRUE : FALSE,
                                             nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(web_view_);
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));

    g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state_event), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(web_view_, "button-press-event", G_CALLBACK(on_button), this);
    g_signal_connect(web_view_, "button-release-event", G_CALLBACK(on_button), this);
    g_signal_connect(web_view_, "close", G_CALLBACK(on_view_close), this);
    g_signal_connect(web_view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    if (config.fullscreen) gtk_window_fullscreen(window_);
    if (config.maximized) gtk_window_maximize(window_);
}

MainWindow::~MainWindow() {
    if (!window_) return;
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(web_view_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
    g_object_unref(window_);
}

void MainWindow::show() {
    gtk_widget_show_all(GTK_WIDGET(window_));
    if (options_.config.focus) gtk_window_present(window_);
}

void MainWindow::load(const std::string& uri) { webkit_web_view_load_uri(web_view_, uri.c_str()); }

WindowState MainWindow::state() const {
    WindowState s;
    if (!window_) return s;
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    int width = 0, height = 0;
    gtk_window_get_size(window_, &width, &height);
    s.inner_width = width * scale;
    s.inner_height = height * scale;
    s.outer_width = s.inner_width;
    s.outer_height = s.inner_height;
    if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_))) {
        GdkRectangle frame{};
        gdk_window_get_frame_extents(gdk, &frame);
        s.outer_width = frame.width * scale;
        s.outer_height = frame.height * scale;
    }
    s.scale_factor = scale;
    s.maximized = gtk_window_is_maximized(window_);
    s.minimized = window_state_ & GDK_WINDOW_STATE_ICONIFIED;
    s.fullscreen = window_state_ & GDK_WINDOW_STATE_FULLSCREEN;
    s.always_on_top = window_state_ & GDK_WINDOW_STATE_ABOVE;
    s.focused = gtk_window_is_active(window_);
    s.visible = gtk_widget_get_visible(GTK_WIDGET(window_));
    s.decorated = gtk_window_get_decorated(window_);
    s.resizable = gtk_window_get_resizable(window_);
    s.title = gtk_window_get_title(window_) ? gtk_window_get_title(window_) : "";
    return s;
}

void MainWindow::minimize() {
    if (window_) gtk_window_iconify(window_);
}

void MainWindow::unminimize() {
    if (window_) gtk_window_deiconify(window_);
}

void MainWindow::maximize() {
    if (window_) gtk_window_maximize(window_);
}

void MainWindow::unmaximize() {
    if (window_) gtk_window_unmaximize(window_);
}

void MainWindow::close() {
    if (window_) gtk_window_close(window_);
}

void MainWindow::set_fullscreen(bool on) {
    if (!window_) return;
    if (on) gtk_window_fullscreen(window_);
    else gtk_window_unfullscreen(window_);
}

void MainWindow::set_always_on_top(bool on) {
    if (window_) gtk_window_set_keep_above(window_, on);
}

void MainWindow::set_focus() {
    if (!window_) return;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
    // A window manager that prevents focus stealing honours a request stamped with the
    // server's current time.
    if (gdk && GDK_IS_X11_WINDOW(gdk)) gtk_window_present_with_time(window_, gdk_x11_get_server_time(gdk));
    else gtk_window_present(window_);
}

bool MainWindow::start_dragging() {
    if (!window_ || !button_down_) return false;
    gtk_window_begin_move_drag(window_, static_cast<gint>(press_button_), press_x_root_, press_y_root_, press_time_);
    button_down_ = false;
    return true;
}

void MainWindow::run_script(const std::string& script) {
    if (!web_view_) return;
    webkit_web_view_evaluate_javascript(web_view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

gboolean MainWindow::on_state_event(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    static_cast<MainWindow*>(self)->window_state_ = event->new_window_state;
    return FALSE;
}

gboolean MainWindow::on_configure(GtkWidget*, GdkEventConfigure*, gpointer raw) {
    auto* self = static_cast<MainWindow*>(raw);
    const WindowState s = self->state();
    if (s.inner_width != self->last_width_ || s.inner_height != self->last_height_) {
        self->last_width_ = s.inner_width;
        self->last_height_ = s.inner_height;
        self->run_script(page_event_script("window:resized", {{"width", s.inner_width}, {"height", s.inner_height}}));
    }
    return FALSE;
}

gboolean MainWindow::on_button(GtkWidget*, GdkEventButton* event, gpointer raw) {
    auto* self = static_cast<MainWindow*>(raw);
    if (event->type == GDK_BUTTON_PRESS) {
        self->button_down_ = true;
        self->press_button_ = event->button;
        self->press_x_root_ = static_cast<int>(event->x_root);
        self->press_y_root_ = static_cast<int>(event->y_root);
        self->press_time_ = event->time;
    } else if (event->type == GDK_BUTTON_RELEASE) {
        self->button_down_ = false;
    }
    return FALSE;
}

void MainWindow::on_destroy(GtkWidget*, gpointer raw) {
    auto* self = static_cast<MainWindow*>(raw);
    g_signal_handlers_disconnect_by_data(self->web_view_, self);
    g_object_unref(self->window_);
    self->window_ = nullptr;
    self->web_view_ = nullptr;
    if (self->options_.on_destroyed) self->options_.on_destroyed();
}

void MainWindow::on_view_close(WebKitWebView*, gpointer raw) {
    auto* self = static_cast<MainWindow*>(raw);
    if (self->window_) gtk_widget_destroy(GTK_WIDGET(self->window_));
}

gboolean MainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer raw) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    auto* self = static_cast<MainWindow*>(raw);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string target = uri ? uri : "";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_page_origin(target)) return FALSE;
    // The window shows the program's page only; other destinations go to the system's handler
    // when the user asked for them.
    webkit_policy_decision_ignore(decision);
    if (webkit_navigation_action_is_user_gesture(action) && self->options_.open_external) {
        self->options_.open_external(target);
    }
    return TRUE;
}

}  // namespace corvanta::shell::gtk
