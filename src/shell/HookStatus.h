#pragma once
// Which of the program's hooks and menu commands are set: the composition root lists each
// one by name, so a test of the running program can see a hook that nothing installs (a
// command that exists only in the tests that install it).

#include "shell/Event.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orbel {

struct HookState {
    QString name; // "group.member", or "command mnuXxx" for a menu command
    bool set = false;
    // An event: set while anyone listens; the subsystems listening now and those expected to.
    bool event = false;
    QStringList listeners;
    QStringList expected;
};

class HookList {
public:
    void Add(const QString& name, bool set) {
        HookState h;
        h.name = name;
        h.set = set;
        items_.push_back(h);
    }
    template <class Signature>
    void Add(const QString& name, const std::function<Signature>& hook) {
        Add(name, static_cast<bool>(hook));
    }

    // An event with several listeners; expected names the subsystems meant to listen.
    template <class... Args>
    void AddEvent(const QString& name, const Event<Args...>& e, const QStringList& expected) {
        HookState h;
        h.name = name;
        h.set = e.HasListeners();
        h.event = true;
        h.listeners = e.Owners();
        h.expected = expected;
        items_.push_back(h);
    }

    const std::vector<HookState>& Items() const { return items_; }
    QStringList Unset() const;
    QStringList Names() const;
    // Events an expected subsystem does not listen to, as "event: subsystem".
    QStringList MissingListeners() const;

private:
    std::vector<HookState> items_;
};

} // namespace orbel
