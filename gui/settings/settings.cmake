# The settings window and the settings file. Included from gui/CMakeLists.txt (paths relative to gui/).
set(NORRWISP_SETTINGS_CORE_SOURCES
  settings/BackgroundPage.h settings/BackgroundPage.cpp
  settings/NorrConfigDlg.h settings/NorrConfigDlg.cpp
  settings/NumberRule.h settings/NumberRule.cpp
  settings/PageBasicPack.h settings/PageBasicPack.cpp
  settings/PageFarmSetting.h settings/PageFarmSetting.cpp
  settings/PageHangOnState.h settings/PageHangOnState.cpp
  settings/PageMilitarySetting.h settings/PageMilitarySetting.cpp
  settings/PageSingleCopy.h settings/PageSingleCopy.cpp
  settings/PageTaskSystem.h settings/PageTaskSystem.cpp
  settings/SettingsPage.h settings/SettingsPage.cpp
  settings/SettingsStore.h settings/SettingsStore.cpp
  settings/SharedPlayerRecord.h settings/SharedPlayerRecord.cpp
  settings/UpDownControl.h settings/UpDownControl.cpp
  settings/resources/settings.qrc
)
list(APPEND NORRWISP_GUI_SOURCES
  ${NORRWISP_SETTINGS_CORE_SOURCES}
  settings/ProgramSettingsStore.cpp
  settings/OpenSettingsWindow.cpp
)
set(NORRWISP_SETTINGS_WINDOW_PROVIDED ON)

# The window and the store without the engine, for the tests: they drive the file and the pages directly
# and catch the settings message with a sink of their own.
list(TRANSFORM NORRWISP_SETTINGS_CORE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/../)
add_library(norr_settings_core STATIC EXCLUDE_FROM_ALL ${NORRWISP_SETTINGS_CORE_SOURCES})
target_include_directories(norr_settings_core PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/engine/include)
target_compile_options(norr_settings_core PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(norr_settings_core PUBLIC norr_common PkgConfig::JSONCPP Qt6::Core Qt6::Gui Qt6::Widgets)

add_executable(settings_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsTestSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/tests/NumberRuleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsPagesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/NorrConfigDlgTest.cpp
)
target_compile_options(settings_tests PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(settings_tests PRIVATE norr_settings_core GTest::gtest)
gtest_discover_tests(settings_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# Renders every tab to a PNG (see tests/screenshot-tabs.sh, which runs it under Xvfb).
add_executable(settings_screenshots EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsScreenshots.cpp)
target_link_libraries(settings_screenshots PRIVATE norr_settings_core)
