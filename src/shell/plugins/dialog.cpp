// Native open, save and message dialogs. In automation mode the answers come from a queue the
// test fills, so the page's own code path runs while no native dialog needs clicking.
#include <deque>

#include "shell/plugins/builtin_plugins.h"

namespace corvanta::shell {

namespace {

using json = nlohmann::json;
namespace reader = corvanta::json;

FileFilter read_filter(const reader::Value& value) {
    return reader::read_struct<FileFilter>(
        value, "DialogFilter",
        {{"name", reader::FieldSpec<FileFilter>::Absent::Refuse,
          [](FileFilter& f, const reader::Value& v) { f.name = reader::read_string(v); }},
         {"extensions", reader::FieldSpec<FileFilter>::Absent::Refuse, [](FileFilter& f, const reader::Value& v) {
              f.extensions = reader::read_array<std::string>(v, reader::read_string);
          }}});
}

FileDialogRequest read_file_options(const reader::Value& value) {
    using Field = reader::FieldSpec<FileDialogRequest>;
    return reader::read_struct<FileDialogRequest>(
        value, "DialogOptions",
        {{"title", Field::Absent::Empty, [](FileDialogRequest& r, const reader::Value& v) { r.title = reader::read_string(v); }},
         {"defaultPath", Field::Absent::Empty,
          [](FileDialogRequest& r, const reader::Value& v) {
              if (std::string path = reader::read_string(v); !path.empty()) r.default_path = std::move(path);
          }},
         {"directory", Field::Absent::Empty, [](FileDialogRequest& r, const reader::Value& v) { r.directory = reader::read_bool(v); }},
         {"multiple", Field::Absent::Empty, [](FileDialogRequest& r, const reader::Value& v) { r.multiple = reader::read_bool(v); }},
         {"filters", Field::Absent::Empty, [](FileDialogRequest& r, const reader::Value& v) {
              r.filters = reader::read_array<FileFilter>(v, read_filter);
          }}});
}

FileDialogRequest file_request(const ArgumentReader& args, bool save) {
    FileDialogRequest request = args.optional("options", read_file_options).value_or(FileDialogRequest{});
    request.save = save;
    if (save) request.directory = request.multiple = false;
    return request;
}

MessageDialogRequest message_request(const ArgumentReader& args) {
    MessageDialogRequest request;
    request.message = args.string("message");
    request.title = args.optional_string("title").value_or("");
    const std::string kind = args.optional_string("kind").value_or("");
    request.kind = kind == "error" ? MessageLevel::Error : kind == "warning" ? MessageLevel::Warning : MessageLevel::Info;
    if (std::string label = args.optional_string("okLabel").value_or(""); !label.empty()) request.ok_label = label;
    return request;
}

// The automation queue hands answers back as the page sent them.
json library_json(const reader::Value& value) {
    using reader::Kind;
    switch (value.kind) {
    case Kind::Null: return nullptr;
    case Kind::Boolean: return value.boolean;
    case Kind::Unsigned: return value.unsigned_value;
    case Kind::Signed: return value.signed_value;
    case Kind::Float: return value.float_value;
    case Kind::String: return value.text;
    case Kind::Array: {
        json out = json::array();
        for (const auto& item : value.items) out.push_back(library_json(item));
        return out;
    }
    case Kind::Object: {
        json out = json::object();
        for (const auto& [key, member] : value.members) out[key] = library_json(member);
        return out;
    }
    }
    return nullptr;
}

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
        if (!is_file && call.command != "message") return false;
        if (runtime.automation) {
            answer_from_queue(call);
            return true;
        }
        Window* parent = runtime.platform.find_window(call.window_label);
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
            const reader::Value* answer = call.args.find("answer");
            answers_.push_back(answer ? library_json(*answer) : json(nullptr));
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
    void answer_from_queue(Invocation& call) {
        // Checked as the native path would check them, so a malformed call fails in tests too.
        if (call.command == "message") message_request(call.args);
        else file_request(call.args, call.command == "save");
        requests_.push_back(json{{"command", call.command}, {"args", library_json(call.args.object())}});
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
