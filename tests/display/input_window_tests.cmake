# Tests of the input state (no SDL), SDL's key mapping and event recorder, the SDL window thread under
# SDL's dummy video driver, and the X11 layer's screen facts, keys and events without a server.
# Included from this directory's CMakeLists.txt.

add_executable(display_input_tests ${CMAKE_CURRENT_LIST_DIR}/input_test.cpp)
target_link_libraries(display_input_tests PRIVATE tp_display_headless GTest::gtest_main tp_warnings)
gtest_discover_tests(display_input_tests TEST_PREFIX "display.input.")

add_executable(display_keys_tests ${CMAKE_CURRENT_LIST_DIR}/keys_sdl_test.cpp)
target_link_libraries(display_keys_tests PRIVATE tp_display_keys tp_display_headless GTest::gtest_main tp_warnings)
gtest_discover_tests(display_keys_tests TEST_PREFIX "display.keys.")

add_executable(display_events_tests ${CMAKE_CURRENT_LIST_DIR}/events_test.cpp)
target_link_libraries(display_events_tests PRIVATE tp_display_keys tp_display_headless GTest::gtest_main tp_warnings)
gtest_discover_tests(display_events_tests TEST_PREFIX "display.events.")

# The test binary sets SDL_VIDEODRIVER=dummy itself unless the environment names a driver.
add_executable(display_window_tests ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp)
target_link_libraries(display_window_tests PRIVATE tp_display PkgConfig::SDL2 GTest::gtest_main tp_warnings)
gtest_discover_tests(display_window_tests TEST_PREFIX "display.window." PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy")

# The screen facts' rules (Xrm and geometry), without a server.
add_executable(display_x11_tests ${CMAKE_CURRENT_LIST_DIR}/screen_x11_test.cpp)
target_link_libraries(display_x11_tests PRIVATE tp_display GTest::gtest_main tp_warnings)
gtest_discover_tests(display_x11_tests TEST_PREFIX "display.x11.")

# X's keys and input events into the input state, without a server.
add_executable(display_xkeys_tests ${CMAKE_CURRENT_LIST_DIR}/keys_x11_test.cpp ${CMAKE_CURRENT_LIST_DIR}/events_x11_test.cpp)
target_link_libraries(display_xkeys_tests PRIVATE tp_display_xkeys tp_display_headless PkgConfig::X11 GTest::gtest_main
                      tp_warnings)
gtest_discover_tests(display_xkeys_tests TEST_PREFIX "display.xkeys.")

# The accessibility bridge over a session bus and a runtime folder of its own, with a screen reader's
# key listener (pyatspi), as the accessibility tests run; no display, since the registry daemon does
# not start at all with one named that does not answer (a script's X server just stopped); libdbus's
# own reports suppressed under TSan.
add_executable(display_bridge_tests ${CMAKE_CURRENT_LIST_DIR}/access_atk_test.cpp)
target_link_libraries(display_bridge_tests PRIVATE tp_display GTest::gtest_main tp_warnings)
target_compile_definitions(display_bridge_tests PRIVATE TP_TESTS_DIR="${CMAKE_CURRENT_LIST_DIR}")
set_target_properties(display_bridge_tests PROPERTIES CROSSCOMPILING_EMULATOR
  "env;-u;DISPLAY;GSETTINGS_BACKEND=memory;NO_AT_BRIDGE=0;TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:halt_on_error=1;${CMAKE_CURRENT_LIST_DIR}/own-session.sh")
gtest_discover_tests(display_bridge_tests TEST_PREFIX "display.bridge." DISCOVERY_TIMEOUT 30
                     PROPERTIES TIMEOUT 180)
