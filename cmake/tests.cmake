# One GoogleTest executable per test folder: every *_test.cpp of tests/<dir>.
include(GoogleTest)
find_package(GTest REQUIRED)
function(hestiva_tests name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*_test.cpp
       ${PROJECT_SOURCE_DIR}/tests/${dir}/*_fixture.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} hestiva_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE HESTIVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             HESTIVA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  hestiva_warnings(${name})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()
