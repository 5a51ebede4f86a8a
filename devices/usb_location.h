// Where a reader is plugged in, as the provisioning station records it for each unit.
#pragma once

#include "attributes.h"

#include <string>
#include <string_view>

namespace kardiv {

// The unit's location: on Linux the USB port path ("1-2.3", the location information without
// its "usb " prefix), elsewhere the location information as the system gives it (a stand-in
// reader announced without a port path says "virtual /dev/pts/N"). Empty when there is none.
std::string UsbLocation(const T_Attributes& attributes);

// A USB port path as Linux names a device: the bus, '-', then the port on each hub down from the
// root, '.' between them ("1-2", "3-1.4.2"); at most seven hub tiers, as USB allows.
bool IsUsbPortPath(std::string_view text);

} // namespace kardiv
