# The headers worth precompiling: those that most of the sources include, all from outside
# the project. A header used by few files costs every file of the target when precompiled.
set(ORBEL_PCH_CORE
  <QString> <QStringList> <QByteArray> <QFile> <QFileInfo> <QDir> <QHash> <QList>
  <QRegularExpression> <QDateTime> <QPointer>
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <vector>)
set(ORBEL_PCH_WIDGETS
  <QApplication> <QWidget> <QMainWindow> <QDialog> <QLabel> <QAction> <QPushButton>
  <QMenu> <QMenuBar> <QTreeWidget> <QHeaderView> <QLineEdit> <QTextEdit> <QComboBox>
  <QCheckBox> <QVBoxLayout> <QHBoxLayout> <QKeyEvent> <QCloseEvent> <QTimer>)
set(ORBEL_PCH_TESTS <gtest/gtest.h> <QTemporaryDir>)

# orbel_precompile(target LISTS...): precompiles the headers of the named lists for target.
function(orbel_precompile target)
  if(NOT ORBEL_PCH)
    return()
  endif()
  set(headers)
  foreach(list IN LISTS ARGN)
    list(APPEND headers ${${list}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
