# The program's state model: one model per position, fed from the engine's callbacks, that every view,
# the watchdog, the line commands and the web server read. Included from gui/CMakeLists.txt.
list(APPEND NORRWISP_CORE_SOURCES
  state/PositionModel.h state/PositionModel.cpp
  state/ProgramModel.h state/ProgramModel.cpp
  state/ProgramActions.h
  state/QueuedCall.h
  state/SettingsActions.h
)

add_executable(state_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CoreTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ProgramModelTest.cpp
)
target_compile_options(state_tests PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(state_tests PRIVATE norrwisp_core GTest::gtest)
gtest_discover_tests(state_tests)
