# Precompiled headers: the Qt and standard headers most sources include are
# parsed once per build for each kind of target instead of once per source.
# Three kinds, because a precompiled header only serves sources built with
# the same Qt modules' definitions (QtTest's headers differ with them):
#   core  Qt Core, Network and Concurrent (the layers below the screens, the
#         stand-in server)
#   gui   core and Qt Gui and Widgets (the screens, the app, the gallery)
#   test  gui and Qt Test (the tests and their support code)
# Every target of a kind reuses the header of that kind's target
# tbx_pch_<kind>. Configure with -DTBX_PRECOMPILED_HEADERS=OFF to build
# without (for instance to check that each source includes what it uses).
option(TBX_PRECOMPILED_HEADERS "Precompile the common Qt and standard headers" ON)

# A short list of named headers, the ones most sources include and that cost
# most to parse; never a module's umbrella header (<QtCore>, <QtTest>,
# <QtConcurrent> each bring all of Qt Core), which made every header a
# quarter of a gigabyte that each compiler run had to load.
set(_tbx_pch_headers_core
  <algorithm> <functional> <memory>
  <QDateTime> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QList> <QObject> <QPointer> <QString> <QTimer> <QUrl>)
set(_tbx_pch_headers_gui ${_tbx_pch_headers_core}
  <QAccessible> <QApplication> <QKeyEvent> <QLabel> <QPainter> <QWidget>)
set(_tbx_pch_headers_test ${_tbx_pch_headers_gui} <QSignalSpy> <QTemporaryDir> <QTest>)

set(_tbx_pch_links_core Qt6::Core Qt6::Network Qt6::Concurrent)
set(_tbx_pch_links_gui ${_tbx_pch_links_core} Qt6::Gui Qt6::Widgets)
set(_tbx_pch_links_test ${_tbx_pch_links_gui} Qt6::Test)

# The compiler cache hashes a source with its precompiled header only when
# GCC names the header in its preprocessed output.
if(TBX_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_LAUNCHER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fpch-preprocess)
endif()

# A precompiled header serves only sources built with the same definitions:
# every target builds with threads (-pthread defines _REENTRANT), as the
# layers linking GIO already do.
if(TBX_PRECOMPILED_HEADERS)
  add_compile_options(-pthread)
endif()

# tbx_add_precompiled(KIND): the target tbx_pch_<KIND>, whose header the
# targets of that kind reuse. Made in the folder of the targets that use it:
# Qt Test's definitions name the folder.
function(tbx_add_precompiled kind)
  if(TBX_PRECOMPILED_HEADERS)
    add_library(tbx_pch_${kind} OBJECT ${CMAKE_SOURCE_DIR}/cmake/precompiled.cpp)
    target_link_libraries(tbx_pch_${kind} PRIVATE ${_tbx_pch_links_${kind}})
    target_compile_options(tbx_pch_${kind} PRIVATE ${TBX_WARNINGS})
    target_precompile_headers(tbx_pch_${kind} PRIVATE ${_tbx_pch_headers_${kind}})
  endif()
endfunction()
tbx_add_precompiled(core)
tbx_add_precompiled(gui)

# tbx_precompile(TARGET KIND): TARGET's sources include KIND's headers first.
# The sources AUTOMOC writes go without it: most only say that there was
# nothing to compile, where loading the header would be the whole cost.
function(tbx_precompile target kind)
  if(TBX_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM tbx_pch_${kind})
    get_target_property(_binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${_binary_dir}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# The kind of precompiled header a target linking the given libraries takes:
# gui when one of them brings Qt Widgets or Gui or is a library of screens,
# else core.
function(tbx_precompiled_kind out)
  get_property(_gui GLOBAL PROPERTY TBX_GUI_LIBRARIES)
  set(_kind core)
  foreach(_lib ${ARGN})
    if(_lib STREQUAL "Qt6::Widgets" OR _lib STREQUAL "Qt6::Gui" OR _lib IN_LIST _gui)
      set(_kind gui)
    endif()
  endforeach()
  set(${out} ${_kind} PARENT_SCOPE)
endfunction()

