# libFuzzer targets; configure a separate build folder with clang:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCORVANTA_FUZZ=ON \
#     -DCORVANTA_GTK=OFF -DCORVANTA_BENCH=OFF -DCORVANTA_TESTS=OFF
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "CORVANTA_FUZZ needs clang (CC=clang CXX=clang++)")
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
