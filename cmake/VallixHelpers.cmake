# One static library per subsystem folder. Sources are picked up from the folder
# itself so that work on different files of a subsystem never collides in a list.
function(vallix_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(vallix_${name} STATIC ${sources})
    target_include_directories(vallix_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(vallix_${name} PUBLIC ${ARG_DEPS})
  else()
    # A subsystem whose code has not landed yet still links, so its dependants build.
    add_library(vallix_${name} INTERFACE)
    target_include_directories(vallix_${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(vallix_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test executable per module folder under tests/, registered test by test with CTest.
function(vallix_test_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} vallix_test_support GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    VALLIX_SHARED_DIR="${VALLIX_SHARED_DIR}"
    VALLIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(test_environment "")
  if(VALLIX_SANITIZE)
    # The inference runtime's own start-up leak is not ours to report.
    set(test_environment ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan_onnxruntime.supp")
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 300 PROPERTIES TIMEOUT 1200 ${test_environment})
endfunction()
