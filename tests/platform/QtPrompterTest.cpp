// The program's own message boxes as a person answers them from the keyboard: Enter presses
// the button the question names as its default, Esc gives the cancel-like answer.
#include "platform/windows/QtPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace orbel {
namespace {

struct KeyCase {
    const char* name;
    MsgButtons buttons;
    int defaultButton;
    int key;
    MsgResult expected;
};

class KeyOnMessageBox : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyOnMessageBox, AnswersAsTheQuestionSays) {
    const KeyCase& c = GetParam();
    // The key reaches the box once it is open and has its focus, as a person's key does.
    QTimer::singleShot(0, [&c] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    });
    QtPrompter prompter;
    EXPECT_EQ(prompter.Message({QStringLiteral("Rename all Objects?"), QStringLiteral("English > Deutsch"),
                                c.buttons, MsgIcon::Question, c.defaultButton}),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyOnMessageBox,
    ::testing::Values(
        KeyCase{"YesNoEnterOnNo", MsgButtons::YesNo, 2, Qt::Key_Return, MsgResult::No},
        KeyCase{"YesNoEnterOnYes", MsgButtons::YesNo, 1, Qt::Key_Enter, MsgResult::Yes},
        KeyCase{"OKCancelEnterOnCancel", MsgButtons::OKCancel, 2, Qt::Key_Return, MsgResult::Cancel},
        KeyCase{"YesNoCancelEnterOnCancel", MsgButtons::YesNoCancel, 3, Qt::Key_Return, MsgResult::Cancel},
        KeyCase{"YesNoCancelEnterOnNo", MsgButtons::YesNoCancel, 2, Qt::Key_Return, MsgResult::No},
        KeyCase{"NoDefaultGivenEnterOnFirst", MsgButtons::RetryCancel, 0, Qt::Key_Return, MsgResult::Retry},
        KeyCase{"YesNoEscape", MsgButtons::YesNo, 1, Qt::Key_Escape, MsgResult::No},
        KeyCase{"OKCancelEscape", MsgButtons::OKCancel, 1, Qt::Key_Escape, MsgResult::Cancel}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A box shows its text as written: a bare CR (the basket stack's prompt) and CR LF each break
// the line, and a "<" is a character, never the start of markup that would join the lines.
TEST(BoxTexts, KeepEveryLineBreak) {
    const QString prompt = QStringLiteral("No baskets in queue\r\rRenew the basket stack for Loading\r"
                                          "Separate Basket Codes with comma.\rZero to skip a basket.\r\n\r\n"
                                          "Codes <1 are skipped");
    const QString shown = QStringLiteral("No baskets in queue\n\nRenew the basket stack for Loading\n"
                                         "Separate Basket Codes with comma.\nZero to skip a basket.\n\n"
                                         "Codes <1 are skipped");
    EXPECT_EQ(BoxText(prompt), shown);
    const std::unique_ptr<QInputDialog> input =
        MakeInputDialog({prompt, QStringLiteral("Basket Stacks"), QStringLiteral("1,2")});
    EXPECT_EQ(input->labelText(), shown);
    EXPECT_EQ(input->textValue(), QStringLiteral("1,2"));
    for (const QLabel* label : input->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    const std::unique_ptr<QMessageBox> box = MakeMessageBox({prompt, QStringLiteral("Basket Stacks")});
    EXPECT_EQ(box->text(), shown);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // Shown, the prompt stands on its lines: the box is as tall as the text's six lines.
    input->show();
    const QLabel* label = input->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->height(), 6 * label->fontMetrics().lineSpacing() - 2);
    input->hide();
}

} // namespace
} // namespace orbel
