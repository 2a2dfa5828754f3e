# Compile settings shared by every target of ours.
add_library(pomu_settings INTERFACE)
target_compile_features(pomu_settings INTERFACE cxx_std_20)
target_compile_options(pomu_settings INTERFACE -Wall -Wextra -Werror)
# GCC 12 reports std::optional<QString> moves as maybe-uninitialized (a known
# false positive of its flow analysis); clang builds keep the full set.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(pomu_settings INTERFACE -Wno-maybe-uninitialized)
  # In a unity build each source is included into a batch file, so GCC takes
  # a class of a source that uses a type of its unnamed namespace for one
  # declared in a header (-Wsubobject-linkage); built file by file it is not.
  if(CMAKE_UNITY_BUILD)
    target_compile_options(pomu_settings INTERFACE -Wno-subobject-linkage)
  endif()
endif()

# Sanitized builds of everything of ours, in a build folder of their own
# (scripts/test): "address,undefined" or "thread". Any finding ends the
# process, so a test cannot pass over one.
set(POMU_SANITIZE "" CACHE STRING "Sanitizers for our code: address,undefined or thread (empty: none)")
if(POMU_SANITIZE)
  set(POMU_SANITIZE_FLAGS -fsanitize=${POMU_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(pomu_settings INTERFACE ${POMU_SANITIZE_FLAGS})
  target_link_options(pomu_settings INTERFACE ${POMU_SANITIZE_FLAGS})
endif()

# ccache and precompiled headers: ccache only caches a compile that uses a
# precompiled header when it may ignore the header's own macros and time
# stamps (pch_defines, time_macros), and with gcc only when the preprocessed
# text names the header (-fpch-preprocess). The launcher given on the command
# line is wrapped so that every build of this tree gets the setting.
get_filename_component(pomu_launcher_name "${CMAKE_CXX_COMPILER_LAUNCHER}" NAME)
if(pomu_launcher_name STREQUAL "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
    CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(pomu_settings INTERFACE -fpch-preprocess)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(pomu_settings INTERFACE -Xclang -fno-pch-timestamp)
  endif()
endif()

# The Qt headers most files of a layer include, compiled once per target
# instead of once per file (target_precompile_headers in each CMakeLists).
set(POMU_PCH_QT_CORE <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QString> <QStringList>)
set(POMU_PCH_QT_WIDGETS ${POMU_PCH_QT_CORE} <QAbstractButton> <QApplication> <QCheckBox>
  <QComboBox> <QGroupBox> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent> <QPainter>
  <QPixmap> <QRadioButton> <QScrollBar> <QTimer> <QWidget>)

# moc reads every header a file includes, along the whole include path, for
# the macros they define: with the Qt headers behind them that was most of a
# second a file, and half of AUTOMOC's time in a build from nothing. Our
# Q_OBJECT classes use no macro of another header, so moc is given each file
# alone, and the file's own #includes are left to the compiler. Checked when
# this was set, on all 107 files the tree gives moc: the same meta-object
# code; only the #include <QtGui/qtextcursor.h> that Qt's qtextdocument.h
# asks moc to add for its own class is no longer added to eleven of them.
# Called once every target is made.
function(pomu_moc_alone)
  get_target_property(POMU_QT_MOC Qt6::moc IMPORTED_LOCATION)
  set(wrapper ${CMAKE_BINARY_DIR}/moc-alone.sh)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc-alone.sh.in ${wrapper} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
      endif()
    endforeach()
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
  endwhile()
endfunction()
