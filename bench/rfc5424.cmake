# RFC 5424 encoding against RFC 3164 encoding of the same text.
tidemark_add_benchmark(rfc5424_bench ${CMAKE_CURRENT_LIST_DIR}/Rfc5424Bench.cpp)
target_link_libraries(rfc5424_bench PRIVATE tidemark_syslog)
