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
function(km_add_test name label)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock km_testmain)
  gtest_discover_tests(${name} PROPERTIES LABELS ${label}
    DISCOVERY_TIMEOUT 60)
endfunction()
