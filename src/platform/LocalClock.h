#pragma once
// The local date and time of the present scheduler, read again and again (the status bar's
// clock, every second). Converting the clock to local time makes the C library read the time
// zone file; here the conversion is made once and the time of day is then carried on from
// the clock's epoch milliseconds, converted anew when the minute turns (a zone changes its
// offset on a whole minute, so what is carried on is never wrong) or when the clock goes
// back.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdint>

namespace orbel {

class LocalClock {
public:
    struct Reading {
        QDate date;
        QTime time;
    };
    // The present local date and time, as CurrentDateTime gives them.
    Reading Now();

private:
    QDateTime base_;             // the last conversion
    std::int64_t baseMs_ = 0;    // its epoch milliseconds
    std::int64_t minuteLeft_ = 0; // milliseconds from it to the next whole minute
};

} // namespace orbel
