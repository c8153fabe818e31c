# The sent-message list under load: insertion at the top, sorting, memory.
tidemark_add_benchmark(sent_list_bench ${CMAKE_CURRENT_LIST_DIR}/SentListBench.cpp)
target_link_libraries(sent_list_bench PRIVATE tidemark_app)

# Soak run of the auto-sender against a loopback receiver; driven by
# bench/autosender-soak.sh.
tidemark_add_bench_program(autosender_soak ${CMAKE_CURRENT_LIST_DIR}/AutoSenderSoak.cpp)
target_link_libraries(autosender_soak PRIVATE tidemark_app Qt6::Test)
