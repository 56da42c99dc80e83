# Fuzz harnesses, one per source file of tools/fuzz/.
#
# HESTIVA_FUZZ=ON (clang only) instruments the whole build for coverage and address/undefined
# checks and builds one libFuzzer program fuzz_<name> per harness (tools/fuzz.sh runs them).
# Coverage is not traced inside the standard library's templates (tools/fuzz/coverage_ignore.txt):
# their loops and comparisons are the same for every input and only slow the fuzzer down.
# A harness links the product's libraries, never their sources, so every file of a library is in
# the fuzz build as it is in every other.
#
# In every other build with the tests, each harness is linked instead with a plain driver
# (tools/fuzz/replay) as replay_<name>, and tests/ replays the seed corpora with it.
option(HESTIVA_FUZZ "Build the fuzz harnesses (needs clang)" OFF)
if(HESTIVA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "HESTIVA_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Under the sanitizers the standard library's small helpers look too large to inline and stay
  # calls at every key; a higher inlining threshold folds them into the program's own code (their
  # branches then count as the caller's coverage) and gives the reply-line harness about a sixth
  # more inputs a second.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      "SHELL:-mllvm -inline-threshold=1000"
                      -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tools/fuzz/coverage_ignore.txt)
  add_link_options(-fsanitize=address,undefined)
endif()

# hestiva_untraced_comparisons(<library> <file> ...): the fuzz build traces no comparisons in
# these files of the library (named without folder and extension); their branches are still
# covered. Called where the libraries are defined. A name that is no longer a source of the
# library stops the configuration in every build, so a renamed file cannot lose its setting
# unnoticed.
#
# Why: the screen model (the text grid, the item writer, the graphics primitives, where a reply
# stands on the screen) compares cursor positions, cell counts, codes and dots with the screen's
# own constants on every character and dot written, the number texts compare digits and the
# program's own templates, and the script host compares its key count at every key; tracing
# those comparisons (and the overflow checks on that arithmetic) teaches the fuzzer nothing and
# halves the speed of the whole-program harness. The reply line's file also splits a reply at
# commas and quotes, and the file reader a record at commas, quotes, blanks and line ends: single
# characters that mutation finds without help. The keyboard's own file only files presses and
# takes them from the queue (its comparisons are with the two kinds of key and the queue's
# state). The scan codes of the event keys, the reply editor and the number grammar stay traced:
# their comparisons with key codes and characters are what lead the fuzzer to the keys that
# matter.
function(hestiva_untraced_comparisons library)
  get_target_property(sources ${library} SOURCES)
  set(untraced)
  foreach(name ${ARGN})
    set(found)
    foreach(source ${sources})
      get_filename_component(stem ${source} NAME_WE)
      if(stem STREQUAL name)
        list(APPEND found ${source})
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "hestiva_untraced_comparisons: ${library} has no source file '${name}'")
    endif()
    list(APPEND untraced ${found})
  endforeach()
  if(HESTIVA_FUZZ)
    set_source_files_properties(${untraced} TARGET_DIRECTORY ${library}
                                PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
  endif()
endfunction()

# hestiva_fuzzers(HARNESSES <file> ... REPLAY <driver library> LIBRARIES <library> ...): a fuzz
# (or replay) program per harness file, linked with the libraries.
function(hestiva_fuzzers)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "REPLAY" "HARNESSES;LIBRARIES")
  foreach(harness ${arg_HARNESSES})
    get_filename_component(name ${harness} NAME_WE)
    if(HESTIVA_FUZZ)
      # A harness's own comparisons (bytes with 0 where a key press is made of them, results with
      # what they must be) teach the fuzzer nothing either.
      set_source_files_properties(${harness} PROPERTIES COMPILE_OPTIONS
                                  -fno-sanitize-coverage=trace-cmp)
      add_executable(fuzz_${name} ${harness})
      target_link_libraries(fuzz_${name} PRIVATE ${arg_LIBRARIES})
      target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    elseif(HESTIVA_TESTS)
      add_executable(replay_${name} ${harness})
      target_link_libraries(replay_${name} PRIVATE ${arg_REPLAY} ${arg_LIBRARIES})
      hestiva_warnings(replay_${name})
    endif()
  endforeach()
endfunction()
