#include "U_Kardiv.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

class Services : public WindowServices {
public:
    std::vector<std::string> messages;
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    int TextWidth(std::string_view caption) const override {
        return 7 * static_cast<int>(caption.size());
    }
    std::string AskFileName(FileDialog, std::string_view, std::string_view) override { return {}; }
    int OpenDocument(const std::string&) override { return 2; }
    void ShowInfoWindow() override {}
    void ShowAboutWindow() override {}
    void SetBusyCursor(bool) override {}
    void RepaintNow() override {}
    void Quit(int) override {}
};

TEST(MainWindow, BuildsAndSetsUp) {
    Services services;
    TF_VRN418 window(services);
    window.FormCreate();
    EXPECT_EQ(window.Controls()["F_VRN418"].caption, "Programador KDV V1.5");
}

} // namespace
} // namespace kardiv
