# The signed updater: its own library, linked only by the program and its tests.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

file(GLOB UPDATER_SOURCES CONFIGURE_DEPENDS src/updater/*.cpp)
add_library(corvanta_updater STATIC ${UPDATER_SOURCES})
target_include_directories(corvanta_updater PUBLIC src)
target_compile_options(corvanta_updater PRIVATE -Wall -Wextra)
target_compile_definitions(corvanta_updater PUBLIC CORVANTA_VERSION="${PROJECT_VERSION}")
target_link_libraries(corvanta_updater
  PUBLIC nlohmann_json::nlohmann_json
  PRIVATE PkgConfig::CURL PkgConfig::SODIUM PkgConfig::LIBZIP)

# The shell's updater plugin, on top of the core and the updater.
add_library(corvanta_updater_plugin STATIC src/shell/plugins/updater.cpp)
target_compile_options(corvanta_updater_plugin PRIVATE -Wall -Wextra)
target_link_libraries(corvanta_updater_plugin PUBLIC corvanta_core corvanta_updater)

# The program's start-up (in corvanta_gtk) registers it.
if(TARGET corvanta_gtk)
  target_link_libraries(corvanta_gtk PUBLIC corvanta_updater_plugin)
endif()

# The tests sign their own packages and serve them over loopback HTTPS.
if(CORVANTA_TESTS)
  find_program(CORVANTA_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(CORVANTA_PYTHON3 python3 REQUIRED)
  file(GLOB UPDATER_TESTS CONFIGURE_DEPENDS tests/unit/updater/*_test.cpp tests/unit/shell/updater_plugin_test.cpp)
  foreach(test_src ${UPDATER_TESTS})
    get_filename_component(test_name ${test_src} NAME_WE)
    target_sources(${test_name} PRIVATE tests/unit/updater/updater_fixture.cpp)
    target_link_libraries(${test_name} PRIVATE corvanta_updater_plugin PkgConfig::SODIUM PkgConfig::LIBZIP)
    target_include_directories(${test_name} PRIVATE tests/unit/updater tests/unit/shell)
    target_compile_definitions(${test_name} PRIVATE
      CORVANTA_PYTHON3="${CORVANTA_PYTHON3}"
      CORVANTA_HTTPS_SERVER="${CMAKE_SOURCE_DIR}/tests/unit/updater/https_server.py")
  endforeach()
endif()
