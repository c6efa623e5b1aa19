# With a static Qt (the Windows build) a program has only the plugins linked
# into it. Qt's own CMake files import the default ones (on Windows the
# windows platform, the windowsvista style and the image formats) into every
# program that links Qt5::Gui, with generated Q_IMPORT_PLUGIN lines; a second,
# hand-written import would register them twice. What they leave out is here.
get_target_property(_brackwise_qt_core_type Qt5::Core TYPE)
if(_brackwise_qt_core_type STREQUAL "STATIC_LIBRARY")
  set(BRACKWISE_STATIC_QT ON)
else()
  set(BRACKWISE_STATIC_QT OFF)
endif()

# The offscreen platform, on which the tests and headless runs show windows.
function(brackwise_link_offscreen_platform target)
  if(BRACKWISE_STATIC_QT)
    target_link_libraries(${target} PRIVATE Qt5::QOffscreenIntegrationPlugin)
  endif()
endfunction()
