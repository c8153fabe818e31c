# Transport benchmarks: the syslog client's send path against plain sendto,
# and the memory held over a million sends.
# Both send to the tests' loopback socket (tests/support/LoopbackSocket.h).
tidemark_add_benchmark(net_send_bench ${CMAKE_CURRENT_LIST_DIR}/NetSendBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/LoopbackSocket.cpp)
target_link_libraries(net_send_bench PRIVATE tidemark_syslog)

tidemark_add_bench_program(net_send_memory ${CMAKE_CURRENT_LIST_DIR}/NetSendMemory.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/LoopbackSocket.cpp)
target_link_libraries(net_send_memory PRIVATE tidemark_syslog)
