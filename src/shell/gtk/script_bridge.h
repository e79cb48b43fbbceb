#pragma once
// The page's script bridge: the injected script and the native end of its messages.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/plugin.h"

namespace corvanta::shell::gtk {

// Called for each message with the page's URL, the message text, and the way to answer it.
using BridgeHandler =
    std::function<void(const std::string& origin, std::string message, std::function<void(IpcReply)> respond)>;

class ScriptBridge {
public:
    explicit ScriptBridge(BridgeHandler handler);
    ~ScriptBridge();
    ScriptBridge(const ScriptBridge&) = delete;
    ScriptBridge& operator=(const ScriptBridge&) = delete;

    WebKitUserContentManager* content_manager() const { return manager_; }
    // The view whose page URL is checked for every message.
    void attach(WebKitWebView* view) { view_ = view; }

private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self);

    BridgeHandler handler_;
    WebKitUserContentManager* manager_;
    WebKitWebView* view_ = nullptr;
};

}  // namespace corvanta::shell::gtk
