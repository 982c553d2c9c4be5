#pragma once

#include <QString>

class QWidget;

// The file an error snapshot of a window with this caption goes to: the
// snapshots folder of the program + the caption made a plain file name +
// ".bmp". A caption with separators or ".." never leaves that folder.
QString SnapshotPathFor(const QString &caption);
// Saves the client image of the active window (or the given one); false when
// there was none or it could not be written.
bool SaveActiveFormSnapshot(QWidget *window = nullptr);
