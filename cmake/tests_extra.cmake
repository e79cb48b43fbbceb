# The child program that the crash-consistency test kills at random moments.
add_executable(crash_child tests/unit/commands/crash_child.cpp)
target_link_libraries(crash_child PRIVATE corvanta_core)
if(TARGET crash_consistency_test)
  add_dependencies(crash_consistency_test crash_child)
  target_compile_definitions(crash_consistency_test PRIVATE
    CORVANTA_CRASH_CHILD="$<TARGET_FILE:crash_child>")
endif()
