#include "program.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "commands/data_location.h"
#include "commands/dispatch.h"
#include "commands/startup.h"
#include "shell/embedded_assets.h"
#include "shell/gtk/application.h"
#include "shell/plugins/builtin_plugins.h"
#include "shell/plugins/updater.h"

namespace corvanta {

namespace {

// Exit code of a start-up that could not build its context or run its shell.
constexpr int kPanicExitCode = 101;

std::vector<std::string> process_command_line() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < raw.size()) {
        const std::size_t end = raw.find('\0', start);
        args.push_back(raw.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return args;
}

}  // namespace

shell::Builder make_builder() {
    shell::Builder builder;
    builder.plugin(shell::single_instance_plugin(on_second_instance))
        .plugin(shell::process_plugin())
        .plugin(shell::updater_plugin([](const shell::AppHandle& app) { return commands::find_data_dir(app); }))
        .plugin(shell::log_plugin(shell::LogLevel::Info))
        .plugin(shell::fs_plugin())
        .plugin(shell::dialog_plugin())
        .plugin(shell::opener_plugin());
    builder.setup([](shell::AppHandle& app) { commands::setup_app(app); });
    builder.invoke_handler(commands::dispatch);
    return builder;
}

void on_second_instance(shell::Runtime& runtime, const std::vector<std::string>&, const std::string&) {
    shell::Window* window = runtime.platform.find_window("main");
    if (!window) return;
    window->unminimize();
    window->set_focus();
}

void run() {
    shell::Builder builder = make_builder();

    const shell::ContextThreadResult built = shell::build_on_context_thread(
        [] { return shell::build_context(generated::embedded_assets(), generated::window_icon_rgba()); });
    if (built.thread_failed) {
        std::fputs("unable to create thread with 8MiB stack\n", stderr);
        std::exit(kPanicExitCode);
    }
    if (!built.context) {
        std::fprintf(stderr, "creating the generated context panicked during creation: %s\n", built.error.c_str());
        std::exit(kPanicExitCode);
    }

    shell::gtk::LaunchOptions launch;
    launch.command_line = process_command_line();
    for (std::size_t i = 1; i < launch.command_line.size(); ++i) {
        if (launch.command_line[i] == "--automation") launch.automation = true;
    }
    shell::gtk::run_application(std::move(builder), *built.context, std::move(launch));
}

}  // namespace corvanta
