# Stream transport: 200,000 small messages over TCP and TLS to a loopback
# listener of the benchmark's own, against plain send() of the same frames.
tidemark_add_benchmark(stream_send_bench
  ${CMAKE_CURRENT_LIST_DIR}/StreamSendBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestCertificates.cpp)
target_link_libraries(stream_send_bench PRIVATE tidemark_stream)
