// The About window.
#pragma once

#include <string>

namespace kardiv {

struct TF_Sobre {
    std::string Caption = "Sobre";
    std::string Title = "Kardiv V1.5";
    std::string Text = "Programador dos leitores VRN-418 e VRK-652";
};

} // namespace kardiv
