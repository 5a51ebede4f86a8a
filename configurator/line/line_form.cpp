/*
 * Turns the technician's form into a LineSetup or a single refusal text. SetupOf checks the
 * script, lot, operator, record and slot map in that order, and the first fault found is thrown as
 * Refused, so later fields go unchecked. CheckLineForm catches it and hands its text back as the
 * result.
 */
#include "line_form.h"

#include "batch_field.h"
#include "notice.h"
#include "reader_settings.h"
#include "record_target.h"
#include "script_file.h"
#include "settings_script.h"
#include "station_place.h"

#include <filesystem>
#include <utility>

namespace kardiv {
namespace {

// Carries text ready for the window from any depth of the checks up to CheckLineForm.
struct Refused {
    std::string text;
};

// The script's check as the station's: loaded on a reader of no known firmware.
ScriptLines StationScript(const std::string& path) {
    if (path.empty()) {
        throw Refused{"Escolha o script (.tvk) da linha."};
    }
    ScriptFileRead read = ReadScriptFile(path);
    if (!read.lines) {
        throw Refused{NoticeText(read.error, Language::Portuguese)};
    }
    ReaderSettings settings;
    // A trial run on default settings that are then dropped: it only finds out whether the lines
    // apply, with 0 as the firmware revision.
    if (Notice refusal; !ApplyScript(settings, *read.lines, 0, refusal)) {
        throw Refused{"O script " + path +
                      " não carrega: " + NoticeText(refusal, Language::Portuguese)};
    }
    return std::move(*read.lines);
}

// An empty text means the connection has no fault, which is how PlaceRecord tells it may go on.
std::string ServerRefusal(ServerTargetFaultKind fault) {
    switch (fault) {
    case ServerTargetFaultKind::Unreadable:
        return "A conexão do servidor não pôde ser lida: confira suas palavras-chave, aspas e "
               "escapes %.";
    case ServerTargetFaultKind::Password:
        return "A conexão do servidor contém uma senha, que todo usuário desta máquina veria: "
               "guarde-a no arquivo de senhas do PostgreSQL (pgpass), num arquivo de serviço ou "
               "na variável PGPASSWORD.";
    case ServerTargetFaultKind::NotBuilt:
        return "Esta versão não alcança servidores: escolha um arquivo de registro.";
    case ServerTargetFaultKind::None:
        break;
    }
    return {};
}

// Three cases: an empty field takes the default record, a file is used as given with no spool, and
// a server's connection is checked and given a spool in the data folder.
void PlaceRecord(const LineForm& form, LineSetup& setup) {
    setup.db = form.record;
    if (setup.db.empty()) {
        setup.db = DefaultRecordPath();
        setup.defaultDb = true;
        if (setup.db.empty()) {
            throw Refused{"Não há pasta de dados para o registro: escolha um arquivo."};
        }
        return;
    }
    if (!IsServerTarget(setup.db)) {
        return;
    }
    if (std::string why = ServerRefusal(ServerTargetFaultOf(setup.db)); !why.empty()) {
        throw Refused{std::move(why)};
    }
    const std::string folder = StationDataFolder();
    if (folder.empty()) {
        throw Refused{"Não há pasta de dados para o spool do servidor."};
    }
    setup.spool = folder + "/station-spool.sqlite";
    setup.defaultSpool = true;
    // Set for a server too, although its record is no local file: this flag makes
    // LineWindowModel::Run create the data folder, which the spool needs.
    setup.defaultDb = true;
}

// Returns the value unchanged or throws. An empty value skips the check, as both fields are
// optional; what is the subject that opens the refusal's sentence.
std::string BatchField(const char* what, const std::string& value) {
    switch (value.empty() ? BatchFieldFault::None : BatchFieldFaultOf(value)) {
    case BatchFieldFault::Control:
        throw Refused{std::string(what) + " não aceita caracteres de controle (tabulação, quebra "
                                          "de linha, escape)."};
    case BatchFieldFault::TooLong:
        throw Refused{std::string(what) + " aceita no máximo " + std::to_string(BatchFieldLength) +
                      " caracteres."};
    default:
        break;
    }
    return value;
}

LineSetup SetupOf(const LineForm& form) {
    LineSetup setup;
    setup.script = StationScript(form.script);
    setup.scriptName = std::filesystem::path(form.script).filename().string();
    setup.lot = BatchField("O lote", form.lot);
    setup.operatorName = BatchField("O operador", form.operatorName);
    PlaceRecord(form, setup);
    setup.station = form.station.empty() ? StationHostName() : form.station;
    // Without a file the setup keeps its default SlotMap. A map that fails to load is refused
    // here, before any line starts.
    if (!form.slots.empty()) {
        try {
            setup.slots = SlotMap::Load(form.slots);
        } catch (const SlotMapError& e) {
            throw Refused{"O mapa de encaixes não pôde ser usado: " + std::string(e.what())};
        }
    }
    setup.oncePerSerial = form.oncePerSerial;
    return setup;
}

} // namespace

LineFormCheck CheckLineForm(const LineForm& form) {
    try {
        // Either the setup or the refusal is filled, not both.
        return {SetupOf(form), {}};
    } catch (const Refused& refused) {
        return {std::nullopt, refused.text};
    }
}

} // namespace kardiv
