// The readers the device watch lists, handed to the line's station on its own thread. The watch
// is pumped on the window's thread (by the main window's device events); the window copies its
// list in here, and the station's loop waits on that copy.
#pragma once

#include "station_engine.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace kardiv {

class WatchedReaders : public ReaderArrivals {
public:
    // On the window's thread: the watch's list now; the station's wait ends when it changed.
    void Update(const std::vector<T_Attributes>& listed);

    void Wait(std::chrono::milliseconds limit) override;
    std::vector<T_Attributes> Listed() override;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<T_Attributes> listed_;
    unsigned generation_ = 0;
};

} // namespace kardiv
