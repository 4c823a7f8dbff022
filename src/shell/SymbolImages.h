#pragma once
// The pictures of the installation tree's image list: each has a key and a tag that
// describes it. The symbols legend lists them; list headers take their sort arrows from
// it. The tree and the default-images editor add their own pictures.

#include <QIcon>
#include <QImage>
#include <QString>
#include <vector>

namespace orbel {

struct SymbolPicture {
    QString key; // empty: not listed in the legend
    QString tag; // untranslated description
    QImage image;
};

// The image list: the built-in symbols of every object class and state (the robots' grips,
// the sort arrows "Arrow Up" and "Arrow Down", the coloured squares of the lists) first.
std::vector<SymbolPicture>& gTreeImages();
int BuiltInSymbolCount();
// Adds or replaces the picture of a key.
void AddSymbolPicture(const SymbolPicture& picture);
// The icon of a key; a null icon when the key is unknown.
QIcon SymbolIcon(const QString& key);
// Adds every picture file of the folder behind the built-in symbols under its base name,
// tagged "Symbol for Graphical Interface"; returns how many were added.
int AddImagesFolderSymbols(const QString& folder);

} // namespace orbel
