// The program's own message boxes as a person answers them from the keyboard: Enter presses
// the button the question names as its default, Esc gives the cancel-like answer.
#include "platform/windows/QtPrompter.h"

#include <QApplication>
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

} // namespace
} // namespace orbel
