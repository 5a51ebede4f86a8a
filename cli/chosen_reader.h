// The reader a command names, with a session on its port: found as the device watch finds it
// (model and firmware from the device), else as the command line describes it.
#pragma once

#include "attributes.h"
#include "lock_lights.h"
#include "reader_outcome.h"
#include "reader_session.h"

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

class ChosenReader {
public:
    // Opens the port; when it cannot, says why on err ("... cannot open the port: ...").
    ChosenReader(const ReaderChoice& choice, std::ostream& err);
    ChosenReader(const ChosenReader&) = delete;
    ChosenReader& operator=(const ChosenReader&) = delete;

    bool Opened() const { return session_.IsOpen(); }
    ReaderSession& Session() { return session_; }
    const T_Attributes& Reader() const { return reader_; }
    // Without lock lights the knock is the probe alone, which only a reader sending its cards as
    // serial bytes answers.
    bool HasLockLights() const { return lights_->HasLockKeys(); }
    // "kardiv-cli: PORT MODEL: ", in front of every line about this reader.
    const std::string& Prefix() const { return prefix_; }

    // The result of an exchange with this reader.
    ReaderResult ResultOf(const ExchangeOutcome& exchange) const {
        return ResultOfExchange(exchange, HasLockLights());
    }

private:
    T_Attributes FindReader(const ReaderChoice& choice, std::ostream& err);

    std::unique_ptr<LockLights> lights_;
    ReaderSession session_;
    T_Attributes reader_;
    std::string prefix_;
};

} // namespace kardiv
