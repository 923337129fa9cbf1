# Fuzz targets of the parsers of outside data: tests/fuzz/<name>_fuzz.cpp
# becomes the program fuzz_<name>.
#
# Every build links them with a plain seed runner (tests/fuzz/FuzzMain.cpp),
# and CTest runs each on its seeds (tests/fuzz/seeds.txt), so any compiler
# checks the seeds on every run. Configured with -DTK_FUZZ=ON and clang (see
# scripts/fuzz.sh, which also puts the sanitizers and the fuzzer's coverage
# into the engine) they are libFuzzer programs instead; CTest then leaves them
# alone.

option(TK_FUZZ "Build the fuzz targets as libFuzzer programs (clang only)" OFF)
if(TK_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TK_FUZZ needs clang (libFuzzer)")
endif()

add_library(tk_fuzzsupport STATIC tests/fuzz/FuzzSupport.cpp tests/support/MemoryFiles.cpp)
target_include_directories(tk_fuzzsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/fuzz)
target_link_libraries(tk_fuzzsupport PUBLIC TallowKiln)

# The seed arguments of each target, from the manifest.
file(STRINGS ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds.txt tk_fuzz_manifest)
foreach(line IN LISTS tk_fuzz_manifest)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  separate_arguments(words UNIX_COMMAND "${line}")
  list(POP_FRONT words target root)
  string(REPLACE "$src" "${CMAKE_SOURCE_DIR}" root "${root}")
  string(REPLACE "$build" "${CMAKE_BINARY_DIR}" root "${root}")
  list(JOIN words "," endings)
  list(APPEND TK_FUZZ_SEEDS_${target} "--ext=${endings}" "${root}")
endforeach()

# The targets of the game's own files: they link the game and the headless
# program of the tests (the level and menu they read in), and read the data
# set of the normal build when their own build has none (scripts/fuzz.sh).
set(TK_GAME_FUZZ_TARGETS profile records snapshot)

file(GLOB TK_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
set(TK_FUZZ_TARGETS)
foreach(src ${TK_FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${name})
  if(NOT TK_FUZZ_SEEDS_${name})
    message(FATAL_ERROR "fuzz target ${name} has no seeds in tests/fuzz/seeds.txt")
  endif()
  if(TK_FUZZ)
    add_executable(fuzz_${name} ${src})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${name} ${src} ${CMAKE_SOURCE_DIR}/tests/fuzz/FuzzMain.cpp)
    add_test(NAME fuzz_${name}_seeds COMMAND fuzz_${name} ${TK_FUZZ_SEEDS_${name}})
    set_tests_properties(fuzz_${name}_seeds PROPERTIES LABELS "fuzz_seeds")
    if(TARGET data_packed)
      # The seeds include the game's own files.
      add_dependencies(fuzz_${name} data_packed)
    endif()
  endif()
  target_link_libraries(fuzz_${name} PRIVATE tk_fuzzsupport)
  if(name IN_LIST TK_GAME_FUZZ_TARGETS)
    target_link_libraries(fuzz_${name} PRIVATE tk_testsupport PkgConfig::SDL2 PkgConfig::EPOXY)
  elseif(name STREQUAL "words")
    # The command line is the game's own (game/level).
    target_link_libraries(fuzz_${name} PRIVATE PalmsteadGame)
  endif()
  list(APPEND TK_FUZZ_TARGETS fuzz_${name})
endforeach()
add_custom_target(fuzz_targets DEPENDS ${TK_FUZZ_TARGETS})
