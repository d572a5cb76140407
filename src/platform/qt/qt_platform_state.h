#pragma once
// The Qt half of the platform layer in one record with one instance. It lives
// for the process and no reset touches it: the F1 filter and the font
// substitutions are the application's, installed once (so is the watch of
// the boxes that wait), and the kept
// pictures depend on nothing but their own bytes.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <vector>

namespace voq {

// A metafile played once, and the SVG it gave (empty for a malformed one).
struct TKeptMetafile {
  std::vector<uint8_t> Bytes;
  QByteArray Svg;
  bool operator==(const TKeptMetafile&) const = default;
};

struct TQtPlatformState {
  // The event filter that gives F1 to dialogs, menus and child windows; the
  // application owns it, so it goes (and may be made again) with the
  // application (help_window.h, InstallHelpKey).
  QPointer<QObject> HelpKeyFilter;
  // The filter that holds the calculation watchdog while a modal window
  // waits (qt_platform.h, InstallBoxWaitWatch); the application's too.
  QPointer<QObject> BoxWaitWatch;
  // The last few pictures played, newest first: windows repaint often, and
  // a diagram holds only a handful of pictures (metafile_picture.h).
  std::deque<TKeptMetafile> KeptMetafiles;
  // The faces that stand for the Windows faces are the process's, given to
  // Qt once (qt_platform.h, InstallFontSubstitutions).
  bool FontSubstitutionsInstalled = false;
  bool operator==(const TQtPlatformState&) const = default;
};
extern TQtPlatformState QtPlatformState;

}  // namespace voq
