# kelvora_library(NAME SOURCES ... DEPS ...): one static library per src/ folder.
function(kelvora_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# kelvora_test(NAME [QT | FRAMED_SCREEN] SOURCES ... DEPS ...): one GoogleTest
# executable, its cases registered with CTest. QT gives it a main() that builds
# a QApplication first (offscreen platform) for tests that make widgets, fonts
# or painters; FRAMED_SCREEN the same on one 1600 x 1200 screen whose windows
# get frames, for tests of where windows stand and how large they are.
function(kelvora_test name)
  cmake_parse_arguments(A "QT;FRAMED_SCREEN" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(A_FRAMED_SCREEN)
    target_link_libraries(${name} PRIVATE ${A_DEPS} kelvora_test_framed_screen_main GTest::gtest GTest::gmock)
  elseif(A_QT)
    target_link_libraries(${name} PRIVATE ${A_DEPS} kelvora_test_qt_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    KELVORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KELVORA_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
    KELVORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 120
    DISCOVERY_MODE PRE_TEST)
endfunction()
