// The conversation with the reader: the lock-light knock, program, read back and close. It
// blocks the window for its length, as the reader's timings are short and fixed.
#include "U_Kardiv.h"
#include "end_request.h"
#include "u_serialst.h"

#include <algorithm>

namespace kardiv {
namespace {

constexpr std::uint8_t KnockProbe = 0x45;
constexpr std::uint8_t Ack = 0x06;
constexpr std::uint8_t CommandPrefix = 0x1C;
constexpr std::uint8_t ProgramCommand = 0x50;
constexpr std::uint8_t ReadBackCommand = 0x60;
constexpr std::uint8_t CloseCommand = 0x77;
constexpr int KnockAttempts = 5;
constexpr int KnockStepMs = 100;

struct LockStates {
    int caps;
    int num;
    int scroll;
};

// One tap when a key that was on or off shows the other state; a key whose state cannot be read
// is left alone.
template <typename Tap> void RestoreLockKeys(int before, int now, Tap tap) {
    if ((before == 0 || before == 1) && (now == 0 || now == 1) && before != now) {
        tap();
    }
}

} // namespace

void TF_VRN418::SB_ProgClick() {
    RunExchange([this] { ProgramBody(); });
}

void TF_VRN418::SB_ReadClick() {
    ReadBackReader();
}

void TF_VRN418::ReadBackReader() {
    RunExchange([this] { ReadBackBody(true); });
}

std::optional<ConfigBuffer> TF_VRN418::ReadReaderCopy() {
    RunExchange([this] { ReadBackBody(false); });
    if (LastExchange != ExchangeOutcome::Done) {
        return std::nullopt;
    }
    return lastReply_;
}

void TF_VRN418::RunExchange(const std::function<void()>& body) {
    controls_["SB_Read"].enabled = false;
    controls_["SB_Prog"].enabled = false;
    services_.RepaintNow();
    services_.SetBusyCursor(true);
    auto finish = [this] {
        services_.SetBusyCursor(false);
        controls_["TimerProg"].enabled = true;
    };
    LastExchange = ExchangeOutcome::NoPort;
    if (EndRequested()) {
        LastExchange = ExchangeOutcome::Interrupted;
    } else if (Is_Comm_Open(CurrentPort)) {
        LastExchange = ExchangeOutcome::NoAnswer;
        const bool answered = SyncReader();
        if (EndRequested()) {
            // The knock may have woken the reader before it was cut short: it gets its close
            // command all the same, and the program ends without a message box.
            LastExchange = ExchangeOutcome::Interrupted;
            EndExchange();
        } else if (!answered) {
            services_.ShowMessage(ModelName + " não responde");
        } else {
            try {
                body();
            } catch (...) {
                EndExchange();
                finish();
                throw;
            }
            EndExchange();
        }
    }
    finish();
}

bool TF_VRN418::SyncReader() {
    auto state = [this] {
        return LockStates{lockKeys_.GetKeyState(CapsLockVk), lockKeys_.GetKeyState(NumLockVk),
                          lockKeys_.GetKeyState(ScrollLockVk)};
    };
    auto tapCaps = [this] { lockKeys_.TapLockKey(CapsLockVk, CapsLockScan); };
    auto tapNum = [this] { lockKeys_.TapLockKey(NumLockVk, NumLockScan); };
    auto tapScroll = [this] { lockKeys_.TapLockKey(ScrollLockVk, ScrollLockScan); };
    auto tapAll = [&] {
        tapCaps();
        tapNum();
        tapScroll();
    };
    // A request to end is looked at after every pause: the pattern stops where it is.
    auto pause = [] {
        Wait_ms(KnockStepMs);
        return !EndRequested();
    };

    const LockStates before = state();
    bool answered = false;
    for (int attempt = 0; attempt < KnockAttempts && !answered && !EndRequested(); ++attempt) {
        const LockStates now = state();
        if (now.scroll == 1) {
            tapScroll();
        }
        if (now.caps == 1 && now.num == 1 && now.scroll == 1 && !pause()) {
            break;
        }
        if (now.num == 1) {
            tapNum();
        }
        if (now.caps == 1) {
            tapCaps();
        }
        // All off, all on, all off, then Num and Scroll on: the pattern a HID reader waits for.
        if (!pause()) {
            break;
        }
        tapAll();
        if (!pause()) {
            break;
        }
        tapAll();
        if (!pause()) {
            break;
        }
        tapNum();
        tapScroll();
        if (!pause()) {
            break;
        }
        send_data_rs(CurrentPort, KnockProbe);
        const int got = Wait_Data_Rs(CurrentPort, workingBuffer_.data(), 1, 100);
        answered = got >= 1 && workingBuffer_[0] == KnockProbe;
        if (got < 0) {
            // The reader was pulled out: no later attempt can be answered, and a station would
            // wait out every pattern before it hears of the removal.
            break;
        }
    }
    if (EndRequested()) {
        // Cut short anywhere in the pattern: each key is put back by what it shows now.
        RestoreLockKeys(before.caps, state().caps, tapCaps);
        RestoreLockKeys(before.num, state().num, tapNum);
        RestoreLockKeys(before.scroll, state().scroll, tapScroll);
        return answered;
    }
    // The pattern ends with Caps off and the other two on; these taps bring back what was there.
    if (before.caps == 1) {
        tapCaps();
    }
    if (before.num == 0) {
        tapNum();
    }
    if (before.scroll == 0) {
        tapScroll();
    }
    Wait_ms(KnockStepMs);
    DrainInput();
    return answered;
}

bool TF_VRN418::WaitForByte(std::uint8_t expected) {
    return Wait_Data_Rs(CurrentPort, workingBuffer_.data(), 1, 100) >= 1 &&
           workingBuffer_[0] == expected;
}

bool TF_VRN418::WaitAck() {
    return WaitForByte(Ack);
}

void TF_VRN418::DrainInput() {
    int n = 0;
    do {
        Flush(CurrentPort);
        n = Wait_Data_Rs(CurrentPort, workingBuffer_.data(), static_cast<int>(ConfigBlockSize), 10);
    } while (n > 0);
}

void TF_VRN418::SendCommand(std::uint8_t command) {
    workingBuffer_[0] = CommandPrefix;
    workingBuffer_[1] = command;
    send_buffer_rs(CurrentPort, workingBuffer_.data(), 2);
}

void TF_VRN418::EndExchange() {
    workingBuffer_[0] = CommandPrefix;
    workingBuffer_[1] = CloseCommand;
    Flush(CurrentPort);
    send_buffer_rs(CurrentPort, workingBuffer_.data(), 2);
    DrainInput();
    Wait_ms(KnockStepMs);
}

void TF_VRN418::ProgramBody() {
    workingBuffer_.fill(0xFF);
    SendCommand(ProgramCommand);
    const auto block = config_.BuildConfigBlock();
    if (!block) {
        LastExchange = ExchangeOutcome::Refused;
        return; // the reader got the command without a block; the close command follows
    }
    workingBuffer_ = *block;
    lastBlockSent_ = *block;
    send_buffer_rs(CurrentPort, workingBuffer_.data(), static_cast<int>(ConfigBlockSize));
    if (WaitAck()) {
        LastExchange = ExchangeOutcome::Done;
        SetSynced(true);
    } else {
        LastExchange = ExchangeOutcome::NoAck;
        services_.ShowMessage("Erro na Programação");
    }
}

void TF_VRN418::ReadBackBody(bool apply) {
    SendCommand(ReadBackCommand);
    Wait_ms(KnockStepMs);
    const int n =
        Wait_Data_Rs(CurrentPort, workingBuffer_.data(), static_cast<int>(ConfigBlockSize), 500);
    ConfigBuffer copy;
    if (apply ? ApplyReadBack(workingBuffer_.data(), n)
              : CheckReadBack(workingBuffer_.data(), n, copy)) {
        lastReply_ = workingBuffer_;
        LastExchange = ExchangeOutcome::Done;
    } else {
        LastExchange = n < static_cast<int>(ConfigBlockSize) ? ExchangeOutcome::ShortReply
                                                             : ExchangeOutcome::BadCrc;
    }
}

void TF_VRN418::MI_MonitorClick() {
    if (!Synced) {
        ReadBackReader();
    }
    if (controls_["RB_KDV_HID"].checked) {
        ToggleHidMonitor();
    } else {
        ToggleVcpMonitor();
    }
}

void TF_VRN418::ToggleHidMonitor() {
    if (!Is_Comm_Open(CurrentPort)) {
        return;
    }
    monitor_.HidMonitorOn = !monitor_.HidMonitorOn;
    if (monitor_.HidMonitorOn) {
        controls_["MI_Monitor"].caption = "Desativa Monitor &HID";
        controls_["L_Status"].caption = "Monitor HID Ativado";
        OpenMonitorLayout();
    } else {
        controls_["MI_Monitor"].caption = "Ativa Monitor &HID";
        CloseMonitorLayout();
    }
}

void TF_VRN418::ToggleVcpMonitor() {
    if (!Is_Comm_Open(CurrentPort)) {
        return;
    }
    DrainInput();
    monitor_.VcpMonitorOn = !monitor_.VcpMonitorOn;
    controls_["TimerSerial"].enabled = monitor_.VcpMonitorOn;
    if (monitor_.VcpMonitorOn) {
        controls_["MI_Monitor"].caption = "Desativa Monitor &VCP";
        controls_["L_Status"].caption = "Monitor VCP Ativado";
        OpenMonitorLayout();
    } else {
        controls_["MI_Monitor"].caption = "Ativa Monitor &VCP";
        CloseMonitorLayout();
    }
}

} // namespace kardiv
