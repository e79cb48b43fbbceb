#pragma once
// The native end of the page's script bridge: places the bridge script and answers its messages.
//
// The program's own commands are carried on one thread of their own, one at a time in the order
// they came, so that a long command (a backup of a large file, a restore) leaves the window
// painting; their answers go back through the main loop. Shell commands ("plugin:", and
// "automation:" in automation mode) stay on the main loop's thread, since they work the window.
// Until the main loop first delivers a message of its own (the window exists and the start-up
// hook has run), program commands are handed on there as well, so the router keeps them until
// it is ready.
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "shell/ipc_reply.h"

namespace corvanta::shell::gtk {

// Called for each message with the page's URL, the message text, and the way to answer it.
using BridgeHandler =
    std::function<void(const std::string& origin, std::string message, std::function<void(IpcReply)> respond)>;

// The command named by a message {"cmd": name, "args": text} as the router will read it (the last
// "cmd" member counts), or nullopt when the text is not of that plain shape; such messages stay
// on the main loop's thread, where the router answers them.
std::optional<std::string_view> bridge_message_command(std::string_view message);

class BridgeEndpoint {
public:
    explicit BridgeEndpoint(BridgeHandler handler);
    // Waits for the command running on the command thread, and for those still waiting: a
    // completion sent just before the window closed is still stored.
    ~BridgeEndpoint();
    BridgeEndpoint(const BridgeEndpoint&) = delete;
    BridgeEndpoint& operator=(const BridgeEndpoint&) = delete;

    WebKitUserContentManager* content_manager() const { return manager_; }
    // The view whose page URL is checked for every message.
    void attach(WebKitWebView* view) { view_ = view; }

private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self);
    bool runs_on_command_thread(std::string_view message);
    void post_to_command_thread(std::function<void()> job);
    void run_commands();

    BridgeHandler handler_;
    WebKitUserContentManager* manager_;
    WebKitWebView* view_ = nullptr;
    bool loop_delivering_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread command_thread_;
};

}  // namespace corvanta::shell::gtk
