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
# A faster linker where the host has one: the sanitizer builds link some forty large programs.
include(CheckLinkerFlag)
foreach(linker lld gold)
  check_linker_flag(CXX -fuse-ld=${linker} TUKS_HAS_LD_${linker})
  if(TUKS_HAS_LD_${linker})
    target_link_options(tuks_options INTERFACE -fuse-ld=${linker})
    break()
  endif()
endforeach()
target_link_libraries(tuks_options INTERFACE Threads::Threads)
if(TUKS_SANITIZE)
  target_compile_options(tuks_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  # UBSan's runtime linked in: as a shared library its six megabytes of writable data are scanned
  # by LeakSanitizer at every exit, which faulted in some 1,200 pages per test process (a fifth of
  # an empty test run's processor time). (Clang links its sanitizer runtimes statically already and
  # does not know the option.)
  target_link_options(tuks_options INTERFACE -fsanitize=address,undefined
                      $<$<CXX_COMPILER_ID:GNU>:-static-libubsan>)
  target_compile_definitions(tuks_options INTERFACE TUKS_ASAN=1)
  # Line tables are all a sanitizer report needs to name files and lines; full debug information
  # doubles the compile time of the sanitizer build. -O1 keeps the instrumented code fast enough for
  # the tests at two thirds of -O2's compile time. (Set as the configuration's flags, so that a
  # target's own -O0 still comes last.)
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
endif()

if(TUKS_TSAN)
  # ThreadSanitizer, for real-time runs and the threaded tests (not part of ./test; see
  # scripts/tsan).
  target_compile_options(tuks_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer -g1)
  target_link_options(tuks_options INTERFACE -fsanitize=thread)
  target_compile_definitions(tuks_options INTERFACE TUKS_TSAN=1)
endif()

# Writes <file> only when its text changes, so that a configure with nothing changed leaves the
# generated files' times alone and rebuilds nothing.
function(tuks_write_if_changed file text)
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()

# Registers every GoogleTest case of <executable> as its own CTest test, named Suite.Case, so that no
# global state leaks from one case into the next. The cases are listed when ctest runs, not at build
# time, so building does not run the sanitizer-instrumented programs.
#
# Each case may take at most TUKS_TEST_TIMEOUT seconds, so that a deadlock fails its case quickly
# instead of holding the run; the cases known to be slow (below) get TUKS_SLOW_TEST_TIMEOUT. (The
# slowest case took 16 s under the sanitizers on two cores, 31 s on a machine loaded by eight builds.
# The slow ones include whole-program cases that walk the road twice: 100 s alone on eight cores,
# past 240 s beside the rest of the suite on a loaded machine; the whole road of a new game, once,
# took 380 s beside a few builds and 690 s beside a full build on eight cores; grown to a house, a
# job and a wall, 1841 s on eight cores loaded by eight builds.)
set(TUKS_TEST_TIMEOUT 60)
set(TUKS_SLOW_TEST_TIMEOUT 2700)
# ThreadSanitizer (scripts/tsan) makes a case five to fifteen times slower, and the whole-program
# cases (the road, the months-long household, the death tests that run the game) took more than
# 240 s under it: the limits grow tenfold there, so that a slow case is not taken for a deadlock.
if(TUKS_TSAN)
  math(EXPR TUKS_TEST_TIMEOUT "${TUKS_TEST_TIMEOUT} * 10")
  math(EXPR TUKS_SLOW_TEST_TIMEOUT "${TUKS_SLOW_TEST_TIMEOUT} * 10")
endif()
set(TUKS_SLOW_TESTS
  AutonomyDeterminismTest.TwoRunsFromOneSeedChooseTheSameActions
  HouseholdLivesForMonths.EveryDayHasInteractionsNoTreeErrorsAndTwoRunsGiveTheSameBytes
  GXRasterizer.BatchedStagesGiveWhatTheScalarStageGives
  FlashTest.DamagedOrCutBundlesFailWithoutAnArchive
  ModelResourceTest.EveryTruncatedBodyFailsAndLeavesTheModelEmpty
  NgcRectTest.LongRectListSplitsIntoQuadListsOfSixteenBitCounts
  RunConfigurationDeathTest.TheRunReachesTheMainMenuAndStaysThere
  BootToMainMenuDeathTest.AColdBootReachesTheMainMenu
  MainMenuFrameDeathTest.TheMainMenuFrameEqualsTheGoldenPicture
  PersonCreationFrameDeathTest.ThePersonCreationFrameEqualsTheGoldenPicture
  FamilyCreationFrameDeathTest.TheFamilyCreationFrameEqualsTheGoldenPicture
  ScreenTextsDeathTest.TheScreensShowTheirWordsInEnglish
  ScreenTextsDeathTest.TheScreensShowTheirWordsInFrench
  ScreenTextsDeathTest.LiveModeShowsThePanelItsMoodletsAndANotification
  ScreenTextsDeathTest.TheTownViewFlagsTheTownsLots
  ScreenTextsDeathTest.ThePersonMenuShowsTheSelectedTuksNeeds
  ScreenTextsDeathTest.TheBookshelfOpensTheBookstoreWithTheSampleBooks
  BuildBuyFrameDeathTest.TheBuyCatalogueShowsThePlantsAndAChoiceTakesOneInHand
  MainMenuWindowDeathTest.TheWindowShowsTheMainMenuAndItsPressMovesTheFlowOn
  AutoMapRemoteDeathTest.ASecondRemoteBecomesPlayerZerosInTheMainMenu
  PointerClickWindowDeathTest.AMouseClickOnTheSelectedTukOpensItsPieMenu
  ScreenTextsDeathTest.ALanguageWithoutTextsShowsEachMissingTextAsItsKey
  MainRoadTest.TheFlowLoadsSlotOneAndTheHouseholdLivesOnItsOwn
  MainRoadTest.TwoRunsGiveTheSameFramesSoundLogAndSaveFiles
  MainRoadTest.ThePauseMenuSavesIntoSlotTwoQuitsAndSlotTwoLoadsBack
  StickSteeringTest.TheStickRunsTheSelectedTukTowardsTheCameraAndWalksItBack
  ShellRoadTest.TheFurnishedCottageIsBuiltOnTheEmptyLotAndPaidFor
  WholeRoadTest.ANewHouseholdMovesInFurnishesItsLotLivesSavesAndLoadsBack
  WholeRoadSaveTest.TheSavedHouseholdLoadsBackFieldEqual
  WholeRoadSaveTest.TwoRunsGiveTheSameFramesSoundLogAndSaveFiles)
# Test programs whose suites each run in one process instead of one process per case: a case
# process costs some 0.1 s of processor time before and after its case (the sanitizers' start-up
# and LeakSanitizer's exit scan), more than most cases take. A program joins this list only when
# its cases leave no global state behind that another case of the same suite sees:
# scripts/suite-process-check runs its cases each in a process of their own and then together
# (TUKS_CHECK_PER_SUITE=1: one process per suite, as here) in shuffled orders, and the results must
# agree. Leaks are still found (at the suite's exit, with the allocating case's stack).
#
# A program of the list may keep some of its suites at one process per case: the variable
# <program>_CASE_PROCESS_SUITES below names them (as --gtest_filter takes them before ".*"), each
# one a suite whose cases the check found disagreeing when they share a process, with the reason.
# The program's other suites still share a process each. (ctest warns of a named suite that the
# program no longer has.)
set(TUKS_SUITE_PROCESS_TESTS
  platform_ax_test platform_dvd_test platform_gx_test platform_libc_test platform_mtx_test
  platform_nand_test platform_sc_test platform_tpl_test platform_vi_test platform_wpad_test
  base_test base_core_test base_file_test base_memory_test base_stream_test base_thread_test
  engine_core_test engine_effects_test engine_resource_test engine_utility_test
  game_audio_test game_interactor_test game_simulator_goals_test game_simulator_needs_test
  game_simulator_objects_test game_simulator_persons_test game_simulator_routing_test
  game_simulator_social_test game_simulator_vm_test game_statemachine_test
  ui_host_test ui_player_test ui_targets_test
  tools_arrayres_test tools_bigfile_test tools_familyres_test tools_houseres_test tools_iff_test
  tools_kelasm_test tools_sampledata_test
  platform_os_test engine_ngc_test engine_graphics_test ui_core_test game_simulator_files_test
  game_app_test
  platform_home_test platform_host_test platform_thp_test game_level_test
  game_world_instances_test program_heaps_test tests_test tests_baddata_test tests_live_test
  tools_animation_test tools_dataresources_test tools_kelmovie_test tools_layercheck_test
  tools_locfiles_test tools_objdb_test tools_quickdata_test tools_resindex_test tools_soundfx_test
  tools_soundtrack_test)
# The arenas are made once per process, at the memory factor of the first query; a case that runs
# the host with another factor first leaves them sized for it.
set(platform_os_test_CASE_PROCESS_SUITES ArenaTest)
# The stereo stream's samples are not found where they belong in the capture after both other music
# cases ran before it in the same process (cause not found yet).
set(engine_ngc_test_CASE_PROCESS_SUITES AudioMusicTest)
# These start the resource loader in a second host run of the process, and that run stops with
# no file creator for what it opens: the first run's end emptied the file system's creators, and
# the file system, still marked started, does not register them all again.
set(engine_graphics_test_CASE_PROCESS_SUITES ModelHierarchyTest ShaderLoaderTest)
set(ui_core_test_CASE_PROCESS_SUITES LoadingScreenTest)
# The power-loss case is a death test whose child runs the game's threads: after the suite's
# earlier cases the process holds their host threads, and forking such a process is unsafe
# (ThreadSanitizer refuses it outright: "starting new threads after multi-threaded fork").
# The family- and person-creation screens' cases each run the resource loader in a host run of
# their own (the file system's limit above).
set(ui_targets_test_CASE_PROCESS_SUITES SaveGameTargetTest CreateAFamilyTargetTest CreateATukTargetTest)
# The same: each case loads models, shaders and levels through a loader of its own host run.
set(game_level_test_CASE_PROCESS_SUITES StaticModelTest LevelManagerTest LevelGoldenTest
    LightingGoldenTest HouseLightingTest LevelRaycastTest RainEffectTest)
# The same: each case draws through a resource loader of its own host run.
set(game_interactor_test_CASE_PROCESS_SUITES BluePrintGridTest InteractorVisualizerTest KarmaRayTest)
# The options and the unlocks live in one instance for the process: a case that reads a file
# leaves its unlocks for the next.
set(game_simulator_files_test_CASE_PROCESS_SUITES SharedOptionsFileTest SharedOptionsManager)
# The reset code a case leaves is the next case's start: a warm start where a cold one is meant.
set(game_app_test_CASE_PROCESS_SUITES ETuksAppInitTest)
# ./test looks for the window cases by name (Suite.Case) to start the virtual display they need.
set(platform_host_test_CASE_PROCESS_SUITES HostWindowTest)
include(GoogleTest)
function(tuks_add_gtests executable)
  # Every case starts its own process: a position-dependent test program starts in two thirds of
  # the time, since the loader has no relocations to apply.
  target_link_options(${executable} PRIVATE -no-pie)
  if(executable IN_LIST TUKS_SUITE_PROCESS_TESTS)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${executable}_suites.cmake)
    tuks_write_if_changed(${script} "include(${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake)
tuks_add_suite_tests(\"${CMAKE_CURRENT_BINARY_DIR}/${executable}\" \"${CMAKE_CURRENT_BINARY_DIR}\"
  ${executable} ${TUKS_TEST_TIMEOUT} ${TUKS_SLOW_TEST_TIMEOUT} SLOW ${TUKS_SLOW_TESTS}
  CASE_PROCESS ${${executable}_CASE_PROCESS_SUITES})
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
    return()
  endif()
  gtest_discover_tests(${executable} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${TUKS_TEST_TIMEOUT} LABELS ${executable})
  # The cases are only known when ctest lists them: a script included after the listing gives the
  # slow ones found in this program their longer limit, and a high cost, so that a run without
  # timings from an earlier one (a clean tree) starts them first instead of ending on them.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${executable}_timeouts.cmake)
  # (The listing leaves the program's case names in <executable>_TESTS.)
  tuks_write_if_changed(${script} "set(slow ${TUKS_SLOW_TESTS})
foreach(name IN LISTS ${executable}_TESTS)
  list(FIND slow \"\${name}\" at)
  if(at GREATER -1)
    set_tests_properties(\"\${name}\" PROPERTIES TIMEOUT ${TUKS_SLOW_TEST_TIMEOUT} COST 1000)
  endif()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# The module graph (which folders feed which library, and each library's dependencies) is collected
# as the folders are added and written to <build>/modules.txt, which tools/layercheck reads to check
# that includes follow the layers and that libraries form no cycle.
set_property(GLOBAL PROPERTY TUKS_MODULE_GRAPH "")
#   tuks_record_module(<kind> <name> <values>...): one line "<kind> <name> <values...>".
function(tuks_record_module kind name)
  list(JOIN ARGN " " values)
  set_property(GLOBAL APPEND PROPERTY TUKS_MODULE_GRAPH "${kind} ${name} ${values}")
endfunction()

# The calling folder's test executable <name>_test from its *_test.cpp files, linked to <library>.
function(tuks_folder_tests name library)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  tuks_record_module(testdeps ${folder} ${ARGN})
  if(TUKS_TESTS AND test_sources)
    add_executable(${name}_test ${test_sources})
    target_link_libraries(${name}_test PRIVATE ${library} ${ARGN} GTest::gtest GTest::gtest_main
                          GTest::gmock)
    # Test code is compiled without optimisation: the code under test keeps its own flags, and
    # optimising GoogleTest's assertion macros costs three times the compile time for nothing.
    target_compile_options(${name}_test PRIVATE -O0)
    if(TUKS_SANITIZE)
      # The test code itself takes the sanitizers' lighter checks: UBSan's null, alignment and
      # pointer-overflow checks and ASan's use-after-scope poisoning, instrumented at every access
      # and every local of unoptimised template-heavy assertion code, more than doubled its compile
      # time. Bounds, use-after-free, leaks and the other undefined-behaviour checks stay, and the
      # libraries under test keep every check.
      target_compile_options(${name}_test PRIVATE -fno-sanitize=null,alignment,pointer-overflow
                             -fno-sanitize-address-use-after-scope)
    endif()
    set_target_properties(${name}_test PROPERTIES UNITY_BUILD_BATCH_SIZE ${TUKS_TEST_UNITY_BATCH})
    tuks_add_gtests(${name}_test)
  endif()
endfunction()

# The calling folder's library sources: every *.cpp but the *_test.cpp files.
function(tuks_folder_sources out)
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(test_sources)
    list(REMOVE_ITEM all_sources ${test_sources})
  endif()
  set(${out} ${all_sources} PARENT_SCOPE)
endfunction()

#   tuks_module(<target> [DEPS <targets or libraries>...] [TEST_DEPS <...>])
#
# Builds the library <target> from every *.cpp of the calling folder except the *_test.cpp files, and,
# when tests are on, one GoogleTest executable <target>_test from the *_test.cpp files, each case
# registered with CTest. Files are globbed, so adding a source or a test needs no change here. A folder
# without sources (headers only) still becomes a static library.
function(tuks_module target)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  tuks_folder_sources(lib_sources)
  if(NOT lib_sources)
    set(lib_sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    tuks_write_if_changed(${lib_sources} "// no sources yet\n")
  endif()
  add_library(${target} STATIC ${lib_sources})
  target_link_libraries(${target} PUBLIC tuks_options ${M_DEPS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(TUKS_SANITIZE AND folder MATCHES "^tools/")
    # The writers make small test files: unoptimised, they compile four times faster.
    target_compile_options(${target} PRIVATE -O0)
  endif()
  tuks_record_module(library ${target} ${folder})
  tuks_record_module(deps ${target} ${M_DEPS})
  tuks_folder_tests(${target} ${target} ${M_TEST_DEPS})
endfunction()

#   tuks_module_part(<target> TESTS <name> [DEPS <...>] [TEST_DEPS <...>])
#
# Folders that depend on each other form one library: the calling folder's sources join <target>
# (made by tuks_module in a folder added earlier), its DEPS join the library's, and its tests become
# the executable <name>_test.
function(tuks_module_part target)
  cmake_parse_arguments(M "" "TESTS" "DEPS;TEST_DEPS" ${ARGN})
  tuks_folder_sources(lib_sources)
  if(lib_sources)
    target_sources(${target} PRIVATE ${lib_sources})
  endif()
  if(M_DEPS)
    target_link_libraries(${target} PUBLIC ${M_DEPS})
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  tuks_record_module(library ${target} ${folder})
  tuks_record_module(deps ${target} ${M_DEPS})
  tuks_folder_tests(${M_TESTS} ${target} ${M_TEST_DEPS})
endfunction()

# Writes the collected module graph; called once, after every folder was added.
function(tuks_write_module_graph)
  get_property(lines GLOBAL PROPERTY TUKS_MODULE_GRAPH)
  list(JOIN lines "\n" text)
  tuks_write_if_changed(${PROJECT_BINARY_DIR}/modules.txt "${text}\n")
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
