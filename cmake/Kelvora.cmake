# kelvora_library(NAME SOURCES ... DEPS ...): one static library per src/ folder.
function(kelvora_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# kelvora_test(NAME [WINDOW_MANAGER] [QT | FRAMED_SCREEN] SOURCES ... DEPS ...):
# one GoogleTest executable, its cases registered with CTest. QT gives it a
# main() that builds a QApplication first (offscreen platform) for tests that
# make widgets, fonts or painters; FRAMED_SCREEN the same on one 1600 x 1200
# screen whose windows get frames, for tests of where windows stand and how
# large they are. WINDOW_MANAGER (with QT) registers the cases a second time,
# named "window_manager:<case>" and labelled window_manager, to run on a real
# X display under a window manager: the xcb platform on the display that
# scripts/test starts (Xvfb with openbox) and names in
# KELVORA_WINDOW_MANAGER_DISPLAY, one case at a time (they share its focus);
# they skip, saying so, where no such display runs.
function(kelvora_test name)
  cmake_parse_arguments(A "QT;FRAMED_SCREEN;WINDOW_MANAGER" "" "SOURCES;DEPS" ${ARGN})
  if(A_WINDOW_MANAGER AND NOT A_QT)
    message(FATAL_ERROR "kelvora_test(${name}): WINDOW_MANAGER goes with QT")
  endif()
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
  if(A_WINDOW_MANAGER)
    gtest_discover_tests(${name}
      TEST_PREFIX "window_manager:"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb"
                 LABELS window_manager
                 RESOURCE_LOCK window_manager_display
      DISCOVERY_TIMEOUT 120
      DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
