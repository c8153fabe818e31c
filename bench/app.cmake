# The sent-message list under load: insertion at the top, sorting, memory.
if(TARGET tidemark_app)
  tidemark_add_benchmark(sent_list_bench ${CMAKE_CURRENT_LIST_DIR}/sent_list_bench.cpp)
  target_link_libraries(sent_list_bench PRIVATE tidemark_app)
endif()
