// The shared record with a local spool: while the server does not answer, each unit is written
// to an SQLite record beside the station (an ordinary record: report reads it), and the spooled
// units are sent on when the server answers again, each stored there once by its unit id.
#pragma once

#include "pg_record.h"
#include "spool_lock.h"
#include "station_record.h"
#include "unit_store.h"

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace kardiv {

class SpooledRecord : public UnitStore {
public:
    // online: the server answered as the station started, and what the spool holds from an
    // earlier run is sent on at once; otherwise the station starts on its spool, and the server
    // is asked again as it goes. The spool is made when missing. notice: one line on each change
    // (the server gone, back, units sent on).
    SpooledRecord(std::unique_ptr<PgRecord> server, TakenSpool spool, bool online,
                  std::function<void(const std::string&)> notice);

    void Add(const UnitRecord& unit) override;
    // Row ids of the spool are negative, the server's positive.
    std::int64_t Start(const UnitRecord& unit) override;
    void Finish(std::int64_t id, const UnitRecord& unit) override;
    // The lease on both: the spool may be shared by stations on this computer.
    void Join(const std::string& instance, const std::string& station) override;
    void Renew() override;
    void Leave() override;
    int MarkAbandoned() override;
    // The spool's units: the part of the record only this station holds.
    void VisitUnits(const UnitFilter& filter,
                    const std::function<void(const UnitRecord&)>& visit) const override;
    bool Verified(std::string_view serial, std::string_view blockHex) const override;
    // Unreachable while the server is: no serial is claimed without it.
    SerialClaim Claim(const UnitRecord& unit, bool retake) override;
    std::size_t Waiting() const override;
    void SendOn(bool atOnce) override;
    void SaveCopy(const std::string& path) const override { spool_.SaveCopy(path); }
    const std::string& Path() const override { return shown_; }
    const StationRecord* LocalFile() const override { return &spool_; }

private:
    using Clock = std::chrono::steady_clock;
    // Whether the server answers; a lost one is asked again at most every RetryTime (atOnce: now),
    // and the spool is sent on when it answers.
    bool Online(bool atOnce = false);
    void Answered();
    void WentAway(const StationRecordError& why);
    void SendSpool();
    // A unit's outcome the server refused to store (a table or column gone): kept in the spool,
    // and the refusal passed on.
    [[noreturn]] void KeepRefused(const UnitRecord& unit, const StationRecordError& why);

    static constexpr std::chrono::seconds RetryTime{2};

    TakenSpool taken_; // held until the spool below is closed
    std::unique_ptr<PgRecord> server_;
    StationRecord spool_;
    std::function<void(const std::string&)> notice_;
    std::string shown_;
    bool online_;
    Clock::time_point lastTry_{};
    Clock::time_point lastSendOn_{};
    bool abandonedUnmarked_ = false; // the server's units this station left started, while away
    std::string refusal_;            // the server's last refusal of a new connection
    std::set<std::string> inFlight_; // units started in the spool and not finished yet
    std::set<std::string> refused_;  // spooled units the server refused this run (not outages)
};

} // namespace kardiv
