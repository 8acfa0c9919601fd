# The program's few direct uses of the operating system.
list(APPEND NORRWISP_CORE_SOURCES
  platform/PrivateFiles.h platform/PrivateFiles.cpp
  platform/StandardInputLines.h platform/StandardInputLines.cpp
  platform/ProcessUsage.h platform/ProcessUsage.cpp
  platform/SocketIo.h platform/SocketIo.cpp
  platform/TerminationSignals.h platform/TerminationSignals.cpp
  platform/ThreadName.h
)

# Writing a file whole (DurableFile): a library of its own, below every library of the program that
# writes a file (the settings store, the history's CSV export and norrwisp.ini, the core).
add_library(norr_files STATIC ${CMAKE_CURRENT_LIST_DIR}/DurableFile.h ${CMAKE_CURRENT_LIST_DIR}/DurableFile.cpp)
target_include_directories(norr_files PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(norr_files PRIVATE ${NORRWISP_WARNINGS})
cmake_language(DEFER CALL target_link_libraries norrwisp_core PUBLIC norr_files)

add_executable(platform_tests ${CMAKE_CURRENT_LIST_DIR}/tests/DurableFileTest.cpp)
target_compile_options(platform_tests PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(platform_tests PRIVATE norr_files GTest::gtest_main)
gtest_discover_tests(platform_tests)
