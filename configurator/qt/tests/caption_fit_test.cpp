// Every caption shows whole on a stock Debian desktop, and on one without the window's face. Each
// one is measured with the metrics of the font its widget really draws with, against the room its
// control has in the design: inside its parent, clear of the frame and of every visible neighbour.
// The window is taken through the states that bring its longest captions.
#include "fake_reader.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <filesystem>

namespace kardiv {
namespace {

// QLineEdit keeps this much blank on either side of its text inside the contents rectangle.
constexpr int LineEditMargin = 2;
// A caption closer than this to its group's frame line reads as cut.
constexpr int FrameClearance = 4;

QString Describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where the style puts a group box's frame or title.
QRect GroupPart(QGroupBox* group, QStyle::SubControl part) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return group->style()->subControlRect(QStyle::CC_GroupBox, &option, part, group);
}

// The room a child's caption has inside its parent, in the parent's coordinates.
QRect Inside(QWidget* parent) {
    auto* group = qobject_cast<QGroupBox*>(parent);
    if (group == nullptr) {
        return parent->rect();
    }
    return GroupPart(group, QStyle::SC_GroupBoxFrame)
        .adjusted(FrameClearance, FrameClearance, -FrameClearance, -FrameClearance);
}

// A check box's or radio button's caption with its indicator, in its parent's coordinates; the
// style centres it in the widget's height.
QRect IndicatorCaption(QAbstractButton* button, QStyle::PixelMetric indicator,
                       QStyle::PixelMetric spacing) {
    QStyleOptionButton option;
    option.initFrom(button);
    const QFontMetrics metrics = button->fontMetrics();
    const int width = button->style()->pixelMetric(indicator, &option, button) +
                      button->style()->pixelMetric(spacing, &option, button) +
                      metrics.horizontalAdvance(button->text());
    const int top = button->y() + (button->height() - metrics.height()) / 2;
    return {button->x(), top, width, metrics.height()};
}

// Where the caption of a widget that sits among neighbours needs room; null for other widgets.
QRect CaptionRect(QWidget* widget) {
    if (auto* box = qobject_cast<QCheckBox*>(widget); box != nullptr && !box->text().isEmpty()) {
        return IndicatorCaption(box, QStyle::PM_IndicatorWidth, QStyle::PM_CheckBoxLabelSpacing);
    }
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        return IndicatorCaption(radio, QStyle::PM_ExclusiveIndicatorWidth,
                                QStyle::PM_RadioButtonLabelSpacing);
    }
    if (auto* label = qobject_cast<QLabel*>(widget);
        label != nullptr && !label->text().trimmed().isEmpty()) {
        const QFontMetrics metrics = label->fontMetrics();
        return {label->pos(), QSize(metrics.horizontalAdvance(label->text()), metrics.height())};
    }
    return {};
}

// What a widget draws on its parent: its caption where it has one, otherwise all of it.
QRect DrawnRect(QWidget* widget) {
    const QRect caption = CaptionRect(widget);
    return caption.isNull() ? widget->geometry() : caption;
}

// Captions drawn inside the widget itself: a group's title, a button's lines, an edit's text,
// a drop-down list's entries. Empty when they fit.
QStringList OwnCaptionMisfits(QWidget* widget) {
    QStringList misfits;
    const QFontMetrics metrics = widget->fontMetrics();
    auto check = [&](const QString& text, int room) {
        if (metrics.horizontalAdvance(text) > room) {
            misfits << QStringLiteral("\"%1\" needs %2 px, has %3")
                           .arg(text)
                           .arg(metrics.horizontalAdvance(text))
                           .arg(room);
        }
    };
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        const QRect label = GroupPart(group, QStyle::SC_GroupBoxLabel);
        check(group->title(), group->width() - label.x() - FrameClearance);
        const QRect title(label.x(), label.y() + (label.height() - metrics.height()) / 2,
                          metrics.horizontalAdvance(group->title()), metrics.height());
        for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && DrawnRect(child).intersects(title)) {
                misfits << child->objectName() + " covers the title";
            }
        }
    } else if (auto* button = qobject_cast<QToolButton*>(widget)) {
        for (const QString& line : button->text().split('\n')) {
            check(line, button->width() - 2 * FrameClearance);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QRect contents =
            edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        check(edit->text(), contents.width() - 2 * LineEditMargin);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i) {
            check(combo->itemText(i), field.width());
        }
    }
    return misfits;
}

class CaptionFitTest : public WindowTest {
protected:
    void TearDown() override {
        reader.reset();
        WindowTest::TearDown();
    }

    // Every visible control's caption, as the window shows it now.
    void ExpectEveryCaptionFits(const char* state) {
        SCOPED_TRACE(state);
        for (const Control* control : Model().Controls().InOrder()) {
            QWidget* widget = form->Widget(control->name);
            if (widget == nullptr || !widget->isVisible()) {
                continue;
            }
            for (const QString& misfit : OwnCaptionMisfits(widget)) {
                ADD_FAILURE() << control->name << ": " << misfit.toStdString();
            }
            QWidget* parent = widget->parentWidget();
            const QRect caption = CaptionRect(widget);
            // The monitor's lines wait below the window's edge until the monitor opens.
            if (caption.isNull() || !parent->rect().intersects(widget->geometry())) {
                continue;
            }
            EXPECT_TRUE(Inside(parent).contains(caption))
                << control->name << " \"" << Text(control->name.c_str()).toStdString()
                << "\" needs " << Describe(caption).toStdString() << ", "
                << parent->objectName().toStdString() << " has "
                << Describe(Inside(parent)).toStdString();
            for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other != widget && other->isVisible() && DrawnRect(other).intersects(caption)) {
                    ADD_FAILURE() << control->name << " \""
                                  << Text(control->name.c_str()).toStdString() << "\" runs under "
                                  << other->objectName().toStdString();
                }
            }
        }
    }

    void Plug(std::uint16_t pid) {
        reader = std::make_unique<FakeReader>(TestVid, pid, 0x0150);
        reader->Plug();
        ASSERT_TRUE(WaitFor([&] { return Model().CurrentReader.Pid == pid; }));
    }
    // Programs the reader for VCP, as the monitor needs, and opens the monitor.
    void OpenVcpMonitor() {
        Click("RB_KDV_VCP");
        ASSERT_TRUE(WaitReaderButtons());
        Click("SB_Prog");
        ASSERT_TRUE(WaitFor([&] { return Model().Synced; }));
        form->Action("MI_Monitor")->trigger();
        ASSERT_EQ(Text("L_Status"), "Monitor VCP Ativado");
    }

    std::unique_ptr<FakeReader> reader;
};

TEST_F(CaptionFitTest, EveryCaptionShowsWholeInItsControl) {
    ExpectEveryCaptionFits("no reader");

    Plug(0x0652);
    ASSERT_TRUE(WaitFor([&] { return form->Widget("GB_KBD")->isVisible(); }));
    ExpectEveryCaptionFits("VRK-652");

    // The sentinels widen the track labels: "%[trilha 1]?", then the colon variant.
    Click("C_DLP");
    ASSERT_EQ(Text("L_DT1"), "%[trilha 1]?");
    ExpectEveryCaptionFits("question-mark sentinels");
    Screenshot("captions-sentinels");
    Click("C_DLP");
    ASSERT_NE(Text("L_DT1"), "%[trilha 1]?");
    ExpectEveryCaptionFits("colon sentinels");

    // The longest texts the fields get from the presets and the key capture, and a raw byte.
    for (const char* field : {"E_DiT11", "E_DiT12", "E_DfT11", "E_DfT12"}) {
        Model().Controls()[field].caption = "ENTER";
    }
    Model().Controls()["E_DiT21"].caption = "^@";
    Model().Controls()["E_DfT21"].caption = "\xC7";
    form->Refresh();
    ExpectEveryCaptionFits("long delimiter texts");
    Screenshot("captions-delimiters");

    // The red status of the VCP monitor beside the keyboard interface frame.
    OpenVcpMonitor();
    ASSERT_TRUE(form->Widget("GB_KBD")->isVisible());
    ExpectEveryCaptionFits("VCP monitor");
    Screenshot("captions-monitor");
}

// A desktop without fonts-dejavu-extra, as a fontconfig that hides its face shows it: the caption
// test again in a second run of this program, which names the face it draws with instead once.
TEST(CaptionFitWithoutTheFace, CaptionsFitAndTheSubstituteIsSaidOnce) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile config(folder.filePath("fonts.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><pattern>
    <patelt name="family"><string>DejaVu Sans Condensed</string></patelt>
  </pattern></rejectfont></selectfont>
</fontconfig>
)");
    config.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FONTCONFIG_FILE", config.fileName());
    environment.insert("KARDIV_SCREENSHOT_FOLDER", KARDIV_SCREENSHOT_DIR "/without-the-face");
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe")),
              {"--gtest_filter=CaptionFitTest.EveryCaptionShowsWholeInItsControl"});
    ASSERT_TRUE(run.waitForFinished(50000));
    const QString output = run.readAllStandardOutput();
    const QString errors = run.readAllStandardError();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString() << errors.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    EXPECT_EQ(errors.count("Kardiv: the font DejaVu Sans Condensed is not installed"), 1)
        << errors.toStdString();
}

// A raw byte from a reader must not pass for the cedilla, whose byte is 0x7F.
TEST_F(CaptionFitTest, RawBytesShowByTheirCodes) {
    Model().Controls()["E_DfT11"].caption = "\xC3\x87";
    Model().Controls()["E_DfT12"].caption = "\xC7";
    Model().Controls()["E_DfT21"].caption = "^\n";
    form->Refresh();
    EXPECT_EQ(Text("E_DfT11"), "Ç");
    EXPECT_EQ(Text("E_DfT12"), "<C7>");
    EXPECT_EQ(Text("E_DfT21"), "^<0A>");
    Screenshot("raw-bytes");

    Plug(0x0418);
    OpenVcpMonitor();
    Pause(450); // a pause starts the display afresh
    reader->Send(";1\xC7\x31?");
    ASSERT_TRUE(WaitFor([&] { return Text("L_L1Read") == ";1<C7>1?"; }))
        << Text("L_L1Read").toStdString();
}

} // namespace
} // namespace kardiv
