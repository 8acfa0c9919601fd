# The program settings window: the program's own groups of norrwisp.ini (the keys and the fresh file's
# text, and the save that the groups' readers check, in the core; the window with the windows).
list(APPEND NORRWISP_CORE_SOURCES
  program/ProgramKeys.h program/ProgramKeys.cpp
  program/ProgramSettingsSave.h program/ProgramSettingsSave.cpp
)
list(APPEND NORRWISP_GUI_SOURCES
  program/ProgramSettingsDlg.h program/ProgramSettingsDlg.cpp
)

add_executable(program_tests
  ${PROJECT_SOURCE_DIR}/gui/tests/GuiTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ProgramSettingsTest.cpp)
target_compile_options(program_tests PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(program_tests PRIVATE norrwisp_gui GTest::gtest)
gtest_discover_tests(program_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
