# Push alerts: the program's alerts sent to a web hook, an ntfy topic or a Telegram bot, from a sender
# thread of their own. Included from gui/CMakeLists.txt (paths relative to gui/).
list(APPEND NORRWISP_CORE_SOURCES
  notify/NotifySettings.h notify/NotifySettings.cpp
  notify/NotifyMessage.h
  notify/NotifyChannels.h notify/NotifyChannels.cpp
  notify/SendQueue.h notify/SendQueue.cpp
  notify/NotifyWorker.h notify/NotifyWorker.cpp
  notify/Notifier.h notify/Notifier.cpp
  notify/ChatCommand.h notify/ChatCommand.cpp
  notify/ChatCommandRunner.h notify/ChatCommandRunner.cpp
  notify/CommandRateLimit.h notify/CommandRateLimit.cpp
  notify/ChatPoller.h notify/ChatPoller.cpp
  notify/ChatControl.h notify/ChatControl.cpp
  notify/DailyDigest.h notify/DailyDigest.cpp
)

# The tests' receiver is cpp-httplib's server.
pkg_check_modules(NOTIFY_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_executable(notify_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/CoreTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/TestReceiver.h ${CMAKE_CURRENT_LIST_DIR}/tests/TestReceiver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/NotifierTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/SendQueueTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/NotifySettingsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/AlertRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ClockJumpTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/FakeChatServer.h ${CMAKE_CURRENT_LIST_DIR}/tests/FakeChatServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ChatCommandsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/DailyDigestTest.cpp
)
target_compile_options(notify_tests PRIVATE ${NORRWISP_WARNINGS})
target_link_libraries(notify_tests PRIVATE norrwisp_core PkgConfig::NOTIFY_HTTPLIB GTest::gtest)
gtest_discover_tests(notify_tests)
