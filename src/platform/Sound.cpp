#include "platform/Sound.h"

#include <QFile>
#include <QFileInfo>
#include <canberra.h>

namespace orbel {

namespace {
bool enabled = true;
long beeps = 0;

// One context for the run; nullptr once it could not be made (no sound system), so a
// machine without sound is asked only once.
ca_context* Context() {
    static ca_context* context = [] {
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Orbel Project", nullptr);
        if (ca_context_open(c) != CA_SUCCESS) {
            ca_context_destroy(c);
            return static_cast<ca_context*>(nullptr);
        }
        return c;
    }();
    return context;
}
} // namespace

bool PlaySoundFile(const QString& path) {
    if (!enabled || !QFileInfo(path).isFile()) return false;
    ca_context* c = Context();
    if (!c) return false;
    QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    return ca_context_play(c, 0, CA_PROP_MEDIA_FILENAME, file.constData(), nullptr) == CA_SUCCESS;
}

void Beep() {
    ++beeps;
    if (!enabled) return;
    if (ca_context* c = Context()) ca_context_play(c, 0, CA_PROP_EVENT_ID, "bell", nullptr);
}

long BeepsAsked() {
    return beeps;
}

void SetSoundEnabled(bool on) {
    enabled = on;
}

} // namespace orbel
