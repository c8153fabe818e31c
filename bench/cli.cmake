# The plain sendto loop that tidemark-cli's send rate is measured against
# (bench/cli-rate.sh runs both side by side).
add_executable(cli-sendto-reference cli_sendto_reference.cpp)
