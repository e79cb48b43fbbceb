#include "shell/gtk/dialogs.h"

#include <filesystem>

namespace corvanta::shell::gtk {

namespace {

namespace fs = std::filesystem;

GtkMessageType message_type(MessageLevel level) {
    switch (level) {
        case MessageLevel::Error: return GTK_MESSAGE_ERROR;
        case MessageLevel::Warning: return GTK_MESSAGE_WARNING;
        case MessageLevel::Info: return GTK_MESSAGE_INFO;
    }
    return GTK_MESSAGE_INFO;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const FileFilter& filter : filters) {
        GtkFileFilter* gtk_filter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
        for (const std::string& extension : filter.extensions) {
            gtk_file_filter_add_pattern(gtk_filter, ("*." + extension).c_str());
        }
        gtk_file_chooser_add_filter(chooser, gtk_filter);
    }
}

void apply_default_path(GtkFileChooser* chooser, const FileDialogRequest& request) {
    if (!request.default_path) return;
    const fs::path path(*request.default_path);
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        gtk_file_chooser_set_current_folder(chooser, path.c_str());
        return;
    }
    if (path.has_parent_path() && fs::is_directory(path.parent_path(), ec)) {
        gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
    }
    if (request.save) gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    else if (fs::exists(path, ec)) gtk_file_chooser_set_filename(chooser, path.c_str());
}

struct FileDialogJob {
    GtkFileChooserNative* dialog;
    std::function<void(FileDialogResult)> done;
};

void on_file_response(GtkNativeDialog* dialog, gint response, gpointer raw) {
    auto* job = static_cast<FileDialogJob*>(raw);
    FileDialogResult result;
    if (response == GTK_RESPONSE_ACCEPT) {
        std::vector<std::string> paths;
        GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
        for (GSList* item = files; item; item = item->next) {
            paths.emplace_back(static_cast<char*>(item->data));
            g_free(item->data);
        }
        g_slist_free(files);
        result = std::move(paths);
    }
    auto done = std::move(job->done);
    g_object_unref(job->dialog);
    delete job;
    done(std::move(result));
}

}  // namespace

void show_file_dialog(GtkWindow* parent, const FileDialogRequest& request, std::function<void(FileDialogResult)> done) {
    const GtkFileChooserAction action = request.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                        : request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                            : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(request.title.empty() ? nullptr : request.title.c_str(),
                                                               parent, action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, request.multiple);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.save);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    add_filters(chooser, request.filters);
    apply_default_path(chooser, request);
    auto* job = new FileDialogJob{dialog, std::move(done)};
    g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), job);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

namespace {

GtkWidget* new_message_dialog(GtkWindow* parent, MessageLevel level, const std::string& title,
                              const std::string& text, const std::optional<std::string>& ok_label) {
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, message_type(level),
                                               ok_label ? GTK_BUTTONS_NONE : GTK_BUTTONS_OK, "%s", text.c_str());
    if (ok_label) gtk_dialog_add_button(GTK_DIALOG(dialog), ok_label->c_str(), GTK_RESPONSE_OK);
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    return dialog;
}

void on_message_response(GtkDialog* dialog, gint, gpointer raw) {
    auto* done = static_cast<std::function<void()>*>(raw);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    (*done)();
    delete done;
}

}  // namespace

void show_message_dialog(GtkWindow* parent, const MessageDialogRequest& request, std::function<void()> done) {
    GtkWidget* dialog = new_message_dialog(parent, request.kind, request.title, request.message, request.ok_label);
    g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), new std::function<void()>(std::move(done)));
    gtk_widget_show_all(dialog);
}

void run_message_box(GtkWindow* parent, MessageLevel level, const std::string& title, const std::string& text) {
    GtkWidget* dialog = new_message_dialog(parent, level, title, text, std::nullopt);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

}  // namespace corvanta::shell::gtk
