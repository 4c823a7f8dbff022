#include "support/ModalAcceptor.h"

#include "generator/windows/frmConfirm.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>

namespace orbel::test {

ModalAcceptor::ModalAcceptor() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A real file dialog is the test's own to answer, once it shows its folder.
        if (!d || qobject_cast<QFileDialog*>(d)) return;
        if (auto* confirm = dynamic_cast<frmConfirm*>(d))
            confirm->cmdOK->click();
        else
            d->accept();
    });
    timer_.start();
}

ModalAcceptor::~ModalAcceptor() {
    timer_.stop();
}

} // namespace orbel::test
