# Helpers shared by the test, bench and fuzz folders.

# One test executable per folder: every *.cpp directly in DIR.
function(beltrunner_test_folder NAME DIR)
  file(GLOB sources CONFIGURE_DEPENDS ${DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${NAME} ${sources})
  target_link_libraries(${NAME} PRIVATE beltrunner_test_support beltrunner_game beltrunner_engine beltrunner_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${NAME} PRIVATE
    BELTRUNNER_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BELTRUNNER_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Tests that run the executable need it built first.
  if(TARGET beltrunner)
    add_dependencies(${NAME} beltrunner)
  endif()
  # Discovered names stay readable and stable: the parameter values (raw bytes, pointers) are left out.
  gtest_discover_tests(${NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_TYPES NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "BELTRUNNER_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content")
endfunction()
