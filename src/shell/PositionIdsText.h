#pragma once
// The "Position IDs" text of the Help menu: what the position ID characters are, with the
// short and the long alphabet in their internal and friendly forms, written to
// "PositionIDs.txt" in the installation folder.

#include <QString>
#include <functional>

namespace orbel {

struct PositionIdAlphabets {
    QString shortSequence;                 // the 65 IDs of the short alphabet
    QString longSequence;                  // the 120 IDs of the long alphabet
    std::function<QString(QChar)> shownId; // the friendly form of an ID
    // The friendly forms of the whole sequences; when given they are used instead of shownId.
    QString shortFriendly, longFriendly;
};

QString BuildPositionIdsText(const PositionIdAlphabets& ids);
// Writes the text to "PositionIDs.txt" in the installation folder (replacing it) and offers
// to open it; the title of the question is the menu's caption. Returns the file's path.
QString WritePositionIds(const PositionIdAlphabets& ids, const QString& menuCaption);

} // namespace orbel
