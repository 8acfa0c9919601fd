# Alerts: a tray notification and a log line when a position's login is refused, when it stops playing
# and when its daily chores are all done. Included from gui/CMakeLists.txt (paths relative to gui/).
list(APPEND NORRWISP_CORE_SOURCES
  alerts/Alerts.h alerts/Alerts.cpp
  alerts/AlertSettings.h alerts/AlertSettings.cpp
  alerts/ChoreTally.h alerts/ChoreTally.cpp
  alerts/DailyChores.h alerts/DailyChores.cpp
)

add_executable(alerts_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/GuiTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/MessagingBrowser.h
  ${CMAKE_CURRENT_LIST_DIR}/tests/AlertsTest.cpp
)
target_include_directories(alerts_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
target_compile_options(alerts_tests PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(alerts_tests PRIVATE norrwisp_gui GTest::gtest)
gtest_discover_tests(alerts_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1")
