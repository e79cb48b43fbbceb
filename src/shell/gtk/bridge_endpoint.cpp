#include "shell/gtk/bridge_endpoint.h"

#include "shell/page_scripts.h"

namespace corvanta::shell::gtk {

BridgeEndpoint::BridgeEndpoint(BridgeHandler handler)
    : handler_(std::move(handler)), manager_(webkit_user_content_manager_new()) {
    const std::string script(bridge_script());
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager_, user_script);
    webkit_user_script_unref(user_script);
    const std::string name(kMessageHandlerName);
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
    std::string message;
    if (jsc_value_is_string(value)) {
        gchar* text = jsc_value_to_string(value);
        message = text ? text : "";
        g_free(text);
    }
    const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
    JSCContext* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    webkit_script_message_reply_ref(reply);
    // The answer travels as {ok, body}, body being JSON text the page parses itself, so the
    // key order of records survives.
    self->handler_(uri ? uri : "", std::move(message), [context, reply](IpcReply answer) {
        JSCValue* object = jsc_value_new_object(context, nullptr, nullptr);
        JSCValue* ok = jsc_value_new_boolean(context, answer.ok);
        JSCValue* body = jsc_value_new_string(context, answer.json.c_str());
        jsc_value_object_set_property(object, "ok", ok);
        jsc_value_object_set_property(object, "body", body);
        webkit_script_message_reply_return_value(reply, object);
        g_object_unref(body);
        g_object_unref(ok);
        g_object_unref(object);
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    });
    return TRUE;
}

}  // namespace corvanta::shell::gtk
