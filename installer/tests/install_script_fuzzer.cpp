/*
 * Drives the script parser with libFuzzer's arbitrary bytes to bring out crashes and endless
 * loops; results are not compared, since no expected text exists for random input.
 */
#include "exec_entry.h"
#include "install_script.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads every section the installer knows, the exec grammar included, then records a
// directory and reads again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kardiv::InstallScript script(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* header :
             {"[Install]", "[Fonts]", "[system32]", "[Desktop]", "[CleanUp]"}) {
            script.EntryList(header);
        }
        if (script.FindSection("[Install]")) {
            script.NextLine();
        }
        // The first pass reads [execW764], the second [R_execW764]. The loop below ends on a
        // missing question, a missing program or the end of the text.
        if (script.FindSection(kardiv::ExecSectionHeader(17, true, pass == 1))) {
            while (auto entry = kardiv::ReadExecQuestion(script)) {
                if (!kardiv::ReadExecProgram(script, *entry) || script.AtEnd()) {
                    break;
                }
                kardiv::ExecProgramPath(entry->word, "C:\\pkg");
            }
        }
        script.RecordInstallDir("C:\\Program Files\\Tavo");
    }
    return 0;
}
