# A position's schedule ("日程", beside its game page), the positions pane's glance lines and the
# `schedule N` line command's lines. Included from gui/CMakeLists.txt (paths relative to gui/).
list(APPEND NORRWISP_CORE_SOURCES
  schedule/PositionGlance.h schedule/PositionGlance.cpp
  schedule/ScheduleModel.h schedule/ScheduleModel.cpp
  schedule/SchedulePlacement.h schedule/SchedulePlacement.cpp
)
list(APPEND NORRWISP_GUI_SOURCES
  schedule/PositionPages.h schedule/PositionPages.cpp
  schedule/ScheduleView.h schedule/ScheduleView.cpp
)

add_executable(schedule_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/GuiTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ScheduleModelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ScheduleWindowsTest.cpp
)
target_include_directories(schedule_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
target_compile_options(schedule_tests PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(schedule_tests PRIVATE norrwisp_gui GTest::gtest)
gtest_discover_tests(schedule_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1")
