# libFuzzer targets; configure a separate build folder with clang:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCORVANTA_FUZZ=ON \
#     -DCORVANTA_GTK=OFF -DCORVANTA_BENCH=OFF -DCORVANTA_TESTS=OFF
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "CORVANTA_FUZZ needs clang (CC=clang CXX=clang++)")
endif()

# clang with libstdc++ cannot instantiate std::pair<std::string, json::Value> while Value is
# still an aggregate; until the header declares its default constructor, build against a copy
# that does.
set(_reader_header ${CMAKE_SOURCE_DIR}/src/json/reader.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_reader_header})
file(READ ${_reader_header} _reader_text)
set(_value_line "    bool is_null() const noexcept { return kind == Kind::Null; }")
string(FIND "${_reader_text}" "Value() = default;" _has_constructor)
string(FIND "${_reader_text}" "${_value_line}" _has_anchor)
if(_has_constructor EQUAL -1 AND NOT _has_anchor EQUAL -1)
  string(REPLACE "${_value_line}" "    Value() = default;\n${_value_line}" _reader_text "${_reader_text}")
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-include/json/reader.h "${_reader_text}")
  target_include_directories(corvanta_core BEFORE PUBLIC ${CMAKE_BINARY_DIR}/fuzz-include)
endif()

set(CORVANTA_FUZZ_SANITIZERS "address,undefined")
target_compile_options(corvanta_core PRIVATE
  -fsanitize=fuzzer-no-link,${CORVANTA_FUZZ_SANITIZERS} -fno-sanitize-recover=undefined)

add_executable(dispatch_fuzz tests/fuzz/dispatch_fuzz.cpp tests/support/fake_app.cpp)
target_include_directories(dispatch_fuzz PRIVATE tests/support)
target_compile_options(dispatch_fuzz PRIVATE
  -fsanitize=fuzzer,${CORVANTA_FUZZ_SANITIZERS} -fno-sanitize-recover=undefined)
target_link_options(dispatch_fuzz PRIVATE -fsanitize=fuzzer,${CORVANTA_FUZZ_SANITIZERS})
target_link_libraries(dispatch_fuzz PRIVATE corvanta_core)
