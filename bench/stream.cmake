# Stream transport: 200,000 small messages over TCP and TLS to a loopback
# listener of the benchmark's own, against plain send() of the same frames.
tidemark_add_benchmark(stream_send_bench
  ${CMAKE_CURRENT_LIST_DIR}/StreamSendBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestCertificates.cpp)
target_link_libraries(stream_send_bench PRIVATE tidemark_stream)

# The counting receiver of bench/stream-compare.sh: messages that arrive over
# TCP or TLS on one loopback port, in either framing.
tidemark_add_bench_program(stream-load-counter ${CMAKE_CURRENT_LIST_DIR}/StreamLoadCounter.cpp)
target_link_libraries(stream-load-counter PRIVATE tidemark_stream)
