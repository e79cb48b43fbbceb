// File-system access. The granted commands have an empty scope: they reach no path at all.
#include "shell/plugins/builtin_plugins.h"

namespace corvanta::shell {

namespace {

// The path (or resource id) as the refusal names it.
std::string named_path(const json::Value& value) {
    switch (value.kind) {
    case json::Kind::String: return value.text;
    case json::Kind::Unsigned: return std::to_string(value.unsigned_value);
    case json::Kind::Signed: return std::to_string(value.signed_value);
    default: return json::describe(value);
    }
}

class FsPlugin final : public Plugin {
public:
    std::string_view name() const override { return "fs"; }

    bool invoke(Runtime&, Invocation& call) override {
        if (call.command.starts_with("scope-")) return false;
        std::string path;
        for (const char* key : {"path", "rid"}) {
            if (const json::Value* value = call.args.find(key)) {
                path = named_path(*value);
                break;
            }
        }
        call.reject("forbidden path: " + path);
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace corvanta::shell
