# The GTK/WebKitGTK program build/corvanta, the page-embedding step, and the GTK functional tests.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)

add_executable(embed_assets tools/embed_assets.cpp)
target_link_libraries(embed_assets PRIVATE PkgConfig::BROTLI PkgConfig::GLIB)

set(CORVANTA_PAGE_DIR ${CMAKE_SOURCE_DIR}/web/dist)
set(CORVANTA_WINDOW_ICON ${CMAKE_SOURCE_DIR}/icons/32x32.rgba)
set(CORVANTA_EMBEDDED_CPP ${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
# Vite rewrites index.html on every build, so it stands for the whole output folder.
add_custom_command(
  OUTPUT ${CORVANTA_EMBEDDED_CPP}
  COMMAND embed_assets ${CORVANTA_PAGE_DIR} ${CORVANTA_WINDOW_ICON} ${CORVANTA_EMBEDDED_CPP}
  DEPENDS embed_assets ${CORVANTA_PAGE_DIR}/index.html ${CORVANTA_WINDOW_ICON}
  COMMENT "Embedding the built page (web/dist)"
  VERBATIM)

file(GLOB GTK_SHELL_SOURCES CONFIGURE_DEPENDS src/shell/gtk/*.cpp)
add_library(corvanta_gtk STATIC ${GTK_SHELL_SOURCES} src/program.cpp)
target_include_directories(corvanta_gtk PUBLIC src)
target_compile_options(corvanta_gtk PRIVATE -Wall -Wextra)
target_link_libraries(corvanta_gtk PUBLIC corvanta_core PkgConfig::GTK3 PkgConfig::WEBKIT)

add_executable(corvanta src/main.cpp ${CORVANTA_EMBEDDED_CPP})
target_compile_options(corvanta PRIVATE -Wall -Wextra)
target_link_libraries(corvanta PRIVATE corvanta_gtk)
set_target_properties(corvanta PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# GTK functional tests open real windows, each under its own Xvfb display and window manager.
if(CORVANTA_TESTS)
  find_package(GTest REQUIRED)
  file(GLOB GTK_TESTS CONFIGURE_DEPENDS tests/gtk/*_test.cpp)
  file(GLOB GTK_TEST_SUPPORT CONFIGURE_DEPENDS tests/gtk/support/*.cpp)
  foreach(test_src ${GTK_TESTS})
    get_filename_component(test_name ${test_src} NAME_WE)
    add_executable(${test_name} ${test_src} ${GTK_TEST_SUPPORT})
    target_include_directories(${test_name} PRIVATE tests/gtk/support tests/support tests/unit/shell)
    target_link_libraries(${test_name} PRIVATE corvanta_gtk corvanta_test_support GTest::gtest_main PkgConfig::BROTLI)
    target_compile_definitions(${test_name} PRIVATE CORVANTA_WINDOW_ICON="${CORVANTA_WINDOW_ICON}")
    add_test(NAME ${test_name}
      COMMAND ${CMAKE_SOURCE_DIR}/tests/gtk/with_display.sh $<TARGET_FILE:${test_name}>)
    set_tests_properties(${test_name} PROPERTIES TIMEOUT 120)
  endforeach()
endif()
