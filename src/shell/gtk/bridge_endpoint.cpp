#include "shell/gtk/bridge_endpoint.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "shell/config.h"
#include "shell/page_scripts.h"

namespace corvanta::shell::gtk {

namespace {

// One answer to one message, given at most once, on the main loop's thread.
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

// Appends the string `value` as UTF-8.
void append_text(std::string& out, JSCValue* value) {
    gchar* text = jsc_value_to_string(value);
    if (text) out += text;
    g_free(text);
}

}  // namespace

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
    g_object_unref(manager_);
}

gboolean BridgeEndpoint::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer raw) {
    auto* self = static_cast<BridgeEndpoint*>(raw);
    auto pending = std::make_shared<PendingReply>(jsc_value_get_context(value), reply);
    std::string message;
    if (jsc_value_is_string(value)) {
        append_text(message, value);
    } else if (jsc_value_is_object(value) && jsc_value_object_has_property(value, "piece")) {
        if (!self->add_piece(value)) {
            pending->answer(IpcReply{true, "null"});
            return TRUE;
        }
        message = std::move(self->pieces_);
        self->pieces_ = std::string();
    }
    const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
    std::string origin = uri ? uri : "";
    self->handler_(origin, std::move(message), [pending](IpcReply answer) { pending->answer(answer); });
    return TRUE;
}

bool BridgeEndpoint::add_piece(JSCValue* value) {
    JSCValue* piece = jsc_value_object_get_property(value, "piece");
    JSCValue* at = jsc_value_object_get_property(value, "at");
    JSCValue* size = jsc_value_object_get_property(value, "size");
    JSCValue* last = jsc_value_object_get_property(value, "last");
    // A message left unfinished by a page that went is dropped.
    if (jsc_value_to_double(at) == 0) {
        pieces_ = std::string();
        // The size counts UTF-16 units; the numbers of an exported file take one byte each.
        pieces_.reserve(static_cast<std::size_t>(std::clamp(jsc_value_to_double(size), 0.0, double(1 << 30))));
    }
    const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    // Only the page may make the program hold a long message; the router refuses others whole.
    if (jsc_value_is_string(piece) && uri && is_page_origin(uri)) append_text(pieces_, piece);
    const bool complete = jsc_value_to_boolean(last);
    for (JSCValue* property : {last, size, at, piece}) g_object_unref(property);
    return complete;
}

}  // namespace corvanta::shell::gtk
