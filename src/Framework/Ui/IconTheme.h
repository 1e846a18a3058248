#pragma once
// The icon theme the menus', bars' and buttons' pictures come from: a package the set-up
// installs, read by file path, so the desktop's own theme setting changes nothing.
#include <QPixmap>
#include <QString>

namespace tarvelo {

extern const QString kIconThemeFolder;  // "/usr/share/icons/Tango"
// A picture of that theme by "<context>/<name>" ("actions/document-save") at `size`
// pixels: its file of that size, else the nearest other size scaled. Null when missing.
QPixmap ThemePicture(const QString& name, int size);
// The file ThemePicture reads for `name` at `size`; empty when the theme has none.
QString ThemePictureFile(const QString& name, int size);

}  // namespace tarvelo
