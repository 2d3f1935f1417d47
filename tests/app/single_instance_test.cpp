#include <QtTest>

#include "app/single_instance.h"
#include "platform/file_system.h"
#include "support/temp_program.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondCopyIsRefusedAndRaisesTheFirst() {
        TempProgram program(false);
        SingleInstance first(program.folder());
        QVERIFY(first.acquire());
        QSignalSpy raised(&first, &SingleInstance::activationRequested);
        {
            SingleInstance second(program.folder());
            QVERIFY(!second.acquire());
        }
        QVERIFY(raised.wait(2000));

        TempProgram other(false);  // another program folder is another program
        SingleInstance elsewhere(other.folder());
        QVERIFY(elsewhere.acquire());
    }

    void theLockIsFreedWhenTheFirstCopyEnds() {
        TempProgram program(false);
        {
            SingleInstance first(program.folder());
            QVERIFY(first.acquire());
        }
        SingleInstance next(program.folder());
        QVERIFY(next.acquire());
    }

    void aLocalDatabaseMeansTheHost() {
        TempProgram program;
        QCOMPARE(IsRunningOnClient(), 0);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
