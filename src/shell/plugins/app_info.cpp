// The program's identity, as the page asks for it.
#include "shell/config.h"
#include "shell/plugins/builtin_plugins.h"

namespace corvanta::shell {

namespace {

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

std::unique_ptr<Plugin> app_module() { return std::make_unique<AppModule>(); }

}  // namespace corvanta::shell
