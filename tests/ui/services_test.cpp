/*
 * Tests the Qt-side services: file-filter translation, message boxes, Chinese text on standard
 * dialogs, the fallback when a link cannot be opened, QR encoding and the UI font. Each
 * message-box test must arm a zero-delay timer before calling show. The timer then fires inside
 * the box's modal event loop. It finds the box through QApplication::activeModalWidget, reads it
 * and then clicks, presses a key or closes it. Without this, show would block the test forever.
 */
#include "forms/scripted.h"
#include "test_windows.h"
#include "ui/appearance.h"
#include "ui/qr_code.h"
#include "ui/qt_file_chooser.h"
#include "ui/qt_messages.h"
#include "ui/start_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Each filter is written as name|patterns pairs. Semicolons between patterns become spaces, and
// the pairs are joined with ";;". So "图片|*.png;*.jpg" becomes "图片 (*.png *.jpg)". A name that
// already has parentheses keeps them, and an empty filter gives an empty string.
TEST(QtFileFilter, TranslatesNamesAndPatterns) {
    struct Case {
        const char* filter;
        const char* qt;
    };
    const Case cases[] = {
        {"文本文档(pz.ini)|*.ini|所有文件|*.*", "文本文档(pz.ini) (*.ini);;所有文件 (*.*)"},
        {"图片|*.png;*.jpg", "图片 (*.png *.jpg)"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(QtFileFilter(c.filter), QString::fromUtf8(c.qt));
    }
}

// What a message box showed, and how the user answered it.
struct Seen {
    QString caption;
    QString text;
    QStringList buttons;
};

// Answers the next message box from inside its event loop, with a button or with a key.
void AnswerNextBox(Seen& seen, std::function<void(QMessageBox&)> answer) {
    // With a delay of 0 the callback first runs once show's modal loop is spinning, so the box is
    // up by then. seen is captured by reference, which works because show does not return until
    // the box is answered.
    QTimer::singleShot(0, [&seen, answer = std::move(answer)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // If no modal box is up, nothing is recorded and nothing is answered.
        if (!box) return;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* button : box->buttons())
            seen.buttons.append(button->text());
        // Sorting makes the check independent of the order the platform lays buttons out in. That
        // is why the expected lists put "否(&N)" before "是(&Y)".
        seen.buttons.sort();
        answer(*box);
    });
}

TEST(QtMessages, ShowsCaptionTextAndButtonsAndReturnsTheAnswerCodes) {
    auto press = [](QMessageBox::StandardButton which) {
        return [which](QMessageBox& box) { box.button(which)->click(); };
    };
    // Pressing Escape on a Yes/No box must count as kAnswerNo, as the "escape" case expects.
    auto escape = [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); };
    struct Case {
        const char* name;
        Buttons buttons;
        const char* caption;
        std::function<void(QMessageBox&)> answer;
        int code;
        QStringList shownButtons;
    };
    const Case cases[] = {
        {"ok", Buttons::Ok, "信息：", press(QMessageBox::Ok), kAnswerOk, {"确定"}},
        {"yes", Buttons::YesNo, "信息：", press(QMessageBox::Yes), kAnswerYes, {"否(&N)", "是(&Y)"}},
        {"no", Buttons::YesNo, "模板缺失", press(QMessageBox::No), kAnswerNo, {"否(&N)", "是(&Y)"}},
        {"escape", Buttons::YesNo, "信息：", escape, kAnswerNo, {"否(&N)", "是(&Y)"}},
    };
    QtMessages messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        AnswerNextBox(seen, c.answer);
        // show blocks until the answer lambda has dismissed the box, so seen is filled by the time
        // the checks below read it.
        EXPECT_EQ(messages.show("保存成功！", c.buttons, c.caption), c.code);
        EXPECT_EQ(seen.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(seen.text, "保存成功！");
        EXPECT_EQ(seen.buttons, c.shownButtons);
    }
}

TEST(QtMessages, IsModalToTheApplication) {
    Qt::WindowModality modality = Qt::NonModal;
    QTimer::singleShot(0, [&modality] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            modality = box->windowModality();
            // Closing the box lets show return; the modality was read before the close.
            box->close();
        }
    });
    QtMessages().show("计算成功！");
    EXPECT_EQ(modality, Qt::ApplicationModal);
}

TEST(QtMessages, CentresOnTheWindowWorkedInLastEvenWhenNoneIsActive) {
    QtMessages messages;
    QWidget window;
    window.setGeometry(200, 150, 600, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // As right after an earlier box has closed, before the window manager activates the window again.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QPoint centre;
    QTimer::singleShot(0, [&centre] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            centre = box->frameGeometry().center();
            box->close();
        }
    });
    messages.show("导出成功！");
    // Allows up to 4 pixels of summed x and y distance between the two frame centres, to absorb
    // frame rounding.
    EXPECT_LE((centre - window.frameGeometry().center()).manhattanLength(), 4)
        << centre.x() << "," << centre.y();
}

TEST(QtTranslations, DialogsAndStandardButtonsReadChinese) {
    QFileDialog dialog(nullptr, QStringLiteral("打开"));
    // A non-native dialog keeps its QDialogButtonBox as a Qt child, so findChild can reach the
    // buttons.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QStringList texts;
    for (QAbstractButton* button : buttons->buttons())
        texts << button->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(texts.filter(QStringLiteral("打开")).size() == 1) << texts.join(u',').toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("取消")).size() == 1) << texts.join(u',').toStdString();

    QMessageBox box(QMessageBox::NoIcon, {}, {}, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")));
}

TEST(OpenLink, WithoutABrowserShowsTheAddressForCopying) {
    ScriptedMessages messages;
    // The lambda decides whether opening the URL succeeds. When it returns false, OpenLink shows
    // one message containing the address. When it returns true, nothing more is shown, so the
    // count stays at 1.
    OpenLink("file:///opt/tunnelcalc/README.html", messages, [](const QUrl&) { return false; });
    ASSERT_EQ(messages.shown().size(), 1U);
    EXPECT_NE(messages.shown()[0].text.find("file:///opt/tunnelcalc/README.html"), std::string::npos);
    OpenLink("file:///opt/tunnelcalc/README.html", messages, [](const QUrl&) { return true; });
    EXPECT_EQ(messages.shown().size(), 1U);
}

TEST(QrCode, EncodesTheTextAsARealCode) {
    const QrMatrix code = EncodeQr("隧道钻爆法施工计算 V1.0.2");
    ASSERT_GT(code.size, 0);
    // A code's side is 17 + 4·version modules, for example 21 for version 1 and 25 for version 2.
    EXPECT_EQ((code.size - 17) % 4, 0); // versions grow by four modules
    // The three finder patterns: a dark ring of 7 x 7 modules around a light ring and a dark 3 x 3 core.
    for (const auto& [left, top] : {std::pair{0, 0}, {code.size - 7, 0}, {0, code.size - 7}}) {
        SCOPED_TRACE(testing::Message() << left << "," << top);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                // ring is the distance from the pattern's centre (3,3) in the larger of x and y.
                // Rings 0–1 form the dark core, ring 2 the light ring and ring 3 the dark border,
                // so only ring 2 is light.
                const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
                EXPECT_EQ(code.at(left + x, top + y), ring != 2);
            }
    }
}

TEST(QrCode, TextTooLongForAnyVersionGivesNoCode) {
    // 5000 bytes is more than the largest QR version holds, so the encoder returns size 0 instead
    // of a matrix.
    EXPECT_EQ(EncodeQr(std::string(5000, 'x')).size, 0);
}

TEST(Appearance, UiFontHasTheChineseGlyphs) {
    TC_SKIP_WITHOUT_CHINESE_FONT();
    const QFont font = UiFont();
    const QString family = QFontInfo(font).family();
    // The family actually resolved must be one the font lists, not a substitute from elsewhere.
    EXPECT_TRUE(font.families().contains(family)) << family.toStdString();
    const QFontMetrics metrics(font);
    // Each character is checked against the font's metrics. A failure prints its code point.
    for (const char32_t c : {U'隧', U'爆', U'掏', U'槽', U'Ⅴ', U'～', U'≤'})
        EXPECT_TRUE(metrics.inFontUcs4(c)) << static_cast<unsigned>(c);
}

} // namespace
