# The settings window and the settings file: libraries of their own (no engine, no browser), which the
# program links and the settings tests drive directly, catching the settings message with a sink of
# their own. The file (norr_settings_store) has no widgets, so the program's core links it; the window
# (norr_settings_core) links the file. Included from gui/CMakeLists.txt.
set(NORRWISP_SETTINGS_SOURCES
  BackgroundPage.h BackgroundPage.cpp
  NorrConfigDlg.h NorrConfigDlg.cpp
  NumberRule.h NumberRule.cpp
  PageBasicPack.h PageBasicPack.cpp
  PageFarmSetting.h PageFarmSetting.cpp
  PageHangOnState.h PageHangOnState.cpp
  PageMilitarySetting.h PageMilitarySetting.cpp
  PageSingleCopy.h PageSingleCopy.cpp
  PageTaskSystem.h PageTaskSystem.cpp
  SettingsPage.h SettingsPage.cpp
  SettingsPages.h SettingsPages.cpp
  SettingsCopy.h SettingsCopy.cpp
  CopySettingsDialog.h CopySettingsDialog.cpp
  UpDownControl.h UpDownControl.cpp
  resources/settings.qrc
)
add_library(norr_settings_store STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.h ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp)
target_include_directories(norr_settings_store PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/engine/include)
target_compile_options(norr_settings_store PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(norr_settings_store PUBLIC norr_common norr_files PkgConfig::JSONCPP Qt6::Core)
cmake_language(DEFER CALL target_link_libraries norrwisp_core PUBLIC norr_settings_store)

list(TRANSFORM NORRWISP_SETTINGS_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
add_library(norr_settings_core STATIC ${NORRWISP_SETTINGS_SOURCES})
target_include_directories(norr_settings_core PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/engine/include)
target_compile_options(norr_settings_core PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(norr_settings_core PUBLIC norr_settings_store norr_common PkgConfig::JSONCPP Qt6::Core Qt6::Gui Qt6::Widgets)
cmake_language(DEFER CALL target_link_libraries norrwisp_gui PUBLIC norr_settings_core)

add_executable(settings_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsTestSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/tests/NumberRuleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsPagesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/NorrConfigDlgTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsCopyTest.cpp
)
target_compile_options(settings_tests PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(settings_tests PRIVATE norr_settings_core GTest::gtest)
target_compile_definitions(settings_tests PRIVATE SETTINGS_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/tests/data")
gtest_discover_tests(settings_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# Renders every tab to a PNG (see tests/screenshot-tabs.sh, which runs it under Xvfb).
add_executable(settings_screenshots EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsScreenshots.cpp)
target_link_libraries(settings_screenshots PRIVATE norr_settings_core)
