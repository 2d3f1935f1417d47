#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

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

    // A text too long for the screen (a backup folder of 4,000 bytes named in a refusal), or with
    // a run no line can hold (a folder's name of 180 letters), leaves the box within the screen,
    // its button in reach, and every character shown, none cut at the box's edge; a short one is
    // shown as it always was.
    void aLongMessageFitsTheScreenWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inView");
        QTest::newRow("short") << "数据备份失败!" << false;
        QTest::newRow("a folder's name of 180 letters")
            << "数据已备份成功!\n备份文件已存入文件夹〖/tmp/bk/" + QString(78, QChar(0x5907)) + "/" +
                   QString(180, QLatin1Char('y')) + "〗"
            << true;
        QTest::newRow("a folder of 4,000 bytes")
            << "数据备份失败!\n备份文件夹〖/" + QString(1330, QChar(0x5907)) + "/" + QString(200, QLatin1Char('y')) +
                   "〗不能使用：路径太长：共 4110 字节"
            << true;
    }
    void aLongMessageFitsTheScreenWhole() {
        QFETCH(QString, text);
        QFETCH(bool, inView);
        QRect room, frame, button;
        QString shown;
        bool whole = false, viewed = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            room = box->screen()->availableGeometry();
            frame = box->frameGeometry();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            auto* view = box->findChild<QTextEdit*>();
            viewed = view && view->isVisible();
            if (viewed) {
                shown = view->toPlainText();
                whole = view->document()->idealWidth() <= view->viewport()->width();
            } else {
                shown = label->text();
                whole = label->minimumSizeHint().width() <= label->visibleRegion().boundingRect().width();
            }
            ok->click();
        });
        QCOMPARE(ShowMessage(text, "朔禾软件友情提示:", 64), Mb::IdOk);
        QVERIFY2(room.contains(frame), qPrintable(QString("%1x%2 in %3x%4")
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(room.width())
                                                      .arg(room.height())));
        QVERIFY(room.contains(button));
        QCOMPARE(shown, text);
        QVERIFY2(whole, "a line is cut at the edge of the box");
        QCOMPARE(viewed, inView);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
