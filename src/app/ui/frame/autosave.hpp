#pragma once

#include "app/document/job_document.hpp"

#include <QObject>
#include <QTimer>

class QWidget;

namespace kv {

// AutoSave: off at start with a period of 10 minutes; neither is kept
// between runs. A running timer keeps its period until it is switched off
// and on again.
class AutoSaveTimer final : public QObject {
    Q_OBJECT

public:
    explicit AutoSaveTimer(const JobDocument& document);

    // 33216.
    void Toggle();
    bool IsRunning() const { return timer_.isActive(); }
    // 33217: the period in minutes, 2..120; Cancel keeps it.
    void AskPeriod(QWidget* parent);
    int PeriodMinutes() const { return periodMinutes_; }
    // What a timeout does: a modified job with a path is saved through File
    // Save, posted to the main frame; any other job is left alone, silently.
    void Tick();

private:
    const JobDocument& document_;
    QTimer timer_;
    int periodMinutes_ = 10;
};

inline constexpr int kAutoSaveMinMinutes = 2;
inline constexpr int kAutoSaveMaxMinutes = 120;

} // namespace kv
