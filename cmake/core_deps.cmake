# Libraries the headless core needs beyond SQLite and JSON.
# The shell core decompresses the embedded page when it serves it.
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)
target_link_libraries(corvanta_core PUBLIC PkgConfig::BROTLI)
