/*
 * Keeps units on the server while it answers and in the local spool while it does not. Calls that
 * need the server first go through Online, which reconnects when due and empties the spool; an
 * outage met in mid-call goes to WentAway, and the writing calls then fall back to the spool.
 * online_ is the shared state behind this, while inFlight_ and refused_ hold the spooled units
 * that SendSpool must pass over. A unit started in the spool must also be finished there, which
 * the sign of its row id ensures.
 */
#include "spooled_record.h"

#include <utility>

namespace kardiv {

// The parameters are moved from by the time the later members are set, so those read taken_ and
// server_ instead; this relies on both being declared first.
SpooledRecord::SpooledRecord(std::unique_ptr<PgRecord> server, TakenSpool spool, bool online,
                             std::function<void(const std::string&)> notice)
    : taken_(std::move(spool)), server_(std::move(server)),
      spool_(taken_.path, StationRecord::Mode::Create), notice_(std::move(notice)),
      shown_(server_->Path() + " (spool " + taken_.path + ")"), online_(online),
      lastTry_(Clock::now()) {
    if (online_) {
        SendSpool();
    }
}

// While offline, a call within RetryTime of the last try returns false without touching the
// server. The time is taken again after a failure: a try begun at 10 s that fails at 15 s allows
// the next at 17 s, not at once.
bool SpooledRecord::Online(bool atOnce) {
    if (!online_ && (atOnce || Clock::now() - lastTry_ >= RetryTime)) {
        lastTry_ = Clock::now();
        try {
            server_->Reconnect();
            Answered();
        } catch (const RecordUnreachable&) {
            // A server that takes the whole bound to fail leaves the station its time between two.
            lastTry_ = Clock::now();
            return false;
        } catch (const StationRecordError& e) {
            lastTry_ = Clock::now();
            // The same refusal would come back at each retry; it is told once, until its text
            // changes or Answered clears it.
            if (refusal_ != e.what()) {
                refusal_ = e.what();
                notice_(refusal_ + "; units wait in the spool " + spool_.Path());
            }
            return false;
        }
    }
    if (online_) {
        SendSpool();
    }
    // Read after SendSpool, which may itself have found the server gone and cleared online_.
    return online_;
}

// Units of an earlier run left started on the server are marked before this station starts any
// there: all it started while the server was away are in the spool.
void SpooledRecord::Answered() {
    // If marking throws, online_ is still false and the flag still set, so the next successful
    // reconnect marks again.
    const int marked = abandonedUnmarked_ ? server_->MarkAbandoned() : 0;
    abandonedUnmarked_ = false;
    online_ = true;
    refusal_.clear();
    notice_(server_->Path() + " answers again");
    if (marked > 0) {
        notice_(std::to_string(marked) + " unit(s) of a station that ended while writing them "
                                         "are now recorded as interrupted: check those readers");
    }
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
        // Without the refused_ check, a unit the server will not take would be sent and reported
        // again on each pass.
        if (refused_.contains(unit.unitId) || inFlight_.contains(unit.unitId)) {
            continue;
        }
        try {
            server_->Forward(unit);
            spool_.Forget(unit.unitId);
            ++sent;
        } catch (const RecordUnreachable& e) {
            WentAway(e);
            // The units not reached stay in the spool for the next pass; a refusal, by contrast,
            // skips just its own unit.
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

void SpooledRecord::SendOn(bool atOnce) {
    // Online sends the spool on each call while the server answers, so this timer of its own keeps
    // frequent calls from doing that more than once per RetryTime.
    if (atOnce || Clock::now() - lastSendOn_ >= RetryTime) {
        lastSendOn_ = Clock::now();
        Online(atOnce);
    }
}

void SpooledRecord::KeepRefused(const UnitRecord& unit, const StationRecordError& why) {
    // Stored before the throw, so the caller's exception reports a unit that is already in the
    // spool.
    spool_.Add(unit);
    refused_.insert(unit.unitId);
    throw KeptInSpool(std::string(why.what()) + "; it is kept in the spool " + spool_.Path());
}

void SpooledRecord::Add(const UnitRecord& unit) {
    if (Online()) {
        try {
            server_->Add(unit);
            return;
        } catch (const RecordUnreachable& e) {
            WentAway(e);
        } catch (const StationRecordError& e) {
            KeepRefused(unit, e);
        }
    }
    spool_.Add(unit);
}

// Only an outage leads to the spool; another server error passes to the caller and nothing is
// spooled.
std::int64_t SpooledRecord::Start(const UnitRecord& unit) {
    if (Online()) {
        try {
            return server_->Start(unit);
        } catch (const RecordUnreachable& e) {
            WentAway(e);
        }
    }
    const std::int64_t id = spool_.Start(unit);
    inFlight_.insert(unit.unitId);
    // Spool row 7 is handed out as -7, and Finish turns it back into 7.
    return -id;
}

void SpooledRecord::Finish(std::int64_t id, const UnitRecord& unit) {
    if (id < 0) {
        spool_.Finish(-id, unit);
        // Erased after the outcome is stored: from here on SendSpool may forward the unit, which
        // must not happen while it is half written.
        inFlight_.erase(unit.unitId);
        return;
    }
    if (Online()) {
        try {
            server_->Finish(id, unit);
            return;
        } catch (const RecordUnreachable& e) {
            WentAway(e);
        } catch (const StationRecordError& e) {
            KeepRefused(unit, e);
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
    // Reads online_ rather than calling Online, so leaving starts no reconnect and sends no
    // spooled units.
    if (online_) {
        server_->Leave();
    }
}

int SpooledRecord::MarkAbandoned() {
    int marked = spool_.MarkAbandoned();
    if (Online()) {
        try {
            return marked + server_->MarkAbandoned();
        } catch (const RecordUnreachable& e) {
            WentAway(e);
        }
    }
    // The server's share is put off until Answered, which reports that count through notice_; the
    // number returned here covers the spool alone.
    abandonedUnmarked_ = true;
    return marked;
}

void SpooledRecord::VisitUnits(const UnitFilter& filter,
                               const std::function<void(const UnitRecord&)>& visit) const {
    spool_.VisitUnits(filter, visit);
}

bool SpooledRecord::Verified(std::string_view serial, std::string_view blockHex) const {
    // A const method cannot call Online or WentAway, so an outage here just falls through to the
    // spool and online_ stays as it was.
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
    // Claim reports an outage by its return value, so an exception object is built here for
    // WentAway to take its message from.
    if (claim == SerialClaim::Unreachable) {
        WentAway(RecordUnreachable(server_->Path() + ": the server went away"));
    }
    return claim;
}

// Counts units in flight and refused ones too, since neither set is consulted.
std::size_t SpooledRecord::Waiting() const {
    return spool_.Units().size();
}

} // namespace kardiv
