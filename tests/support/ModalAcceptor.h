#pragma once
// Modal windows a test does not look at (the confirmation of the make's settings, a grid the
// user is sent to) are left with their OK, as a user leaves them, while this object lives. A
// real file dialog (shown by a test that answers it itself) is left alone.

#include <QTimer>

namespace orbel::test {

class ModalAcceptor {
public:
    ModalAcceptor();
    ~ModalAcceptor();
    ModalAcceptor(const ModalAcceptor&) = delete;
    ModalAcceptor& operator=(const ModalAcceptor&) = delete;
    // From here on the test answers the modal windows itself.
    void Stop() { timer_.stop(); }

private:
    QTimer timer_;
};

} // namespace orbel::test
