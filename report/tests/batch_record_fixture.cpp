// Writes a small station record for the page's browser test: two stations over three hours,
// failures under three reason codes, a row of an older station without one, and a row whose
// texts are markup.
#include "station_record.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: batch_record_fixture RECORD\n");
        return 2;
    }
    try {
        kardiv::StationRecord record(argv[1], kardiv::StationRecord::Mode::Create);
        for (int i = 0; i < 40; ++i) {
            kardiv::UnitRecord u;
            const int seconds = i * 270; // one unit every four and a half minutes from 08:00
            char time[32];
            std::snprintf(time, sizeof time, "2026-12-14T%02d:%02d:%02d.000Z", 8 + seconds / 3600,
                          seconds / 60 % 60, seconds % 60);
            u.time = time;
            u.host = i % 2 ? "linha-2" : "linha-1";
            u.model = i % 4 == 0 ? "VRN-418" : "VRK-652";
            u.firmware = "0150";
            u.serial = "SN" + std::to_string(1000 + i);
            u.port = "/dev/ttyACM" + std::to_string(i % 4);
            u.script = "loja.tvk";
            u.result = kardiv::UnitResult::Done;
            u.durationMs = 1400;
            if (i % 10 == 3) {
                u.result = kardiv::UnitResult::Failed;
                u.reasonCode = "no-answer";
                u.reason = "the reader did not answer";
            } else if (i % 10 == 7) {
                u.result = kardiv::UnitResult::Failed;
                u.reasonCode = "mismatch";
                u.reason = "the reader holds something else";
            } else if (i == 20) {
                u.result = kardiv::UnitResult::Interrupted;
                u.reason = "no outcome recorded";
            } else if (i == 34) {
                u.result = kardiv::UnitResult::Skipped;
                u.reasonCode = "already-done";
            } else if (i == 38) {
                u.result = kardiv::UnitResult::Failed;
                u.reasonCode = "<script>alert('x')</script>";
                u.script = "\"><img src=x onerror=alert(1)>.tvk";
            }
            record.Add(u);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "batch_record_fixture: %s\n", e.what());
        return 1;
    }
    return 0;
}
