# Build rules shared by every folder.
#
#   tuks_module(<target> [DEPS <targets or libraries>...] [TEST_DEPS <...>])
#
# Builds the library <target> from every *.cpp of the calling folder except the *_test.cpp files, and,
# when tests are on, one GoogleTest executable <target>_test from the *_test.cpp files, registered
# with CTest. Files are globbed, so adding a source or a test needs no change here. A folder without
# sources (headers only) still becomes a static library.

set(TUKS_WARNINGS -Wall -Wextra -Wno-unused-parameter -Werror=return-type)
# Results must not depend on the compiler fusing float operations.
set(TUKS_FLOAT_FLAGS -ffp-contract=off -fno-fast-math)
# The named heaps hand out 8-byte aligned blocks, as on the console: types that need more alignment
# take the aligned allocation operators.
set(TUKS_ALIGN_FLAGS -faligned-new=8)

add_library(tuks_options INTERFACE)
target_compile_options(tuks_options INTERFACE ${TUKS_WARNINGS} ${TUKS_FLOAT_FLAGS}
                       $<$<COMPILE_LANGUAGE:CXX>:${TUKS_ALIGN_FLAGS}>)
target_include_directories(tuks_options INTERFACE ${PROJECT_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(tuks_options INTERFACE Threads::Threads)
if(TUKS_SANITIZE)
  target_compile_options(tuks_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(tuks_options INTERFACE -fsanitize=address,undefined)
  target_compile_definitions(tuks_options INTERFACE TUKS_ASAN=1)
  # Line tables are all a sanitizer report needs to name files and lines; full debug information
  # doubles the compile time of the sanitizer build.
  target_compile_options(tuks_options INTERFACE -g1)
endif()

if(TUKS_TSAN)
  # ThreadSanitizer, for real-time runs and the threaded tests (not part of ./test; see
  # scripts/tsan).
  target_compile_options(tuks_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer -g1)
  target_link_options(tuks_options INTERFACE -fsanitize=thread)
  target_compile_definitions(tuks_options INTERFACE TUKS_TSAN=1)
endif()

# Registers every GoogleTest case of <executable> as its own CTest test, named Suite.Case, so that no
# global state leaks from one case into the next. The cases are listed when ctest runs, not at build
# time, so building does not run the sanitizer-instrumented programs.
include(GoogleTest)
function(tuks_add_gtests executable)
  gtest_discover_tests(${executable} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 600 LABELS ${executable})
endfunction()

function(tuks_module target)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(lib_sources ${all_sources})
  if(test_sources)
    list(REMOVE_ITEM lib_sources ${test_sources})
  endif()
  if(NOT lib_sources)
    # Folders of headers only still get a static library, so that libraries of the foundation can
    # name each other in cycles (CMake allows cycles among static libraries only).
    set(lib_sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${lib_sources} "// no sources yet\n")
  endif()
  add_library(${target} STATIC ${lib_sources})
  target_link_libraries(${target} PUBLIC tuks_options ${M_DEPS})
  if(TUKS_TESTS AND test_sources)
    add_executable(${target}_test ${test_sources})
    target_link_libraries(${target}_test PRIVATE ${target} ${M_TEST_DEPS} GTest::gtest GTest::gtest_main
                          GTest::gmock)
    # Test code is compiled without optimisation: the code under test keeps its own flags, and
    # optimising GoogleTest's assertion macros costs three times the compile time for nothing.
    target_compile_options(${target}_test PRIVATE -O0)
    tuks_add_gtests(${target}_test)
  endif()
endfunction()

#   tuks_benchmark(<target> SOURCES <files>... DEPS <targets>...)
#
# A Google Benchmark program under bench/<name>/, built only with -DTUKS_BENCH=ON and never run by
# ./test.
function(tuks_benchmark target)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${B_SOURCES})
  target_link_libraries(${target} PRIVATE tuks_options ${B_DEPS} benchmark::benchmark)
endfunction()
