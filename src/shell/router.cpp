#include "shell/router.h"

#include <memory>

#include "json/reader.h"
#include "shell/config.h"
#include "shell/grants.h"

namespace corvanta::shell {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";
constexpr std::string_view kAutomationPrefix = "automation:";

// Answers at most once, so a module that fails after answering cannot answer twice.
std::function<void(IpcReply)> once(std::function<void(IpcReply)> respond) {
    auto answered = std::make_shared<bool>(false);
    return [respond = std::move(respond), answered](IpcReply reply) {
        if (*answered) return;
        *answered = true;
        respond(std::move(reply));
    };
}

// The message as the bridge writes it: an object of string members, strings of printable ASCII
// with short escapes only. Read in place, so that a message of some tens of MiB (an exported
// file as a byte array) is never held twice. Anything else goes to the general reader.
class PlainMessage {
public:
    explicit PlainMessage(std::string& text) : text_(text) {}

    // The command; `text` then holds only the arguments' text. Nullopt, with `text` unchanged,
    // when the message is not of the plain shape.
    std::optional<std::string> read() {
        std::size_t at = blanks(0);
        if (at >= text_.size() || text_[at] != '{') return std::nullopt;
        at = blanks(at + 1);
        bool first = true;
        while (at < text_.size() && text_[at] != '}') {
            if (!first) {
                if (text_[at] != ',') return std::nullopt;
                at = blanks(at + 1);
            }
            first = false;
            const std::optional<Span> key = string_at(at);
            if (!key || key->escaped) return std::nullopt;
            at = blanks(key->end + 1);
            if (at >= text_.size() || text_[at] != ':') return std::nullopt;
            const std::optional<Span> value = string_at(blanks(at + 1));
            if (!value) return std::nullopt;
            const std::string_view name(text_.data() + key->begin, key->end - key->begin);
            if (name == "cmd") cmd_ = value;
            if (name == "args") args_ = value;
            at = blanks(value->end + 1);
        }
        if (at >= text_.size() || blanks(at + 1) != text_.size() || !cmd_) return std::nullopt;

        std::string cmd(text_.data() + cmd_->begin, unescape(*cmd_));
        if (!args_) {
            text_ = "{}";
        } else {
            text_.resize(args_->begin + unescape(*args_));
            text_.erase(0, args_->begin);
        }
        return cmd;
    }

private:
    struct Span {
        std::size_t begin;  // after the opening quote
        std::size_t end;    // at the closing quote
        bool escaped;
    };

    std::size_t blanks(std::size_t at) const {
        while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t' || text_[at] == '\n' || text_[at] == '\r'))
            ++at;
        return at;
    }

    std::optional<Span> string_at(std::size_t at) const {
        if (at >= text_.size() || text_[at] != '"') return std::nullopt;
        Span span{at + 1, 0, false};
        for (std::size_t i = at + 1; i < text_.size(); ++i) {
            const auto c = static_cast<unsigned char>(text_[i]);
            if (c == '"') {
                span.end = i;
                return span;
            }
            if (c < 0x20 || c >= 0x7f) return std::nullopt;
            if (c != '\\') continue;
            if (++i >= text_.size()) return std::nullopt;
            if (std::string_view(R"("\/bfnrt)").find(text_[i]) == std::string_view::npos) return std::nullopt;
            span.escaped = true;
        }
        return std::nullopt;
    }

    // Unescapes the string in its own place; its new length.
    std::size_t unescape(const Span& span) {
        if (!span.escaped) return span.end - span.begin;
        std::size_t out = span.begin;
        for (std::size_t i = span.begin; i < span.end; ++i) {
            char c = text_[i];
            if (c == '\\') {
                switch (text_[++i]) {
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                default: c = text_[i];
                }
            }
            text_[out++] = c;
        }
        return out - span.begin;
    }

    std::string& text_;
    std::optional<Span> cmd_;
    std::optional<Span> args_;
};

// The command of `message`, which is left holding the arguments' text ("{}" when there are none).
std::string read_message(std::string& message) {
    if (std::optional<std::string> cmd = PlainMessage(message).read()) return std::move(*cmd);
    json::Value parsed = json::parse(message);
    if (parsed.kind != json::Kind::Object) json::throw_invalid_type(parsed, "an IPC message");
    const json::Value* name = parsed.find("cmd");
    if (name == nullptr) throw json::ReadError("missing field `cmd`");
    std::string cmd = json::read_string(*name);
    const json::Value* args = parsed.find("args");
    if (args == nullptr || args->is_null()) {
        message = "{}";
    } else {
        if (args->kind != json::Kind::String) json::throw_invalid_type(*args, "a string");
        message = std::move(const_cast<json::Value*>(args)->text);
    }
    return cmd;
}

}  // namespace

Router::Router(Runtime& runtime, std::vector<Plugin*> modules, InvokeHandler handler)
    : runtime_(runtime), modules_(std::move(modules)), handler_(std::move(handler)) {}

Router::~Router() = default;

void Router::handle(IpcRequest request) {
    request.respond = once(std::move(request.respond));
    if (!is_page_origin(request.origin)) {
        request.respond(IpcReply::error("IPC from " + request.origin + " is not allowed"));
        return;
    }
    std::string cmd;
    try {
        cmd = read_message(request.message);
    } catch (const json::ReadError& e) {
        request.respond(IpcReply::error(std::string("invalid IPC message: ") + e.what()));
        return;
    }

    const bool module_call =
        cmd.starts_with(kPluginPrefix) || (runtime_.automation && cmd.starts_with(kAutomationPrefix));
    if (!module_call) {
        // Answers cross back to the UI thread, where the backend gives them.
        auto respond = [&platform = runtime_.platform, respond = std::move(request.respond)](IpcReply reply) {
            platform.dispatch([respond, reply = std::move(reply)]() mutable { respond(std::move(reply)); });
        };
        commands_.post([this, cmd = std::move(cmd), args = std::move(request.message), respond = std::move(respond)] {
            run_command(cmd, args, respond);
        });
        return;
    }
    std::string args = std::move(request.message);
    ModuleCall call{std::move(request), std::move(cmd), std::move(args)};
    if (!ready_) {
        waiting_.push_back(std::move(call));
        return;
    }
    deliver_module_call(call);
}

void Router::set_ready() {
    if (ready_) return;
    ready_ = true;
    commands_.start();
    while (!waiting_.empty()) {
        ModuleCall call = std::move(waiting_.front());
        waiting_.pop_front();
        deliver_module_call(call);
    }
}

bool Router::shutdown(std::chrono::milliseconds bound) { return commands_.shutdown(bound); }

void Router::run_command(const std::string& cmd, std::string_view args, const std::function<void(IpcReply)>& respond) {
    std::optional<IpcReply> reply;
    try {
        reply = handler_ ? handler_(runtime_.app, cmd, args) : std::nullopt;
    } catch (const std::exception& e) {
        // The page must not wait for ever.
        reply = IpcReply::error(cmd + ": " + e.what());
    } catch (...) {
        reply = IpcReply::error(cmd + ": unexpected failure");
    }
    respond(reply ? std::move(*reply) : IpcReply::error("Command " + cmd + " not found"));
}

void Router::deliver_module_call(const ModuleCall& call) {
    const bool automation_call = !call.cmd.starts_with(kPluginPrefix);
    const std::string_view rest =
        std::string_view(call.cmd).substr(automation_call ? kAutomationPrefix.size() : kPluginPrefix.size());
    const std::size_t bar = rest.find('|');
    const std::string_view module = rest.substr(0, bar);
    const std::string_view command = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
    const IpcRequest& request = call.request;
    if (!automation_call && !is_granted(request.window_label, module, command)) {
        request.respond(IpcReply::error(call.cmd + " not allowed for window " + request.window_label));
        return;
    }

    Invocation invocation{request.window_label, std::string(module), std::string(command),
                          ArgumentReader(command, call.args), request.respond};
    for (Plugin* plugin : modules_) {
        if (plugin->name() != module) continue;
        try {
            const bool handled = automation_call ? plugin->invoke_automation(runtime_, invocation)
                                                 : plugin->invoke(runtime_, invocation);
            if (handled) return;
        } catch (const ArgumentError& e) {
            invocation.reject(e.what());
            return;
        } catch (const std::exception& e) {
            invocation.reject(call.cmd + ": " + e.what());
            return;
        }
    }
    invocation.reject(call.cmd + " is not supported on this platform");
}

}  // namespace corvanta::shell
