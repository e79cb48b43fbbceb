/*
 * Ties the GTK main loop, the WebKit view, the script bridge and the plugins into one running
 * program. Page messages enter through the bridge, go to the router with the window's label and
 * the page's origin, and are answered through the responder passed along. The same object serves
 * the plugins as application handle and as platform, so their dialogs, file watches and posted
 * work come back here. Start-up runs in two stages: run() prepares everything the window needs,
 * then the first idle callback opens the window and marks the router ready. Closing the window
 * quits the loop and ends the process.
 */
#include "shell/gtk/application.h"

#include <unistd.h>

#include <cstdio>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/bridge_endpoint.h"
#include "shell/gtk/desktop.h"
#include "shell/gtk/dialogs.h"
#include "shell/gtk/main_loop.h"
#include "shell/gtk/main_window.h"
#include "shell/gtk/page_scheme.h"
#include "shell/logging.h"
#include "shell/paths.h"
#include "shell/plugins/builtin_plugins.h"

namespace corvanta::shell::gtk {

namespace {

namespace fs = std::filesystem;

// Since _exit skips exit handlers and stdio's own flushing, the log and both streams are flushed
// here first. Destructors do not run either.
[[noreturn]] void end_process(int code) {
    Logger::instance().flush();
    std::fflush(stdout);
    std::fflush(stderr);
    // WebKit's exit handlers are not safe to run from inside a signal or a nested loop.
    ::_exit(code);
}

class GtkApp final : public AppHandle, public Platform {
public:
    GtkApp(Builder builder, Context context, LaunchOptions launch)
        : builder_(std::move(builder)),
          context_(std::move(context)),
          launch_(std::move(launch)),
          runtime_{*this, *this, launch_.automation, launch_.command_line, {}, {}} {
        // The runtime gets plain pointers; builder_ keeps ownership of the plugins and so has to
        // outlive their use through runtime_.
        for (auto& plugin : builder_.plugins()) runtime_.plugins.push_back(plugin.get());
        core_modules_.push_back(window_module());
        core_modules_.push_back(app_module());
    }

    // The window goes first because its view was made with the bridge's content manager and the
    // web context. The web context is a plain pointer that no member releases, so it is dropped by
    // hand, last.
    ~GtkApp() override {
        window_.reset();
        bridge_.reset();
        if (web_context_) g_object_unref(web_context_);
    }

    void run() {
        // Measured under software rendering: accelerated compositing drops frames of the
        // full-screen test canvas, holds key events back behind its frame copies and doubles
        // the web process's memory. A value already in the environment still decides.
        g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
        // Unlike gtk_init, this call returns on failure, so the message and the exit code are
        // chosen here.
        if (!gtk_init_check(nullptr, nullptr)) {
            std::fputs("error while running the application: cannot open the display\n", stderr);
            end_process(101);
        }
        // Plugins are initialized once GTK is up and before the router exists, so no page call can
        // reach one that is not initialized.
        for (auto& plugin : builder_.plugins()) plugin->initialize(runtime_);
        router_ = std::make_unique<Router>(runtime_, answering_modules(core_modules_, builder_.plugins()),
                                           builder_.handler());
        create_web_context();
        bridge_ = std::make_unique<BridgeEndpoint>(
            [this](const std::string& origin, std::string message, std::function<void(IpcReply)> respond) {
                // The label comes from the context, not from the message, so a page cannot name
                // another window to gain its grants.
                router_->handle({context_.window.label, origin, std::move(message), std::move(respond)});
            });
        // Ahead of every other event, so nothing reaches the program before the window exists.
        g_idle_add_full(G_PRIORITY_HIGH, on_loop_ready, this, nullptr);
        gtk_main();
        // The window has closed: a command that does not finish in time (a restore reading from
        // something that never ends) must not keep the process, and with it the single-instance
        // socket, alive.
        if (!router_->shutdown()) end_process(0);
    }

    // AppHandle
    PathResult app_data_dir() const override { return app_data_dir_from_env(); }
    StateRegistry& state() override { return state_; }
    void message_box(MessageLevel level, const std::string& title, const std::string& text) override {
        run_message_box(live_window(), level, title, text);
    }
    [[noreturn]] void exit_process(int code) override { end_process(code); }

    // Platform
    Window* find_window(std::string_view label) override {
        // The MainWindow object can outlast its GTK window, so a dead window counts as not found,
        // as does another label.
        return window_ && window_->alive() && window_->label() == label ? window_.get() : nullptr;
    }
    // The parent is the one live window, whichever was passed in; live_window gives null once it
    // has gone.
    void show_file_dialog(Window*, const FileDialogRequest& request, std::function<void(FileDialogResult)> done) override {
        gtk::show_file_dialog(live_window(), request, std::move(done));
    }
    void show_message_dialog(Window*, const MessageDialogRequest& request, std::function<void()> done) override {
        gtk::show_message_dialog(live_window(), request, std::move(done));
    }
    std::optional<std::string> open_url(const std::string& url) override { return launch_default_handler(url); }
    std::optional<std::string> reveal_items(const std::vector<fs::path>& paths) override {
        return reveal_in_file_manager(paths);
    }
    std::optional<std::string> start_fresh_copy(const std::optional<fs::path>& program) override {
        // The program file itself, however this launch named it.
        std::vector<std::string> command_line = launch_.command_line;
        std::error_code ec;
        // The error code can be set only when no program was given and reading the link failed.
        // The copy is then started under the name this launch used.
        const fs::path file = program ? *program : fs::read_symlink("/proc/self/exe", ec);
        if (!ec && !command_line.empty()) command_line[0] = file.string();
        // These pointers lead into command_line's strings, so that vector must stay unchanged
        // until the spawn call has returned. The list must end in a null pointer.
        std::vector<char*> argv;
        for (std::string& arg : command_line) argv.push_back(arg.data());
        argv.push_back(nullptr);
        GError* error = nullptr;
        // Returns once the copy has been executed, or with the reason it could not be.
        if (g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
            return std::nullopt;
        }
        std::string reason = error ? error->message : "unknown error";
        g_clear_error(&error);
        return reason;
    }
    [[noreturn]] void exit(int code) override { end_process(code); }
    WatchId watch_fd(int fd, std::function<void()> on_readable) override {
        return watch_readable(fd, std::move(on_readable));
    }
    void unwatch_fd(WatchId id) override { stop_watching(id); }
    void dispatch(std::function<void()> work) override { post_to_main_loop(std::move(work)); }

private:
    GtkWindow* live_window() const { return window_ && window_->alive() ? window_->gtk_window() : nullptr; }

    void create_web_context() {
        const PathResult data = app_data_dir_from_env();
        const PathResult cache = app_cache_dir_from_env();
        WebKitWebsiteDataManager* manager = nullptr;
        // Both directories must be known for the page's storage to be kept on disk. If either is
        // missing, WebKit gets an ephemeral manager and nothing outlives the run.
        if (data.path && cache.path) {
            const std::string data_dir = (*data.path / "webview").string();
            const std::string cache_dir = (*cache.path / "webview").string();
            manager = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(), "base-cache-directory",
                                                      cache_dir.c_str(), nullptr);
        } else {
            manager = webkit_website_data_manager_new_ephemeral();
        }
        web_context_ = webkit_web_context_new_with_website_data_manager(manager);
        g_object_unref(manager);
        // The scheme has to be registered before on_loop_ready loads the page, since the page's
        // own files are served through it.
        register_page_scheme(web_context_, *context_.assets, context_.policy);
        if (launch_.automation) {
            webkit_web_context_set_automation_allowed(web_context_, TRUE);
            g_signal_connect(web_context_, "automation-started", G_CALLBACK(on_automation_started), this);
        }
    }

    // Runs once, as the loop's first work. The view is attached to the bridge before loading
    // because the bridge reads the page's URL from it; without a view each message would carry an
    // empty origin.
    static gboolean on_loop_ready(gpointer raw) {
        auto* self = static_cast<GtkApp*>(raw);
        MainWindowOptions options;
        options.config = self->context_.window;
        options.icon_rgba = self->context_.window_icon_rgba;
        options.web_context = self->web_context_;
        options.content_manager = self->bridge_->content_manager();
        options.automation = self->launch_.automation;
        // Addresses that opener_url_allowed refuses are dropped without a message, and a failed
        // launch is not reported either.
        options.open_external = [](const std::string& url) {
            if (opener_url_allowed(url)) launch_default_handler(url);
        };
        options.on_destroyed = [] { gtk_main_quit(); };
        self->window_ = std::make_unique<MainWindow>(std::move(options));
        self->bridge_->attach(self->window_->web_view());
        self->window_->load(std::string(kPageOrigin) + "/" + self->context_.window.url);
        self->window_->show();
        // The hook has finished before the router is marked ready, so what it sets up through the
        // application handle is in place by then.
        if (self->builder_.setup_hook()) self->builder_.setup_hook()(*self);
        self->router_->set_ready();
        // Keeping the source would call this again on the next idle turn and build another window.
        return G_SOURCE_REMOVE;
    }

    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer raw) {
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, std::string(kProductName).c_str());
        webkit_application_info_set_version(info, 0, 1, 0);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), raw);
    }

    // An automation session is given the window already open instead of a new one, so tests drive
    // the real page. It gets null when that window is gone.
    static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer raw) {
        auto* self = static_cast<GtkApp*>(raw);
        return self->window_ && self->window_->alive() ? self->window_->web_view() : nullptr;
    }

    // The order of these members matters. runtime_ is initialized from launch_, so launch_ must
    // stand above it. Destruction runs upwards, so the router and the core modules go before
    // runtime_, and runtime_ goes before the builder that owns the plugins it points to.
    Builder builder_;
    Context context_;
    LaunchOptions launch_;
    StateRegistry state_;
    Runtime runtime_;
    std::vector<std::unique_ptr<Plugin>> core_modules_;
    std::unique_ptr<Router> router_;
    std::unique_ptr<BridgeEndpoint> bridge_;
    WebKitWebContext* web_context_ = nullptr;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace

void run_application(Builder builder, Context context, LaunchOptions launch) {
    {
        GtkApp app(std::move(builder), std::move(context), std::move(launch));
        app.run();
    }
    // The inner scope has closed, so the app is already destroyed when the process ends.
    end_process(0);
}

}  // namespace corvanta::shell::gtk
