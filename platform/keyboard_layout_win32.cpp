// Layouts through the system's keyboard layout calls: the active layout of this thread
// (GetKeyboardLayout), or one loaded by its eight-digit id or a short name. Key positions become
// scancodes, scancodes virtual keys of that layout, and ToUnicodeEx gives the text, keeping a
// dead key for the press after it as applications see it.
#include "keyboard_layout.h"
#include "wide_text.h"

#include <array>
#include <string_view>
#include <windows.h>

namespace kardiv {
namespace {

struct LayoutId {
    std::string_view name;
    const char* id;
};

// Short names for the layouts a reader is most often met with.
constexpr std::array<LayoutId, 6> LayoutIds{{
    {"br", "00010416"},
    {"us", "00000409"},
    {"us(intl)", "00020409"},
    {"pt", "00000816"},
    {"de", "00000407"},
    {"fr", "0000040C"},
}};

// The evdev positions are PC scancodes plus 8, but for the ABNT2 key beside the right Shift,
// which Linux files under another number.
UINT ScancodeOf(std::uint8_t keycode) {
    return keycode == KeyPosition::Abnt2Slash ? 0x73 : keycode - 8u;
}

class Win32Layout final : public KeyboardLayout {
public:
    Win32Layout(HKL l, std::string n) : layout(l), name(std::move(n)) {}

    std::string Name() const override { return name; }

    std::vector<std::string> Texts(const std::vector<PressedKey>& presses) override {
        ClearDeadKey();
        std::vector<std::string> texts;
        for (const PressedKey& press : presses) {
            texts.push_back(TextOf(press));
        }
        ClearDeadKey();
        return texts;
    }

private:
    int Call(UINT vk, UINT scancode, const BYTE* keys, wchar_t* buffer, int size) {
        return ToUnicodeEx(vk, scancode, keys, buffer, size, 0, layout);
    }

    // A dead key left pending by an earlier call would compose with our first press.
    void ClearDeadKey() {
        std::array<BYTE, 256> keys{};
        std::array<wchar_t, 8> buffer{};
        const UINT space = MapVirtualKeyExW(0x39, MAPVK_VSC_TO_VK_EX, layout);
        Call(space, 0x39, keys.data(), buffer.data(), static_cast<int>(buffer.size()));
    }

    std::string TextOf(const PressedKey& press) {
        const UINT scancode = ScancodeOf(press.keycode);
        const UINT vk = MapVirtualKeyExW(scancode, MAPVK_VSC_TO_VK_EX, layout);
        std::array<BYTE, 256> keys{};
        if (press.shift) {
            keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
        }
        if (press.ctrl) {
            keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
        }
        std::array<wchar_t, 8> buffer{};
        const int n =
            Call(vk, scancode, keys.data(), buffer.data(), static_cast<int>(buffer.size()));
        if (n <= 0) {
            return {};
        }
        return Utf8(std::wstring(buffer.data(), static_cast<std::size_t>(n)));
    }

    HKL layout;
    std::string name;
};

std::string ActiveLayoutName(HKL layout) {
    std::array<char, KL_NAMELENGTH> id{};
    if (GetKeyboardLayoutNameA(id.data())) {
        return id.data();
    }
    return std::to_string(reinterpret_cast<std::uintptr_t>(layout));
}

} // namespace

OpenedLayout OpenKeyboardLayout(const std::string& name) {
    if (name.empty()) {
        const HKL active = GetKeyboardLayout(0);
        return {std::make_unique<Win32Layout>(active, ActiveLayoutName(active)), {}};
    }
    std::string id = name;
    for (const LayoutId& known : LayoutIds) {
        if (known.name == name) {
            id = known.id;
        }
    }
    const HKL loaded = LoadKeyboardLayoutA(id.c_str(), KLF_NOTELLSHELL);
    if (!loaded) {
        return {nullptr, "no keyboard layout " + name + " on this system"};
    }
    return {std::make_unique<Win32Layout>(loaded, name), {}};
}

} // namespace kardiv
