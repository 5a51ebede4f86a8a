/*
 * Builds the line window's picture from station events that can arrive on several threads. Events
 * edit tiles, tally, record state and notices inside Change, which locks, runs the edit, unlocks
 * and then calls the front end back; View returns a sorted copy of the same state. Tiles are keyed
 * by socket name and made the first time a unit there is mentioned. TileOf, SetState and
 * UpdateRecordText take no lock themselves, so they belong inside a Change.
 */
#include "line_board.h"

#include "record_target.h"
#include "station_unit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kardiv {
namespace {

// The port stands in when the unit has no socket name. The result is also the key in tiles_, so
// notices and tiles name a unit alike.
std::string SocketOf(const UnitRecord& named) {
    const std::string socket = SocketName(named);
    return socket.empty() ? named.port : socket;
}

// Cuts to tenths rather than rounding, with a decimal comma: 1430 ms gives 1 and 430 / 100 = 4, so
// "1,4 s"; 1990 ms gives "1,9 s".
std::string SecondsText(int ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d s", ms / 1000, (ms % 1000) / 100);
    return text;
}

std::string StopText(StopReason why) {
    switch (why) {
    case StopReason::RecordUnwritable:
        return "O registro recusou uma gravação: a linha não aceita mais leitores; um leitor não "
               "registrado deve ser gravado de novo.";
    case StopReason::KeptInSpool:
        return "O servidor recusou uma unidade, que fica no spool: as tabelas do servidor "
               "precisam de conserto; a linha não aceita mais leitores.";
    case StopReason::RecordReplaced:
        return "O arquivo do registro foi apagado ou trocado: a linha não aceita mais leitores; "
               "um novo é criado ao iniciar.";
    }
    return {};
}

} // namespace

// Walks both names together, taking a run of digits as one number and anything else character by
// character. Equal names give false both ways, as std::sort requires of its comparison.
bool SlotBefore(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    // The cast matters for bytes above 127, as in accented labels: isdigit is undefined for a
    // negative char.
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && digit(a[ei])) {
                ++ei;
            }
            while (ej < b.size() && digit(b[ej])) {
                ++ej;
            }
            // At most 18 digits are converted, which always fits an unsigned long long, so a long
            // serial-like run cannot make stoull throw.
            const unsigned long long na =
                std::stoull(a.substr(i, std::min<std::size_t>(ei - i, 18)));
            const unsigned long long nb =
                std::stoull(b.substr(j, std::min<std::size_t>(ej - j, 18)));
            if (na != nb) {
                return na < nb;
            }
            // Equal numbers may differ in length, as "02" and "2" do, so each side skips its own
            // run.
            i = ei;
            j = ej;
        } else if (a[i] != b[j]) {
            return a[i] < b[j];
        } else {
            ++i;
            ++j;
        }
    }
    // One name has run out, and the one with nothing left comes first: "slot" before "slot 2".
    // With both used up, neither does.
    return a.size() - i < b.size() - j;
}

LineView LineBoard::View() const {
    const std::lock_guard lock(mutex_);
    LineView view{{}, tally_, record_, notices_};
    for (const auto& [socket, tile] : tiles_) {
        view.tiles.push_back(tile);
    }
    // The map's text order would put "slot 10" ahead of "slot 2".
    std::sort(view.tiles.begin(), view.tiles.end(),
              [](const LineTile& a, const LineTile& b) { return SlotBefore(a.socket, b.socket); });
    return view;
}

void LineBoard::Clear() {
    Change([this] {
        tiles_.clear();
        tally_ = {};
        record_ = {};
        notices_.clear();
        // Without this the next line's hourly rate would count from the previous line's first
        // knock. lastEnd_ can stay, as Ended sets it before reading it.
        firstStart_.reset();
    });
}

void LineBoard::Notice(const std::string& text) {
    Change([&] { notices_.push_back(text); });
}

void LineBoard::Abandoned(int units) {
    Notice(std::to_string(units) +
           " unidade(s) de uma estação que parou no meio foram registradas como interrompidas.");
}

void LineBoard::Began(const std::string& record) {
    Change([&] {
        record_.record = record;
        record_.server = IsServerTarget(record);
        UpdateRecordText();
    });
}

void LineBoard::Step(const UnitRecord& named, UnitStep step) {
    Change([&] {
        LineTile& tile = TileOf(named);
        // Relies on the ended states standing from Done onwards in SocketState; a new working
        // state must go before Done.
        if (tile.state >= SocketState::Done) {
            // A reader plugged in again after its unit ended starts a new one on the same tile.
            tile.reason.clear();
            tile.action.clear();
            tile.time.clear();
        }
        if (step == UnitStep::Knocking) {
            // Only the first knock of the line sets the start; later ones keep it.
            firstStart_ = firstStart_.value_or(Clock::now());
        }
        tile.held.clear();
        SetState(tile, StateOf(step));
    });
}

void LineBoard::PortHeld(const UnitRecord& named, const std::string& what) {
    Change([&] { TileOf(named).held = what; });
}

void LineBoard::PortFreed(const UnitRecord& named) {
    Change([&] { TileOf(named).held.clear(); });
}

void LineBoard::Ended(const UnitRecord& unit, const UnitTally& tally, std::size_t spooled) {
    Change([&] {
        LineTile& tile = TileOf(unit);
        SetState(tile, StateOf(unit.result));
        const TileAdvice advice = AdviceOf(unit);
        tile.reason = advice.reason;
        tile.action = advice.action;
        tile.time = SecondsText(unit.durationMs);
        tally_.done = tally.done;
        tally_.failed = tally.failed;
        tally_.interrupted = tally.interrupted;
        tally_.skipped = tally.skipped;
        lastEnd_ = Clock::now();
        // If no knock was seen, the span is zero and the rate stays 0.
        const Clock::time_point first = firstStart_.value_or(lastEnd_);
        // Under a second of work gives no honest rate yet.
        const double hours = std::chrono::duration<double>(lastEnd_ - first).count() / 3600.0;
        // A total of 3 units in 90 s is 0.025 h, so 120 units per hour.
        tally_.unitsPerHour = hours * 3600.0 >= 1.0 ? tally.Total() / hours : 0.0;
        record_.spooled = spooled;
        UpdateRecordText();
    });
}

void LineBoard::NotWritten(const UnitRecord& unit, const std::string& why) {
    Notice("A unidade de " + SocketOf(unit) +
           " não pôde ser registrada; o leitor não foi tocado: " + why);
}

void LineBoard::NotRecorded(const UnitRecord& unit, const std::string& why, bool kept) {
    Notice("O resultado de " + SocketOf(unit) + " não foi registrado" +
           (kept ? " e espera no spool: " : ": ") + why);
}

void LineBoard::RecordReplaced(const RescuedRecord& rescued) {
    // An empty copy path means the rescue failed, and error then says why.
    Notice(rescued.copy.empty()
               ? "O arquivo do registro " + rescued.record +
                     " sumiu e suas unidades não puderam ser copiadas: " + rescued.error
               : "O arquivo do registro " + rescued.record + " sumiu; suas " +
                     std::to_string(rescued.units.size()) + " unidades foram salvas em " +
                     rescued.copy + ".");
}

void LineBoard::SpoolRefused(const std::string& why) {
    Notice("As unidades do spool não puderam ser enviadas ao servidor: " + why);
}

void LineBoard::LeaseNotRenewed(const std::string& why) {
    Notice("A estação não renovou sua vez no registro: " + why);
}

void LineBoard::Stopping(StopReason why) {
    Notice(StopText(why));
}

void LineBoard::Closed(const StationTally& end) {
    Change([&] {
        record_.spooled = end.spooled;
        UpdateRecordText();
        // Pushed directly because Notice would lock mutex_ a second time from within Change. The
        // counts are those of the last Ended, not of the tally passed in.
        notices_.push_back("Linha encerrada: " + std::to_string(tally_.done) + " feitos, " +
                           std::to_string(tally_.failed) + " falharam, " +
                           std::to_string(tally_.interrupted) + " interrompidos, " +
                           std::to_string(tally_.skipped) + " pulados.");
    });
}

// try_emplace leaves a known tile's state and texts alone; only a new one is named and set
// waiting. The reference stays valid as other tiles are added, since std::map does not move its
// elements.
LineTile& LineBoard::TileOf(const UnitRecord& named) {
    const std::string socket = SocketOf(named);
    auto [at, made] = tiles_.try_emplace(socket);
    LineTile& tile = at->second;
    if (made) {
        tile.socket = socket;
        SetState(tile, SocketState::Waiting);
    }
    // A tile takes the reader now in its socket: another one plugged in there names itself.
    tile.model = named.model;
    tile.serial = named.serial;
    return tile;
}

void LineBoard::SetState(LineTile& tile, SocketState state) {
    const TileLook look = LookOf(state);
    tile.state = state;
    tile.stateWord = std::string(look.word);
    tile.colour = look.colour;
}

void LineBoard::UpdateRecordText() {
    // Waiting units take precedence over the server's text, so call this after any change to
    // spooled or server.
    if (record_.spooled > 0) {
        record_.text = std::to_string(record_.spooled) +
                       (record_.spooled == 1 ? " unidade no spool" : " unidades no spool");
    } else {
        record_.text = record_.server ? "servidor alcançado" : "registro local";
    }
}

void LineBoard::Change(const std::function<void()>& change) {
    {
        const std::lock_guard lock(mutex_);
        change();
    }
    // Called with the lock released, so that a callback may call View at once without deadlocking.
    // An empty callback is allowed.
    if (changed_) {
        changed_();
    }
}

} // namespace kardiv
