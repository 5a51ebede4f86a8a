// The window's side of an exchange with the reader: its buttons and cursor while the session
// talks to the reader, then the outcome in the window's own messages. It blocks the window for
// its length, as the reader's timings are short and fixed.
#include "U_Kardiv.h"
#include "end_request.h"

namespace kardiv {

void TF_VRN418::SB_ProgClick() {
    RunExchange([this] {
        const kardiv::ExchangeOutcome outcome =
            session_.Program([this] { return config_.BuildConfigBlock(); });
        ShowProgramOutcome(outcome);
    });
}

void TF_VRN418::SB_ReadClick() {
    ReadBackReader();
}

void TF_VRN418::ReadBackReader() {
    RunExchange([this] {
        const kardiv::ExchangeOutcome outcome = session_.ReadBack();
        if (ShowReadBackOutcome(outcome)) {
            ApplyReadBack(outcome.reply.data(), outcome.replyCount);
        }
    });
}

std::optional<ConfigBuffer> TF_VRN418::ReadReaderCopy() {
    ConfigBuffer copy;
    RunExchange([&] {
        const kardiv::ExchangeOutcome outcome = session_.ReadBack();
        if (ShowReadBackOutcome(outcome)) {
            CheckReadBack(outcome.reply.data(), outcome.replyCount, copy);
        }
    });
    if (LastExchange != ExchangeOutcome::Done) {
        return std::nullopt;
    }
    return copy;
}

void TF_VRN418::RunExchange(const std::function<void()>& exchange) {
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
    } else if (session_.IsOpen()) {
        try {
            exchange();
        } catch (...) {
            finish();
            throw;
        }
    }
    finish();
}

// The knock's own endings, common to both exchanges; false when the exchange got past the knock.
// A reader pulled out during the knock is one that did not answer it. An end request ends the
// exchange without a message box, so that nothing holds the program up.
bool TF_VRN418::ShowKnockOutcome(const kardiv::ExchangeOutcome& outcome) {
    if (outcome.result == ExchangeResult::Interrupted) {
        LastExchange = ExchangeOutcome::Interrupted;
        return true;
    }
    if (outcome.result == ExchangeResult::NoAnswer ||
        (outcome.result == ExchangeResult::PortGone && !outcome.answered)) {
        LastExchange = ExchangeOutcome::NoAnswer;
        services_.ShowMessage(ModelName + " não responde");
        return true;
    }
    return false;
}

void TF_VRN418::ShowProgramOutcome(const kardiv::ExchangeOutcome& outcome) {
    if (ShowKnockOutcome(outcome)) {
        return;
    }
    if (outcome.result == ExchangeResult::GateRefused) {
        LastExchange = ExchangeOutcome::Refused; // its box came from building the block
    } else if (outcome.result == ExchangeResult::Done) {
        lastBlockSent_ = outcome.blockSent;
        LastExchange = ExchangeOutcome::Done;
        SetSynced(true);
    } else {
        lastBlockSent_ = outcome.blockSent;
        LastExchange = ExchangeOutcome::NoAck;
        services_.ShowMessage("Erro na Programação");
    }
}

// True when the reply is to be checked (and its message shown) by ApplyReadBack or
// CheckReadBack; a reply cut short by a removal counts as short.
bool TF_VRN418::ShowReadBackOutcome(const kardiv::ExchangeOutcome& outcome) {
    if (ShowKnockOutcome(outcome)) {
        return false;
    }
    if (outcome.result == ExchangeResult::Done) {
        lastReply_ = outcome.reply;
        LastExchange = ExchangeOutcome::Done;
    } else {
        LastExchange = outcome.replyCount < static_cast<int>(ConfigBlockSize)
                           ? ExchangeOutcome::ShortReply
                           : ExchangeOutcome::BadCrc;
    }
    return true;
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
    if (!session_.IsOpen()) {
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
    if (!session_.IsOpen()) {
        return;
    }
    session_.DrainInput();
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
