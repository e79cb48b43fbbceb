// Shared helpers for the native tests live beside this file.
