// What a reader does with the bytes on its serial side: the knock echo, program, read back and
// close, with switches for the ways a reader can fail. Time comes in from outside, so the model
// runs the same under test as behind the pseudo-terminal.
#pragma once

#include "config_block_codec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kardiv {

struct ReaderFaults {
    bool noEcho = false;
    int echoOnlyOnAttempt = 0; // 0: every knock is answered
    bool noAck = false;
    int shortReply = -1; // bytes of a read back sent; -1: all 60
    bool wrongCrc = false;
};

inline constexpr std::uint8_t KnockProbe = 0x45;
inline constexpr std::uint8_t CommandPrefix = 0x1C;
inline constexpr std::uint8_t ProgramCommand = 0x50;
inline constexpr std::uint8_t ReadBackCommand = 0x60;
inline constexpr std::uint8_t CloseCommand = 0x77;
inline constexpr std::uint8_t Ack = 0x06;
// A block that stops coming for this long is abandoned.
inline constexpr std::int64_t BlockGapMs = 100;

struct ReaderReply {
    std::vector<std::uint8_t> bytes;
    std::string event; // what happened, for the simulator's log; empty when nothing did
};

class ReaderFirmware {
public:
    ReaderFirmware(const ConfigBuffer& block, ReaderFaults faults);

    ReaderReply Receive(std::uint8_t byte, std::int64_t nowMs);
    // Called now and then while no byte comes: drops a block that stopped half way.
    ReaderReply Tick(std::int64_t nowMs);

    // A reader in HID mode that watches the lock lights answers the knock only after it saw
    // the light pattern; LightsKnockSeen tells it that it did.
    void SetWatchesLights(bool on) { watchesLights = on; }
    void LightsKnockSeen() { lightsKnock = true; }
    bool WaitsForLights() const { return watchesLights && Hid() && !lightsKnock; }

    const ConfigBuffer& Block() const { return block; }
    bool Hid() const { return (block[TConfigBlock::InterfaceOptions] & ReaderHidBit) != 0; }

private:
    enum class State { Idle, Command, Receiving };

    ReaderReply Knock();
    ReaderReply Command(std::uint8_t byte);
    ReaderReply BlockByte(std::uint8_t byte);
    ReaderReply ReadBack() const;

    ConfigBuffer block;
    ReaderFaults faults;
    State state = State::Idle;
    std::vector<std::uint8_t> incoming;
    std::int64_t lastByteMs = 0;
    int knockAttempts = 0;
    bool watchesLights = false;
    bool lightsKnock = false;
};

} // namespace kardiv
