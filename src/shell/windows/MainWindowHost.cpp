#include "shell/windows/MainWindowHost.h"

namespace orbel {

namespace {
MainWindowHost* host = nullptr;
} // namespace

MainWindowHost::MainWindowHost(QWidget* parent) : QMainWindow(parent) {
    host = this;
}

MainWindowHost::~MainWindowHost() {
    if (host == this) host = nullptr;
}

MainWindowHost* gMainWindowHost() {
    return host;
}

} // namespace orbel
