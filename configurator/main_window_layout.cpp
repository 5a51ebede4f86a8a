/*
 * Builds the main window's controls as plain data in a ControlSet, before any behaviour is
 * attached. CreateMainWindowLayout runs one helper per area of the window, and each helper fills
 * Control values through Make and adds them to the set. The tree is held by parent names, so a
 * group or menu is added ahead of what it contains. Control names are the link to the rest of the
 * window's code, which looks them up as strings, for example to disable SB_Prog during an
 * exchange; renaming one here means renaming it there too.
 */
#include "main_window_layout.h"

#include <string>

namespace kardiv {
namespace {

const Font BoldLabel(int heightPx, std::uint32_t color = Black) {
    return Font{.family = "Segoe UI", .heightPx = heightPx, .bold = true, .color = color};
}

// Fills in only what every control shares; captions, hints and states are set by the caller before
// the control is added. Width and height stay 0 for labels, menu items, timers and others given no
// size here. The parent is a control's name, and is empty only for the window itself.
Control Make(std::string name, ControlKind kind, std::string parent, int left, int top,
             int width = 0, int height = 0) {
    Control c;
    c.name = std::move(name);
    c.kind = kind;
    c.parent = std::move(parent);
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

void AddWindow(ControlSet& set) {
    Control w = Make(std::string(MainWindowName), ControlKind::Window, "", 0, 0, DesignWindowWidth,
                     NormalWindowHeight);
    w.caption = "Programador KDV";
    set.Add(std::move(w));
}

// The photos start at x 456, which is NormalWindowWidth, so they lie just past the right edge of
// the normal window. Their height of 304 is the window's 324 less the menu bar's share of 20. They
// also start invisible.
void AddPictures(ControlSet& set) {
    for (std::string_view name : PhotosOnTop) {
        Control p = Make(std::string(name), ControlKind::Picture, "F_VRN418", 456, 0, 640, 304);
        p.visible = false;
        set.Add(std::move(p));
    }
}

// The three tracks share a column step of 40: labels at 8, 48 and 88, their check boxes at 10, 50
// and 90, and the two arrows between them at 32 and 72. Changing the step in one loop alone would
// break the alignment. Labels start as T1, T2, T3, with every track set to be sent.
void AddSequenceGroup(ControlSet& set) {
    Control g = Make("GB_Seq", ControlKind::GroupBox, "F_VRN418", 16, 16, 161, 64);
    g.caption = "Sequência de envio";
    set.Add(std::move(g));
    const char* trackLabels[] = {"L_Ta", "L_Tb", "L_Tc"};
    const char* boxes[] = {"C_Ta", "C_Tb", "C_Tc"};
    for (int i = 0; i < 3; ++i) {
        Control l = Make(trackLabels[i], ControlKind::Label, "GB_Seq", 8 + 40 * i, 0);
        l.caption = "T" + std::to_string(i + 1);
        l.font = BoldLabel(16);
        set.Add(std::move(l));
    }
    for (int i = 0; i < 2; ++i) {
        Control plus =
            Make(i == 0 ? "L_Plus1" : "L_Plus2", ControlKind::Label, "GB_Seq", 32 + 40 * i, 8);
        plus.caption = ">";
        plus.font = BoldLabel(19);
        set.Add(std::move(plus));
    }
    Control swap = Make("SB_Swap", ControlKind::SpeedButton, "GB_Seq", 120, -3, 36, 36);
    swap.hint = "Altera sequencia de envio das trilhas";
    set.Add(std::move(swap));
    for (int i = 0; i < 3; ++i) {
        Control box = Make(boxes[i], ControlKind::CheckBox, "GB_Seq", 10 + 40 * i, 24, 20, 19);
        box.hint = "Envia / Não envia Trilha";
        box.checked = true;
        set.Add(std::move(box));
    }
}

void AddProtocolGroup(ControlSet& set) {
    Control g = Make("GB_Protocol", ControlKind::GroupBox, "F_VRN418", 312, 16, 129, 176);
    g.caption = "Protocolo";
    set.Add(std::move(g));
    // One row per check box; x is the same for all, so only the top varies. The control names are
    // what other code finds the boxes by.
    struct Option {
        const char* name;
        int top;
        const char* caption;
        const char* hint;
    };
    const Option options[] = {
        {"C_DLP", 2, "Delimit. Padrão", "Envia delimitadores padrão"},
        {"C_SendError", 24, "Envia Erro", "Envia erro de leitura"},
        {"C_Capital", 48, "Força Maiúsculo", "Força envio de letras maiúsculas"},
        {"C_SendBCC", 72, "Envia BCC",
         "Envia BCC(Block Check Caracter)\r\nao final de cada trilha"},
    };
    for (const Option& o : options) {
        Control box = Make(o.name, ControlKind::CheckBox, "GB_Protocol", 8, o.top);
        box.caption = o.caption;
        box.hint = o.hint;
        set.Add(std::move(box));
    }
    Control label = Make("L_DelAdc", ControlKind::Label, "GB_Protocol", 8, 112);
    label.caption = "Del. Adicionais:";
    set.Add(std::move(label));
    // The list is created without entries or a selection here.
    Control combo = Make("CB_Deli", ControlKind::ComboBox, "GB_Protocol", 8, 128, 101, 23);
    combo.hint = "Seleciona o tipo dos delimitadores adicionais";
    set.Add(std::move(combo));
}

// Used for both interface groups, which differ in place, caption and default choice. With a height
// of 56, the group at top 8 ends at 64, exactly where the second begins.
void AddInterfaceGroup(ControlSet& set, const char* group, int top, const char* caption,
                       bool hidCheckedAtDesign) {
    Control g = Make(group, ControlKind::GroupBox, "F_VRN418", 192, top, 97, 56);
    g.caption = caption;
    set.Add(std::move(g));
    // The radio buttons' names derive from the group: GB_KDV gives RB_KDV_VCP and RB_KDV_HID,
    // while another group name gives the RB_KBD_ pair.
    const std::string prefix = std::string(group) == "GB_KDV" ? "RB_KDV_" : "RB_KBD_";
    Control vcp = Make(prefix + "VCP", ControlKind::RadioButton, group, 16, 0);
    vcp.caption = VcpChoice.caption;
    vcp.hint = VcpChoice.hint;
    // The two buttons take opposite values of the same flag, so each group starts with exactly one
    // choice checked.
    vcp.checked = !hidCheckedAtDesign;
    set.Add(std::move(vcp));
    Control hid = Make(prefix + "HID", ControlKind::RadioButton, group, 16, 16);
    hid.caption = HidChoice.caption;
    hid.hint = HidChoice.hint;
    hid.checked = hidCheckedAtDesign;
    set.Add(std::move(hid));
}

// Reads the hint out of the field's name by position. E_DiT21 gives "Primeiro Delimitador Inicial
// Adicional" and "Trilha 2"; E_DfG2 gives "Segundo Delimitador Final Adicional" and "Global".
// Nothing is checked, so a name must keep this pattern: a final character other than 1 reads as
// second, and the track digit is taken from index 5.
std::string FieldHint(std::string_view name) {
    // E_<Di|Df><T<track><n> | G<n>>
    const bool start = name.substr(2, 2) == "Di";
    const bool global = name[4] == 'G';
    const char order = name.back();
    std::string hint = order == '1' ? "Primeiro" : "Segundo";
    hint += start ? " Delimitador Inicial Adicional\r\n" : " Delimitador Final Adicional\r\n";
    hint += global ? std::string("Global") : "Trilha " + std::string(1, name[5]);
    return hint;
}

// Start delimiters stand to the left of the track labels and end delimiters to the right. The rows
// are 32 apart, from the global start at 0 through tracks 1 to 3 to the global end at 128.
void AddDelimiterGroup(ControlSet& set) {
    Control g = Make("GB_Delimiter", ControlKind::GroupBox, "F_VRN418", 16, 120, 288, 176);
    g.caption = "Configuração dos Delimitadores Adicionais";
    set.Add(std::move(g));
    Control eua = Make("I_EUA", ControlKind::Picture, "GB_Delimiter", 248, 0, 32, 21);
    eua.visible = false;
    set.Add(std::move(eua));
    Control mac = Make("I_MAC", ControlKind::Picture, "GB_Delimiter", 224, 0, 21, 21);
    mac.visible = false;
    set.Add(std::move(mac));
    for (int track = 1; track <= 3; ++track) {
        Control l = Make("L_DT" + std::to_string(track), ControlKind::Label, "GB_Delimiter", 106,
                         32 * track);
        l.caption = "[trilha " + std::to_string(track) + "]";
        l.font = BoldLabel(16);
        set.Add(std::move(l));
    }
    for (std::string_view name : DelimiterFieldNames) {
        // The place comes from the name, as the hint does. E_DfT32 is on track 3, so its top is 32
        // * 3 = 96, and as a second end delimiter its left is 228. E_DiG1 goes to top 0, left 6.
        const bool start = name.substr(2, 2) == "Di";
        const bool second = name.back() == '2';
        int top = 128; // global end row
        if (name[4] == 'T') {
            top = 32 * (name[5] - '0');
        } else if (start) {
            top = 0;
        }
        const int left = start ? (second ? 48 : 6) : (second ? 228 : 185);
        Control e = Make(std::string(name), ControlKind::Edit, "GB_Delimiter", left, top, 44, 23);
        e.hint = FieldHint(name);
        set.Add(std::move(e));
    }
}

// Both buttons start disabled, the state RunExchange also puts them in while it talks to the
// reader.
void AddButtonsAndLabels(ControlSet& set) {
    Control prog = Make("SB_Prog", ControlKind::SpeedButton, "F_VRN418", 344, 208, 91, 40);
    prog.caption = "Programa";
    prog.hint = "Programa o Leitor";
    prog.enabled = false;
    set.Add(std::move(prog));
    Control read = Make("SB_Read", ControlKind::SpeedButton, "F_VRN418", 344, 256, 91, 40);
    read.caption = "Le";
    read.hint = "Le a programação do leitor";
    read.enabled = false;
    set.Add(std::move(read));
    Control status = Make("L_Status", ControlKind::Label, "F_VRN418", 16, 88);
    status.caption = " ";
    status.font = BoldLabel(16, Red);
    set.Add(std::move(status));
    // The monitor's lines run from y 320 to 384, below the normal window's 324 less its menu bar,
    // so they come into view only when the window is made taller. MonitorWindowHeight leaves room
    // for the last one.
    for (int i = 0; i < 5; ++i) {
        Control line = Make(std::string(MonitorLineNames[i]), ControlKind::Label, "F_VRN418", 32,
                            320 + 16 * i);
        line.caption = ".";
        set.Add(std::move(line));
    }
}

// Menu items have no place of their own; the parent's name sets where they hang, either the menu
// bar or another item, which then opens as a submenu.
void AddMenuItem(ControlSet& set, const char* name, const char* parent, const char* caption,
                 const char* shortcut = "") {
    Control item = Make(name, ControlKind::MenuItem, parent, 0, 0);
    item.caption = caption;
    item.shortcut = shortcut;
    set.Add(std::move(item));
}

// An ampersand marks the letter that picks the item from the keyboard. MI_Monitor's caption is
// only its first one: the monitor toggles replace it with the HID or VCP wording.
void AddMenus(ControlSet& set) {
    set.Add(Make("MainMenu1", ControlKind::Menu, "F_VRN418", 0, 0));
    AddMenuItem(set, "MenuItem1", "MainMenu1", "&Arquivo");
    AddMenuItem(set, "MI_Load", "MenuItem1", "Carregar");
    AddMenuItem(set, "MI_Save", "MenuItem1", "Salvar");
    AddMenuItem(set, "MI_Sair", "MenuItem1", "Sair");
    AddMenuItem(set, "MI_Ferramentas", "MainMenu1", "&Ferramentas");
    AddMenuItem(set, "MI_Linha", "MI_Ferramentas", "Linha de &produção");
    AddMenuItem(set, "MI_Info", "MI_Ferramentas", "Informações do &Leitor");
    AddMenuItem(set, "MI_Opcoes", "MI_Ferramentas", "&Opções");
    AddMenuItem(set, "MI_Ingles", "MI_Opcoes", "Modo &Inglês");
    AddMenuItem(set, "MI_MAC", "MI_Opcoes", "Modo &MAC");
    AddMenuItem(set, "MI_Monitor", "MI_Ferramentas", "Ativa &Monitor", "F2");
    AddMenuItem(set, "MI_Comparar", "MI_Ferramentas", "Comparar com o leitor");
    AddMenuItem(set, "MI_Layout", "MI_Ferramentas", "Testar layout do teclado");
    AddMenuItem(set, "MI_Ajuda", "MainMenu1", "A&juda");
    AddMenuItem(set, "MI_Manual", "MI_Ajuda", "Manual", "F1");
    AddMenuItem(set, "MI_Espc", "MI_Ajuda", "Especificação");
    AddMenuItem(set, "MI_Sobre", "MI_Ajuda", "Sobre");
}

void AddDialogsAndTimers(ControlSet& set) {
    for (const char* name : {"OpenDialog1", "SaveDialog1"}) {
        Control d = Make(name, ControlKind::FileDialog, "F_VRN418", 0, 0);
        d.filter = "Script tvk|*.tvk";
        set.Add(std::move(d));
    }
    // TimerSerial starts off because it polls the port for the card monitor: ToggleVcpMonitor
    // switches it with the monitor, and ReaderRemoved stops it. TimerProg starts on, and
    // RunExchange enables it again after each exchange.
    struct TimerDesign {
        const char* name;
        int intervalMs;
        bool enabled;
    };
    for (const TimerDesign& t :
         {TimerDesign{"TimerTimeOut", 100, true}, TimerDesign{"TimerSerial", 10, false},
          TimerDesign{"TimerProg", 500, true}}) {
        Control timer = Make(t.name, ControlKind::Timer, "F_VRN418", 0, 0);
        timer.intervalMs = t.intervalMs;
        timer.enabled = t.enabled;
        set.Add(std::move(timer));
    }
}

} // namespace

void CreateMainWindowLayout(ControlSet& controls) {
    AddWindow(controls);
    AddPictures(controls);
    AddSequenceGroup(controls);
    AddProtocolGroup(controls);
    AddInterfaceGroup(controls, "GB_KDV", 8, "Interface", false);
    // Passing data() as a C string works because the view covers a whole literal, whose
    // terminating null follows it. A view of part of a string would not do here.
    AddInterfaceGroup(controls, "GB_KBD", 64, KeyboardGroupCaption.data(), true);
    // The lookup needs the group already in the set, so this follows its creation. Only the group
    // is marked hidden; its buttons keep their own state.
    controls["GB_KBD"].visible = false;
    AddDelimiterGroup(controls);
    AddButtonsAndLabels(controls);
    AddMenus(controls);
    AddDialogsAndTimers(controls);
}

} // namespace kardiv
