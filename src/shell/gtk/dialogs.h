#pragma once
// Native dialogs: file choosers, message boxes.
#include <gtk/gtk.h>

#include <functional>

#include "shell/platform.h"

namespace corvanta::shell::gtk {

void show_file_dialog(GtkWindow* parent, const FileDialogRequest& request, std::function<void(FileDialogResult)> done);
void show_message_dialog(GtkWindow* parent, const MessageDialogRequest& request, std::function<void()> done);

// Blocks until the user closes the box.
void run_message_box(GtkWindow* parent, MessageLevel level, const std::string& title, const std::string& text);

}  // namespace corvanta::shell::gtk
