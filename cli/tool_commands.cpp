/*
 * Each command checks its arguments, converts one text and prints hex to out with exit code 0;
 * arguments that do not fit give a usage line on err and exit code 2.
 */
#include "tool_commands.h"

#include "config_block_codec.h"
#include "delimiter_notation.h"
#include "hex_text.h"

#include <ostream>

namespace kardiv {

int RunEncodeCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2 || (args[0] != "--hid" && args[0] != "--vcp")) {
        err << "kardiv-cli encode: usage: encode --hid|--vcp TEXT\n";
        return 2;
    }
    out << HexBytes(EncodeDelimiter(args[1], args[0] == "--hid"), " ") << '\n';
    return 0;
}

int RunCrcCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    // A wrong number of arguments and unreadable hex both end as nullopt, so one test covers both.
    const auto bytes = args.size() == 1 ? ParseHexBytes(args[0]) : std::nullopt;
    if (!bytes) {
        err << "kardiv-cli crc: usage: crc HEX (pairs of hex digits)\n";
        return 2;
    }
    const std::uint16_t crc = BlockCrc16(*bytes);
    // High byte first on every machine: 0x1D0F becomes 1D, 0F.
    const std::uint8_t be[] = {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
    out << HexBytes(be) << '\n';
    return 0;
}

} // namespace kardiv
