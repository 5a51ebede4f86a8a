// The line window's form: refused as the command line's station refuses the same choices, in the
// window's Portuguese; taken, it gives what the station starts with.
#include "line_form.h"
#include "station_place.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kardiv {
namespace {

const std::string Samples = KARDIV_SAMPLES_DIR;

class LineFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kardiv-line-form-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    LineForm Good() {
        LineForm form;
        form.script = Samples + "/vcp-crlf.tvk";
        form.record = (folder / "line.sqlite").string();
        return form;
    }

    std::filesystem::path folder;
};

TEST_F(LineFormTest, BadChoicesAreRefusedInPortuguese) {
    const std::string badSlots = Write("slots.txt", "1-2.1 = 1\n1-2.2\n");
    const std::string badScript = Write("bad.tvk", "this is no script\r\n");
    const struct {
        const char* name;
        void (*change)(LineForm&, const std::string&, const std::string&);
        const char* refusal; // its start
    } cases[] = {
        {"no script", [](LineForm& f, const std::string&, const std::string&) { f.script = ""; },
         "Escolha o script (.tvk) da linha."},
        {"script missing",
         [](LineForm& f, const std::string&, const std::string&) { f.script += ".gone"; },
         "Não foi possível"},
        {"script that does not load",
         [](LineForm& f, const std::string&, const std::string& s) { f.script = s; }, "O script "},
        {"slot map unreadable",
         [](LineForm& f, const std::string&, const std::string&) { f.slots = "/nonexistent/x"; },
         "O mapa de encaixes não pôde ser usado: "},
        {"slot map with a wrong line",
         [](LineForm& f, const std::string& slots, const std::string&) { f.slots = slots; },
         "O mapa de encaixes não pôde ser usado: "},
        {"password in the server's text",
         [](LineForm& f, const std::string&, const std::string&) {
             f.record = "host=db.example dbname=line password=secret";
         },
         "A conexão do servidor contém uma senha"},
        {"server text libpq cannot read",
         [](LineForm& f, const std::string&, const std::string&) {
             f.record = "postgresql://%zz@db.example/line";
         },
         "A conexão do servidor não pôde ser lida"},
        {"lot with a line break",
         [](LineForm& f, const std::string&, const std::string&) { f.lot = "L1\nL2"; },
         "O lote não aceita caracteres de controle"},
        {"operator too long",
         [](LineForm& f, const std::string&, const std::string&) {
             f.operatorName = std::string(65, 'a');
         },
         "O operador aceita no máximo 64 caracteres."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineForm form = Good();
        c.change(form, badSlots, badScript);
        const LineFormCheck check = CheckLineForm(form);
        EXPECT_FALSE(check.setup);
        EXPECT_EQ(check.refusal.rfind(c.refusal, 0), 0u) << check.refusal;
    }
}

TEST_F(LineFormTest, AGoodFormGivesTheStationsSetup) {
    LineForm form = Good();
    form.slots = Write("slots.txt", "1-2.1 = Encaixe 1\n");
    form.lot = "L-7";
    form.operatorName = "Ana";
    form.oncePerSerial = true;
    const LineFormCheck check = CheckLineForm(form);
    ASSERT_TRUE(check.setup) << check.refusal;
    const LineSetup& setup = *check.setup;
    EXPECT_FALSE(setup.script.empty());
    EXPECT_EQ(setup.scriptName, "vcp-crlf.tvk");
    EXPECT_EQ(setup.db, form.record);
    EXPECT_FALSE(setup.defaultDb);
    EXPECT_EQ(setup.spool, "");
    EXPECT_EQ(setup.station, StationHostName());
    EXPECT_EQ(setup.slots.Label("1-2.1"), "Encaixe 1");
    EXPECT_EQ(setup.lot, "L-7");
    EXPECT_EQ(setup.operatorName, "Ana");
    EXPECT_TRUE(setup.oncePerSerial);

    form.record = "";
    form.station = "bancada 2";
    const LineFormCheck local = CheckLineForm(form);
    ASSERT_TRUE(local.setup) << local.refusal;
    EXPECT_EQ(local.setup->db, DefaultRecordPath());
    EXPECT_TRUE(local.setup->defaultDb);
    EXPECT_EQ(local.setup->station, "bancada 2");
}

} // namespace
} // namespace kardiv
