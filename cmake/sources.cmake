# What the libraries are made of, for both builds: the native one
# (CMakeLists.txt) and the page's (host/web/CMakeLists.txt, a project of its
# own built with emscripten). Both take their lists from here, so that a
# file added to a folder is in both.

# The source tree's top, whichever project includes this.
get_filename_component(KL_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Sources of a folder (from the top) without its tests.
function(kl_sources out dir)
  file(GLOB all CONFIGURE_DEPENDS "${KL_ROOT}/${dir}/*.cpp")
  list(FILTER all EXCLUDE REGEX "_test\\.cpp$")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Test sources of a folder.
function(kl_tests out dir)
  file(GLOB all CONFIGURE_DEPENDS "${KL_ROOT}/${dir}/*_test.cpp")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# The game: its shared folders, and each build's drawing folder
# (render/cga, render/ega).
set(KL_GAME_FOLDERS flow platform world play render)
set(KL_ADAPTERS cga ega)

# kl_pc: the virtual PC.
function(kl_pc_library)
  kl_sources(s pc)
  add_library(kl_pc STATIC ${s})
  target_include_directories(kl_pc PUBLIC "${KL_ROOT}")
endfunction()

# kl_game (the shared logic) and kl_cga, kl_ega (each build's drawing), as
# libraries of `type`: a program links kl_game with exactly one of the
# others.
function(kl_game_libraries type)
  set(shared)
  foreach(dir IN LISTS KL_GAME_FOLDERS)
    kl_sources(s ${dir})
    list(APPEND shared ${s})
  endforeach()
  add_library(kl_game ${type} ${shared})
  foreach(adapter IN LISTS KL_ADAPTERS)
    kl_sources(s render/${adapter})
    add_library(kl_${adapter} ${type} ${s})
  endforeach()
  foreach(lib IN ITEMS game ${KL_ADAPTERS})
    target_include_directories(kl_${lib} PUBLIC "${KL_ROOT}")
    target_link_libraries(kl_${lib} PUBLIC kl_pc)
  endforeach()
endfunction()

# What every host shares and the headless host: host/ and host/headless,
# but the PNG writer, which is a library of its own natively (kl_png) and
# the page's own there (host/web/shots.cpp keeps its pictures).
function(kl_host_sources out)
  kl_sources(common host)
  list(REMOVE_ITEM common "${KL_ROOT}/host/png.cpp")
  kl_sources(headless host/headless)
  set(${out} ${common} ${headless} PARENT_SCOPE)
endfunction()

# The page's own host (host/web), without its programs' main and the
# build's step that lists the keys (page_keys.cpp).
function(kl_page_host_sources out)
  kl_sources(s host/web)
  list(REMOVE_ITEM s "${KL_ROOT}/host/web/web_program.cpp" "${KL_ROOT}/host/web/page_keys.cpp")
  set(${out} ${s} PARENT_SCOPE)
endfunction()
