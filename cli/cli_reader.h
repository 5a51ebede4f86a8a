// The configurator's window, set up, with the reader on the command line's port attached to it:
// the reader found as the device watch finds it (model and firmware from the device), else as
// the command line describes it.
#pragma once

#include "U_Kardiv.h"
#include "console_services.h"
#include "lock_lights.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace kardiv {

struct ReaderChoice {
    std::string port; // a device path or COMn
    std::uint16_t vid = 0;
    std::optional<std::uint16_t> pid;      // --model
    std::optional<std::uint16_t> firmware; // --firmware
    std::string traceFile;
    int traceLevel = 9;
};

class CliReader {
public:
    CliReader(const ReaderChoice& choice, std::ostream& err);
    ~CliReader();
    CliReader(const CliReader&) = delete;
    CliReader& operator=(const CliReader&) = delete;

    bool Attached() const { return attached_; }
    TF_VRN418& Window() { return window_; }
    // "kardiv-cli: PORT MODEL: ", in front of every line about this reader.
    const std::string& Prefix() const { return prefix_; }

private:
    T_Attributes FindReader(const ReaderChoice& choice, std::ostream& err);

    ConsoleServices services_;
    TF_VRN418 window_;
    std::unique_ptr<LockLights> lights_;
    std::string prefix_;
    bool attached_ = false;
};

} // namespace kardiv
