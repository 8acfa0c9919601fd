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
