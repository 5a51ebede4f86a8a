/*
 * Plays the reader's side of the serial protocol one byte at a time: a knock is echoed, and a
 * prefix byte followed by a command byte programs, reads back or closes. The caller supplies the
 * time with every byte and calls Tick to let an unfinished block expire. The stored block changes
 * only when a complete one with a matching CRC has arrived, and read-back answers from it. The
 * configured faults alter replies, not the stored block.
 */
#include "reader_firmware.h"

#include <algorithm>

namespace kardiv {

ReaderFirmware::ReaderFirmware(const ConfigBuffer& initial, ReaderFaults f)
    : block(initial), faults(f) {}

ReaderReply ReaderFirmware::Tick(std::int64_t nowMs) {
    // Only a block in progress expires, and only when the gap is longer than BlockGapMs; a gap of
    // exactly that length still continues it.
    if (state == State::Receiving && nowMs - lastByteMs > BlockGapMs) {
        state = State::Idle;
        incoming.clear();
        return {{}, "program abandoned"};
    }
    return {};
}

ReaderReply ReaderFirmware::Receive(std::uint8_t byte, std::int64_t nowMs) {
    // Runs against the previous byte's time, before that is overwritten. A byte arriving too late
    // is then handled as the first one in Idle and not added to the stale block.
    ReaderReply abandoned = Tick(nowMs);
    lastByteMs = nowMs;
    ReaderReply reply;
    switch (state) {
    case State::Idle:
        if (byte == KnockProbe) {
            reply = Knock();
        } else if (byte == CommandPrefix) {
            state = State::Command;
        }
        break;
    case State::Command:
        reply = Command(byte);
        break;
    case State::Receiving:
        reply = BlockByte(byte);
        break;
    }
    // One reply carries one event, so the abandoned block is reported only when this byte produced
    // none of its own.
    if (reply.event.empty()) {
        reply.event = abandoned.event;
    }
    return reply;
}

ReaderReply ReaderFirmware::Knock() {
    // Unanswered knocks count too: with echoOnlyOnAttempt at 3, knocks 1 and 2 stay silent, the
    // third may answer and later ones do not, until a close resets the count.
    ++knockAttempts;
    const bool answers =
        !faults.noEcho && !WaitsForLights() &&
        (faults.echoOnlyOnAttempt == 0 || faults.echoOnlyOnAttempt == knockAttempts);
    if (!answers) {
        return {{}, "knock " + std::to_string(knockAttempts) + " unanswered"};
    }
    lightsKnock = false;
    return {{KnockProbe}, "knock " + std::to_string(knockAttempts) + " answered"};
}

ReaderReply ReaderFirmware::Command(std::uint8_t byte) {
    // Every command ends in Idle, unknown ones included, except programming, which moves on to
    // Receiving.
    state = State::Idle;
    switch (byte) {
    case ProgramCommand:
        state = State::Receiving;
        incoming.clear();
        return {};
    case ReadBackCommand:
        return ReadBack();
    case CloseCommand:
        knockAttempts = 0;
        return {{}, "closed"};
    default:
        return {{}, "unknown command"};
    }
}

ReaderReply ReaderFirmware::BlockByte(std::uint8_t byte) {
    incoming.push_back(byte);
    // The configurator sends the close command right after the program command when it
    // refuses to build the block; no block it builds starts with these two bytes (its first
    // byte never has the two-track-head bit).
    if (incoming.size() == 2 && incoming[0] == CommandPrefix && incoming[1] == CloseCommand) {
        state = State::Idle;
        knockAttempts = 0;
        return {{}, "program abandoned, closed"};
    }
    if (incoming.size() < ConfigBlockSize) {
        return {};
    }
    state = State::Idle;
    ConfigBuffer received;
    // Gives any bytes of the buffer beyond the received block a fixed value.
    received.fill(0xFF);
    std::copy(incoming.begin(), incoming.end(), received.begin());
    if (!BlockCrcMatches(received)) {
        return {{}, "block refused: bad CRC"};
    }
    // Stored before the noAck test, so that fault withholds only the acknowledgement and a
    // read-back still shows the new block.
    block = received;
    if (faults.noAck) {
        return {{}, "programmed, no ACK"};
    }
    return {{Ack}, "programmed"};
}

ReaderReply ReaderFirmware::ReadBack() const {
    std::vector<std::uint8_t> bytes(block.begin(), block.begin() + ConfigBlockSize);
    if (faults.wrongCrc) {
        // Applied to the copy. XOR with a nonzero mask changes the last byte whatever its value
        // was.
        bytes[ConfigBlockSize - 1] ^= 0x5A;
    }
    // A negative length means no shortening, 0 gives an empty reply, and a length at or above the
    // block size has no effect.
    if (faults.shortReply >= 0 && faults.shortReply < static_cast<int>(bytes.size())) {
        bytes.resize(static_cast<std::size_t>(faults.shortReply));
    }
    return {bytes, "read back " + std::to_string(bytes.size()) + " bytes"};
}

} // namespace kardiv
