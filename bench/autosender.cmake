# Soak run of the auto-sender against a loopback receiver; driven by
# bench/autosender-soak.sh. It needs the window library.
if(TARGET tidemark_app)
  add_executable(autosender_soak ${CMAKE_CURRENT_LIST_DIR}/autosender_soak.cpp)
  target_link_libraries(autosender_soak PRIVATE tidemark_app Qt6::Test)
endif()
