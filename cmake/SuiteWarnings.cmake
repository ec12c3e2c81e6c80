# Warnings and sanitizers for every target of the suite.
add_library(suite_options INTERFACE)
target_compile_options(suite_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
  -Wno-sign-conversion)
if(SUITE_WERROR)
  target_compile_options(suite_options INTERFACE -Werror)
endif()

# The fuzz build (clang): every object carries libFuzzer's coverage hooks and ASan/UBSan; the fuzz
# targets link libFuzzer's main (see suite_add_fuzz_test).
option(SUITE_FUZZ "Build the fuzz entry points as libFuzzer targets (clang)" OFF)
if(SUITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SUITE_FUZZ needs clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(SUITE_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(SUITE_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT SUITE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "SUITE_SANITIZE must be empty, address or thread")
endif()
