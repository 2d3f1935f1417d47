#include <QtTest>

#include "platform/message_box.h"

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void recordsAndAnswersWithoutShowing() {
        MessageScript script;
        script.answer(Mb::IdYes);
        QCOMPARE(ShowMessage("提示", "朔禾软件友情提示：", 64), Mb::IdOk);  // OK-only takes no answer
        QCOMPARE(ShowMessage("删除吗？", "删除提示", 52), Mb::IdYes);
        QCOMPARE(ShowMessage("再删？", "删除提示", 36), Mb::IdNo);  // nothing left: No
        QCOMPARE(ShowMessage("备份？", "", 35), Mb::IdCancel);      // ... or Cancel where No is not the last
        QCOMPARE(script.shown().size(), 4);
        QCOMPARE(script.shown()[0].title, QString("朔禾软件友情提示："));
        QCOMPARE(script.shown()[1].flags, 52);
        QVERIFY(!script.shown()[2].answered);
        QCOMPARE(script.last().title, QString("信息："));
    }
    void scriptsInputBoxes() {
        MessageScript script;
        script.answerInput("3917");
        script.cancelInput();
        QString typed;
        QVERIFY(AskInput("请输入你的登陆密码:", "验证", typed, true));
        QCOMPARE(typed, QString("3917"));
        QVERIFY(!AskInput("请输入你的登陆密码:", "验证", typed, true));
        QVERIFY(!AskInput("again", "验证", typed, true));
        QVERIFY(!script.last().answered);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
