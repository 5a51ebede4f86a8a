// The menus' own actions: scripts, reader information, help documents, About and exit.
#include "U_Kardiv.h"
#include "reader_revisions.h"
#include "script_file.h"

#include <cstdio>
#include <filesystem>

namespace kardiv {
namespace {

// Shared by the load and save dialogs, so both ask with the same title and filter.
constexpr std::string_view ScriptDialogTitle = "Entre com nome do arquivo .tvk";
constexpr std::string_view ScriptFilter = "Script tvk|*.tvk";
constexpr std::string_view ManualDocument = ".\\..\\manuais\\Manual_Kardiv.pdf";

// The extension as the file name shows it: from the last dot of the last path element.
std::string UpperExtension(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: "a.b/file" has no extension, while
    // "a.b/file.tvk" gives ".TVK". Only a to z are raised, whatever the locale.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string ext = path.substr(dot);
    for (char& c : ext) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return ext;
}

// The folder part of a path, with its last separator (a drive's root stays "C:\\"); empty for a
// bare name.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Hex2(unsigned value) {
    // Two digits and the terminating null fill the buffer exactly; the mask keeps a larger value
    // from needing more.
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

} // namespace

void TF_VRN418::MI_LoadClick() {
    const std::string name =
        services_.AskFileName(FileDialog::Open, ScriptDialogTitle, ScriptFilter);
    if (name.empty()) {
        return;
    }
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined counts as not found.
    if (!std::filesystem::exists(PathFromUtf8(name), ec)) {
        services_.ShowMessage("Arquivo " + name + " não encontrado");
        return;
    }
    LoadScript(name);
}

// Only the first of several dropped files is used. Its extension is compared in upper case, so
// .tvk and .TVK both pass. A file that cannot be read is reported by LoadScript.
void TF_VRN418::FormDropFiles(const std::vector<std::string>& files) {
    if (files.empty()) {
        return;
    }
    if (UpperExtension(files.front()) != ".TVK") {
        services_.ShowMessage("Extenção do arquivo deve ser .tvk");
        return;
    }
    LoadScript(files.front());
}

bool TF_VRN418::LoadScript(const std::string& path) {
    const ScriptFileRead read = ReadScriptFile(path);
    if (!read.lines) {
        ShowNotice(read.error);
        return false;
    }
    // The folder is remembered once the file has been read, even if the script then fails its
    // check. The result tells whether the settings were applied.
    scriptFolder_ = FolderOf(path);
    // A script that fails its check applies nothing: the window keeps what it showed.
    return config_.ApplyScript(*read.lines);
}

void TF_VRN418::MI_SaveClick() {
    const std::string name =
        services_.AskFileName(FileDialog::Save, ScriptDialogTitle, ScriptFilter);
    if (name.empty()) {
        return;
    }
    // The folder is remembered only after a successful write, so a failed save leaves the earlier
    // one in place.
    Notice error;
    if (!WriteScriptFile(name, WriteScriptLines(config_.Settings()), error)) {
        ShowNotice(error);
        return;
    }
    scriptFolder_ = FolderOf(name);
}

void TF_VRN418::MI_InfoClick() {
    const std::uint16_t revision = FirmwareRevision();
    info_.L_COM = CurrentReader.FriendlyName;
    // The high byte is the major part: revision 0x0112 shows as 01.12.
    info_.L_FW = "Versão Fw = " + Hex2(revision >> 8) + "." + Hex2(revision);
    info_.L_SN = revision >= SerialNumberRevision ? "SN = " + CurrentReader.SerialNumber : "";
    // The order of the tests matters: older firmware gets no track line at all, and the head is
    // named only while the window is in step with the reader. Until then the line shows question
    // marks.
    if (revision < TrackLineRevision) {
        info_.L_Track.clear();
    } else if (!Synced) {
        info_.L_Track = "Leitor Trilhas ???";
    } else {
        info_.L_Track = TwoTrackHead ? "Leitor Trilhas 1,2" : "Leitor Trilhas 1,2,3";
    }
    services_.ShowInfoWindow();
}

void TF_VRN418::OpenDocument(const std::string& path) {
    const DocumentOpening opening = services_.OpenDocument(path);
    // Results follow the shell's convention, where 32 or more means opened. A missing file or
    // folder is named in the message; other failures show their number.
    if (opening.result >= 32) {
        return;
    }
    if (opening.result == DocumentFileNotFound || opening.result == DocumentPathNotFound) {
        services_.ShowMessage("Não localizo " + opening.path);
    } else {
        services_.ShowMessage("Erro pdf " + std::to_string(opening.result));
    }
}

void TF_VRN418::MI_ManualClick() {
    OpenDocument(std::string(ManualDocument));
}

void TF_VRN418::MI_EspcClick() {
    const std::string_view document = ModelForPid(CurrentReader.Pid).SpecificationDocument;
    // A model without a specification document makes the menu item do nothing.
    if (!document.empty()) {
        OpenDocument(std::string(document));
    }
}

void TF_VRN418::MI_SairClick() {
    services_.Quit(0);
}
void TF_VRN418::MI_SobreClick() {
    services_.ShowAboutWindow();
}

} // namespace kardiv
