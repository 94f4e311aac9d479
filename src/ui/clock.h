#pragma once

#include <QDateTime>
#include <QString>

// The start window's clock: "当前时间" and the date as 2026年3月1日, then the time without a space, shortened
// at whole minutes (14时5分) and whole hours (9时) and left out at midnight.
QString ClockText(const QDateTime& now);
