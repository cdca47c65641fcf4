# Helpers shared by the folders' CMakeLists. The source lists are the
# page's too (sources.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/sources.cmake")

# A GoogleTest program registered with CTest. Tests find the data folder
# and the source tree through these two definitions.
function(kl_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KL_DATA_DIR="${KL_DATA_DIR}" KL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "KL_DATA_DIR=${KL_DATA_DIR}")
endfunction()

# The game code: kl_game, kl_cga and kl_ega (sources.cmake) as object
# libraries, so a program links the shared objects with exactly one
# adapter's objects, and their tests.
macro(kl_game_library)
  kl_game_libraries(OBJECT)
  set(_shared_tests)
  foreach(dir IN LISTS KL_GAME_FOLDERS)
    kl_tests(t ${dir})
    list(APPEND _shared_tests ${t})
  endforeach()
  kl_tests(_cga_tests render/cga)
  kl_tests(_ega_tests render/ega)

  # Shared tests run against the CGA build's drawing; the EGA build's own
  # tests against its drawing.
  kl_test_program(game_tests SOURCES ${_shared_tests} ${_cga_tests}
    LIBS kl_game kl_cga kl_pc kl_host)
  kl_test_program(game_tests_ega SOURCES ${_ega_tests}
    LIBS kl_game kl_ega kl_pc kl_host)
endmacro()
