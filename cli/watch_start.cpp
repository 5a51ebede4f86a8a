/*
 * Calls DeviceWatch() for its effect alone and turns a std::exception into a message and false;
 * other exceptions pass through.
 */
#include "watch_start.h"

#include "device_watch.h"

#include <exception>
#include <ostream>

namespace kardiv {

bool DeviceWatchMade(std::string_view who, std::ostream& err) {
    try {
        DeviceWatch();
        return true;
    } catch (const std::exception& error) {
        err << who << ": the device watch could not start: " << error.what() << '\n';
        return false;
    }
}

} // namespace kardiv
