# Fuzz targets for the program's own readers of outside input (the settings file "data", norrwisp.ini,
# the version server's reply, the movie-call quoting, the swap's address rewriting) and the sandbox
# game's login and account file. Included from fuzz/CMakeLists.txt, which defines norrwisp_fuzz_target.
#
# The program's pure sources are compiled here into small libraries that need QtCore (and QtNetwork for
# the version client) only: the fuzz build does not need NORRWISP_GUI, Widgets or WebEngine. The sandbox's
# library comes from sandbox/ (built in every configuration but NORRWISP_ENGINE_ONLY).
find_package(Qt6 COMPONENTS Core Network)
if(NOT Qt6Core_FOUND OR NOT Qt6Network_FOUND)
  message(WARNING "Qt 6 Core/Network not found: the program's fuzz targets are left out")
  return()
endif()

set(NORRWISP_FUZZ_GUI ${PROJECT_SOURCE_DIR}/gui)

function(norrwisp_fuzz_library name)
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${ARGN})
  target_include_directories(${name} PUBLIC ${NORRWISP_FUZZ_GUI}/core ${NORRWISP_FUZZ_GUI}/widgets)
  target_compile_options(${name} PRIVATE ${NORRWISP_WARNINGS})
  target_link_libraries(${name} PUBLIC norr_common PkgConfig::JSONCPP Qt6::Core)
endfunction()

# The settings file's store (QtCore: QFile) and its durable writes.
norrwisp_fuzz_library(norr_fuzz_settings_store
  ${NORRWISP_FUZZ_GUI}/core/settings/SettingsStore.cpp
  ${NORRWISP_FUZZ_GUI}/core/platform/DurableFile.cpp)
# The one reading of norrwisp.ini and the group loaders it feeds, and the version client (QtNetwork for its socket).
norrwisp_fuzz_library(norr_fuzz_ini
  ${NORRWISP_FUZZ_GUI}/core/config/AppOptions.cpp
  ${NORRWISP_FUZZ_GUI}/core/alerts/AlertSettings.cpp
  ${NORRWISP_FUZZ_GUI}/widgets/browser/BrowserSettings.cpp
  ${NORRWISP_FUZZ_GUI}/core/history/HistorySettings.cpp
  ${NORRWISP_FUZZ_GUI}/core/config/IniFile.cpp
  ${NORRWISP_FUZZ_GUI}/core/config/IniText.cpp
  ${NORRWISP_FUZZ_GUI}/core/config/IniValues.cpp
  ${NORRWISP_FUZZ_GUI}/core/platform/DurableFile.cpp
  ${NORRWISP_FUZZ_GUI}/core/program/ProgramKeys.cpp
  ${NORRWISP_FUZZ_GUI}/core/schedule/SchedulePlacement.cpp
  ${NORRWISP_FUZZ_GUI}/core/config/IniSwitch.cpp
  ${NORRWISP_FUZZ_GUI}/core/shell/WatchdogSettings.cpp)
norrwisp_fuzz_library(norr_fuzz_version_client
  ${NORRWISP_FUZZ_GUI}/core/app/VersionClient.cpp)
target_link_libraries(norr_fuzz_version_client PUBLIC norr_fuzz_ini Qt6::Network)
# The swap's address rules, the movie-call script and the class-path reply.
norrwisp_fuzz_library(norr_fuzz_movie_swap
  ${NORRWISP_FUZZ_GUI}/widgets/browser/MovieSwap.cpp
  ${NORRWISP_FUZZ_GUI}/widgets/browser/ClassPathTable.cpp)

# libFuzzer program or corpus replay, as fuzz/CMakeLists.txt's norrwisp_fuzz_target decides.
norrwisp_fuzz_target(settings_data norr_fuzz_settings_store)
norrwisp_fuzz_target(norrwisp_ini norr_fuzz_ini)
norrwisp_fuzz_target(version_reply norr_fuzz_version_client)
norrwisp_fuzz_target(movie_call_quoting norr_fuzz_movie_swap)
norrwisp_fuzz_target(swap_rewriting norr_fuzz_movie_swap)
if(TARGET sandbox_core)
  norrwisp_fuzz_target(sandbox_login sandbox_core)
  norrwisp_fuzz_target(sandbox_accounts sandbox_core)
endif()
