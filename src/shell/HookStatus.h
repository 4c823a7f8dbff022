#pragma once
// Which of the program's hooks and menu commands are set: the composition root lists each
// one by name, so a test of the running program can see a hook that nothing installs (a
// command that exists only in the tests that install it).

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orbel {

struct HookState {
    QString name; // "group.member", or "command mnuXxx" for a menu command
    bool set = false;
};

class HookList {
public:
    void Add(const QString& name, bool set) { items_.push_back({name, set}); }
    template <class Signature>
    void Add(const QString& name, const std::function<Signature>& hook) {
        Add(name, static_cast<bool>(hook));
    }

    const std::vector<HookState>& Items() const { return items_; }
    QStringList Unset() const;
    QStringList Names() const;

private:
    std::vector<HookState> items_;
};

} // namespace orbel
