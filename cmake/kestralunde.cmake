# Helpers shared by the folders' CMakeLists.

# Sources of a folder without its tests.
function(kl_sources out dir)
  file(GLOB all CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  list(FILTER all EXCLUDE REGEX "_test\\.cpp$")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Test sources of a folder.
function(kl_tests out dir)
  file(GLOB all CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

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

# The game code. Shared folders form kl_game; render/cga and render/ega
# each form the drawing of one build. They are object libraries, so a
# program links the shared objects with exactly one adapter's objects.
macro(kl_game_library)
  set(_shared)
  set(_shared_tests)
  foreach(dir IN ITEMS flow platform world play render)
    kl_sources(s ${dir})
    kl_tests(t ${dir})
    list(APPEND _shared ${s})
    list(APPEND _shared_tests ${t})
  endforeach()
  kl_sources(_cga render/cga)
  kl_sources(_ega render/ega)
  kl_tests(_cga_tests render/cga)
  kl_tests(_ega_tests render/ega)

  set(_game ${_shared})
  foreach(lib IN ITEMS game cga ega)
    add_library(kl_${lib} OBJECT ${_${lib}})
    target_include_directories(kl_${lib} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(kl_${lib} PUBLIC kl_pc)
  endforeach()

  # Shared tests run against the CGA build's drawing; the EGA build's own
  # tests against its drawing.
  kl_test_program(game_tests SOURCES ${_shared_tests} ${_cga_tests}
    LIBS kl_game kl_cga kl_pc kl_host)
  kl_test_program(game_tests_ega SOURCES ${_ega_tests}
    LIBS kl_game kl_ega kl_pc kl_host)
endmacro()
