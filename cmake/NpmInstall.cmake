# npm packages installed into a build tree, so that build trees never share node_modules.
include_guard(GLOBAL)

find_program(NODE_EXECUTABLE node)
find_program(NPM_EXECUTABLE npm)

# norrwisp_npm_install(SOURCE_DIR NPM_DIR COMMENT): a custom command that copies SOURCE_DIR's
# package.json and package-lock.json into NPM_DIR and runs `npm ci` there, again only when either file
# changes. Its output, which commands that use the packages depend on, is
# NPM_DIR/node_modules/.package-lock.json (npm writes it; the touch marks the install as done).
# Only where NODE_EXECUTABLE and NPM_EXECUTABLE were found.
function(norrwisp_npm_install SOURCE_DIR NPM_DIR COMMENT)
  set(stamp ${NPM_DIR}/node_modules/.package-lock.json)
  # Made at configure time: some generators enter a command's working directory before its first step runs.
  file(MAKE_DIRECTORY ${NPM_DIR})
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${NPM_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SOURCE_DIR}/package.json ${SOURCE_DIR}/package-lock.json ${NPM_DIR}
    COMMAND ${NPM_EXECUTABLE} ci --prefer-offline --no-audit --no-fund --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    WORKING_DIRECTORY ${NPM_DIR}
    DEPENDS ${SOURCE_DIR}/package.json ${SOURCE_DIR}/package-lock.json
    COMMENT "${COMMENT}"
    VERBATIM)
endfunction()
