// The reader information window: four lines about the reader in use.
#pragma once

#include <string>

namespace kardiv {

struct TF_Info {
    std::string Caption = "Informações do leitor";
    std::string L_COM = "COM:";
    std::string L_Track = "Track";
    std::string L_FW = "FW:";
    std::string L_SN = "SN:";
};

} // namespace kardiv
