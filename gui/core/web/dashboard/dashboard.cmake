# The web dashboard page: index.html, login.html, its stylesheet and src/*.js bundled by esbuild into
# one dashboard.js, with the chart package's stylesheet, all flat in ${NORRWISP_DASHBOARD_DIR}, which
# the web server carries as its resources. Included by the web server's CMake file; the npm packages
# are installed into the build tree (npm ci, run again only when the lock file changes).
#
# Sets NORRWISP_DASHBOARD_DIR and NORRWISP_DASHBOARD_FILES (full paths of the files to serve) and the
# target norrwisp_dashboard that makes them; without node and npm both stay empty.
include_guard(GLOBAL)

set(DASHBOARD_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(NORRWISP_DASHBOARD_DIR ${CMAKE_CURRENT_BINARY_DIR}/dashboard)
set(NORRWISP_DASHBOARD_FILES "")

include(${PROJECT_SOURCE_DIR}/cmake/NpmInstall.cmake)
if(NOT NODE_EXECUTABLE OR NOT NPM_EXECUTABLE)
  message(WARNING "node or npm not found: the web dashboard page is not built and its tests do not run")
  return()
endif()

set(DASHBOARD_NPM_DIR ${CMAKE_CURRENT_BINARY_DIR}/dashboard-npm)
set(DASHBOARD_NODE_MODULES ${DASHBOARD_NPM_DIR}/node_modules)
set(DASHBOARD_NPM_STAMP ${DASHBOARD_NODE_MODULES}/.package-lock.json)
norrwisp_npm_install(${DASHBOARD_SOURCE_DIR} ${DASHBOARD_NPM_DIR} "Installing the dashboard's npm packages")
file(MAKE_DIRECTORY ${NORRWISP_DASHBOARD_DIR})

file(GLOB_RECURSE DASHBOARD_SOURCES CONFIGURE_DEPENDS ${DASHBOARD_SOURCE_DIR}/src/*.js)
set(DASHBOARD_SCRIPT ${NORRWISP_DASHBOARD_DIR}/dashboard.js)
add_custom_command(
  OUTPUT ${DASHBOARD_SCRIPT}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${DASHBOARD_NODE_MODULES}
          ${DASHBOARD_NODE_MODULES}/.bin/esbuild ${DASHBOARD_SOURCE_DIR}/src/main.js
          --bundle --minify --format=iife --platform=browser --target=es2020 --charset=utf8 --log-level=warning
          --outfile=${DASHBOARD_SCRIPT}
  DEPENDS ${DASHBOARD_SOURCES} ${DASHBOARD_NPM_STAMP}
  COMMENT "Bundling the web dashboard"
  VERBATIM)

# The page files as they are, and the chart package's stylesheet from the installed packages.
set(DASHBOARD_COPIED "")
foreach(name index.html login.html dashboard.css)
  add_custom_command(
    OUTPUT ${NORRWISP_DASHBOARD_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${DASHBOARD_SOURCE_DIR}/${name} ${NORRWISP_DASHBOARD_DIR}/${name}
    DEPENDS ${DASHBOARD_SOURCE_DIR}/${name}
    VERBATIM)
  list(APPEND DASHBOARD_COPIED ${NORRWISP_DASHBOARD_DIR}/${name})
endforeach()
add_custom_command(
  OUTPUT ${NORRWISP_DASHBOARD_DIR}/uPlot.min.css
  COMMAND ${CMAKE_COMMAND} -E copy ${DASHBOARD_NODE_MODULES}/uplot/dist/uPlot.min.css
          ${NORRWISP_DASHBOARD_DIR}/uPlot.min.css
  DEPENDS ${DASHBOARD_NPM_STAMP}
  VERBATIM)
list(APPEND DASHBOARD_COPIED ${NORRWISP_DASHBOARD_DIR}/uPlot.min.css)

set(NORRWISP_DASHBOARD_FILES ${DASHBOARD_COPIED} ${DASHBOARD_SCRIPT})
add_custom_target(norrwisp_dashboard ALL DEPENDS ${NORRWISP_DASHBOARD_FILES})

add_test(NAME dashboard_page
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${DASHBOARD_NODE_MODULES}
          ${NODE_EXECUTABLE} --test ${DASHBOARD_SOURCE_DIR}/tests/
  WORKING_DIRECTORY ${DASHBOARD_SOURCE_DIR})

# The page at phone width in Debian's Chromium, headless, served by the mock server: no sideways
# scrolling at 360 px and no text but Chinese. Without Chromium it skips, or fails under CI=true.
add_test(NAME dashboard_phone_width
  COMMAND ${NODE_EXECUTABLE} ${DASHBOARD_SOURCE_DIR}/browser/phone.mjs --dir ${NORRWISP_DASHBOARD_DIR} --width 360)
set_tests_properties(dashboard_phone_width PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
