# The statistics window ("统计"): charts (Qt Charts) and a table read from the history on a worker
# (Qt Concurrent), and the CSV export. Included from gui/CMakeLists.txt (paths relative to gui/).
find_package(Qt6 REQUIRED COMPONENTS Charts Concurrent)

list(APPEND NORRWISP_CORE_SOURCES
  stats/StatsData.h stats/StatsData.cpp
)
list(APPEND NORRWISP_GUI_SOURCES
  stats/StatsWindow.h stats/StatsWindow.cpp
)
cmake_language(DEFER CALL target_link_libraries norrwisp_gui PUBLIC Qt6::Charts Qt6::Concurrent)

# The window on a fixture history, the line commands that read the history, and the program run with
# --report.
add_executable(stats_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/GuiTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../history/tests/DamagedPages.h
  ${CMAKE_CURRENT_LIST_DIR}/tests/HistoryCommandsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ReportProcessTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/StatsWindowTest.cpp
)
target_include_directories(stats_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../history/tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
target_compile_options(stats_tests PRIVATE ${NORRWISP_WARNINGS})
target_compile_definitions(stats_tests PRIVATE NORRWISP_BIN="$<TARGET_FILE:Norrwisp>")
target_link_libraries(stats_tests PRIVATE norrwisp_gui GTest::gtest)
add_dependencies(stats_tests Norrwisp)
gtest_discover_tests(stats_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1")
