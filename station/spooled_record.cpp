#include "spooled_record.h"

#include <utility>

namespace kardiv {

SpooledRecord::SpooledRecord(std::unique_ptr<PgRecord> server, const std::string& spoolPath,
                             std::function<void(const std::string&)> notice)
    : server_(std::move(server)), spool_(spoolPath, StationRecord::Mode::Create),
      notice_(std::move(notice)), shown_(server_->Path() + " (spool " + spoolPath + ")") {
    SendSpool();
}

bool SpooledRecord::Online() {
    if (!online_ && Clock::now() - lastTry_ >= RetryTime) {
        lastTry_ = Clock::now();
        try {
            server_->Reconnect();
            online_ = true;
            notice_(server_->Path() + " answers again");
        } catch (const StationRecordError&) {
            return false;
        }
    }
    if (online_ && spoolStarted_ == 0) {
        SendSpool();
    }
    return online_;
}

void SpooledRecord::WentAway(const StationRecordError& why) {
    if (online_) {
        notice_(std::string(why.what()) + "; units wait in the spool " + spool_.Path() +
                " until it answers");
    }
    online_ = false;
    lastTry_ = Clock::now();
}

// Each unit is stored on the server before it leaves the spool: a station that dies between
// the two sends it again, and the server keeps the copy it has (the unit id is its key). A unit
// that another station sharing the spool is still writing stays for that station to finish.
void SpooledRecord::SendSpool() {
    int sent = 0;
    for (const UnitRecord& unit : spool_.UnitsToSend()) {
        if (refused_.contains(unit.unitId)) {
            continue;
        }
        try {
            server_->Forward(unit);
            spool_.Forget(unit.unitId);
            ++sent;
        } catch (const RecordUnreachable& e) {
            WentAway(e);
            break;
        } catch (const StationRecordError& e) {
            refused_.insert(unit.unitId);
            notice_("a spooled unit stays in the spool: " + std::string(e.what()));
        }
    }
    if (sent > 0) {
        notice_(std::to_string(sent) + " spooled unit(s) sent on to " + server_->Path());
    }
}

void SpooledRecord::Add(const UnitRecord& unit) {
    if (Online()) {
        try {
            server_->Add(unit);
            return;
        } catch (const RecordUnreachable& e) {
            WentAway(e);
        }
    }
    spool_.Add(unit);
}

std::int64_t SpooledRecord::Start(const UnitRecord& unit) {
    if (Online()) {
        try {
            return server_->Start(unit);
        } catch (const RecordUnreachable& e) {
            WentAway(e);
        }
    }
    const std::int64_t id = spool_.Start(unit);
    ++spoolStarted_;
    return -id;
}

void SpooledRecord::Finish(std::int64_t id, const UnitRecord& unit) {
    if (id < 0) {
        --spoolStarted_;
        spool_.Finish(-id, unit);
        return;
    }
    if (Online()) {
        try {
            server_->Finish(id, unit);
            return;
        } catch (const RecordUnreachable& e) {
            WentAway(e);
        }
    }
    // The server holds the unit as started; the spooled outcome replaces that when sent on.
    spool_.Add(unit);
}

void SpooledRecord::Join(const std::string& instance, const std::string& station) {
    spool_.Join(instance, station);
    try {
        server_->Join(instance, station);
    } catch (const RecordUnreachable& e) {
        WentAway(e);
    }
}

void SpooledRecord::Renew() {
    spool_.Renew();
    if (Online()) {
        try {
            server_->Renew();
        } catch (const RecordUnreachable& e) {
            WentAway(e);
        }
    }
}

void SpooledRecord::Leave() {
    spool_.Leave();
    if (online_) {
        server_->Leave();
    }
}

int SpooledRecord::MarkAbandoned() {
    int marked = spool_.MarkAbandoned();
    if (Online()) {
        try {
            marked += server_->MarkAbandoned();
        } catch (const RecordUnreachable& e) {
            WentAway(e);
        }
    }
    return marked;
}

void SpooledRecord::VisitUnits(const UnitFilter& filter,
                               const std::function<void(const UnitRecord&)>& visit) const {
    spool_.VisitUnits(filter, visit);
}

bool SpooledRecord::Verified(std::string_view serial, std::string_view blockHex) const {
    if (online_) {
        try {
            return server_->Verified(serial, blockHex);
        } catch (const RecordUnreachable&) {
        }
    }
    return spool_.Verified(serial, blockHex);
}

SerialClaim SpooledRecord::Claim(const UnitRecord& unit, bool retake) {
    if (!Online()) {
        return SerialClaim::Unreachable;
    }
    const SerialClaim claim = server_->Claim(unit, retake);
    if (claim == SerialClaim::Unreachable) {
        WentAway(RecordUnreachable(server_->Path() + ": the server went away"));
    }
    return claim;
}

std::size_t SpooledRecord::Waiting() const {
    return spool_.Units().size();
}

} // namespace kardiv
