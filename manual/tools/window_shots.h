// Pictures of the real configurator window for the manual: drawn offscreen from a MainForm that
// a stand-in reader on a pseudo-terminal is plugged into, in the states the manual describes.
#pragma once

#include <QImage>
#include <QString>
#include <map>

namespace kardiv {

// Name (as the manual's image links give it) to picture; empty when the window could not be
// brought into one of the states (the reason is on standard error).
std::map<QString, QImage> TakeWindowShots();

} // namespace kardiv
