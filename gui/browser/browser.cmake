# The game host: each position's browser with its page hooks, the swap of the game object for the
# program's movie, the calls into the movie, the class-path reply and the movie runtime (JavaScript in
# the resource system). Included from gui/CMakeLists.txt (paths relative to gui/).
find_package(Qt6 REQUIRED COMPONENTS WebChannel)

list(APPEND NORRWISP_GUI_SOURCES
  browser/ClassPathTable.h browser/ClassPathTable.cpp
  browser/CreateBrowserHost.cpp
  browser/BrowserEnvironment.h browser/BrowserEnvironment.cpp
  browser/BrowserProfiles.h browser/BrowserProfiles.cpp
  browser/BrowserSettings.h browser/BrowserSettings.cpp
  browser/GameSite.h browser/GameSite.cpp
  browser/GameWebPage.h browser/GameWebPage.cpp
  browser/HostBridge.h browser/HostBridge.cpp
  browser/MovieAddressBlocker.h browser/MovieAddressBlocker.cpp
  browser/MovieFile.h browser/MovieFile.cpp
  browser/MovieSwap.h browser/MovieSwap.cpp
  browser/PositionBrowser.h browser/PositionBrowser.cpp
  browser/RateLimit.h browser/RateLimit.cpp
  browser/WebBrowserControl.h browser/WebBrowserControl.cpp
  browser/runtime/browser_runtime.qrc
)

# The program's movie resource (":/norrwisp/movie.js"): the movie that agent/ builds, or the small test
# movie while there is none.
set(NORRWISP_BROWSER_MOVIE ${CMAKE_CURRENT_LIST_DIR}/tests/testmovie.js)
set(NORRWISP_BROWSER_MOVIE_DEPENDS)
if(TARGET norrmovie AND NORRWISP_MOVIE_FILE)
  set(NORRWISP_BROWSER_MOVIE ${NORRWISP_MOVIE_FILE})
  set(NORRWISP_BROWSER_MOVIE_DEPENDS norrmovie)
endif()
set(NORRWISP_BROWSER_MOVIE_QRC ${CMAKE_CURRENT_BINARY_DIR}/browser_movie.qrc)
file(CONFIGURE OUTPUT ${NORRWISP_BROWSER_MOVIE_QRC} CONTENT
  "<RCC><qresource prefix=\"/norrwisp\"><file alias=\"movie.js\">${NORRWISP_BROWSER_MOVIE}</file></qresource></RCC>\n")
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/qrc_browser_movie.cpp
  COMMAND Qt6::rcc --name browser_movie --output ${CMAKE_CURRENT_BINARY_DIR}/qrc_browser_movie.cpp
          ${NORRWISP_BROWSER_MOVIE_QRC}
  DEPENDS ${NORRWISP_BROWSER_MOVIE_QRC} ${NORRWISP_BROWSER_MOVIE} ${NORRWISP_BROWSER_MOVIE_DEPENDS}
  COMMENT "Embedding the program's movie"
  VERBATIM)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/qrc_browser_movie.cpp PROPERTIES SKIP_AUTOGEN ON)
list(APPEND NORRWISP_GUI_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/qrc_browser_movie.cpp)

# The bridge's channel; linked once the library exists.
cmake_language(DEFER CALL target_link_libraries norrwisp_gui PUBLIC Qt6::WebChannel)

add_executable(browser_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/BrowserTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/BrowserEnvironmentTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/BrowserInputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ClassPathTableTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/GameOriginTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/GameSiteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/MovieFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/MovieSwapTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/PositionBrowserFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/tests/PositionBrowserLimitsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/PositionBrowserTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/PositionLifecycleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/RateLimitTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/TestWebServer.h ${CMAKE_CURRENT_LIST_DIR}/tests/TestWebServer.cpp
)
target_compile_options(browser_tests PRIVATE ${NORRWISP_WARNINGS})
target_compile_definitions(browser_tests PRIVATE
  NORRWISP_TEST_MOVIE="${CMAKE_CURRENT_LIST_DIR}/tests/testmovie.js")
target_link_libraries(browser_tests PRIVATE norrwisp_gui GTest::gtest)
# (The WebEngine tests turn Chromium's sandbox off themselves: a list of two variables does not survive
# gtest_discover_tests' PROPERTIES.)
gtest_discover_tests(browser_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 300)
