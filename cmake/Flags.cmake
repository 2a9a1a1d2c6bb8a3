# Project-wide compile flags.
#
# -fno-lifetime-dse: objects are constructed in place in memory that the heap
#   has already cleared; GCC would otherwise treat those stores as dead.
# -fno-strict-aliasing: the heaps patch owner words and read block headers
#   through differently typed lvalues.
# -fwrapv is deliberately NOT used: integer overflow that Java defines is
#   written out with unsigned arithmetic where it matters, and UBSan checks it.
add_compile_options(-Wall -Wextra -Wno-invalid-offsetof
  -fno-strict-aliasing
  $<$<CXX_COMPILER_ID:GNU>:-fno-lifetime-dse>)

if(KM_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(KM_ASAN=1)
elseif(KM_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(KM_TSAN=1)
elseif(NOT KM_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KM_SANITIZE must be empty, address or thread")
endif()

if(KM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KM_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# A test executable with one ctest label. Each gtest case becomes a ctest test.
# km_add_test(NAME LABEL [COST N] SOURCES...): COST puts the cases of a long
# running program first in a parallel run (ctest starts the costliest first),
# so that they do not end alone after the short ones.
function(km_add_test name label)
  cmake_parse_arguments(PARSE_ARGV 2 KM "" "COST" "")
  set(cost 0)
  if(DEFINED KM_COST)
    set(cost ${KM_COST})
  endif()
  add_executable(${name} ${KM_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock km_testmain)
  # Every test file includes gtest, whose parse was a fifth of each one's
  # compile: it is read once a program.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  gtest_discover_tests(${name} PROPERTIES LABELS ${label} COST ${cost}
    DISCOVERY_TIMEOUT 60)
endfunction()
