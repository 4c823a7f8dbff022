#pragma once
// A seam that several subsystems listen to: the main window unloading, a project loaded,
// an object clicked on the main graphic, the frame's inputs. Each subsystem connects its
// own listener (the composition root does it at start) and nobody can switch another's off
// by assigning over it, as happens with a plain function hook.
//
// Listeners run in the order they were connected. A listener may connect or disconnect
// listeners (itself included) while the event runs: the run goes over the listeners that
// were connected when it began and skips any disconnected on the way.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orbel {

using EventConnection = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // owner names the subsystem that listens ("records", "emulator"...), for the list of
    // hooks and events the composition root keeps.
    EventConnection Connect(Handler handler, const QString& owner = QString()) {
        if (!handler) return 0;
        auto entry = std::make_shared<Entry>();
        entry->id = nextId_;
        ++nextId_;
        entry->owner = owner;
        entry->handler = std::move(handler);
        entries_.push_back(entry);
        return entry->id;
    }

    void Disconnect(EventConnection id) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [id](const std::shared_ptr<Entry>& e) { return e->id == id; });
        if (it == entries_.end()) return;
        entries_.erase(it);
    }

    void DisconnectAll() { entries_.clear(); }

    // Runs every listener with the arguments; an exception of a listener goes to the
    // caller (whose entry point guards it), as a plain hook's does.
    // Some events fire for every record of a running line, so the run copies no list: the
    // listeners stay in id order, and each step takes the first one after the last that ran
    // among those connected before the run began.
    // Most events have nobody listening while a line runs (no window open): that answer is
    // inlined at the call, and only a run with listeners is a call.
    void operator()(Args... args) const {
        if (!entries_.empty()) Run(args...);
    }

    bool HasListeners() const { return !entries_.empty(); }
    int ListenerCount() const { return static_cast<int>(entries_.size()); }
    // The owners of the listeners, in connection order (one entry a listener).
    QStringList Owners() const {
        QStringList out;
        for (const auto& e : entries_)
            out << e->owner;
        return out;
    }

private:
    [[gnu::noinline]] void Run(Args... args) const {
        const EventConnection end = nextId_;
        EventConnection last = 0;
        for (;;) {
            const auto it = std::upper_bound(entries_.begin(), entries_.end(), last,
                                             [](EventConnection id, const std::shared_ptr<Entry>& e) {
                                                 return id < e->id;
                                             });
            if (it == entries_.end() || (*it)->id >= end) return;
            // Held while it runs: a listener may disconnect itself.
            const std::shared_ptr<Entry> entry = *it;
            last = entry->id;
            entry->handler(args...);
        }
    }

    struct Entry {
        EventConnection id = 0;
        QString owner;
        Handler handler;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    EventConnection nextId_ = 1;
};

} // namespace orbel
