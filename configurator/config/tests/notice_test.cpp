// The one table of the engine's notices: the window's Portuguese and the command line's English,
// byte for byte as each has always said them.
#include "notice.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

// Rows pair a notice with its full text in both languages, so a change to either wording, down to
// the blank at the end of "Erro de CRC ", fails here. Arguments go in by position: the file
// notices take the path first, then the system's reason.
TEST(Notice, EachCodeHasItsWindowTextAndItsCommandLineText) {
    struct Case {
        // The code comes with its argument list, which is empty for a text that takes no argument.
        Notice notice;
        const char* portuguese;
        // The two texts need not carry the same facts: ShortReadBack with 59 gives the bare count
        // in Portuguese but "59 of 60 bytes" in English.
        const char* english;
    } cases[] = {
        {{NoticeCode::NoTrackEnabled, {}},
         "Sem trilhas ativadas o leitor não funcionará corretamente",
         "no track is enabled: the reader will not work properly"},
        {{NoticeCode::OldFirmwareEnglishMode, {}},
         "VRN418 com Firmware Versão<1.4 não aceita modo inglês",
         "firmware before 1.4 does not take English mode"},
        {{NoticeCode::OldFirmwareMacMode, {}},
         "VRN418 com Firmware Versão<1.4 não aceita modo MAC",
         "firmware before 1.4 does not take Mac mode"},
        {{NoticeCode::OldFirmwareCedilla, {}},
         "VRN418 com Firmware Versão<1.4 não aceita Ç",
         "firmware before 1.4 does not take Ç"},
        {{NoticeCode::MissingStartLabel, {}},
         "Falta rótulo [QVKDV]",
         "the label [QVKDV] is missing"},
        {{NoticeCode::MissingEndLabel, {}}, "Falta rótulo [FIM]", "the label [FIM] is missing"},
        {{NoticeCode::UnknownDirective, {"&XYZ"}},
         "Diretiva &XYZ não reconhecida",
         "unknown directive &XYZ"},
        {{NoticeCode::NotAScript, {}}, "Arquivo não identificado", "not a script file"},
        {{NoticeCode::CannotOpen, {"/x.tvk", "No such file or directory"}},
         "Não foi possível abrir /x.tvk: No such file or directory",
         "cannot open /x.tvk: No such file or directory"},
        {{NoticeCode::CannotRead, {"C:\\a b.tvk", "Is a directory"}},
         "Não foi possível ler C:\\a b.tvk: Is a directory",
         "cannot read C:\\a b.tvk: Is a directory"},
        {{NoticeCode::CannotWrite, {"/ro/x.tvk", "Read-only file system"}},
         "Não foi possível gravar /ro/x.tvk: Read-only file system",
         "cannot write /ro/x.tvk: Read-only file system"},
        {{NoticeCode::ShortReadBack, {"59"}},
         "Leitura insuficiente 59",
         "the reader's reply is short: 59 of 60 bytes"},
        {{NoticeCode::ReadBackCrc, {}}, "Erro de CRC ", "the reader's reply fails its CRC check"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoticeText(c.notice, Language::Portuguese), c.portuguese);
        EXPECT_EQ(NoticeText(c.notice, Language::English), c.english);
    }
}

// Filling must not scan text it has already put in. If it did, the empty second argument would
// land in the braces of the file name {}.tvk instead of after the colon.
TEST(Notice, ArgumentsGoInAsTheyAre) {
    // An argument that itself holds the placeholder, or is empty, is not taken for one.
    EXPECT_EQ(NoticeText({NoticeCode::CannotOpen, {"{}.tvk", ""}}, Language::English),
              "cannot open {}.tvk: ");
    // A lone opening brace must come out unchanged too: a script line such as {nota} reaches this
    // notice cut to its first five characters.
    EXPECT_EQ(NoticeText({NoticeCode::UnknownDirective, {"{NOTA"}}, Language::Portuguese),
              "Diretiva {NOTA não reconhecida");
}

} // namespace
} // namespace kardiv
