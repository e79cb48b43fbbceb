#include "shell/gtk/bridge_endpoint.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>

#include "shell/gtk/main_loop.h"
#include "shell/page_scripts.h"

namespace corvanta::shell::gtk {

namespace {

constexpr std::string_view kShellCommandPrefixes[] = {"plugin:", "automation:"};

std::size_t skip_blanks(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    return at;
}

// The end (the closing quote) of the JSON string whose opening quote is at `open`.
std::optional<std::size_t> string_end(std::string_view text, std::size_t open) {
    std::size_t at = open + 1;
    for (;;) {
        const std::size_t quote = text.find('"', at);
        if (quote == std::string_view::npos) return std::nullopt;
        std::size_t backslashes = 0;
        while (quote - backslashes > open + 1 && text[quote - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return quote;
        at = quote + 1;
    }
}

// One answer to one message, given at most once, always on the main loop's thread.
class PendingReply {
public:
    PendingReply(JSCContext* context, WebKitScriptMessageReply* reply)
        : context_(JSC_CONTEXT(g_object_ref(context))), reply_(webkit_script_message_reply_ref(reply)) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    // The answer travels as {ok, body}, body being JSON text the page parses itself, so the key
    // order of records survives.
    void answer(const IpcReply& answer) {
        if (!reply_) return;
        JSCValue* object = jsc_value_new_object(context_, nullptr, nullptr);
        JSCValue* ok = jsc_value_new_boolean(context_, answer.ok);
        JSCValue* body = jsc_value_new_string(context_, answer.json.c_str());
        jsc_value_object_set_property(object, "ok", ok);
        jsc_value_object_set_property(object, "body", body);
        webkit_script_message_reply_return_value(reply_, object);
        g_object_unref(body);
        g_object_unref(ok);
        g_object_unref(object);
        webkit_script_message_reply_unref(reply_);
        g_object_unref(context_);
        reply_ = nullptr;
        context_ = nullptr;
    }

private:
    JSCContext* context_;
    WebKitScriptMessageReply* reply_;
};

// 128 random bits as hex, from the system's random source.
std::string secret_suffix() {
    unsigned char bytes[16];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        // Without a random source the bridge cannot be kept to its own frame.
        if (got < 0) std::abort();
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0xf]);
    }
    return out;
}

}  // namespace

std::optional<std::string_view> bridge_message_command(std::string_view message) {
    std::size_t at = skip_blanks(message, 0);
    if (at >= message.size() || message[at] != '{') return std::nullopt;
    at = skip_blanks(message, at + 1);
    std::optional<std::string_view> command;
    bool first = true;
    while (at < message.size() && message[at] != '}') {
        if (!first) {
            if (message[at] != ',') return std::nullopt;
            at = skip_blanks(message, at + 1);
        }
        first = false;
        if (at >= message.size() || message[at] != '"') return std::nullopt;
        const std::optional<std::size_t> key_end = string_end(message, at);
        if (!key_end) return std::nullopt;
        const std::string_view key = message.substr(at + 1, *key_end - at - 1);
        // An escaped key might spell "cmd" in a way only a full reader sees.
        if (key.find('\\') != std::string_view::npos) return std::nullopt;
        at = skip_blanks(message, *key_end + 1);
        if (at >= message.size() || message[at] != ':') return std::nullopt;
        at = skip_blanks(message, at + 1);
        // The bridge sends only string members.
        if (at >= message.size() || message[at] != '"') return std::nullopt;
        const std::optional<std::size_t> value_end = string_end(message, at);
        if (!value_end) return std::nullopt;
        if (key == "cmd") {
            command = message.substr(at + 1, *value_end - at - 1);
            if (command->find('\\') != std::string_view::npos) return std::nullopt;
        }
        at = skip_blanks(message, *value_end + 1);
    }
    if (at >= message.size() || skip_blanks(message, at + 1) != message.size()) return std::nullopt;
    return command;
}

BridgeEndpoint::BridgeEndpoint(BridgeHandler handler)
    : handler_(std::move(handler)), manager_(webkit_user_content_manager_new()) {
    // Message handlers are reachable from every frame of the view, whatever its origin; the
    // script that knows this name is placed in the top frame only.
    const std::string name = std::string(kMessageHandlerName) + "_" + secret_suffix();
    const std::string script = bridge_script(name);
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager_, user_script);
    webkit_user_script_unref(user_script);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager_, name.c_str(), nullptr);
    g_signal_connect(manager_, ("script-message-with-reply-received::" + name).c_str(), G_CALLBACK(on_message), this);
}

BridgeEndpoint::~BridgeEndpoint() {
    g_signal_handlers_disconnect_by_data(manager_, this);
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (command_thread_.joinable()) command_thread_.join();
    g_object_unref(manager_);
}

bool BridgeEndpoint::runs_on_command_thread(std::string_view message) {
    if (!loop_delivering_) {
        // The window is attached while the main loop runs its first task, which also runs the
        // start-up hook and then readies the router; a message seen at the loop's own level
        // (not inside a dialog that task opened) comes after all of it.
        if (view_ == nullptr || g_main_depth() > 1) return false;
        loop_delivering_ = true;
    }
    const std::optional<std::string_view> command = bridge_message_command(message);
    if (!command) return false;
    for (std::string_view prefix : kShellCommandPrefixes) {
        if (command->starts_with(prefix)) return false;
    }
    return true;
}

void BridgeEndpoint::post_to_command_thread(std::function<void()> job) {
    {
        std::lock_guard guard(mutex_);
        jobs_.push_back(std::move(job));
        if (!command_thread_.joinable()) command_thread_ = std::thread(&BridgeEndpoint::run_commands, this);
    }
    wake_.notify_one();
}

void BridgeEndpoint::run_commands() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

gboolean BridgeEndpoint::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer raw) {
    auto* self = static_cast<BridgeEndpoint*>(raw);
    std::string message;
    if (jsc_value_is_string(value)) {
        gchar* text = jsc_value_to_string(value);
        message = text ? text : "";
        g_free(text);
    }
    const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
    std::string origin = uri ? uri : "";
    auto pending = std::make_shared<PendingReply>(jsc_value_get_context(value), reply);

    if (!self->runs_on_command_thread(message)) {
        self->handler_(origin, std::move(message), [pending](IpcReply answer) { pending->answer(answer); });
        return TRUE;
    }
    auto respond = [pending](IpcReply answer) {
        post_to_main_loop([pending, answer = std::move(answer)] { pending->answer(answer); });
    };
    self->post_to_command_thread(
        [self, origin = std::move(origin), message = std::move(message), respond]() mutable {
            try {
                self->handler_(origin, std::move(message), respond);
            } catch (const std::exception& e) {
                // The page must not wait for ever; a second answer is dropped.
                respond(IpcReply::error(e.what()));
            }
        });
    return TRUE;
}

}  // namespace corvanta::shell::gtk
