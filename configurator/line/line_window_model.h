// The line window as a toolkit-free presentation model: the form the technician fills, the
// buttons' states and captions, and the board of the station running on a thread of its own,
// with the same record, spool, claims and rescue copy as kardiv-cli provision. The Qt and Win32
// windows bind to it as the main window's front ends bind to theirs; changed (called on any
// thread) is their cue to redraw on their own.
#pragma once

#include "line_board.h"
#include "line_form.h"
#include "lock_keys.h"
#include "station_engine.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kardiv {

// What the line writes on each reader, made from the script its form read.
using LineProgramMaker = std::function<std::unique_ptr<UnitProgram>(const ScriptLines& script)>;

struct LineButton {
    std::string caption;
    bool enabled = false;
};

class LineWindowModel {
public:
    // arrivals: the device watch the front end keeps; keys: the keyboard's lock keys for the knock.
    LineWindowModel(ReaderArrivals& arrivals, LineProgramMaker makeProgram, LockKeys keys,
                    std::function<void()> changed);
    // Ends a line still running as Stop does, and waits for it.
    ~LineWindowModel();
    LineWindowModel(const LineWindowModel&) = delete;
    LineWindowModel& operator=(const LineWindowModel&) = delete;

    // The form's fields, read at Start; edited while no line runs.
    LineForm form;

    // False, with the refusal in Refusal() and nothing started, for a form that fails its check
    // or while a line runs.
    bool Start();
    // Ends the line as Ctrl-C ends the command line's station: no reader is taken any more, the
    // readers at work finish their units, the tally is told. Returns at once; Running() says when
    // the line has ended.
    void Stop();
    // Waits for the line to end (after Stop, or when the record stopped it).
    void Join();

    bool Running() const { return running_; }
    std::string Refusal() const;
    LineButton StartButton() const { return {"Iniciar", !running_}; }
    LineButton StopButton() const { return {"Parar", running_ && !stop_}; }
    // Whether the form's fields take edits.
    bool FormEnabled() const { return !running_; }
    LineView View() const { return board_.View(); }
    // The station's end once the line ended; nothing before, nor when the record could not be
    // opened (Refusal() says why).
    std::optional<StationEnd> End() const;

private:
    void Run(LineSetup setup);
    void Refuse(const std::string& text);
    void Told();

    ReaderArrivals& arrivals_;
    LineProgramMaker makeProgram_;
    LockKeys keys_;
    std::function<void()> changed_;
    LineBoard board_;
    std::atomic<bool> running_ = false;
    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    std::string refusal_;
    std::optional<StationEnd> end_;
    std::thread worker_;
};

} // namespace kardiv
