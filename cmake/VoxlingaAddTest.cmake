# voxlinga_add_test(NAME name LABELS label...
#                   SOURCES file... [LIBS target...] [DEFINITIONS definition...] [DEPENDS target...]
#                   [GTEST [DISCOVERY_TIMEOUT seconds] [NO_PRETTY_VALUES]
#                          [CASES gtest-filter CASE_LABELS label...]]
#                   [PROPERTIES property value...])
# voxlinga_add_test(NAME name LABELS label... COMMAND command... [PROPERTIES property value...])
#
# One way to register a test, so every test folder names its tests alike: NAME is lower_snake;
# a test built from SOURCES is the program test_NAME. A Qt Test or plain program runs as the
# test NAME; a GoogleTest program (GTEST) gives one test per case, named NAME.Suite.Case, so
# `ctest -R '^NAME\.'` runs one program's cases. COMMAND registers a script as the test NAME.
# PROPERTIES are set on every test registered.
#
# LABELS is required: at least one label says what the test needs (VOXLINGA_NEED_LABELS),
# the others name its subject (dictionary, sound, tone, ...). `ctest -L unit` runs the fast
# ones. In a GoogleTest program the cases that match CASES (a --gtest_filter pattern, such
# as "Suite.*:Other.*") carry CASE_LABELS instead, for cases that need more than the rest.
set(VOXLINGA_NEED_LABELS
  unit       # fast; no display, sound server, network or program from outside the build
  gui        # Qt widgets on the offscreen platform
  external   # runs programs installed beside the build: mdbtools, Node.js, opusdec, sox, Praat
  system     # starts a sound server or X server (Xvfb, openbox) and the real program
  package    # builds and checks the Debian package
  format     # checks the sources' formatting
  fuzz       # builds the fuzz targets with clang and runs each for a bounded time
  memcheck   # a test program once more under valgrind
  sanitizers # builds the whole project with the sanitizers and runs every test there
)

function(_voxlinga_check_labels name labels)
  foreach(label IN LISTS labels)
    if(label IN_LIST VOXLINGA_NEED_LABELS)
      return()
    endif()
  endforeach()
  string(REPLACE ";" ", " needs "${VOXLINGA_NEED_LABELS}")
  message(FATAL_ERROR "voxlinga_add_test(${name}): LABELS must hold one of ${needs}; it holds '${labels}'")
endfunction()

# Labels the cases one gtest_discover_tests call found (listed in the variable list_var when
# ctest reads the folder's tests); the file is read after the one that adds them.
function(_voxlinga_label_discovered target list_var labels)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${list_var}_labels.cmake)
  file(WRITE ${file}
    "foreach(test IN LISTS ${list_var})\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

function(voxlinga_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "GTEST;NO_PRETTY_VALUES" "NAME;DISCOVERY_TIMEOUT;CASES"
    "SOURCES;LIBS;DEFINITIONS;DEPENDS;COMMAND;PROPERTIES;LABELS;CASE_LABELS")
  if(NOT arg_NAME OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "voxlinga_add_test: NAME is needed; not understood: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(arg_COMMAND AND arg_SOURCES)
    message(FATAL_ERROR "voxlinga_add_test(${arg_NAME}): either SOURCES or COMMAND, not both")
  endif()
  if("LABELS" IN_LIST arg_PROPERTIES)
    message(FATAL_ERROR "voxlinga_add_test(${arg_NAME}): give the labels as LABELS, not among PROPERTIES")
  endif()
  _voxlinga_check_labels(${arg_NAME} "${arg_LABELS}")
  if(arg_CASES OR arg_CASE_LABELS)
    if(NOT arg_GTEST OR NOT arg_CASES OR NOT arg_CASE_LABELS)
      message(FATAL_ERROR "voxlinga_add_test(${arg_NAME}): CASES and CASE_LABELS go together, with GTEST")
    endif()
    _voxlinga_check_labels(${arg_NAME} "${arg_CASE_LABELS}")
  endif()

  if(arg_COMMAND)
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
    set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}" ${arg_PROPERTIES})
    return()
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "voxlinga_add_test(${arg_NAME}): SOURCES or COMMAND is needed")
  endif()

  set(target test_${arg_NAME})
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBS})
  if(arg_DEFINITIONS)
    target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
  endif()
  if(arg_DEPENDS)
    add_dependencies(${target} ${arg_DEPENDS})
  endif()

  if(arg_GTEST)
    set(discover_options TEST_PREFIX "${arg_NAME}.")
    if(arg_NO_PRETTY_VALUES)
      list(APPEND discover_options NO_PRETTY_VALUES)
    endif()
    if(arg_DISCOVERY_TIMEOUT)
      list(APPEND discover_options DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT})
    endif()
    if(arg_PROPERTIES)
      list(APPEND discover_options PROPERTIES ${arg_PROPERTIES})
    endif()
    if(arg_CASES)
      gtest_discover_tests(${target} ${discover_options} TEST_FILTER "-${arg_CASES}" TEST_LIST ${target}_rest)
      _voxlinga_label_discovered(${target} ${target}_rest "${arg_LABELS}")
      gtest_discover_tests(${target} ${discover_options} TEST_FILTER "${arg_CASES}" TEST_LIST ${target}_cases)
      _voxlinga_label_discovered(${target} ${target}_cases "${arg_CASE_LABELS}")
    else()
      gtest_discover_tests(${target} ${discover_options} TEST_LIST ${target}_all)
      _voxlinga_label_discovered(${target} ${target}_all "${arg_LABELS}")
    endif()
  else()
    add_test(NAME ${arg_NAME} COMMAND ${target})
    set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}" ${arg_PROPERTIES})
  endif()
endfunction()
