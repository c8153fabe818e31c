# The About window, the auto-sender's interval timer and the Help menu's
# pages (help, questions and answers, and the home page). app/CMakeLists.txt includes this file and builds these sources into
# the window library; the rules below ship the pages, the desktop entry and
# the icons.
set(tidemark_about_dir ${CMAKE_CURRENT_LIST_DIR})

set(tidemark_about_sources
  ${tidemark_about_dir}/about.cpp
  ${tidemark_about_dir}/about.ui
  ${tidemark_about_dir}/IntervalTimer.cpp
  ${tidemark_about_dir}/HelpPages.cpp
  ${tidemark_about_dir}/ApplicationIcon.cpp
  ${CMAKE_SOURCE_DIR}/resources/about.qrc
)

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
# The home page names the program's version, so it is filled in at configure time.
configure_file(${CMAKE_SOURCE_DIR}/resources/help/home.html.in ${CMAKE_BINARY_DIR}/app/help/home.html @ONLY)
list(APPEND tidemark_help_pages ${CMAKE_BINARY_DIR}/app/help/home.html)

# Installed, the program finds the pages in <prefix>/share/tidemark/help; the
# desktop finds the entry and its icon in the freedesktop.org folders.
install(FILES ${tidemark_help_pages} DESTINATION ${CMAKE_INSTALL_DATADIR}/tidemark/help COMPONENT desktop)
install(FILES ${CMAKE_SOURCE_DIR}/resources/tidemark.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
foreach(size 16 32 48 128)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/tidemark-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME tidemark.png COMPONENT desktop)
endforeach()
