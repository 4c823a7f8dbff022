#pragma once
// Pictures of a window or of the whole screen, printed or saved as numbered bitmap files
// ("Screen_0001.bmp", "Screen_0002.bmp", ...) next to the open project, or in the
// installation folder when no project is open.

#include <QImage>
#include <QString>

namespace orbel {

// Set by callers that want no dialogs around a capture; cleared after each capture.
inline bool gSilentCapture = false;

// The picture's name: "Screen" for the whole screen, else the window's caption (its
// object name when the caption is longer than 100 characters), with \ / * ? < > | and the
// double quote each replaced by a blank.
QString CapturePictureName(bool wholeScreen, const QString& caption, const QString& objectName);
// The folder captures go to.
QString CaptureFolder();
// The first free path folder/name_NNNN.bmp for NNNN = 0001 up to 20001.
QString NextCapturePath(const QString& folder, const QString& name);

// Saves the picture (SaveCapture): an empty name becomes "CAPTURE" (translated) and is
// given back; returns the saved path, or empty when nothing was saved. Unless
// gSilentCapture is set, offers to open the file.
QString SaveCapture(const QImage& picture, QString& name);

// The printer messages.
QString PrintQualityText(int quality); // -1 "Draft" ... -4 "High", else "Unknown"
QString PrintedMessage(const QString& deviceName, const QString& quality, bool portrait);

} // namespace orbel
