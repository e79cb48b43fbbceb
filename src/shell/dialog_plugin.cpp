// Native open, save and message dialogs. In automation mode the answers come from a queue the
// test fills, so the page's own code path runs while no native dialog needs clicking.
#include <deque>

#include "shell/plugins.h"

namespace corvanta::shell {

namespace {

using json = nlohmann::json;

// A missing key and a value that is not a string both give an empty string, which the callers
// below treat as "not given" for the default path and the button label.
std::string string_option(const json& options, const char* key) {
    const auto it = options.find(key);
    return it != options.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool bool_option(const json& options, const char* key) {
    const auto it = options.find(key);
    return it != options.end() && it->is_boolean() && it->get<bool>();
}

FileDialogRequest file_request(const json& args, bool save) {
    // Absent options count as an empty object, but options that are present and null, or of
    // another type, are refused by the throw below.
    const json options = args.contains("options") ? args.at("options") : json::object();
    if (!options.is_object()) throw std::invalid_argument("`options` is not an object");
    FileDialogRequest request;
    request.save = save;
    request.title = string_option(options, "title");
    if (const std::string path = string_option(options, "defaultPath"); !path.empty()) request.default_path = path;
    // For a save dialog these two flags are not read, so they keep the values FileDialogRequest
    // starts with.
    if (!save) {
        request.directory = bool_option(options, "directory");
        request.multiple = bool_option(options, "multiple");
    }
    if (auto it = options.find("filters"); it != options.end() && it->is_array()) {
        // Filters are read strictly, unlike the options above: a filter without a name or without
        // a list of string extensions makes the JSON library throw, and no dialog opens.
        for (const json& filter : *it) {
            request.filters.push_back(
                {filter.at("name").get<std::string>(), filter.at("extensions").get<std::vector<std::string>>()});
        }
    }
    return request;
}

MessageDialogRequest message_request(const json& args) {
    MessageDialogRequest request;
    // The text is the one required argument; at() and get() throw when it is missing or not a
    // string.
    request.message = args.at("message").get<std::string>();
    request.title = string_option(args, "title");
    const std::string kind = string_option(args, "kind");
    // A missing or unknown kind falls through to Info.
    request.kind = kind == "error" ? MessageLevel::Error : kind == "warning" ? MessageLevel::Warning : MessageLevel::Info;
    if (const std::string label = string_option(args, "okLabel"); !label.empty()) request.ok_label = label;
    return request;
}

// Shapes the answer for the page. No result and an empty list both become null. With one chosen
// path /a, a request for multiple files gives the array ["/a"], and a request for one file gives
// just "/a".
json file_result(const FileDialogRequest& request, const FileDialogResult& result) {
    if (!result || result->empty()) return nullptr;
    if (request.multiple) return *result;
    return result->front();
}

class DialogPlugin final : public Plugin {
public:
    std::string_view name() const override { return "dialog"; }

    bool invoke(Runtime& runtime, Invocation& call) override {
        const bool is_file = call.command == "open" || call.command == "save";
        // False tells the caller that the command is not one of this plugin's; nothing has been
        // answered or recorded by then.
        if (!is_file && call.command != "message") return false;
        if (runtime.automation) {
            answer_from_queue(call);
            return true;
        }
        Window* parent = runtime.platform.find_window(call.window_label);
        // The callbacks hold copies of the responder and the request, so they do not depend on
        // `call` still existing when the user closes the dialog.
        auto respond = call.respond;
        if (is_file) {
            FileDialogRequest request = file_request(call.args, call.command == "save");
            runtime.platform.show_file_dialog(parent, request, [request, respond](FileDialogResult result) {
                respond(IpcReply::value(file_result(request, result)));
            });
        } else {
            runtime.platform.show_message_dialog(parent, message_request(call.args),
                                                 [respond] { respond(IpcReply::value("Ok")); });
        }
        return true;
    }

    // automation:dialog|queue {answer}: the next dialog's result, as the page would receive it.
    // automation:dialog|requests: every dialog call so far, with its arguments.
    bool invoke_automation(Runtime&, Invocation& call) override {
        if (call.command == "queue") {
            // A missing answer is queued as null, the same value file_result gives for a dialog
            // closed without a choice.
            answers_.push_back(call.args.contains("answer") ? call.args.at("answer") : json(nullptr));
            call.resolve();
            return true;
        }
        if (call.command == "requests") {
            call.resolve(requests_);
            return true;
        }
        return false;
    }

private:
    // Answers are taken in the order they were queued, whatever the dialog's kind: after queueing
    // "/a" and then null, the first call gets "/a" and the second null. The queued value goes to
    // the page unchanged, without passing through file_result.
    void answer_from_queue(Invocation& call) {
        // Checked as the native path would check them, so a malformed call fails in tests too.
        if (call.command == "message") message_request(call.args);
        else file_request(call.args, call.command == "save");
        // Recorded before the queue is looked at, so a call rejected for lack of an answer still
        // shows up in `requests`. A call that fails the checks above is not recorded.
        requests_.push_back(json{{"command", call.command}, {"args", call.args}});
        if (answers_.empty()) {
            call.reject("no dialog answer queued for dialog " + call.command);
            return;
        }
        json answer = std::move(answers_.front());
        answers_.pop_front();
        call.resolve(answer);
    }

    std::deque<json> answers_;
    json requests_ = json::array();
};

}  // namespace

std::unique_ptr<Plugin> dialog_plugin() { return std::make_unique<DialogPlugin>(); }

}  // namespace corvanta::shell
