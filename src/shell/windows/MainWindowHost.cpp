/*
 * Keeps the one pointer through which other code finds the main window, and the replaceable report
 * for refused menu clicks.
 */
#include "shell/windows/MainWindowHost.h"

#include <cstdio>

namespace orbel {

namespace {
MainWindowHost* host = nullptr;

std::function<void(const QString&)>& RefusedClickReport() {
    static std::function<void(const QString&)> report;
    return report;
}
} // namespace

MainWindowHost::MainWindowHost(QWidget* parent) : QMainWindow(parent) {
    host = this;
}

MainWindowHost::~MainWindowHost() {
    // If a newer host has registered itself meanwhile, destroying the older one must not clear its
    // pointer.
    if (host == this) host = nullptr;
}

MainWindowHost* gMainWindowHost() {
    return host;
}

void SetRefusedClickReport(std::function<void(const QString& text)> report) {
    RefusedClickReport() = std::move(report);
}

void ReportRefusedClick(const QString& text) {
    if (RefusedClickReport())
        RefusedClickReport()(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace orbel
