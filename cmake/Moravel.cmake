# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers

option(MORAVEL_STRICT "Treat warnings as errors and add the CI-only warnings" OFF)

# Strict warnings for our own targets only; third-party headers come in as SYSTEM.
function(moravel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual)
  if(MORAVEL_STRICT)
    target_compile_options(${target} PRIVATE -Werror -Wformat=2 -Wnull-dereference
                                             -Wmissing-declarations)
  endif()
endfunction()

# moravel_library(name SOURCES ... [LINKS ...])
# One static library per source folder; LINKS names what it may depend on,
# so the layering is enforced by the build rather than by convention.
function(moravel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  add_library(moravel::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  moravel_warnings(${name})
endfunction()

# moravel_test(name SOURCES ... [LINKS ...] [LABELS ...])
# LABELS: unit (the default) or e2e. THREADS: the suite starts threads, so the tsan
# preset builds and runs it.
function(moravel_test name)
  cmake_parse_arguments(ARG "THREADS" "" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE MORAVEL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  moravel_warnings(${name})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(ARG_THREADS)
    set_property(GLOBAL APPEND PROPERTY MORAVEL_THREADED_TESTS ${name})
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS "${ARG_LABELS}" DISCOVERY_TIMEOUT 60)
endfunction()
