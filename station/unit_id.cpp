/*
 * Makes random identifiers from std::random_device. A station's per-run name joins host, process
 * id and UTC start time, and takes its tail from a fresh unit id.
 */
#include "unit_id.h"

#include "station_place.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

namespace kardiv {

std::string NewUnitId() {
    // One device per thread, since concurrent calls on a shared std::random_device would be a data
    // race.
    static thread_local std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = source();
        for (std::size_t b = 0; b < 4; ++b) {
            bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
        }
    }
    // Only the high four bits change: 0xA7 becomes 0x47, so the third group starts with 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // the standard variant
    constexpr char Hex[] = "0123456789abcdef";
    std::string id;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            id += '-';
        }
        id += Hex[bytes[i] >> 4];
        id += Hex[bytes[i] & 0x0F];
    }
    return id;
}

std::string NewStationInstance(const std::string& host) {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss<seconds> time(now - day);
    char started[32];
    std::snprintf(started, sizeof started, "%04d%02u%02uT%02d%02d%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    // The eight digits are the id's first group, before any hyphen and before the fixed version
    // and variant bits, so all 32 bits are random.
    return host + ':' + std::to_string(StationProcessId()) + ':' + started + ':' +
           NewUnitId().substr(0, 8);
}

} // namespace kardiv
