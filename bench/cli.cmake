# The plain sendto loop that tidemark-cli's send rate is measured against
# (bench/cli-rate.sh runs both side by side).
tidemark_add_bench_program(cli-sendto-reference ${CMAKE_CURRENT_LIST_DIR}/CliSendtoReference.cpp)

# The counting receiver of bench/load-compare.sh: datagrams that reach one
# loopback socket, read or dropped by the kernel.
tidemark_add_bench_program(cli-load-counter ${CMAKE_CURRENT_LIST_DIR}/LoadCounter.cpp)
target_link_libraries(cli-load-counter PRIVATE tidemark_net)
