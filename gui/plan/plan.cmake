# The play plan: each position's play windows from [plan] in norrwisp.ini, the keeper that switches
# auto-play at their edges, and the pacing settings. Included from gui/CMakeLists.txt.
list(APPEND NORRWISP_CORE_SOURCES
  plan/PlayPlan.h plan/PlayPlan.cpp
  plan/PlanKeeper.h plan/PlanKeeper.cpp
  plan/PlanSettings.h plan/PlanSettings.cpp
)

add_executable(plan_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CoreTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/PlayPlanTest.cpp
)
target_compile_options(plan_tests PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(plan_tests PRIVATE norrwisp_core GTest::gtest)
gtest_discover_tests(plan_tests)

add_executable(plan_window_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/GuiTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/PlanWindowsTest.cpp
)
target_include_directories(plan_window_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
target_compile_options(plan_window_tests PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(plan_window_tests PRIVATE norrwisp_gui GTest::gtest)
gtest_discover_tests(plan_window_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1")
