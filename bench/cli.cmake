# The plain sendto loop that tidemark-cli's send rate is measured against
# (bench/cli-rate.sh runs both side by side).
add_executable(cli-sendto-reference cli_sendto_reference.cpp)

# The counting receiver of bench/load-compare.sh: datagrams that reach one
# loopback socket, read or dropped by the kernel.
add_executable(cli-load-counter load_counter.cpp)
