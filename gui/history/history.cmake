# The history database (history.db in the working directory): its writer thread, its readers, the
# outcome table, the CSV export and the summaries for the line commands and --report. A library of its
# own (Qt Core and SQL only), so its tests link neither widgets nor the browser. Included from
# gui/CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Sql)

set(NORRWISP_HISTORY_SOURCES
  ChoreOutcomes.h ChoreOutcomes.cpp
  CsvExport.h CsvExport.cpp
  DailyDone.h DailyDone.cpp
  HistoryDatabase.h HistoryDatabase.cpp
  HistoryReader.h HistoryReader.cpp
  HistoryRecords.h
  HistorySettings.h HistorySettings.cpp
  HistorySummary.h HistorySummary.cpp
  HistoryTime.h HistoryTime.cpp
  HistoryWriter.h HistoryWriter.cpp
  LogText.h LogText.cpp
  IniFile.h IniFile.cpp
  IniText.h IniText.cpp
)
list(TRANSFORM NORRWISP_HISTORY_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
add_library(norr_history STATIC ${NORRWISP_HISTORY_SOURCES})
target_include_directories(norr_history PUBLIC ${CMAKE_CURRENT_LIST_DIR}/.. ${PROJECT_SOURCE_DIR}/engine/include)
target_compile_options(norr_history PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(norr_history PUBLIC norr_common norr_files Qt6::Core Qt6::Sql Threads::Threads)
cmake_language(DEFER CALL target_link_libraries norrwisp_core PUBLIC norr_history)

# The outcome table is checked against the engine's own reply handlers, hence the engine's test
# support (the engine's code linked directly, not the program's shared library).
add_executable(history_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/HistoryTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/HistoryFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/tests/ChoreOutcomesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/DamagedPages.h
  ${CMAKE_CURRENT_LIST_DIR}/tests/HistoryFaultsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/DailyDoneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/HistorySummaryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/HistoryWriterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/IniFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/IniTextTest.cpp
)
target_compile_options(history_tests PRIVATE ${NORRWISP_WARNINGS})
# CannotRun.h: the full-disk test needs a tmpfs it mounts, and fails under CI when it cannot.
target_include_directories(history_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/e2e)
target_link_libraries(history_tests PRIVATE norr_history zdeng_test_support GTest::gtest)
gtest_discover_tests(history_tests)
