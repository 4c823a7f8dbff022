#include "shell/Translate.h"

namespace orbel {

QString Translate(const QString& phrase, const QString& page) {
    (void)page;
    return phrase;
}

} // namespace orbel
