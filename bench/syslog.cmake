# Building, encoding and decoding one syslog message, against one plain sendto.
tidemark_add_benchmark(syslog_message_bench ${CMAKE_CURRENT_LIST_DIR}/SyslogMessageBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/LoopbackSocket.cpp)
target_link_libraries(syslog_message_bench PRIVATE tidemark_syslog)
