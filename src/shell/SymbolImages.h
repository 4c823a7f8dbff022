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

// The image list, with the two sort arrows "Arrow Up" and "Arrow Down" always present.
std::vector<SymbolPicture>& gTreeImages();
// Adds or replaces the picture of a key.
void AddSymbolPicture(const SymbolPicture& picture);
// The icon of a key; a null icon when the key is unknown.
QIcon SymbolIcon(const QString& key);

} // namespace orbel
