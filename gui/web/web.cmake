# The embedded web server: the JSON API, the event stream, /metrics and the dashboard's files (under
# ":/web/" in the resources; the dashboard's own fragment names them). Included from gui/CMakeLists.txt
# (paths relative to gui/).
find_package(OpenSSL REQUIRED)
pkg_check_modules(WEB_MHD REQUIRED IMPORTED_TARGET libmicrohttpd)
# The tests' client is cpp-httplib's.
pkg_check_modules(WEB_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

list(APPEND NORRWISP_CORE_SOURCES
  web/HttpConnections.h web/HttpConnections.cpp
  web/HttpHeaders.h
  web/HttpRequest.h
  web/HttpResponse.h
  web/HttpServer.h web/HttpServer.cpp
  web/GuessLimiter.h web/GuessLimiter.cpp
  web/LoginPage.h web/LoginPage.cpp
  web/OriginPolicy.h web/OriginPolicy.cpp
  web/StreamRoster.h web/StreamRoster.cpp
  web/WebAccess.h web/WebAccess.cpp
  web/WebDocuments.h web/WebDocuments.cpp
  web/WebMetrics.h web/WebMetrics.cpp
  web/WebPublisher.h web/WebPublisher.cpp
  web/WebReadiness.h web/WebReadiness.cpp
  web/WebServer.h web/WebServer.cpp
  web/WebSettings.h web/WebSettings.cpp
  web/WebSnapshotStore.h web/WebSnapshotStore.cpp
  web/WebToken.h web/WebToken.cpp
)

# The dashboard's files: the dashboard's fragment sets NORRWISP_DASHBOARD_FILES and builds them in
# target norrwisp_dashboard (without node and npm there are none, and / answers 404).
set(NORRWISP_WEB_DEPENDS)
set(NORRWISP_DASHBOARD_FILES)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/dashboard/dashboard.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/dashboard/dashboard.cmake)
  if(TARGET norrwisp_dashboard)
    set(NORRWISP_WEB_DEPENDS norrwisp_dashboard)
  endif()
endif()
set(NORRWISP_WEB_QRC_TEXT "<RCC><qresource prefix=\"/web\">\n")
foreach(file IN LISTS NORRWISP_DASHBOARD_FILES)
  get_filename_component(name ${file} NAME)
  string(APPEND NORRWISP_WEB_QRC_TEXT "<file alias=\"${name}\">${file}</file>\n")
endforeach()
string(APPEND NORRWISP_WEB_QRC_TEXT "</qresource></RCC>\n")
set(NORRWISP_WEB_QRC ${CMAKE_CURRENT_BINARY_DIR}/web_dashboard.qrc)
file(CONFIGURE OUTPUT ${NORRWISP_WEB_QRC} CONTENT "${NORRWISP_WEB_QRC_TEXT}")
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/qrc_web_dashboard.cpp
  COMMAND Qt6::rcc --name web_dashboard --output ${CMAKE_CURRENT_BINARY_DIR}/qrc_web_dashboard.cpp ${NORRWISP_WEB_QRC}
  DEPENDS ${NORRWISP_WEB_QRC} ${NORRWISP_DASHBOARD_FILES} ${NORRWISP_WEB_DEPENDS}
  COMMENT "Embedding the dashboard"
  VERBATIM)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/qrc_web_dashboard.cpp PROPERTIES SKIP_AUTOGEN ON)
list(APPEND NORRWISP_CORE_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/qrc_web_dashboard.cpp)

cmake_language(DEFER CALL target_link_libraries norrwisp_core PUBLIC PkgConfig::WEB_MHD OpenSSL::Crypto)

add_executable(web_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CoreTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/WebFixture.h ${CMAKE_CURRENT_LIST_DIR}/tests/WebFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/PrometheusScrape.h ${CMAKE_CURRENT_LIST_DIR}/tests/PrometheusScrape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/HttpServerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/WebApiTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/WebConnectionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/WebChromiumTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/WebLoginTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/WebPolicyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/WebSecurityTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/WebSettingsTest.cpp
)
target_compile_options(web_tests PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(web_tests PRIVATE norrwisp_core PkgConfig::WEB_HTTPLIB GTest::gtest)
target_include_directories(web_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../history/tests)
# The login in Debian's Chromium: a Node script drives it (empty NORRWISP_NODE: the test cannot run).
set(WEB_TESTS_NODE "")
if(NODE_EXECUTABLE AND TARGET norrwisp_dashboard)
  set(WEB_TESTS_NODE ${NODE_EXECUTABLE})
endif()
target_compile_definitions(web_tests PRIVATE
  NORRWISP_NODE="${WEB_TESTS_NODE}"
  NORRWISP_CHROMIUM_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/tests/chromium/login.mjs")
gtest_discover_tests(web_tests PROPERTIES TIMEOUT 120)

# The served dashboard in a browser engine (needs the dashboard's files).
if(TARGET norrwisp_dashboard)
  add_executable(web_browser_tests
    ${CMAKE_CURRENT_LIST_DIR}/../browser/tests/BrowserTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/WebFixture.h ${CMAKE_CURRENT_LIST_DIR}/tests/WebFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/WebDashboardTest.cpp
  )
  target_compile_options(web_browser_tests PRIVATE ${NORRWISP_WARNINGS})
  target_link_libraries(web_browser_tests PRIVATE norrwisp_gui PkgConfig::WEB_HTTPLIB GTest::gtest)
  gtest_discover_tests(web_browser_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 180)
endif()
