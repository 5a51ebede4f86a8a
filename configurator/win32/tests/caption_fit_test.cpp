// Every caption of the Win32 window shows whole under the system's fonts (under Wine: without
// the design's face), and under faces wider than the design's. The window is taken through the
// states that bring its longest captions.
#include "caption_fit.h"
#include "wide_text.h"
#include "window_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace kardiv {
namespace {

// The faces GDI draws in place of the ones a program asks for, for the programs started while
// this lives: a process reads them when it starts.
class SubstitutedFaces {
public:
    SubstitutedFaces(const std::vector<std::wstring>& faces, const std::wstring& with)
        : with_(with) {
        RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                        L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes", 0,
                        nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr);
        for (const std::wstring& face : faces) {
            saved_.emplace_back(face, Value(face));
            Set(face, with);
        }
    }
    bool Applied() const {
        return std::all_of(saved_.begin(), saved_.end(),
                           [this](const auto& saved) { return Value(saved.first) == with_; });
    }
    ~SubstitutedFaces() {
        for (const auto& [face, was] : saved_) {
            if (was) {
                Set(face, *was);
            } else {
                RegDeleteValueW(key_, face.c_str());
            }
        }
        RegCloseKey(key_);
    }
    SubstitutedFaces(const SubstitutedFaces&) = delete;
    SubstitutedFaces& operator=(const SubstitutedFaces&) = delete;

private:
    std::optional<std::wstring> Value(const std::wstring& face) const {
        wchar_t value[LF_FACESIZE * 2] = L"";
        DWORD size = sizeof value - sizeof(wchar_t);
        if (RegQueryValueExW(key_, face.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                             &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        return value;
    }
    void Set(const std::wstring& face, const std::wstring& value) const {
        RegSetValueExW(key_, face.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    std::wstring with_;
    HKEY key_ = nullptr;
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

// This test program again, running one test; its exit code, or -1 when it did not end in time.
int RunAgain(const std::wstring& test) {
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_filter=" + test;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return -1;
    }
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

class Win32CaptionFitTest : public Win32WindowFixture, public ::testing::Test {
protected:
    void ExpectEveryCaptionFits(const char* state) {
        SCOPED_TRACE(state);
        for (const std::string& misfit : CaptionMisfits(form)) {
            ADD_FAILURE() << misfit;
        }
    }
    // Texts the model gives the window in states a reader brings; set as it would set them.
    void Show(std::string_view control, std::string caption) {
        form.Model().Controls()[control].caption = std::move(caption);
        form.Refresh();
    }
};

TEST_F(Win32CaptionFitTest, EveryCaptionShowsWholeInItsControl) {
    ExpectEveryCaptionFits("no reader");

    // The sentinels widen the track labels and move them left: "%[trilha 1]?".
    Click("C_DLP");
    ASSERT_EQ(Text("L_DT1"), L"%[trilha 1]?");
    ExpectEveryCaptionFits("question-mark sentinels");
    Screenshot(form, "win32-captions-sentinels");
    // The colon variant, which a newer reader in HID mode brings, is as wide.
    Show("L_DT2", "Ç[trilha 2]:");
    Show("L_DT3", "Ç[trilha 3]:");
    ExpectEveryCaptionFits("colon sentinels");

    // The longest texts the fields get from the presets and the key capture.
    for (const char* field : {"E_DiT11", "E_DiT12", "E_DfT11", "E_DfT12"}) {
        Show(field, "ENTER");
    }
    ExpectEveryCaptionFits("long delimiter texts");

    // A VRK-652's keyboard interface frame beside the red status of the VCP monitor.
    form.Model().Controls()["GB_KBD"].visible = true;
    Show("L_Status", "Monitor VCP Ativado");
    ExpectEveryCaptionFits("VCP monitor of a VRK-652");
    Screenshot(form, "win32-captions-monitor");
}

// A Windows whose faces are wider than the design's (another version, another language): the
// dialog face and the labels' Segoe UI drawn in the wide DejaVu Sans, which the stand-ins then do
// not replace, since GDI has them; the caption test again in a second run of this program.
TEST(Win32CaptionFitWiderFaces, EveryCaptionStillShowsWhole) {
    const SubstitutedFaces wider({L"MS Shell Dlg", L"MS Shell Dlg 2", L"Segoe UI"}, L"DejaVu Sans");
    ASSERT_TRUE(wider.Applied());
    SetEnvironmentVariableW(L"KARDIV_SCREENSHOT_FOLDER",
                            Wide(ScreenshotFolder() + "/wider-faces").c_str());
    EXPECT_EQ(RunAgain(L"Win32CaptionFitTest.EveryCaptionShowsWholeInItsControl"), 0);
    SetEnvironmentVariableW(L"KARDIV_SCREENSHOT_FOLDER", nullptr);
}

} // namespace
} // namespace kardiv
