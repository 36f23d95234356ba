include(GoogleTest)

# kl_add_test_suite(<name> LIBS <libs...> [CONCURRENCY])
# One GoogleTest executable built from every .cpp in the calling folder.
# The ThreadSanitizer build compiles only the suites marked CONCURRENCY.
function(kl_add_test_suite name)
  cmake_parse_arguments(ARG "CONCURRENCY" "" "LIBS" ${ARGN})
  if(KL_SANITIZE STREQUAL "thread" AND NOT ARG_CONCURRENCY)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
