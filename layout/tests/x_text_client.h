// A small X application for the tests: a focused window that turns its key events into text as
// toolkits do, through the input method of the locale (dead keys composed) and
// Xutf8LookupString.
#pragma once

#include <memory>
#include <string>

namespace kardiv::testing {

class XTextClient {
public:
    XTextClient(); // on the display in DISPLAY; Ready() says whether it opened
    ~XTextClient();
    XTextClient(const XTextClient&) = delete;
    XTextClient& operator=(const XTextClient&) = delete;

    bool Ready() const;
    // The text of the key events that came, once none has come for quietMs.
    std::string TakeText(int quietMs);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

// Sets the display's keyboard layout ("br", "us(intl)") with the evdev rules; false on failure.
bool SetDisplayLayout(const std::string& name);

} // namespace kardiv::testing
