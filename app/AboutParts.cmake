# The About window, the auto-sender's interval timer and the Help menu's
# pages: a library the main window links. Included from app/CMakeLists.txt.
set(tidemark_about_dir ${CMAKE_CURRENT_LIST_DIR})

add_library(tidemark_about STATIC
  ${tidemark_about_dir}/about.h
  ${tidemark_about_dir}/about.cpp
  ${tidemark_about_dir}/about.ui
  ${tidemark_about_dir}/IntervalTimer.h
  ${tidemark_about_dir}/IntervalTimer.cpp
  ${tidemark_about_dir}/HelpPages.h
  ${tidemark_about_dir}/HelpPages.cpp
  ${tidemark_about_dir}/ApplicationIcon.h
  ${tidemark_about_dir}/ApplicationIcon.cpp
  ${CMAKE_SOURCE_DIR}/resources/about.qrc
)
set_target_properties(tidemark_about PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
# about.h includes the generated form header, so users of the library need
# the folder it is generated in.
target_include_directories(tidemark_about PUBLIC
  ${CMAKE_SOURCE_DIR}
  ${CMAKE_CURRENT_BINARY_DIR}/tidemark_about_autogen/include)
target_link_libraries(tidemark_about PUBLIC Qt6::Widgets tidemark_base)

# The help pages sit next to the program in the build tree, where the program
# looks first, so a freshly built program opens them without installing.
set(tidemark_help_pages
  ${CMAKE_SOURCE_DIR}/resources/help/help.html
  ${CMAKE_SOURCE_DIR}/resources/help/faq.html
  ${CMAKE_SOURCE_DIR}/resources/help/style.css
)
foreach(page IN LISTS tidemark_help_pages)
  get_filename_component(page_name ${page} NAME)
  configure_file(${page} ${CMAKE_BINARY_DIR}/app/help/${page_name} COPYONLY)
endforeach()
