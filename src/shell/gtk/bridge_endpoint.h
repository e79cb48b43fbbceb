#pragma once
// The native end of the page's script bridge: places the bridge script, hands its messages in
// and gives their answers back. Messages arrive, and answers must be given, on the main loop's
// thread; which thread runs what is the router's business.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/ipc_reply.h"

namespace corvanta::shell::gtk {

// Called for each message with the page's URL, the message text, and the way to answer it.
using BridgeHandler =
    std::function<void(const std::string& origin, std::string message, std::function<void(IpcReply)> respond)>;

class BridgeEndpoint {
public:
    explicit BridgeEndpoint(BridgeHandler handler);
    ~BridgeEndpoint();
    BridgeEndpoint(const BridgeEndpoint&) = delete;
    BridgeEndpoint& operator=(const BridgeEndpoint&) = delete;

    WebKitUserContentManager* content_manager() const { return manager_; }
    // The view whose page URL is checked for every message.
    void attach(WebKitWebView* view) { view_ = view; }

private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self);
    BridgeHandler handler_;
    WebKitUserContentManager* manager_;
    // Adds one piece of a long message; true when it was the last.
    bool add_piece(JSCValue* value);

    WebKitWebView* view_ = nullptr;
    std::string pieces_;  // the long message being put together
};

}  // namespace corvanta::shell::gtk
